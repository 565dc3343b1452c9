#include "app/cApplication.h"

#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "minigames/cCustomMGState.h"
#include "states/cGameState.h"

#include <algorithm>

void cApplication::SwitchGameState() {
    const int pending = mPendingStateId;
    if (pending == StateId::kNone) return;
    // Pending ids also come from saved data (location records, a cutscene's previous
    // state); one outside the table must not index it.
    if (!StateId::IsValid(pending)) {
        kvWriteDbg("SwitchGameState: state id %d is out of range; request dropped", pending);
        mPendingStateId = StateId::kNone;
        mBackFromStateId = StateId::kNone;
        if (mGameController) mGameController->AfterStateSwitch();
        return;
    }
    if (mCurrentState && mCurrentState->GetId() == pending) {
        // The custom-minigame state asked for under another hosted minigame's name changes
        // its minigame here, without leaving the state itself.
        if (auto* custom = dynamic_cast<cCustomMGState*>(mCurrentState)) custom->SwitchToRequestedMinigame();
        mPendingStateId = StateId::kNone;
        mBackFromStateId = StateId::kNone;
        if (mGameController) mGameController->AfterStateSwitch();
        return;
    }
    if (mCurrentState && mCurrentState->GetId() != mBackFromStateId) mStateHistory.push_back(mCurrentState);

    // While the old state is still current and already on the history: a minigame left for
    // another state is remembered by its location.
    if (mGameController) mGameController->OnStateSwitch();

    // Also a state that is no longer active: "ResetGameState" on the current state clears its
    // flag, and its Leave still has to undo what its Enter did.
    if (mCurrentState) mCurrentState->Leave();
    mCurrentState = mStates[pending];
    std::erase(mStateHistory, mCurrentState);
    if (mCurrentState) {
        kvWriteDbg("State switch: \"%s\"", mCurrentState->GetName().c_str());
        mCurrentState->Enter();
        mCurrentState->SetEnteredOnce();
    } else {
        kvWriteDbg("State switch: state id %d has no state; none is current", pending);
    }
    mPendingStateId = StateId::kNone;
    mBackFromStateId = StateId::kNone;
    if (mGameController) mGameController->AfterStateSwitch();
}

void cApplication::LeaveState(cGameState* state) {
    // The shutdown sweep leaves only entered, active states: the current state is left before
    // the sweep over the table, and states never entered have nothing to undo.
    if (state && state->IsActive()) state->Leave();
}

int cApplication::GetCurrentStateId() const { return mCurrentState ? mCurrentState->GetId() : StateId::kNone; }

void cApplication::PopGameState() {
    if (mStateHistory.empty()) {
        mPendingStateId = StateId::kPlay;
        return;
    }
    // The entry itself stays: entering the state takes it out of the history.
    mPendingStateId = mStateHistory.back()->GetId();
    mBackFromStateId = mCurrentState ? mCurrentState->GetId() : StateId::kNone;
}

void cApplication::RemoveFromHistory(int id) {
    std::erase_if(mStateHistory, [id](cGameState* state) { return state->GetId() == id; });
}

void cApplication::DeleteStates() {
    mCurrentState = nullptr;
    mStateHistory.clear();
    mPendingStateId = StateId::kNone;
    mBackFromStateId = StateId::kNone;
    for (cGameState*& state : mStates) {
        delete state;
        state = nullptr;
    }
}
