#pragma once
#include "app/cApplication.h"
#include "states/cGameState.h"

#include <string>
#include <utility>
#include <vector>

// A game state for the switching tests: writes "enter NAME", "leave NAME", "preinit NAME"
// and "reset NAME" into a shared journal, counts its calls of "Count" and, like the menu and
// overlay states, may take itself out of the history when it is left.
class cRecordingState : public cGameState {
public:
    cRecordingState(int id, std::string name, std::vector<std::string>* journal)
        : mId(id), mName(std::move(name)), mJournal(journal) {
        RegisterLocalCallback("Count", &cRecordingState::Count);
    }
    ~cRecordingState() override {
        if (mDeleted) ++*mDeleted;
    }

    int GetId() const override { return mId; }
    std::string GetName() const override { return mName; }
    void Enter() override {
        cGameState::Enter();
        Note("enter");
    }
    void Leave() override {
        cGameState::Leave();
        Note("leave");
        if (mRemoveSelfOnLeave && gApplication) gApplication->RemoveFromHistory(mId);
    }
    void PreInit() override { Note("preinit"); }
    void Reset() override {
        cGameState::Reset();
        Note("reset");
    }
    void LoadGui() override { Note("loadgui"); }

    bool Count(int eventArgument, cObject* target) {
        ++mCount;
        mLastEvent = eventArgument;
        mLastTarget = target;
        mLastArguments = GetCallArguments();
        return true;
    }

    bool mRemoveSelfOnLeave = false;
    int* mDeleted = nullptr;
    int mCount = 0;
    int mLastEvent = -1;
    cObject* mLastTarget = nullptr;
    std::string mLastArguments;

private:
    void Note(const char* what) {
        if (mJournal) mJournal->push_back(std::string(what) + " " + mName);
    }

    int mId;
    std::string mName;
    std::vector<std::string>* mJournal;
};
