/*
 * Tests cApplication outside of state switching: the global pointer and the values a new
 * application starts with, the screen scale, the widescreen check, and reading the video block of
 * the configuration with its fallbacks. It also covers the widescreen mode a new profile takes,
 * and opening the publisher page through a desktop service that is replaced by a recorder.
 */
#include "app/cApplication.h"

#include "core/XmlHelpers.h"
#include "framework/TDesktopRecorder.h"
#include "framework/TPrefsDB.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The constructor publishes the application in gApplication and the destructor clears it, so no
// other application may be alive around this test.
TEST(cApplication, IsReachedThroughTheGlobalPointerWhileItLives) {
    EXPECT_EQ(gApplication, nullptr);
    {
        cApplication app;
        EXPECT_EQ(gApplication, &app);
        EXPECT_TRUE(app.mUseHardwareCursor);
        EXPECT_TRUE(app.mDrawDefaultPointer);
        EXPECT_EQ(app.mGameVersion, "0.01");
        EXPECT_EQ(app.mCurrentState, nullptr);
        EXPECT_EQ(app.mSoundManager, nullptr);
    }
    EXPECT_EQ(gApplication, nullptr);
}

TEST(cApplication, ScreenScaleComesFromTheDisplayMatrix) {
    cApplication app;
    app.mDisplayMatrix = GX50::TMat4::Scale(1.25f, 0.75f, 1.0f);
    // The scale is read from the matrix's x and y scale factors.
    EXPECT_EQ(app.GetScreenScale(), GX50::TVec2(1.25f, 0.75f));
}

// Wide means a desktop ratio above 4:3. 1280x960 is exactly 4:3 and 1280x1024 is 5:4, so both
// count as not wide. A height of 0 and a null application also give false.
TEST(IsWideScreen, ComparesTheDesktopRatioWithFourToThree) {
    struct Case {
        int width, height;
        bool wide;
    };
    const Case cases[] = {{1024, 768, false}, {1280, 960, false}, {1280, 720, true}, {1366, 768, true},
                          {1280, 1024, false}, {1920, 0, false}};
    cApplication app;
    for (const Case& c : cases) {
        app.mDesktopWidth = c.width;
        app.mDesktopHeight = c.height;
        EXPECT_EQ(IsWideScreen(&app), c.wide) << c.width << "x" << c.height;
        EXPECT_EQ(app.IsDesktopWide(), c.wide);
    }
    EXPECT_FALSE(IsWideScreen(nullptr));
}

TEST(cApplication, ReadsTheVideoConfigurationWithWidescreenDefaults) {
    cApplication app;
    stXmlDoc doc;
    XmlParseDocument(&doc, "<root><video width='1024' height='768'/></root>");
    // Without widescreen attributes, the widescreen size copies the video size.
    app.ReadVideoConfig(doc.document);
    EXPECT_EQ(app.mVideoWidth, 1024);
    EXPECT_EQ(app.mVideoHeight, 768);
    EXPECT_EQ(app.mWidescreenWidth, 1024);
    EXPECT_EQ(app.mWidescreenHeight, 768);
    XmlFreeDocument(&doc);

    XmlParseDocument(&doc, "<root><video width='1024' height='768' widescreen_width='1366' widescreen_height='768'/></root>");
    app.ReadVideoConfig(doc.document);
    EXPECT_EQ(app.mWidescreenWidth, 1366);
    XmlFreeDocument(&doc);
}

