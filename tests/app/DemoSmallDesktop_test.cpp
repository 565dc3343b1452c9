// The demo started on a desktop that cannot hold its 800 x 600 window (a portrait 768 x 1024
// screen that lists no smaller mode): it plays fullscreen, and neither Alt+Enter nor the Options
// leave it; but the player who chose a window keeps that choice, and the next start on a desktop
// that holds the window plays in one.
#include "DemoProgramWays.h"

#include "core/cPrefs.h"
#include "framework/TEvent.h"
#include "framework/TPlatform.h"
#include "framework/TPrefsDB.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DemoSmallDesktop : public DemoProgramWays {
protected:
    void SetUp() override {
        DemoProgramWays::SetUp();
        // Drawing the tall display is most of a frame's cost; the menus need no more.
        drawEvery = 4;
    }
    void TearDown() override {
        GX50::TPlatform::SimulateDesktopSize(0, 0);
        DemoProgramWays::TearDown();
    }
    // The player's fullscreen option as the next start reads it from the file.
    static bool StoredFullscreen(const std::string& player) {
        cPrefs stored;
        stored.Load();
        const int index = stored.FindProfile(player);
        EXPECT_GE(index, 0) << player;
        stored.GetDatabase()->SetCurrentUser(index);
        return stored.GetFullscreenMode();
    }
    bool Fullscreen() const { return GX50::TPlatform::IsFullscreen(); }
};

TEST_F(DemoSmallDesktop, TheFullscreenTheDesktopForcesIsNotStoredAsThePlayersChoice) {
    // Ada chose a window (the players' fixture makes each so).
    GX50::TPlatform::SimulateDesktopSize(768, 1024);
    // Where there is no sound device, a box comes first, and leaves fullscreen while it shows.
    desktop->SetHasSoundDevice(false);
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(CountCalls("ErrorBox Tessaroo demo Error: No sound device was found. The game plays without sound."), 1u);
    EXPECT_TRUE(Fullscreen());
    EXPECT_EQ(app->mDisplayWidth, 768);
    EXPECT_EQ(app->mDisplayHeight, 1024);
    EXPECT_FALSE(app->mPrefs.GetFullscreenMode());
    EXPECT_FALSE(StoredFullscreen("Ada"));

    // The Options show the display as it is: the button to a window, which does nothing here.
    ClickOn(Find("main_menu", "options_btn"));
    cObject* toWindow = Find("main_menu", "fullscreen_btn");
    cObject* toFullscreen = Find("main_menu", "window_btn");
    ASSERT_TRUE(toWindow && toFullscreen);
    EXPECT_TRUE(toWindow->visible);
    EXPECT_FALSE(toFullscreen->visible);
    ClickOn(toWindow);
    EXPECT_TRUE(Fullscreen());
    EXPECT_TRUE(toWindow->visible);
    EXPECT_FALSE(toFullscreen->visible);
    ClickOn(Find("main_menu", "close_btn"));
    // Nor does Alt+Enter.
    Send(GX50::TEvent::kToggleFullscreen, 0, 0);
    Frames(10);
    EXPECT_TRUE(Fullscreen());
    EXPECT_FALSE(app->mPrefs.GetFullscreenMode());

    ClickOn(Find("main_menu", "quit_btn"), 0);
    ASSERT_TRUE(GX50::TPlatform::IsExiting());
    Shutdown();
    EXPECT_FALSE(StoredFullscreen("Ada"));

    // The next start, on a desktop that holds the window: Ada plays in it.
    GX50::TPlatform::SimulateDesktopSize(0, 0);
    desktop->SetHasSoundDevice(true);
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(app->mPrefs.GetCurrentProfileName(), "Ada");
    EXPECT_FALSE(Fullscreen());
    EXPECT_EQ(app->mDisplayWidth, 800);
    EXPECT_EQ(app->mDisplayHeight, 600);
}

} // namespace
