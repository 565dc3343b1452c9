// The staged coat-of-arms board: only the current stage is judged, a solved stage turns items
// into their successors, "NextStage" past the last stage completes, "ResetMinigame" goes back to
// stage 0 and the initial layout, each board keeps its own stage, a drop solves a stage as a
// click does, leaving puts the item in hand down, and boards without couples or with hundreds.
#include "MinigameFixture.h"
#include "SwapBoardFixture.h"

#include "core/cSaveDocument.h"
#include "minigames/cMinigameCoatOfArmsMultipleStages.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace MinigameTest;

class StagedArms : public Minigames {
protected:
    StagedArms() : Minigames("minigames/staged.xml") {
        WatchedFlags() = {"$swap", "$swap_right"};
        cObject* board = AddChild(Room(), "board");
        int x = 100;
        for (const char* name : {"s0", "s1", "s2", "s3"}) {
            AddChild(board, name)->SetPosition(GX50::TVec2(float(x), 200.0f));
            x += 100;
        }
        cObject* pieces = AddChild(Room(), "pieces");
        for (const char* name : {"x", "y", "x_alt", "x2", "y2"}) AddChild(pieces, name);
        for (const char* name : {"x2", "y2"}) Piece(name)->visible = false;
        Room()->Activate();
    }
    cMinigameCoatOfArmsMultipleStages* Make(const std::string& name = "minigame_coat_of_arms_multiple_stages", bool started = false) {
        return MakeBoard<cMinigameCoatOfArmsMultipleStages>(name, started);
    }
    cObject* Piece(const std::string& name) { return Room()->FindChild(name, true); }
    void Click(cMinigameCoatOfArmsMultipleStages* board, const std::string& target) {
        board->CallLocal("ClickOnArea", EventType::OnMouseClick, Piece(target), nullptr);
    }
    // Solves stage 0 by clicks: y into s1, x into s0.
    void SolveFirstStage(cMinigameCoatOfArmsMultipleStages* board) {
        Click(board, "s0");
        Click(board, "s1");
        Click(board, "s0");
    }
};

TEST_F(StagedArms, OnlyTheCurrentStageIsJudgedAndASolvedStageChangesItsItems) {
    auto* board = Make("minigame_coat_of_arms_multiple_stages", true);
    Switch(board);
    // Checked on entering: stage 0's wrong items hear of it (and again as the started board is
    // put back to its initial layout), stage 1's empty places do not; every place gets its
    // cursor.
    EXPECT_EQ(Count("y:OnMessage"), 2);
    EXPECT_EQ(Count("board:OnReset"), 1);
    EXPECT_EQ(Count("s2:OnSuccess"), 0);
    EXPECT_EQ(Piece("s2")->cursor, "gears");
    EXPECT_EQ(board->GetCurrentStage(), 0);
    Journal().clear();
    Click(board, "s0");
    Click(board, "s1");  // y is right in s1
    EXPECT_EQ(Count("pieces:OnMessage $swap_right"), 1);
    EXPECT_EQ(Count("board:OnComplete"), 0);
    Click(board, "s0");
    // The stage is solved: x and y turn into x2 and y2 in their places, the board hears it; the
    // minigame goes on.
    EXPECT_EQ(Currents(board), "x2 y2 - -");
    EXPECT_FALSE(Piece("x")->visible);
    EXPECT_TRUE(Piece("x2")->visible);
    EXPECT_EQ(Piece("x2")->GetPosition(), Piece("s0")->GetPosition());
    EXPECT_EQ(Count("board:OnComplete"), 1);
    EXPECT_FALSE(board->IsComplete());
    EXPECT_EQ(board->GetCurrentStage(), 0);
}

TEST_F(StagedArms, AnyNeededItemIsRightAndThePutMessageTellsWhich) {
    auto* board = Make("minigame_coat_of_arms_multiple_stages", true);
    Switch(board);
    // x_alt is not on the board: hand it over as a held object.
    Click(board, "s0");  // y in hand
    Click(board, "s1");  // y into s1, x in hand
    controller->SetHeldObject(nullptr, 0.0f);
    board->CallLocal("FreeArea", 0, nullptr, nullptr);  // no arguments: no place of that name
    EXPECT_EQ(Currents(board), "- y - -");
    controller->SetHeldObject(Piece("x_alt"), 0.0f);
    Journal().clear();
    Click(board, "s0");
    EXPECT_EQ(Currents(board), "x_alt y2 - -");  // solved: y turned into y2
    EXPECT_EQ(Count("x_alt:OnSuccess"), 1);
    EXPECT_EQ(Count("board:OnComplete"), 1);  // the stage is right with the other needed item
}

