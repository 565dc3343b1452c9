// What the demo's hint button points at in the rooms off the hall's plain path: the cellar with
// its painting, board and lever still to do, the east wing and its workshop, the painting once
// cleaned and the match-three board once won. Where work is left the hint points at it (or at
// the way to it); where none is left anywhere, the button says so.
#include "DemoNewGameFixture.h"

#include "framework/TFile.h"
#include "game/HintSearch.h"
#include "game/cHint.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"
#include "scenes/cMatchThreeState.h"
#include "script/EventNames.h"
#include "states/StateIds.h"
#include "states/cGameState.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

class DemoHintTargets : public DemoNewGame {
protected:
    // The board's chips as a headless run with a fixed frame time draws them (its clock reads 0
    // at start-up): demo/replay_match3.txt wins that board.
    void PrepareController() override {
        DemoNewGame::PrepareController();
        controller->mRandom.Seed(0);
    }

    void Enter(const std::string& location, unsigned frames = 60) {
        controller->ChangeLocation(location, 0.0f, 0.0f, 0);
        Play("", frames);
    }
    // The player presses the hint button, bottom right.
    void PressHint() { Play("1 move 764 564\n4 down 764 564\n6 up 764 564\n", 20); }

    static std::string Where(cObject* object) {
        cObject* root = object ? object->GetRoot() : nullptr;
        return root ? root->GetName() : std::string();
    }
    static void ClearPriorities(cObject* object) {
        object->hint_priority = 0;
        for (cObject* child : object->GetChildren()) ClearPriorities(child);
    }
    // A click at (x, y) replayed, then frames more frames.
    void ClickAt(int x, int y, unsigned frames = 30) {
        const std::string at = std::to_string(x) + " " + std::to_string(y) + "\n";
        Play("1 move " + at + "4 down " + at + "6 up " + at, frames);
    }
};

TEST_F(DemoHintTargets, InTheCellarWithEverythingUndoneTheHintPointsAtOneOfItsTasks) {
    // Down the hall's trapdoor, as a player starts.
    Play("5 move 390 530\n8 down 390 530\n10 up 390 530\n", 160);
    ASSERT_EQ(controller->GetCurrentLocationName(), "cellar");
    cHint* hint = controller->mHint;
    ASSERT_TRUE(hint->IsReady());

    PressHint();
    ASSERT_TRUE(hint->IsShown());
    ASSERT_NE(hint->mTarget, nullptr);
    EXPECT_EQ(Where(hint->mTarget), "cellar");
    const std::set<std::string> tasks{"painting", "m3_cellar", "lever"};
    EXPECT_TRUE(tasks.count(hint->mTarget->GetName())) << hint->mTarget->GetName();
    // The sparks fly to it and the button recharges.
    EXPECT_FALSE(hint->mParticles.empty());
    EXPECT_FALSE(hint->IsReady());
}

// With only the small chest shut in the cellar, the hint circles the calendar; a click where it
// points shows the day ringed on it. Set to that day with its buttons, the calendar opens the
// chest and the hint leaves it.
TEST_F(DemoHintTargets, WhileTheSmallChestIsShutTheHintLeadsToTheCalendarsDate) {
    Play("5 move 390 530\n8 down 390 530\n10 up 390 530\n", 160);
    ASSERT_EQ(controller->GetCurrentLocationName(), "cellar");
    // The rest of the cellar's work is done.
    controller->SetFlag("hatch_opened", true);
    for (const char* location : {"painting", "m3_cellar"}) ClearPriorities(controller->GetLocationRoot(location));
    cObject* cellar = controller->GetLocationRoot("cellar");
    cObject* calendar = cellar->FindChild("calendar", true);
    cObject* tip = cellar->FindChild("calendar_tip", true);
    ASSERT_NE(calendar, nullptr);
    ASSERT_NE(tip, nullptr);
    cHint* hint = controller->mHint;
    ASSERT_TRUE(hint->IsReady());
    PressHint();
    ASSERT_TRUE(hint->IsShown()) << "no hint";
    ASSERT_EQ(hint->mTarget, calendar) << hint->mTarget->GetName();
    Play("", 160);
    EXPECT_FALSE(tip->visible);
    ClickAt(int(hint->mHintPoint.x), int(hint->mHintPoint.y));
    ASSERT_TRUE(tip->visible && tip->IsVisibleInHierarchy());
    cGraphics* text = tip->FindGraphics("text");
    ASSERT_TRUE(text && text->GetTextPart());
    const std::string said = text->GetTextPart()->GetShownText();
    EXPECT_NE(said.find("March"), std::string::npos) << said;
    EXPECT_NE(said.find('5'), std::string::npos) << said;

    // From the first of January: two months on, then four days.
    for (const char* button : {"next_month", "next_month", "next_day", "next_day", "next_day", "next_day"}) {
        const GX50::TRect r = ScreenRect(calendar->FindChild(button, false));
        ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2, 20);
    }
    ASSERT_TRUE(controller->GetFlag("cellar_chest_opened"));
    for (int i = 0; i < 60 && !hint->IsReady(); ++i) Play("", 30);
    ASSERT_TRUE(hint->IsReady());
    PressHint();
    EXPECT_NE(hint->mTarget, calendar);
    EXPECT_NE(hint->mRevealer, calendar);
}

