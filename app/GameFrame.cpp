/*
 * Runs and draws one frame of the engine over the application's game controller and state.
 * UpdateGameFrame caps the frame time and moves the current state, or with no state the
 * controller's scene and gameplay. It then steps input, sound and music, completes a finished
 * location fade and carries out state requests. DrawGameFrame clears to black, draws the state or
 * the location under the display matrix, then the brightness overlay and the cursor.
 * StartCurrentLocation fires a location's first "OnStart".
 */
#include "app/GameFrame.h"

#include "app/cApplication.h"
#include "framework/TPlatform.h"
#include "framework/TRenderer.h"
#include "game/cGameController.h"
#include "media/SoundSystem.h"
#include "media/cInputManager.h"
#include "media/cMusicManager.h"
#include "media/cSoundManager.h"
#include "scene/cBrightnessController.h"
#include "scene/cObject.h"
#include "scene/cRenderTargetManager.h"
#include "script/EventNames.h"
#include "states/cGameState.h"

#include <algorithm>

namespace {

// The longest step a frame takes: a stall does not make the game jump.
constexpr float kMaxFrameTime = 0.04f;

} // namespace

void StartCurrentLocation(cApplication& application) {
    cGameController* controller = application.mGameController;
    stLocationRecord* record = controller ? controller->mCurrentLocation : nullptr;
    // Nothing happens with no controller, no current location, a location already started or one
    // without a root.
    if (!record || record->started || !record->root) return;
    // Marked first: a script of "OnStart" that changes location again must not start it twice.
    record->started = true;
    record->visited = true;
    record->root->FireEvent(EventType::OnStart, true);
}

void UpdateGameFrame(cApplication& application, float dt) {
    // For example, a stall of 0.5 s advances the game by only 0.04 s.
    dt = std::min(dt, kMaxFrameTime);
    // Written as a negated test so that a NaN time returns here as well as zero or negative ones.
    if (!(dt > 0.0f)) return;
    cGameController* controller = application.mGameController;

    // The scene does not move while the old location fades out.
    if (controller && !controller->UpdateLocationFade(0.0f)) {
        if (cGameState* state = application.mCurrentState) {
            state->Update(dt);
        } else {
            controller->UpdateScene(dt);
            controller->UpdateGameplay(dt);
        }
    }

    if (cInputManager* input = application.mInputManager) {
        // Saved before the input update, so the previous position is the one of the last frame.
        input->mPrevMouseX = input->mMouseX;
        input->mPrevMouseY = input->mMouseY;
        input->UpdateKeyStates();
        input->UpdateMouseButtonStates();
        input->Update(dt);
    }
    if (application.mSoundManager) application.mSoundManager->Update(dt);
    if (application.mMusicManager) application.mMusicManager->Update(dt);

    if (controller && controller->UpdateLocationFade(dt)) {
        controller->EnterPendingLocation();
        // Switches before "OnStart" fires, so a state requested while entering the location is
        // current when its scripts run.
        application.SwitchGameState();
        StartCurrentLocation(application);
    }
    // Carries out any request made during this frame, including one from an "OnStart" script.
    application.SwitchGameState();

    cRenderTargetManager::Get().Render();
    cBrightnessController::Get().Update(dt);
    if (application.mSoundManager && gSoundEnabled) UpdateSoundSystem();
}

bool DrawGameFrame(cApplication& application) {
    GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
    if (!renderer || !renderer->BeginDraw()) return false;
    if (renderer->Begin2d()) {
        unsigned width = 0, height = 0;
        GX50::TPlatform::GetDisplay(&width, &height);
        // Filled in pixel coordinates before the display matrix is set, so the area outside the
        // picture stays black.
        renderer->FillRect(GX50::TURect(0, 0, width, height), GX50::TColor(0, 0, 0, 1));
        renderer->SetWorldMatrix(application.mDisplayMatrix);

        cGameController* controller = application.mGameController;
        if (cGameState* state = application.mCurrentState) {
            state->Render();
        } else if (controller) {
            if (controller->mCurrentLocation && controller->mCurrentLocation->root)
                controller->mCurrentLocation->root->Draw();
            controller->DrawLocationFade();
        }
        cBrightnessController::Get().Draw(1.0f);

        // The display matrix is dropped before the cursor is drawn.
        renderer->SetWorldMatrix(GX50::TMat4());
        if (cInputManager* input = application.mInputManager) {
            if (controller) input->SetCursorScale(controller->GetCursorScale());
            input->Draw();
        }
        renderer->End2d();
    }
    // Reached whenever BeginDraw succeeded, even when Begin2d failed, so a begun frame is always
    // ended.
    renderer->EndDraw(true);
    return true;
}
