#include "game/cGameController.h"

#include "app/cApplication.h"
#include "framework/kvWriteDbg.h"
#include "game/cAutoGame.h"
#include "game/cGlintScheduler.h"
#include "game/cGoalsList.h"
#include "game/cHint.h"
#include "game/cMultiClick.h"
#include "game/cTutorial.h"
#include "gui/cEditbox.h"
#include "media/cInputManager.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"
#include "script/cAction.h"
#include "script/cEvent.h"
#include "script/cScriptBlock.h"
#include "states/cGameState.h"

#include <cstdio>

namespace {

// The dispatch replaced the cursor by the hand cursor (outside a modal object).
bool gHandCursorShown = false;

constexpr int kEnterKeyIndex = 28;

cInputManager* Input() { return gApplication ? gApplication->mInputManager : nullptr; }

cGameState* CurrentState() { return gApplication ? gApplication->mCurrentState : nullptr; }

int MouseButton(int button) {
    const cInputManager* input = Input();
    return input ? input->mMouseButtonStates[button] : cInputManager::kUp;
}

bool LeftReleased() { return MouseButton(0) == cInputManager::kReleased; }

cObject* RootOf(cObject* object) { return object ? object->GetRoot() : nullptr; }

// The interface's own buttons that no held thing is used on: the in-game menu button, the
// minigame skip, reset and the hint button, known by what their click calls (the hint button
// also as the hint's own). A click on one of them always reaches it.
bool TakesClickWhateverIsHeld(const cGameController& controller, cObject* target) {
    if (!target || !controller.mGuiRoot || RootOf(target) != controller.mGuiRoot) return false;
    if (controller.mHint && target == controller.mHint->mButton) return true;
    const std::shared_ptr<cEvent>& click = target->GetEvent(EventType::OnMouseClick);
    if (!click) return false;
    for (const cAction* action : click->mActions)
        if (action && action->type == ActionType::CallFunction &&
            (action->function == "ShowIngameMenu" || action->function == "CompleteMinigame" ||
             action->function == "ResetMinigame" || action->function == "ShowHint"))
            return true;
    return false;
}

} // namespace

void cGameController::SetMouseTarget(cObject* object) {
    cTutorial& tutorial = GetTutorial();
    if (!tutorial.active) {
        // A running penalty blocks the mouse.
        mMouseTarget = mMultiClick && mMultiClick->mActive ? nullptr : object;
    } else {
        // Only the message's targets and the message itself take the mouse.
        const bool onPanel = object && tutorial.message_object && object->GetRoot() == tutorial.message_object;
        mMouseTarget = object && (onPanel || tutorial.IsTarget(object)) ? object : nullptr;
        if (onPanel) return;
    }
    if (!mMouseTarget || mModalObjects.empty()) return;
    cObject* top = mModalObjects.back();
    if (!top || object == top || object->IsDescendantOf(top)) return;
    cObject* targetRoot = RootOf(object);
    cObject* topRoot = RootOf(top);
    // An object of the tree behind a modal object of the same tree (the location behind its
    // close-up), or anything outside the interface behind a modal object of the interface.
    const bool sameTreeBehind = targetRoot == topRoot && targetRoot != mGuiRoot;
    const bool behindGui = topRoot == mGuiRoot && targetRoot != mGuiRoot;
    if (sameTreeBehind || behindGui) mMouseTarget = nullptr;
}

