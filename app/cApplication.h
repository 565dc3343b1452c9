#pragma once
#include "core/cDisplayInfo.h"
#include "core/cPrefs.h"
#include "framework/TMat4.h"
#include "framework/TRandom.h"
#include "framework/TVec2.h"
#include "media/cInputHost.h"
#include "states/StateIds.h"

#include <array>
#include <string>
#include <vector>

class TiXmlNode;
class cGameController;
class cGameState;
class cInputManager;
class cMusicManager;
class cParticlesManager;
class cSoundManager;
class cTextureAtlas;

// The single application object: owns the managers, the preferences and the display state
// that the rest of the engine reads through gApplication. The managers are created by the
// init callback and deleted at shutdown; until then they are null.
class cApplication : public cDisplayInfo, public cInputHost {
public:
    cApplication();
    ~cApplication() override;
    cApplication(const cApplication&) = delete;
    cApplication& operator=(const cApplication&) = delete;

    // The x and y scale of the display matrix (design coordinates to screen pixels).
    GX50::TVec2 GetScreenScale() const { return GX50::TVec2(mDisplayMatrix[0], mDisplayMatrix[5]); }

    // Reads "width", "height", "widescreen_width" and "widescreen_height" of "root/video"
    // below the configuration document node; the widescreen pair defaults to the normal pair.
    // Missing values keep what was set before.
    void ReadVideoConfig(TiXmlNode* config);

    // cDisplayInfo
    bool IsDesktopWide() const override;
    bool IsFullscreen() const override;
    bool IsWidescreenActive() const override { return mWidescreen; }
    // cInputHost
    GX50::TMat4 GetDisplayMatrix() const override { return mDisplayMatrix; }
    bool IsWindowActive() const override { return mWindowActive; }
    bool GetDrawDefaultPointer() const override { return mDrawDefaultPointer; }

    // Managers.
    cGameController* mGameController = nullptr;
    cInputManager* mInputManager = nullptr;
    cSoundManager* mSoundManager = nullptr;
    cMusicManager* mMusicManager = nullptr;
    cMusicManager* mAmbientManager = nullptr;
    cParticlesManager* mParticlesManager = nullptr;
    cTextureAtlas* mTextureAtlas = nullptr;
    cPrefs mPrefs;

    GX50::TRandom mRandom;

    // Its 2-D part maps design coordinates to the screen.
    GX50::TMat4 mDisplayMatrix;

    // "root/video" of the configuration.
    int mVideoWidth = 0;
    int mVideoHeight = 0;
    int mWidescreenWidth = 0;
    int mWidescreenHeight = 0;

    // Display state.
    unsigned mModeWidth = 0;   // the current display mode
    unsigned mModeHeight = 0;
    int mDisplayWidth = 0;
    int mDisplayHeight = 0;
    bool mWidescreen = false;  // the widescreen window mode is in use
    GX50::TVec2 mWidescreenOffset;
    int mDesktopWidth = 0;
    int mDesktopHeight = 0;

    bool mWindowActive = true;
    bool mUseHardwareCursor = true;   // "UseHardwareCursor" of "streaming_config.xml"
    bool mDrawDefaultPointer = true;  // "DrawDefaultPointer"
    bool mExternalLinksEnabled = true;  // "ExternalLinksEnabled": scripts may open web pages

    // "settings" "url" of "publisher_settings.xml"; empty disables the publisher page.
    std::string mPublisherUrl;
    // Cleared once the publisher page has been opened: it opens at most once per run.
    bool mPublisherPageAllowed = true;
    // Opens the publisher page in the browser when the URL is set and the page has not been
    // opened in this run yet. An empty URL does nothing and keeps the page allowed.
    void OpenPublisherUrl();

    // Stored by the init callback as the platform's kGameVersion.
    std::string mGameVersion = "0.01";

    // The running game state; null before the first switch.
    cGameState* mCurrentState = nullptr;

    // --- Game states (cApplication_states.cpp) ---
    // Carries out a pending state request: the current state is left and remembered in the
    // history (unless it is the state being returned from), the requested one is entered.
    // A pending id outside the table is dropped with a log line. A request for an empty slot
    // leaves the application without a current state.
    void SwitchGameState();
    // Requests the newest state of the history (the play state when the history is empty).
    void PopGameState();
    // Erases every history entry of that state id.
    void RemoveFromHistory(int id);
    // Deletes every state of the table (they are owned here) and forgets the current state,
    // the history and any request. Nothing is left or entered.
    void DeleteStates();

    // The 27 game states by id; a slot no factory filled stays null.
    std::array<cGameState*, StateId::kCount> mStates{};
    // Requesting a state = writing its id here; the next SwitchGameState carries it out.
    int mPendingStateId = StateId::kNone;
    // The state a PopGameState returns from: it is not put on the history.
    int mBackFromStateId = StateId::kNone;
    // Earlier states, oldest first; a state may stand more than once until entered again.
    std::vector<cGameState*> mStateHistory;
};

// The application object; set while one exists.
extern cApplication* gApplication;

// The desktop is wider than 4:3: its width divided by its height, as floats, exceeds
// 1.3333334. False for a null application or an unknown (zero) desktop height.
bool IsWideScreen(const cApplication* application);
