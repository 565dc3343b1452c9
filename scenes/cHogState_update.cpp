/*
 * Runs the frame and draws the scene. Update advances the game, strokes, flights and cursor tools,
 * swaps the list and inventory panels around item flights, and keeps the hog_locked flag. Once the
 * scene is complete and no flight remains, Update runs FinishCompletion. Render draws the location
 * and the GUI with the cursor tools on top. DrawPanelOverlay draws strokes and flights over the
 * panel.
 */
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

} // namespace

void cHogState::Update(float dt) {
    cGameController* controller = mGameController;
    if (!controller) return;
    // While paused, only the game advances, in its paused mode; strokes, flights and tools stand
    // still.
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
    // During an item flight, the inventory panel replaces the list. The list returns when an item
    // is active or no item flight remains.
    if (itemFlight) {
        if (inventory && !inventory->visible) inventory->SetVisible(true, DefaultFade(*controller), false);
        if (list && list->visible) list->SetVisible(false, DefaultFade(*controller), false);
    }
    if ((controller->mActiveItem || !itemFlight) && list && !list->visible) {
        if (inventory && inventory->visible) inventory->SetVisible(false, DefaultFade(*controller), false);
        list->SetVisible(true, DefaultFade(*controller), false);
    }

    // With only the unique object left, the message is sent once per run, and the list is relaid
    // with text on every such frame.
    if (mShowOnlyUnique && mTotalCount - mFoundCount == 1 && mUseUniqueTextPlace && mPickFlights.empty()) {
        if (!OnlyUniqueSent()) {
            OnlyUniqueSent() = true;
            controller->SendMessage(ModalTopOrRoot(*controller), "$only_unique", false);
        }
        RefreshList(true);
    }
    RefreshList(false);
    mCursorTools.Update(dt, controller);

    if (!mComplete) {
        controller->SetFlag("hog_locked", mCursorTools.IsBusy());
        return;
    }
    // A completed scene stays locked until its last flight lands, and only then completes.
    if (!mPickFlights.empty()) {
        controller->SetFlag("hog_locked", true);
        return;
    }
    FinishCompletion();
}

void cHogState::FinishCompletion() {
    cGameController& controller = *mGameController;
    const cObjectHandle rootHandle(controller.GetCurrentLocationRoot());
    RunHoCompletion(controller, true);
    // Clearing the flag makes completion run only once.
    mComplete = false;
    // OnComplete may have left the location: the awards go to the root that completed.
    RaiseHoCompletionAwards(rootHandle.Get(), mAwardsEnabled, mHintedLocations, mMissClickedLocations);
}

void cHogState::Render() {
    cGameController* controller = mGameController;
    if (!controller) return;
    mCursorTools.SyncTwin(controller);
    cPlayState::DrawLocation(*controller);
    controller->DrawGui(false, [this, controller] { mCursorTools.Draw(controller); });
}

void cHogState::DrawPanelOverlay(cObject* panel) {
    // The method is static, so it reaches the running state through the application, and it draws
    // only when that state is a cHogState.
    auto* hog = dynamic_cast<cHogState*>(gApplication ? gApplication->mCurrentState : nullptr);
    if (!hog || !panel) return;
    const float alpha = panel->GetOpacity();
    for (const stStrokeRecord& stroke : hog->mStrokes) {
        // Waiting strokes are skipped. A drawn stroke is cropped to its current width and takes
        // the panel's opacity.
        if (stroke.time <= 0.0f || !stroke.texture || stroke.width <= 0) continue;
        stDrawParams params(stroke.position, alpha, 1.0f);
        params.mSourceRect = GX50::TRect(0, 0, stroke.width, stroke.textureHeight);
        params.mFlags = stDrawParams::kExplicitRect;
        stroke.texture->DrawSprite(params);
    }
    for (const stPickFlight& flight : hog->mPickFlights) flight.animator->Draw(false);
}