// The garden's way down to the cellar is shut until its wheel is turned: the hint does not
// point at the barred door, which takes no click.
TEST_F(DemoHintTargets, InTheGardenTheBarredDoorIsNotWhatTheHintPointsAt) {
    Play("5 move 680 300\n8 down 680 300\n10 up 680 300\n", 90);
    ASSERT_EQ(controller->GetCurrentLocationName(), "garden");
    cObject* door = controller->GetLocationRoot("garden")->FindChild("cellar", false);
    ASSERT_NE(door, nullptr);
    cHint* hint = controller->mHint;
    PressHint();
    EXPECT_NE(hint->mTarget, door);
    EXPECT_NE(hint->mRevealer, door);
}

// Late in the hall (the lamp lit, the chest open) the hint circles the cabinet; a click on the
// middle of the ring, where its drawer sits, is answered as a look at the cabinet.
TEST_F(DemoHintTargets, InTheHallLateAClickWhereTheRingCirclesIsAnswered) {
    Play(R"(
        5 move 505 290
        8 down 505 290
        10 up 505 290
        30 move 590 552
        33 down 590 552
        35 up 590 552
        76 move 310 28
        84 down 310 28
        86 up 310 28
        92 move 130 460
        100 down 130 460
        102 up 130 460
    )", 200);
    ASSERT_TRUE(controller->GetFlag("chest_opened"));
    cObject* hall = controller->GetLocationRoot("hall");
    cHint* hint = controller->mHint;
    ASSERT_TRUE(hint->IsReady());
    PressHint();
    Play("", 160);
    ASSERT_TRUE(hint->IsShown());
    ASSERT_NE(hint->mTarget, nullptr);
    EXPECT_EQ(Where(hint->mTarget), "hall");
    const GX50::TVec2 ring = hint->mHintPoint;
    const int x = int(ring.x), y = int(ring.y);
    Play("1 move " + std::to_string(x) + " " + std::to_string(y) + "\n4 down " + std::to_string(x) + " " +
             std::to_string(y) + "\n6 up " + std::to_string(x) + " " + std::to_string(y) + "\n",
         30);
    EXPECT_TRUE(hall->FindChild("cabinet_lit", true)->visible) << hint->mTarget->GetName() << " at " << x << ", " << y;
    EXPECT_EQ(hall->FindChild("cabinet", true)->hint_priority, 0);
}

