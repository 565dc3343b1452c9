/*
 * Runs the application's per-frame work: window events, the update step and the draw step.
 * HandleEvent handles quit, fullscreen, resize and focus events and forwards every other event to
 * the input manager. Update advances the state, input, sound, music and ambience with a clamped
 * step, completes a location change when the location fade says so, and fades the pause screen
 * out. Draw clears to black, then renders the state, pause screen and brightness overlay under the
 * display matrix and picture clip, and the cursor over the whole display. The pause fade is
 * shared: FadeInPauseScreen raises it while frozen, Update lowers it, and Draw shows it only in a
 * window.
 */
#include "app/cApplication.h"

#include "framework/TDesktop.h"
#include "framework/TEvent.h"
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

// The sound system's own update, also while the game is frozen.
void UpdateSound(const cApplication& application) {
    // The global gSoundEnabled must also be set; the manager existing is not enough.
    if (application.mSoundManager && gSoundEnabled) UpdateSoundSystem();
}

} // namespace

bool cApplication::HandleEvent(const GX50::TEvent& event) {
    switch (event.mType) {
    case GX50::TEvent::kQuit:
        Quit();
        // Quit is the only event that returns false.
        return false;
    case GX50::TEvent::kToggleFullscreen:
        ToggleFullscreen();
        break;
    case GX50::TEvent::kResize:
        FollowWindowSize();
        break;
    case GX50::TEvent::kActivate:
        // Only a value of 1 counts as active. Regaining focus only sets this flag; resuming the
        // sound is left to FollowForeground.
        mWindowActive = event.mValue == 1;
        if (!mWindowActive && mSoundManager && !mSoundManager->mFocusPaused) {
            mSoundManager->PauseAll(true, true, true);
            UpdateSound(*this);
        }
        // Not a plain reset: a button held as the focus goes is let go of there, or the drag it
        // holds would never end (the window hears no release while inactive).
        if (mInputManager) mInputManager->ReleaseOnFocusChange();
        break;
    default:
        if (mInputManager) mInputManager->HandleEvent(event);
        break;
    }
    return true;
}

void cApplication::Quit() {
    GX50::TDesktop::GetInstance()->SetAccessibilityKeys(true);
    GX50::TPlatform::Exit(0);
}

void cApplication::FollowForeground(bool foreground) {
    // Acts only on a change. Going to the foreground while focus-paused resumes, and going to the
    // background while playing pauses; any other combination returns.
    if (!mSoundManager || foreground != mSoundManager->mFocusPaused) return;
    if (foreground) {
        // The accessibility keys are turned off here and turned back on in Quit.
        GX50::TDesktop::GetInstance()->SetAccessibilityKeys(false);
        mSoundManager->PauseAll(false, true, false);
    } else {
        mSoundManager->PauseAll(true, true, true);
    }
    UpdateSound(*this);
}

void cApplication::StartCurrentLocation() {
    stLocationRecord* record = mGameController ? mGameController->mCurrentLocation : nullptr;
    if (!record || record->started || !record->root) return;
    // Marked first: a script of "OnStart" that changes location again must not start it twice.
    record->started = true;
    record->visited = true;
    record->root->FireEvent(EventType::OnStart, true);
}

