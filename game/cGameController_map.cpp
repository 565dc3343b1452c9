/*
 * Keeps each location's map marker in step with its record. Locking or unlocking sets the record's
 * locked_on_map flag and sends the marker "$lock_location" or "$unlock_location". The save and
 * load pair stores that flag under each location id, and loading relocks the markers it finds
 * locked. ShowMap walks the loaded, unlocked locations that have an enabled marker holding a
 * "hint" graphic, decides from the location's links and hint targets whether it has work left, and
 * fires the marker's events. ApplyDifficulty and GetSkipTime take timings and switches either from
 * the custom mode's settings or from the game or advanced configuration.
 */
#include "game/cGameController.h"

#include "app/cApplication.h"
#include "core/cSaveDocument.h"
#include "game/HintSearch.h"
#include "game/cGlintScheduler.h"
#include "game/cHint.h"
#include "game/cMultiClick.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"
#include "states/StateIds.h"
#include "states/cGameState.h"

#include <tinyxml.h>

// The interface's map (a marker per location, "map_btn") and the application of a difficulty.

namespace {

// Searches the whole subtree. A null root gives null, so lookups chain as in
// FindIn(FindIn(mGuiRoot, "map"), location).
cObject* FindIn(cObject* root, const std::string& name) { return root ? root->FindChild(name, true) : nullptr; }

// True for the custom minigame and for each id from kFirstMinigame up to, but not including,
// kCount.
bool IsMinigameState(int id) { return id == StateId::kCustomMinigame || (id >= StateId::kFirstMinigame && id < StateId::kCount); }

// A zero fade time makes the change at once; null graphics are skipped.
void ShowGraphicsAtOnce(cGraphics* g, bool show) {
    if (g) g->SetVisible(show, 0.0f);
}

} // namespace

// Without a map or a marker nothing changes, not even the record's flag. An id with no record
// still gets its marker's message.
void cGameController::SetLocationUnlockedOnMap(const std::string& location, bool unlock) {
    cObject* marker = FindIn(FindIn(mGuiRoot, "map"), location);
    if (!marker) return;
    auto it = mLocations.find(location);
    if (it != mLocations.end()) it->second.locked_on_map = !unlock;
    SendMessage(marker, unlock ? "$unlock_location" : "$lock_location", true);
}

void cGameController::SaveMapData(cSaveDocument& document) {
    for (const auto& [id, record] : mLocations) document.PutBool(id, record.locked_on_map);
}

void cGameController::LoadMapData(cSaveDocument& document) {
    // Read flags are stored first, before any marker is messaged.
    for (auto& [id, record] : mLocations) document.GetBool(id, &record.locked_on_map);
    // Only locked locations get a message; markers of unlocked ones are not touched here.
    for (auto& [id, record] : mLocations)
        if (record.locked_on_map) SetLocationUnlockedOnMap(id, false);
}

void cGameController::ResetMap() {
    // Each of the two objects gets the message recursively; a missing one is skipped by
    // SendMessage's null check.
    SendMessage(FindIn(mGuiRoot, "map"), "$reset_map", true);
    SendMessage(FindIn(mGuiRoot, "map_btn"), "$reset_map", true);
}

bool cGameController::LocationHasTask(const stLocationRecord& record) {
    // Only a location played as a minigame can have a task of its own; the minigame's started
    // and complete flags are its state's, so without that state there is none.
    if (!IsMinigameState(record.game_state) || !gApplication || !gApplication->mStates[record.game_state]) return false;
    // An open task in the state decides first; otherwise any hint target in the location's tree
    // counts.
    if (gApplication->mStates[record.game_state]->HasOpenTask()) return true;
    return FindHintTargetInTree(record.root.get()) != nullptr;
}

void cGameController::ShowMap() {
    cObject* map = FindIn(mGuiRoot, "map");
    if (!map) return;
    const std::string current = GetCurrentLocationName();
    cObject* currentRoot = GetCurrentLocationRoot();
    // When the current location has no marker of its own (a close-up, say), the marker whose
    // location tree holds a child of that name is treated as "here".
    const bool ownMarker = !current.empty() && map->FindChild(current, true);
    // Task signs appear only outside the advanced and expert modes, and in custom mode only when
    // its mapObjectives option is on.
    const bool objectives =
        !IsAdvancedMode(this) && !IsExpertMode(this) && !(IsCustomMode(this) && !mCustomMode.mapObjectives);

    // Work behind a door counts when it is a scene, a minigame with a task, or (for a place
    // without a marker of its own) a real target in its tree.
    auto realTarget = [this](cObject* root) {
        cObject* target = FindHintTargetInTree(root);
        // A target counts when its hint_priority is above 100 or its name is no location id. A
        // target named after another location is just a way there.
        return target && (target->hint_priority > 100 || !mLocations.count(target->GetName()));
    };
    auto hasTask = [&](const stLocationRecord& record) {
        if (!objectives) return false;
        std::vector<cObject*> links;
        CollectLocationLinks(record.root.get(), links, true);
        for (cObject* link : links) {
            auto it = mLocations.find(link->GetName());
            if (it == mLocations.end()) continue;
            if (it->second.type_state >= 1 && it->second.type_state <= 3) return true;
            if (IsMinigameState(it->second.game_state)) {
                if (LocationHasTask(it->second)) return true;
                continue;
            }
            // A linked location without a marker passes its real targets to this marker; one with
            // a marker shows them on its own.
            if (!map->FindChild(it->first, true) && realTarget(it->second.root.get())) return true;
        }
        // When no link decides, the location's own tree does.
        return realTarget(record.root.get());
    };

    for (auto& [id, record] : mLocations) {
        cObject* root = record.root.get();
        if (!root || record.locked_on_map) continue;
        cObject* marker = map->FindChild(id, true);
        if (!marker || !marker->enabled) continue;
        cGraphics* sign = marker->FindGraphics("hint");
        // A marker without "hint" graphics gets neither the messages nor the events below.
        if (!sign) continue;

        const bool task = hasTask(record);
        ShowGraphicsAtOnce(sign, task);
        SendMessage(marker, task ? "$show_hint" : "$hide_hint", false);

        const bool here = root == currentRoot || (!ownMarker && !current.empty() && root->FindChild(current, true));
        if (here) {
            SetFlag("$you_here", true);
            marker->FireEvent(EventType::OnFail, false);
        } else {
            marker->FireEvent(EventType::OnDrop, false);
        }
        // "$you_here" is still set here for the current location, so OnSuccess handlers see it as
        // OnFail ones do; it is cleared after each marker.
        if (task) marker->FireEvent(EventType::OnSuccess, false);
        SetFlag("$you_here", false);

        // Graphics in the marker's children that share the sign's name follow the sign.
        for (cObject* child : marker->GetChildren()) ShowGraphicsAtOnce(child->FindGraphics(sign->GetName()), task);
    }
}