// Each value of zero or below is replaced and logs one line naming config.xml. A bad video size
// falls back to 1024x768 one dimension at a time. One bad widescreen dimension drops the whole
// pair back to the video size, as the cases with 0 and -1 show.
TEST(cApplication, VideoSizesOfZeroOrBelowAreRefusedForTheDefaults) {
    struct Case {
        const char* video;
        int width, height, wideWidth, wideHeight;
        size_t lines;
    };
    const Case cases[] = {
        {"width='-1024' height='-768'", 1024, 768, 1024, 768, 2},
        {"width='0' height='600'", 1024, 600, 1024, 600, 1},
        {"width='800' height='600' widescreen_width='0' widescreen_height='768'", 800, 600, 800, 600, 1},
        {"width='800' height='600' widescreen_width='1366' widescreen_height='-1'", 800, 600, 800, 600, 1},
        {"width='800' height='600' widescreen_width='-5' widescreen_height='-5'", 800, 600, 800, 600, 2},
        {"width='800' height='600' widescreen_width='1066' widescreen_height='600'", 800, 600, 1066, 600, 0},
    };
    for (const Case& c : cases) {
        cApplication app;
        stXmlDoc doc;
        XmlParseDocument(&doc, (std::string("<root><video widescreen_default='true' ") + c.video + "/></root>").c_str());
        LogCapture log;
        app.ReadVideoConfig(doc.document);
        XmlFreeDocument(&doc);
        EXPECT_EQ(app.mVideoWidth, c.width) << c.video;
        EXPECT_EQ(app.mVideoHeight, c.height) << c.video;
        EXPECT_EQ(app.mWidescreenWidth, c.wideWidth) << c.video;
        EXPECT_EQ(app.mWidescreenHeight, c.wideHeight) << c.video;
        EXPECT_EQ(app.mConfig.chosenMode.width, unsigned(c.wideWidth)) << c.video;
        EXPECT_EQ(app.mConfig.chosenMode.height, unsigned(c.wideHeight)) << c.video;
        EXPECT_EQ(log.Lines().size(), c.lines) << c.video;
        for (const std::string& line : log.Lines()) EXPECT_NE(line.find("config.xml"), std::string::npos) << line;
    }
}

// Removing the stored preferences makes Load start with no profiles. The desktop's 1920x1080 then
// decides the widescreen mode.
TEST(cApplication, NewProfilesTakeTheApplicationsWidescreenState) {
    for (const char* file : {"/prefsdb.dat", "/prefsdb.dat.prev"})
        std::filesystem::remove(TestEnv::UserDir() + file);
    cApplication app;
    app.mDesktopWidth = 1920;
    app.mDesktopHeight = 1080;
    app.mPrefs.Load();
    EXPECT_TRUE(app.mPrefs.GetWidescreenMode());  // from the desktop
    // A profile created after this takes mWidescreen, not the desktop's ratio.
    app.mWidescreen = false;
    app.mPrefs.CreateProfile("Anna");
    EXPECT_FALSE(app.mPrefs.GetWidescreenMode());  // from the window mode in use
    app.mPrefs.Discard(false);
    for (const char* file : {"/prefsdb.dat", "/prefsdb.dat.prev"})
        std::filesystem::remove(TestEnv::UserDir() + file);
}

// The recorder takes the place of the desktop instance and lists every call made to it. An empty
// URL opens nothing and keeps the page allowed. The first real URL opens once and clears
// mPublisherPageAllowed, so the second call does nothing.
TEST(cApplication, OpensThePublisherPageAtMostOncePerRun) {
    auto owned = std::make_unique<GX50::TDesktopRecorder>();
    GX50::TDesktopRecorder* desktop = owned.get();
    GX50::TDesktop::SetInstance(std::move(owned));
    cApplication app;
    EXPECT_TRUE(app.mExternalLinksEnabled);
    app.OpenPublisherUrl();  // no URL: nothing, and the page stays allowed
    EXPECT_TRUE(desktop->GetCalls().empty());
    EXPECT_TRUE(app.mPublisherPageAllowed);
    app.mPublisherUrl = "https://example.com/survey";
    app.OpenPublisherUrl();
    app.OpenPublisherUrl();
    EXPECT_EQ(desktop->GetCalls(), std::vector<std::string>{"OpenBrowser https://example.com/survey"});
    EXPECT_FALSE(app.mPublisherPageAllowed);
    GX50::TDesktop::SetInstance(nullptr);
}

} // namespace
