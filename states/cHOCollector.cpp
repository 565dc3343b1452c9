/*
 * Routes hidden-object replays through controller replay storage. BeforeBuilding switches that
 * storage on and empties it, and AfterBuilding restores and starts the built launcher. Enter
 * switches replay storage off again.
 */
#include "states/cHOCollector.h"

#include "game/cGameController.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

cHOCollector::cHOCollector() : cReplayScreenState("hocollector_buttons", "gui/ho_screen.xml") {
    RegisterGlobalCallback("LaunchHO", [](int, cObject* target) { return LaunchOnCurrentScreen(StateId::kHogCollector, target); });
}

void cHOCollector::Enter() {
    // On an already active screen, Enter returns before touching the controller, so the replay
    // switch keeps its value.
    if (mActive) return;
    // The buttons follow the game's own flags, not those of a replay left unfinished.
    if (cGameController* controller = GetGameController()) controller->mUseReplayVariables = false;
    cReplayScreenState::Enter();
}

void cHOCollector::BeforeBuilding() {
    // Uses the state's own controller, falls back to the global one, and does nothing without
    // either.
    cGameController* controller = mGameController ? mGameController : GetGameController();
    if (!controller) return;
    controller->mUseReplayVariables = true;
    controller->mReplayFlags.clear();
    controller->mReplayIntVars.clear();
}

void cHOCollector::AfterBuilding(cObject* launcher) {
    // The launcher gets OnRestored first and OnStart second.
    launcher->FireEvent(EventType::OnRestored, false);
    launcher->FireEvent(EventType::OnStart, true);
}
