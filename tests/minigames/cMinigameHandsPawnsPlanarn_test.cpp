// The untangling board: which segments cross, the success and failure told to lines and pawns
// after every test, gliding pawns and the lines that go with them, dropping, the start layout
// put back, and the arrangement saved and restored by object names.
#include "PawnsFixture.h"

#include "core/cSaveDocument.h"
#include "minigames/cMinigameHandsPawnsPlanarn.h"
#include "scene/RuntimeTestSupport.h"

#include <map>
#include <sstream>
#include <string>

namespace {

using namespace MinigameTest;

class Planar : public PawnRoom {
protected:
    cMinigameHandsPawnsPlanarn* Open(const std::string& name = "minigame_hands_pawns_planarn") {
        board = new cMinigameHandsPawnsPlanarn;
        board->SetName(name);
        board->StartMinigame();
        Switch(board);
        return board;
    }
    void Click(cObject* target) { board->CallLocal("ClickOnChip", EventType::OnMouseClick, target, nullptr); }
    // The journal's lines for these objects, in order, and the journal emptied.
    std::vector<std::string> Told(std::initializer_list<const char*> names) {
        std::vector<std::string> lines;
        for (const std::string& line : Journal())
            for (const char* name : names)
                if (line.rfind(std::string(name) + ":", 0) == 0) lines.push_back(line);
        Journal().clear();
        return lines;
    }
    using Lines = std::vector<std::string>;

