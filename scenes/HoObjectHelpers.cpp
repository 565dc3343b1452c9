/*
 * Small operations on objects and on the controller that the hidden-object scenes share: showing
 * and hiding without a fade, the fade time, graphic and position lookups, the input lock, the
 * music pause, and the interface changes on entering, leaving and completing a scene.
 * EnterHoInterface and LeaveHoInterface work as a pair: the first hides the goals panel and
 * disables the interface panel, and the second brings both back. RunHoCompletion builds on
 * ModalTopOrRoot and SetHoInputLocked, and SetHoPenaltySwitch ties the multi-click penalty to the
 * custom mode.
 */
#include "scenes/HoObjectHelpers.h"

#include "app/cApplication.h"
#include "game/cGameController.h"
#include "game/cGoalsList.h"
#include "game/cMultiClick.h"
#include "media/cMusicManager.h"
#include "scenes/HoAwards.h"
#include "states/StateIds.h"
#include "script/EventNames.h"
#include "scene/cObject.h"

void ShowAtOnce(cObject* object, bool show) {
    if (!object) return;
    object->SetVisible(show, 0.0f, false);
    // The opacity is set after SetVisible with a fade of 0, so the object ends fully opaque or
    // fully transparent at once, whatever opacity it had before.
    object->SetOpacity(show ? 1.0f : 0.0f);
}

float DefaultFadeTime() {
    const cGameController* controller = GetGameController();
    return controller ? controller->mDefaultFadeTime : 0.0f;
}

cGraphics* FirstGraphics(cObject* object) {
    return object && !object->GetGraphics().empty() ? object->GetGraphics().front() : nullptr;
}

GX50::TVec2 WorldPosition(cObject* object) {
    const GX50::TMat3& m = object->UpdateMatrix();
    // Row 2 of the matrix returned by UpdateMatrix holds the translation, taken here as x and y.
    return GX50::TVec2(m.m[2][0], m.m[2][1]);
}

void SetHoInputLocked(cGameController& controller, bool locked) {
    controller.mAllowInput = !locked;
    controller.mAutoUnlockFullTime = 0.0f;
    controller.mAutoUnlockCurrentTime = 0.0f;
}

void PauseHoMusic(bool stop) {
    if (stop && gApplication && gApplication->mMusicManager) gApplication->mMusicManager->SetPaused(true);
}

void ResumeHoMusic(bool stop) {
    if (!stop || !gApplication || !gApplication->mMusicManager) return;
    const int next = gApplication->mPendingStateId;
    // Music resumes only when the pending state's id is below the loading state's id and is not
    // the custom minigame; leaving for the loading state or for any higher id keeps the music
    // paused.
    if (next < StateId::kLoading && next != StateId::kCustomMinigame) gApplication->mMusicManager->SetPaused(false);
}

cObject* ModalTopOrRoot(cGameController& controller) {
    if (!controller.mModalObjects.empty()) return controller.mModalObjects.back();
    return controller.GetCurrentLocationRoot();
}

void EnterHoInterface(cGameController& controller) {
    // The goals panel is hidden only when it is visible; LeaveHoInterface shows it again only when
    // the goals list is not empty.
    if (cObject* goals = cGoalsList::Instance().GetPanel(); goals && goals->visible) ShowAtOnce(goals, false);
    cObject* gui = controller.mGuiRoot;
    if (cObject* panel = gui ? gui->FindChild("panel", true) : nullptr) {
        controller.SendMessage(panel, "$gui_panel_force_show", false);
        // The panel is disabled only when it is enabled, and LeaveHoInterface enables it again
        // only when it is disabled.
        if (panel->enabled) panel->SetEnabled(false, false);
    }
}

void LeaveHoInterface(cGameController& controller, cObject* listPanel, cObject* inventoryPanel) {
    controller.SendMessage(controller.mGuiRoot, "$match3_btn_hide", false);
    ShowAtOnce(listPanel, false);
    ShowAtOnce(inventoryPanel, true);
    if (!cGoalsList::Instance().GetGoals().empty()) ShowAtOnce(cGoalsList::Instance().GetPanel(), true);
    if (cObject* gui = controller.mGuiRoot) {
        ShowAtOnce(gui->FindChild("tools", true), false);
        ShowAtOnce(gui->FindChild("clues", true), false);
        if (cObject* panel = gui->FindChild("panel", true)) {
            panel->FireEvent(EventType::OnMouseLeave, false);
            if (!panel->enabled) panel->SetEnabled(true, false);
        }
    }
}

void RunHoCompletion(cGameController& controller, bool hideMatchThreeButton) {
    cObject* root = controller.GetCurrentLocationRoot();
    if (IsHoReplayRun()) {
        // In a replay run the modal top (or the root) is hidden and the state is popped, so no
        // completion flag is set and OnComplete is not fired.
        ShowAtOnce(ModalTopOrRoot(controller), false);
        if (gApplication) gApplication->PopGameState();
    } else {
        // The flag name is built from the root's name: a root named "kitchen" sets
        // "complete_kitchen".
        if (root) controller.SetFlag("complete_" + root->name, true);
        SetHoInputLocked(controller, false);
        if (hideMatchThreeButton) controller.SendMessage(controller.mGuiRoot, "$match3_btn_hide", false);
        if (root) root->FireEvent(EventType::OnComplete, false);
    }
    controller.SetFlag("hog_locked", false);
}

void SetHoPenaltySwitch(cGameController* controller, bool on) {
    cMultiClick* penalty = controller ? controller->mMultiClick : nullptr;
    if (!penalty) return;
    // Outside the custom mode the penalty is always allowed; in the custom mode it is allowed only
    // when hopPenalty is set.
    const bool allowed = !IsCustomMode(controller) || controller->mCustomMode.hopPenalty;
    penalty->mEnabled = on && allowed;
    // Turning the penalty off also stops one that is already running; turning it on starts nothing
    // by itself.
    if (!penalty->mEnabled && penalty->IsRunning()) penalty->StopPenalty();
}
