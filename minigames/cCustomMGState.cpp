/*
 * Hosts named minigames inside one game state and forwards the state's calls to the one embedded
 * as mCurrentMinigame. mMinigames owns them; they are created by name and kind and swapped in
 * through Embed, which also borrows the embedded minigame's callbacks. A switch asked for by name
 * is only recorded, and SwitchToRequestedMinigame carries it out later. Save writes names and type
 * ids into the state's document and each minigame's own data into a separate preferences document;
 * Load rebuilds the set and re-embeds the saved current one without entering it.
 */
#include "minigames/cCustomMGState.h"

#include "app/StateTable.h"
#include "app/cApplication.h"
#include "core/cSaveDocument.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "minigames/cMinigameState.h"

#include <set>
#include <utility>
#include <vector>

cCustomMGState::cCustomMGState() = default;

cCustomMGState::~cCustomMGState() { DeleteMinigames(); }

std::string cCustomMGState::GetName() const {
    const cGameController* controller = GetGameController();
    // The game save keeps the state's block under its own name, whatever it hosts.
    if (!mCurrentMinigame || (controller && controller->mSaveLoadBusy)) return "custom_mg_state";
    return mCurrentMinigame->GetName();
}

void cCustomMGState::Enter() {
    cGameState::Enter();
    if (mCurrentMinigame) mCurrentMinigame->Enter();
}

void cCustomMGState::Leave() {
    // The hosted minigame is left only while this state is active. Any pending switch is dropped.
    if (mActive && mCurrentMinigame) mCurrentMinigame->Leave();
    mRequestedMinigame.clear();
    cGameState::Leave();
}

void cCustomMGState::Render() {
    if (mCurrentMinigame) mCurrentMinigame->Render();
}

// When paused or with nothing embedded, the game controller's interface and gameplay are updated
// instead.
void cCustomMGState::Update(float dt) {
    if (!IsPaused() && mCurrentMinigame) {
        mCurrentMinigame->Update(dt);
        return;
    }
    if (cGameController* controller = mGameController) {
        controller->UpdateInterface(dt);
        controller->UpdateGameplay(dt);
    }
}

// Without a hosted minigame the state counts as in game and as saving at exit; NeedsReturnOnExit
// and HasOpenTask are then false.
bool cCustomMGState::IsInGame() const { return mCurrentMinigame ? mCurrentMinigame->IsInGame() : true; }

bool cCustomMGState::SavesGameAtExit() const {
    return mCurrentMinigame ? mCurrentMinigame->SavesGameAtExit() : true;
}

bool cCustomMGState::NeedsReturnOnExit() const {
    return mCurrentMinigame ? mCurrentMinigame->NeedsReturnOnExit() : false;
}

bool cCustomMGState::HasOpenTask() const { return mCurrentMinigame && mCurrentMinigame->HasOpenTask(); }

bool cCustomMGState::CallGlobal(const std::string& name, int eventArgument, cObject* target,
                                const std::string* arguments) {
    // The hosted minigame gets the first chance. The state's own handler runs only when it does
    // not handle the name.
    if (mCurrentMinigame && mCurrentMinigame->CallGlobal(name, eventArgument, target, arguments)) return true;
    return cGameState::CallGlobal(name, eventArgument, target, arguments);
}

bool cCustomMGState::CallLocal(const std::string& name, int eventArgument, cObject* target,
                               const std::string* arguments) {
    if (mCurrentMinigame && mCurrentMinigame->CallLocal(name, eventArgument, target, arguments)) return true;
    return cGameState::CallLocal(name, eventArgument, target, arguments);
}

void cCustomMGState::CopyCallbacks() {
    if (mCurrentMinigame) CopyCallbacksFrom(*mCurrentMinigame);
}

void cCustomMGState::DeleteMinigames() {
    // The borrowed callbacks go before the minigames that own them.
    ClearCallbacks();
    mCurrentMinigame = nullptr;
    mRequestedMinigame.clear();
    mMinigames.clear();
}

