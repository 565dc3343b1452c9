#include "game/cGameController.h"

#include "game/cAutoGame.h"
#include "game/DiaryList.h"
#include "game/cGlintScheduler.h"
#include "game/cGoalsList.h"
#include "game/cHint.h"
#include "game/cMultiClick.h"
#include "game/cTutorial.h"
#include "game/cTaskBoard.h"
#include "gui/cFrame.h"
#include "scene/cObject.h"

#include <algorithm>

namespace {

void Forget(cObject*& field, const cObject* object) {
    if (field == object) field = nullptr;
}

} // namespace

void cGameController::OnObjectDestroyed(cObject* object) {
    if (!object) return;
    std::erase(mModalObjects, object);
    mInventory.OnObjectDestroyed(object);

    // Queued records would run their action on the dead object. The batch being run keeps
    // its positions: its records are emptied in place and skipped.
    std::erase_if(mDeferredCalls, [object](const stDeferredCall& record) { return record.target == object; });
    for (stDeferredCall& record : mDeferredBatch) {
        if (record.target != object) continue;
        record.target = nullptr;
        record.action = nullptr;
    }

    Forget(mActiveItemObject, object);
    Forget(mMouseTarget, object);
    Forget(mHoverObject, object);
    Forget(mPressedObject, object);
    Forget(mHeldObject, object);
    Forget(mHeldObjectCompanion, object);
    Forget(mHeldObjectReturnTarget, object);
    Forget(mHeldObjectClip, object);
    Forget(mTooltipObject, object);
    Forget(mTransitionObject, object);
    Forget(mGuiRoot, object);
    Forget(mMainPanel, object);
    Forget(mIngameMenu, object);
    Forget(mAbilitiesPanel, object);
    Forget(mLocationTooltip, object);
    if (mTooltip && static_cast<cObject*>(mTooltip) == object) mTooltip = nullptr;
    Forget(mCutsceneObject, object);
    Forget(mInventoryObjects, object);
    Forget(mSpecialPanelsHos, object);
    // Emptied in place: the list runs parallel to mItemFlights. The animators hold their
    // targets weakly and stop following a deleted one.
    for (cObject*& flight : mItemFlightObjects) Forget(flight, object);

    std::erase(mPendingNarratives, object);
    OnDiaryObjectDestroyed(object);
    cGoalsList::Instance().OnObjectDestroyed(object);
    cTaskBoard::Instance().OnObjectDestroyed(object);

    stHintTeleportTarget* teleport = GetHintTeleportTarget();
    Forget(teleport->window, object);
    Forget(teleport->container, object);
    Forget(teleport->target, object);
    if (mHint) mHint->OnObjectDestroyed(object);
    if (mAutoGame) mAutoGame->OnObjectDestroyed(object);
    if (mMultiClick) mMultiClick->OnObjectDestroyed(object);
    GetTutorial().OnObjectDestroyed(object);

    // The scheduler keys its lists by scope object; a new object at the same address must not
    // inherit them.
    GetGlintScheduler().RemoveScope(object);
}
