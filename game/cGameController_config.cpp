/*
 * Reads the "root/game_controller" section of the loaded game config into the controller's
 * timings, cursor names and file names, then loads the objects and data files it names. The
 * interface root is loaded and activated before its named children are bound and before the hint,
 * inventory item maker and inventory slots use it. After that section, the diaries, goals, task
 * board and inventory are bound to the interface root, each game state loads its interface, and
 * one ambient sound set is loaded for each location. Both the current and the default custom
 * difficulty settings take their starting values from the glint period, the hint recharge time and
 * the multiclick delay.
 */
#include "game/cGameController.h"

#include "app/cApplication.h"
#include "game/CreditsContent.h"
#include "game/cGlintScheduler.h"
#include "game/cGoalsList.h"
#include "game/cHint.h"
#include "game/cMultiClick.h"
#include "game/cTaskBoard.h"
#include "game/cTutorial.h"
#include "gui/cFrame.h"
#include "media/cMusicManager.h"
#include "media/cSoundManager.h"
#include "scene/cBrightnessController.h"
#include "scene/cController.h"
#include "scene/cObject.h"
#include "script/EventNames.h"
#include "states/cGameState.h"

#include <tinyxml.h>

namespace {

// A string attribute that counts only when present and not empty.
bool NamedFile(TiXmlNode* node, const char* key, std::string* out) {
    std::string value;
    // The output is written only on success, so a missing or empty key leaves the caller's value
    // as it was; the "diary_drop_object" lookup below relies on this to fall back to "book".
    if (!XmlAttrString(node, key, &value) || value.empty()) return false;
    *out = value;
    return true;
}

cObject* FindIn(cObject* root, const std::string& name) {
    // A null root or an empty name gives null without searching, so when the teleport window is
    // missing, the container lookup under it also gives null.
    return root && !name.empty() ? root->FindChild(name, true) : nullptr;
}

// Shown once for its start-up scripts, then out of sight until asked for.
void StartHidden(cObject* object) {
    object->Activate();
    object->FireEvent(EventType::OnStart, true);
    // The hide uses no fade time, so the object is never seen after its start-up scripts.
    if (object->visible) object->SetVisible(false, 0.0f, false);
}

} // namespace

