/*
 * Plays the branding sequence: Enter hides the cursor and builds a fresh player from the settings
 * file, and Update runs it each frame until it reports nothing playing, then drops it and requests
 * the loading state.
 */
#include "states/cSplashScreenState.h"

#include "app/cApplication.h"
#include "media/cInputManager.h"
#include "states/cSplashScreen.h"

cSplashScreenState::cSplashScreenState() = default;

cSplashScreenState::~cSplashScreenState() = default;

void cSplashScreenState::Enter() {
    if (mActive) return;
    cGameState::Enter();
    if (gApplication && gApplication->mInputManager) gApplication->mInputManager->ShowCursor(false);
    mPlayer = std::make_unique<cSplashScreen>();
    mPlayer->Load(kSettingsFile);
    // With no scenes nothing starts, so the first Update moves straight on to loading.
    if (mPlayer->GetSceneCount() > 0) mPlayer->StartScene(0);
}

void cSplashScreenState::Leave() {
    if (!mActive) return;
    cGameState::Leave();
    mPlayer.reset();
    if (gApplication) gApplication->RemoveFromHistory(StateId::kSplashScreen);
}

void cSplashScreenState::Render() {
    if (mActive && mPlayer) mPlayer->Draw();
}

void cSplashScreenState::Update(float dt) {
    if (!mPlayer) return;
    if (mPlayer->Update(dt)) return;
    mPlayer.reset();
    if (gApplication) gApplication->mPendingStateId = StateId::kLoading;
}
