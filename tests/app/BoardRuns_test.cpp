// The pawn, untangling and ring boards of a small game of areas (tests/data/minigames/boards),
// each solved headless by replayed clicks from the hall and left again on completion.
#include "DemoFixture.h"

#include "minigames/cMinigameHandsPawns.h"
#include "minigames/cMinigameHandsPawnsPlanarn.h"
#include "minigames/cMinigameRingBalls.h"
#include "scene/cRenderTargetManager.h"

#include <string>

namespace {

class BoardRuns : public DemoGame {
protected:
    std::string GameFolder() const override { return TestEnv::DataDir() + "/minigames/boards"; }
    void TearDown() override {
        // The transitions' snapshots hold display textures, which must go before the display.
        cRenderTargetManager::Get().ReleaseAll();
        DemoGame::TearDown();
    }

    // A click at (x, y) from frame f on: the mouse gets there first, so that a held pawn
    // follows it for a few frames before the button goes down.
    static std::string Click(unsigned& f, int x, int y) { return ReplayClick(f, x, y, 4, 30); }
    // The chips of both pawn boards, clockwise from the top left.
    static std::string ClickChip(unsigned& f, int chip) {
        static const int xy[4][2] = {{200, 150}, {400, 150}, {400, 350}, {200, 350}};
        return Click(f, xy[chip - 1][0], xy[chip - 1][1]);
    }

    template <class T>
    T* Board(int id) {
        return dynamic_cast<T*>(app.mStates[size_t(id)]);
    }
};

TEST_F(BoardRuns, ThePawnRingIsSolvedByClicksOnTheChips) {
    unsigned f = 5;
    std::string script = Click(f, 70, 50);  // to the board
    script += ClickChip(f, 1);              // pawn 2 in the hand
    const unsigned held = f;
    script += ReplayLine(f, "move", 320, 260);
    f += 10;
    script += ClickChip(f, 2);  // pawn 2 down, pawn 1 in the hand
    script += ClickChip(f, 1);  // pawn 1 down: 1234
    GX50::TVec2 heldAt;
    onFrame = [&](unsigned frame) {
        if (frame == held + 5)
            if (auto* board = Board<cMinigameHandsPawns>(21)) heldAt = board->GetPawns()[1]->object.Get()->GetPosition();
    };
    const std::vector<std::string> where = Replay(script, f + 30);
    EXPECT_EQ(where[held - 1], "pawns");
    // The held pawn followed the mouse.
    EXPECT_EQ(heldAt, GX50::TVec2(320, 260));
    EXPECT_TRUE(controller->GetFlag("minigame_hands_pawns_complete"));
    EXPECT_EQ(where.back(), "hall");
    auto* board = Board<cMinigameHandsPawns>(21);
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->IsComplete());
    EXPECT_EQ(board->GetPawns()[0]->object.Get()->GetPosition(), GX50::TVec2(200, 150));
}

TEST_F(BoardRuns, TheUntangledBoardCompletes) {
    unsigned f = 5;
    std::string script = Click(f, 190, 50);
    script += ClickChip(f, 3);  // pawn 3 in the hand
    script += ClickChip(f, 4);  // pawn 3 glides onto chip 4, pawn 4 in the hand
    const unsigned beforeLast = f;
    script += ClickChip(f, 3);  // pawn 4 onto chip 3: the diagonals are now sides
    bool completeBeforeLast = true;
    onFrame = [&](unsigned frame) {
        if (frame == beforeLast)
            if (auto* board = Board<cMinigameHandsPawnsPlanarn>(22)) completeBeforeLast = board->IsComplete();
    };
    const std::vector<std::string> where = Replay(script, f + 30);
    EXPECT_FALSE(completeBeforeLast);
    EXPECT_TRUE(controller->GetFlag("minigame_hands_pawns_planarn_complete"));
    EXPECT_EQ(where.back(), "hall");
    cObject* root = controller->GetLocationRoot("planar");
    ASSERT_NE(root, nullptr);
    // Pawn 3 glided onto chip 4 before the last click.
    EXPECT_EQ(root->FindChild("pawn_3", true)->GetPosition(), GX50::TVec2(200, 350));
}

TEST_F(BoardRuns, TheRingsAreSolvedByTheirButtons) {
    unsigned f = 5;
    std::string script = Click(f, 310, 50);
    script += Click(f, 210, 520);  // A right
    script += Click(f, 130, 520);  // A left: back to the start
    const unsigned back = f;
    script += Click(f, 130, 520);  // A left: solved
    std::string atStart;
    GX50::TVec2 d1AtStart;
    onFrame = [&](unsigned frame) {
        if (frame != back) return;
        if (auto* board = Board<cMinigameRingBalls>(25); board && !board->GetCircles().empty())
            for (const stRingSlot& slot : board->GetCircles()[0].slots) atStart += std::to_string(slot.type);
        if (cObject* root = controller->GetLocationRoot("rings")) d1AtStart = root->FindChild("d1", true)->GetPosition();
    };
    const std::vector<std::string> where = Replay(script, f + 60);
    EXPECT_EQ(atStart, "2112");
    EXPECT_TRUE(controller->GetFlag("minigame_round_balls_complete"));
    EXPECT_EQ(where.back(), "hall");
    // The two turns that cancel out moved every ball away and back.
    EXPECT_EQ(d1AtStart, GX50::TVec2(250, 250));
}

} // namespace
