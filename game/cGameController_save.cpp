#include "game/cGameController.h"

#include "app/cApplication.h"
#include "core/cPrefs.h"
#include "core/cSaveDocument.h"
#include "framework/TPrefsDB.h"
#include "framework/kvWriteDbg.h"
#include "game/cGoalsList.h"
#include "gui/cDraggedObject.h"
#include "game/cGuide.h"
#include "game/cHint.h"
#include "game/cTaskBoard.h"
#include "media/cMusicManager.h"
#include "scene/cObject.h"
#include "states/cGameState.h"

#include <cstring>
#include <initializer_list>

namespace {

bool BeginsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The saved custom-difficulty keys, in the order written.
struct stSwitchKey {
    const char* key;
    bool stCustomModeSettings::*field;
};
constexpr stSwitchKey kSwitchKeys[] = {
    {"custom_mode_glitters_on", &stCustomModeSettings::glitters},
    {"custom_mode_skip_on", &stCustomModeSettings::skip},
    {"custom_mode_hint_on", &stCustomModeSettings::hint},
    {"custom_mode_map_objectives_on", &stCustomModeSettings::mapObjectives},
    {"custom_mode_plus_indicator_on", &stCustomModeSettings::plusIndicator},
    {"custom_mode_tutorial_on", &stCustomModeSettings::tutorial},
    {"custom_mode_hop_penalty_on", &stCustomModeSettings::hopPenalty},
    {"custom_mode_context_cursors_on", &stCustomModeSettings::contextCursors},
};
struct stTimeKey {
    const char* key;
    float stCustomModeSettings::*field;
};
constexpr stTimeKey kTimeKeys[] = {
    {"custom_mode_glitters_time", &stCustomModeSettings::glittersTime},
    {"custom_mode_skip_recharge_time", &stCustomModeSettings::skipRechargeTime},
    {"custom_mode_hint_recharge_time", &stCustomModeSettings::hintRechargeTime},
    {"custom_mode_hop_penalty_time", &stCustomModeSettings::hopPenaltyTime},
};

// The root's keys stand beside the document's own: a child of the root named like one of those
// would stand beside it too. Its block is left out, so the document's key is the one read back.
void DropClashingBlocks(cSaveDocument& document, std::initializer_list<const char*> keys, const std::string& key) {
    cSaveDocument::Value* top = document.GetRoot();
    if (!top->IsObject()) return;
    for (const char* own : keys) {
        bool dropped = false;
        for (auto it = top->MemberBegin(); it != top->MemberEnd();) {
            if (std::strcmp(it->name.GetString(), own) != 0) {
                ++it;
                continue;
            }
            it = top->EraseMember(it);
            dropped = true;
        }
        if (dropped)
            kvWriteDbg("game save: document \"%s\": a child of its root is named \"%s\" like a key of the document; "
                       "the child's block is left out",
                       key.c_str(), own);
    }
}

} // namespace

void cGameController::StoreDocument(const std::string& key, cSaveDocument& document) {
    if (!gApplication) return;
    if (!gApplication->mPrefs.SaveDocument(key, &document))
        kvWriteDbgLine("game save: document \"" + key + "\" could not be stored; its previous contents stay");
}

bool cGameController::ReadDocument(const std::string& key, cSaveDocument& document) {
    return gApplication && gApplication->mPrefs.LoadDocument(key, &document);
}

void cGameController::Save() {
    GX50::TPrefsDB* database = gApplication ? gApplication->mPrefs.GetDatabase() : nullptr;
    if (!database) return;
    mSaveLoadBusy = true;

    // The documents in the order of the save.
    using Step = void (cGameController::*)();
    static constexpr Step kSteps[] = {
        &cGameController::SaveDiaryDocuments,      // 1-2
        &cGameController::SaveControllerDocument,  // 3
        &cGameController::SaveStates,              // 4
        &cGameController::PutBackHeldObject,
        &cGameController::SaveFlags,  // 5-6
        &cGameController::SaveInventoryDocuments,  // 7-8
        &cGameController::SaveGoalsDocuments,  // 9-10
        &cGameController::SaveOverlayDocuments,  // 11-13
        &cGameController::SaveTutorial,  // 14
        &cGameController::SaveSpecialPanel,  // 15
        &cGameController::SaveLocations,     // 16
        &cGameController::SaveMap,  // 17
        &cGameController::SaveMusic,  // 18
    };
    for (Step step : kSteps) (this->*step)();

    // The marker goes in with the documents, and the file is written once: a process killed
    // before the write, or a write that fails, leaves the previous save whole.
    database->SetInt(mBonusGame ? "save_ce" : "save", 1);
    if (!gApplication->mPrefs.Save())
        kvWriteDbg("game save: %s could not be written; the previous save stays", cPrefs::kFileName);
    mSaveLoadBusy = false;
}

