/*
 * Runs the main-menu state. Enter initialises the profiles dialog and, once a game configuration
 * exists, loads the menu layers. Update drives the current location, the layers, the new-player
 * dialog's keys and the idle timer. Leave saves flags and preferences, drops the state from
 * history and releases the render target of the saved location's root. Reset empties the layer
 * container, which makes the next Update with a location call Enter again. Play and PlayCE hand
 * off to the game link, which is the engine's unless SetGameLink set another.
 */
#include "states/cMainMenuState.h"

#include "app/cApplication.h"
#include "framework/TDesktop.h"
#include "framework/TPlatform.h"
#include "game/cGameController.h"
#include "gui/cEditbox.h"
#include "media/cInputManager.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "scene/cRenderTargetManager.h"
#include "states/ExtrasGallery.h"
#include "states/cAchievementsState.h"
#include "states/cMenuGameLink.h"

namespace {

// The key table's indexes of Enter and Escape.
constexpr int kEnterKeyIndex = 28;
constexpr int kEscapeKeyIndex = 1;

// Saving happens only when there is an application, a preference database and a valid preferences
// file.
bool PrefsValid() { return gApplication && gApplication->mPrefs.GetDatabase() && gApplication->mPrefs.IsFileValid(); }

} // namespace

bool ExitGameCallback(int, cObject*) {
    if (GX50::TDesktop* desktop = GX50::TDesktop::GetInstance()) desktop->SetAccessibilityKeys(true);
    GX50::TPlatform::Exit(0);
    return true;
}

// Local callbacks are bound to this object; the global ones (exit, concept art, music) are plain
// functions that scripts can reach from any state.
cMainMenuState::cMainMenuState() {
    RegisterLocalCallback("Play", &cMainMenuState::Play);
    RegisterLocalCallback("PlayCE", &cMainMenuState::PlayCE);
    RegisterGlobalCallback("ExitGame", &ExitGameCallback);
    RegisterLocalCallback("SaveProfiles", &cMainMenuState::SaveProfiles);
    RegisterLocalCallback("OpenProfilesDialog", &cMainMenuState::OpenProfilesDialog);
    RegisterLocalCallback("ClickOnProfileSlot", &cMainMenuState::ClickOnProfileSlot);
    RegisterLocalCallback("ProfileNew", &cMainMenuState::ProfileNew);
    RegisterLocalCallback("ProfileSelect", &cMainMenuState::ProfileSelect);
    RegisterLocalCallback("ProfileDelete", &cMainMenuState::ProfileDelete);
    RegisterLocalCallback("ProfileReset", &cMainMenuState::ProfileReset);
    RegisterLocalCallback("OpenResetDialog", &cMainMenuState::OpenResetDialog);
    RegisterLocalCallback("OpenResetCEDialog", &cMainMenuState::OpenResetCEDialog);
    RegisterLocalCallback("ValidatePlayerName", &cMainMenuState::ValidatePlayerName);
    RegisterGlobalCallback("NextConceptArt", &NextConceptArt);
    RegisterGlobalCallback("PrevConceptArt", &PrevConceptArt);
    RegisterGlobalCallback("SaveMusic", &SaveMusic);
}

cMainMenuState::~cMainMenuState() = default;

// A null link falls back to the engine's, so callers always get a reference.
cMenuGameLink& cMainMenuState::GameLink() const { return mGameLink ? *mGameLink : EngineMenuGameLink(); }

void cMainMenuState::Enter() {
    if (mActive) return;
    cGameState::Enter();
    mProfilesDlg.Init();
    // Layers are loaded once: after that mLayerContainer is set and later entries skip it until
    // Reset clears it.
    if (mGameController && mGameController->mGameConfig && !mLayerContainer) LoadLayers();
}

void cMainMenuState::Leave() {
    if (!mActive) return;
    if (PrefsValid()) {
        // Flags are saved through the game link before the preferences are written, so the file
        // holds the flags of the player who is leaving.
        GameLink().SaveFlags();
        gApplication->mPrefs.Save();
    }
    cGameState::Leave();
    if (gApplication) gApplication->RemoveFromHistory(StateId::kMainMenu);
    cGameController* controller = GetGameController();
    // Releases only the saved location's root, and only when a name was stored and the controller
    // still finds that location.
    if (controller && !mProfilesDlg.mSavedLocation.empty())
        if (cObject* root = controller->GetLocationRoot(mProfilesDlg.mSavedLocation))
            cRenderTargetManager::Get().ReleaseObject(root);
}

