// The demo in a window that does not get the size asked for (a window system without a window
// manager, or one that refuses the mode): the hall is drawn for the size the window got and a
// click on the garden door drawn under the pointer opens it. And the demo started on desktops of
// every shape with the widescreen option as a player's preferences hold it: the picture keeps
// its proportions between black bars, and a click reaches what is drawn under it.
#include "DemoFixture.h"

#include "core/cPrefs.h"
#include "framework/TDisplayModeList.h"
#include "framework/TEvent.h"
#include "framework/TPlatform.h"
#include "support/TestEnv.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <tuple>

namespace {

class DemoDisplay : public DemoGame {
protected:
    void SetUp() override {
        DemoGame::SetUp();
        OnADesktopOf(1280, 800);
        // The hall entered and settled.
        Replay("", 3);
        readBack = GX50::TRenderer::GetInstance()->AddEndDrawHook([this] {
            if (!readEveryFrame && !readNext) return;
            readNext = false;
            unsigned w = 0, h = 0;
            GX50::TRenderer::GetInstance()->ReadPixels(frame, w, h);
            frameWidth = w;
        });
    }
    void TearDown() override {
        GX50::TRenderer::GetInstance()->RemoveEndDrawHook(readBack);
        GX50::TPlatform::SimulateWindowSize(0, 0);
        GX50::TPlatform::SetDisplay(DisplayTest::kScreenW, DisplayTest::kScreenH, false);
        input.SetHost(nullptr);
        DemoGame::TearDown();
    }
    // The pixel (x, y) of the frame drawn last, in window pixels.
    uint32_t Pixel(int x, int y) const { return frame[size_t(y) * frameWidth + size_t(x)]; }
    // (x, y) lies in the frame read last.
    bool InFrame(int x, int y) const {
        return x >= 0 && y >= 0 && unsigned(x) < frameWidth && size_t(y) * frameWidth < frame.size();
    }
    // Draws the hall with and without the door: true when the door is what is drawn at window
    // pixel (x, y).
    bool DoorDrawnAt(int x, int y, const char* name = "garden") {
        cObject* door = controller->GetLocationRoot("hall")->FindChild(name, true);
        readNext = true;
        app.Draw();
        if (!InFrame(x, y)) return false;
        const uint32_t with = Pixel(x, y);
        door->SetVisible(false, 0.0f, false);
        readNext = true;
        app.Draw();
        const uint32_t without = Pixel(x, y);
        door->SetVisible(true, 0.0f, false);
        return !DisplayTest::Near(with, without, 8);
    }

