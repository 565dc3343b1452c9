// The ring-balls board: rings read from the settings (bad indices skipped), turns left and
// right with the shared slots kept in step, the balls' moves (also when a turn or the reset
// comes while balls still move), the win test, the start layout put back, and the board saved
// under keys that cannot collide and read back within bounds.
#include "MinigameFixture.h"

#include "core/cSaveDocument.h"
#include "framework/TPrefsDB.h"
#include "minigames/cCustomMGState.h"
#include "minigames/cMinigameRingBalls.h"

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace MinigameTest;

class RingBalls : public Minigames {
protected:
    RingBalls() : Minigames("minigames/rings.xml") {
        const char* balls[] = {"r1", "r2", "r3", "r4", "d1", "d2"};
        for (int i = 0; i < 6; ++i) AddChild(Room(), balls[i])->SetPosition(GX50::TVec2(100.0f * float(i + 1), 50.0f));
        for (const char* button : {"a_left", "a_right", "b_left", "b_right"}) AddChild(Room(), button);
        Room()->Activate();
    }
    cMinigameRingBalls* Open(const std::string& name = "minigame_round_balls") {
        board = new cMinigameRingBalls;
        board->SetName(name);
        Switch(board);
        board->StartMinigame();
        return board;
    }
    cObject* Object(const std::string& name) { return Room()->FindChild(name, true); }
    bool Click(const char* button) {
        const bool left = std::string(button).find("left") != std::string::npos;
        return board->CallLocal(left ? "ClickLeft" : "ClickRight", EventType::OnMouseClick, Object(button), nullptr);
    }
    // Ring i as "ball:type" per slot.
    static std::string Ring(const std::vector<stRingCircle>& circles, size_t i) {
        std::string text;
        for (const stRingSlot& slot : circles[i].slots) {
            if (!text.empty()) text += " ";
            text += (slot.ball.Get() ? slot.ball.Get()->name : std::string("-")) + ":" + std::to_string(slot.type);
        }
        return text;
    }
    std::string Ring(size_t i) const { return Ring(board->GetCircles(), i); }
    void SaveBoard(cSaveDocument& document) {
        board->Save(document);
        document.SetCurrentObject(document.GetRoot());
    }

    cMinigameRingBalls* board = nullptr;
};

TEST_F(RingBalls, TheRingsAreReadWithTheirSharedSlots) {
    Open();
    // A ring without "needed" is skipped.
    ASSERT_EQ(board->GetCircles().size(), 2u);
    EXPECT_EQ(Ring(0), "r1:2 d1:1 d2:1 r2:2");
    EXPECT_EQ(Ring(1), "d1:1 r3:3 r4:3 d2:1");
    const stRingCircle& a = board->GetCircles()[0];
    EXPECT_EQ(a.slotCount, 4u);
    EXPECT_EQ(a.sharedCount, 2);
    EXPECT_EQ(board->GetCircles()[1].sharedCount, 2);
    EXPECT_TRUE(a.slots[1].shared);
    EXPECT_FALSE(a.slots[0].shared);
    EXPECT_EQ(a.slots[2].neededType, 2);
    EXPECT_EQ(a.leftButton.Get(), Object("a_left"));
    EXPECT_EQ(Ring(board->GetStartCircles(), 0), Ring(0));
    EXPECT_FLOAT_EQ(board->GetTurnTime(), 0.7f);
}

TEST_F(RingBalls, LeftThenRightRestoresEveryRingSharedSlotsIncluded) {
    Open();
    const std::string a = Ring(0), b = Ring(1);
    for (const char* first : {"a_left", "a_right", "b_left", "b_right"}) {
        SCOPED_TRACE(first);
        const std::string second = std::string(first).find("left") != std::string::npos
                                       ? std::string(first).replace(2, 4, "right")
                                       : std::string(first).replace(2, 5, "left");
        EXPECT_TRUE(Click(first));
        EXPECT_NE(Ring(0) + Ring(1), a + b);
        EXPECT_TRUE(Click(second.c_str()));
        EXPECT_EQ(Ring(0), a);
        EXPECT_EQ(Ring(1), b);
    }
}

