#pragma once
#include "core/cDisplayInfo.h"
#include "core/cErrorMessageHost.h"
#include "core/cPrefs.h"
#include "framework/TMat4.h"
#include "framework/TRandom.h"
#include "framework/TURect.h"
#include "framework/TVec2.h"
#include "media/cInputHost.h"
#include "states/StateIds.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace GX50 {
class TDisplayModeList;
struct TEvent;
}
class TiXmlNode;
class cGameController;
class cGameState;
class cInputManager;
class cMusicManager;
class cObject;
class cParticlesManager;
class cSoundManager;
class cTextureAtlas;

// A display mode: size and bits per pixel.
struct stDisplayMode {
    unsigned width = 1024;
    unsigned height = 768;
    unsigned bits = 32;
};

// What "config.xml" configures besides the video sizes (which stay in the application's
// mVideo*/mWidescreen* fields, read by the scene code).
struct stAppConfig {
    std::string title = "Window Title";  // a string-table id
    std::string language = "english";
    std::string gameConfig = "game.xml";
    std::string advancedConfig;
    std::string pauseScreen;  // the element below "root/" of "assets/gui/pause_screen.xml"
    bool widescreenDefault = true;
    bool errorControl = false;
    bool loaded = false;
    stDisplayMode normalWindowMode;
    stDisplayMode widescreenWindowMode;
    stDisplayMode chosenMode;
};

// The single application object: owns the managers, the preferences, the game states and the
// display state that the rest of the engine reads through gApplication. The managers are
// created by Init and deleted by Shutdown; outside that span they are null.
//
// The program's entry (RunApplication.h) reads "assets/config.xml" and hands
// the framework's main loop five callbacks that land in Init, HandleEvent, Update, Draw and
// Shutdown.
class cApplication : public cDisplayInfo, public cInputHost, public cErrorMessageHost {
public:
    cApplication();
    ~cApplication() override;
    cApplication(const cApplication&) = delete;
    cApplication& operator=(const cApplication&) = delete;

    // The x and y scale of the display matrix (design coordinates to screen pixels).
    GX50::TVec2 GetScreenScale() const { return GX50::TVec2(mDisplayMatrix[0], mDisplayMatrix[5]); }

    // Reads "width" and "height" (each when present), "widescreen_default" and the pair
    // "widescreen_width"/"widescreen_height" (when both are present, else the normal size) of
    // "root/video" below the configuration document node, then the chosen mode. A size of 0 or
    // below is refused (logged): the default stays, for the pair the normal size.
    void ReadVideoConfig(TiXmlNode* config);

    // --- Configuration and command line (cApplication_config.cpp) ---
    // Loads "config.xml" and reads it; a missing or malformed file keeps the defaults (logged).
    void LoadConfig();
    // Reads "root/application" and "root/video" into the configuration; a document that did
    // not parse (null) changes nothing. Marks the configuration loaded.
    void ReadConfig(TiXmlNode* document);
    // Only the exact command line "-streaming" reads "streaming_config.xml" (switches); the
    // splash screen is requested in every case.
    void ParseCommandLine(const std::string& commandLine);
    // The option switches below "root/UserInterfaceConfiguration/OptionsMenuButton" and
    // "root/SystemConfiguration"; a missing element keeps its switch.
    void ReadStreamingConfig(TiXmlNode* document);
    // "settings" "url" of "publisher_settings.xml" (empty when missing).
    void LoadPublisherSettings();

    // --- Start-up (cApplication_init.cpp) ---
    // Brings the engine up: configuration, desktop and display, preferences, managers, the
    // state table, the game controller, the first state, the pause screen and the sound
    // tables. Runs once, inside the init callback; always true.
    bool Init(const std::string& commandLine);

    // --- Display (cApplication_display.cpp) ---
    // Measures the desktop and its work area (taskbar height = the part the work area leaves).
    void MeasureDesktop();
    // Chooses the normal and widescreen window modes from the configured ones, the desktop
    // and the display modes the platform lists.
    void EnumDisplayModes(GX50::TDisplayModeList modes);
    // The mode fits as a window on the desktop (no frame or caption on this platform).
    bool FitsDesktop(const stDisplayMode& mode) const;
    // The 32-bit mode of modes within 0.01 of the ratio that fits the desktop and whose height
    // is nearest height (a later mode wins a tie); false when none.
    bool FindReplacementMode(GX50::TDisplayModeList& modes, float ratio, unsigned height,
                             stDisplayMode* found) const;
    // Sets the display (unless onlyIfChanged and nothing changed), the game resolution, the
    // display matrix, viewport and clipping; logs "Display mode WxH set!". The window may not
    // get the size asked for: the matrix, the viewport and the line follow the size it got.
    void SetDisplayMode(bool fullscreen, bool widescreen, bool onlyIfChanged);
    // After the window reported a size change: the display, the matrix, viewport and clipping
    // follow the window's drawable size (logged as a display mode when it changed).
    void FollowWindowSize();
    // Applies the stored options: the display (fullscreen where the desktop forces it, see
    // FullscreenForced), the volumes and the cursor.
    void ApplyOptions();
    void ApplySoundVolumes();
    // Window <-> fullscreen, saved in the options, when both window modes fit the desktop.
    void ToggleFullscreen();
    // A window mode does not fit the desktop: the game plays fullscreen whatever the player's
    // option says, and the option keeps the player's own choice for a desktop that fits.
    bool FullscreenForced() const;
    // Fullscreen as the game plays it: the player's option, or forced by the desktop.
    bool FullscreenInEffect() const { return mPrefs.GetFullscreenMode() || FullscreenForced(); }
    // The global callback "OpenOptionsDialog" (event 11, no target) of the current state.
    void OpenOptionsDialog();
    // The widescreen layout is used by a display of that kind with that option.
    bool WidescreenInEffect(bool fullscreen, bool widescreen) const;
    // The display matrix, viewport and clipping for a display of width x height pixels showing
    // the game resolution chosen last, with one scale across and down (inEffect: the widescreen
    // layout, fitted to the height); logs "Display mode WxH set!".
    void FitDisplay(unsigned width, unsigned height, bool inEffect);
    // Clipping to the picture (fullscreen or window: a window the window system keeps at
    // another shape has bars too), or to the whole viewport when whole. The whole viewport
    // also before any display is fitted.
    void SetGameClip(bool whole);
    // What the picture covers. In game units (those of everything drawn under the display
    // matrix): the game's own rectangle, or with the widescreen layout the whole display, its
    // margins included. In display pixels: the pixels whose centres that area covers, as a
    // filled rectangle covers them, within the display. Whatever is drawn over the whole
    // picture (a fade, a dimming) fills the area and is clipped to the pixels.
    void GetPictureArea(GX50::TVec2* corner, GX50::TVec2* size) const;
    GX50::TURect GetPictureRect() const;
    // An error message box over the window (leaving fullscreen for it, without touching the
    // options); headless runs only log it. An empty text shows nothing. The preferences tell
    // the player of failed saves through it.
    void ShowErrorMessage(const std::string& text) override;