void cGameController::UpdateGameplay(float dt) {
    cInputManager* input = Input();
    // Objects the events below unload (a location reloading itself) are deleted when the
    // update is over, not under the pointers it holds.
    const cObject::cRunGuard guard;

    // 1.
    RunDeferredActions();

    // 2. No mouse target while input is locked or the old location's picture is shown.
    if (!mAllowInput || mTransitionObject) {
        if (cObject* pressed = mPressedObject) {
            GetTutorial().HideMessage();
            mPressedObject = nullptr;
            pressed->FireEvent(EventType::OnMouseUp, false);
        }
        mMouseTarget = nullptr;
    }

    // 3.
    UpdateModalCloseClick();

    // 4. Enter confirms the top modal object through its "ok" button, unless an edit box
    // answered that press (asked every frame, so that a press that is over is forgotten).
    const bool boxAnswered = GUI::cEditbox::ReturnPressTaken();
    if (mAllowInput && input && input->mKeyStates[kEnterKeyIndex] == cInputManager::kReleased && !boxAnswered &&
        !mModalObjects.empty()) {
        if (cObject* top = mModalObjects.back())
            if (cObject* ok = top->FindDescendantByType("ok_btn", cObject::kTypeButton)) ok->FireEvent(EventType::OnMouseClick, false);
    }

    // 5. Automatic unlock, never during a cutscene.
    cGameState* state = CurrentState();
    if (!mAllowInput && mAutoUnlockFullTime > 0.0f && !(state && state->GetId() == StateId::kCutscene)) {
        mAutoUnlockCurrentTime += dt;
        if (mAutoUnlockCurrentTime >= mAutoUnlockFullTime) {
            char line[96];
            std::snprintf(line, sizeof line, "Input automatically unlocked after %f seconds.", double(mAutoUnlockFullTime));
            kvWriteDbgLine(line);
            mAutoUnlockFullTime = 0.0f;
            mAllowInput = true;
            mAutoUnlockCurrentTime = 0.0f;
            mInputStateSet = true;
        }
    }

    // 6. Any click closes or advances a shown goals panel.
    if (LeftReleased() && mAllowInput) {
        cObject* goals = cGoalsList::Instance().GetPanel();
        if (goals && goals->visible) goals->FireEvent(EventType::OnMouseClick, false);
    }

    // 7.
    if (gHandCursorShown && mMouseTarget) {
        if (input) input->RestoreCursor();
        gHandCursorShown = false;
    }

    // 8.
    if (mCurrentLocation && (!state || state->GetId() < StateId::kAchievements || state->GetId() > StateId::kLoading)) {
        if (mMultiClick) mMultiClick->Update(dt);
        UpdateInventoryTooltip();
        UpdateLocationTooltip();
        UpdateObjectTooltip();
    }

    // 9.
    GetTutorial().Update(dt);

    // 10.
    DispatchInput();

    // 11.
    cGlintScheduler& glints = GetGlintScheduler();
    if (glints.mEnabled && glints.mPeriod > 0.0f) glints.Update(dt);

    // 12.
    UpdateRandomFlags();
}

void cGameController::UpdateModalCloseClick() {
    if (mMouseTarget || mPressedObject || mModalObjects.empty() || !mAllowInput || GetTutorial().active) return;
    cObject* top = mModalObjects.back();
    if (!top) return;
    cObject* topRoot = top->GetRoot();
    cObject* locationRoot = mCurrentLocation ? mCurrentLocation->root.get() : nullptr;
    if (topRoot != locationRoot && topRoot != mGuiRoot && topRoot != mIngameMenu) return;
    if (const cController* c = top->GetController(); c && !c->IsEmpty() && !c->IsFinished()) return;
    cObject* close = top->GetCloseButton();
    if (!close || !close->enabled || !close->visible) return;

    cInputManager* input = Input();
    bool hand = !mHandCursor.empty() && (mToolCursor.empty() || (!mActiveItem && !mHeldObject));
    if (IsCustomMode(this) && !mCustomMode.contextCursors) hand = false;

    const GX50::TRect r = top->GetBoundingRect(true);
    const int x = input ? input->mMouseX : 0;
    const int y = input ? input->mMouseY : 0;
    if (x >= r.left && y >= r.top && x < r.right && y < r.bottom) {
        if (hand && input) input->RestoreCursor();
        return;
    }
    if (hand && input) {
        input->SetCursor(mHandCursor);
        gHandCursorShown = true;
    }
    if (!LeftReleased()) return;
    if (mHeldObject) {
        SetHeldObject(nullptr, 0.0f);
    } else {
        close->FireEvent(EventType::OnMouseClick, false);
        if (hand && input) input->RestoreCursor();
    }
}

