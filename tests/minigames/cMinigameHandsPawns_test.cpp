// The pawns-on-chips ring: the board read from the settings (bad links and counts), the win
// up to rotation and mirror image, picking up, putting down and swapping, the lines laid
// between the pawns, the hint in the exact order of the solution and a save with a pawn held.
#include "PawnsFixture.h"

#include "core/cSaveDocument.h"
#include "game/cHint.h"
#include "scene/RuntimeTestSupport.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace MinigameTest;

class HandsPawns : public PawnRoom {
protected:
    // The board under the settings block name, started.
    cMinigameHandsPawns* Open(const std::string& name = "minigame_hands_pawns") {
        board = new cMinigameHandsPawns;
        board->SetName(name);
        Switch(board);
        SeatPawns(*board);
        board->UpdateLines(nullptr);
        board->StartMinigame();
        return board;
    }
    void Click(cObject* target) { board->CallLocal("ClickOnChip", EventType::OnMouseClick, target, nullptr); }

    cMinigameHandsPawns* board = nullptr;
};

TEST_F(HandsPawns, TheBoardIsReadAndBadLinksAndChipsAreLeftOut) {
    LogCapture log;
    Open();
    EXPECT_EQ(board->GetChips().size(), 4u);
    EXPECT_EQ(board->GetPawns().size(), 4u);
    EXPECT_EQ(board->GetLineLength(), 100);
    EXPECT_EQ(board->GetRightCircle(), (std::vector<int>{1, 2, 3, 4}));
    // A zero id quietly, an id beyond the pawns with a log line.
    ASSERT_EQ(board->GetLines().size(), 4u);
    EXPECT_EQ(board->GetLines()[3].object.Get(), Object("41"));
    EXPECT_TRUE(log.Contains("link 2-7", "ignored"));
    // A chip id without a chip is ignored; a pawn id without a pawn leaves the chip's pawn.
    EXPECT_EQ(Layout(*board), "2134");
    EXPECT_EQ(board->GetChips()[0]->object.Get(), Chip(1));
    EXPECT_EQ(board->GetPawns()[1]->object.Get(), Pawn(2));
}