TEST_F(RingBalls, ASharedSlotReceivesTheBallAndTypeThatArrive) {
    Open();
    EXPECT_TRUE(Click("a_left"));
    // A's balls move one slot down; the two slots B shares with A take the arrivals.
    EXPECT_EQ(Ring(0), "d1:1 d2:1 r2:2 r1:2");
    EXPECT_EQ(Ring(1), "d2:1 r3:3 r4:3 r2:2");
    EXPECT_TRUE(Click("b_right"));
    EXPECT_EQ(Ring(1), "r2:2 d2:1 r3:3 r4:3");
    // B's slot 0 is A's slot 1, where r2 arrived; B's slot 3 is A's slot 2, where r4 arrived.
    EXPECT_EQ(Ring(0), "d1:1 r2:2 r4:3 r1:2");
}

TEST_F(RingBalls, BallsMoveToTheirNewSlotsOverTheTurnTime) {
    Open();
    const GX50::TVec2 r1 = Object("r1")->GetPosition();
    const GX50::TVec2 d1 = Object("d1")->GetPosition();
    Click("a_left");  // d1 goes to slot 0, where r1 was
    board->Update(0.35f);
    EXPECT_NE(Object("d1")->GetPosition(), d1);
    EXPECT_NE(Object("d1")->GetPosition(), r1);
    board->Update(0.4f);
    EXPECT_EQ(Object("d1")->GetPosition(), r1);
}

TEST_F(RingBalls, ARingOfOneSlotKeepsItsBall) {
    Open("rings_single");
    const GX50::TVec2 before = Object("r1")->GetPosition();
    EXPECT_TRUE(Click("a_left"));
    board->Update(1.0f);
    EXPECT_EQ(Ring(0), "r1:5");
    EXPECT_EQ(Object("r1")->GetPosition(), before);
    EXPECT_FLOAT_EQ(board->GetTurnTime(), 0.2f);
}

TEST_F(RingBalls, AClickOnNoRingsButtonTurnsNothing) {
    Open();
    const std::string a = Ring(0);
    EXPECT_FALSE(board->ClickLeft(0, Object("a_right")));
    EXPECT_FALSE(board->ClickRight(0, nullptr));
    EXPECT_EQ(Ring(0), a);
}

TEST_F(RingBalls, CheckForCompleteCompletesOnlyASolvedBoard) {
    Open();
    EXPECT_FALSE(board->CheckForComplete(0, nullptr));
    EXPECT_FALSE(board->IsComplete());
    Click("a_left");
    EXPECT_TRUE(board->IsSolved());
    EXPECT_TRUE(board->CallLocal("CheckForComplete", 0, nullptr, nullptr));
    EXPECT_TRUE(board->IsComplete());
    EXPECT_TRUE(controller->GetFlag("minigame_round_balls_complete"));
    // Solved, the board takes no more turns: its solution stays.
    const std::string a = Ring(0), b = Ring(1);
    EXPECT_TRUE(Click("a_left"));
    EXPECT_TRUE(Click("b_right"));
    EXPECT_EQ(Ring(0), a);
    EXPECT_EQ(Ring(1), b);
    EXPECT_TRUE(board->IsSolved());
}

TEST_F(RingBalls, ResetMinigamePutsTheStartBallsBackAtOnce) {
    Open();
    Click("a_left");
    board->Update(1.0f);
    const GX50::TVec2 slot0 = Object("d1")->GetPosition();
    EXPECT_TRUE(board->CallGlobal("ResetMinigame", 0, nullptr, nullptr));
    EXPECT_EQ(Ring(0), "r1:2 d1:1 d2:1 r2:2");
    EXPECT_EQ(Ring(1), "d1:1 r3:3 r4:3 d2:1");
    board->Update(0.01f);
    EXPECT_EQ(Object("r1")->GetPosition(), slot0);
    // Nothing of the base reset.
    EXPECT_EQ(Count("room:OnReset"), 0);
}