void cGameController::DispatchInput() {
    const cObject::cRunGuard guard;
    // The hit tests went through SetMouseTarget, so its rules already hold here.
    cObject* const target = mMouseTarget;
    cGraphics* const itemAtStart = mActiveItem;
    const bool allowedAtStart = mAllowInput;
    const int left = MouseButton(0);
    const int right = MouseButton(1);

    // A held object's flag tells the scripts of the event what is on the cursor.
    const std::string heldName = mHeldObject ? mHeldObject->GetName() : std::string();
    auto fireWithHeldFlag = [this](cObject* object, int eventType, const std::string& flag) {
        if (!flag.empty()) SetFlag(flag, true);
        object->FireEvent(eventType, false);
        if (!flag.empty()) SetFlag(flag, false);
    };

    if (target) {
        // 1.1
        if (left == cInputManager::kPressed) {
            mPressedObject = target;
            target->FireEvent(EventType::OnMouseDown, true);
        }
        // 1.2 A click: released over the object that took the press.
        if (left == cInputManager::kReleased && target == mPressedObject && mMouseTarget == target) {
            if ((mActiveItem || mHeldObject) && TakesClickWhateverIsHeld(*this, target)) {
                // What is held goes back where it came from, as at a drop, before the button
                // acts: the menu, the skip, the reset and the hint find nothing on the cursor.
                if (mActiveItem) SetActiveItem(nullptr, true);
                if (mHeldObject) SetHeldObject(nullptr, mDropObjectTime);
                target->FireEvent(EventType::OnMouseClick, false);
            } else if (!mActiveItem && !mHeldObject) {
                // Clicking what the shown hint points at ends the hint.
                if (mHint && mHint->IsShown() && !mHint->IsFlying() && (target == mHint->mTarget || target == mHint->mRevealer))
                    mHint->Stop();
                target->FireEvent(EventType::OnMouseClick, false);
                cObject* pressed = mPressedObject;
                if (pressed && pressed->cursor.find("gears") != std::string::npos && pressed->gears_sound)
                    SendMessage(mGuiRoot, "$gui_click_on_gears", false);
                if (mHeldObject && mHeldObjectDropOnClick) mKeepItemOnCursor = true;
            } else if (!mActiveItem) {
                if (!heldName.empty()) SetFlag(heldName, true);
                UseOnObject(mPressedObject);
                if (!heldName.empty()) SetFlag(heldName, false);
            } else {
                UseActiveItemOn(target);
            }
        }
        // 1.3 Enter and leave. The events above may have unloaded the target.
        if (mMouseTarget == target && target != mHoverObject) {
            if (mHoverObject && !mHoverObject->tracking_mouse_by_self)
                mHoverObject->FireEvent(EventType::OnMouseLeave, false);
            mHoverObject = target;
            if ((!mPressedObject || target == mPressedObject) && !target->tracking_mouse_by_self)
                fireWithHeldFlag(target, EventType::OnMouseEnter, mHeldObject ? mHeldObject->GetName() : std::string());
        }
    } else if (mHoverObject) {
        // 2.
        cObject* hover = mHoverObject;
        mHoverObject = nullptr;
        if (!hover->tracking_mouse_by_self) hover->FireEvent(EventType::OnMouseLeave, false);
    }

    // 3. The release.
    if (left == cInputManager::kReleased && allowedAtStart) {
        cObject* const current = mMouseTarget;
        if (cGameState* state = CurrentState()) state->OnClick(0, current && current == mPressedObject ? current : nullptr);
        if (mActiveItem && mActiveItem == itemAtStart && mShowItemOnCursor) {
            if (!mKeepItemOnCursor) SetActiveItem(nullptr, true);
            else mKeepItemOnCursor = false;
        }
        if (mHeldObject && mHeldObjectDropOnClick) {
            if (!mKeepItemOnCursor) SetHeldObject(nullptr, mDropObjectTime);
            else mKeepItemOnCursor = false;
        }
        if (cObject* pressed = mPressedObject) {
            mPressedObject = nullptr;
            pressed->FireEvent(EventType::OnMouseUp, false);
            if (mMouseTarget && mMouseTarget != pressed && !mMouseTarget->tracking_mouse_by_self)
                mMouseTarget->FireEvent(EventType::OnMouseEnter, false);
        }
    }

    // 4.
    if (right == cInputManager::kReleased && allowedAtStart && mHeldObjectDropOnRightClick) {
        SetActiveItem(nullptr, true);
        SetHeldObject(nullptr, mDropObjectTime);
        if (cGameState* state = CurrentState()) state->OnClick(1, mMouseTarget);
    }

    // 5.
    mMouseTarget = nullptr;

    // 6.
    if (cGraphics* again = mDeferredActiveItem) {
        mDeferredActiveItem = nullptr;
        SetActiveItem(again, false);
    }
}