    // --- The frame (cApplication_frame.cpp) ---
    // The event callback's work: false only for the quit event.
    bool HandleEvent(const GX50::TEvent& event);
    // Ends the program as closing the window does: the accessibility keys are given back and
    // the framework is asked to exit (code 0) after this frame.
    void Quit();
    // One frame of the game (dt in seconds, as measured).
    void Update(float dt);
    void Draw();
    // While the window is inactive: the pause screen fades in by 0.125 a call.
    void FadeInPauseScreen();
    // The draw callback's focus check: sounds pause while the window is in the background and
    // resume (accessibility shortcuts off) when it comes back.
    void FollowForeground(bool foreground);
    // Fires the first "OnStart" of the current location and marks it started and visited.
    void StartCurrentLocation();

    // --- Shutdown (cApplication_shutdown.cpp) ---
    // Tells the game it exits, saves, leaves every active state once, opens the publisher
    // page, and deletes the controller, the managers and the states, in that order.
    void Shutdown();
    // Saves at exit: the game (inGame: the current state's SavesGameAtExit), else only the
    // preferences (dropped when no profile exists).
    void SaveAtExit(bool inGame);
    // The game's end closes what the player left open over the game as its own close would, so
    // that the end leaves the game as the player's own way out does: the options dialog as its
    // Ok (the volumes moved are kept), the item maker as its close.
    void CloseDialogsAtExit();
    // The game's end closes the screens that stand over a game, the top one first, each as its
    // close would, until the current state needs no return (a screen's return may reach another
    // screen below it). Each state returns twice at most; a return that leaves the same state
    // current ends the walk.
    void ReturnToGameAtExit();

    // cDisplayInfo
    bool IsDesktopWide() const override;
    bool IsFullscreen() const override;
    bool IsWidescreenActive() const override { return mWidescreen; }
    bool IsWidescreenAllowed() const override { return mConfig.widescreenDefault; }
    bool IsWidescreenWindowModeWide() const override;
    bool GetFullscreenOption() const override { return FullscreenInEffect(); }
    bool IsFullscreenForced() const override { return FullscreenForced(); }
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

    // "root/video" of the configuration: the configured normal and widescreen modes.
    int mVideoWidth = 1024;
    int mVideoHeight = 768;
    int mWidescreenWidth = 1024;
    int mWidescreenHeight = 768;

    // Display state.
    unsigned mModeWidth = 0;   // the game resolution SetDisplayMode chose
    unsigned mModeHeight = 0;
    int mDisplayWidth = 0;     // the display (window or fullscreen) in pixels
    int mDisplayHeight = 0;
    bool mWidescreen = false;  // the widescreen layout is in use
    // Set by FitDisplay: the widescreen layout fitted to the height, its margins shown; the
    // picture is then the whole display.
    bool mWideLayout = false;
    GX50::TVec2 mWidescreenOffset;
    // Unknown (as large as can be) until the desktop is measured.
    int mDesktopWidth = 2147483647;
    int mDesktopHeight = 2147483647;
    int mTaskbarHeight = 0;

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
    // Its id; StateId::kNone without one.
    int GetCurrentStateId() const;

    stAppConfig mConfig;
    // The remaining switches of "streaming_config.xml" (all on by default).
    bool mSoundVolumeEnabled = true;
    bool mMusicVolumeEnabled = true;
    bool mFullScreenEnabled = true;
    bool mUseCustomCursorEnabled = true;
    bool mBrightnessVolumeEnabled = true;
    // Set when the widescreen window mode had to be replaced: a window then never uses the
    // widescreen layout.
    bool mWidescreenWindowAdjusted = false;
    // Set by ToggleFullscreen; the next Draw opens the options dialog.
    bool mReopenOptions = false;
    // Multiplies every frame time.
    float mTimeScale = 1.0f;
    // Shown while the window is inactive, at the opacity of its fade (0..1).
    std::shared_ptr<cObject> mPauseScreen;
    float mPauseScreenFade = 0.0f;

    // --- Game states (cApplication_states.cpp) ---
    // Carries out a pending state request: the current state is left and remembered in the
    // history (unless it is the state being returned from), the requested one is entered.
    // A pending id outside the table is dropped with a log line. A request for an empty slot
    // leaves the application without a current state.
    void SwitchGameState();
    // Leaves the state when it is active (the shutdown leaves an entered state once, and never
    // one that was not entered). The switcher leaves its current state unconditionally.
    void LeaveState(cGameState* state);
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
