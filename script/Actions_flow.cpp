/*
 * Runs the game-flow actions in three passes. The first switch handles types that need no target
 * or resolve their own, and returns Next even when the controller is null. The second switch lets
 * through only the types that act on a target; every other type returns NotHandled, so it can be
 * handled elsewhere. The third resolves action.object from the context and runs the action,
 * skipping it with Next when nothing resolves. Only CallFunction gives Stop or Finish.
 */
#include "script/ExecuteActions.h"

#include "app/StateTable.h"
#include "app/cApplication.h"
#include "game/cGameController.h"
#include "game/cHint.h"
#include "game/cGoalsList.h"
#include "game/cTaskBoard.h"
#include "game/cTutorial.h"
#include "media/cInputManager.h"
#include "scene/cObject.h"
#include "states/cAchievementsState.h"
#include "states/cCollectionsState.h"
#include "states/cCutsceneState.h"
#include "states/cGameState.h"
#include "states/cShopState.h"

// The game-flow actions whose services exist. The others come with their services; until then
// they fall through and do nothing.
eActionResult RunFlowAction(cObject* context, cAction& action, int eventType) {
    cGameController* controller = GetGameController();

    // Types that keep another name in the object field resolve no target.
    switch (action.type) {
    // action.object names the variable. The value comes from action.number, or from the variable
    // named by operand: an operand "score" holding 7 applies 7 with action.op.
    case ActionType::SetVar: {
        if (!controller) return eActionResult::Next;
        int value = action.number;
        if (!action.operand.empty()) value = controller->GetIntVar(action.operand);
        controller->ModifyIntVar(action.object, value, action.op);
        return eActionResult::Next;
    }
    case ActionType::GotoLocation:
        if (!controller) return eActionResult::Next;
        // An auto zoom changes location with a near-zero fade and no scroll, then zooms from the
        // context object.
        if (action.auto_zoom) {
            controller->ChangeLocation(action.location, 0.001f, action.appear_time, 0);
            controller->StartLocationZoom(context);
        } else {
            controller->ChangeLocation(action.location, action.fade_time, action.appear_time, action.scroll);
        }
        return eActionResult::Next;
    case ActionType::ReloadLocation:
        if (controller) controller->ReloadLocation(action.location);
        return eActionResult::Next;
    case ActionType::ShowMap:
        if (controller) controller->ShowMap();
        return eActionResult::Next;
    case ActionType::LockLocationOnMap:
        if (controller) controller->LockLocationOnMap(action.location, action.lock);
        return eActionResult::Next;
    case ActionType::SaveGame:
        if (controller) controller->Save();
        return eActionResult::Next;
    case ActionType::SaveFlags:
        if (controller) controller->SaveFlags();
        return eActionResult::Next;
    // A goal is also a task of the board: added open, completed when reached.
    case ActionType::AddGoal:
        // reset clears only the goals list, not the task board.
        if (action.reset) cGoalsList::Instance().Clear();
        cGoalsList::Instance().AddGoal(action.goal, true);
        cTaskBoard::Instance().AddTask(action.goal, false);
        return eActionResult::Next;
    case ActionType::RemoveGoal:
        cGoalsList::Instance().RemoveGoal(action.goal);
        // Removing a goal completes its task, with an optional notice.
        cTaskBoard::Instance().CompleteTask(action.goal, action.notify);
        return eActionResult::Next;
    case ActionType::ClearGoalsList:
        cGoalsList::Instance().Clear();
        cTaskBoard::Instance().Clear();
        return eActionResult::Next;
    case ActionType::SetObjectOnCursor: {
        if (!controller) return eActionResult::Next;
        // A target that is not found releases the held object.
        cObject* target = context->ResolveActionTarget(action.object.c_str());
        // Empty names give null here instead of resolving.
        cObject* clip = action.bounding.empty() ? nullptr : context->ResolveActionTarget(action.bounding.c_str());
        cObject* back = action.position.empty() ? nullptr : context->ResolveActionTarget(action.position.c_str());
        controller->SetHeldObject(target, action.snap_time, action.reset_on_click, clip, true,
                                  action.reset_on_right_click, back);
        return eActionResult::Next;
    }
    case ActionType::SyncCursorObjectWithTarget:
        // A target that is not found is handed on as none.
        if (controller) controller->SyncCursorObjectWithTarget(context->ResolveActionTarget(action.object.c_str()), action.scale);
        return eActionResult::Next;
    case ActionType::StartCutscene: {
        // The cutscene state is found by its id and checked by dynamic_cast; the file path is
        // resolved before the cutscene starts.
        auto* cutscenes = gApplication ? dynamic_cast<cCutsceneState*>(gApplication->mStates[StateId::kCutscene]) : nullptr;
        if (cutscenes) {
            std::string path = action.filename;
            ResolveResourcePath(controller, path);
            cutscenes->StartCutscene(path);
        }
        // With or without a cutscene, a hint never runs on into it.
        if (controller && controller->mHint) controller->mHint->Stop();
        return eActionResult::Next;
    }
    case ActionType::IncAwardValue:
        // Nothing happens when the achievements state does not exist.
        if (cAchievementsState* achievements = cAchievementsState::Get())
            achievements->IncAwardValue(action.award, action.value_int, action.show_message);
        return eActionResult::Next;
    case ActionType::IncCollectionValue:
        if (cCollectionsState* collections = cCollectionsState::Get())
            collections->IncCollectionValue(action.collection, action.value_int, action.notify);
        // The collected object's picture flies into the diary.
        if (action.drop_sender && controller) controller->FlyObjectToDiary(context, true);
        return eActionResult::Next;
    case ActionType::IncMoneyValue:
        if (cShopState* shop = cShopState::Get()) shop->IncMoneyValue(action.value_int, context);
        return eActionResult::Next;
    case ActionType::AddToInventory:
        if (!controller) return eActionResult::Next;
        // An ability's name unlocks the ability and adds no item.
        if (controller->mAbilities.HasAbility(action.item)) controller->mAbilities.Unlock(action.item);
        else
            controller->AddInventoryItem(action.item, action.count, action.notify_message, action.auto_take, action.show_name,
                                         action.drop_effect ? context : nullptr);
        return eActionResult::Next;
    case ActionType::RemoveFromInventory:
        if (controller) controller->RemoveInventoryItem(action.item, action.keep_instance);
        return eActionResult::Next;
    case ActionType::ShowMessage:
        if (!controller) return eActionResult::Next;
        // Without a message object the default "message" object is used, with no search in the
        // location.
        if (action.msg_object.empty()) controller->ShowMessage(action.text, action.duration, "message", false);
        else controller->ShowMessage(action.text, action.duration, action.msg_object, action.search_in_location);
        return eActionResult::Next;
    case ActionType::DropAbility:
        if (controller) controller->DropAbility();
        return eActionResult::Next;
    case ActionType::AddToHOPanel:
        if (controller)
            controller->AddToHOPanel(action.panel, action.slot, action.target_object, action.target_graphic, action.drop_src);
        return eActionResult::Next;
    case ActionType::SetObjectTooltip:
        if (controller) controller->SetObjectTooltip(action.tooltip);
        return eActionResult::Next;
    case ActionType::ResetObjectTooltip:
        if (controller) controller->ResetObjectTooltip();
        return eActionResult::Next;
    case ActionType::ResetGameState:
        // These two need no controller.
        ResetGameStateByName(action.object);
        return eActionResult::Next;
    case ActionType::CreateMinigame:
        CreateCustomMinigame(action.object, action.template_name);
        return eActionResult::Next;
    case ActionType::ShowTutorialMessage:
        if (controller)
            controller->ShowTutorialMessage(action.text, action.action_text, action.target, action.highlighted,
                                            action.click_anywhere, GX50::TVec2(action.x, action.y),
                                            GX50::TVec2(action.arrow_x, action.arrow_y), action.arrow_angle);
        return eActionResult::Next;
    case ActionType::HideTutorialMessage:
        // The tutorial is reached directly, not through the controller.
        GetTutorial().HideMessage();
        return eActionResult::Next;
    case ActionType::AddTutorialTarget:
        GetTutorial().AddTarget(action.target, GX50::TVec2(action.arrow_x, action.arrow_y), action.arrow_angle);
        return eActionResult::Next;
    case ActionType::RestoreCurrentTutorialMessage:
        if (controller) controller->RestoreTutorialMessage();
        return eActionResult::Next;
    default:
        break;
    }

    // A type missing from this list and not handled above is left to another handler.
    switch (action.type) {
    case ActionType::CallFunction:
    case ActionType::SetGameState:
    case ActionType::SetFlag:
    case ActionType::KeepItemOnCursor:
    case ActionType::AllowInput:
    case ActionType::ShowItemOnCursor:
    case ActionType::PauseGame:
    case ActionType::SendMessage:
    case ActionType::PopGameState:
    case ActionType::ShowCursor:
        break;
    default:
        return eActionResult::NotHandled;
    }

    // Even types that never use the target, such as SetGameState or PopGameState, are skipped when
    // action.object resolves to nothing.
    cObject* target = context->ResolveActionTarget(action.object.c_str());
    if (!target) return eActionResult::Next;

    switch (action.type) {
    case ActionType::CallFunction: {
        bool queued = false;
        // A failed call stops the action list.
        if (!RunCallFunction(action, target, eventType, context, &queued)) return eActionResult::Stop;
        // The rest of the list is not run now: the queued call may be what it depends on.
        return queued ? eActionResult::Finish : eActionResult::Next;
    }
    case ActionType::SetGameState:
        SetGameStateByName(action.state);
        break;
    case ActionType::SetFlag:
        if (controller) controller->SetFlag(action.flag, action.value);
        break;
    case ActionType::KeepItemOnCursor:
        if (controller) controller->mKeepItemOnCursor = true;
        break;
    case ActionType::AllowInput:
        if (!controller) break;
        // Changing input permission also stops a running hint.
        controller->SetAllowInput(action.allow, true, action.disable_time);
        controller->mAutoResumeInput = action.auto_resume;
        if (controller->mHint) controller->mHint->Stop();
        break;
    case ActionType::ShowItemOnCursor:
        if (controller) controller->mShowItemOnCursor = action.show;
        break;
    case ActionType::PauseGame:
        // Pauses or resumes whichever state is current.
        if (gApplication && gApplication->mCurrentState) gApplication->mCurrentState->PauseGame(action.pause);
        break;
    case ActionType::SendMessage:
        if (controller) controller->SendMessage(target, action.message, action.recurent);
        break;
    case ActionType::PopGameState:
        if (gApplication) gApplication->PopGameState();
        break;
    case ActionType::ShowCursor:
        if (gApplication && gApplication->mInputManager) gApplication->mInputManager->ShowCursor(action.value);
        break;
    default:
        break;
    }
    return eActionResult::Next;
}
