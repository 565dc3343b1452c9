#include "app/StateTable.h"
#include "app/cApplication.h"

#include "core/XmlHelpers.h"
#include "framework/TDesktop.h"
#include "framework/TDisplayModeList.h"
#include "framework/TOsCursor.h"
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "framework/TTexture.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "media/cImageReloader.h"
#include "media/cInputManagerImpl.h"
#include "media/cMusicManager.h"
#include "media/cParticlesManager.h"
#include "media/cSoundManager.h"
#include "media/cTextureAtlas.h"
#include "scene/cObject.h"

bool cApplication::Init(const std::string& commandLine) {
    // 1-2.
    if (!mConfig.loaded) {
        LoadConfig();
        mPauseScreen.reset();
    }
    LoadPublisherSettings();

    // 3-5.
    MeasureDesktop();
    EnumDisplayModes(GX50::TPlatform::GetDisplayModes());
    GX50::TStringTable* strings = GX50::TPlatform::GetStringTable();
    strings->mInitialized = true;
    GX50::TPlatform::SetConfig(GX50::TPlatform::kWindowTitle, strings->GetString(mConfig.title).std_string());

    // 6-8.
    GX50::TPlatform::AdoptTextureRefreshListener(&gImageReloader);
    mPrefs.Load();
    if (!mPrefs.IsVersionCurrent()) mPrefs.DeleteAllProfiles();
    stOptions options;
    mPrefs.GetOptions(&options);
    // A window the desktop cannot hold is never opened.
    SetDisplayMode(FullscreenInEffect(), options.widescreen_mode, false);

    // 9.
    if (!GX50::TDesktop::GetInstance()->HasSoundDevice()) {
        ShowErrorMessage(strings->GetString("sound_card_not_found").std_string());
        gSoundEnabled = false;
    }

    // The command line may switch the hardware cursor off: it is read before the input
    // manager is chosen. The splash screen is requested either way.
    if (!commandLine.empty()) ParseCommandLine(commandLine);
    else mPendingStateId = StateId::kSplashScreen;

    // 10-12.
    cInputManager* input = nullptr;
    if (mUseHardwareCursor) input = new cHardwareInputManager();
    else input = new cDrawnInputManager();
    input->SetHost(this);
    mInputManager = input;
    mSoundManager = new cSoundManager();
    // The sound tables come before the first state: the splash screen entered below plays
    // its first scene's sound at once.
    mSoundManager->LoadSounds("sounds/sounds.xml");
    mSoundManager->LoadSounds("music/music.xml");
    mMusicManager = new cMusicManager();
    mAmbientManager = new cMusicManager();
    // Its library comes with the loading state.
    mParticlesManager = new cParticlesManager();
    mTextureAtlas = new cTextureAtlas();
    ApplyOptions();

    // 13-16.
    BuildStateTable(*this);
    mGameController = new cGameController(mConfig.gameConfig, mConfig.advancedConfig);
    mGameController->SetDisplayInfo(this);
    SwitchGameState();

    // 17-18. The accessibility keys need nothing saved here: the desktop keeps the user's.
    const unsigned seed = GX50::TPlatform::GetTime();
    mRandom.Seed(seed);
    mGameController->mRandom.Seed(seed);

    // 19.
    stXmlDoc doc;
    XmlLoadDocument(&doc, "assets/gui/pause_screen.xml");
    if (doc.loaded && !mConfig.pauseScreen.empty() && !mPauseScreen) {
        mPauseScreen = std::make_shared<cObject>();
        TiXmlNode* node = XmlFindPath(doc.document, ("root/" + mConfig.pauseScreen).c_str());
        if (node && node->ToElement()) mPauseScreen->Load(&doc, node->ToElement());
        else kvWriteDbg("assets/gui/pause_screen.xml: no \"root/%s\"; the pause screen stays empty", mConfig.pauseScreen.c_str());
    }
    XmlFreeDocument(&doc);

    // 21.
    mWindowActive = true;
    return true;
}
