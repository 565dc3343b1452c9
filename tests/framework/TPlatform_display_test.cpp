/*
 * Checks the platform layer's display control against the test screen: each test asks TPlatform
 * for a size or fullscreen, then expects GetDisplay and the renderer's viewport to report the same
 * size. TPlatform::SimulateWindowSize makes the window take a size other than the one asked. That
 * setting is global, so tests that set it hold a WindowSizeRefusal, whose destructor clears it and
 * restores kScreenW by kScreenH even when an ASSERT ends the test early. The last tests cover the
 * display mode list, the work area and a headless run's foreground and exit state.
 */
#include "DisplayFixture.h"
#include "support/TestEnv.h"

using namespace GX50;

namespace {

class PlatformDisplayTest : public DisplayTest::Fixture {};

// Ends a simulated refusal of the window size and brings the test screen back.
struct WindowSizeRefusal {
    // The simulation is cleared first; the other order would let the restoring SetDisplay take the
    // simulated size again.
    ~WindowSizeRefusal() {
        TPlatform::SimulateWindowSize(0, 0);
        TPlatform::SetDisplay(DisplayTest::kScreenW, DisplayTest::kScreenH, false);
    }
};

TEST_F(PlatformDisplayTest, SetDisplaySizesTheScreenAndGetDisplayReportsIt) {
    ASSERT_TRUE(TPlatform::SetDisplay(200, 100, false, 0, 0));
    // The outputs start at values GetDisplay must overwrite (fullscreen true, bits 0), so a missed
    // write fails the checks.
    unsigned w = 0, h = 0, bits = 0;
    bool fullscreen = true;
    EXPECT_TRUE(TPlatform::GetDisplay(&w, &h, &fullscreen, &bits, nullptr));
    EXPECT_EQ(w, 200u);
    EXPECT_EQ(h, 100u);
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(bits, 32u);
    EXPECT_EQ(renderer->GetViewport(), TURect(0, 0, 200, 100));
    EXPECT_EQ(renderer->GetClippingRectangle(), TURect(0, 0, 200, 100));

    // Fullscreen is the desktop's size whatever is asked.
    ASSERT_TRUE(TPlatform::SetDisplay(640, 480, true, 0, 0));
    unsigned dw = 0, dh = 0;
    TPlatform::GetDesktopSize(&dw, &dh);
    TPlatform::GetDisplay(&w, &h, &fullscreen, nullptr, nullptr);
    EXPECT_EQ(w, dw);
    EXPECT_EQ(h, dh);
    EXPECT_TRUE(fullscreen);
    EXPECT_TRUE(TPlatform::IsFullscreen());

    LogCapture log;
    // A zero width is refused and logged, leaving the fullscreen display from above, which the
    // next line replaces.
    EXPECT_FALSE(TPlatform::SetDisplay(0, 480, false));
    EXPECT_TRUE(log.Contains("not a display size"));
    ASSERT_TRUE(TPlatform::SetDisplay(DisplayTest::kScreenW, DisplayTest::kScreenH, false));
    EXPECT_FALSE(TPlatform::IsFullscreen());
}

TEST_F(PlatformDisplayTest, TheScreenTakesTheSizeTheWindowGotNotTheSizeAsked) {
    // Declared before the simulation starts, so the destructor runs on every exit from the test.
    const WindowSizeRefusal refusal;
    TPlatform::SimulateWindowSize(120, 90);
    LogCapture log;
    ASSERT_TRUE(TPlatform::SetDisplay(200, 100, false));
    EXPECT_TRUE(log.Contains("200x100 asked, the window has 120x90"));
    unsigned w = 0, h = 0;
    TPlatform::GetDisplay(&w, &h);
    EXPECT_EQ(w, 120u);
    EXPECT_EQ(h, 90u);
    EXPECT_EQ(renderer->GetViewport(), TURect(0, 0, 120, 90));
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(renderer->BeginDraw());
    // ReadPixels writes the size it read back into w and h, which must still be the granted 120 by
    // 90, not the 200 by 100 asked.
    ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
    renderer->EndDraw(false);
    EXPECT_EQ(w, 120u);
    EXPECT_EQ(h, 90u);

    // A size the window reports later is followed once.
    EXPECT_FALSE(TPlatform::FollowWindowSize());
    TPlatform::SimulateWindowSize(140, 100);
    EXPECT_TRUE(TPlatform::FollowWindowSize());
    EXPECT_FALSE(TPlatform::FollowWindowSize());
    TPlatform::GetDisplay(&w, &h);
    EXPECT_EQ(w, 140u);
    EXPECT_EQ(h, 100u);
    EXPECT_EQ(renderer->GetViewport(), TURect(0, 0, 140, 100));

    // A window that gets what is asked again.
    TPlatform::SimulateWindowSize(0, 0);
    ASSERT_TRUE(TPlatform::SetDisplay(DisplayTest::kScreenW, DisplayTest::kScreenH, false));
    TPlatform::GetDisplay(&w, &h);
    EXPECT_EQ(w, DisplayTest::kScreenW);
    EXPECT_EQ(h, DisplayTest::kScreenH);
}

TEST_F(PlatformDisplayTest, FullscreenThatTheWindowSystemRefusesBecomesABorderlessWindowAtTheDisplaysBounds) {
    const WindowSizeRefusal refusal;
    unsigned dw = 0, dh = 0;
    TPlatform::GetDesktopSize(&dw, &dh);
    struct Case {
        const char* what;
        bool refusesFullscreen;  // the window stays 120 x 90 while fullscreen
        bool refusesEverySize;   // ... and whatever else is asked
        bool fallsBack;          // the borderless window is tried
        unsigned width, height;  // the screen then
    };
    const Case cases[] = {
        {"fullscreen granted", false, false, false, dw, dh},
        {"no window manager", true, false, true, dw, dh},
        {"nothing granted", true, true, true, 120, 90},
    };
    for (const Case& c : cases) {
        // The third argument is the negation of refusesEverySize. So in "no window manager" the
        // borderless window gets dw by dh, while in "nothing granted" the screen stays 120 by 90.
        if (c.refusesFullscreen) TPlatform::SimulateWindowSize(120, 90, !c.refusesEverySize);
        LogCapture log;
        ASSERT_TRUE(TPlatform::SetDisplay(640, 480, true)) << c.what;
        EXPECT_EQ(log.Contains("keeps the fullscreen window at 120x90"), c.fallsBack) << c.what;
        unsigned w = 0, h = 0;
        bool fullscreen = false;
        TPlatform::GetDisplay(&w, &h, &fullscreen);
        EXPECT_EQ(w, c.width) << c.what;
        EXPECT_EQ(h, c.height) << c.what;
        EXPECT_TRUE(fullscreen) << c.what;
        EXPECT_EQ(renderer->GetViewport(), TURect(0, 0, c.width, c.height)) << c.what;

        // Fullscreen asked again keeps the window as it is; a window asked leaves it.
        log.Clear();
        ASSERT_TRUE(TPlatform::SetDisplay(640, 480, true)) << c.what;
        EXPECT_FALSE(log.Contains("keeps the fullscreen window")) << c.what;
        TPlatform::GetDisplay(&w, &h);
        EXPECT_EQ(w, c.width) << c.what;
        // Cleared so that in every case the window gets 200 by 100, whatever the earlier case
        // refused.
        TPlatform::SimulateWindowSize(0, 0);
        ASSERT_TRUE(TPlatform::SetDisplay(200, 100, false)) << c.what;
        TPlatform::GetDisplay(&w, &h, &fullscreen);
        EXPECT_EQ(w, 200u) << c.what;
        EXPECT_EQ(h, 100u) << c.what;
        EXPECT_FALSE(fullscreen) << c.what;
    }
}

TEST_F(PlatformDisplayTest, DisplayModesAreNeverEmptyAndTrueColourIs32Bits) {
    TDisplayModeList modes = TPlatform::GetDisplayModes();
    ASSERT_GT(modes.GetCount(), 0u);
    TDisplayMode mode;
    unsigned count = 0;
    while (modes.GetNext(mode)) {
        ++count;
        EXPECT_GT(mode.width, 0u);
        EXPECT_GT(mode.height, 0u);
        // True colour is expected as 32 bits, so a mode of 24 up to 31 bits fails the test.
        EXPECT_TRUE(mode.bits == 32 || mode.bits < 24) << mode.bits;
    }
    // GetNext must visit as many modes as GetCount reports.
    EXPECT_EQ(count, modes.GetCount());
    const TRect work = TPlatform::GetWorkArea();
    EXPECT_FALSE(work.IsEmpty());
}

TEST_F(PlatformDisplayTest, HeadlessRunsAreForegroundUntilDeactivatedAndExitRecordsTheFirstCode) {
    EXPECT_TRUE(TPlatform::IsHeadless());
    EXPECT_TRUE(TPlatform::IsForeground());
    TPlatform::SetForeground(false);  // as a replayed "activate 0" does
    EXPECT_FALSE(TPlatform::IsForeground());
    // Starting the loop makes the run foreground again and, as the last line shows, clears a
    // pending exit.
    TPlatform::StartLoop();
    EXPECT_TRUE(TPlatform::IsForeground());
    EXPECT_FALSE(TPlatform::IsExiting());
    TPlatform::Exit(4);
    // The second call leaves the exit code at 4, the first code given.
    TPlatform::Exit(9);
    EXPECT_TRUE(TPlatform::IsExiting());
    EXPECT_EQ(TPlatform::GetExitCode(), 4);
    TPlatform::StartLoop();
    EXPECT_FALSE(TPlatform::IsExiting());
}

} // namespace
