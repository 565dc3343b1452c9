// The demo's sliding-block puzzle (demo/locations/lock), played headless by replayed input: the
// garden's box leads to it, the blocks slide along their length only, and the puzzle opens once
// the red block has reached the exit and the mouse has let go.
#include "DemoFixture.h"

#include "minigames/cMinigameDevilsLock.h"
#include "script/EventNames.h"

#include <map>

namespace {

class DemoLock : public DemoGame {
protected:
    cMinigameDevilsLock* Lock() { return dynamic_cast<cMinigameDevilsLock*>(app.mStates[20]); }
};

TEST_F(DemoLock, TheReplaySolvesThePuzzle) {
    const std::string script = TestEnv::ReadFile(TestEnv::DataDir() + "/../../demo/replay_lock.txt");
    ASSERT_FALSE(script.empty());
    const std::vector<std::string> where = Replay(script, 420);
    EXPECT_EQ(where[60], "garden");
    EXPECT_EQ(where[170], "lock");
    ASSERT_NE(Lock(), nullptr);
    EXPECT_TRUE(controller->GetFlag("minigame_devilslock_complete"));
    EXPECT_TRUE(Lock()->IsComplete());
    // The three blocks and the red one where the replay left them.
    const auto& blocks = Lock()->GetBlocks();
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0]->object.Get()->GetPosition(), GX50::TVec2(370, 210));
    EXPECT_EQ(blocks[1]->object.Get()->GetPosition(), GX50::TVec2(370, 270));
    EXPECT_EQ(blocks[2]->object.Get()->GetPosition(), GX50::TVec2(430, 270));
    EXPECT_EQ(blocks[3]->object.Get()->GetPosition(), GX50::TVec2(250, 330));
    // The puzzle sends the player back to the garden.
    EXPECT_EQ(where.back(), "garden");
}

TEST_F(DemoLock, TheMainBlockStopsAtABlockInItsWay) {
    const std::vector<std::string> where = Replay(R"(
        5 move 680 300
        8 down 680 300
        10 up 680 300
        90 move 660 150
        93 down 660 150
        95 up 660 150
        180 move 310 240
        183 down 310 240
        186 move 340 240
        189 move 370 240
        192 move 400 240
        195 move 400 280
        198 up 400 280
    )", 220);
    EXPECT_EQ(where.back(), "lock");
    ASSERT_NE(Lock(), nullptr);
    EXPECT_TRUE(Lock()->IsStarted());
    EXPECT_FALSE(Lock()->IsComplete());
    // The upright block in column 2 stops it at once; it never leaves its row.
    EXPECT_EQ(Lock()->GetMainBlock()->GetPosition(), GX50::TVec2(250, 210));
}

} // namespace

namespace {

class DemoLockSkip : public DemoGame {
protected:
    cMinigameDevilsLock* Lock() { return dynamic_cast<cMinigameDevilsLock*>(app.mStates[20]); }
};

TEST_F(DemoLockSkip, TheSkipChargesOverItsTimeAndCompletesThePuzzleAsASkip) {
    bool enabledEarly = true;
    // The OnComplete of the lock notes whether it ran as a skip.
    cObject::SetEventObserver([](const cObject* object, int type) {
        if (type == EventType::OnComplete && object->name == "lock" && GetGameController()->GetFlag("$minigame_skipped"))
            GetGameController()->SetIntVar("test_skipped_during_complete", 1);
    });
    // The skipped lock shows its solution before it closes.
    std::map<unsigned, bool> solutionShown, boardShown;
    onFrame = [&](unsigned frame) {
        cObject* skip = controller->mGuiRoot ? controller->mGuiRoot->FindChild("minigame_skip", true) : nullptr;
        if (frame == 300 && skip) enabledEarly = skip->enabled;
        cObject* root = controller->GetLocationRoot("lock");
        cObject* solution = root ? root->FindChild("solution", true) : nullptr;
        cObject* board = root ? root->FindChild("board", true) : nullptr;
        solutionShown[frame] = solution && solution->visible && solution->GetOpacity() > 0.9f;
        boardShown[frame] = board && board->visible;
    };
    // To the lock, a click on the skip before it is charged (nothing), then one after eight
    // seconds; back in the garden, the box opens the lock again, solved.
    const std::vector<std::string> where = Replay(R"(
        5 move 680 300
        8 down 680 300
        10 up 680 300
        90 move 660 150
        93 down 660 150
        95 up 660 150
        300 move 755 570
        303 down 755 570
        305 up 755 570
        720 move 754 570
        723 down 754 570
        725 up 754 570
        900 move 660 150
        903 down 660 150
        905 up 660 150
    )", 1000);
    cObject::SetEventObserver(nullptr);
    EXPECT_EQ(where[770], "lock");
    EXPECT_TRUE(solutionShown[770]);
    EXPECT_FALSE(boardShown[770]);
    EXPECT_EQ(where[880], "garden");
    EXPECT_EQ(where.back(), "lock");
    EXPECT_TRUE(solutionShown[1000]);
    EXPECT_FALSE(boardShown[1000]);
    EXPECT_FALSE(enabledEarly);
    ASSERT_NE(Lock(), nullptr);
    EXPECT_TRUE(Lock()->IsComplete());
    EXPECT_TRUE(controller->GetFlag("minigame_devilslock_complete"));
    EXPECT_EQ(controller->GetIntVar("test_skipped_during_complete"), 1);
    EXPECT_FALSE(controller->GetFlag("$minigame_skipped"));
}

} // namespace