TEST_F(StagedArms, NextStagePastTheLastStageCompletes) {
    auto* board = Make("minigame_coat_of_arms_multiple_stages", true);
    Switch(board);
    SolveFirstStage(board);
    WatchedFlags() = {"$minigame_coat_of_arms_multiple_stages_info_1"};
    board->CallLocal("NextStage", 0, nullptr, nullptr);
    EXPECT_EQ(board->GetCurrentStage(), 1);
    EXPECT_EQ(Count("room:OnMessage $minigame_coat_of_arms_multiple_stages_info_1"), 1);
    Click(board, "s0");
    Click(board, "s2");
    Click(board, "s1");
    Click(board, "s3");
    EXPECT_EQ(Currents(board), "- - x2 y2");
    EXPECT_FALSE(board->IsComplete());
    EXPECT_EQ(Piece("pieces")->GetChild(0)->name, "x2");  // a background piece
    board->CallLocal("NextStage", 0, nullptr, nullptr);
    EXPECT_TRUE(board->IsComplete());
    EXPECT_TRUE(controller->GetFlag("minigame_coat_of_arms_multiple_stages_complete"));
}

TEST_F(StagedArms, WithLastStageZeroTheFirstNextStageCompletes) {
    auto* board = Make("staged_zero", true);
    Switch(board);
    EXPECT_EQ(board->GetLastStage(), 0);
    board->CallLocal("NextStage", 0, nullptr, nullptr);
    EXPECT_TRUE(board->IsComplete());
}

TEST_F(StagedArms, ResetMinigameGoesBackToStageZeroAndTheInitialLayout) {
    auto* board = Make("minigame_coat_of_arms_multiple_stages", true);
    Switch(board);
    SolveFirstStage(board);
    board->CallLocal("NextStage", 0, nullptr, nullptr);
    Click(board, "s0");
    Click(board, "s2");
    Journal().clear();
    board->CallGlobal("ResetMinigame", EventType::OnMouseClick, nullptr, nullptr);
    EXPECT_EQ(board->GetCurrentStage(), 0);
    EXPECT_EQ(Currents(board), "y x - -");
    EXPECT_TRUE(Piece("x")->visible);
    EXPECT_TRUE(Piece("y")->visible);
    EXPECT_FALSE(Piece("x2")->visible);
    EXPECT_TRUE(Piece("pieces")->visible);
    EXPECT_EQ(Count("board:OnReset"), 1);
    EXPECT_EQ(Count("room:OnReset"), 1);  // the base reset
    EXPECT_TRUE(board->IsStarted());
}

