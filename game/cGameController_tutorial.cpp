/*
 * Routes the game controller's tutorial calls to the shared cTutorial. Message display and the
 * one-time restore are gated on IsTutorialEnabled. BindTutorial detaches the interface's
 * "tutorial_message" panel and hands it to the tutorial, so mGuiRoot must be loaded first. Save
 * and load pass the tutorial's state through a cSaveDocument stored under "game_tutorial".
 */
#include "game/cGameController.h"

#include "core/cSaveDocument.h"
#include "game/cTutorial.h"
#include "scene/cObject.h"

#include <tinyxml.h>

void cGameController::ShowTutorialMessage(const std::string& text, const std::string& actionText, const std::string& target,
                                          bool highlighted, bool clickAnywhere, const GX50::TVec2& pos,
                                          const GX50::TVec2& arrowPos, float arrowAngle) {
    if (!IsTutorialEnabled(this)) return;
    GetTutorial().ShowMessage(text, actionText, target, highlighted, clickAnywhere, pos, arrowPos, arrowAngle);
}

void cGameController::RestoreTutorialMessage() {
    if (!IsTutorialEnabled(this)) return;
    // Only a call made while "$tutorial_restored" is unset can restore. The flag is set even when
    // "advanced_mode" skipped the restore, so later calls never restore.
    if (!GetFlag("$tutorial_restored") && !GetFlag("advanced_mode")) GetTutorial().RestoreCurrentMessage();
    SetFlag("$tutorial_restored", true);
}

void cGameController::BindTutorial() {
    cTutorial& tutorial = GetTutorial();
    // The search covers all descendants. Without a GUI root or a panel, the tutorial stays
    // unbound.
    cObject* panel = mGuiRoot ? mGuiRoot->FindChild("tutorial_message", true) : nullptr;
    if (!panel) return;
    // The tutorial draws and updates it on its own, outside the interface tree.
    if (cObject* parent = panel->GetParent()) parent->RemoveChild(panel);
    tutorial.Init(panel);
}

void cGameController::SaveTutorial() {
    cSaveDocument document;
    GetTutorial().Save(&document);
    StoreDocument("game_tutorial", document);
}

void cGameController::LoadTutorial() {
    cSaveDocument document;
    // When nothing is stored or the read fails, the tutorial keeps its current state.
    if (ReadDocument("game_tutorial", document)) GetTutorial().Load(&document);
}
