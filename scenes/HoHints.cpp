/*
 * Helpers for the hint request of the hidden-object scenes: a test that the controller's hint is
 * missing or still recharging, the play state's hint with a before-and-after check of whether it
 * started one, a random choice among candidate objects, and a variant that puts the items of the
 * scene's tools into the inventory around the play state's hint and takes them out again
 * afterwards.
 */
#include "scenes/HoHints.h"

#include "framework/TPlatform.h"
#include "framework/TRandom.h"
#include "game/cGameController.h"
#include "game/cHint.h"
#include "scene/cObject.h"
#include "states/cPlayState.h"

#include <string>

bool IsHoHintRecharging(const cGameController* controller) {
    return !controller || !controller->mHint || !controller->mHint->IsReady();
}

bool RunPlayStateHint(int eventArgument, cObject* target) {
    cGameController* controller = GetGameController();
    if (!controller || !controller->mHint) return false;
    cHint& hint = *controller->mHint;
    // The hint counts as started only when it was not already at a fresh start (a target with zero
    // elapsed time) before the call, so a hint that was fresh before the call is not reported as
    // started by it.
    const bool justStarted = hint.mTarget && hint.mElapsed == 0.0f;
    cPlayState::ShowHint(eventArgument, target);
    // A hint that starts takes a target and begins its time again.
    return !justStarted && hint.mTarget && hint.mElapsed == 0.0f;
}

cObject* ChooseHoHintCandidate(const std::vector<cObject*>& candidates) {
    if (candidates.empty()) return nullptr;
    // A single candidate skips the generator, so the clock is read only when there is a real
    // choice.
    if (candidates.size() == 1) return candidates.front();
    GX50::TRandom random(GX50::TPlatform::GetTime());
    return candidates[size_t(random.RandRange(0, int(candidates.size()) - 1))];
}

bool RunPlayStateHintWithTools(cGameController& controller, const std::vector<cObject*>& tools,
                               bool (*lend)(const cObject* tool), int eventArgument, cObject* target) {
    std::vector<std::string> lent;
    // Items are lent only while no modal object is open; a null tool, a tool whose click adds no
    // item, or one that lend rejects adds nothing to the list.
    if (controller.mModalObjects.empty()) {
        for (cObject* tool : tools) {
            const char* item = tool ? tool->FindClickAddToInventoryArgs() : nullptr;
            if (!item || !lend(tool)) continue;
            controller.mInventory.AddItem(item, 1, false);
            lent.emplace_back(item);
        }
    }
    const bool started = RunPlayStateHint(eventArgument, target);
    // Only the items recorded in lent are removed, and only if still no modal object is open; when
    // one was open before the hint, lent is empty and nothing is removed.
    if (controller.mModalObjects.empty())
        for (const std::string& item : lent) controller.mInventory.RemoveItem(item);
    return started;
}