// Kinds map to factory slots by offset from StateId::kFirstMinigame, so kFirstMinigame + 2 uses
// slot 2. A factory state that is no minigame is deleted, and nullptr tells callers to create
// nothing.
cMinigameState* cCustomMGState::CreateMinigameOfType(int typeId) {
    const std::span<const StateFactory> factories = GetMinigameFactories();
    const int index = typeId - StateId::kFirstMinigame;
    // A type outside the list (a corrupt save, a state that is no minigame) gets a plain
    // minigame rather than an index past the list.
    if (index < 0 || index >= int(factories.size()) || !factories[size_t(index)]) return new cMinigameState;
    cGameState* state = factories[size_t(index)]();
    if (auto* minigame = dynamic_cast<cMinigameState*>(state)) return minigame;
    delete state;
    return nullptr;
}

int cCustomMGState::FindKindId(const std::string& typeName) {
    // Only the fixed minigame states, by their own names: a hosted minigame named like a kind
    // must not stand in for it.
    if (!gApplication || typeName.empty()) return StateId::kNone;
    for (int id = StateId::kFirstMinigame; id < StateId::kCount; ++id)
        if (const cGameState* state = gApplication->mStates[size_t(id)]; state && state->GetName() == typeName)
            return id;
    return StateId::kNone;
}

// "board" in a bonus game gives "custom_mg/board_ce", so bonus and main games keep separate
// documents.
std::string cCustomMGState::DocumentKey(const std::string& name, bool bonus) {
    return "custom_mg/" + name + (bonus ? "_ce" : "");
}

bool cCustomMGState::IsCurrentState() const { return gApplication && gApplication->mCurrentState == this; }

cMinigameState* cCustomMGState::FindMinigame(const std::string& name) const {
    auto found = mMinigames.find(name);
    return found == mMinigames.end() ? nullptr : found->second.get();
}

// A hosted minigame's name counts only while this state is the application's current one.
bool cCustomMGState::AnswersToName(const std::string& name) const {
    return GetName() == name || (IsCurrentState() && FindMinigame(name));
}

// Records the request only. Asking for the running minigame cancels a pending request, and an
// unknown name changes nothing.
void cCustomMGState::RequestMinigame(const std::string& name) {
    if (!IsCurrentState()) return;
    if (mCurrentMinigame && mCurrentMinigame->GetName() == name) mRequestedMinigame.clear();
    else if (FindMinigame(name)) mRequestedMinigame = name;
}

cGameState* cCustomMGState::CallTarget(const std::string& name) {
    cMinigameState* hosted = IsCurrentState() ? FindMinigame(name) : nullptr;
    // A hosted minigame that is not embedded takes the call itself. Everything else goes to this
    // state, which forwards to the embedded one.
    return hosted && hosted != mCurrentMinigame ? static_cast<cGameState*>(hosted) : this;
}

void cCustomMGState::Embed(cMinigameState* minigame, bool leaveReplaced) {
    // The minigame replaced would otherwise keep its skip button over the new board and, still
    // marked active, refuse its next Enter.
    if (leaveReplaced && mCurrentMinigame && mCurrentMinigame != minigame) mCurrentMinigame->Leave();
    mCurrentMinigame = minigame;
    CopyCallbacks();
}

void cCustomMGState::CreateMinigame(const std::string& name, const std::string& typeName, bool enter) {
    // A lookup must not swap the board in front of the player, nor decide a later switch:
    // only "SetGameState" asks for another minigame (RequestMinigame).
    if (!enter && IsCurrentState()) return;
    if (mCurrentMinigame && mCurrentMinigame->GetName() == name) {
        // Asked for the running minigame: an earlier request for another one is dropped.
        mRequestedMinigame.clear();
        // A lookup by name finds the embedded minigame as it is; only a real start enters it.
        if (enter) {
            mCurrentMinigame->PreInit();
            mCurrentMinigame->Enter();
        }
        return;
    }
    // An existing minigame is embedded even on a lookup while this state is not current. A new one
    // is created only on a real start.
    if (cMinigameState* found = FindMinigame(name)) {
        Embed(found, enter);
    } else {
        if (!enter) return;
        cMinigameState* minigame = nullptr;
        minigame = CreateMinigameOfType(FindKindId(typeName));
        if (!minigame) return;
        minigame->SetName(name);
        mMinigames[name].reset(minigame);
        Embed(minigame, true);
    }
    mRequestedMinigame.clear();
    if (enter) {
        mCurrentMinigame->PreInit();
        mCurrentMinigame->Enter();
    }
}

