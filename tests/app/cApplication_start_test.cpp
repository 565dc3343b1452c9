// Start-up: the configuration files, the command line, the display-mode choice, the display
// matrix, the options applied, the window toggle, error boxes and the whole Init.
#include "app/cApplication.h"

#include "AppTestSupport.h"
#include "ProbeState.h"
#include "core/XmlHelpers.h"
#include "framework/TDisplayModeList.h"
#include "framework/TEvent.h"
#include "framework/TPathResolver.h"
#include "framework/TStringTable.h"
#include "game/cGameController.h"
#include "media/cInputManagerImpl.h"
#include "media/cParticlesManager.h"
#include "media/cSoundManager.h"
#include "scene/cController.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using GX50::TDisplayMode;
using GX50::TDisplayModeList;

// Moves the given modes into a TDisplayModeList; the tests pass brace lists, and Modes({}) gives
// an empty list, so only the configured sizes take part.
TDisplayModeList Modes(std::vector<TDisplayMode> modes) { return TDisplayModeList(std::move(modes)); }

// Each test gets a fresh temporary game folder and no stored preferences, and TearDown puts the
// shared platform state back for the tests that follow.
class AppStart : public AppTest {
protected:
    // The path resolver is pointed at the temporary folder so that files made with Write land
    // where the application looks for them. Deleting the preferences file makes every test start
    // from default options.
    void SetUp() override {
        AppTest::SetUp();
        game = TestEnv::MakeTempDir("start");
        GX50::TPathResolver::SetGameFolder(game);
        std::filesystem::remove(Prefs());
    }
    // Shutdown runs only when Init got as far as creating a game controller. The steps after it
    // undo global changes: one start-up test clears gSoundEnabled, the controller pool is
    // reopened, and the game folder goes back to the data directory.
    void TearDown() override {
        if (app.mGameController) app.Shutdown();
        gSoundEnabled = true;
        cController::OpenPool();
        GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
        std::filesystem::remove(Prefs());
        AppTest::TearDown();
    }

    // The preferences live in the user directory, not in the temporary game folder, so SetUp and
    // TearDown must delete them by hand.
    static std::string Prefs() { return TestEnv::UserDir() + "/prefsdb.dat"; }
    void Write(const std::string& name, const std::string& text) { TestEnv::WriteFile(game + "/" + name, text); }
    // Sets the desktop fields directly instead of asking the platform. With the default taskbar of
    // 0, the work area equals the desktop.
    void Desktop(int width, int height, int taskbar = 0) {
        app.mDesktopWidth = width;
        app.mDesktopHeight = height;
        app.mTaskbarHeight = taskbar;
    }
    // The main menu, a probe, entered; the preferences loaded; fullscreen on a desktop of that size.
    cProbeState* StartInFullscreenMenu(int desktopWidth, int desktopHeight) {
        // The probe records the options-dialog calls in mOptionsCalls, which the toggle and
        // error-box tests count.
        auto* menu = new cProbeState(StateId::kMainMenu, "main_menu", &journal);
        app.mStates[StateId::kMainMenu] = menu;
        app.mPendingStateId = StateId::kMainMenu;
        // Enters the pending main menu, so that the state is current when ToggleFullscreen or
        // ShowErrorMessage needs it.
        app.SwitchGameState();
        app.mPrefs.Load();
        Desktop(desktopWidth, desktopHeight);
        // An empty mode list keeps the configured window mode, 1024 x 768 by default, as the
        // normal window.
        app.EnumDisplayModes(Modes({}));
        // The arguments are fullscreen, widescreen and onlyIfChanged. Fullscreen starts without
        // the widescreen layout and always sets the display.
        app.SetDisplayMode(true, false, false);
        return menu;
    }

    cApplication app;
    std::string game;
    // Receives the entries written by the probe states that a test creates.
    std::vector<std::string> journal;
};

// --- Configuration ---

TEST_F(AppStart, ReadsEveryConfigurationKey) {
    stXmlDoc doc;
    XmlParseDocument(&doc, R"(<root>
        <application title="t_id" language="german" game_config="g.xml" advanced_config="a.xml"
                     pause_screen="paused" error_control="1"/>
        <video width="800" height="600" widescreen_default="false" widescreen_width="1066" widescreen_height="600"/>
        </root>)");
    // ReadConfig works on an already parsed document, so the document is freed only after the
    // read.
    app.ReadConfig(doc.document);
    XmlFreeDocument(&doc);
    EXPECT_EQ(app.mConfig.title, "t_id");
    EXPECT_EQ(app.mConfig.language, "german");
    EXPECT_EQ(app.mConfig.gameConfig, "g.xml");
    EXPECT_EQ(app.mConfig.advancedConfig, "a.xml");
    EXPECT_EQ(app.mConfig.pauseScreen, "paused");
    EXPECT_TRUE(app.mConfig.errorControl);
    EXPECT_FALSE(app.mConfig.widescreenDefault);
    // The width comes straight from the video element. The widescreen pair is given in full, so
    // 1066 is kept as it is.
    EXPECT_EQ(app.mVideoWidth, 800);
    EXPECT_EQ(app.mWidescreenWidth, 1066);
    EXPECT_EQ(app.mConfig.chosenMode.width, 800u);  // the normal mode without widescreen_default
    EXPECT_TRUE(app.mConfig.loaded);
}

