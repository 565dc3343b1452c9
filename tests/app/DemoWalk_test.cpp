// The application frame on the demo game (demo/): replayed clicks walk through its locations, carry
// the key to the chest and come back, as a player would.
#include "app/cApplication.h"
#include "framework/DisplayFixture.h"
#include "framework/TEventReplay.h"
#include "framework/TPathResolver.h"
#include "game/cGameController.h"
#include "game/cGlintScheduler.h"
#include "scene/RuntimeTestSupport.h"
#include "scene/cAlphaMask.h"
#include "scene/cCloth.h"
#include "scene/cDistortion.h"
#include "scene/cObject.h"
#include "scene/cSurface.h"
#include "script/EventNames.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class DemoWalk : public ::testing::Test {
protected:
    void SetUp() override {
        // Pictures load only with a display, and clicks hit pictures.
        ASSERT_TRUE(DisplayTest::Up());
        GX50::TPathResolver::SetGameFolder(TestEnv::DataDir() + "/../../demo");
        GetGlintScheduler().Reset();
        GetGlintScheduler().InstallHooks();
        app.mInputManager = &input;
        app.mDisplayWidth = 800;
        app.mDisplayHeight = 600;
        controller = std::make_unique<cGameController>("game_config.xml");
        app.mGameController = controller.get();
        ASSERT_TRUE(controller->LoadConfig());
        controller->ChangeLocation(controller->mStartLocation, 0.0f, 0.0f, 0);
    }
    void TearDown() override {
        controller.reset();
        app.mGameController = nullptr;
        app.mInputManager = nullptr;
        GetGlintScheduler().Reset();
        GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
    }

    // Runs frames 1..last, handing each frame's replayed events to the input manager first,
    // as the main loop does, then updating and drawing; returns the location of every frame.
    std::vector<std::string> Replay(const std::string& script, unsigned last) {
        GX50::TEventReplay replay;
        replay.Parse(script, "walk");
        std::vector<std::string> where;
        for (unsigned frame = 1; frame <= last; ++frame) {
            std::vector<GX50::TEvent> events;
            replay.TakeEvents(frame, events);
            for (const GX50::TEvent& e : events) input.HandleEvent(e);
            app.Update(0.016f);
            // Drawing belongs to the frame: a sliding location is moved into place there.
            app.Draw();
            where.push_back(controller->GetCurrentLocationName());
        }
        return where;
    }

    cApplication app;
    RuntimeTest::StubInput input;
    std::unique_ptr<cGameController> controller;
};

TEST_F(DemoWalk, DoorsLeadThroughTheLocationsAndBack) {
    const std::vector<std::string> where = Replay(R"(
        5 move 680 300
        8 down 680 300
        10 up 680 300
        90 move 50 550
        93 down 50 550
        95 up 50 550
        170 move 390 530
        173 down 390 530
        175 up 390 530
        260 move 400 60
        263 down 400 60
        265 up 400 60
    )", 340);
    EXPECT_EQ(where[5], "hall");
    EXPECT_EQ(where[60], "garden");    // the door
    EXPECT_EQ(where[150], "hall");     // "$prev_location"
    EXPECT_EQ(where[240], "cellar");   // the trapdoor, sliding
    EXPECT_EQ(where[339], "hall");     // up again
    EXPECT_EQ(controller->GetPrevLocationName(), "cellar");
    EXPECT_TRUE(controller->mAllowInput);
    EXPECT_EQ(controller->mTransitionObject, nullptr);
}

TEST_F(DemoWalk, KeyCarriedToTheChestOpensIt) {
    Replay(R"(
        5 move 590 552
        8 down 590 552
        10 up 590 552
        20 move 300 480
        30 move 130 460
        40 down 130 460
        42 up 130 460
    )", 80);
    EXPECT_TRUE(controller->GetFlag("chest_opened"));
    EXPECT_EQ(controller->mHeldObject, nullptr);
    cObject* root = controller->GetLocationRoot("hall");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->FindChild("chest_open", true)->visible);
    EXPECT_FALSE(root->FindChild("key", true)->visible);
}

