#include "app/cApplication.h"

#include "core/XmlHelpers.h"
#include "framework/TDesktopRecorder.h"
#include "framework/TPrefsDB.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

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
    EXPECT_EQ(app.GetScreenScale(), GX50::TVec2(1.25f, 0.75f));
}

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

TEST(cApplication, NewProfilesTakeTheApplicationsWidescreenState) {
    std::filesystem::remove(TestEnv::UserDir() + "/prefsdb.dat");
    cApplication app;
    app.mDesktopWidth = 1920;
    app.mDesktopHeight = 1080;
    app.mPrefs.Load();
    EXPECT_TRUE(app.mPrefs.GetWidescreenMode());  // from the desktop
    app.mWidescreen = false;
    app.mPrefs.CreateProfile("Anna");
    EXPECT_FALSE(app.mPrefs.GetWidescreenMode());  // from the window mode in use
    app.mPrefs.Discard(false);
    std::filesystem::remove(TestEnv::UserDir() + "/prefsdb.dat");
}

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
