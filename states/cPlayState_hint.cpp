/*
 * Script callback that starts a hint: when the controller's hint is ready, it starts on
 * FindHintTarget's choice, unless nothing was found and the teleport window is shown. It returns
 * true in every case.
 */
#include "states/cPlayState.h"

#include "game/cGameController.h"
#include "game/cHint.h"
#include "scene/cObject.h"

bool cPlayState::ShowHint(int, cObject*) {
    cGameController* controller = GetGameController();
    // Without a controller, a hint or a ready hint, nothing happens.
    if (!controller || !controller->mHint || !controller->mHint->IsReady()) return true;
    cObject* target = controller->FindHintTarget();
    stHintTeleportTarget* teleport = GetHintTeleportTarget();
    // The search offered a teleport instead: the window takes over.
    if (!target && teleport->window && teleport->window->visible) return true;
    controller->mHint->Start(target, true);
    // The teleport target is cleared once the hint has started.
    teleport->target = nullptr;
    return true;
}