TEST_F(RingBalls, SavingAndLoadingKeepsTheBoardAndItsStartLayout) {
    Open();
    Click("a_left");
    Click("b_left");
    const std::string a = Ring(0), b = Ring(1);
    cSaveDocument document;
    SaveBoard(document);
    bool saved = false;
    EXPECT_TRUE(document.GetBool("ring_balls_saved", &saved));
    EXPECT_TRUE(saved);
    std::string name;
    int type = 0;
    EXPECT_TRUE(document.GetString("CircleStartedBall0_0", &name));
    EXPECT_EQ(name, "r1");
    EXPECT_TRUE(document.GetInt("CircleStartedBallType0_0", &type));
    EXPECT_EQ(type, 2);
    EXPECT_TRUE(document.GetInt("CircleBallType0_0", &type));
    EXPECT_EQ(type, 1);

    board->Leave();
    board->Reset();
    EXPECT_TRUE(board->GetCircles().empty());
    board->Load(document);
    board->Enter();
    EXPECT_EQ(Ring(0), a);
    EXPECT_EQ(Ring(1), b);
    // The start layout comes back with its own types.
    board->CallGlobal("ResetMinigame", 0, nullptr, nullptr);
    EXPECT_EQ(Ring(0), "r1:2 d1:1 d2:1 r2:2");
    EXPECT_EQ(Ring(1), "d1:1 r3:3 r4:3 d2:1");
}

TEST_F(RingBalls, SlotKeysOfDifferentRingsNeverCollide) {
    Open("rings_many");
    ASSERT_EQ(board->GetCircles().size(), 12u);
    cSaveDocument document;
    SaveBoard(document);
    std::string a, b;
    EXPECT_TRUE(document.GetString("CircleBall1_12", &a));
    EXPECT_TRUE(document.GetString("CircleBall11_2", &b));
    EXPECT_EQ(a, "r1");
    EXPECT_EQ(b, "r2");
    int type = 0;
    EXPECT_TRUE(document.GetInt("CircleBallType11_2", &type));
    EXPECT_EQ(type, 7);
    // A non-digit counts as 0.
    EXPECT_EQ(board->GetCircles()[11].slots[1].neededType, 0);
}

TEST_F(RingBalls, IndicesOutsideTheRingsAreSkippedWithALogLine) {
    LogCapture log;
    Open("rings_bad");
    ASSERT_EQ(board->GetCircles().size(), 1u);
    EXPECT_EQ(Ring(0), "r1:1 -:0");
    EXPECT_TRUE(log.Contains("\"cur_circle\" 3", "skipped"));
    EXPECT_TRUE(log.Contains("\"pos_in_circle\" 5", "skipped"));
    EXPECT_TRUE(log.Contains("\"cur_circle\" -1", "skipped"));
    EXPECT_TRUE(log.Contains("\"pos_in_circle1\" 9", "skipped"));
    EXPECT_TRUE(log.Contains("\"pos_in_circle2\" -2", "skipped"));
    EXPECT_EQ(board->GetCircles()[0].sharedCount, 0);
    // A turn and a reset with a slot that holds no ball.
    Click("a_left");
    EXPECT_EQ(Ring(0), "-:0 r1:1");
    board->CallGlobal("ResetMinigame", 0, nullptr, nullptr);
    EXPECT_EQ(Ring(0), "r1:1 -:0");
}