void cApplication::Update(float dt) {
    // The negated test also counts a NaN step as frozen.
    const bool frozen = !mWindowActive || !(dt > 0.0f);
    if (frozen && !(mCurrentState && mCurrentState->UpdatesWhenInactive())) {
        FadeInPauseScreen();
        UpdateSound(*this);
        return;
    }
    // A state that updates while inactive still gets this clamp: 0.1 becomes 0.04 * mTimeScale,
    // and 0.016 becomes 0.016 * mTimeScale.
    dt = std::min(dt, kMaxFrameTime) * mTimeScale;
    cGameController* controller = mGameController;

    // The scene does not move while the old location fades out.
    if (!controller || !controller->UpdateLocationFade(0.0f)) {
        if (mCurrentState) mCurrentState->Update(dt);
    }

    if (mInputManager) {
        // Saved before the input update so the previous position spans exactly one frame.
        mInputManager->mPrevMouseX = mInputManager->mMouseX;
        mInputManager->mPrevMouseY = mInputManager->mMouseY;
        mInputManager->UpdateKeyStates();
        mInputManager->UpdateMouseButtonStates();
        mInputManager->Update(dt);
    }
    if (mSoundManager) mSoundManager->Update(dt);
    if (mMusicManager) mMusicManager->Update(dt);
    if (mAmbientManager) mAmbientManager->Update(dt);

    // The order matters: the pending location is entered and its state switched in before OnStart
    // fires, so the script runs in the new state.
    if (controller && controller->UpdateLocationFade(dt)) {
        controller->EnterPendingLocation();
        SwitchGameState();
        StartCurrentLocation();
    }
    SwitchGameState();

    if (mPauseScreen) {
        // At 4 per second a full fade takes 0.25 s of scaled time; for example, a 0.04 step
        // removes 0.16.
        mPauseScreenFade -= 4.0f * dt;
        if (mPauseScreenFade <= 0.0f) {
            mPauseScreenFade = 0.0f;
            if (mPauseScreen->visible) mPauseScreen->SetVisible(false, 0.0f, false);
            if (mPauseScreen->IsActivated()) mPauseScreen->Deactivate();
        }
    }
    cRenderTargetManager::Get().Render();
    cBrightnessController::Get().Update(dt);
    UpdateSound(*this);
}

void cApplication::FadeInPauseScreen() {
    if (!mPauseScreen) return;
    // Raised per frozen frame, not per second: from 0 it reaches 1 after 8 frames.
    if (mPauseScreenFade < 1.0f) mPauseScreenFade = std::min(mPauseScreenFade + 0.125f, 1.0f);
    mPauseScreen->Update(0.0f);
}

void cApplication::Draw() {
    GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
    // Sleeping 100 ms keeps the loop from spinning when nothing can be drawn.
    if (!renderer || !renderer->BeginDraw()) {
        GX50::TPlatform::Sleep(100);
        return;
    }
    if (renderer->Begin2d()) {
        unsigned width = 0, height = 0;
        GX50::TPlatform::GetDisplay(&width, &height);
        // Filled in display pixels before the world matrix is set, so the bars around the picture
        // come out black.
        renderer->FillRect(GX50::TURect(0, 0, width, height), GX50::TColor(0, 0, 0, 1));
        renderer->SetWorldMatrix(mDisplayMatrix);
        SetGameClip(false);

        cGameController* controller = mGameController;
        if (mCurrentState) mCurrentState->Render();

        // Drawn only in a window; in fullscreen the fade value still changes but nothing shows.
        if (mPauseScreen && mPauseScreenFade > 0.0f && !GX50::TPlatform::IsFullscreen()) {
            // Shown first: showing sets full opacity, and the fade must hold from the first frame.
            if (!mPauseScreen->visible) mPauseScreen->SetVisible(true, 0.0f, false);
            mPauseScreen->SetOpacity(mPauseScreenFade);
            mPauseScreen->Draw();
        }
        cBrightnessController::Get().Draw(1.0f);

        // The cursor gets the whole display and an identity matrix, so it can move over the bars.
        SetGameClip(true);
        renderer->SetWorldMatrix(GX50::TMat4());
        if (mInputManager) {
            if (controller) mInputManager->SetCursorScale(controller->GetCursorScale());
            mInputManager->Draw();
        }
        // ToggleFullscreen sets this flag, so the dialog opens again on a frame drawn in the new
        // mode. Clearing the flag first makes it happen once.
        if (mReopenOptions) {
            mReopenOptions = false;
            OpenOptionsDialog();
        }
        renderer->End2d();
    }
    // Ends the frame even when Begin2d failed.
    renderer->EndDraw(true);
}
