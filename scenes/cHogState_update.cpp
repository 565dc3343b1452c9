#include "scenes/cHogState.h"

#include "app/cApplication.h"
#include "framework/TTexture.h"
#include "framework/stDrawParams.h"
#include "game/cGameController.h"
#include "scene/cAnimator.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "scenes/HoObjectHelpers.h"
#include "script/EventNames.h"
#include "states/cPlayState.h"

namespace {

float DefaultFade(const cGameController& controller) { return controller.mDefaultFadeTime; }

// The top of the modal object stack, else the location's root.
cObject* ModalTopOrRoot(cGameController& controller) {
    if (!controller.mModalObjects.empty()) return controller.mModalObjects.back();
    return controller.GetCurrentLocationRoot();
}

} // namespace

void cHogState::Update(float dt) {
    cGameController* controller = mGameController;
    if (!controller) return;
    if (IsPaused()) {
        cPlayState::UpdateGame(*controller, dt, true);
        return;
    }
    cPlayState::UpdateGame(*controller, dt, false);
    UpdateStrokes(dt);
    UpdatePickFlights(dt);

    cObject* list = mListPanel.Get();
    cObject* inventory = mInventoryPanel.Get();
    const bool itemFlight = !controller->mItemFlights.empty();
    if (itemFlight) {
        if (inventory && !inventory->visible) inventory->SetVisible(true, DefaultFade(*controller), false);
        if (list && list->visible) list->SetVisible(false, DefaultFade(*controller), false);
    }
    if ((controller->mActiveItem || !itemFlight) && list && !list->visible) {
        if (inventory && inventory->visible) inventory->SetVisible(false, DefaultFade(*controller), false);
        list->SetVisible(true, DefaultFade(*controller), false);
    }

    if (mShowOnlyUnique && mTotalCount - mFoundCount == 1 && mUseUniqueTextPlace && mPickFlights.empty()) {
        if (!OnlyUniqueSent()) {
            OnlyUniqueSent() = true;
            controller->SendMessage(ModalTopOrRoot(*controller), "$only_unique", false);
        }
        RefreshList(true);
    }
    RefreshList(false);
    UpdateCursorObject(dt);

    if (!mComplete) {
        controller->SetFlag("hog_locked", mHeldObject.IsHeld() || !mReturningObjects.empty());
        return;
    }
    if (!mPickFlights.empty()) {
        controller->SetFlag("hog_locked", true);
        return;
    }
    FinishCompletion();
}

void cHogState::FinishCompletion() {
    cGameController& controller = *mGameController;
    cObject* root = controller.GetCurrentLocationRoot();
    const cObjectHandle rootHandle(root);
    if (IsHoReplayRun()) {
        if (cObject* top = ModalTopOrRoot(controller)) {
            top->SetVisible(false, 0.0f, false);
            top->SetOpacity(0.0f);
        }
        if (gApplication) gApplication->PopGameState();
    } else {
        if (root) controller.SetFlag("complete_" + root->name, true);
        controller.mAllowInput = true;
        controller.mAutoUnlockFullTime = 0.0f;
        controller.mAutoUnlockCurrentTime = 0.0f;
        controller.SendMessage(controller.mGuiRoot, "$match3_btn_hide", false);
        if (root) root->FireEvent(EventType::OnComplete, false);
    }
    controller.SetFlag("hog_locked", false);
    mComplete = false;
    // OnComplete may have left the location: the awards go to the root that completed.
    RaiseHoCompletionAwards(rootHandle.Get(), mAwardsEnabled, mHintedLocations, mMissClickedLocations);
}

void cHogState::Render() {
    cGameController* controller = mGameController;
    if (!controller) return;
    cObject* twin = mHeldObject.twin.Get();
    if (twin && twin->visible != controller->mShowItemOnCursor) twin->SetVisible(controller->mShowItemOnCursor, 0.0f, false);
    cPlayState::DrawLocation(*controller);
    controller->DrawGui(false);
    if (controller->mShowItemOnCursor && mHeldObject.IsHeld()) {
        if (mHeldObject.graphic) mHeldObject.graphic->DrawAtPosition(mHeldObject.currentPosition);
        if (twin && twin->visible) twin->Draw();
    }
    for (stCursorObject& back : mReturningObjects)
        if (back.graphic) back.graphic->DrawAtPosition(back.currentPosition);
}

void cHogState::DrawPanelOverlay(cObject* panel) {
    auto* hog = dynamic_cast<cHogState*>(gApplication ? gApplication->mCurrentState : nullptr);
    if (!hog || !panel) return;
    const float alpha = panel->GetOpacity();
    for (const stStrokeRecord& stroke : hog->mStrokes) {
        if (stroke.time <= 0.0f || !stroke.texture || stroke.width <= 0) continue;
        stDrawParams params(stroke.position, alpha, 1.0f);
        params.mSourceRect = GX50::TRect(0, 0, stroke.width, stroke.textureHeight);
        params.mFlags = stDrawParams::kExplicitRect;
        stroke.texture->DrawSprite(params);
    }
    for (const stPickFlight& flight : hog->mPickFlights) flight.animator->Draw(false);
}