void cCustomMGState::SwitchToRequestedMinigame() {
    // The request is taken and cleared first, so it is carried out at most once, even when the
    // switch does nothing.
    const std::string name = std::exchange(mRequestedMinigame, std::string());
    cMinigameState* minigame = FindMinigame(name);
    if (!minigame || minigame == mCurrentMinigame) return;
    Embed(minigame, true);
    // When inactive, the minigame is entered by this state's next Enter instead.
    if (mActive) minigame->Enter();
}

void cCustomMGState::Reset() {
    ClearCallbacks();
    if (mCurrentMinigame) mCurrentMinigame->Reset();
    DeleteMinigames();
}

void cCustomMGState::Save(cSaveDocument& document) {
    // Names and types go under matching indexes 0..count-1. The second loop walks the same
    // unchanged map, so each own document matches its entry.
    document.PutInt("custom_mg_cnt", int(mMinigames.size()));
    if (mCurrentMinigame) document.PutString("custom_current", mCurrentMinigame->GetName());
    int i = 0;
    for (const auto& [name, minigame] : mMinigames) {
        document.PutString("name_" + std::to_string(i), name);
        document.PutInt("type_" + std::to_string(i), minigame->GetId());
        ++i;
    }
    if (!gApplication) return;
    const cGameController* controller = GetGameController();
    const bool bonus = controller && controller->mBonusGame;
    for (const auto& [name, minigame] : mMinigames) {
        cSaveDocument own;
        minigame->Save(own);
        const std::string key = DocumentKey(name, bonus);
        if (!gApplication->mPrefs.SaveDocument(key, &own))
            kvWriteDbg("custom minigames: document \"%s\" could not be stored", key.c_str());
    }
}

void cCustomMGState::Load(cSaveDocument& document) {
    int count = 0;
    document.GetInt("custom_mg_cnt", &count);
    std::string current;
    document.GetString("custom_current", &current);
    // Everything hosted is deleted first, so a load replaces the set rather than merging into it.
    DeleteMinigames();
    if (count > kMaxSavedMinigames) {
        kvWriteDbg("custom minigames: \"custom_mg_cnt\" %d is more than %d; the rest is not read", count,
                   kMaxSavedMinigames);
        count = kMaxSavedMinigames;
    }
    const cGameController* controller = GetGameController();
    const bool bonus = controller && controller->mBonusGame;
    // Each name goes with the type of its own index: an edited or unsorted list must not pair
    // a minigame with its neighbour's kind.
    for (int i = 0; i < count; ++i) {
        std::string name;
        if (!document.GetString("name_" + std::to_string(i), &name)) {
            kvWriteDbg("custom minigames: \"name_%d\" is missing; the %d minigames after it are not read", i,
                       count - i);
            break;
        }
        if (name.empty() || mMinigames.count(name)) {
            kvWriteDbg("custom minigames: \"name_%d\" is empty or repeats a name; skipped", i);
            continue;
        }
        int type = 0;
        document.GetInt("type_" + std::to_string(i), &type);
        cMinigameState* minigame = CreateMinigameOfType(type);
        if (!minigame) continue;
        mMinigames[name].reset(minigame);
        cSaveDocument own;
        // Without an application the minigame loads an empty document. The name is set after Load,
        // so the loaded data cannot change it.
        if (gApplication) gApplication->mPrefs.LoadDocument(DocumentKey(name, bonus), &own);
        minigame->Load(own);
        minigame->SetName(name);
    }
    // The minigame is embedded and its callbacks copied, but it is not entered. An empty or
    // unknown name leaves nothing embedded.
    if (auto found = mMinigames.find(current); !current.empty() && found != mMinigames.end()) {
        mCurrentMinigame = found->second.get();
        CopyCallbacks();
    }
}
