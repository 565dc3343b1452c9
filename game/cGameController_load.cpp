#include "game/cGameController.h"

#include "app/cApplication.h"
#include "core/cSaveDocument.h"
#include "framework/TPrefsDB.h"
#include "framework/kvWriteDbg.h"
#include "game/cGoalsList.h"
#include "game/cGuide.h"
#include "game/cHint.h"
#include "game/cTaskBoard.h"
#include "media/cMusicManager.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "states/cGameState.h"

namespace {

// The save marker of a track in the current profile.
bool HasSave(bool bonus) {
    const GX50::TPrefsDB* database = gApplication ? gApplication->mPrefs.GetDatabase() : nullptr;
    return database && database->GetInt(bonus ? "save_ce" : "save", 0) != 0;
}

void SetVisibleAtOnce(cObject* object, bool visible) {
    if (object && object->visible != visible) object->SetVisible(visible, 0.0f, false);
}

} // namespace

bool cGameController::LoadSave() {
    // The flags read below are the game's, never a replay's.
    EndReplay();
    if (!HasSave(false) && !HasSave(true)) return true;

    cSaveDocument controller;
    if (ReadDocument("game_controller" + SaveSuffix(), controller)) {
        GetCustomMode(controller, &mCustomMode);
        CopyCustomModeSettings(mCustomMode, &EditedCustomModeSettings());
        bool guiVisible = true;
        controller.GetBool("gui_visibility", &guiVisible);
        SetVisibleAtOnce(mGuiRoot, guiVisible);
    }
    cSaveDocument map;
    if (ReadDocument("map_data" + SaveSuffix(), map)) LoadMapData(map);

    LoadFlags();

    cSaveDocument panel;
    if (mSpecialPanelsHos && ReadDocument("special_ho_panel", panel)) {
        bool loaded = false;
        panel.GetBool("loaded", &loaded);
        mSpecialPanelsHos->LoadState(panel, true);
        if (loaded) mSpecialPanelsHos->Activate();
        for (cObject* child : mSpecialPanelsHos->GetChildren()) child->Activate();
    }
    LoadDiaryDocuments();
    if (gApplication) {
        for (const stOverlayDocument& entry : kOverlayDocuments) {
            cGameState* state = gApplication->mStates[entry.stateId];
            cSaveDocument document;
            if (state && ReadDocument(entry.key, document)) state->Load(document);
        }
    }

    cSaveDocument goals;
    if (ReadDocument("game_goals", goals)) cGoalsList::Instance().Load(goals);
    cSaveDocument tasks;
    if (ReadDocument("game_goals_list", tasks)) cTaskBoard::Instance().Load(tasks);
    return true;
}

void cGameController::LoadFlags() {
    // Members of another type are ignored: a stored file is not trusted.
    cSaveDocument flags;
    if (ReadDocument("game_flags", flags)) {
        if (const cSaveDocument::Value* members = flags.GetCurrentObject(); members && members->IsObject())
            for (const auto& member : members->GetObject()) {
                if (!member.value.IsBool()) continue;
                const std::string name = member.name.GetString();
                // Nothing is in hand at a load: such a flag (an older build saved the tool in hand)
                // would let the game act as if the tool were still held.
                if (IsInHandFlag(name)) {
                    if (member.value.GetBool())
                        kvWriteDbgLine("game_flags: \"" + name +
                                       "\" names an item or ability, which is never in hand at a load; left unset");
                    continue;
                }
                SetFlag(name, member.value.GetBool());
            }
    }
    // Nor may one stay set from before, but for what is on the cursor now.
    const std::string inHand = mActiveItem ? mActiveItem->GetName() : std::string();
    for (auto& [name, value] : Flags())
        if (value && name != inHand && IsInHandFlag(name)) value = false;
    cSaveDocument variables;
    if (ReadDocument("game_int_vars", variables)) {
        if (const cSaveDocument::Value* members = variables.GetCurrentObject(); members && members->IsObject())
            for (const auto& member : members->GetObject())
                if (member.value.IsInt()) ModifyIntVar(member.name.GetString(), member.value.GetInt(), 0);
    }
}

bool cGameController::LoadStates() {
    if (!gApplication) return true;
    mSaveLoadBusy = true;
    for (int id = 0; id < StateId::kCount; ++id) {
        cGameState* state = gApplication->mStates[id];
        if (!state || id == StateId::kMainMenu) continue;
        cSaveDocument document;
        if (!ReadDocument(state->GetName() + SaveSuffix(), document)) continue;
        // A cutscene's block only matters when the game continues in the cutscene.
        if (id == StateId::kCutscene && mPendingStateId != StateId::kCutscene) continue;
        state->Load(document);
    }
    mSaveLoadBusy = false;
    return true;
}

