#include "states/cCollectionPuzzle.h"

#include "app/cApplication.h"
#include "game/cGameController.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

cCollectionPuzzle::cCollectionPuzzle() {
    RegisterLocalCallback("SavePuzzles", &cCollectionPuzzle::SavePuzzles);
    RegisterLocalCallback("OpenPuzzles", &cCollectionPuzzle::OpenPuzzles);
}

void cCollectionPuzzle::Leave() {
    // Only inactive: the history entry stays until "SavePuzzles" or the exit takes it out.
    cGameState::Leave();
}

void cCollectionPuzzle::ChangeLocationAtOnce(const std::string& location) {
    cGameController* controller = GetGameController();
    if (!controller) return;
    controller->ChangeLocation(location, controller->mDefaultLocationTimes.x, controller->mDefaultLocationTimes.y, 0);
    // A location that is unknown or already current leaves nothing pending.
    if (controller->IsLocationChangePending()) controller->EnterPendingLocation();
}

bool cCollectionPuzzle::OpenPuzzles(int, cObject*) {
    // Copied: the switch below runs other states' code while the call is still open.
    const std::string location = GetCallArguments();
    if (!gApplication) return true;
    gApplication->mPendingStateId = StateId::kCollectionPuzzle;
    gApplication->SwitchGameState();
    cGameController* controller = GetGameController();
    if (!controller) return true;
    mSaving = true;
    if (controller->GetCurrentLocationName() != "main_menu") controller->Save();
    mSaving = false;
    ChangeLocationAtOnce(location);
    return true;
}

void cCollectionPuzzle::SaveCurrentLocation() {
    cGameController* controller = GetGameController();
    if (!controller) return;
    mSaving = true;
    // As the game's save does: the tile dragged at the end goes back where it was taken.
    controller->PutBackHeldObject();
    if (stLocationRecord* record = controller->FindLocationRecord(controller->GetCurrentLocationRoot()))
        controller->SaveLocationState(*record);
    controller->SaveFlags();
    mSaving = false;
}

bool cCollectionPuzzle::SavePuzzles(int, cObject*) {
    SaveCurrentLocation();
    if (gApplication) gApplication->RemoveFromHistory(StateId::kCollectionPuzzle);
    return true;
}

void cCollectionPuzzle::ReturnOnExit() {
    cGameController* controller = GetGameController();
    if (!controller) return;
    const std::string previous = controller->GetPrevLocationName();
    if (cObject* held = controller->mHeldObject; held && !held->enabled) held->SetEnabled(true, false);
    if (gApplication) gApplication->RemoveFromHistory(StateId::kCollectionPuzzle);
    SaveCurrentLocation();
    ChangeLocationAtOnce(previous);
}
