#include "game/cGameController.h"

#include "app/cApplication.h"
#include "scene/cObject.h"
#include "script/ExecuteActions.h"
#include "script/cEvent.h"
#include "script/cScriptBlock.h"
#include "states/cGameState.h"

#include <algorithm>

namespace {

bool ListHolds(const cActionList& list, const cAction* action) {
    return std::find(list.begin(), list.end(), action) != list.end();
}

bool BlockHolds(const cScriptBlock& block, const cAction* action) {
    if (ListHolds(block.mActions, action) || ListHolds(block.mElseActions, action)) return true;
    for (const auto& nested : block.mBlocks)
        if (nested && BlockHolds(*nested, action)) return true;
    for (const auto& elif : block.mElifBlocks)
        if (elif && BlockHolds(*elif, action)) return true;
    return false;
}

// The event of that type of object when it holds action among its own records or those of
// its blocks; null otherwise.
std::shared_ptr<cEvent> FindOwningEvent(const cObject* object, int eventType, const cAction* action) {
    if (!object) return nullptr;
    const std::shared_ptr<cEvent>& event = object->GetEvent(eventType);
    if (!event) return nullptr;
    if (ListHolds(event->mActions, action)) return event;
    for (const auto& block : event->mBlocks)
        if (block && BlockHolds(*block, action)) return event;
    return nullptr;
}

} // namespace

void cGameController::QueueDeferredAction(cObject* target, int eventType, cAction* action, const cObject* context) {
    if (!action) return;
    stDeferredCall record;
    record.target = target;
    record.action = action;
    record.eventType = eventType;
    // A record queued again by its own run (a call whose switch is still pending) keeps the
    // event it came from.
    if (mDeferredRunning < mDeferredBatch.size() && mDeferredBatch[mDeferredRunning].action == action)
        record.owner = mDeferredBatch[mDeferredRunning].owner;
    if (!record.owner) record.owner = FindOwningEvent(context, eventType, action);
    if (!record.owner && context != target) record.owner = FindOwningEvent(target, eventType, action);
    mDeferredCalls.push_back(std::move(record));
}

void cGameController::RunDeferredActions() {
    // Only the records present now run: what they queue (a call whose switch is still
    // pending, a move queued by a queued action) waits for the next pass instead of being
    // lost when this batch is emptied. A nested call leaves everything to the running pass.
    if (mDeferredCalls.empty() || mDeferredRunning != kNotRunning) return;
    mDeferredBatch.swap(mDeferredCalls);
    for (mDeferredRunning = 0; mDeferredRunning < mDeferredBatch.size(); ++mDeferredRunning) {
        const stDeferredCall& record = mDeferredBatch[mDeferredRunning];
        // A purged record (its target was destroyed) has no action left.
        if (!record.action || !record.target) continue;
        // Held for the run: the action must outlive an unload its own run causes.
        const std::shared_ptr<cEvent> owner = record.owner;
        const cActionList list{record.action};
        ExecuteActions(record.target, list, record.eventType);
    }
    mDeferredBatch.clear();
    mDeferredRunning = kNotRunning;
}

void cGameController::OnStateSwitch() {
    if (!gApplication || !mCurrentLocation) return;
    cGameState* leaving = gApplication->mCurrentState;
    if (!leaving || leaving->IsLocationBound() || gApplication->mStateHistory.empty()) return;
    // Returning to the location then enters the minigame again.
    const int newest = gApplication->mStateHistory.back()->GetId();
    if (newest > StateId::kLoading) mCurrentLocation->game_state = newest;
}