void cGameController::ContinueGame(bool bonus) {
    // A replay left for the title does not go on: the game continues as the player left it.
    EndReplay();
    // 1.
    if (bonus && !mLocationsFileBonus.empty()) {
        LoadLocationList(mLocationsFileBonus, true);
        RestoreLocationStates(true, true);
    }
    // 2.
    ApplyDifficulty();

    // 3-4.
    mBonusGame = bonus;
    const std::string suffix = SaveSuffix();
    mCurrentLocationName = bonus ? mStartLocationBonus : mStartLocation;
    mPendingStateId = StateId::kNone;
    mAllowInputAfterEntry = true;
    mNotifyMsgShown = false;
    // 5. The inventory is emptied and the hint reset with their owner.
    mInventory.Clear();
    mAbilities.LockAll();
    if (mHint) mHint->Reset();

    // 6-7.
    const bool saved = HasSave(bonus);
    RefreshTextConstants();

    // 8.
    bool guiVisible = true;
    if (saved) {
        cSaveDocument items;
        if (ReadDocument("game_inventory" + suffix, items)) mInventory.RestoreItems(&items);
        cSaveDocument maker;
        if (ReadDocument("inventory_objects" + suffix, maker)) mInventory.RestoreItemMaker(&maker);
        mInventory.UpdateModifyIndicators();
        cSaveDocument abilities;
        if (ReadDocument("game_abilities" + suffix, abilities)) mAbilities.LoadUnlocked(abilities);
        bool diaryNotifier = false, panelCanHide = true;
        cSaveDocument controller;
        if (ReadDocument("game_controller" + suffix, controller)) {
            controller.GetString("current_location", &mCurrentLocationName);
            controller.GetInt("current_state", &mPendingStateId);
            controller.GetBool("diary_notifier", &diaryNotifier);
            controller.GetBool("gui_panel_can_hide", &panelCanHide);
            controller.GetBool("allow_input", &mAllowInputAfterEntry);
            controller.GetBool("notify_msg_shown", &mNotifyMsgShown);
            controller.GetBool("auto_resume_input", &mAutoResumeInput);
            controller.GetFloat("auto_unlock_full_time", &mAutoUnlockFullTime);
            controller.GetFloat("auto_unlock_current_time", &mAutoUnlockCurrentTime);
            controller.GetBool("gui_visibility", &guiVisible);
        }
        // A saved location the game no longer has (an update renamed it, say), or one outside
        // any game (the title or the credits, which an earlier version saved for a game ended
        // during the fade to the title), would leave the player on the title for good: the
        // game goes on from its first location instead, with the rest of the save.
        const std::string first = bonus ? mStartLocationBonus : mStartLocation;
        const auto saved = mLocations.find(mCurrentLocationName);
        const bool known = saved != mLocations.end();
        if ((!known || StateId::IsOutsideGame(saved->second.game_state)) && mCurrentLocationName != first) {
            kvWriteDbgLine("game_controller" + suffix + ": the saved location \"" + mCurrentLocationName + "\" " +
                           (known ? "is outside the game" : "is not one of the game's locations") +
                           "; the game continues at \"" + first + "\"");
            mCurrentLocationName = first;
            // The saved state was that location's.
            mPendingStateId = StateId::kNone;
        }
        // The charge of an expert's hint stays empty.
        if (mHint && (!GetFlag("expert_mode") || (IsCustomMode(this) && mCustomMode.hint))) {
            float charge = mHint->mHintTime;
            controller.GetFloat("hint_time", &charge);
            mHint->SetCharge(charge);
        }
        int guidePage = 0;
        controller.GetInt("guide_page", &guidePage);
        // The page number is outside data: a negative one would index before the pages.
        if (guidePage < 0)
            kvWriteDbgLine("game_controller" + suffix + ": \"guide_page\" " + std::to_string(guidePage) +
                           " is no page; the guide stays where it is");
        else
            GetGuide().ShowPage(guidePage);
        if (mGuiRoot) SetVisibleAtOnce(mGuiRoot->FindChild("diary_notifier", true), diaryNotifier);
        RestoreNotifyMessage(controller);
        SetFlag("$gui_panel_can_hide", panelCanHide);
        if (mMainPanel) SendMessage(mMainPanel, "$check_state", false);
        LoadStates();
        LoadDiaryDocuments();
    } else {
        // 9.
        ClearDiary();
    }

    // The panel shows the abilities of this game, none without a save.
    mAbilities.RefreshPanel(mAbilitiesPanel);

    // 10-11.
    SetVisibleAtOnce(mGuiRoot, guiVisible);
    ChangeLocation(mCurrentLocationName, 0.3f, 0.3f, 0);

    // 12.
    if (saved) LoadTutorial();
    cSaveDocument music;
    if (saved && gApplication && gApplication->mMusicManager && ReadDocument("music_manager" + suffix, music))
        gApplication->mMusicManager->Load(&music);
}

std::string cGameController::ReadSavedLocation(bool bonus) {
    std::string location;
    cSaveDocument document;
    if (ReadTrackControllerDocument(bonus, document)) document.GetString("current_location", &location);
    return location;
}

int cGameController::ReadSavedState(bool bonus) {
    int state = StateId::kNone;
    cSaveDocument document;
    if (ReadTrackControllerDocument(bonus, document)) document.GetInt("current_state", &state);
    // The profile dialog looks the id up in the state table.
    return StateId::IsValid(state) ? state : StateId::kNone;
}

bool cGameController::ReadTrackControllerDocument(bool bonus, cSaveDocument& document) {
    // The marker of the track asked about: a bonus save is not "none" because the main game has
    // no save, nor the reverse.
    return HasSave(bonus) && ReadDocument(std::string("game_controller") + (bonus ? "_ce" : ""), document);
}