TEST_F(HandsPawns, TheRingIsRightInEveryRotationAndMirrorImageAndNoOtherOrder) {
    const std::vector<int> right = {1, 2, 3, 4};
    const std::vector<std::vector<int>> accepted = {{1, 2, 3, 4}, {4, 1, 2, 3}, {3, 4, 1, 2}, {2, 3, 4, 1},
                                                    {4, 3, 2, 1}, {1, 4, 3, 2}, {2, 1, 4, 3}, {3, 2, 1, 4}};
    std::vector<int> order = right;
    int count = 0;
    do {
        const bool wanted = std::find(accepted.begin(), accepted.end(), order) != accepted.end();
        EXPECT_EQ(cMinigameHandsPawns::IsRightCircle(order, right), wanted)
            << order[0] << order[1] << order[2] << order[3];
        count += wanted ? 1 : 0;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(count, 8);

    // An empty chip (0) is never right, even where the solution has a 0; nor is a ring of
    // another length.
    EXPECT_FALSE(cMinigameHandsPawns::IsRightCircle({1, 2, 3, 0}, {1, 2, 3, 0}));
    EXPECT_FALSE(cMinigameHandsPawns::IsRightCircle({1, 2, 3}, right));
    EXPECT_FALSE(cMinigameHandsPawns::IsRightCircle({}, {}));
}

TEST_F(HandsPawns, PickingPuttingAndSwappingPawnsSolvesTheRing) {
    Open();
    // Empty hands: a click off the chips does nothing.
    Click(Pawn(3));
    EXPECT_EQ(board->GetHeldPawn(), nullptr);

    Click(Chip(1));  // picks pawn 2 up
    ASSERT_NE(board->GetHeldPawn(), nullptr);
    EXPECT_EQ(board->GetHeldPawn()->id, 2);
    EXPECT_EQ(Layout(*board), "0134");
    // The lines of the pawn in the hand hear of it.
    EXPECT_EQ(Count("12:OnDrop"), 1);
    EXPECT_EQ(Count("23:OnDrop"), 1);
    EXPECT_EQ(Count("34:OnDrop"), 0);

    Pawn(2)->SetPosition(GX50::TVec2(500, 500));
    Click(Chip(2));  // swaps: pawn 2 down on chip 2, pawn 1 in the hand
    EXPECT_EQ(Layout(*board), "0234");
    EXPECT_EQ(board->GetHeldPawn()->id, 1);
    EXPECT_EQ(Pawn(2)->GetPosition(), Corner(2));
    EXPECT_FALSE(board->IsComplete());

    Click(Chip(1));  // puts pawn 1 down: 1234
    EXPECT_EQ(board->GetHeldPawn(), nullptr);
    EXPECT_EQ(Layout(*board), "1234");
    EXPECT_TRUE(board->IsComplete());
    EXPECT_TRUE(controller->GetFlag("minigame_hands_pawns_complete"));

    // A complete board takes no more clicks.
    Click(Chip(3));
    EXPECT_EQ(board->GetHeldPawn(), nullptr);
}

TEST_F(HandsPawns, AClickOffTheChipsPutsTheHeldPawnOnTheFirstFreeChip) {
    Open();
    Click(Chip(3));
    Click(Object("12"));  // no chip
    EXPECT_EQ(board->GetHeldPawn(), nullptr);
    EXPECT_EQ(Layout(*board), "2134");
    EXPECT_EQ(Pawn(3)->GetPosition(), Corner(3));
}

// Four pawns on three chips: pawn 4, on no chip, is put in the hand while every chip is full.
class CrowdedPawns : public cMinigameHandsPawns {
public:
    void Hold(int id) { mHeldPawn = FindPawn(id); }
};

TEST_F(HandsPawns, WithNoFreeChipAHeldPawnStaysInTheHand) {
    auto* crowded = new CrowdedPawns;
    crowded->SetName("pawns_crowded");
    board = crowded;
    Switch(board);
    board->StartMinigame();
    EXPECT_EQ(Layout(*board), "123");
    crowded->Hold(4);
    Click(Object("12"));  // off the chips, and no chip is free
    ASSERT_NE(board->GetHeldPawn(), nullptr);
    EXPECT_EQ(board->GetHeldPawn()->id, 4);
    EXPECT_EQ(Layout(*board), "123");
    // A click on a chip still swaps.
    Click(Chip(2));
    EXPECT_EQ(board->GetHeldPawn()->id, 2);
    EXPECT_EQ(Layout(*board), "143");
}

TEST_F(HandsPawns, LinesStretchUpToThreeTimesTheirLengthAndTurnTowardTheirEnd) {
    struct Case {
        GX50::TVec2 d;
        float scale;
        float rotation;
    };
    const Case cases[] = {
        {{100, 0}, 1.0f, 0.0f},      // right: dy 0
        {{-50, 0}, 0.5f, -180.0f},   // left: dy 0
        {{0, 100}, 1.0f, 90.0f},     // down
        {{0, -200}, 2.0f, -90.0f},   // up
        {{300, 400}, 3.0f, 53.130102f},  // 500 long: capped
        {{0, 0}, 0.0f, 0.0f},        // no length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.d.x) + "," + std::to_string(c.d.y));
        EXPECT_NEAR(cMinigameHandsPawns::LineScale(c.d, 100), c.scale, 1e-5f);
        EXPECT_NEAR(cMinigameHandsPawns::LineRotation(c.d), c.rotation, 1e-3f);
    }
}

TEST_F(HandsPawns, UpdateLinesLaysTheLinesOfOnePawnOrOfAll) {
    Open();
    Pawn(1)->SetPosition(GX50::TVec2(100, 100));
    Pawn(2)->SetPosition(GX50::TVec2(100, 600));  // 500 below: capped at 3
    board->UpdateLines(board->GetPawns()[0].get());
    EXPECT_FLOAT_EQ(LineGraphics("12")->GetScale().x, 3.0f);
    EXPECT_FLOAT_EQ(LineGraphics("12")->GetScale().y, 1.0f);
    EXPECT_NEAR(LineGraphics("12")->GetRotation(), 90.0f, 1e-4f);
    // Line 2-3 is no line of pawn 1: it stays as Enter laid it (pawn 2 at chip 1 to chip 3).
    EXPECT_NEAR(LineGraphics("23")->GetScale().x, std::sqrt(2.0f) * 2.0f, 1e-4f);
    board->UpdateLines(nullptr);
    EXPECT_FLOAT_EQ(LineGraphics("23")->GetScale().x, 3.0f);  // 360 long
    EXPECT_NEAR(LineGraphics("23")->GetRotation(), std::atan2(-300.0f, 200.0f) * 180.0f / 3.14159265f, 1e-3f);
}

TEST_F(HandsPawns, AUselessLineLengthFallsBackTo306) {
    for (const char* name : {"pawns_zero_line", "pawns_negative_line"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        cMinigameHandsPawns state;
        state.SetName(name);
        state.Enter();
        EXPECT_EQ(state.GetLineLength(), 306);
        EXPECT_TRUE(log.Contains("line_leght", "306 used"));
        state.Leave();
    }
}

TEST_F(HandsPawns, AHugeCountIsCutWithALogLine) {
    LogCapture log;
    cMinigameHandsPawns state;
    state.SetName("pawns_huge");
    state.Enter();
    EXPECT_EQ(state.GetChips().size(), 4096u);
    EXPECT_TRUE(log.Contains("chip_count", "4096 used"));
    state.Leave();
}

TEST_F(HandsPawns, TheHintFollowsTheExactOrderOfTheSolution) {
    Open();
    // Chip 1 holds pawn 2 where pawn 1 belongs: the hint points at chip 2, which holds pawn 1.
    board->CallGlobal("ShowHint", 0, nullptr, nullptr);
    EXPECT_EQ(controller->mHint->mTarget, Chip(2));

    // A chip that is hidden or disabled is passed over: chip 2 wants pawn 2, found on chip 1.
    controller->mHint->Stop();
    Chip(1)->enabled = false;
    board->CallGlobal("ShowHint", 0, nullptr, nullptr);
    EXPECT_EQ(controller->mHint->mTarget, Chip(1));
    Chip(1)->enabled = true;

    controller->mHint->Stop();
    Click(Chip(1));  // pawn 2 in the hand
    board->CallGlobal("ShowHint", 0, Object("12"), nullptr);
    // The held pawn went down first (on the first free chip), then the hint.
    EXPECT_EQ(board->GetHeldPawn(), nullptr);
    EXPECT_EQ(Layout(*board), "2134");
    EXPECT_EQ(controller->mHint->mTarget, Chip(2));
}

TEST_F(HandsPawns, TheHintReadsNoDigitBeyondTheSolution) {
    Open("pawns_short_circle");
    EXPECT_EQ(Layout(*board), "2143");
    board->CallGlobal("ShowHint", 0, nullptr, nullptr);
    EXPECT_EQ(controller->mHint->mTarget, nullptr);  // chips 1 and 2 are right; 3 and 4 want nothing
    EXPECT_FALSE(board->IsComplete());
}

TEST_F(HandsPawns, SavingPutsAHeldPawnDownFirst) {
    Open();
    Click(Chip(2));  // pawn 1 in the hand
    Pawn(1)->SetPosition(GX50::TVec2(700, 20));
    cSaveDocument document;
    board->Save(document);
    EXPECT_EQ(board->GetHeldPawn(), nullptr);
    EXPECT_EQ(Layout(*board), "2134");
    EXPECT_EQ(Pawn(1)->GetPosition(), Corner(2));
    document.SetCurrentObject(document.GetRoot());
    bool started = false;
    EXPECT_TRUE(document.GetBool("started", &started));
    EXPECT_TRUE(started);
}

TEST_F(HandsPawns, APawnHeldWhenTheBoardIsLeftIsBackOnAChipAtTheNextEnter) {
    Open();
    Click(Chip(3));
    Pawn(3)->SetPosition(GX50::TVec2(640, 10));
    board->Leave();
    board->Enter();
    EXPECT_EQ(board->GetHeldPawn(), nullptr);
    EXPECT_EQ(Layout(*board), "2134");
    EXPECT_EQ(Pawn(3)->GetPosition(), Corner(3));
    // And the ring can still be solved.
    Click(Chip(1));
    Click(Chip(2));
    Click(Chip(1));
    EXPECT_TRUE(board->IsComplete());
}

// The pawn in the hand put down on the free chip, by the save of the leaving or by the next
// Enter (a board replayed from the replay screen is not saved), leaves the ring solved: the
// board wins when it is entered again.
TEST_F(HandsPawns, ARingLeftSolvedByThePawnPutDownWinsWhenEnteredAgain) {
    Open();
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "put down by the save" : "put down by the Enter");
        // Pawns 4 and 3 swapped leave pawn 3 in the hand; on chip 4 it makes 2143, the ring's
        // mirror image.
        Click(Chip(4));
        Click(Chip(3));
        ASSERT_EQ(board->GetHeldPawn()->id, 3);
        if (saved) {
            cSaveDocument document;
            board->Save(document);
        }
        board->Leave();
        board->Enter();
        EXPECT_EQ(Layout(*board), "2143");
        EXPECT_TRUE(board->IsComplete());
        // The next way from the start again.
        board->Leave();
        board->Reset();
        board->Enter();
        SeatPawns(*board);
        board->StartMinigame();
    }
}