// Quick input while pieces still glide to their frames (0.1 s): once everything has settled,
// every piece in sight lies on the frame the board says holds it. Steps: "c NAME" a click on
// a frame, "w S" seconds run, "reset", "next" (the scripts' "NextStage"), "first" (stage 0
// solved by clicks).
TEST_F(StagedArms, QuickInputLeavesEveryPieceInItsFrame) {
    const struct {
        const char* name;
        const char* steps;
    } cases[] = {
        {"swaps at once", "c s0;c s1;c s0;c s1"},
        {"a reset as a piece glides", "c s0;c s1;reset"},
        // The reset hides the second stage's pieces, x2 still on its way to s2; solving the
        // first stage again shows x2 in s0.
        {"a second stage's piece hidden as it glides, then shown",
         "first;next;c s0;c s2;w 0.03;reset;w 0.5;first;w 0.5"},
        {"a reset as the second stage's pieces glide", "first;next;c s0;c s2;c s1;c s3;w 0.02;reset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app.DeleteStates();
        controller->SetHeldObject(nullptr, 0.0f);
        auto* board = Make("minigame_coat_of_arms_multiple_stages", true);
        Switch(board);
        RunScene(Room(), 0.5f);
        std::istringstream steps(c.steps);
        for (std::string step; std::getline(steps, step, ';');) {
            std::istringstream in(step);
            std::string what, argument;
            in >> what >> argument;
            if (what == "c") Click(board, argument);
            else if (what == "w") RunScene(Room(), std::stof(argument));
            else if (what == "reset") board->CallGlobal("ResetMinigame", EventType::OnMouseClick, nullptr, nullptr);
            else if (what == "next") board->CallLocal("NextStage", 0, nullptr, nullptr);
            else SolveFirstStage(board);
        }
        RunScene(Room(), 1.0f);
        for (const auto& couple : board->GetCouples()) {
            const cObject* piece = couple->current.Get();
            if (!piece || !piece->IsVisibleInHierarchy() || piece == controller->mHeldObject) continue;
            EXPECT_EQ(piece->GetPosition(), couple->place.Get()->GetPosition())
                << piece->name << " in " << couple->place.Get()->name;
        }
    }
}

TEST_F(StagedArms, ASavedStartedBoardComesBackAtItsFirstStageAndInitialLayout) {
    auto* board = Make("minigame_coat_of_arms_multiple_stages", true);
    Switch(board);
    SolveFirstStage(board);
    board->CallLocal("NextStage", 0, nullptr, nullptr);
    cSaveDocument document;
    board->Save(document);
    document.SetCurrentObject(document.GetRoot());
    EXPECT_EQ(document.FindValue("PLACES_CNT"), nullptr);  // no placement is saved
    app.DeleteStates();
    auto* loaded = Make();
    loaded->Load(document);
    Switch(loaded);
    EXPECT_TRUE(loaded->IsStarted());
    EXPECT_EQ(loaded->GetCurrentStage(), 0);
    EXPECT_EQ(Currents(loaded), "y x - -");
    EXPECT_TRUE(Piece("y")->visible);
}

TEST_F(StagedArms, TwoBoardsKeepTheirOwnStages) {
    auto* first = Make("minigame_coat_of_arms_multiple_stages", true);
    Switch(first);
    SolveFirstStage(first);
    first->CallLocal("NextStage", 0, nullptr, nullptr);
    // A second board of the same kind (as the custom-minigame state makes them).
    std::unique_ptr<cMinigameCoatOfArmsMultipleStages> second(Make("staged_zero", true));
    second->Enter();
    EXPECT_EQ(first->GetCurrentStage(), 1);
    EXPECT_EQ(first->GetLastStage(), 1);
    EXPECT_EQ(second->GetCurrentStage(), 0);
    EXPECT_EQ(second->GetLastStage(), 0);
    second->CallLocal("NextStage", 0, nullptr, nullptr);
    EXPECT_TRUE(second->IsComplete());
    EXPECT_EQ(first->GetCurrentStage(), 1);
    EXPECT_FALSE(first->IsComplete());
    second->Leave();
}

TEST_F(StagedArms, ADropThatLeavesTheStageRightSolvesTheStageOnly) {
    auto* board = Make("minigame_coat_of_arms_multiple_stages", true);
    Switch(board);
    Click(board, "s0");
    Click(board, "s1");  // x in hand, s0 empty
    // x let go: it lies in no place, so the drop puts it into the first empty one, s0.
    controller->SetHeldObject(nullptr, 0.0f, false, nullptr, false);
    Piece("x")->SetController(nullptr, false);  // at rest
    Journal().clear();
    board->CallLocal("OnDrop", EventType::OnDrop, Piece("x"), nullptr);
    EXPECT_EQ(Count("board:OnComplete"), 1);
    EXPECT_EQ(Count("s0:OnDrop"), 0);  // this kind raises no place event on a drop
    EXPECT_EQ(Currents(board), "x2 y2 - -");
    EXPECT_FALSE(board->IsComplete());
}

TEST_F(StagedArms, LeavingPutsTheItemInHandDown) {
    auto* board = Make("minigame_coat_of_arms_multiple_stages", true);
    Switch(board);
    Click(board, "s0");
    Click(board, "s1");
    ASSERT_EQ(controller->mHeldObject, Piece("x"));
    board->Leave();
    EXPECT_EQ(controller->mHeldObject, nullptr);
    EXPECT_EQ(Currents(board), "x y - -");
}

TEST_F(StagedArms, ABoardWithoutCouplesSolvesAndResetsWithoutPlaces) {
    auto* board = Make("staged_empty", true);
    Switch(board);
    board->StageSolved();
    board->CallGlobal("ResetMinigame", EventType::OnMouseClick, nullptr, nullptr);
    board->CallLocal("DropObjectFromCursor", 0, nullptr, nullptr);
    board->CallGlobal("CompleteMinigame", 0, Gui("minigame_skip"), nullptr);
    EXPECT_TRUE(board->IsComplete());
}

TEST_F(StagedArms, HundredsOfPlacesCount) {
    cObject* wall = AddChild(Room(), "wall");
    for (int i = 0; i < 300; ++i) {
        AddChild(wall, "m" + std::to_string(i));
        AddChild(Piece("pieces"), "n" + std::to_string(i));
    }
    Room()->Activate();
    auto* board = Make("staged_many", true);
    Switch(board);
    ASSERT_EQ(board->GetCouples().size(), 300u);
    EXPECT_FALSE(board->IsComplete());
    controller->SetHeldObject(Piece("n299"), 0.0f);
    board->CallLocal("ClickOnArea", EventType::OnMouseClick, Piece("m299"), nullptr);
    // The last place makes the stage right: the stage-solved step tells the wall.
    EXPECT_EQ(Count("wall:OnComplete"), 1);
    EXPECT_FALSE(board->IsComplete());
    EXPECT_EQ(board->GetCouples()[299]->current.Get(), Piece("n299"));
    EXPECT_EQ(Count("m299:OnSuccess"), 1);
}

TEST_F(StagedArms, TheSkipSolvesTheLastStage) {
    auto* board = Make("minigame_coat_of_arms_multiple_stages", true);
    Switch(board);
    board->CallGlobal("CompleteMinigame", EventType::OnMouseClick, Gui("minigame_skip"), nullptr);
    EXPECT_TRUE(board->IsComplete());
    EXPECT_EQ(board->GetCurrentStage(), 1);
    // Earlier stages' items are hidden where they lie; the last stage's items hang.
    EXPECT_EQ(Currents(board), "y x x2 y2");
    EXPECT_FALSE(Piece("y")->visible);
    EXPECT_TRUE(Piece("x2")->visible);
}

} // namespace
