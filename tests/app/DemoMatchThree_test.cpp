// The demo's match-three board (demo/replay_match3.txt): from the hall down to the cellar,
// through the low door to the board room, two swaps that collect three rubies and three
// ambers, the win leading back to the cellar, and the counts kept through a game save.
#include "app/StateTable.h"
#include "app/cApplication.h"
#include "core/cSaveDocument.h"
#include "framework/DisplayFixture.h"
#include "framework/TEventReplay.h"
#include "framework/TPathResolver.h"
#include "framework/TPlatform.h"
#include "game/cGameController.h"
#include "game/cGlintScheduler.h"
#include "media/cParticlesManager.h"
#include "scene/RuntimeTestSupport.h"
#include "scene/cObject.h"
#include "scenes/cMatchThreeState.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class DemoMatchThree : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(DisplayTest::Up());
        demo = TestEnv::DataDir() + "/../../demo";
        GX50::TPathResolver::SetGameFolder(demo);
        GetGlintScheduler().Reset();
        GetGlintScheduler().InstallHooks();
        app.mInputManager = &input;
        app.mDisplayWidth = 800;
        app.mDisplayHeight = 600;
        ASSERT_TRUE(particles.Initialize());
        app.mParticlesManager = &particles;
        BuildStateTable(app);
        controller = std::make_unique<cGameController>("game_config.xml");
        app.mGameController = controller.get();
        // The seed a headless run with a fixed frame time gets: its clock reads 0 at start-up.
        controller->mRandom.Seed(0);
        ASSERT_TRUE(controller->LoadConfig());
        controller->ChangeLocation(controller->mStartLocation, 0.0f, 0.0f, 0);
        std::filesystem::remove(TestEnv::UserDir() + "/prefsdb.dat");
    }
    void TearDown() override {
        app.mCurrentState = nullptr;
        app.DeleteStates();
        controller.reset();
        app.mGameController = nullptr;
        app.mInputManager = nullptr;
        app.mParticlesManager = nullptr;
        GetGlintScheduler().Reset();
        GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
        std::filesystem::remove(TestEnv::UserDir() + "/prefsdb.dat");
    }

    // Frames 1..last with the replay's events; the location of every frame.
    std::vector<std::string> Replay(const std::string& script, unsigned last) {
        GX50::TEventReplay replay;
        replay.Parse(script, "replay_match3.txt");
        std::vector<std::string> where;
        for (unsigned frame = 1; frame <= last; ++frame) {
            std::vector<GX50::TEvent> events;
            replay.TakeEvents(frame, events);
            for (const GX50::TEvent& e : events) input.HandleEvent(e);
            app.Update(0.016f);
            app.Draw();
            where.push_back(controller->GetCurrentLocationName());
        }
        return where;
    }

    std::string demo;
    cApplication app;
    RuntimeTest::StubInput input;
    cParticlesManager particles;
    std::unique_ptr<cGameController> controller;
};

TEST_F(DemoMatchThree, TheBoardIsWonAndItsCountsSurviveASave) {
    const std::string script = TestEnv::ReadFile(demo + "/replay_match3.txt");
    ASSERT_FALSE(script.empty());
    const std::vector<std::string> where = Replay(script, 330);
    auto* board = static_cast<cMatchThreeState*>(app.mStates[StateId::kMatchThree]);
    ASSERT_NE(board, nullptr);
    EXPECT_NE(std::find(where.begin(), where.end(), "m3_cellar"), where.end());
    EXPECT_EQ(where.back(), "cellar");
    const cMatchThreeState::stLevel* level = board->FindLevel("m3_cellar");
    ASSERT_NE(level, nullptr);
    ASSERT_GE(level->savedCounts.size(), 2u);
    EXPECT_GE(level->savedCounts[0], 3);
    EXPECT_GE(level->savedCounts[1], 3);

    // A game save with the board's block; a fresh board state reads it back.
    app.mPrefs.Load();
    ASSERT_TRUE(app.mPrefs.CreateProfile("Ada"));
    controller->Save();
    const std::vector<int> saved = level->savedCounts;
    board->Reset();
    board->LoadGui();
    EXPECT_TRUE(board->FindLevel("m3_cellar")->savedCounts.empty());
    controller->LoadStates();
    std::vector<int> loaded = board->FindLevel("m3_cellar")->savedCounts;
    loaded.resize(saved.size());
    EXPECT_EQ(loaded, saved);
}

} // namespace
