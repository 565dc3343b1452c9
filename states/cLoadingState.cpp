/*
 * Spreads start-up over frames. Update runs the case for mStep and advances it by one, and a step
 * reports progress through SetProgress to the screen created in Enter. After kDone the default
 * branch runs the loading screen's scene until FinishLoading sends the controller to "main_menu".
 * Leave destroys the screen, so later Render and SetProgress calls do nothing.
 */
#include "states/cLoadingState.h"

#include "app/cApplication.h"
#include "app/cLoadingScreen.h"
#include "framework/TPrefsDB.h"
#include "framework/TScript.h"
#include "framework/TWindowManager.h"
#include "game/cGameController.h"
#include "media/cInputManager.h"
#include "media/cParticlesManager.h"
#include "scene/cObject.h"
#include "scene/cRenderTargetManager.h"
#include "script/EventNames.h"

namespace {

// Update advances mStep with ++, so the steps run in declaration order; kWaitForScene has no case
// of its own and is served by the default branch from then on.
enum Step { kStart, kResources, kLocations, kSave, kOptions, kDone, kWaitForScene };

// False without an application or database, in which case the save step loads nothing.
bool ProfilesExist() {
    const GX50::TPrefsDB* database = gApplication ? gApplication->mPrefs.GetDatabase() : nullptr;
    return database && database->GetNumUsers() > 0;
}

} // namespace

cLoadingState::cLoadingState() { RegisterLocalCallback("FinishLoading", &cLoadingState::FinishLoading); }

cLoadingState::~cLoadingState() = default;

void cLoadingState::Enter() {
    if (mActive) return;
    cGameState::Enter();
    // Both are reset on each entry, so a later run of the state starts again at step 0 and
    // FinishLoading can act again.
    mStep = kStart;
    mFinished = false;
    mScreen = std::make_unique<cLoadingScreen>();
}

void cLoadingState::Leave() {
    if (!mActive) return;
    cGameState::Leave();
    mScreen.reset();
    if (gApplication) gApplication->RemoveFromHistory(StateId::kLoading);
}

void cLoadingState::Render() {
    if (mScreen) mScreen->Draw();
}

void cLoadingState::SetProgress(float progress) {
    if (mScreen) mScreen->SetProgress(progress);
}

void cLoadingState::LoadResources() {
    if (gApplication) {
        if (cInputManager* input = gApplication->mInputManager) {
            input->LoadCursors("gui/cursors/cursors.xml");
            // Shown again with the options (step 4), once the cursors are in place.
            input->ShowCursor(false);
        }
        if (gApplication->mParticlesManager) gApplication->mParticlesManager->Initialize();
    }
    if (mGameController) mGameController->LoadConfig();
    if (GX50::TWindowManager* windows = GX50::TWindowManager::GetInstance())
        windows->GetScript()->DoLuaString("Load(\"preload.loader.lua\", \"common\")");
}

void cLoadingState::Update(float dt) {
    switch (mStep) {
    case kStart:
        SetProgress(0.1f);
        ++mStep;
        break;
    case kResources:
        LoadResources();
        SetProgress(0.15f);
        ++mStep;
        break;
    case kLocations: {
        // Without a controller the step counts as complete (1.0). Example: a return of 0.5 gives
        // 0.15 + 0.8 × 0.5 = 0.55 and keeps the step for the next frame; 1.0 gives 0.95 and moves
        // on.
        const float done = mGameController ? mGameController->RestoreLocationStates(ProfilesExist(), false) : 1.0f;
        SetProgress(0.15f + 0.8f * done);
        if (done >= 1.0f) ++mStep;
        break;
    }
    case kSave:
        if (ProfilesExist() && mGameController) mGameController->LoadSave();
        SetProgress(0.97f);
        ++mStep;
        break;
    case kOptions:
        cRenderTargetManager::Get().AddFreeTexture();
        if (gApplication) gApplication->ApplyOptions();
        SetProgress(0.98f);
        ++mStep;
        break;
    case kDone:
        SetProgress(1.0f);
        ++mStep;
        break;
    default:
        // Without a screen or scene this calls FinishLoading every frame; its mFinished guard
        // keeps the location change to one.
        if (cObject* scene = mScreen ? mScreen->GetScene() : nullptr) scene->Update(dt);
        else FinishLoading(EventType::kNone, nullptr);
        break;
    }
}

bool cLoadingState::FinishLoading(int, cObject*) {
    // Each change of location fires the leave scripts and locks input anew: only the first
    // call of a run goes through.
    if (mFinished) return true;
    // Set before ChangeLocation, so a call that arrives while the location is changing returns at
    // the guard.
    mFinished = true;
    if (cGameController* controller = mGameController ? mGameController : GetGameController())
        controller->ChangeLocation("main_menu", 0.0f, 0.3f, 0);
    return true;
}
