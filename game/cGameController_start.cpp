#include "game/cGameController.h"

#include "app/StateTable.h"
#include "app/cApplication.h"
#include "core/cPrefs.h"
#include "core/cSaveDocument.h"
#include "framework/TPrefsDB.h"
#include "framework/kvWriteDbg.h"
#include "game/cGoalsList.h"
#include "game/cHint.h"
#include "game/cMessageQueue.h"
#include "game/cTaskBoard.h"
#include "scene/cObject.h"
#include "scene/cRenderTargetManager.h"
#include "script/EventNames.h"
#include "states/cGameState.h"

#include <tinyxml.h>

namespace {

// The record of the track being reset.
bool OnResetTrack(const stLocationRecord& record, bool resetMain, bool resetBonus) {
    return record.bonus ? resetBonus : resetMain;
}

} // namespace

void cGameController::ResetLocationRecord(stLocationRecord& record) {
    record.game_state = record.type_state;
    record.started = false;
    record.visited = false;
    record.save_also = false;
    record.linked_locations.clear();
    // The root may be running the script that started the game.
    cObject::Destroy(record.root.release());
}

void cGameController::EndReplay() {
    // The game's own rooms go back before anything resets or reads them; flags and variables
    // set or loaded from here on are the game's.
    mReplaySession.Close(*this, nullptr);
    mReplayLeft = false;
    mUseReplayVariables = false;
    mReplayFlags.clear();
    mReplayIntVars.clear();
}

void cGameController::EndReplayBackFrom(cGameState* left) {
    mReplayLeft = false;
    mUseReplayVariables = false;
    // A minigame is reset only on the way back from its replay: reached otherwise (a game
    // continued at the screen from the title, a replay already ended), it holds the player's own
    // progress.
    const bool replayed = left && mReplaySession.IsOpen() && cReplaySession::KeepsState(left->GetId());
    if (replayed) left->Reset();
    mReplaySession.Close(*this, replayed ? left : nullptr);
}

void cGameController::AfterStateSwitch() {
    // The state left last is the newest of the history, as on the replay screen's entry.
    if (mReplayLeft) EndReplayBackFrom(GetPreviousGameState());
}

void cGameController::StartGame(bool readSaved, bool resetMain, bool resetBonus) {
    cGameState* current = gApplication ? gApplication->mCurrentState : nullptr;
    if (current && current->GetId() != StateId::kMainMenu && current->GetId() != StateId::kNone) return;

    // A replay left for the title is over; the game's state comes from the start or the save.
    EndReplay();
    // 1.
    mBonusGame = false;
    mCurrentLocationName = mStartLocation;
    mPendingStateId = StateId::kNone;
    mAllowInputAfterEntry = true;
    if (mTransitionObject) cRenderTargetManager::Get().ReleaseObject(mTransitionObject);
    mTransitionObject = nullptr;
    mPrevLocationName.clear();
    mRecentLocations.clear();
    mActiveItemObject = nullptr;
    SetHeldObject(nullptr, 0.0f);

    // 2.
    ClearDiary();
    GetDefaultCustomModeSettings(&mCustomMode);

    // 3. Only what a game of the tracks being reset has touched.
    for (auto& [id, record] : mLocations)
        if (record.game_state != StateId::kMainMenu && record.visited && OnResetTrack(record, resetMain, resetBonus))
            ResetLocationRecord(record);

    // 4. The old game's notices do not carry over into the new one.
    if (mMessageQueue) {
        mMessageQueue->HidePanel(false);
        mMessageQueue->Clear();
    }
    mNotifyMsgShown = false;
    // 5.
    while (!mItemFlights.empty()) {
        mFinishedFlights.push_back(mItemFlights.back());
        mItemFlights.pop_back();
    }
    mItemFlightObjects.clear();

    // 6.
    if (cObject* notifier = mGuiRoot ? mGuiRoot->FindChild("diary_notifier", true) : nullptr)
        if (notifier->visible) notifier->SetVisible(false, 0.0f, false);

    // 7.
    ResetMap();
    ClearFlags();
    ClearIntVars();
    RebuildInterface();
    if (mHint) {
        mHint->BindInterface(mGuiRoot);
        mHint->Reset();
    }
    // The inventory is refilled with its owner; the abilities are the old game's too.
    mInventory.Clear();
    mAbilities.LockAll();
    mAbilities.RefreshPanel(mAbilitiesPanel);
    mInventory.BindGui(mGuiRoot ? mGuiRoot->FindChild("inventory", true) : nullptr);
    cGoalsList::Instance().Clear();
    cTaskBoard::Instance().Clear();
    mPendingNarratives.clear();

    // 8.
    SetFlag("$gui_panel_can_hide", true);
    if (mMainPanel) SendMessage(mMainPanel, "$check_state", false);

    // 9.
    if (gApplication) {
        for (cGameState* state : gApplication->mStates) {
            if (!state) continue;
            state->Reset();
            state->LoadGui();
        }
    }

    // 10. The diary location starts afresh whatever its track; what the interface lacks is
    // bound from it.
    if (auto diary = mLocations.find("diary"); diary != mLocations.end()) {
        ResetLocationRecord(diary->second);
        LoadLocationRoot(diary->second, diary->first);
    }
    BindDiaries();
    BindGoalsAndTaskBoard(true);

    // 11.
    RestoreLocationStates(readSaved, true);

    // 12. A new game forgets the saved locations and the marker of the tracks it resets, and
    // only those: the other track's save stays as it was.
    GX50::TPrefsDB* database = gApplication ? gApplication->mPrefs.GetDatabase() : nullptr;
    if (readSaved || !database) return;
    for (auto& [id, record] : mLocations) {
        if (record.game_state == StateId::kMainMenu || !OnResetTrack(record, resetMain, resetBonus)) continue;
        cSaveDocument document;
        document.PutBool("stored", false);
        StoreDocument(id, document);
    }
    if (resetMain) database->SetInt("save", 0);
    if (resetBonus) database->SetInt("save_ce", 0);
    if (!gApplication->mPrefs.Save())
        kvWriteDbg("new game: %s could not be written; the file keeps the previous save", cPrefs::kFileName);
}
