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
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"
#include "scenes/cMatchThreeState.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

class DemoMatchThree : public DemoGame {
protected:
    void SetUp() override {
        demo = GameFolder();
        DemoGame::SetUp();
        for (const char* file : {"/prefsdb.dat", "/prefsdb.dat.prev"})
            std::filesystem::remove(TestEnv::UserDir() + file);
    }
    // The seed a headless run with a fixed frame time gets: its clock reads 0 at start-up.
    void PrepareController() override { controller->mRandom.Seed(0); }
    void TearDown() override {
        app.mCurrentState = nullptr;
        app.DeleteStates();
        DemoGame::TearDown();
        for (const char* file : {"/prefsdb.dat", "/prefsdb.dat.prev"})
            std::filesystem::remove(TestEnv::UserDir() + file);
    }

    std::string demo;

    cMatchThreeState* Board() { return static_cast<cMatchThreeState*>(app.mStates[StateId::kMatchThree]); }
    cObject* InRoom(const char* name) {
        cObject* root = controller->GetLocationRoot("m3_cellar");
        return root ? root->FindChild(name, true) : nullptr;
    }
    std::string GoalText(int slot) {
        cObject* goals = controller->FindGuiObject("game_goals");
        cObject* goal = goals ? goals->GetChild(slot) : nullptr;
        cGraphics* count = goal ? goal->FindGraphics("count") : nullptr;
        cTextKindPart* text = count ? count->GetTextPart() : nullptr;
        return text ? text->GetShownText() : std::string();
    }
    bool Shown(cObject* object) { return object && object->visible && object->IsVisibleInHierarchy(); }

    // The pixels one object covers, drawn alone over transparent black: the smallest rectangle
    // holding every pixel it drew. Empty when it drew nothing.
    GX50::TRect DrawnArea(cObject* object) {
        GX50::TRect area;
        auto shot = GX50::TTexture::Create(800, 600, true, GX50::TTexture::kTypeRenderTarget);
        GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
        if (!shot || !object) return area;
        renderer->FillRect(GX50::TURect(0, 0, 800, 600), GX50::TColor(0, 0, 0, 0), shot);
        if (!renderer->BeginRenderTarget(shot)) return area;
        object->Draw();
        renderer->EndRenderTarget();
        uint32_t* pixels = nullptr;
        unsigned pitch = 0;
        if (!shot->Lock(GX50::TTexture::kLockRead, &pixels, &pitch)) return area;
        int left = 800, top = 600, right = -1, bottom = -1;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if (pixels[size_t(y) * pitch + size_t(x)] >> 24 > 40) {
                    left = std::min(left, x), right = std::max(right, x + 1);
                    top = std::min(top, y), bottom = std::max(bottom, y + 1);
                }
        shot->Unlock();
        if (right > left) area = GX50::TRect(left, top, right, bottom);
        return area;
    }
};