// A game loaded from a save reads the board from its start again, while the scene puts the
// pawns back where they stood when the game was saved: the board puts each pawn on the chip it
// reads, the hands between them, so that what is drawn is what a click on a chip takes.
TEST_F(HandsPawns, ABoardReadAgainPutsItsPawnsOnTheChipsItReads) {
    Open();
    Pawn(1)->SetPosition(Corner(3));
    Pawn(3)->SetPosition(Corner(1));
    Pawn(4)->SetPosition(GX50::TVec2(640, 10));
    board->Leave();
    board->Reset();
    board->Enter();
    ASSERT_EQ(Layout(*board), "2134");
    for (const auto& chip : board->GetChips()) {
        SCOPED_TRACE(chip->id);
        ASSERT_NE(chip->pawn, nullptr);
        EXPECT_EQ(chip->pawn->object.Get()->GetPosition(), Corner(chip->id));
    }
    // Hands 1-2 from pawn 1 on chip 2 to pawn 2 on chip 1.
    EXPECT_NEAR(LineGraphics("12")->GetRotation(), cMinigameHandsPawns::LineRotation(Corner(1) - Corner(2)), 1e-3f);
}

TEST_F(HandsPawns, ResetForgetsTheBoardAndTheNextEnterReadsItAgain) {
    Open();
    Click(Chip(1));
    board->Reset();
    EXPECT_TRUE(board->GetChips().empty());
    EXPECT_TRUE(board->GetLines().empty());
    EXPECT_EQ(board->GetHeldPawn(), nullptr);
    EXPECT_EQ(board->GetLineLength(), 306);
    board->Enter();
    EXPECT_EQ(board->GetChips().size(), 4u);
    EXPECT_EQ(board->GetLineLength(), 100);
}

TEST_F(HandsPawns, TheHeldPawnFollowsTheMouseWithItsLines) {
    Open();
    RuntimeTest::StubInput input;
    app.mInputManager = &input;
    Click(Chip(3));  // pawn 3
    input.mMouseX = 320;
    input.mMouseY = 520;
    Pawn(3)->SetPivot(GX50::TVec2(20, 20));
    board->Update(0.016f);
    EXPECT_EQ(Pawn(3)->GetPosition(), GX50::TVec2(300, 500));
    // Line 3-4 from (300, 500) to pawn 4 at (100, 300).
    EXPECT_NEAR(LineGraphics("34")->GetRotation(), -135.0f, 1e-3f);
    app.mInputManager = nullptr;
}

} // namespace
