// The demo in a window that does not get the size asked for (a window system without a window
// manager, or one that refuses the mode): the hall is drawn for the size the window got and a
// click on the garden door drawn under the pointer opens it.
#include "DemoFixture.h"

#include "framework/TDisplayModeList.h"
#include "framework/TEvent.h"
#include "framework/TPlatform.h"

namespace {

class DemoDisplay : public DemoGame {
protected:
    void SetUp() override {
        DemoGame::SetUp();
        OnADesktopOf(1280, 800);
        // The hall entered and settled.
        Replay("", 3);
        readBack = GX50::TRenderer::GetInstance()->AddEndDrawHook([this] {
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
    // Draws the hall with and without the garden door: true when the door is what is drawn at
    // window pixel (x, y).
    bool DoorDrawnAt(int x, int y) {
        cObject* door = controller->GetLocationRoot("hall")->FindChild("garden", true);
        app.Draw();
        const uint32_t with = Pixel(x, y);
        door->SetVisible(false, 0.0f, false);
        app.Draw();
        const uint32_t without = Pixel(x, y);
        door->SetVisible(true, 0.0f, false);
        return !DisplayTest::Near(with, without, 8);
    }

    int readBack = 0;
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
    // (680, 300) of the hall at 1.2 x 0.9: window pixel (816, 270).
    EXPECT_TRUE(DoorDrawnAt(816, 270));
    EXPECT_EQ(frameWidth, 960u);
    const std::vector<std::string> where = Replay("5 move 816 270\n8 down 816 270\n10 up 816 270\n", 60);
    EXPECT_EQ(where[59], "garden");
}

} // namespace