TEST_F(RingBalls, ASavedTableIsReadWithinBoundsAndAShortOneLeavesTheRest) {
    cSaveDocument document;
    document.PutBool("ring_balls_saved", true);
    document.PutUInt("CircleNum", 4000000000u);
    document.PutInt("CircleSize0", 2);
    document.PutString("CircleBall0_0", "r2");
    document.PutInt("CircleBallType0_0", 9);
    document.PutString("CircleBall0_1", "nobody");
    document.PutInt("CircleSize1", 1000000);
    document.SetCurrentObject(document.GetRoot());
    LogCapture log;
    board = new cMinigameRingBalls;
    board->Load(document);
    EXPECT_TRUE(log.Contains("CircleNum", "cut"));
    EXPECT_TRUE(log.Contains("CircleSize1", "cut"));
    Switch(board);
    // Slot 0 of ring A from the save, slot 1 (an unknown ball) and the rest as built.
    EXPECT_EQ(Ring(0), "r2:9 d1:1 d2:1 r2:2");
    EXPECT_EQ(Ring(1), "d1:1 r3:3 r4:3 d2:1");
}

TEST_F(RingBalls, AHostedBoardIsRestoredThoughItIsLoadedBeforeItHasItsName) {
    // A profile of its own for the hosted minigames' documents.
    for (const auto& entry : std::filesystem::directory_iterator(TestEnv::UserDir()))
        if (entry.path().filename().string().rfind("prefsdb", 0) == 0) std::filesystem::remove(entry.path());
    app.mPrefs.Load();
    ASSERT_TRUE(app.mPrefs.CreateProfile("Ann"));
    BuildStateTable(app);
    auto* custom = dynamic_cast<cCustomMGState*>(app.mStates[StateId::kCustomMinigame]);
    ASSERT_NE(custom, nullptr);
    custom->CreateMinigame("ring_vault", "minigame_round_balls", true);
    auto* hosted = dynamic_cast<cMinigameRingBalls*>(custom->GetCurrentMinigame());
    ASSERT_NE(hosted, nullptr);
    ASSERT_EQ(hosted->GetCircles().size(), 2u);  // its own settings block
    hosted->StartMinigame();
    EXPECT_TRUE(hosted->ClickLeft(0, Object("a_left")));
    const std::string a = Ring(hosted->GetCircles(), 0);
    cSaveDocument document;
    custom->Save(document);
    document.SetCurrentObject(document.GetRoot());

    cCustomMGState loaded;
    loaded.Load(document);
    auto* back = dynamic_cast<cMinigameRingBalls*>(loaded.GetMinigames().at("ring_vault").get());
    ASSERT_NE(back, nullptr);
    back->Enter();
    EXPECT_EQ(Ring(back->GetCircles(), 0), a);
    EXPECT_NE(a, Ring(back->GetStartCircles(), 0));
    back->Leave();
}

// Quick input on the rings, on the board of its own and on the vault that the custom-minigame
// state hosts: a button or "reset", then the seconds let pass before the next one (a turn lasts
// 0.7 s). However quick the input, every ball ends on the place of the slot that holds it.
struct stQuickRings {
    const char* name;
    std::vector<std::pair<const char*, float>> steps;
};

void PrintTo(const stQuickRings& c, std::ostream* os) { *os << c.name; }

const stQuickRings kQuickRings[] = {
    {"TheSameTurnTwice", {{"a_left", 0.25f}, {"a_left", 0.0f}}},
    {"TheSameTurnThreeTimesAtOnce", {{"a_left", 0.0f}, {"a_left", 0.0f}, {"a_left", 0.0f}}},
    {"ATurnThenItsWayBack", {{"a_left", 0.3f}, {"a_right", 0.0f}}},
    // The shared balls are on their way in ring A when ring B takes its targets.
    {"TheOtherRingWhileTheSharedBallsMove", {{"a_left", 0.2f}, {"b_left", 0.0f}}},
    {"BothRingsInTurn", {{"b_right", 0.1f}, {"a_left", 0.1f}, {"b_left", 0.1f}, {"a_right", 0.0f}}},
    {"ResetJustAfterATurn", {{"a_left", 0.05f}, {"reset", 0.0f}}},
    {"ResetHalfwayThroughATurn", {{"a_left", 0.35f}, {"reset", 0.0f}}},
    {"ResetNearTheEndOfATurn", {{"a_left", 0.6f}, {"reset", 0.0f}}},
    {"ResetWhileBothRingsTurn", {{"a_left", 0.1f}, {"b_right", 0.2f}, {"reset", 0.0f}}},
    {"ATurnJustAfterAReset", {{"b_left", 0.3f}, {"reset", 0.0f}, {"a_left", 0.0f}}},
};