void cGameController::PutCustomMode(const stCustomModeSettings& settings, cSaveDocument& document) {
    for (const stSwitchKey& k : kSwitchKeys) document.PutBool(k.key, settings.*k.field);
    for (const stTimeKey& k : kTimeKeys) document.PutFloat(k.key, settings.*k.field);
}

void cGameController::GetCustomMode(cSaveDocument& document, stCustomModeSettings* settings) {
    for (const stSwitchKey& k : kSwitchKeys) document.GetBool(k.key, &(settings->*k.field));
    for (const stTimeKey& k : kTimeKeys) document.GetFloat(k.key, &(settings->*k.field));
}

void cGameController::SaveInventoryDocuments() {
    cSaveDocument items;
    mInventory.SaveItems(&items);
    StoreDocument("game_inventory" + SaveSuffix(), items);
    cSaveDocument maker;
    mInventory.SaveItemMaker(&maker);
    StoreDocument("inventory_objects" + SaveSuffix(), maker);
    // The abilities taken are kept beside the items: never used up, they are the game's too.
    cSaveDocument abilities;
    mAbilities.SaveUnlocked(abilities);
    StoreDocument("game_abilities" + SaveSuffix(), abilities);
}

void cGameController::PutBackHeldObject() {
    // The saved positions are those from before the object was taken.
    SetHeldObject(nullptr, 0.0f);
    // So for a piece dragged with the button down too (the window closed mid-drag): where the
    // drag left it, it would look placed, or be placed by a move the player never finished.
    if (auto* dragged = dynamic_cast<cDraggedObject*>(mPressedObject)) dragged->PutBack();
}

void cGameController::SaveControllerDocument() {
    cSaveDocument document;
    const bool pending = IsLocationChangePending();
    // During a fade the save belongs to the location being entered, unless the change leads out
    // of the game (to the title, the credits): a game continued there could never be played on,
    // so it goes on where the player is leaving. Decided by the record, not by asking a state
    // that is not current.
    const bool entering = pending && !StateId::IsOutsideGame(mPendingLocation->second.game_state);
    cObject* currentRoot = mCurrentLocation ? mCurrentLocation->root.get() : nullptr;
    if (entering || currentRoot) {
        std::string location = entering ? mPendingLocation->first : currentRoot->GetName();
        int state = StateId::kNone;
        if (entering) state = mPendingLocation->second.game_state;
        else if (gApplication && gApplication->mCurrentState) state = gApplication->mCurrentState->GetId();
        // A replay's copy is no place of the game: it continues at the screen that launched it.
        auto screen = mLocations.find(mReplaySession.GetScreenLocation());
        if (mReplaySession.IsParked(location) && screen != mLocations.end()) {
            location = screen->first;
            state = screen->second.game_state;
        }
        document.PutString("current_location", location);
        document.PutInt("current_state", state);
        if (pending && currentRoot) currentRoot->cTransformation::Reset();
    }
    // During a replay the game's own values: the hint as charged at the launch, the game's flag
    // (a hidden-object replay plays on flags of its own).
    if (mHint) {
        float charge = mHint->mCharge;
        mReplaySession.GetKeptHintCharge(charge);
        document.PutFloat("hint_time", charge);
    }
    document.PutInt("guide_page", GetGuide().current_page);
    const auto panelCanHide = mFlags.find("$gui_panel_can_hide");
    document.PutBool("gui_panel_can_hide", panelCanHide != mFlags.end() && panelCanHide->second);
    document.PutBool("allow_input", mInputStateSet ? mAllowInput : true);
    document.PutBool("gui_visibility", mGuiRoot && mGuiRoot->visible);
    document.PutBool("notify_msg_shown", mNotifyMsgShown);
    document.PutBool("auto_resume_input", mAutoResumeInput);
    document.PutFloat("auto_unlock_full_time", mAutoUnlockFullTime);
    document.PutFloat("auto_unlock_current_time", mAutoUnlockCurrentTime);
    PutCustomMode(mCustomMode, document);
    if (cObject* notifier = mGuiRoot ? mGuiRoot->FindChild("diary_notifier", true) : nullptr)
        document.PutBool("diary_notifier", notifier->visible);
    PutNotifyMessage(document);
    StoreDocument("game_controller" + SaveSuffix(), document);
}

void cGameController::SaveMap() {
    cSaveDocument document;
    SaveMapData(document);
    StoreDocument("map_data" + SaveSuffix(), document);
}

void cGameController::SaveOverlayDocuments() {
    if (!gApplication) return;
    for (const stOverlayDocument& entry : kOverlayDocuments) {
        cGameState* state = gApplication->mStates[entry.stateId];
        if (!state) continue;
        cSaveDocument document;
        state->Save(document);
        StoreDocument(entry.key, document);
    }
}

