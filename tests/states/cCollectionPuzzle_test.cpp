#include "states/cCollectionPuzzle.h"

#include "OverlayFixture.h"
#include "core/cSaveDocument.h"

#include <algorithm>

namespace {

class CollectionPuzzle : public OverlayTest::Overlays {
protected:
    CollectionPuzzle() : Overlays("states/puzzle/config.xml") {
        menu = Place(new OverlayTest::cBelowState(StateId::kMainMenu, "main_menu", false));
        puzzle = Place(new cCollectionPuzzle);
        EXPECT_TRUE(gc().LoadConfig());
    }

    // Runs two frames so the location change has completed before the check. An ASSERT failing
    // inside this void helper ends only the helper, and the test goes on.
    void Go(const std::string& location) {
        gc().ChangeLocation(location, 0.0f, 0.0f, 0);
        Frames(2);
        ASSERT_EQ(Current(), location);
    }
    // "OpenPuzzles" as the garden's script calls it: on the puzzle state by its name.
    void Open(const std::string& location = "puzzle") {
        const std::string arguments = location;
        ASSERT_TRUE(puzzle->CallLocal("OpenPuzzles", 0, nullptr, &arguments));
    }
    // Reports only whether a document is stored under the key; what was loaded is thrown away.
    bool Stored(const std::string& key) {
        cSaveDocument document;
        return env.app.mPrefs.LoadDocument(key, &document);
    }

    OverlayTest::cBelowState* menu = nullptr;
    cCollectionPuzzle* puzzle = nullptr;
};

// The state becomes current at once, with no frame run after Open, and the puzzle no longer counts
// as in game after opening.
TEST_F(CollectionPuzzle, OpeningFromTheGameSavesItAndEntersThePuzzleAtOnce) {
    Go("garden");
    Open();
    EXPECT_EQ(env.app.mCurrentState, puzzle);
    EXPECT_EQ(Current(), "puzzle");
    EXPECT_TRUE(Saved());
    // Its own save holds its block; the garden's state went with the game.
    EXPECT_TRUE(Stored("collection_puzzle"));
    EXPECT_FALSE(puzzle->IsInGame());
}

TEST_F(CollectionPuzzle, OpeningFromTheMenuDoesNotSave) {
    Go("main_menu");
    Open();
    EXPECT_EQ(Current(), "puzzle");
    EXPECT_FALSE(Saved());
}

// The puzzle was opened from the menu here, so the save made while it runs is the game's own and
// holds no "collection_puzzle" block.
TEST_F(CollectionPuzzle, OtherSavesWhileThePuzzleRunsHoldNoBlockOfIt) {
    Go("main_menu");
    Open();
    gc().Save();
    EXPECT_TRUE(Saved());
    EXPECT_FALSE(Stored("collection_puzzle"));
}

// The piece is hidden before leaving, and the test checks that it is still hidden after reopening.
// This proves the puzzle location's state is restored from the "puzzle" document written on exit.
TEST_F(CollectionPuzzle, LeavingThroughTheExitReturnsAndThePuzzleIsFoundAsItWasLeft) {
    Go("garden");
    Open();
    cObject* piece = Find("piece");
    ASSERT_TRUE(piece);
    piece->SetVisible(false, 0.0f, false);
    gc().mHeldObject = nullptr;

    ASSERT_TRUE(puzzle->NeedsReturnOnExit());
    puzzle->ReturnOnExit();
    Frames(2);
    EXPECT_EQ(Current(), "garden");
    EXPECT_EQ(env.app.mCurrentState->GetId(), StateId::kPlay);
    // The exit took out the entries standing before it; the switch out of the puzzle then
    // records it once, as any switch does (its Leave only deactivates).
    EXPECT_EQ(std::count(env.app.mStateHistory.begin(), env.app.mStateHistory.end(), puzzle), 1);
    // The puzzle location's state was written on the way out.
    EXPECT_TRUE(Stored("puzzle"));

    Open();
    EXPECT_EQ(Current(), "puzzle");
    ASSERT_TRUE(Find("piece"));
    EXPECT_FALSE(Find("piece")->visible);
}

TEST_F(CollectionPuzzle, LeavingOnlyDeactivatesAndSavePuzzlesTakesItOutOfTheHistory) {
    Go("garden");
    Open();
    ASSERT_EQ(env.app.mCurrentState, puzzle);
    SwitchTo(StateId::kMainMenu);
    EXPECT_FALSE(puzzle->IsActive());
    ASSERT_FALSE(env.app.mStateHistory.empty());
    EXPECT_EQ(env.app.mStateHistory.back(), puzzle);
    ASSERT_TRUE(puzzle->CallLocal("SavePuzzles", 0, nullptr, nullptr));
    for (cGameState* state : env.app.mStateHistory) EXPECT_NE(state, puzzle);
}

TEST_F(CollectionPuzzle, SavePuzzlesWritesThePuzzleAndTheFlagsAndLeavesTheHistory) {
    Go("garden");
    Open();
    gc().SetFlag("piece_found", true);
    // The puzzle is pushed into the history by hand, so SavePuzzles must remove it even when no
    // state switch put it there.
    env.app.mStateHistory.push_back(puzzle);
    ASSERT_TRUE(puzzle->CallLocal("SavePuzzles", 0, nullptr, nullptr));
    EXPECT_TRUE(Stored("puzzle"));
    cSaveDocument flags;
    ASSERT_TRUE(env.app.mPrefs.LoadDocument("game_flags", &flags));
    bool found = false;
    EXPECT_TRUE(flags.GetBool("piece_found", &found));
    EXPECT_TRUE(found);
    for (cGameState* state : env.app.mStateHistory) EXPECT_NE(state, puzzle);
    EXPECT_FALSE(puzzle->IsInGame());
}

} // namespace