void cMainMenuState::LoadGui() {
    mProfilesDlg.Init();
    // Key handling for the new-player dialog in Update waits for this flag.
    mEnteredOnce = true;
}

void cMainMenuState::Render() {
    cGameController* controller = GetGameController();
    if (!controller) return;
    if (cObject* root = controller->GetCurrentLocationRoot()) {
        // gSceneDrawing is raised only for the duration of the root's Draw call.
        gSceneDrawing = true;
        root->Draw();
        gSceneDrawing = false;
    }
    // The fade is drawn after the scene so that it covers it.
    controller->DrawLocationFade();
}

void cMainMenuState::Update(float dt) {
    cGameController* controller = GetGameController();
    if (!controller) return;
    // 1. After a Reset the layers and widgets are found again once the location is there.
    if (controller->GetCurrentLocationRoot() && !mLayerContainer) Enter();
    else if (mLayerContainer) UpdateLayers();

    controller->UpdateScene(dt);
    controller->UpdateGameplay(dt);
    mIdleTime += dt;

    cObject* dialog = mProfilesDlg.mNewPlayerDlg.Get();
    GUI::cEditbox* edit = mProfilesDlg.GetNameEdit();
    // Requires the GUI to have been loaded, the dialog to be visible and the name editbox to
    // exist; otherwise the keys are ignored.
    if (mEnteredOnce && dialog && dialog->visible && edit) {
        cInputManager* input = gApplication ? gApplication->mInputManager : nullptr;
        if (input && input->mKeyStates[kEnterKeyIndex] == cInputManager::kPressed)
            controller->SendMessage(dialog, "$create_new_player", false);
        // Escape is the dialog's to answer: it may only be left where a profile exists.
        else if (input && input->mKeyStates[kEscapeKeyIndex] == cInputManager::kPressed)
            controller->SendMessage(dialog, "$cancel_new_player", false);
        // The message may have run scripts that unloaded the dialog.
        if ((edit = mProfilesDlg.GetNameEdit())) {
            const std::string text = edit->GetText();
            // OnNameEdited runs only when the text changed since the last frame; the text is then
            // remembered for the next comparison.
            if (text != mProfilesDlg.mRememberedText) {
                mProfilesDlg.OnNameEdited();
                mProfilesDlg.mRememberedText = text;
            }
        }
    }
    UpdateIdleAward();
}

void cMainMenuState::UpdateIdleAward() {
    // The comparison is strict: at exactly 300 s nothing happens, and the award step comes on the
    // first frame after.
    if (mIdleTime <= kIdleAwardTime) return;
    // The count restarts whether or not the award exists.
    if (cAchievementsState* achievements = cAchievementsState::Get())
        achievements->IncAwardValue("award_fascinated1", 1, true);
    mIdleTime = 0.0f;
}

void cMainMenuState::Reset() {
    mIdleTime = 0.0f;
    cGameState::Reset();
    mProfilesDlg.Clear();
    // Clearing the container makes Update call Enter again once a location root exists.
    mLayerContainer.Reset();
    mLayers.clear();
}

void cMainMenuState::ContinueTrack(bool bonus) {
    // Reached through the table, so a call from another state restarts the menu's count.
    cGameState* menu = gApplication ? gApplication->mStates[StateId::kMainMenu] : nullptr;
    // Null unless the table entry really is a main-menu state; this object's own count is reset in
    // either case.
    if (auto* state = dynamic_cast<cMainMenuState*>(menu)) state->mIdleTime = 0.0f;
    mIdleTime = 0.0f;
    GameLink().ContinueGame(bonus);
}

bool cMainMenuState::Play(int, cObject*) {
    ContinueTrack(false);
    return true;
}

bool cMainMenuState::PlayCE(int, cObject*) {
    ContinueTrack(true);
    return true;
}

// Writes the preferences without saving flags first.
bool cMainMenuState::SaveProfiles(int, cObject*) {
    if (gApplication) gApplication->mPrefs.Save();
    return true;
}
