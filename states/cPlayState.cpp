/*
 * Implements the ordinary play state and the static frame helpers that other states reuse. The
 * constructor registers the script callbacks by name. Update and Render pass through UpdateGame
 * and DrawLocation, which cReplayScreenState also calls for its drawing. UpdateGame always updates
 * the interface and gameplay, and updates the scene only while not paused. DrawLocation and
 * DrawWordsOverFade set gSceneDrawing only around the scene drawing. DrawWordsOverFade draws the
 * current location's visible text again while a location change fades it out. Enter and Leave
 * consult mActive, so entering twice, or leaving when not active, does nothing.
 */
#include "states/cPlayState.h"

#include "game/cGameController.h"
#include "gui/cSlider.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "states/cMainMenuState.h"

cPlayState::cPlayState() {
    // The main menu's quit routine: one for every state that quits.
    RegisterGlobalCallback("ExitGame", &ExitGameCallback);
    // Scripts reach these static functions through the names given here.
    RegisterGlobalCallback("ResetSlider", &cPlayState::ResetSlider);
    RegisterGlobalCallback("GetItemFromInventory", &cPlayState::GetItemFromInventory);
    RegisterGlobalCallback("ScrollInventoryLeft", &cPlayState::ScrollInventoryLeft);
    RegisterGlobalCallback("ScrollInventoryRight", &cPlayState::ScrollInventoryRight);
    RegisterGlobalCallback("ShowHint", &cPlayState::ShowHint);
}

void cPlayState::Enter() {
    if (mActive) return;
    cGameState::Enter();
}

void cPlayState::Leave() {
    if (mActive) cGameState::Leave();
}

void cPlayState::Render() {
    cGameController* controller = mGameController;
    // Without a controller nothing is drawn, not even the interface.
    if (!controller) return;
    DrawLocation(*controller);
    controller->DrawGui(true);
}

void cPlayState::Update(float dt) {
    if (mGameController) UpdateGame(*mGameController, dt, IsPaused());
}

void cPlayState::UpdateGame(cGameController& controller, float dt, bool paused) {
    // The interface and gameplay update even while paused; mSceneUpdate is true only during
    // UpdateScene.
    controller.UpdateInterface(dt);
    if (!paused) {
        controller.mSceneUpdate = true;
        controller.UpdateScene(dt);
        controller.mSceneUpdate = false;
    }
    controller.UpdateGameplay(dt);
}

void cPlayState::DrawLocation(cGameController& controller) {
    if (cObject* root = controller.GetCurrentLocationRoot()) {
        gSceneDrawing = true;
        root->Draw();
        gSceneDrawing = false;
    }
    controller.DrawLocationFade();
}

namespace {

// The shown words of object and of what it holds: a text object whole, a text graphic alone.
void DrawWords(cObject* object, int depth) {
    // Depth is capped at 256 levels; a hidden object hides everything below it.
    if (depth > 256 || !object->visible) return;
    if (object->GetTypeCode() == cObject::kTypeText) {
        object->Draw();
        return;
    }
    // The object's alpha is read once and passed to each of its text graphics.
    const float alpha = object->GetDrawAlpha();
    for (cGraphics* g : object->GetGraphics())
        if (g->GetKind() == cGraphics::kText && g->IsVisible()) g->Draw(alpha);
    for (cObject* child : object->GetChildren()) DrawWords(child, depth + 1);
}

} // namespace

void cPlayState::DrawWordsOverFade(cGameController& controller) {
    cObject* root = controller.GetCurrentLocationRoot();
    // Draws only with a root, a pending location change and a fade alpha above zero; the negated
    // test also rejects a NaN alpha.
    if (!root || !controller.IsLocationChangePending() || !(controller.GetLocationFadeAlpha() > 0.0f)) return;
    gSceneDrawing = true;
    DrawWords(root, 0);
    gSceneDrawing = false;
}

bool cPlayState::ResetSlider(int, cObject* target) {
    // The slider's value follows its position, which stays: only its label is written anew.
    if (auto* slider = dynamic_cast<GUI::cSlider*>(target)) slider->UpdateValueText();
    return true;
}

bool cPlayState::GetItemFromInventory(int, cObject* target) {
    cGameController* controller = GetGameController();
    if (!controller) return true;
    // An object on the cursor that is no inventory item gives way to the item.
    if (controller->mHeldObject && !controller->mInventory.FindItemDef(controller->mHeldObject->GetName()))
        controller->SetHeldObject(nullptr, 0.0f);
    controller->TakeItemFromSlot(target);
    return true;
}

bool cPlayState::ScrollInventoryLeft(int, cObject*) {
    if (cGameController* controller = GetGameController()) controller->mInventory.ScrollLeft();
    return true;
}

bool cPlayState::ScrollInventoryRight(int, cObject*) {
    if (cGameController* controller = GetGameController()) controller->mInventory.ScrollRight();
    return true;
}
