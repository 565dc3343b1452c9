// The sliding-block board of a small game of areas (tests/data/minigames/game), played headless by
// replayed input: started from the minigame replay screen and reset on the way back, and hosted
// by the custom-minigame state under two names.
#include "DemoFixture.h"

#include "minigames/cCustomMGState.h"
#include "minigames/cMinigameDevilsLock.h"
#include "scene/cRenderTargetManager.h"

#include <string>

namespace {

class MinigameRuns : public DemoGame {
protected:
    std::string GameFolder() const override { return TestEnv::DataDir() + "/minigames/game"; }
    void TearDown() override {
        // The transitions' snapshots hold display textures, which must go before the display.
        cRenderTargetManager::Get().ReleaseAll();
        DemoGame::TearDown();
    }

    // A click at (x, y) from frame f on; f moves past the location change it may start.
    static std::string Click(unsigned& f, int x, int y) { return ReplayClick(f, x, y, 2, 30); }
    // Presses at (x, y), moves by (dx, dy) steps times, one step every third frame, and lets go.
    static std::string Drag(unsigned& f, int x, int y, int dx, int dy, int steps) {
        std::string s = ReplayLine(f, "move", x, y) + ReplayLine(f + 3, "down", x, y);
        f += 6;
        for (int k = 1; k <= steps; ++k, f += 3) s += ReplayLine(f, "move", x + dx * k, y + dy * k);
        s += ReplayLine(f, "up", x + dx * steps, y + dy * steps);
        f += 10;
        return s;
    }
    // The board's solution: the lower block left, the two upright blocks down, the main block
    // right into the exit.
    static std::string Solve(unsigned& f) {
        // One statement each: the order of the operands of + is not fixed.
        std::string s = Drag(f, 430, 360, -15, 0, 8);
        s += Drag(f, 400, 200, 0, 15, 8);
        s += Drag(f, 460, 270, 0, 15, 4);
        s += Drag(f, 310, 240, 15, 0, 8);
        return s;
    }

    cMinigameDevilsLock* Lock() { return dynamic_cast<cMinigameDevilsLock*>(app.mStates[20]); }
    cCustomMGState* Custom() { return dynamic_cast<cCustomMGState*>(app.mStates[StateId::kCustomMinigame]); }
    static size_t Tiles(cObject* root) {
        size_t n = 0;
        for (cObject* child : root->FindChild("board", true)->GetChildren()) n += child->name.rfind("tile", 0) == 0 ? 1 : 0;
        return n;
    }
};

TEST_F(MinigameRuns, ASolveStartedFromTheReplayScreenIsNotSavedAndIsResetOnTheWayBack) {
    controller->SetFlag("lock", true);  // the replay screen's button is unlocked
    unsigned f = 5;
    std::string script = Click(f, 70, 50);  // to the screen
    script += Click(f, 150, 130);           // its button launches the board
    const unsigned solveStart = f;
    script += Solve(f);
    bool inGameWhilePlayed = true;
    bool startedWhilePlayed = false;
    onFrame = [&](unsigned frame) {
        if (frame == solveStart && app.mCurrentState == Lock()) {
            inGameWhilePlayed = Lock()->IsInGame();
            startedWhilePlayed = Lock()->IsStarted();
        }
    };
    const std::vector<std::string> where = Replay(script, f + 30);
    EXPECT_EQ(where[solveStart - 1], "lock");
    EXPECT_TRUE(startedWhilePlayed);
    EXPECT_FALSE(inGameWhilePlayed);
    EXPECT_TRUE(controller->GetFlag("minigame_devilslock_complete"));
    // Back on the screen: the minigame is as new and its blocks are gone with it.
    EXPECT_EQ(where.back(), "screen");
    ASSERT_NE(Lock(), nullptr);
    EXPECT_FALSE(Lock()->IsStarted());
    EXPECT_FALSE(Lock()->IsComplete());
    EXPECT_FALSE(Lock()->HasBeenEntered());
    EXPECT_EQ(Tiles(controller->GetLocationRoot("lock")), 0u);
    EXPECT_TRUE(controller->GetLocationRoot("screen")->FindChild("templates", true)->GetChildren().empty());
}

TEST_F(MinigameRuns, TheCustomStateHostsTheBoardUnderTwoNames) {
    unsigned f = 5;
    std::string script = Click(f, 190, 50);  // vault_a
    const unsigned firstSolve = f;
    script += Solve(f);
    f += 20;
    script += Click(f, 310, 50);  // vault_b
    script += Solve(f);
    std::string hostedDuringFirst;
    onFrame = [&](unsigned frame) {
        if (frame == firstSolve && app.mCurrentState) hostedDuringFirst = app.mCurrentState->GetName();
    };
    const std::vector<std::string> where = Replay(script, f + 30);
    EXPECT_EQ(hostedDuringFirst, "vault_a");
    EXPECT_EQ(where.back(), "hall");
    ASSERT_NE(Custom(), nullptr);
    const auto& hosted = Custom()->GetMinigames();
    ASSERT_EQ(hosted.size(), 2u);
    for (const char* name : {"vault_a", "vault_b"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(hosted.count(name), 1u);
        EXPECT_NE(dynamic_cast<cMinigameDevilsLock*>(hosted.at(name).get()), nullptr);
        EXPECT_TRUE(hosted.at(name)->IsComplete());
        EXPECT_TRUE(controller->GetFlag(std::string(name) + "_complete"));
        EXPECT_EQ(Tiles(controller->GetLocationRoot(name)), 3u);
    }
    // The table's own sliding-block state was never played.
    EXPECT_FALSE(Lock()->HasBeenEntered());
    EXPECT_FALSE(controller->GetFlag("minigame_devilslock_complete"));
}

} // namespace
