// The demo's sliding-block puzzle (demo/locations/lock), played headless by replayed input: the
// garden's box leads to it, the blocks slide along their length only, the puzzle opens once the
// red block has reached the exit and the mouse has let go, says so, and leaves the box open.
#include "DemoFixture.h"

#include "minigames/cMinigameDevilsLock.h"
#include "script/EventNames.h"

#include <map>

namespace {

class DemoLock : public DemoGame {
protected:
    cMinigameDevilsLock* Lock() { return dynamic_cast<cMinigameDevilsLock*>(app.mStates[20]); }
    bool Shown(const char* location, const char* name) {
        cObject* root = controller->GetLocationRoot(location);
        cObject* object = root ? root->FindChild(name, true) : nullptr;
        return object && object->visible && object->IsVisibleInHierarchy() && object->GetOpacity() > 0.9f;
    }
};

TEST_F(DemoLock, TheReplaySolvesThePuzzle) {
    const std::string script = TestEnv::ReadFile(TestEnv::DataDir() + "/../../demo/replay_lock.txt");
    ASSERT_FALSE(script.empty());
    const std::vector<std::string> where = Replay(script, 520);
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

// Solved by hand, the lock says so for a while before the way leads back to the garden, where
// the box then stands open; the open box leads to the open lock, which still says so.
TEST_F(DemoLock, ASolvedLockSaysSoAndTheGardensBoxThenStandsOpen) {
    std::string script = TestEnv::ReadFile(TestEnv::DataDir() + "/../../demo/replay_lock.txt");
    ASSERT_FALSE(script.empty());
    unsigned f = 560;
    script += ReplayClick(f, 660, 150, 3, 100);  // the box, open
    unsigned solved = 0;
    std::map<unsigned, std::string> where;
    std::map<unsigned, bool> word;
    std::string boxThen;
    onFrame = [&](unsigned frame) {
        if (!solved && Lock() && Lock()->IsComplete()) solved = frame;
        where[frame] = controller->GetCurrentLocationName();
        word[frame] = Shown("lock", "lock_won");
        if (frame == 550) boxThen = std::string(Shown("garden", "lock_box") ? "closed" : "") + (Shown("garden", "lock_box_open") ? "open" : "");
    };
    Replay(script, f);
    ASSERT_GT(solved, 0u);
    EXPECT_FALSE(word[solved - 1]);
    // A second after the solution the lock still shows, with its word.
    EXPECT_EQ(where[solved + 62], "lock");
    EXPECT_TRUE(word[solved + 62]);
    EXPECT_EQ(where[550], "garden");
    EXPECT_EQ(boxThen, "open");
    EXPECT_EQ(where[f], "lock");
    EXPECT_TRUE(word[f]);
    EXPECT_TRUE(Shown("lock", "solution"));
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
    std::map<unsigned, bool> solutionShown, boardShown, wordShown, boxOpen;
    onFrame = [&](unsigned frame) {
        cObject* skip = controller->mGuiRoot ? controller->mGuiRoot->FindChild("minigame_skip", true) : nullptr;
        if (frame == 300 && skip) enabledEarly = skip->enabled;
        cObject* root = controller->GetLocationRoot("lock");
        cObject* solution = root ? root->FindChild("solution", true) : nullptr;
        cObject* board = root ? root->FindChild("board", true) : nullptr;
        solutionShown[frame] = solution && solution->visible && solution->GetOpacity() > 0.9f;
        cObject* word = root ? root->FindChild("lock_won", true) : nullptr;
        wordShown[frame] = word && word->visible && word->GetOpacity() > 0.9f;
        cObject* garden = controller->GetLocationRoot("garden");
        cObject* open = garden ? garden->FindChild("lock_box_open", true) : nullptr;
        cObject* closed = garden ? garden->FindChild("lock_box", true) : nullptr;
        boxOpen[frame] = open && open->visible && closed && !closed->visible;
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
    EXPECT_TRUE(wordShown[770]);
    EXPECT_TRUE(boxOpen[880]);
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