bool cGameController::LoadConfig() {
    // Without a loaded config nothing changes and the result is false; otherwise the result is
    // true, even when the game_controller section is missing.
    if (!mGameConfig || !mGameConfig->loaded) return false;

    // 2.
    if (gApplication && gApplication->mMusicManager) gApplication->mMusicManager->LoadPlaylistNames(mGameConfig->document);

    // When this section is missing, every setting and file it would name is skipped, but the
    // bindings, state interfaces and ambient sets below still run on whatever interface root
    // already exists.
    TiXmlNode* config = XmlFindPath(mGameConfig->document, "root/game_controller");
    if (config) {
        // 4. Timings, cursors and names. Keys of parts not built yet ("diary_pick_filename"'s
        // users) stay inert.
        XmlAttrFloat(config, "tutorial_highlight_opacity", &mTutorialHighlightOpacity);
        XmlAttrFloat(config, "default_fade_time", &mDefaultFadeTime);
        XmlAttrFloat(config, "drop_object_time", &mDropObjectTime);
        XmlAttrFloat(config, "default_location_fade_time", &mDefaultLocationTimes.x);
        XmlAttrFloat(config, "default_location_appear_time", &mDefaultLocationTimes.y);
        XmlAttrFloat(config, "player_idle_time", &mPlayerIdleTime);
        // Written false when the key is missing, not left as it was (also without an interface).
        cTutorial& tutorial = GetTutorial();
        tutorial.update_pos_on_target_add = false;
        XmlAttrBool(config, "tutorial_update_pos_on_target_add", &tutorial.update_pos_on_target_add);
        XmlAttrString(config, "tool_cursor", &mToolCursor);
        XmlAttrString(config, "hand_cursor", &mHandCursor);
        XmlAttrString(config, "diary_pick_filename", &mDiaryPickFilename);
        if (!NamedFile(config, "diary_drop_object", &mDiaryDropObject)) mDiaryDropObject = "book";
        XmlAttrString(config, "task_board", &mTaskBoardName);

        // Five seconds is used when the key is missing; the same period also becomes the glitter
        // time of the default and current custom settings.
        float glintsPeriod = 5.0f;
        XmlAttrFloat(config, "glints_period", &glintsPeriod);
        cGlintScheduler& glints = GetGlintScheduler();
        glints.mPeriod = glintsPeriod;
        DefaultCustomModeSettings().glittersTime = glintsPeriod;
        mCustomMode.glittersTime = glintsPeriod;
        // The scheduler's on/off state follows the current custom setting, not any config key.
        glints.mEnabled = mCustomMode.glitters;

        // 5.
        if (TiXmlNode* drop = XmlFindPath(config, "drop_effect")) XmlAttrString(drop, "droped_effect_filename", &mDropEffectFile);

        // 6. The interface root and its named children.
        std::string file;
        if (NamedFile(config, "gui", &file)) {
            // The old interface root is destroyed only when a new file is named; if the new load
            // gives null, the binding below is skipped.
            if (mGuiRoot) cObject::Destroy(mGuiRoot);
            mGuiRoot = LoadObjectFile(file);
        }
        // The binding also runs against an interface root kept from before when no new "gui" file
        // is named.
        if (mGuiRoot) {
            mGuiRoot->Activate();
            BindInterfaceObjects(config);
        }

        // 7.
        if (NamedFile(config, "ingame_menu", &file)) {
            if (mIngameMenu) cObject::Destroy(mIngameMenu);
            mIngameMenu = LoadObjectFile(file);
            if (mIngameMenu) {
                StartHidden(mIngameMenu);
                mIngameMenu->modal = true;
            }
        }

        // 9. The hint: its recharge time is also the custom difficulty's starting hint and
        // skip time.
        if (TiXmlElement* hint = XmlFindPath(config, "hint") ? XmlFindPath(config, "hint")->ToElement() : nullptr) {
            mHint->Load(mGuiRoot, hint);
            // The hint time is read after Load, so both settings start with hint and skip enabled
            // and with the hint's loaded recharge time.
            for (stCustomModeSettings* settings : {&mCustomMode, &DefaultCustomModeSettings()}) {
                settings->hint = settings->skip = true;
                settings->hintRechargeTime = settings->skipRechargeTime = mHint->mHintTime;
            }
        }

        // 10. The penalty's delay is also the custom difficulty's starting penalty time.
        if (TiXmlNode* multiclick = XmlFindPath(config, "multiclick"); multiclick && mMultiClick) {
            mMultiClick->MulticlickLoad(multiclick);
            for (stCustomModeSettings* settings : {&mCustomMode, &DefaultCustomModeSettings()}) {
                settings->hopPenaltyTime = mMultiClick->mClickDelay;
                settings->hopPenalty = mMultiClick->mEnabled;
            }
        }

        // 11.
        CopyCustomModeSettings(DefaultCustomModeSettings(), &EditedCustomModeSettings());
        if (NamedFile(config, "locations", &file)) {
            mLocationsFile = file;
            // The location list is loaded here, before the ambient sets at the end, which are
            // loaded once per entry in mLocations.
            LoadLocationList(file, false);
        }
        XmlAttrString(config, "locations_ce", &mLocationsFileBonus);
        if (NamedFile(config, "inventory", &file)) {
            mInventory.LoadItems(file);
            mInventory.BuildItemMaker(mGameConfig, mGuiRoot);
        }
        if (NamedFile(config, "inventory_slots", &file)) mInventory.LoadSlots(file);
        if (NamedFile(config, "credits_content", &file)) LoadCreditsContent(file);
        if (mGuiRoot) {
            std::string name;
            // These slot lookups need the interface root, which may come from this call or from an
            // earlier one.
            if (NamedFile(config, "inventory_helper_slot", &name)) mInventory.mHelperSlot = FindIn(mGuiRoot, name);
            if (NamedFile(config, "inventory_pager_slot", &name)) mInventory.mPagerSlot = FindIn(mGuiRoot, name);
        }
        if (NamedFile(config, "brightness_mask", &file)) cBrightnessController::Get().LoadOverlay(file);
        if (NamedFile(config, "abilities", &file)) mAbilities.Load(file);
        if (TiXmlNode* zoom = XmlFindPath(config, "location_auto_zoom")) {
            std::string effect, id;
            if (XmlAttrString(zoom, "effect", &effect) && XmlAttrString(zoom, "id", &id)) {
                // The previous zoom controller is released only when both "effect" and "id" are
                // present for its replacement.
                if (mAutoZoomController) mAutoZoomController->Release();
                mAutoZoomController = LoadController(effect, id);
            }
        }
    }

    // 12. The interface root's services (the tooltips and the teleport window are bound with
    // the panels).
    if (mGuiRoot) {
        BindDiaries();
        // The location "diary" is searched only when the diaries had to load it.
        BindGoalsAndTaskBoard(false, false);
        // OnStart fires only after the named children, tooltips and panels have been bound.
        mGuiRoot->FireEvent(EventType::OnStart, true);
        mInventory.BindGui(FindIn(mGuiRoot, "inventory"));
    }

    // 13.
    if (gApplication) {
        for (int id = 0; id < StateId::kCount; ++id)
            if (cGameState* state = gApplication->mStates[id]) state->LoadGui();
    }

    // 14.
    if (gApplication && gApplication->mSoundManager) {
        // A location "attic" reads "sounds/attic.xml" and is keyed "attic", the same id
        // EnterPendingLocation passes to FindAmbientSet.
        for (const auto& [id, record] : mLocations) gApplication->mSoundManager->LoadAmbientSets("sounds/" + id + ".xml", id);
    }
    return true;
}