void cGameController::ApplyDifficulty() {
    cGlintScheduler& glints = GetGlintScheduler();
    // The custom branch returns early and also refreshes the inventory slots, which the configured
    // branch does not.
    if (IsCustomMode(this)) {
        glints.mPeriod = mCustomMode.glittersTime;
        if (mHint) mHint->SetHintTime(mCustomMode.hintRechargeTime);
        if (mMultiClick) {
            mMultiClick->mClickDelay = mCustomMode.hopPenaltyTime;
            mMultiClick->mEnabled = mCustomMode.hopPenalty;
        }
        glints.mEnabled = mCustomMode.glitters;
        if (!mCustomMode.tutorial) SetFlag("tutorial_enabled", false);
        SetFlag("show_tutorial_request", mCustomMode.tutorial);
        if (mHint) mHint->SetEnabled(mCustomMode.hint);
        // The indicators follow the custom mode's indicator option.
        mInventory.UpdateSlots();
        mInventory.RefreshModifyIndicators();
        mInventory.UpdateModifyIndicators();
        return;
    }
    const bool advanced = IsAdvancedMode(this);
    const bool expert = IsExpertMode(this);
    // Advanced mode reads the advanced configuration only when it loaded; every other mode reads
    // the game configuration.
    stXmlDoc* doc = advanced && mAdvancedConfig && mAdvancedConfig->loaded ? mAdvancedConfig : mGameConfig;
    TiXmlNode* multiclick = nullptr;
    if (doc && doc->loaded) {
        if (TiXmlNode* config = XmlFindPath(doc->document, "root/game_controller")) {
            XmlAttrFloat(config, "glints_period", &glints.mPeriod);
            // Seeded with the current time: SetHintTime runs only when "hint_time" is read.
            float hintTime = mHint ? mHint->mHintTime : 0.0f;
            if (TiXmlNode* hint = XmlFindPath(config, "hint"); hint && XmlAttrFloat(hint, "hint_time", &hintTime) && mHint)
                mHint->SetHintTime(hintTime);
            multiclick = XmlFindPath(config, "multiclick");
            if (multiclick && mMultiClick) XmlAttrFloat(multiclick, "click_delay", &mMultiClick->mClickDelay);
        }
    }
    // The penalty counts in every difficulty whose configuration has it.
    if (mMultiClick) mMultiClick->mEnabled = multiclick != nullptr;
    // Glints run only in the normal difficulty, while hints are off only in expert mode.
    glints.mEnabled = !advanced && !expert;
    if (advanced || expert) SetFlag("tutorial_enabled", false);
    if (mHint) mHint->SetEnabled(!expert);
    // Outside custom mode the tutorial request is always off.
    SetFlag("show_tutorial_request", false);
    mInventory.RefreshModifyIndicators();
    mInventory.UpdateModifyIndicators();
}

// Lookup order: the custom mode's value, then "skip_time" at path, then at
// "root/default_minigame", else 0. A path node without the attribute and a default of 30 gives 30.
float cGameController::GetSkipTime(const std::string& path) const {
    if (IsCustomMode(this)) return mCustomMode.skipRechargeTime;
    stXmlDoc* doc = IsAdvancedMode(this) && mAdvancedConfig && mAdvancedConfig->loaded ? mAdvancedConfig : mGameConfig;
    if (!doc || !doc->loaded) return 0.0f;
    float time = 0.0f;
    if (TiXmlNode* node = XmlFindPath(doc->document, path.c_str()); node && XmlAttrFloat(node, "skip_time", &time)) return time;
    if (TiXmlNode* node = XmlFindPath(doc->document, "root/default_minigame"); node && XmlAttrFloat(node, "skip_time", &time))
        return time;
    return 0.0f;
}
