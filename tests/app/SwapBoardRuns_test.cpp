// The stones, destroyable stones and staged coat-of-arms boards of a small game of areas
// (tests/data/minigames/swap_game), each solved headless by replayed clicks: the items report
// their arrival from their own scripts, and a solved stage moves the staged board on by its
// script.
#include "DemoFixture.h"

#include "minigames/cMinigameCoatOfArmsMultipleStages.h"
#include "minigames/cMinigameStonesDestroyable.h"
#include "scene/cGraphics.h"
#include "scene/cRenderTargetManager.h"
#include "scene/cTextKindPart.h"

#include <string>

namespace {

class SwapBoardRuns : public DemoGame {
protected:
    std::string GameFolder() const override { return TestEnv::DataDir() + "/minigames/swap_game"; }
    void TearDown() override {
        cRenderTargetManager::Get().ReleaseAll();
        DemoGame::TearDown();
    }
    // A click at (x, y) from frame f on; the next click comes 30 frames later, after the move.
    static std::string Click(unsigned& f, int x, int y) { return ReplayClick(f, x, y, 2, 30); }
    std::string ItemOn(const cMinigameStones* board, size_t place) {
        const cObject* item = board->GetPlaces()[place].item.Get();
        return item ? item->name : "-";
    }
};

TEST_F(SwapBoardRuns, TheStonesBoardIsSolvedByClicks) {
    unsigned f = 5;
    std::string script = Click(f, 70, 50);  // to the board
    const unsigned onBoard = f;
    script += Click(f, 140, 240);  // B on place 0
    script += Click(f, 340, 240);  // to place 2
    script += Click(f, 240, 240);  // A on place 1
    script += Click(f, 140, 240);  // to place 0
    const unsigned beforeLast = f;
    script += Click(f, 340, 240);  // B on place 2
    script += Click(f, 240, 240);  // to place 1
    auto* board = dynamic_cast<cMinigameStones*>(app.mStates[17]);
    ASSERT_NE(board, nullptr);
    std::string startLayout, layoutBeforeLast;
    bool completeBeforeLast = true;
    onFrame = [&](unsigned frame) {
        if (frame == onBoard) startLayout = ItemOn(board, 0) + ItemOn(board, 1) + ItemOn(board, 2);
        if (frame == beforeLast) {
            layoutBeforeLast = ItemOn(board, 0) + ItemOn(board, 1) + ItemOn(board, 2);
            completeBeforeLast = board->IsComplete();
        }
    };
    const std::vector<std::string> where = Replay(script, f + 30);
    EXPECT_EQ(where[onBoard], "stones");
    EXPECT_EQ(startLayout, "stone_bstone_a-");
    EXPECT_EQ(layoutBeforeLast, "stone_a-stone_b");
    EXPECT_FALSE(completeBeforeLast);
    EXPECT_TRUE(board->IsComplete());
    EXPECT_TRUE(controller->GetFlag("minigame_stones_complete"));
    EXPECT_EQ(where.back(), "hall");
}

TEST_F(SwapBoardRuns, TheDestroyableStonesBoardIsSolvedByClicks) {
    unsigned f = 5;
    std::string script = Click(f, 190, 50);
    script += Click(f, 140, 240);  // A on place 0
    script += Click(f, 340, 240);  // to place 2, which it serves and is destroyed there
    const unsigned afterFirst = f;
    script += Click(f, 240, 240);  // B on place 1
    script += Click(f, 140, 240);  // to place 0
    auto* board = dynamic_cast<cMinigameStonesDestroyable*>(app.mStates[23]);
    ASSERT_NE(board, nullptr);
    std::vector<bool> doneAfterFirst;
    bool aVisibleAfterFirst = true;
    onFrame = [&](unsigned frame) {
        if (frame != afterFirst) return;
        doneAfterFirst = board->GetPlaceDone();
        aVisibleAfterFirst = controller->GetLocationRoot("dstones")->FindChild("stone_a", true)->visible;
    };
    const std::vector<std::string> where = Replay(script, f + 30);
    EXPECT_EQ(doneAfterFirst, (std::vector<bool>{false, true, true}));
    EXPECT_FALSE(aVisibleAfterFirst);
    EXPECT_TRUE(board->IsComplete());
    EXPECT_TRUE(controller->GetFlag("minigamestones_destroyable_complete"));
    EXPECT_EQ(where.back(), "hall");
}

TEST_F(SwapBoardRuns, TheStagedBoardIsSolvedStageByStageByClicks) {
    unsigned f = 5;
    std::string script = Click(f, 310, 50);
    script += Click(f, 160, 210);  // take y from s0
    script += Click(f, 360, 210);  // into s1; x comes onto the cursor
    script += Click(f, 160, 210);  // x into s0: stage 0 solved, x and y turn into x2 and y2
    const unsigned secondStage = f;
    script += Click(f, 160, 210);  // take x2
    script += Click(f, 160, 410);  // into s2
    script += Click(f, 360, 210);  // take y2
    script += Click(f, 360, 410);  // into s3: stage 1 solved, past the last stage
    auto* board = dynamic_cast<cMinigameCoatOfArmsMultipleStages*>(app.mStates[24]);
    ASSERT_NE(board, nullptr);
    int stageThen = -1;
    bool x2Shown = false;
    std::string stageText;
    onFrame = [&](unsigned frame) {
        if (frame != secondStage) return;
        stageThen = board->GetCurrentStage();
        if (cObject* panel = controller->mGuiRoot ? controller->mGuiRoot->FindChild("panel_help", true) : nullptr)
            if (cGraphics* text = panel->FindGraphics("help_text"); text && text->GetTextPart())
                stageText = text->GetTextPart()->GetShownText();
        x2Shown = controller->GetLocationRoot("staged")->FindChild("x2", true)->visible;
    };
    const std::vector<std::string> where = Replay(script, f + 30);
    EXPECT_EQ(stageThen, 1);
    EXPECT_EQ(stageText, "minigame_coat_of_arms_multiple_stages_info_1");
    EXPECT_TRUE(x2Shown);
    EXPECT_TRUE(board->IsComplete());
    EXPECT_TRUE(controller->GetFlag("minigame_coat_of_arms_multiple_stages_complete"));
    EXPECT_EQ(where.back(), "hall");
}

} // namespace
