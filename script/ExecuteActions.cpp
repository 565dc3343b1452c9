#include "script/ExecuteActions.h"

#include "scene/cObject.h"

namespace {

// The name argument a type cannot do without; null for types that have none. A record whose
// required name is empty is skipped here, once, whatever its group.
const std::string* RequiredName(const cAction& action) {
    switch (action.type) {
    case ActionType::ShowGraphics:
    case ActionType::SetAirVector: return &action.graphics;
    case ActionType::RunScript: return &action.script;
    case ActionType::SetGameState: return &action.state;
    case ActionType::SetFlag: return &action.flag;
    case ActionType::AddToInventory:
    case ActionType::RemoveFromInventory: return &action.item;
    case ActionType::GotoLocation:
    case ActionType::ReloadLocation: return &action.location;
    case ActionType::CallFunction: return &action.function;
    case ActionType::StartCutscene: return &action.filename;
    case ActionType::PlayMusicList: return &action.playlist;
    case ActionType::OpenURL: return &action.url;
    case ActionType::SetVar: return &action.object;  // the variable's name
    default: return nullptr;
    }
}

} // namespace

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
        if (const std::string* name = RequiredName(*action); name && name->empty()) continue;

        eActionResult result = RunObjectAction(context, *action, eventType);
        if (result == eActionResult::NotHandled) result = RunFlowAction(context, *action, eventType);
        if (result == eActionResult::NotHandled) result = RunMediaAction(context, *action, eventType);
        if (result == eActionResult::Stop) return false;
        if (result == eActionResult::Finish) return true;
    }
    return true;
}
