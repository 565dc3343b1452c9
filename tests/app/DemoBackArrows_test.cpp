// Every board of the demo is left by its back arrow whatever the player holds there: a piece, a
// shield, the brush, a taken pawn or stone, a selected gem. A thing held on the cursor is used on
// the arrow rather than clicked on it; the way out is the same, and lets go of it.
#include "DemoFixture.h"
#include "DemoProgramWays.h"

#include "game/cGameController.h"
#include "minigames/cMinigameState.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct stArrowCase {
    const char* board;
    const char* room;               // where its door is, and where its back arrow leads
    DemoProgramWays::stPoint way;   // the hall's way to the room (none for the hall itself)
    DemoProgramWays::stPoint door;  // the board's door in the room
    // What the player takes before the arrow: "c X Y" a click, "d X1 Y1 X2 Y2" a drag, "" none.
    const char* take;
    const char* held;  // then on the cursor, by name ("" when the board keeps what was taken)
};

void PrintTo(const stArrowCase& c, std::ostream* os) { *os << c.board; }

class DemoBackArrows : public DemoProgramWays, public ::testing::WithParamInterface<stArrowCase> {
protected:
    void Take(const std::string& take) {
        std::istringstream in(take);
        std::string what;
        in >> what;
        if (what == "c") {
            int x = 0, y = 0;
            in >> x >> y;
            Click(x, y);
            Frames(30);
        } else if (what == "d") {
            stPoint from{}, to{};
            in >> from.x >> from.y >> to.x >> to.y;
            Carry(from, to);
            Frames(20);
        }
    }
};

TEST_P(DemoBackArrows, TheArrowLeavesTheBoardWithWhatIsHeldLetGoOf) {
    const stArrowCase& c = GetParam();
    Start();
    Play();
    ASSERT_EQ(Controller()->GetCurrentLocationName(), "hall");
    if (std::string(c.room) != "hall") {
        ASSERT_NO_FATAL_FAILURE(Through(c.way, c.room));
    }
    ASSERT_NO_FATAL_FAILURE(Through(c.door, c.board));
    Take(c.take);
    ASSERT_EQ(Held(), c.held) << "taken";

    Click(kBackArrow.x, kBackArrow.y);
    for (int i = 0; i < 400 && Controller()->GetCurrentLocationName() != c.room; ++i) Frame();
    ASSERT_EQ(Controller()->GetCurrentLocationName(), c.room) << "the back arrow with \"" << c.take << "\"";
    Frames(30);
    EXPECT_EQ(Held(), "");

    // The board entered again shows what was let go of lying on it.
    ASSERT_NO_FATAL_FAILURE(Through(c.door, c.board));
    EXPECT_EQ(Held(), "");
    if (*c.held) {
        cObject* thing = Find(c.board, c.held);
        ASSERT_NE(thing, nullptr);
        EXPECT_TRUE(thing->visible && thing->IsVisibleInHierarchy()) << c.held;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, DemoBackArrows,
    ::testing::Values(
        // The games room's eight: the stones and the pawns are taken by the board itself (the
        // cursor stays free); the staged board's moon and the jigsaw's house go on the cursor.
        stArrowCase{"stones", "games", {256, 221}, {151, 165}, "c 270 370", ""},
        stArrowCase{"dstones", "games", {256, 221}, {319, 165}, "c 400 290", ""},
        stArrowCase{"rings", "games", {256, 221}, {495, 165}, "", ""},
        stArrowCase{"ring_vault", "games", {256, 221}, {685, 165}, "", ""},
        stArrowCase{"pawns", "games", {256, 221}, {151, 385}, "c 250 170", ""},
        stArrowCase{"planar", "games", {256, 221}, {319, 385}, "c 250 170", ""},
        stArrowCase{"staged", "games", {256, 221}, {495, 385}, "c 280 190", "moon"},
        stArrowCase{"jigsaw", "games", {256, 221}, {685, 385}, "c 300 400", "a_item"},
        // The hall's wall: the red shield dragged onto the left frame brings the blue one there
        // onto the cursor.
        stArrowCase{"arms", "hall", {0, 0}, {774, 328}, "d 580 260 220 260", "shield_blue"},
        // The garden's lock and tile box: dragged, nothing stays in hand.
        stArrowCase{"lock", "garden", {680, 300}, {660, 150}, "d 430 360 310 360", ""},
        stArrowCase{"puzzle", "garden", {680, 300}, {715, 240}, "d 670 270 470 370", ""},
        // The cellar's painting with the brush, and its match-three board with a gem selected.
        stArrowCase{"painting", "cellar", {390, 530}, {500, 100}, "c 650 420", "brush"},
        stArrowCase{"m3_cellar", "cellar", {390, 530}, {740, 345}, "c 400 312", ""}),
    [](const ::testing::TestParamInfo<stArrowCase>& info) { return std::string(info.param.board); });

// The wall played again from its card on the replay screen leads back to that screen, a shield
// in hand or not.
class DemoWallReplayArrow : public DemoGameInEnglish {};

TEST_F(DemoWallReplayArrow, TheArrowOfTheReplayedWallLeadsBackToTheReplayScreenWithAShieldInHand) {
    std::string script = ReadDemoFile("replay_mg_screen.txt");
    ASSERT_FALSE(script.empty());
    // Up to the replayed wall: its lines from frame 685 on are left out.
    unsigned f = 685;
    std::istringstream lines(script);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.empty() || line[0] == '#' || std::stoul(line) < f) kept += line + "\n";
    script = kept;
    // The right frame's shield dragged onto the left frame: the blue one comes onto the cursor.
    script += ReplayLine(f, "move", 580, 260) + ReplayLine(f + 3, "down", 580, 260);
    unsigned g = f + 3;
    for (int step = 1; step <= 6; ++step) script += ReplayLine(g += 3, "move", 580 - 360 * step / 6, 260);
    script += ReplayLine(g + 3, "up", 220, 260);
    f = g + 40;
    const unsigned taken = f - 1;
    script += ReplayClick(f, 60, 550, 3, 200);
    std::string held;
    onFrame = [&](unsigned frame) {
        if (frame == taken)
            held = controller->mHeldObject ? controller->mHeldObject->GetName() : std::string("(nothing)");
    };
    const std::vector<std::string> where = Replay(script, f);
    onFrame = nullptr;
    ASSERT_EQ(where[taken - 1], "arms");
    ASSERT_EQ(held, "shield_blue");
    EXPECT_EQ(where.back(), "mg_screen");
    EXPECT_FALSE(controller->GetFlag("arms_replay"));
    EXPECT_EQ(controller->mHeldObject, nullptr);
}

} // namespace