class QuickRings : public RingBalls, public ::testing::WithParamInterface<std::tuple<bool, stQuickRings>> {
protected:
    // The board on screen: the rings' own state, or the custom-minigame state hosting "ring_vault".
    void OpenBoard(bool hosted) {
        if (!hosted) {
            Open();
            screen = board;
            return;
        }
        BuildStateTable(app);
        auto* custom = dynamic_cast<cCustomMGState*>(app.mStates[StateId::kCustomMinigame]);
        ASSERT_NE(custom, nullptr);
        custom->CreateMinigame("ring_vault", "minigame_round_balls", true);
        Switch(custom);
        board = dynamic_cast<cMinigameRingBalls*>(custom->GetCurrentMinigame());
        ASSERT_NE(board, nullptr);
        ASSERT_EQ(board->GetCircles().size(), 2u);
        board->StartMinigame();
        screen = custom;
    }
    // The input and the frames between, at 16 ms a frame.
    void Play(const std::vector<std::pair<const char*, float>>& steps) {
        for (const auto& [what, seconds] : steps) {
            if (std::string(what) == "reset") {
                EXPECT_TRUE(screen->CallGlobal("ResetMinigame", 0, nullptr, nullptr));
            } else {
                const bool left = std::string(what).find("left") != std::string::npos;
                EXPECT_TRUE(board->CallLocal(left ? "ClickLeft" : "ClickRight", EventType::OnMouseClick, Object(what),
                                             nullptr));
            }
            Frames(seconds);
        }
    }
    void Frames(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.016f) screen->Update(0.016f);
    }

    cGameState* screen = nullptr;
};

TEST_P(QuickRings, EveryBallEndsOnThePlaceOfItsSlot) {
    const auto& [hosted, c] = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenBoard(hosted));
    // Each slot's place: where its ball of the start layout lies before anything moves.
    std::map<std::string, GX50::TVec2> start;
    for (const char* ball : {"r1", "r2", "r3", "r4", "d1", "d2"}) start[ball] = Object(ball)->GetPosition();
    Play(c.steps);
    Frames(2.0f);
    const std::vector<stRingCircle>& circles = board->GetCircles();
    const std::vector<stRingCircle>& places = board->GetStartCircles();
    ASSERT_EQ(circles.size(), places.size());
    for (size_t i = 0; i < circles.size(); ++i)
        for (size_t j = 0; j < circles[i].slots.size(); ++j) {
            const cObject* ball = circles[i].slots[j].ball.Get();
            const cObject* first = places[i].slots[j].ball.Get();
            ASSERT_TRUE(ball && first);
            const GX50::TVec2 place = start[first->name];
            EXPECT_NEAR(ball->GetPosition().x, place.x, 0.01f) << ball->name << " in ring " << i << ", slot " << j;
            EXPECT_NEAR(ball->GetPosition().y, place.y, 0.01f) << ball->name << " in ring " << i << ", slot " << j;
        }
}

INSTANTIATE_TEST_SUITE_P(
    RingBalls, QuickRings, ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kQuickRings)),
    [](const ::testing::TestParamInfo<std::tuple<bool, stQuickRings>>& info) {
        return std::string(std::get<0>(info.param) ? "Vault" : "Board") + std::get<1>(info.param).name;
    });

} // namespace