// A fresh cApplication for each case keeps one case's values out of the next. In every case the
// defaults hold, and loaded is true only when the file parses.
TEST_F(AppStart, MissingOrMalformedConfigurationKeepsTheDefaults) {
    struct Case {
        const char* text;  // null: no file
        const char* logged;
        bool loaded;
    };
    // The three cases are no file at all, a truncated element that fails to parse, and an empty
    // root that parses but sets nothing.
    const Case cases[] = {{nullptr, "missing", false}, {"<root><application title='x'", "does not parse", false},
                          {"<root/>", nullptr, true}};
    for (const Case& c : cases) {
        cApplication fresh;
        // Deleting the file first matters for the first case and for the cases after it: without
        // it, an earlier case's file would still be there.
        std::filesystem::remove(game + "/config.xml");
        if (c.text) Write("config.xml", c.text);
        LogCapture log;
        fresh.LoadConfig();
        EXPECT_EQ(fresh.mConfig.title, "Window Title");
        EXPECT_EQ(fresh.mConfig.gameConfig, "game.xml");
        EXPECT_TRUE(fresh.mConfig.pauseScreen.empty());
        EXPECT_TRUE(fresh.mConfig.widescreenDefault);
        EXPECT_EQ(fresh.mVideoWidth, 1024);
        EXPECT_EQ(fresh.mVideoHeight, 768);
        EXPECT_EQ(fresh.mConfig.loaded, c.loaded);
        // The empty root has nothing to log, so no log line is checked for it.
        if (c.logged) {
            EXPECT_TRUE(log.Contains("config.xml", c.logged)) << c.logged;
        }
    }
}

TEST_F(AppStart, HalfAWidescreenPairMeansTheNormalMode) {
    stXmlDoc doc;
    // Only widescreen_width is given and widescreen_height is missing, so the incomplete pair
    // falls back to the normal 1024 x 768.
    XmlParseDocument(&doc, "<root><video width='1024' height='768' widescreen_width='1366'/></root>");
    app.ReadConfig(doc.document);
    XmlFreeDocument(&doc);
    EXPECT_EQ(app.mWidescreenWidth, 1024);
    EXPECT_EQ(app.mWidescreenHeight, 768);
}

TEST_F(AppStart, PublisherSettingsGiveTheUrlOrNothing) {
    // The first call runs before the settings file exists and leaves the URL empty. The second
    // call reads the url attribute.
    app.LoadPublisherSettings();
    EXPECT_TRUE(app.mPublisherUrl.empty());
    Write("publisher_settings.xml", "<settings url='https://example.org/more'/>");
    app.LoadPublisherSettings();
    EXPECT_EQ(app.mPublisherUrl, "https://example.org/more");
}

// --- Command line and streaming switches ---

TEST_F(AppStart, OnlyTheExactStreamingCommandReadsTheStreamingFile) {
    Write("streaming_config.xml", "<root><SystemConfiguration><DrawDefaultPointer>0</DrawDefaultPointer>"
                                  "</SystemConfiguration></root>");
    // A trailing space, a different case, a missing dash or an extra argument all fail the exact
    // match. Those lines leave mDrawDefaultPointer true, and only the bare switch reads the
    // DrawDefaultPointer 0 from the file.
    for (const char* line : {"-streaming ", "-Streaming", "streaming", "-streaming -x", "-streaming"}) {
        // Both fields are reset before each line so that each line is judged by itself.
        app.mDrawDefaultPointer = true;
        app.mPendingStateId = StateId::kNone;
        app.ParseCommandLine(line);
        EXPECT_EQ(app.mDrawDefaultPointer, std::string(line) != "-streaming") << '"' << line << '"';
        // Every line, whether it matches or not, makes the splash screen the next state.
        EXPECT_EQ(app.mPendingStateId, StateId::kSplashScreen);
    }
}

TEST_F(AppStart, StreamingSwitchesReadTheLeadingNumberOfEachElement) {
    struct Case {
        const char* text;
        bool value;
    };
    // The cases show the leading number of the text deciding the switch: 1, 12abc and " 2" give
    // true, while 0, -3, abc and an empty element give false. The empty text adds no element at
    // all, so the default of true stays.
    const Case cases[] = {{"<X>0</X>", false}, {"<X/>", false},    {"<X>1</X>", true},   {"<X>12abc</X>", true},
                          {"<X>-3</X>", false}, {"<X>abc</X>", false}, {"<X> 2</X>", true}, {"", true}};
    for (const Case& c : cases) {
        for (const char* name : {"SoundVolumeEnabled", "ExternalLinksEnabled", "UseHardwareCursor"}) {
            std::string element = c.text;
            // Replaces every X, so both the opening and the closing tag get the name.
            for (size_t at; (at = element.find('X')) != std::string::npos;) element.replace(at, 1, name);
            // UseHardwareCursor is read under SystemConfiguration. The other two switches are read
            // under UserInterfaceConfiguration / OptionsMenuButton.
            const bool system = std::string(name) == "UseHardwareCursor";
            const std::string text = system ? "<root><SystemConfiguration>" + element + "</SystemConfiguration></root>"
                                            : "<root><UserInterfaceConfiguration><OptionsMenuButton>" + element +
                                                  "</OptionsMenuButton></UserInterfaceConfiguration></root>";
            cApplication fresh;
            stXmlDoc doc;
            XmlParseDocument(&doc, text.c_str());
            fresh.ReadStreamingConfig(doc.document);
            XmlFreeDocument(&doc);
            const bool value = system ? fresh.mUseHardwareCursor
                                      : (name[0] == 'S' ? fresh.mSoundVolumeEnabled : fresh.mExternalLinksEnabled);
            EXPECT_EQ(value, c.value) << text;
        }
    }
}