    cMinigameHandsPawnsPlanarn* board = nullptr;
};

TEST_F(Planar, SegmentsCrossWhenTheyMeetTouchOrOverlap) {
    using V = GX50::TVec2;
    struct Case {
        const char* what;
        V p1, p2, q1, q2;
        bool cross;
    };
    const Case cases[] = {
        {"an X", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
        {"apart", {0, 0}, {10, 0}, {0, 5}, {10, 5}, false},
        {"an end on the other, one side", {0, 0}, {10, 0}, {5, 0}, {5, 5}, true},
        {"an end on the other, other side", {0, 0}, {10, 0}, {5, 0}, {5, -5}, true},
        {"ends meeting", {0, 0}, {10, 0}, {10, 0}, {20, 5}, true},
        {"collinear overlap", {0, 0}, {10, 0}, {5, 0}, {15, 0}, true},
        {"collinear, one inside", {0, 0}, {10, 10}, {2, 2}, {4, 4}, true},
        {"collinear apart", {0, 0}, {10, 0}, {11, 0}, {20, 0}, false},
        {"boxes overlap, no meeting", {0, 0}, {10, 10}, {6, 0}, {10, 3}, false},
        {"a T short of the line", {0, 0}, {10, 0}, {5, 1}, {5, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cMinigameHandsPawnsPlanarn::SegmentsCross(c.p1, c.p2, c.q1, c.q2), c.cross);
        EXPECT_EQ(cMinigameHandsPawnsPlanarn::SegmentsCross(c.q1, c.q2, c.p1, c.p2), c.cross);
        EXPECT_EQ(cMinigameHandsPawnsPlanarn::SegmentsCross(c.p2, c.p1, c.q2, c.q1), c.cross);
    }
}

TEST_F(Planar, EnteringTellsEveryLineAndPawnWhetherItIsCrossed) {
    Open();
    // The diagonals cross; the top edge shares a pawn with each and never counts.
    EXPECT_EQ(Told({"12", "13", "24"}), (Lines{"12:OnSuccess", "13:OnFail", "24:OnFail"}));
}

TEST_F(Planar, APawnWithoutLinesAlwaysHearsSuccess) {
    Open("planar_loose");
    // Pawn 5 has no lines: it always hears success.
    EXPECT_EQ(Told({"pawn_1", "pawn_2", "pawn_3", "pawn_4", "pawn_5"}),
              (Lines{"pawn_1:OnFail", "pawn_2:OnFail", "pawn_3:OnFail", "pawn_4:OnFail", "pawn_5:OnSuccess"}));
}

TEST_F(Planar, MovesAreTestedAfterEachClickAndTheUntangledBoardCompletes) {
    RuntimeTest::StubInput input;
    app.mInputManager = &input;
    Open();
    Journal().clear();

    Click(Chip(3));  // pawn 3 in the hand: its line is left out, and chip 3 is empty
    EXPECT_EQ(board->GetHeldPawn()->id, 3);
    EXPECT_EQ(Told({"12", "13", "24", "pawn_3"}), (Lines{"12:OnSuccess", "13:OnSuccess", "24:OnSuccess",
                                                          "pawn_3:OnSuccess", "pawn_3:OnMessage", "13:OnDrop"}));
    EXPECT_FALSE(board->IsComplete());

    Click(Chip(4));  // pawn 3 glides onto chip 4, pawn 4 comes into the hand
    EXPECT_EQ(board->GetHeldPawn()->id, 4);
    EXPECT_EQ(Told({"pawn_3", "pawn_4"}), (Lines{"pawn_4:OnMouseEnter", "pawn_3:OnMouseLeave", "pawn_3:OnSuccess",
                                                 "pawn_4:OnSuccess", "pawn_4:OnMessage"}));
    EXPECT_NE(Pawn(3)->GetPosition(), Corner(4));  // still gliding
    board->Update(0.2f);
    EXPECT_EQ(Pawn(3)->GetPosition(), Corner(4));
    // The line 1-3 now runs from chip 1 down to chip 4.
    EXPECT_NEAR(LineGraphics("13")->GetRotation(), 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(LineGraphics("13")->GetScale().x, 2.0f);

    Click(Chip(3));  // pawn 4 onto chip 3: both diagonals are now the square's sides
    EXPECT_EQ(board->GetHeldPawn(), nullptr);
    EXPECT_TRUE(board->IsComplete());
    EXPECT_TRUE(controller->GetFlag("minigame_hands_pawns_planarn_complete"));
    app.mInputManager = nullptr;
}

TEST_F(Planar, TheLinesThatBeginAtAHeldPawnGoWithItAndComeBackWhenItIsDropped) {
    RuntimeTest::StubInput input;
    app.mInputManager = &input;
    Open();
    Click(Chip(1));
    input.MoveMouse(150, 180);
    board->Update(0.016f);
    EXPECT_EQ(Pawn(1)->GetPosition(), GX50::TVec2(150, 180));
    EXPECT_EQ(Object("12")->GetPosition(), GX50::TVec2(150, 180));
    EXPECT_EQ(Object("13")->GetPosition(), GX50::TVec2(150, 180));
    EXPECT_EQ(Object("24")->GetPosition(), Corner(2));  // begins at pawn 2

    board->CallLocal("DropWithoutCheck", 0, nullptr, nullptr);
    EXPECT_EQ(board->GetHeldPawn(), nullptr);
    EXPECT_EQ(Pawn(1)->GetPosition(), Corner(1));  // at once, no glide
    EXPECT_EQ(Object("12")->GetPosition(), Corner(1));
    EXPECT_EQ(Object("13")->GetPosition(), Corner(1));
    app.mInputManager = nullptr;
}

TEST_F(Planar, APawnHeldWhenTheBoardIsLeftIsPutDownWithItsLinesAtTheNextEnter) {
    RuntimeTest::StubInput input;
    app.mInputManager = &input;
    Open();
    Click(Chip(1));
    input.MoveMouse(640, 10);
    board->Update(0.016f);
    board->Leave();
    board->Enter();
    EXPECT_EQ(board->GetHeldPawn(), nullptr);
    EXPECT_EQ(Layout(*board), "1234");
    EXPECT_EQ(Pawn(1)->GetPosition(), Corner(1));
    EXPECT_EQ(Object("13")->GetPosition(), Corner(1));
    app.mInputManager = nullptr;
}

// The pawn in the hand put down on the free chip, by the save of the leaving or by the next
// Enter (a board replayed from the replay screen is not saved), leaves no two lines crossing:
// the board wins when it is entered again, and no pawn is marked crossed.
TEST_F(Planar, ABoardLeftUntangledByThePawnPutDownWinsWhenEnteredAgain) {
    Open();
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "put down by the save" : "put down by the Enter");
        // Pawns 4 and 3 swapped leave pawn 3 in the hand; on chip 4 it untangles the board.
        Click(Chip(4));
        Click(Chip(3));
        ASSERT_EQ(board->GetHeldPawn()->id, 3);
        if (saved) {
            cSaveDocument document;
            board->Save(document);
        }
        board->Leave();
        Journal().clear();
        board->Enter();
        EXPECT_EQ(Layout(*board), "1243");
        EXPECT_TRUE(board->IsComplete());
        // What each pawn was told last.
        std::map<std::string, std::string> marks;
        for (const std::string& line : Told({"pawn_1", "pawn_2", "pawn_3", "pawn_4"}))
            marks[line.substr(0, line.find(':'))] = line.substr(line.find(':') + 1);
        EXPECT_EQ(marks, (std::map<std::string, std::string>{
                             {"pawn_1", "OnSuccess"}, {"pawn_2", "OnSuccess"}, {"pawn_3", "OnSuccess"}, {"pawn_4", "OnSuccess"}}));
        // The next way from the start again.
        board->Leave();
        board->Reset();
        board->Enter();
        SeatPawns(*board);
        board->StartMinigame();
    }
}

TEST_F(Planar, DropTestsTheBoardAndDropWithoutCheckDoesNot) {
    Open();
    Click(Chip(3));
    Click(Chip(4));  // pawn 3 on chip 4, pawn 4 in the hand; chip 3 free
    board->CallLocal("DropWithoutCheck", 0, nullptr, nullptr);
    EXPECT_EQ(board->GetHeldPawn(), nullptr);
    EXPECT_FALSE(board->IsComplete());  // untangled, but not tested
    Journal().clear();
    board->CallLocal("Drop", 0, nullptr, nullptr);  // nothing held: the test alone
    EXPECT_TRUE(board->IsComplete());
    EXPECT_EQ(Told({"pawn_4"}), (Lines{"pawn_4:OnSuccess"}));
}

TEST_F(Planar, MouseEnterAndLeaveReachThePawnOfTheChipWhileNothingIsHeld) {
    Open();
    Journal().clear();
    board->CallGlobal("MouseEnter", 0, Chip(2), nullptr);
    board->CallGlobal("MouseLeave", 0, Chip(2), nullptr);
    board->CallGlobal("MouseEnter", 0, Object("12"), nullptr);  // no chip
    EXPECT_EQ(Told({"pawn_2", "12"}), (Lines{"pawn_2:OnMouseEnter", "pawn_2:OnMouseLeave"}));
    Click(Chip(1));
    Journal().clear();
    board->CallGlobal("MouseEnter", 0, Chip(2), nullptr);
    EXPECT_TRUE(Told({"pawn_2"}).empty());
}

TEST_F(Planar, ResetMinigameBringsTheStartLayoutBackOnlyWithEmptyHands) {
    Open();
    Click(Chip(1));
    Click(Chip(2));  // pawn 1 on chip 2, pawn 2 in the hand
    board->CallGlobal("ResetMinigame", 0, nullptr, nullptr);
    EXPECT_EQ(Layout(*board), "0134");
    ASSERT_NE(board->GetHeldPawn(), nullptr);

    Click(Chip(1));  // pawn 2 on chip 1
    EXPECT_EQ(Layout(*board), "2134");
    Journal().clear();
    board->CallGlobal("ResetMinigame", 0, nullptr, nullptr);
    EXPECT_EQ(Layout(*board), "1234");
    EXPECT_EQ(Pawn(1)->GetPosition(), Corner(1));
    EXPECT_EQ(Pawn(2)->GetPosition(), Corner(2));
    EXPECT_EQ(Object("24")->GetPosition(), Corner(2));
    EXPECT_EQ(Told({"12", "13", "24"}), (Lines{"12:OnSuccess", "13:OnFail", "24:OnFail"}));
    // The base reset's message is not raised.
    EXPECT_EQ(Count("room:OnReset"), 0);
}

// Quick input while a pawn still glides (0.1 s): a reset, or the pawn taken again and put down.
// Once everything has settled, each pawn stands on the chip that holds it and each line begins at
// its begin pawn. Steps: "c N" a click on chip N, "m X Y" the mouse moved, "w S" seconds run at
// 16 ms a frame, "reset".
TEST_F(Planar, QuickInputLeavesEveryPawnOnItsChipWithItsLines) {
    const struct {
        const char* name;
        const char* steps;
    } cases[] = {
        // Pawns 1 and 3 swapped leave the board tangled.
        {"a reset as a pawn glides", "c 1;m 150 150;w 0.05;c 3;w 0.2;c 1;w 0.03;reset"},
        {"a reset as two pawns glide", "c 1;m 150 150;w 0.05;c 3;w 0.03;c 1;reset"},
        // Pawn 1 begins two lines, which go with it in the hand.
        {"a gliding pawn taken again", "c 1;m 150 150;w 0.05;c 1;w 0.03;c 1;m 250 400;w 0.1;c 1"},
        {"a gliding pawn taken again at once and put elsewhere", "c 1;m 150 150;w 0.05;c 1;c 1;m 250 400;w 0.05;c 3;w 0.02;c 1"},
    };
    RuntimeTest::StubInput input;
    app.mInputManager = &input;
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream steps(c.steps);
        for (std::string step; std::getline(steps, step, ';');) {
            std::istringstream in(step);
            std::string what;
            in >> what;
            if (what == "c") {
                int chip = 0;
                in >> chip;
                Click(Chip(chip));
            } else if (what == "m") {
                int x = 0, y = 0;
                in >> x >> y;
                input.MoveMouse(x, y);
            } else if (what == "w") {
                float seconds = 0.0f;
                in >> seconds;
                for (float t = 0.0f; t < seconds; t += 0.016f) board->Update(0.016f);
            } else {
                board->CallGlobal("ResetMinigame", 0, nullptr, nullptr);
            }
        }
        for (int i = 0; i < 60; ++i) board->Update(0.016f);
        ASSERT_FALSE(board->IsComplete());
        ASSERT_EQ(board->GetHeldPawn(), nullptr);
        for (const auto& chip : board->GetChips()) {
            ASSERT_NE(chip->pawn, nullptr);
            EXPECT_EQ(chip->pawn->object.Get()->GetPosition(), chip->object.Get()->GetPosition())
                << "pawn " << chip->pawn->id << " on chip " << chip->id;
        }
        for (const char* line : {"12", "13", "24"})
            EXPECT_EQ(Object(line)->GetPosition(), Pawn(line[0] - '0')->GetPosition()) << "line " << line;
        board->CallGlobal("ResetMinigame", 0, nullptr, nullptr);
        for (int i = 0; i < 60; ++i) board->Update(0.016f);
    }
    app.mInputManager = nullptr;
}

TEST_F(Planar, TheArrangementIsSavedAndRestoredByObjectNames) {
    Open();
    Click(Chip(1));
    Click(Chip(2));
    Click(Chip(1));  // pawns 1 and 2 swapped: 2134
    board->Update(0.2f);
    Click(Chip(3));  // pawn 3 in the hand when the game is saved
    cSaveDocument document;
    board->Save(document);
    // The pawn went down on its chip; it is not in the hand as well.
    EXPECT_EQ(board->GetHeldPawn(), nullptr);
    EXPECT_EQ(Layout(*board), "2134");
    document.SetCurrentObject(document.GetRoot());
    bool marker = false;
    unsigned size = 0;
    std::string first;
    EXPECT_TRUE(document.GetBool("22", &marker));
    EXPECT_TRUE(marker);
    EXPECT_TRUE(document.GetUInt("mPawnsSize", &size));
    EXPECT_EQ(size, 4u);
    EXPECT_TRUE(document.GetString("mPawns0", &first));
    EXPECT_EQ(first, "pawn_2");

    // A new game: the board is read again, the saved arrangement applied on the first Enter,
    // whatever the settings say.
    board->Leave();
    board->Reset();
    board->Load(document);
    board->Enter();
    EXPECT_EQ(Layout(*board), "2134");
    EXPECT_EQ(board->GetChips()[0]->pawn->object.Get(), Pawn(2));
    EXPECT_EQ(Pawn(2)->GetPosition(), Corner(1));
    // Lines still join the same pawns: 1-2 runs from chip 2 to chip 1.
    EXPECT_NEAR(LineGraphics("12")->GetRotation(), -180.0f, 1e-3f);
    EXPECT_EQ(Object("12")->GetPosition(), Corner(2));
    // The start layout stays the settings' one.
    board->CallGlobal("ResetMinigame", 0, nullptr, nullptr);
    EXPECT_EQ(Layout(*board), "1234");
}

TEST_F(Planar, ABadSavedArrangementIsCutAndUnknownNamesKeepTheirPawn) {
    cSaveDocument document;
    document.PutBool("22", true);
    document.PutUInt("mPawnsSize", 4000000000u);
    document.PutString("mPawns0", "pawn_4");
    document.PutString("mPawns1", "nobody");
    document.PutString("mPawns2", "pawn_4");  // twice: the second changes nothing
    document.SetCurrentObject(document.GetRoot());
    LogCapture log;
    board = new cMinigameHandsPawnsPlanarn;
    board->Load(document);
    EXPECT_TRUE(log.Contains("mPawnsSize", "cut"));
    EXPECT_EQ(board->GetSavedPawnNames().size(), 3u);  // up to the first missing key
    EXPECT_TRUE(log.Contains("mPawns3", "missing"));
    board->StartMinigame();
    Switch(board);
    EXPECT_EQ(Layout(*board), "4231");
    EXPECT_TRUE(log.Contains("nobody", "keeps its pawn"));
}

} // namespace
