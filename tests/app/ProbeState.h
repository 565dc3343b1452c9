#pragma once
#include "RecordingState.h"

#include <string>
#include <utility>
#include <vector>

// A recording state for the frame and shutdown tests: also journals "update NAME dt",
// "return NAME" and "options NAME" (its global "OpenOptionsDialog"), may request another
// state from its Update, and answers the frame's questions as the test sets them.
class cProbeState : public cRecordingState {
public:
    cProbeState(int id, std::string name, std::vector<std::string>* journal)
        : cRecordingState(id, name, journal), mJournal(journal), mName(std::move(name)) {
        RegisterGlobalCallback("OpenOptionsDialog", &cProbeState::OnOpenOptions);
    }

    void Update(float dt) override {
        mDts.push_back(dt);
        if (mRequestOnUpdate >= 0 && gApplication) gApplication->mPendingStateId = mRequestOnUpdate;
        mRequestOnUpdate = -1;
    }
    bool UpdatesWhenInactive() const override { return mUpdatesWhenInactive; }
    bool IsInGame() const override { return mInGame; }
    bool SavesGameAtExit() const override { return mInGame || mSavesAtExit; }
    bool NeedsReturnOnExit() const override { return mReturnTo >= 0; }
    void ReturnOnExit() override {
        Note("return");
        if (gApplication) gApplication->mPendingStateId = mReturnTo;
    }

    std::vector<float> mDts;
    int mRequestOnUpdate = -1;
    int mReturnTo = -1;
    bool mUpdatesWhenInactive = false;
    bool mInGame = false;
    // Out of the game, yet the end saves the game from it (a replay screen, a replayed room).
    bool mSavesAtExit = false;
    int mOptionsCalls = 0;

private:
    static bool OnOpenOptions(int eventArgument, cObject* target) {
        auto* state = static_cast<cProbeState*>(cGameState::GetCallingState());
        if (!state || eventArgument != 11 || target) return false;
        ++state->mOptionsCalls;
        state->Note("options");
        return true;
    }
    void Note(const char* what) {
        if (mJournal) mJournal->push_back(std::string(what) + " " + mName);
    }

    std::vector<std::string>* mJournal;
    std::string mName;
};
