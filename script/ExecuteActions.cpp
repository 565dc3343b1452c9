#include "script/ExecuteActions.h"

#include "scene/cObject.h"

bool ExecuteActions(cObject* context, const cActionList& actions, int eventType) {
    if (!context) return true;
    // Objects the actions unload are deleted when the outermost run is over.
    const cObject::cRunGuard guard;
    // The bound is read again every round: a nested event may change the list it came from.
    for (size_t i = 0; i < actions.size(); ++i) {
        cAction* action = actions[i];
        if (!action) continue;
        switch (action->type) {
        case ActionType::Break:
            return false;
        // Kept without a branch.
        case ActionType::UnloadObject:
        case ActionType::IncM3LinkValue:
        case ActionType::ResetM3Link:
            continue;
        default:
            break;
        }
        if (action->type < 0 || action->type >= ActionType::kCount) return false;

        eActionResult result = RunObjectAction(context, *action, eventType);
        if (result == eActionResult::NotHandled) result = RunFlowAction(context, *action, eventType);
        if (result == eActionResult::NotHandled) result = RunMediaAction(context, *action, eventType);
        if (result == eActionResult::Stop) return false;
        if (result == eActionResult::Finish) return true;
    }
    return true;
}