TEST_F(DemoMatchThree, TheBoardIsWonAndItsCountsSurviveASave) {
    const std::string script = TestEnv::ReadFile(demo + "/replay_match3.txt");
    ASSERT_FALSE(script.empty());
    const std::vector<std::string> where = Replay(script, 600);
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

// The hint's arrow lies along the move the hint found and sits on the edge the two cells share,
// for a move up or down and for a move to a side. The board is rearranged so that its first move
// is of the axis asked for.
TEST_F(DemoMatchThree, TheHintArrowLiesAlongTheMoveItShows) {
    Enter("m3_cellar");
    cMatchThreeState* board = Board();
    ASSERT_EQ(app.mCurrentState, board);
    cObject* arrow = InRoom("game_hint");
    ASSERT_NE(arrow, nullptr);
    const int w = int(board->GetBoard().Width());
    const int kinds = board->GetChipKindCount();
    for (const bool vertical : {true, false}) {
        SCOPED_TRACE(vertical ? "a move up or down" : "a move to a side");
        // A board with no move at all (kinds on the diagonals), then one piece changed so that
        // the first move found is of the axis asked for.
        for (int i = 0; i < board->GetBoard().Size(); ++i)
            if (board->GetBoard().HasCell(i)) board->SetPiece(i, (i % w + i / w) % kinds);
        int changed = -1, changedKind = 0;
        for (int i = 0; i < board->GetBoard().Size() && changed < 0; ++i)
            for (int k = 0; k < kinds && changed < 0; ++k) {
                if (!board->GetBoard().HasCell(i)) continue;
                cMatchThreeBoard probe = board->GetBoard();
                probe.SetPiece(i, k, false);
                int cell = -1, neighbour = -1;
                if (probe.FindFirstMove(&cell, &neighbour) && (neighbour % w == cell % w) == vertical) {
                    changed = i;
                    changedKind = k;
                }
            }
        ASSERT_GE(changed, 0);
        board->SetPiece(changed, changedKind);
        board->CheckMoves();
        const int cell = board->GetHintCell(), neighbour = board->GetHintNeighbour();
        ASSERT_GE(cell, 0);
        ASSERT_EQ(neighbour % w == cell % w, vertical);
        board->ShowHint();
        ASSERT_TRUE(arrow->visible);
        const GX50::TRect drawn = DrawnArea(arrow);
        ASSERT_FALSE(drawn.IsEmpty());
        if (vertical) EXPECT_GT(drawn.Height(), drawn.Width() * 3 / 2) << drawn.Width() << "x" << drawn.Height();
        else EXPECT_GT(drawn.Width(), drawn.Height() * 3 / 2) << drawn.Width() << "x" << drawn.Height();
        // On the shared edge, reaching into both cells.
        const GX50::TRect a = board->GetCellObject(cell)->GetBoundingRect(true);
        const GX50::TRect b = board->GetCellObject(neighbour)->GetBoundingRect(true);
        const int midX = (std::min(a.left, b.left) + std::max(a.right, b.right)) / 2;
        const int midY = (std::min(a.top, b.top) + std::max(a.bottom, b.bottom)) / 2;
        EXPECT_NEAR((drawn.left + drawn.right) / 2, midX, 3);
        EXPECT_NEAR((drawn.top + drawn.bottom) / 2, midY, 3);
    }
}

// The winning swap: the goals read complete and a message says the board is won, for a while,
// before the room leads back to the cellar.
TEST_F(DemoMatchThree, AWinShowsTheGoalsCompleteAndAMessageBeforeTheBoardCloses) {
    const std::string script = TestEnv::ReadFile(demo + "/replay_match3.txt");
    ASSERT_FALSE(script.empty());
    unsigned won = 0;
    std::map<unsigned, std::string> where;
    std::map<unsigned, bool> message;
    std::map<unsigned, std::string> goals;
    onFrame = [&](unsigned frame) {
        if (!won && Board()->IsFinished()) won = frame;
        where[frame] = controller->GetCurrentLocationName();
        message[frame] = Shown(InRoom("m3_won"));
        goals[frame] = GoalText(0) + " " + GoalText(1);
    };
    Replay(script, 600);
    ASSERT_GT(won, 0u);
    // A second and a half after the win the board still shows, complete, with its message.
    const unsigned later = won + 90;
    EXPECT_EQ(where[later], "m3_cellar");
    EXPECT_TRUE(message[later]);
    EXPECT_EQ(goals[later], "3/3 3/3");
    EXPECT_FALSE(message[won - 5]);
    // Then the board closes by itself.
    EXPECT_EQ(where[600], "cellar");
}

// The room shows the goal that wins and nothing else that looks like one: its words stand beside
// the board, nothing counts the mud (no goal asks to clear it), the goal row shows the two
// counts, and the board holds nothing the row does not count: no item and no empty framed cell.
TEST_F(DemoMatchThree, TheRoomShowsOnlyTheGoalThatWins) {
    Enter("m3_cellar");
    cMatchThreeState* board = Board();
    ASSERT_EQ(app.mCurrentState, board);
    EXPECT_TRUE(Shown(InRoom("m3_goal")));
    EXPECT_EQ(InRoom("frozen_counter"), nullptr);
    EXPECT_EQ(GoalText(0) + " " + GoalText(1), "0/3 0/3");
    cObject* goals = controller->FindGuiObject("game_goals");
    ASSERT_NE(goals, nullptr);
    for (size_t slot = 2; slot < goals->GetChildren().size(); ++slot) EXPECT_FALSE(Shown(goals->GetChild(slot))) << slot;
    const cMatchThreeBoard& cells = board->GetBoard();
    ASSERT_GT(cells.Size(), 0);
    for (int i = 0; i < cells.Size(); ++i) {
        EXPECT_TRUE(cells.HasCell(i)) << "a hole at " << i;
        EXPECT_LT(cells.Kind(i), cells.ChipKinds()) << "an item at " << i;
    }
}

// The won board entered again shows itself won, takes no moves and lets the player back out; so
// does a board whose saved counts were won in a game loaded from a save. The first visit is left
// by the arrow while the win still shows.
TEST_F(DemoMatchThree, AWonBoardEnteredAgainShowsItselfWonWithAWayBack) {
    std::string script = TestEnv::ReadFile(demo + "/replay_match3.txt");
    ASSERT_FALSE(script.empty());
    unsigned f = 320;
    const unsigned arrow = f + 3;
    script += ReplayClick(f, 65, 550, 3, 130);  // the arrow, while the win shows
    script += ReplayClick(f, 740, 345, 3, 300);  // the cellar's low door
    bool wonBeforeTheArrow = false, wordsBeforeTheArrow = false;
    onFrame = [&](unsigned frame) {
        if (frame != arrow) return;
        wonBeforeTheArrow = Board()->IsFinished();
        wordsBeforeTheArrow = Shown(InRoom("m3_won"));
    };
    const std::vector<std::string> where = Replay(script, f);
    onFrame = nullptr;
    EXPECT_TRUE(wonBeforeTheArrow);
    EXPECT_TRUE(wordsBeforeTheArrow);
    EXPECT_EQ(where[440], "cellar");
    cMatchThreeState* board = Board();
    ASSERT_EQ(controller->GetCurrentLocationName(), "m3_cellar");
    EXPECT_EQ(app.mCurrentState, board);
    EXPECT_TRUE(board->IsFinished());
    EXPECT_TRUE(Shown(InRoom("m3_won")));
    EXPECT_EQ(GoalText(0) + " " + GoalText(1), "3/3 3/3");
    cObject* blocker = InRoom("game_field_blocker");
    ASSERT_NE(blocker, nullptr);
    EXPECT_TRUE(blocker->enabled);
    // The arrow leads back up.
    std::string back;
    unsigned g = 1;
    back += ReplayClick(g, 65, 550, 3, 120);
    Replay(back, g);
    EXPECT_EQ(controller->GetCurrentLocationName(), "cellar");

    // A game continued from a save: the board is built anew and is won by its saved counts.
    app.mPrefs.Load();
    ASSERT_TRUE(app.mPrefs.CreateProfile("Ada"));
    controller->Save();
    board->Reset();
    board->LoadGui();
    controller->LoadStates();
    Enter("m3_cellar");
    EXPECT_EQ(app.mCurrentState, board);
    EXPECT_TRUE(board->IsFinished());
    EXPECT_TRUE(InRoom("game_field_blocker")->enabled);
}

} // namespace

