// The game frame on the demo game (demo/): replayed clicks walk through its locations, carry
// the key to the chest and come back, as a player would.
#include "app/GameFrame.h"
#include "app/cApplication.h"
#include "framework/DisplayFixture.h"
#include "framework/TEventReplay.h"
#include "framework/TPathResolver.h"
#include "game/cGameController.h"
#include "game/cGlintScheduler.h"
#include "scene/RuntimeTestSupport.h"
#include "scene/cObject.h"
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
            UpdateGameFrame(app, 0.016f);
            // Drawing belongs to the frame: a sliding location is moved into place there.
            DrawGameFrame(app);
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

} // namespace