    int readBack = 0;
    // The frames read back: every one, or the next alone.
    bool readEveryFrame = true;
    bool readNext = false;
    std::vector<uint32_t> frame;
    unsigned frameWidth = 0;
};

TEST_F(DemoDisplay, AClickLandsOnTheDoorDrawnUnderItWhenTheWindowKeepsAnotherSize) {
    // An 800 x 600 window asked for; the window system keeps it at 640 x 480.
    GX50::TPlatform::SimulateWindowSize(640, 480);
    LogCapture log;
    app.SetDisplayMode(false, false, false);
    EXPECT_TRUE(log.Contains("Display mode 640x480 set!"));
    EXPECT_FALSE(log.Contains("Display mode 800x600 set!"));
    // The door spans 620..750 x 150..410 of the hall: its point (680, 300) is window pixel
    // (544, 240); the same point of the window was the door's only if nothing scales it.
    EXPECT_TRUE(DoorDrawnAt(544, 240));
    EXPECT_EQ(frameWidth, 640u);
    const std::vector<std::string> where = Replay("5 move 544 240\n8 down 544 240\n10 up 544 240\n", 60);
    EXPECT_EQ(where[3], "hall");
    EXPECT_EQ(where[59], "garden");
}

TEST_F(DemoDisplay, AfterTheWindowReportsItsSizeTheClickFollowsTheDoorAgain) {
    // Fullscreen asked; the window stays 1024 x 768 at first and reports 960 x 540 later.
    GX50::TPlatform::SimulateWindowSize(1024, 768);
    app.SetDisplayMode(true, false, false);
    EXPECT_EQ(app.mDisplayWidth, 1024);
    GX50::TPlatform::SimulateWindowSize(960, 540);
    GX50::TEvent resize;
    resize.mType = GX50::TEvent::kResize;
    resize.mX = 960;
    resize.mY = 540;
    LogCapture log;
    app.HandleEvent(resize);
    EXPECT_TRUE(log.Contains("Display mode 960x540 set!"));
    // (680, 300) of the hall at 0.9, the picture centred between bars 120 pixels wide: window
    // pixel (732, 270).
    EXPECT_TRUE(DoorDrawnAt(732, 270));
    EXPECT_EQ(frameWidth, 960u);
    const std::vector<std::string> where = Replay("5 move 732 270\n8 down 732 270\n10 up 732 270\n", 60);
    EXPECT_EQ(where[59], "garden");
}

// A desktop the demo starts on.
struct stDesktop {
    const char* name;
    int width, height;
};
const stDesktop kDesktops[] = {
    {"FourByThree", 1024, 768},   {"FiveByFour", 1280, 1024},    {"SixteenByTen", 1680, 1050},
    {"SixteenByNine", 1920, 1080}, {"TwentyOneByNine", 2560, 1080}, {"Portrait", 1080, 1920},
};
// The widescreen option in the preferences: stored by a player made on a wide desktop (on) or on
// a 4:3 one (off), or never stored (the first start sets it from the desktop).
enum class eStored { kOn, kOff, kNeverSet };

class DemoOnEveryDesktop : public DemoDisplay,
                           public ::testing::WithParamInterface<std::tuple<stDesktop, eStored, bool>> {
protected:
    const stDesktop& Desktop() const { return std::get<0>(GetParam()); }
    eStored Stored() const { return std::get<1>(GetParam()); }
    bool Fullscreen() const { return std::get<2>(GetParam()); }

    void SetUp() override {
        DemoDisplay::SetUp();
        RemovePrefs();
        if (Stored() != eStored::kNeverSet) {
            cPrefs made;
            made.Load();
            ASSERT_TRUE(made.CreateProfile("Ann"));
            made.SetWidescreenMode(Stored() == eStored::kOn);
            made.SetFullscreenMode(Fullscreen());
            ASSERT_TRUE(made.Save());
        }
        OnADesktopOf(Desktop().width, Desktop().height);
        // A fullscreen window covers the desktop; a window gets the size asked.
        if (Fullscreen()) GX50::TPlatform::SimulateWindowSize(unsigned(Desktop().width), unsigned(Desktop().height));
        // The display as start-up shows it: the stored options, then the options applied.
        app.mPrefs.Load();
        if (Stored() == eStored::kNeverSet) app.mPrefs.SetFullscreenMode(Fullscreen());
        stOptions options;
        app.mPrefs.GetOptions(&options);
        app.SetDisplayMode(options.fullscreen_mode, options.widescreen_mode, false);
        app.ApplyOptions();
        ASSERT_EQ(GX50::TPlatform::IsFullscreen(), Fullscreen());
    }
    void TearDown() override {
        RemovePrefs();
        DemoDisplay::TearDown();
    }
    static void RemovePrefs() {
        for (const char* suffix : {"", ".prev", ".bak", ".corrupt"})
            std::filesystem::remove(TestEnv::UserDir() + "/prefsdb.dat" + suffix);
    }

    // Pixels of the bars (the display outside the picture, whose corner is at (left, top) and
    // whose size is width x height display pixels) that are not black: every other row and column
    // of them, and the rows and columns next to the picture.
    int LitInTheBars(float left, float top, float width, float height) const {
        const int w = int(frameWidth), h = int(frame.size() / std::max(frameWidth, 1u));
        const int x0 = std::clamp(int(std::floor(left)), 0, w), x1 = std::clamp(int(std::ceil(left + width)), x0, w);
        const int y0 = std::clamp(int(std::floor(top)), 0, h), y1 = std::clamp(int(std::ceil(top + height)), y0, h);
        int lit = 0;
        const auto scan = [&](int xa, int xb, int ya, int yb) {
            for (int y = ya; y < yb; y = (y + 2 < yb || y == yb - 1) ? y + 2 : yb - 1)
                for (int x = xa; x < xb; x = (x + 2 < xb || x == xb - 1) ? x + 2 : xb - 1)
                    if ((Pixel(x, y) & 0xFFFFFFu) != 0) ++lit;
        };
        scan(0, x0, 0, h);   // left
        scan(x1, w, 0, h);   // right
        scan(x0, x1, 0, y0); // top
        scan(x0, x1, y1, h); // bottom
        return lit;
    }
};

TEST_P(DemoOnEveryDesktop, ThePictureKeepsItsProportionsBetweenBarsAndAClickReachesWhatIsDrawnUnderIt) {
    EXPECT_EQ(app.mDisplayWidth, Fullscreen() ? Desktop().width : 800);
    EXPECT_EQ(app.mDisplayHeight, Fullscreen() ? Desktop().height : 600);
    // One scale across and down: round buttons stay round, text keeps its shape.
    const float scale = app.mDisplayMatrix[0];
    EXPECT_FLOAT_EQ(app.mDisplayMatrix[5], scale);
    // The whole picture, centred: it fills the display one way, with bars of one width either
    // side the other way.
    const float width = 800.0f * scale, height = 600.0f * scale;
    const float left = app.mDisplayMatrix[12], top = app.mDisplayMatrix[13];
    EXPECT_NEAR(left, float(app.mDisplayWidth) - left - width, 1.0f);
    EXPECT_NEAR(top, float(app.mDisplayHeight) - top - height, 1.0f);
    EXPECT_NEAR(std::min(left, top), 0.0f, 0.5f);

    // The trapdoor's middle, (390, 535) of the hall, is drawn where the matrix puts it, and a
    // click there opens it. The cellar slides in from beyond the picture's edge, and shows in no
    // bar on the way.
    const int x = int(left + 390.0f * scale), y = int(top + 535.0f * scale);
    EXPECT_TRUE(DoorDrawnAt(x, y, "cellar"));
    // Every third frame is looked at: reading a large display back is slow.
    readEveryFrame = false;
    readNext = true;
    int lit = 0, seen = 0;
    onFrame = [&](unsigned f) {
        if (f % 3 == 1) {
            lit += LitInTheBars(left, top, width, height);
            ++seen;
        }
        readNext = f % 3 == 0;
    };
    const std::vector<std::string> where = Replay(ReplayLine(5, "move", x, y) + ReplayLine(8, "down", x, y) +
                                                      ReplayLine(10, "up", x, y),
                                                  70);
    EXPECT_EQ(where[3], "hall");
    EXPECT_EQ(where.back(), "cellar");
    EXPECT_EQ(lit, 0);
    EXPECT_GT(seen, 15);
}

std::string RowName(const ::testing::TestParamInfo<std::tuple<stDesktop, eStored, bool>>& info) {
    static const char* const kStored[] = {"SavedOn", "SavedOff", "NeverSet"};
    return std::string(std::get<0>(info.param).name) + kStored[int(std::get<1>(info.param))] +
           (std::get<2>(info.param) ? "Fullscreen" : "Window");
}

INSTANTIATE_TEST_SUITE_P(Desktops, DemoOnEveryDesktop,
                         ::testing::Combine(::testing::ValuesIn(kDesktops),
                                            ::testing::Values(eStored::kOn, eStored::kOff, eStored::kNeverSet),
                                            ::testing::Bool()),
                         RowName);

} // namespace
