// The demo's match-three board (demo/replay_match3.txt): from the hall down to the cellar,
// through the low door to the board room, two swaps that collect three rubies and three
// ambers, the win leading back to the cellar, and the counts kept through a game save.
#include "DemoFixture.h"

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

class DemoMatchThree : public DemoGame {
protected:
    void SetUp() override {
        demo = GameFolder();
        DemoGame::SetUp();
        std::filesystem::remove(TestEnv::UserDir() + "/prefsdb.dat");
    }
    // The seed a headless run with a fixed frame time gets: its clock reads 0 at start-up.
    void PrepareController() override { controller->mRandom.Seed(0); }
    void TearDown() override {
        app.mCurrentState = nullptr;
        app.DeleteStates();
        DemoGame::TearDown();
        std::filesystem::remove(TestEnv::UserDir() + "/prefsdb.dat");
    }

    std::string demo;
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
