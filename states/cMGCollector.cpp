/*
 * Registers the minigame launcher and tracks one visit. AfterBuilding sets mLaunched after firing
 * OnRestored on the launcher. Leave clears mLaunched before the base Leave, so it reports whether
 * a launcher was built since the screen was last left.
 */
#include "states/cMGCollector.h"

#include "scene/cObject.h"
#include "script/EventNames.h"

cMGCollector::cMGCollector() : cReplayScreenState("mgcollector_buttons", "gui/minigame_screen.xml") {
    RegisterGlobalCallback("LaunchMinigame", [](int, cObject* target) { return LaunchOnCurrentScreen(StateId::kMinigameCollector, target); });
}

void cMGCollector::Leave() {
    mLaunched = false;
    cReplayScreenState::Leave();
}

void cMGCollector::AfterBuilding(cObject* launcher) {
    launcher->FireEvent(EventType::OnRestored, false);
    mLaunched = true;
}