void cGameController::UseActiveItemOn(cObject* target) {
    // The item's own slot takes no click: the release puts the item back.
    if (mInventory.IsSlotObject(target) && mInventory.GetItemInSlot(target) == mActiveItem) return;
    cObject* pressed = mPressedObject;
    if (!pressed) return;
    // A close-up opens with the item kept on the cursor.
    if (const std::shared_ptr<cEvent>& click = pressed->GetEvent(EventType::OnMouseClick);
        click && ClickOpensModal(pressed, click->mActions, nullptr)) {
        pressed->FireEvent(EventType::OnMouseClick, false);
        mKeepItemOnCursor = true;
        return;
    }
    const std::string heldName = mHeldObject ? mHeldObject->GetName() : std::string();
    auto use = [this, pressed, &heldName]() {
        if (!heldName.empty()) SetFlag(heldName, true);
        UseOnObject(pressed);
        if (!heldName.empty()) SetFlag(heldName, false);
    };
    const stItemDef* def = mInventory.FindHeldItemDef(mActiveItem);
    if ((def && cInventory::IsItemComplete(*def)) || mAbilities.HasAbilityForGraphics(mActiveItem)) {
        use();
        return;
    }
    if (!def) return;
    // An incomplete item where its own name is asked for: the interface says it is not ready.
    std::vector<std::string> accepted;
    CollectUseItemNames(pressed, &accepted);
    for (const std::string& name : accepted) {
        if (mInventory.FindItem(name) == mActiveItem) {
            if (mGuiRoot) mGuiRoot->FireEvent(EventType::OnFail, false);
            return;
        }
    }
    use();
}

void cGameController::UseOnObject(cObject* target) {
    if (!target) return;
    // 1. The item the hint showed the way to has reached its place.
    if (mHint && mHint->IsShown() && mActiveItem && mActiveItem->GetName() == mHint->mItemName &&
        (target == mHint->mTarget || target == mHint->mRevealer))
        mHint->Stop();
    const std::string itemName = mActiveItem ? mActiveItem->GetName() : std::string();
    const std::string heldName = mHeldObject ? mHeldObject->GetName() : std::string();
    target->FireEvent(EventType::OnUseItem, false);
    if ((!itemName.empty() || !heldName.empty()) && !IsMessageDone("message", false)) {
        std::vector<std::string> accepted;
        CollectUseItemNames(target, &accepted);
        if (!accepted.empty()) {
            bool right = false;
            for (const std::string& name : accepted)
                if ((!itemName.empty() && name == itemName) || (!heldName.empty() && name == heldName)) right = true;
            SendMessage(mGuiRoot, right ? "$gui_right_item_use" : "$gui_wrong_item_use", false);
        }
    }
    mInventory.UpdateModifyIndicators();
}

void cGameController::UpdateScene(float dt) {
    cInputManager* input = Input();
    const cObject::cRunGuard guard;

    // 1.
    if (mAutoGame) mAutoGame->Update(dt);

    // 2. A modal object of the interface stops the scene.
    if (!mModalObjects.empty()) {
        cObject* top = mModalObjects.back();
        if (top && mGuiRoot && top->GetRoot() == mGuiRoot && top != GetItemMakerPanel()) return;
    }
    // 3.
    cObject* root = mCurrentLocation ? mCurrentLocation->root.get() : nullptr;
    if (!root) return;

    // 4. Player idle.
    if (mAllowInput && input) {
        const bool still = input->mMouseButtonStates[0] != cInputManager::kPressed && input->mMouseX == input->mPrevMouseX &&
                           input->mMouseY == input->mPrevMouseY;
        if (still) {
            mIdleTimer += dt;
        } else {
            mIdleTimer = 0.0f;
            if (mPlayerIdle) {
                SendMessage(root, "$player_idle_stopped", false);
                mPlayerIdle = false;
            }
        }
        if (mIdleTimer > mPlayerIdleTime) {
            SendMessage(root, "$player_is_idle", false);
            mIdleTimer = 0.0f;
            mPlayerIdle = true;
        }
    }
    // The messages may have unloaded the location.
    root = mCurrentLocation ? mCurrentLocation->root.get() : nullptr;
    if (!root) return;

    // 5.
    if (mHeldObject) UpdateHeldObject(dt);

    // 6.
    cGameState* state = CurrentState();
    if (!mModalObjects.empty() && !(state && state->IsOverlayState())) {
        cObject* top = mModalObjects.back();
        if (top && top != GetItemMakerPanel()) top->Update(dt);
        root->UpdateBackground(dt);
    } else {
        root->Update(dt);
    }

    // 7.
    FlyPendingNarratives();
}