TEST_F(AppStart, AStreamingFileThatDoesNotParseIsReportedAndLogged) {
    Write("streaming_config.xml", "<root><SystemConfiguration>");
    LogCapture log;
    app.ParseCommandLine("-streaming");
    // On failure, the streamed call count shows how many desktop calls were made in place of the
    // one expected.
    EXPECT_EQ(CountCalls("ErrorBox ##### Error: Can not found streaming_config.xml"), 1u) << desktop->GetCalls().size();
    EXPECT_TRUE(log.Contains("streaming_config.xml", "does not parse"));
    EXPECT_EQ(app.mPendingStateId, StateId::kSplashScreen);

    // A file that is not there is passed over silently.
    std::filesystem::remove(game + "/streaming_config.xml");
    // The count staying at 1 shows that a missing file adds no error box.
    app.ParseCommandLine("-streaming");
    EXPECT_EQ(desktop->GetCalls().size(), 1u);
}

// --- Display modes ---

TEST_F(AppStart, ReplacementModeSearch) {
    // A 1920 x 1080 desktop holds every mode in the table except the case meant not to fit. A
    // width of 0 in a case means the search must fail.
    Desktop(1920, 1080);
    struct Case {
        std::vector<TDisplayMode> modes;
        float ratio;
        unsigned height;
        unsigned width;  // 0: none found
        unsigned foundHeight;
    };
    const float r43 = 4.0f / 3.0f;
    // Worked examples from the table. For 620, the 600 height is 20 away and 768 is 148 away, so
    // 800 x 600 wins. 804 / 600 is about 1.340, within 0.01 of 4:3, but 810 / 600 is 1.35 and is
    // not. For 540, both 480 and 600 are 60 away, so list order decides. Heights of 1200 and 1536
    // exceed the 1080 desktop.
    const Case cases[] = {
        {{{640, 480, 32}, {800, 600, 32}, {1024, 768, 32}}, r43, 620, 800, 600},     // nearest height
        {{{640, 480, 16}, {1024, 768, 24}, {800, 600, 32}}, r43, 480, 800, 600},     // fewer than 32 bits skipped
        {{{1280, 720, 32}, {1280, 960, 32}}, r43, 720, 1280, 960},                   // ratio must match
        {{{804, 600, 32}, {810, 600, 32}}, r43, 600, 804, 600},                      // within 0.01 only
        {{{640, 480, 32}, {800, 600, 32}}, r43, 540, 800, 600},                      // a tie: the later one
        {{{800, 600, 32}, {640, 480, 32}}, r43, 540, 640, 480},
        {{{1600, 1200, 32}, {2048, 1536, 32}}, r43, 1200, 0, 0},                     // none fits the desktop
        {{}, r43, 600, 0, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        TDisplayModeList modes = Modes(cases[i].modes);
        // The output is pre-filled with 7s, so a failed search that left it unwritten is not
        // mistaken for a result.
        stDisplayMode found{7, 7, 7};
        const bool ok = app.FindReplacementMode(modes, cases[i].ratio, cases[i].height, &found);
        EXPECT_EQ(ok, cases[i].width != 0) << i;
        if (ok) {
            EXPECT_EQ(found.width, cases[i].width) << i;
            EXPECT_EQ(found.height, cases[i].foundHeight) << i;
        }
    }
}

TEST_F(AppStart, AWindowTooTallForTheWorkAreaIsReplacedByTheNearestFittingMode) {
    Desktop(1024, 768, 30);  // work area 1024 x 738
    // The work area is 738 high, so 1024 x 768 is too tall. 960 x 720 has only 16 bits and 1280 x
    // 720 is not 4:3, which leaves 800 x 600 as the nearest 4:3 height that fits.
    const std::vector<TDisplayMode> list = {{1024, 768, 32}, {960, 720, 16}, {800, 600, 32}, {640, 480, 32}, {1280, 720, 32}};
    app.EnumDisplayModes(Modes(list));
    EXPECT_EQ(app.mConfig.normalWindowMode.width, 800u);
    EXPECT_EQ(app.mConfig.normalWindowMode.height, 600u);
    EXPECT_FALSE(app.FitsDesktop({1024, 768, 32}));
    EXPECT_TRUE(app.FitsDesktop({1024, 738, 32}));

    cApplication other;
    other.mDesktopWidth = 1024;
    other.mDesktopHeight = 768;
    other.mTaskbarHeight = 30;
    // The only candidates are too tall or of the wrong ratio, so the search fails.
    other.EnumDisplayModes(Modes({{1024, 768, 32}, {1280, 720, 32}}));
    EXPECT_EQ(other.mConfig.normalWindowMode.width, 1024u);  // nothing fits: the configured mode stays
    EXPECT_EQ(other.mConfig.normalWindowMode.height, 768u);
}

TEST_F(AppStart, ANarrowDesktopCentresTheWidescreenLayoutInTheNormalMode) {
    // The desktop ratio 1280 / 1024 = 1.25 is narrower than 1366 x 768. The wide layout is
    // therefore drawn in the 1024-wide normal mode, shifted by (1366 - 1024) / 2 = 171 so that its
    // centre part shows.
    Desktop(1280, 1024);  // 1.25
    app.mWidescreenWidth = 1366;
    app.mWidescreenHeight = 768;
    app.EnumDisplayModes(Modes({{1280, 1024, 32}}));
    EXPECT_EQ(app.mWidescreenOffset, GX50::TVec2(171.0f, 0.0f));
    EXPECT_EQ(app.mWidescreenWidth, 1024);
    EXPECT_EQ(app.mConfig.widescreenWindowMode.width, 1024u);
    EXPECT_FALSE(app.mWidescreenWindowAdjusted);
}

TEST_F(AppStart, WithoutWidescreenDefaultTheWideModeFollowsTheDesktop) {
    Desktop(1920, 1080);
    app.mVideoWidth = 800;
    app.mVideoHeight = 600;
    app.mConfig.widescreenDefault = false;
    app.EnumDisplayModes(Modes({{1920, 1080, 32}}));
    // 600 x 1920 / 1080 = 1066.67, which truncates to 1066. The window mode stays at the 800-wide
    // normal size.
    EXPECT_EQ(app.mWidescreenWidth, 1066);  // 600 x 1920 / 1080, fraction dropped
    EXPECT_EQ(app.mWidescreenHeight, 600);
    EXPECT_EQ(app.mConfig.widescreenWindowMode.width, 800u);
}

TEST_F(AppStart, AWidescreenWindowThatDoesNotFitFallsBackToTheNormalWindow) {
    // The work area is 1280 x 770, too narrow for a 1366-wide window, so the widescreen window
    // falls back to the normal 1024 x 768 and is marked as adjusted.
    Desktop(1280, 800, 30);
    app.mWidescreenWidth = 1366;
    app.mWidescreenHeight = 768;
    app.EnumDisplayModes(Modes({{1280, 800, 32}}));
    EXPECT_TRUE(app.mWidescreenWindowAdjusted);
    EXPECT_EQ(app.mConfig.widescreenWindowMode.width, 1024u);
    EXPECT_EQ(app.mConfig.widescreenWindowMode.height, 768u);
    // While adjusted, a window never takes the widescreen layout.
    app.SetDisplayMode(false, true, false);
    EXPECT_EQ(app.mModeWidth, 1024u);
    EXPECT_EQ(app.mDisplayMatrix[12], 0.0f);
}

TEST_F(AppStart, DisplayMatrixScalesAndCentresTheGame) {
    // One scale across and down on every display; the picture centred, between bars where the
    // display is of another shape, and clipped to itself unless the widescreen layout's margins
    // are to be seen.
    struct Case {
        const char* what;
        int desktopW, desktopH, videoW, videoH, wideW, wideH;
        bool wideDefault, fullscreen, widescreen;
        unsigned displayW, displayH, gameW, gameH;
        float scale, tx, ty;
        GX50::TURect clip;
    };
    // Worked cases. Pillar-boxed: 1080 / 600 = 1.8, the 800 columns become 1440, and (1920 - 1440)
    // / 2 = 240. 5:4: 1280 / 800 = 1.6, 600 rows become 960, and (1024 - 960) / 2 = 32. Portrait:
    // 768 / 1024 = 0.75, and (1024 - 576) / 2 = 224. Wide layout: the shift centres the 1024-wide
    // normal area, (1920 - 1440) / 2 = 240, so the 1366 layout's margins fall on the sides.
    const Case cases[] = {
        {"window", 1024, 768, 800, 600, 800, 600, true, false, false, 800, 600, 800, 600, 1, 0, 0, {0, 0, 800, 600}},
        {"4:3 fullscreen", 1600, 1200, 800, 600, 800, 600, true, true, false, 1600, 1200, 800, 600, 2, 0, 0,
         {0, 0, 1600, 1200}},
        {"pillar-boxed", 1920, 1080, 800, 600, 800, 600, false, true, true, 1920, 1080, 1066, 600, 1.8f, 240, 0,
         {240, 0, 1440, 1080}},
        {"pillar-boxed, option off", 1920, 1080, 800, 600, 800, 600, false, true, false, 1920, 1080, 800, 600, 1.8f,
         240, 0, {240, 0, 1440, 1080}},
        {"wide layout", 1920, 1080, 1024, 768, 1366, 768, true, true, true, 1920, 1080, 1366, 768, 1.40625f, 240, 0,
         {0, 0, 1920, 1080}},
        {"wide layout on a wider desktop", 2560, 1080, 1024, 768, 1366, 768, true, true, true, 2560, 1080, 1366, 768,
         1.40625f, 560, 0, {0, 0, 2560, 1080}},
        {"wide desktop, option off", 1920, 1080, 1024, 768, 1366, 768, true, true, false, 1920, 1080, 1024, 768,
         1.40625f, 240, 0, {240, 0, 1440, 1080}},
        {"5:4 fullscreen", 1280, 1024, 800, 600, 800, 600, false, true, false, 1280, 1024, 800, 600, 1.6f, 0, 32,
         {0, 32, 1280, 960}},
        {"5:4 fullscreen, wide layout configured", 1280, 1024, 1024, 768, 1366, 768, true, true, true, 1280, 1024,
         1024, 768, 1.25f, 0, 32, {0, 32, 1280, 960}},
        {"wide window", 1920, 1080, 1024, 768, 1366, 768, true, false, true, 1366, 768, 1366, 768, 1, 171, 0,
         {0, 0, 1366, 768}},
        {"portrait", 768, 1024, 1024, 768, 1024, 768, true, true, false, 768, 1024, 1024, 768, 0.75f, 0, 224,
         {0, 224, 768, 576}},
        // A window the window system keeps at another shape than asked has bars as fullscreen
        // has; where the picture's sides fall inside pixels, the clip holds those whose centres
        // the picture covers.
        {"window kept wider", 1280, 800, 800, 600, 800, 600, false, false, false, 960, 540, 800, 600, 0.9f, 120, 0,
         {120, 0, 720, 540}},
        {"window kept at 1000 x 700", 1280, 800, 800, 600, 800, 600, false, false, false, 1000, 700, 800, 600,
         7.0f / 6.0f, 100.0f / 3.0f, 0, {33, 0, 934, 700}},
    };
    for (const Case& c : cases) {
        cApplication fresh;
        fresh.mDesktopWidth = c.desktopW;
        fresh.mDesktopHeight = c.desktopH;
        fresh.mVideoWidth = c.videoW;
        fresh.mVideoHeight = c.videoH;
        fresh.mWidescreenWidth = c.wideW;
        fresh.mWidescreenHeight = c.wideH;
        fresh.mConfig.widescreenDefault = c.wideDefault;
        // An empty mode list leaves the configured window sizes as they are, so each case's
        // display size comes only from the simulated window.
        fresh.EnumDisplayModes(Modes({}));
        // The window gets the size asked: the desktop of the case, not this machine's.
        GX50::TPlatform::SimulateWindowSize(c.displayW, c.displayH);
        LogCapture log;
        fresh.SetDisplayMode(c.fullscreen, c.widescreen, false);
        // The simulation is reset as soon as the mode is set, so it does not carry into the next
        // case.
        GX50::TPlatform::SimulateWindowSize(0, 0);
        EXPECT_EQ(fresh.mDisplayWidth, int(c.displayW)) << c.what;
        EXPECT_EQ(fresh.mDisplayHeight, int(c.displayH)) << c.what;
        EXPECT_EQ(fresh.mModeWidth, c.gameW) << c.what;
        EXPECT_EQ(fresh.mModeHeight, c.gameH) << c.what;
        // Entries 0, 5 and 10 carry the one scale on each axis, and 12 and 13 the translation of
        // the 4 x 4 matrix.
        for (int i : {0, 5, 10}) EXPECT_FLOAT_EQ(fresh.mDisplayMatrix[i], c.scale) << c.what << " " << i;
        EXPECT_FLOAT_EQ(fresh.mDisplayMatrix[12], c.tx) << c.what;
        EXPECT_FLOAT_EQ(fresh.mDisplayMatrix[13], c.ty) << c.what;
        EXPECT_EQ(fresh.mWidescreen, c.widescreen) << c.what;
        EXPECT_TRUE(log.Contains("Display mode " + std::to_string(c.displayW) + "x" + std::to_string(c.displayH) + " set!"))
            << c.what;
        // false clips to the picture itself. true opens the clip to the whole display for layouts
        // whose margins are to be seen.
        fresh.SetGameClip(false);
        EXPECT_EQ(GX50::TRenderer::GetInstance()->GetClippingRectangle(), c.clip) << c.what;
        fresh.SetGameClip(true);
        EXPECT_EQ(GX50::TRenderer::GetInstance()->GetClippingRectangle(), GX50::TURect(0, 0, c.displayW, c.displayH))
            << c.what;
    }
}

TEST_F(AppStart, TheMatrixAndTheLineFollowTheSizeTheWindowGotAndEverySizeItReports) {
    // The destructor restores the simulated size and the platform display when the test leaves its
    // scope, whether or not an expectation failed first.
    struct Refusal {
        ~Refusal() {
            GX50::TPlatform::SimulateWindowSize(0, 0);
            GX50::TPlatform::SetDisplay(DisplayTest::kScreenW, DisplayTest::kScreenH, false);
        }
    } refusal;
    Desktop(1280, 800);
    app.EnumDisplayModes(Modes({}));
    // Fullscreen asked, the window stays 1024 x 768 (no window manager to grant it).
    GX50::TPlatform::SimulateWindowSize(1024, 768);
    LogCapture log;
    // The log line and the matrix follow the 1024 x 768 the window was given, not the 1280 x 800
    // desktop asked for.
    app.SetDisplayMode(true, false, false);
    EXPECT_TRUE(log.Contains("Display mode 1024x768 set!"));
    EXPECT_FALSE(log.Contains("Display mode 1280x800 set!"));
    EXPECT_EQ(app.mDisplayWidth, 1024);
    EXPECT_EQ(app.mDisplayHeight, 768);
    EXPECT_FLOAT_EQ(app.mDisplayMatrix[0], 1.0f);
    EXPECT_FLOAT_EQ(app.mDisplayMatrix[5], 1.0f);
    EXPECT_EQ(GX50::TRenderer::GetInstance()->GetViewport(), GX50::TURect(0, 0, 1024, 768));

    // The window reports another size later: everything follows it, once.
    GX50::TPlatform::SimulateWindowSize(640, 400);
    GX50::TEvent resize;
    resize.mType = GX50::TEvent::kResize;
    resize.mX = 640;
    resize.mY = 400;
    log.Clear();
    EXPECT_TRUE(app.HandleEvent(resize));
    EXPECT_TRUE(log.Contains("Display mode 640x400 set!"));
    EXPECT_EQ(app.mDisplayWidth, 640);
    // One scale, the 1024 x 768 picture 400 pixels high between bars.
    EXPECT_FLOAT_EQ(app.mDisplayMatrix[0], 400.0f / 768.0f);
    EXPECT_FLOAT_EQ(app.mDisplayMatrix[5], 400.0f / 768.0f);
    EXPECT_FLOAT_EQ(app.mDisplayMatrix[12], (640.0f - 1024.0f * 400.0f / 768.0f) * 0.5f);
    EXPECT_EQ(GX50::TRenderer::GetInstance()->GetViewport(), GX50::TURect(0, 0, 640, 400));
    log.Clear();
    // The same size reported a second time logs nothing, so an unchanged display is not set again.
    app.HandleEvent(resize);
    EXPECT_FALSE(log.Contains("Display mode"));
}

TEST_F(AppStart, SetDisplayModeSetsTheViewportAndSkipsAnUnchangedDisplay) {
    Desktop(1024, 768);
    app.mVideoWidth = 640;
    app.mVideoHeight = 480;
    app.mWidescreenWidth = 640;
    app.mWidescreenHeight = 480;
    app.EnumDisplayModes(Modes({}));
    // A window, without the widescreen layout, with onlyIfChanged off.
    app.SetDisplayMode(false, false, false);
    GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
    EXPECT_EQ(renderer->GetViewport(), GX50::TURect(0, 0, 640, 480));
    EXPECT_EQ(renderer->GetClippingRectangle(), GX50::TURect(0, 0, 640, 480));
    EXPECT_EQ(renderer->GetOption("width"), "4096");
    unsigned width = 0, height = 0;
    GX50::TPlatform::GetDisplay(&width, &height);
    EXPECT_EQ(width, 640u);

    // With onlyIfChanged, an unchanged display is not set again (the matrix still is).
    ASSERT_TRUE(GX50::TPlatform::SetDisplay(320, 240, false));
    app.mVideoWidth = 320;  // as if the mode had been set to another game size meanwhile
    app.mVideoHeight = 240;
    // The window mode stays at 640 x 480, set by EnumDisplayModes, while the game size is now 320
    // x 240. The display width reads 640 afterwards, and the matrix scales by 640 / 320 = 2.
    app.SetDisplayMode(false, false, true);
    GX50::TPlatform::GetDisplay(&width, &height);
    EXPECT_EQ(width, 640u);
    EXPECT_FLOAT_EQ(app.mDisplayMatrix[0], 2.0f);
}

// --- Options ---

// A desktop that cannot hold the window forces fullscreen, but the player's option keeps the
// window the player chose: the next start on a desktop that holds it plays in a window again.
TEST_F(AppStart, ApplyOptionsPlaysFullscreenWhereAWindowDoesNotFitWithoutStoringIt) {
    app.mPrefs.Load();
    app.mPrefs.SetFullscreenMode(false);
    app.mPrefs.Save();
    Desktop(1024, 768, 40);  // the 1024 x 768 window needs 768 rows, the work area has 728
    app.EnumDisplayModes(Modes({}));
    // Stops the test when the premise fails: the window must not fit, or the rest proves nothing.
    ASSERT_FALSE(app.FitsDesktop(app.mConfig.normalWindowMode));
    app.ApplyOptions();
    EXPECT_TRUE(GX50::TPlatform::IsFullscreen());
    EXPECT_TRUE(app.FullscreenInEffect());
    // Only the effective mode is fullscreen. Neither the option in memory nor the stored copy
    // changes.
    EXPECT_FALSE(app.mPrefs.GetFullscreenMode());
    cPrefs stored;
    stored.Load();
    EXPECT_FALSE(stored.GetFullscreenMode());

    // A second start on a 1280 x 1024 desktop with a 40-row taskbar has a work area of 1280 x 984,
    // which holds the 1024 x 768 window, so the stored window option takes effect.
    cApplication next;
    next.mDesktopWidth = 1280;
    next.mDesktopHeight = 1024;
    next.mTaskbarHeight = 40;
    next.EnumDisplayModes(Modes({}));
    next.mPrefs.Load();
    next.ApplyOptions();
    EXPECT_FALSE(GX50::TPlatform::IsFullscreen());
    EXPECT_EQ(next.mDisplayWidth, 1024);
}

TEST_F(AppStart, ApplyOptionsSetsTheGroupVolumesAndTheCursor) {
    app.mPrefs.Load();
    stOptions options;
    app.mPrefs.GetOptions(&options);
    // Volumes are percentages that become fractions: 20 gives 0.2.
    options.music_volume = 20;
    options.sfx_volume = 70;
    options.vo_volume = 90;
    options.custom_cursors = false;
    options.fullscreen_mode = false;
    app.mPrefs.SetOptions(options);
    Desktop(1920, 1080);
    app.EnumDisplayModes(Modes({}));
    cSoundManager sounds;
    app.mSoundManager = &sounds;
    cDrawnInputManager input;
    input.mCustomCursors = true;
    // The cursor starts hidden so the test can see that ApplyOptions shows it.
    input.ShowCursor(false);
    app.mInputManager = &input;
    app.ApplyOptions();
    EXPECT_FLOAT_EQ(sounds.GetGroupVolume("music"), 0.2f);
    EXPECT_FLOAT_EQ(sounds.GetGroupVolume("sound"), 0.7f);
    // The sfx volume sets both the sound group and the ambient group.
    EXPECT_FLOAT_EQ(sounds.GetGroupVolume("ambient"), 0.7f);
    EXPECT_FLOAT_EQ(sounds.GetGroupVolume("vo"), 0.9f);
    EXPECT_FALSE(input.mCustomCursors);
    EXPECT_TRUE(input.mCursorVisible);
    EXPECT_FALSE(GX50::TPlatform::IsFullscreen());
    // The pointers are cleared so that the application holds none to the locals, which are
    // destroyed when the test returns.
    app.mSoundManager = nullptr;
    app.mInputManager = nullptr;
}

TEST_F(AppStart, ToggleFullscreenSavesTheOptionAndOpensTheOptionsDialog) {
    cProbeState* menu = StartInFullscreenMenu(1920, 1080);

    // Toggles from the fullscreen start to a window. The option is saved and the options dialog is
    // opened at once, once.
    app.ToggleFullscreen();
    EXPECT_FALSE(app.mPrefs.GetFullscreenMode());
    EXPECT_FALSE(GX50::TPlatform::IsFullscreen());
    EXPECT_TRUE(app.mReopenOptions);
    EXPECT_EQ(menu->mOptionsCalls, 1);
    // The reopen flag is handled by the next Draw, which opens the dialog a second time and clears
    // the flag.
    app.Draw();  // the request is carried out by the next frame
    EXPECT_FALSE(app.mReopenOptions);
    EXPECT_EQ(menu->mOptionsCalls, 2);
    cPrefs stored;
    stored.Load();
    EXPECT_FALSE(stored.GetFullscreenMode());
    stored.Discard(false);

    // A window that does not fit: no toggle at all.
    Desktop(800, 600);
    app.ToggleFullscreen();
    EXPECT_FALSE(app.mPrefs.GetFullscreenMode());
    EXPECT_EQ(menu->mOptionsCalls, 2);
}

TEST_F(AppStart, AnErrorBoxLeavesFullscreenWithoutTouchingTheOptions) {
    cProbeState* menu = StartInFullscreenMenu(1024, 768);
    LogCapture log;
    // The %s and %n pass through into the box unformatted. The empty message that follows adds no
    // box.
    app.ShowErrorMessage("Out of %s %n luck");
    app.ShowErrorMessage("");  // nothing
    EXPECT_EQ(desktop->GetCalls(), (std::vector<std::string>{"ErrorBox ##### Error: Out of %s %n luck"}));
    const auto& lines = log.Lines();
    // The display is set to a 1024 x 768 window for the box. Fullscreen is on again afterwards,
    // with the option and the dialog left alone.
    const auto window = std::find(lines.begin(), lines.end(), "Display mode 1024x768 set!");
    EXPECT_NE(window, lines.end());
    EXPECT_TRUE(GX50::TPlatform::IsFullscreen());
    EXPECT_TRUE(app.mPrefs.GetFullscreenMode());
    EXPECT_FALSE(app.mReopenOptions);
    EXPECT_EQ(menu->mOptionsCalls, 0);
}

TEST_F(AppStart, ScriptDisplayFlagsFollowTheFullscreenOption) {
    app.mPrefs.Load();
    Desktop(1920, 1080);
    // An empty list keeps the 4:3 window, while the desktop is 16:9.
    app.EnumDisplayModes(Modes({}));  // the 1024 x 768 window is 4:3
    cGameController controller;
    controller.SetDisplayInfo(&app);
    app.mPrefs.SetFullscreenMode(true);
    // The flags are read through the controller on each query, so changing the option afterwards
    // changes them without any other call.
    EXPECT_TRUE(controller.GetFlag("$fullscreen"));
    EXPECT_TRUE(controller.GetFlag("$widescreen"));  // the wide desktop
    app.mPrefs.SetFullscreenMode(false);
    EXPECT_FALSE(controller.GetFlag("$fullscreen"));
    EXPECT_FALSE(controller.GetFlag("$widescreen"));  // the 4:3 window
    // With widescreenDefault off, $widescreen is false even in fullscreen on the wide desktop.
    app.mConfig.widescreenDefault = false;
    app.mPrefs.SetFullscreenMode(true);
    EXPECT_FALSE(controller.GetFlag("$widescreen"));
    app.mPrefs.Discard(false);
}

// --- The whole start-up ---

TEST_F(AppStart, StreamingFileChoosesTheDrawnCursorBeforeTheInputManagerIsMade) {
    Write("streaming_config.xml", "<root><SystemConfiguration><UseHardwareCursor>0</UseHardwareCursor>"
                                  "</SystemConfiguration></root>");
    // UseHardwareCursor 0 from the streaming file chooses the drawn input manager. The plain start
    // below gets the hardware one.
    ASSERT_TRUE(app.Init("-streaming"));
    EXPECT_NE(dynamic_cast<cDrawnInputManager*>(app.mInputManager), nullptr);
    EXPECT_TRUE(app.mWindowActive);
    app.Shutdown();

    cApplication plain;
    ASSERT_TRUE(plain.Init(""));
    EXPECT_NE(dynamic_cast<cHardwareInputManager*>(plain.mInputManager), nullptr);
    plain.Shutdown();
}

TEST_F(AppStart, WithoutASoundDeviceTheLocalizedTextIsShownAsItIsAndTheGameIsSilent) {
    // The title attribute is a string id. It resolves through the table to Demo, and the sound
    // message keeps its % signs as written.
    Write("strings.xml", R"(<strings><string id="game_title" english="Demo"/>
        <string id="sound_card_not_found" english="100% sure: no %s%n card"/></strings>)");
    Write("config.xml", "<root><application title='game_title'/></root>");
    GX50::TPlatform::GetStringTable()->Load("strings.xml");
    desktop->SetHasSoundDevice(false);
    ASSERT_TRUE(app.Init(""));
    EXPECT_EQ(CountCalls("ErrorBox Demo Error: 100% sure: no %s%n card"), 1u);
    // A missing sound device silences the whole game. TearDown restores this global.
    EXPECT_FALSE(gSoundEnabled);
    EXPECT_EQ(GX50::TPlatform::GetConfig(GX50::TPlatform::kWindowTitle), "Demo");
}

TEST_F(AppStart, StartUpGoesFromTheSplashScreenThroughLoadingToTheMainMenu) {
    // The start location is second, while the menu location main_menu is where the loading
    // sequence ends.
    Write("game.xml", R"(<root><game_controller locations="locations.xml"/></root>)");
    Write("locations.xml", R"(<root start_location="second">
        <location id="main_menu" source="menu.xml" game_state="play"/>
        <location id="second" source="second.xml" game_state="play"/></root>)");
    Write("menu.xml", R"(<root><object name="menu"/></root>)");
    Write("second.xml", R"(<root><object name="second"/></root>)");
    LogCapture log;
    ASSERT_TRUE(app.Init(""));
    // No branding file: the sequence is empty and the first update asks for loading.
    ASSERT_NE(app.mCurrentState, nullptr);
    EXPECT_EQ(app.mCurrentState->GetId(), StateId::kSplashScreen);
    app.Update(0.04f);
    EXPECT_EQ(app.GetCurrentStateId(), StateId::kLoading);
    // At most 30 updates of 0.04 seconds, so a start-up that stalls fails the test instead of
    // hanging it.
    for (int i = 0; i < 30 && app.mGameController->GetCurrentLocationName() != "main_menu"; ++i) app.Update(0.04f);
    EXPECT_EQ(app.mGameController->GetCurrentLocationName(), "main_menu");
    EXPECT_EQ(app.GetCurrentStateId(), StateId::kPlay);
    // Every location was loaded while loading; neither start-up state can be gone back to.
    EXPECT_TRUE(app.mGameController->GetLocationRoot("second"));
    EXPECT_TRUE(app.mStateHistory.empty());
    EXPECT_TRUE(app.mParticlesManager && app.mParticlesManager->IsInitialized());
    std::vector<std::string> switches;
    for (const std::string& line : log.Lines())
        if (line.rfind("State switch: ", 0) == 0) switches.push_back(line);
    EXPECT_EQ(switches, (std::vector<std::string>{"State switch: \"splash_screen\"", "State switch: \"loading\"",
                                                  "State switch: \"play\""}));
}

} // namespace