void cGameController::BindInterfaceObjects(TiXmlNode* config) {
    if (!mGuiRoot) return;
    std::string name;
    mMainPanel = FindIn(mGuiRoot, "panel");
    // With a null config these config-named objects keep their earlier values; the fixed-name
    // objects are looked up again each time.
    if (config && NamedFile(config, "special_panels_hos", &name)) mSpecialPanelsHos = FindIn(mGuiRoot, name);
    mAbilitiesPanel = FindIn(mGuiRoot, "abilities_panel");
    if (mAbilitiesPanel) StartHidden(mAbilitiesPanel);
    mCutsceneObject = FindIn(mGuiRoot, "cutscene_object");
    if (config && NamedFile(config, "inventory_objects", &name)) mInventoryObjects = FindIn(mGuiRoot, name);
    mTooltip = GUI::FindTooltipFrame(mGuiRoot);
    mLocationTooltip = FindIn(mGuiRoot, "location_tooltip");
    stHintTeleportTarget* teleport = GetHintTeleportTarget();
    teleport->window = FindIn(mGuiRoot, "hint_teleport_window");
    teleport->container = FindIn(teleport->window, "loc_container");
    BindMessagePanels(config);
    BindTutorial();
}

void cGameController::BindGoalsAndTaskBoard(bool goalsFromDiary, bool loadDiary) {
    cObject* goals = FindIn(mGuiRoot, "goals");
    cObject* board = FindIn(mGuiRoot, mTaskBoardName);
    // The diary is searched when the task board is missing, or when goals are missing and may come
    // from the diary.
    if ((!goals && goalsFromDiary) || !board) {
        auto diary = mLocations.find("diary");
        if (diary != mLocations.end()) {
            // The diary's root is loaded only when loadDiary is set; otherwise an unloaded diary
            // contributes nothing.
            if (!diary->second.root && loadDiary) LoadLocationRoot(diary->second, diary->first);
            cObject* root = diary->second.root.get();
            if (!goals && goalsFromDiary) goals = FindIn(root, "goals");
            if (!board) board = FindIn(root, mTaskBoardName);
        }
    }
    // Both are set even when null, replacing any panel or board bound earlier.
    cGoalsList::Instance().SetPanel(goals);
    cTaskBoard::Instance().SetBoardObject(board);
}
