// The game program's run of the demo (demo/), headless and in this process: the main loop with
// the application's callbacks, the demo's replay, a first run with no preferences.
#include "app/RunApplication.h"
#include "app/cApplication.h"

#include "AppTestSupport.h"
#include "framework/THeadlessSettings.h"
#include "framework/TPathResolver.h"
#include "framework/TTexture.h"
#include "scene/cController.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class GameRun : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        demo = TestEnv::DataDir() + "/../../demo";
        GX50::TPathResolver::SetGameFolder(demo);
        std::filesystem::remove(TestEnv::UserDir() + "/prefsdb.dat");
    }
    void TearDown() override {
        for (const char* name : {"KV_FIXED_FRAME_MS", "KV_FRAME_LIMIT", "KV_REPLAY_FILE", "KV_SCREENSHOT"}) ::unsetenv(name);
        GX50::THeadlessSettings::Reload();
        GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
        cController::OpenPool();  // the shutdown closed it
        std::filesystem::remove(TestEnv::UserDir() + "/prefsdb.dat");
        AppTest::TearDown();
    }

    // Runs the program for frames frames with the replay; returns its exit code.
    int Run(unsigned frames, const std::string& replay) {
        ::setenv("KV_FIXED_FRAME_MS", "16", 1);
        ::setenv("KV_FRAME_LIMIT", std::to_string(frames).c_str(), 1);
        ::setenv("KV_REPLAY_FILE", replay.c_str(), 1);
        ::setenv("KV_SCREENSHOT", "user:demo_run.png", 1);
        GX50::THeadlessSettings::Reload();
        cApplication application;
        return RunApplication(nullptr, nullptr, "", 1);
    }

    std::string demo;
};

TEST_F(GameRun, DemoReplayGoesFromTheSplashScreensThroughLoadingIntoTheHall) {
    LogCapture log;
    EXPECT_EQ(Run(345, demo + "/replay.txt"), 0);

    // Fullscreen on the desktop first (the option's default), then the window after Alt+Enter.
    const auto& lines = log.Lines();
    const auto fullscreen = std::find(lines.begin(), lines.end(), "Display mode 1024x768 set!");
    const auto window = std::find(lines.begin(), lines.end(), "Display mode 800x600 set!");
    ASSERT_NE(fullscreen, lines.end());
    ASSERT_NE(window, lines.end());
    EXPECT_LT(fullscreen, window);
    EXPECT_FALSE(log.Contains("Can't load location"));

    // Splash screens, loading, then the play state for the title and the hall.
    std::vector<std::string> switches;
    for (const std::string& line : lines)
        if (line.rfind("State switch: ", 0) == 0) switches.push_back(line);
    EXPECT_EQ(switches, (std::vector<std::string>{"State switch: \"splash_screen\"", "State switch: \"loading\"",
                                                  "State switch: \"play\""}));

    // The last frame shows the pause panel's frame over the hall, whose wall shows dimmed
    // around it.
    auto shot = GX50::TTexture::Get("user:demo_run.png");
    ASSERT_TRUE(shot);
    EXPECT_TRUE(DisplayTest::Near(DisplayTest::PixelOf(*shot, 232, 300), DisplayTest::Argb(255, 235, 220, 180), 6))
        << std::hex << DisplayTest::PixelOf(*shot, 232, 300);
    auto hall = GX50::TTexture::Get("locations/hall/hall_bg.png");
    ASSERT_TRUE(hall);
    const uint32_t wall = DisplayTest::PixelOf(*hall, 700, 20);
    auto dimmed = [](uint32_t colour, int shift, int dim) {
        return int(((colour >> shift) & 0xFF) * (255 - 170) / 255.0 + dim * 170 / 255.0 + 0.5);
    };
    EXPECT_TRUE(DisplayTest::Near(DisplayTest::PixelOf(*shot, 700, 20),
                                  DisplayTest::Argb(255, dimmed(wall, 16, 10), dimmed(wall, 8, 12), dimmed(wall, 0, 20)), 8))
        << std::hex << DisplayTest::PixelOf(*shot, 700, 20) << " " << wall;

    // The publisher page was asked for once, at the end; a headless run only records it.
    EXPECT_EQ(CountCalls("OpenBrowser https://example.org/tessaroo-demo"), 1u);
    EXPECT_EQ(CountCalls("InhibitScreenSaver"), 1u);
    EXPECT_EQ(CountCalls("RestoreScreenSaver"), 1u);
}

TEST(JoinCommandLine, JoinsTheArgumentsAfterTheProgramWithSingleBlanks) {
    const char* none[] = {"game"};
    const char* one[] = {"game", "-streaming"};
    const char* two[] = {"game", "-streaming", "x"};
    const char* trailing[] = {"game", "-streaming", ""};
    EXPECT_EQ(JoinCommandLine(1, none), "");
    EXPECT_EQ(JoinCommandLine(2, one), "-streaming");
    EXPECT_EQ(JoinCommandLine(3, two), "-streaming x");
    EXPECT_EQ(JoinCommandLine(3, trailing), "-streaming ");  // not the streaming command
}

} // namespace
