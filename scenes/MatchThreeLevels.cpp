/*
 * Keeps three static lists of the scenes that have a match-three level of the same name, one list
 * per kind of scene, together with a single level test that all three share. Register consults the
 * test, shows the match-three button and adds the name once, and MarkPlayed marks the entries of
 * the current root. The classic free functions forward to ClassicMatchThreeLevels, and
 * ResetMatchThreeLevels empties all three lists and drops the test.
 */
#include "scenes/MatchThreeLevels.h"

#include "game/cGameController.h"
#include "scene/cObject.h"

#include <algorithm>

namespace {
MatchThreeLevelTest gLevelTest = nullptr;
} // namespace

void cMatchThreeLevelList::Register(cGameController& controller, const std::string& rootName) {
    if (!HasMatchThreeLevel(rootName)) return;
    controller.SendMessage(controller.mGuiRoot, "$match3_btn_show", false);
    // A linear search keeps each name unique, but a repeated Register still sends
    // "$match3_btn_show".
    if (std::none_of(mEntries.begin(), mEntries.end(), [&](const stMatchThreeLevelEntry& e) { return e.name == rootName; }))
        mEntries.push_back({rootName, false});
}

void cMatchThreeLevelList::MarkPlayed() {
    const cGameController* controller = GetGameController();
    const cObject* root = controller ? controller->GetCurrentLocationRoot() : nullptr;
    if (!root) return;
    // Every entry with the root's name is marked, although Register keeps at most one such entry.
    for (stMatchThreeLevelEntry& entry : mEntries)
        if (entry.name == root->name) entry.played = true;
}

void SetMatchThreeLevelTest(MatchThreeLevelTest test) { gLevelTest = test; }

bool HasMatchThreeLevel(const std::string& name) { return gLevelTest && gLevelTest(name); }

cMatchThreeLevelList& ClassicMatchThreeLevels() {
    static cMatchThreeLevelList levels;
    return levels;
}

cMatchThreeLevelList& FormMatchThreeLevels() {
    static cMatchThreeLevelList levels;
    return levels;
}

cMatchThreeLevelList& PairsMatchThreeLevels() {
    static cMatchThreeLevelList levels;
    return levels;
}

void RegisterMatchThreeLevel(cGameController& controller, const std::string& rootName) {
    ClassicMatchThreeLevels().Register(controller, rootName);
}

void MarkMatchThreeLevelPlayed() { ClassicMatchThreeLevels().MarkPlayed(); }

const std::vector<stMatchThreeLevelEntry>& GetMatchThreeLevels() { return ClassicMatchThreeLevels().GetEntries(); }

void ResetMatchThreeLevels() {
    ClassicMatchThreeLevels().Clear();
    FormMatchThreeLevels().Clear();
    PairsMatchThreeLevels().Clear();
    gLevelTest = nullptr;
}
