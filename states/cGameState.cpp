#include "states/cGameState.h"

#include "game/cGameController.h"
#include "scene/cObject.h"

#include <utility>

namespace {
cGameState* sCallingState = nullptr;

// Makes a state the calling state, with the call's arguments, for the duration of one
// callback. The previous values come back afterwards: a callback that runs a script which
// calls back into a state (the same one or another) leaves the outer call's arguments
// intact, and at the outermost level the arguments end empty.
class CallScope {
public:
    CallScope(cGameState* state, std::string& arguments, const std::string* newArguments)
        : mArguments(arguments), mSavedArguments(arguments), mSavedState(sCallingState) {
        if (newArguments) mArguments = *newArguments;
        sCallingState = state;
    }
    ~CallScope() {
        mArguments = std::move(mSavedArguments);
        sCallingState = mSavedState;
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    std::string& mArguments;
    std::string mSavedArguments;
    cGameState* mSavedState;
};
} // namespace

cGameState::cGameState() { RegisterGlobalCallbacks(); }

cGameState::~cGameState() {
    if (sCallingState == this) sCallingState = nullptr;
}

cGameState* cGameState::GetCallingState() { return sCallingState; }

void cGameState::Enter() {
    mActive = true;
    mGameController = GetGameController();
}

void cGameState::Leave() { mActive = false; }

void cGameState::Reset() {
    mEnteredOnce = false;
    mActive = false;
    EndPause();
}

void cGameState::EndPause() {
    // The sounds its first pause suspended must not stay silent.
    if (mPauseCounter > 0) {
        mPauseCounter = 1;
        PauseGame(false);
    }
    mPauseCounter = 0;
}

bool cGameState::CallGlobal(const std::string& name, int eventArgument, cObject* target,
                            const std::string* arguments) {
    auto it = mGlobalCallbacks.find(name);
    if (it == mGlobalCallbacks.end()) return false;
    CallScope scope(this, mCallArguments, arguments);
    it->second(eventArgument, target);
    return true;
}

bool cGameState::CallLocal(const std::string& name, int eventArgument, cObject* target,
                           const std::string* arguments) {
    auto it = mLocalCallbacks.find(name);
    if (it == mLocalCallbacks.end()) return false;
    CallScope scope(this, mCallArguments, arguments);
    it->second->Invoke(eventArgument, target);
    return true;
}

void cGameState::PauseGame(bool pause) {
    const cGameController* controller = GetGameController();
    cObject* root = controller ? controller->GetCurrentLocationRoot() : nullptr;
    if (pause) {
        // Nested pauses suspend once: the sounds stop with the first pause and play again only
        // when the last one is resumed.
        if (++mPauseCounter == 1 && root) root->SuspendSounds();
    } else {
        // An unmatched resume would drive the counter below 0, and the next pause would then
        // not pause at all.
        if (mPauseCounter <= 0) return;
        // Another state's pause or a change under way may still hold the sounds; a close-up
        // plays again but still covers the location.
        if (--mPauseCounter == 0 && root)
            if (cObject* receiver = controller->GetReceiverAfterPause()) receiver->ResumeSuspendedSounds();
    }
}

namespace {
// A local callback of another state, called through without owning it.
class cBorrowedCallback : public cLocalCallback {
public:
    explicit cBorrowedCallback(cLocalCallback* callback) : mCallback(callback) {}
    bool Invoke(int eventArgument, cObject* target) override { return mCallback->Invoke(eventArgument, target); }

private:
    cLocalCallback* mCallback;
};
} // namespace

void cGameState::ClearCallbacks() {
    mGlobalCallbacks.clear();
    mLocalCallbacks.clear();
}

void cGameState::CopyCallbacksFrom(const cGameState& source) {
    mGlobalCallbacks = source.mGlobalCallbacks;
    mLocalCallbacks.clear();
    for (const auto& [name, callback] : source.mLocalCallbacks)
        mLocalCallbacks[name] = std::make_unique<cBorrowedCallback>(callback.get());
}

void cGameState::RegisterGlobalCallback(const std::string& name, GlobalCallback function) {
    if (name.empty() || !function) return;
    mGlobalCallbacks[name] = function;
}