TEST_F(DemoWalk, TheDrawerSlidesOnlyAlongItsTrack) {
    Replay(R"(
        5 move 130 287
        8 down 130 287
        12 move 160 300
        16 move 200 320
        20 move 600 320
        24 up 600 320
    )", 30);
    cObject* drawer = controller->GetLocationRoot("hall")->FindChild("drawer", true);
    ASSERT_NE(drawer, nullptr);
    // Pulled right and down: it follows along x only, and stops at the end of its track.
    EXPECT_FLOAT_EQ(drawer->GetPosition().y, 270.0f);
    EXPECT_FLOAT_EQ(drawer->GetPosition().x, 205.0f);
}

TEST_F(DemoWalk, FindingTheThreeShellsEmptiesTheGardenStrip) {
    Replay(R"(
        5 move 680 300
        8 down 680 300
        10 up 680 300
        80 move 183 558
        83 down 183 558
        85 up 183 558
        100 move 493 548
        103 down 493 548
        105 up 493 548
        120 move 743 518
        123 down 743 518
        125 up 743 518
    )", 130);
    EXPECT_FALSE(controller->GetFlag("shells_found"));  // the last slot is still shrinking
    Replay("", 40);
    EXPECT_TRUE(controller->GetFlag("shells_found"));
}

TEST_F(DemoWalk, TheLeverAtTheEndOfItsTrackOpensTheCellarHatch) {
    Replay(R"(
        5 move 390 530
        8 down 390 530
        10 up 390 530
        100 move 240 250
        103 down 240 250
        106 move 340 250
        109 move 445 250
        112 move 441 320
        115 move 441 380
        118 up 441 380
    )", 120);
    ASSERT_EQ(controller->GetCurrentLocationName(), "cellar");
    EXPECT_TRUE(controller->GetFlag("hatch_opened"));
    cObject* root = controller->GetLocationRoot("cellar");
    EXPECT_TRUE(root->FindChild("hatch_open", true)->visible);
}

int gBannerDragged = 0;
void CountBannerDragged(const cObject* object, int eventType) {
    gBannerDragged += eventType == EventType::OnDragged && object->name == "banner";
}

TEST_F(DemoWalk, TheGardenBannerRustlesWhenTheCursorBrushesIt) {
    gBannerDragged = 0;
    cObject::SetEventObserver(&CountBannerDragged);
    std::string script = "5 move 680 300\n8 down 680 300\n10 up 680 300\n";
    for (int step = 0; step <= 20; ++step)
        script += std::to_string(80 + step) + " move " + std::to_string(340 + step * 8) + " 170\n";
    const std::vector<std::string> where = Replay(script, 110);
    cObject::SetEventObserver(nullptr);
    EXPECT_EQ(where[75], "garden");
    cObject* root = controller->GetLocationRoot("garden");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(dynamic_cast<cCloth*>(root->FindChild("banner", false)));
    EXPECT_TRUE(dynamic_cast<cDistortion*>(root->FindChild("pond", false)));
    EXPECT_GT(gBannerDragged, 0);
}

TEST_F(DemoWalk, TheCellarShowsAFishThroughThePortholeAndAnArchedWindow) {
    Replay("5 move 390 530\n8 down 390 530\n10 up 390 530\n", 160);
    ASSERT_EQ(controller->GetCurrentLocationName(), "cellar");
    cObject* root = controller->GetLocationRoot("cellar");
    auto* porthole = dynamic_cast<cSurface*>(root->FindChild("porthole", false));
    ASSERT_NE(porthole, nullptr);
    EXPECT_TRUE(porthole->GetTexture());
    // The fish swims: "OnStart" gave it its looping move.
    cObject* fish = porthole->FindChild("fish", false);
    ASSERT_NE(fish, nullptr);
    EXPECT_GT(fish->GetPosition().x, -80.0f);
    // The view is cut to the arch: its top corners are transparent, its middle is not.
    auto* window = dynamic_cast<cAlphaMask*>(root->FindChild("window", false));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetMaskGraphic(), nullptr);
    const cGraphics* view = window->GetGraphics()[0];
    const GX50::TVec2 offset = view->GetPosition();
    auto alphaAt = [&](int x, int y) {
        return DisplayTest::PixelOf(*view->GetTexture(), unsigned(x - int(offset.x)), unsigned(y - int(offset.y))) >> 24;
    };
    EXPECT_EQ(alphaAt(2, 2), 0u);
    EXPECT_EQ(alphaAt(137, 2), 0u);
    EXPECT_EQ(alphaAt(70, 120), 255u);
}

} // namespace
