#include "scenes/MatchThreeLevels.h"

#include "game/cGameController.h"
#include "scene/cObject.h"

#include <algorithm>

namespace {
std::vector<stMatchThreeLevelEntry>& Levels() {
    static std::vector<stMatchThreeLevelEntry> levels;
    return levels;
}
MatchThreeLevelTest gLevelTest = nullptr;
} // namespace

void SetMatchThreeLevelTest(MatchThreeLevelTest test) { gLevelTest = test; }

bool HasMatchThreeLevel(const std::string& name) { return gLevelTest && gLevelTest(name); }

void RegisterMatchThreeLevel(cGameController& controller, const std::string& rootName) {
    if (!HasMatchThreeLevel(rootName)) return;
    controller.SendMessage(controller.mGuiRoot, "$match3_btn_show", false);
    auto& levels = Levels();
    if (std::none_of(levels.begin(), levels.end(), [&](const stMatchThreeLevelEntry& e) { return e.name == rootName; }))
        levels.push_back({rootName, false});
}

void MarkMatchThreeLevelPlayed() {
    const cGameController* controller = GetGameController();
    const cObject* root = controller ? controller->GetCurrentLocationRoot() : nullptr;
    if (!root) return;
    for (stMatchThreeLevelEntry& entry : Levels())
        if (entry.name == root->name) entry.played = true;
}

const std::vector<stMatchThreeLevelEntry>& GetMatchThreeLevels() { return Levels(); }

void ResetMatchThreeLevels() {
    Levels().clear();
    gLevelTest = nullptr;
}
