#include "app/cApplication.h"

#include "framework/TPlatform.h"
#include "game/cGameController.h"
#include "media/SoundSystem.h"
#include "media/cFontManager.h"
#include "media/cImageReloader.h"
#include "media/cInputManager.h"
#include "media/cMusicManager.h"
#include "media/cParticlesManager.h"
#include "media/cSoundManager.h"
#include "media/cTextureAtlas.h"
#include "scene/cBrightnessController.h"
#include "scene/cControllerRegistry.h"
#include "scene/cObject.h"
#include "scene/cRenderTargetManager.h"
#include "states/OptionsDialog.h"
#include "states/cGameState.h"

#include <algorithm>
#include <vector>

namespace {

template <class T>
void DeleteAndClear(T*& pointer) {
    delete pointer;
    pointer = nullptr;
}

} // namespace

void cApplication::Shutdown() {
    // 1.
    if (mPauseScreen) {
        mPauseScreen->Deactivate();
        mPauseScreen.reset();
    }
    cBrightnessController::Get().Reset();

    // The saves from here on are the run's last: a failure is told whatever was told before.
    mPrefs.SetEnding();

    // 2.
    if (mGameController) mGameController->SendMessage(mGameController->mGuiRoot, "$game_exiting", false);

    // 3. The dialogs first: the options dialog is found by the state it was opened in.
    CloseDialogsAtExit();
    ReturnToGameAtExit();
    SaveAtExit(mCurrentState && mCurrentState->SavesGameAtExit());

    // 4-6.
    LeaveState(mCurrentState);
    OpenPublisherUrl();
    for (cGameState* state : mStates) LeaveState(state);

    // 7-8. The scene objects of the controller and the music managers hold channels of the
    // sound manager: it goes after them and after the states.
    cControllerRegistry::Clear();
    DeleteAndClear(mGameController);
    DeleteAndClear(mInputManager);
    DeleteAndClear(mMusicManager);
    DeleteAndClear(mAmbientManager);
    DeleteAndClear(mParticlesManager);
    DeleteAndClear(mTextureAtlas);

    // 9. Particle effect instances of the states' objects must go before the manager whose
    // effect files they run.
    DeleteStates();
    DeleteAndClear(mParticlesManager);
    DeleteAndClear(mSoundManager);
    ShutdownSoundSystem();

    // 10.
    GX50::TPlatform::OrphanTextureRefreshListener(&gImageReloader);
    cRenderTargetManager::Get().ReleaseAll();
    cFontManager::Instance().Clear();
}

void cApplication::CloseDialogsAtExit() {
    CloseOpenOptionsDialog();
    if (mGameController) mGameController->mInventory.CloseItemMaker();
}

void cApplication::ReturnToGameAtExit() {
    // One return is not enough: the shop over the match-three board closes to the board, which
    // returns to its room, and only that room is a game to save with what was bought. A screen
    // returns twice at most: to the state it was opened over, and once more, through the history,
    // when a screen over it opened it again (its close forgot the state below). States that
    // name each other without forgetting would go round.
    std::vector<cGameState*> returned;
    while (mCurrentState && mCurrentState->NeedsReturnOnExit() &&
           std::count(returned.begin(), returned.end(), mCurrentState) < 2) {
        cGameState* returning = mCurrentState;
        returned.push_back(returning);
        returning->ReturnOnExit();
        SwitchGameState();
        if (mCurrentState == returning) break;
    }
}

void cApplication::SaveAtExit(bool inGame) {
    // A game is saved whole, as the in-game menu's Quit saves it (the preferences are written
    // with it); outside a game only the preferences are written, and an empty store is dropped.
    if (inGame && mGameController) {
        mGameController->Save();
        return;
    }
    mPrefs.Save();
    if (!inGame) mPrefs.Discard(true);
}