// The things that glint once opened (the coins in the hall's chest, the gold in the cellar's
// small chest, the glowing open hatch) answer a click with a word, which goes again; the hint
// does not take them for work.
TEST_F(DemoHintTargets, EachOpenedThingThatGlintsAnswersAClick) {
    const struct {
        const char* location;
        const char* thing;
        const char* tip;
        const char* says;
    } cases[] = {
        {"hall", "chest_open", "chest_coins_tip", "coins"},
        {"cellar", "cellar_chest_open", "cellar_gold_tip", "gold"},
        {"cellar", "hatch_open", "hatch_tip", "Steps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thing);
        Enter(c.location);
        cObject* room = controller->GetLocationRoot(c.location);
        cObject* thing = room->FindChild(c.thing, true);
        cObject* tip = room->FindChild(c.tip, true);
        ASSERT_NE(thing, nullptr);
        ASSERT_NE(tip, nullptr);
        thing->SetVisible(true, 0.0f, false);
        Play("", 5);
        // A click that only says something is no work for the hint, whatever priority a saved
        // game gives the thing.
        thing->hint_priority = 100;
        std::vector<cObject*> targets;
        CollectHintTargets(room, room, targets, true, false);
        EXPECT_EQ(std::count(targets.begin(), targets.end(), thing), 0);
        EXPECT_FALSE(tip->visible);
        const GX50::TRect r = ScreenRect(thing);
        ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ASSERT_TRUE(tip->visible && tip->IsVisibleInHierarchy());
        cGraphics* text = tip->FindGraphics("text");
        ASSERT_TRUE(text && text->GetTextPart());
        EXPECT_NE(text->GetTextPart()->GetShownText().find(c.says), std::string::npos) << text->GetTextPart()->GetShownText();
        Play("", 260);
        EXPECT_FALSE(tip->visible);
    }
}

// How the player got to the room the hint is asked in.
enum class Reach { kNewGame, kPaintingCleaned, kBoardWon };

struct stRoomCase {
    const char* name;
    std::vector<const char*> walk;  // locations entered in turn, the last one the room
    Reach reach;
    std::vector<const char*> done;  // locations whose work counts as done ("*": every one)
    std::set<std::string> targets;  // what the hint may point at there; empty: nothing is left
    std::vector<const char*> flags = {};  // set before the hint is asked: work done in the room
};

void PrintTo(const stRoomCase& c, std::ostream* os) { *os << c.name; }

class DemoHintRooms : public DemoHintTargets, public ::testing::WithParamInterface<stRoomCase> {};

TEST_P(DemoHintRooms, PointsAtWorkLeftOrSaysNothingIsLeft) {
    const stRoomCase& c = GetParam();
    if (c.reach == Reach::kBoardWon) {
        // Down to the board and won; the room shows the win, then leads back to the cellar.
        std::string script;
        ASSERT_TRUE(GX50::TFile::ReadAll("replay_match3.txt", script));
        Play(script, 600);
        ASSERT_EQ(controller->GetCurrentLocationName(), "cellar");
    }
    const std::string room = c.walk.back();
    for (const char* location : c.walk) Enter(location, location == room && c.reach == Reach::kBoardWon ? 5 : 60);
    ASSERT_EQ(controller->GetCurrentLocationName(), room);
    if (c.reach == Reach::kBoardWon) {
        // Back on the won board, which shows itself won and takes no moves.
        auto* board = static_cast<cMatchThreeState*>(app.mStates[StateId::kMatchThree]);
        ASSERT_EQ(app.mCurrentState, board);
        ASSERT_TRUE(board->IsFinished());
    }
    if (c.reach == Reach::kPaintingCleaned) {
        ASSERT_NE(app.mCurrentState, nullptr);
        app.mCurrentState->CallGlobal("CompleteMinigame", EventType::OnComplete, nullptr, nullptr);
        Play("", 90);
        ASSERT_TRUE(controller->GetFlag("painting_cleaned"));
    }
    // Done: nothing in it is worth a hint any more.
    for (const char* location : c.done)
        for (auto& [id, record] : controller->mLocations)
            if (record.root && (id == location || std::string(location) == "*")) ClearPriorities(record.root.get());
    for (const char* flag : c.flags) controller->SetFlag(flag, true);

    cHint* hint = controller->mHint;
    cObject* nothing = Gui("hint_nothing");
    ASSERT_TRUE(hint->IsReady());
    PressHint();
    if (c.targets.empty()) {
        EXPECT_FALSE(hint->IsShown());
        ASSERT_NE(nothing, nullptr);
        EXPECT_TRUE(nothing->visible && nothing->IsVisibleInHierarchy()) << "the button does not answer";
        // It goes away again.
        Play("", 240);
        EXPECT_FALSE(nothing->visible);
        return;
    }
    ASSERT_TRUE(hint->IsShown()) << "no hint in " << room;
    ASSERT_NE(hint->mTarget, nullptr);
    EXPECT_EQ(Where(hint->mTarget), room);
    EXPECT_TRUE(c.targets.count(hint->mTarget->GetName())) << hint->mTarget->GetName();
    if (nothing) {
        EXPECT_FALSE(nothing->visible);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, DemoHintRooms,
    ::testing::Values(
        stRoomCase{"CellarOnANewGame", {"cellar"}, Reach::kNewGame, {}, {"painting", "m3_cellar", "lever", "calendar"}},
        // The lever is dragged, never clicked to any effect, yet it is work too.
        stRoomCase{"CellarWithTheLeverLeft", {"cellar"}, Reach::kNewGame, {"painting", "m3_cellar"}, {"lever"},
                   {"cellar_chest_opened"}},
        // The calendar's buttons only step it; the calendar itself is the work.
        stRoomCase{"CellarWithTheSmallChestLeft", {"cellar"}, Reach::kNewGame, {"painting", "m3_cellar"}, {"calendar"},
                   {"hatch_opened"}},
        stRoomCase{"EastWingOnANewGame", {"wing"}, Reach::kNewGame, {}, {"pairs_room", "workshop", "moth"}},
        stRoomCase{"WorkshopOnANewGame", {"wing", "workshop"}, Reach::kNewGame, {}, {"glass", "tube", "magnifier", "bat"}},
        // Both lead back to the cellar, where the rest of its work waits.
        stRoomCase{"PaintingOnceCleaned", {"cellar", "painting"}, Reach::kPaintingCleaned, {}, {"cellar"}},
        stRoomCase{"BoardOnceWon", {"m3_cellar"}, Reach::kBoardWon, {}, {"cellar"}},
        stRoomCase{"CellarWithNothingLeftAnywhere", {"cellar"}, Reach::kNewGame, {"*"}, {}}),
    [](const ::testing::TestParamInfo<stRoomCase>& info) { return std::string(info.param.name); });

} // namespace