void cGameController::SaveStates() {
    if (!gApplication) return;
    for (int id = 0; id < StateId::kCount; ++id) {
        cGameState* state = gApplication->mStates[id];
        // The match-three counts belong to the game although a board is no game in play.
        if (!state || (!state->IsInGame() && id != StateId::kMatchThree)) continue;
        cSaveDocument document;
        // During a replay the game's own state is the one kept at the launch, as entered then: a
        // state first entered by the replay keeps its stored block.
        bool entered = false;
        if (!mReplaySession.GetKeptState(id, document, entered)) {
            entered = state->HasBeenEntered();
            if (entered) state->Save(document);
        }
        if (!entered) continue;
        StoreDocument(state->GetName() + SaveSuffix(), document);
    }
}

void cGameController::SaveFlags() {
    // Both documents are written even when empty: an earlier game's values must not survive.
    // The game is saved as with nothing in hand: the next start has nothing on the cursor.
    // During a replay, what its launch changed is written as the game had it.
    cSaveDocument flags;
    for (const auto& [name, live] : mFlags) {
        bool value = live;
        mReplaySession.GetKeptFlag(name, value);
        if (value && !BeginsWith(name, "$") && !BeginsWith(name, "inv_") && !IsInHandFlag(name))
            flags.PutBool(name, true);
    }
    StoreDocument("game_flags", flags);
    cSaveDocument variables;
    for (const auto& [name, live] : mIntVars) {
        int value = live;
        mReplaySession.GetKeptIntVar(name, value);
        if (value != 0 && !BeginsWith(name, "$")) variables.PutInt(name, value);
    }
    StoreDocument("game_int_vars", variables);
}

void cGameController::SaveGoalsDocuments() {
    cSaveDocument goals;
    cGoalsList::Instance().Save(goals);
    StoreDocument("game_goals", goals);
    cSaveDocument tasks;
    cTaskBoard::Instance().Save(tasks);
    StoreDocument("game_goals_list", tasks);
}

void cGameController::SaveSpecialPanel() {
    if (!mSpecialPanelsHos) return;
    cSaveDocument document;
    mSpecialPanelsHos->SaveState(document, true);
    DropClashingBlocks(document, {"loaded"}, "special_ho_panel");
    document.PutBool("loaded", mSpecialPanelsHos->IsActivated());
    StoreDocument("special_ho_panel", document);
}

void cGameController::SaveLocationState(stLocationRecord& record) {
    for (auto& [id, entry] : mLocations) {
        if (&entry != &record) continue;
        SaveLocationState(id, record);
        return;
    }
}

void cGameController::SaveLocationState(const std::string& id, stLocationRecord& record) {
    // The replay's copy of a location never overwrites the game's own.
    if (mReplaySession.IsParked(id)) return;
    StoreLocationDocument(id, record.root.get(), record.started, record.game_state);
}

void cGameController::StoreLocationDocument(const std::string& id, cObject* root, bool started, int gameState) {
    if (gameState == StateId::kMainMenu || !root || !root->saving_enabled) return;
    cSaveDocument document;
    root->SaveState(document, true);
    DropClashingBlocks(document, {"loaded", "started", "game_state", "stored"}, id);
    document.PutBool("loaded", root->IsActivated());
    document.PutBool("started", started);
    document.PutInt("game_state", gameState);
    document.PutBool("stored", true);
    StoreDocument(id, document);
}

void cGameController::SaveLocations() {
    // During a replay the current location is the screen that launched it, and the game's own
    // rooms are those the replay set aside.
    stLocationRecord* current = mCurrentLocation;
    for (auto& [id, record] : mLocations) {
        if (&record != current || !mReplaySession.IsParked(id)) continue;
        auto screen = mLocations.find(mReplaySession.GetScreenLocation());
        current = screen != mLocations.end() ? &screen->second : nullptr;
        break;
    }
    for (auto& [id, record] : mLocations) {
        if (&record != current) continue;
        SaveLocationState(id, record);
        break;
    }
    mReplaySession.ForEachParked([this](const std::string& id, cObject* root, bool started, int gameState) {
        StoreLocationDocument(id, root, started, gameState);
    });
    for (auto& [id, record] : mLocations) {
        if (&record == current || !record.save_also || mReplaySession.IsParked(id)) continue;
        SaveLocationState(id, record);
        record.save_also = false;
    }
}

void cGameController::SaveMusic() {
    if (!gApplication || !gApplication->mMusicManager) return;
    // During a replay the music as it was at the launch.
    cSaveDocument document;
    if (!mReplaySession.GetKeptMusic(document)) gApplication->mMusicManager->Save(&document);
    StoreDocument("music_manager" + SaveSuffix(), document);
}
