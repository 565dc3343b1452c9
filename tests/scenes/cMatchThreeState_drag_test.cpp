// The drag swap of the match-three state: with a chip selected, a click that reaches the state
// swaps it toward where the mouse went, but only a click on the board's own chips and cells;
// one on anything else (the room's other objects, the frost above the chips, the interface)
// leaves the board and the selection as they were.
#include "MatchThreeFixture.h"

#include "scene/RuntimeTestSupport.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using MatchThreeTest::Board;

// No line anywhere; (1, 0) swapped down makes row 0 read 0 0 0 2 0 1.
const std::vector<std::string> kQuiet = {
    "010201", "102310", "01#102", "102013", "010201", "201012",
};

struct stDragCase {
    const char* name;
    // The object the click reaches, found in the board's room, the interface or the board.
    std::function<cObject*(cObject* room, cObject* gui, cMatchThreeState* state)> object;
    bool swaps;
};

void PrintTo(const stDragCase& c, std::ostream* os) { *os << c.name; }

class DragSwap : public Board, public ::testing::WithParamInterface<stDragCase> {
protected:
    DragSwap() { app.mInputManager = &input; }
    ~DragSwap() override { app.mInputManager = nullptr; }
    RuntimeTest::StubInput input;
};

TEST_P(DragSwap, OnlyTheBoardsOwnChipsAndCellsTakeTheSelectedChipAlong) {
    const stDragCase& c = GetParam();
    EnterRoom("m3_room");
    Arrange(kQuiet);
    Frames(1);
    cObject* selected = state->GetChipAt(1, 0);
    cObject* below = state->GetChipAt(1, 1);
    input.MoveMouse(170, 70);
    ASSERT_TRUE(cMatchThreeState::ClickOnChip(0, selected));
    ASSERT_EQ(state->GetSelectedCell(), Room("m3_room")->FindChild("cell_1x0", true));
    cObject* object = c.object(Room("m3_room"), controller->mGuiRoot, state);
    ASSERT_NE(object, nullptr);

    // The mouse went down from the chip, toward a neighbour that makes a line.
    input.MoveMouse(175, 400);
    state->OnClick(0, object);
    if (c.swaps) {
        EXPECT_TRUE(state->IsSwapPending());
        EXPECT_EQ(state->GetChipAt(1, 1), selected);
        Frames(40);
        EXPECT_GE(state->GetCollected()[0], 3);
        return;
    }
    EXPECT_FALSE(state->IsSwapPending());
    EXPECT_EQ(state->GetChipAt(1, 0), selected);
    EXPECT_EQ(state->GetChipAt(1, 1), below);
    EXPECT_EQ(state->GetSelectedCell(), Room("m3_room")->FindChild("cell_1x0", true)) << "still selected";
    Frames(40);
    EXPECT_EQ(state->GetCollected(), std::vector<int>(5, 0));
    EXPECT_EQ(state->GetChipAt(1, 0), selected);
}

cObject* Named(cObject* under, const char* name) { return under ? under->FindChild(name, true) : nullptr; }

INSTANTIATE_TEST_SUITE_P(
    Objects, DragSwap,
    ::testing::Values(
        stDragCase{"AnotherChip", [](cObject*, cObject*, cMatchThreeState* s) { return s->GetChipAt(4, 4); }, true},
        stDragCase{"ACell", [](cObject* room, cObject*, cMatchThreeState*) { return Named(room, "cell_3x3"); }, true},
        stDragCase{"TheRoom", [](cObject* room, cObject*, cMatchThreeState*) { return room; }, false},
        stDragCase{"TheHintArrow", [](cObject* room, cObject*, cMatchThreeState*) { return Named(room, "game_hint"); },
                   false},
        stDragCase{"TheBlocker",
                   [](cObject* room, cObject*, cMatchThreeState*) { return Named(room, "game_field_blocker"); }, false},
        stDragCase{"TheCounter",
                   [](cObject* room, cObject*, cMatchThreeState*) { return Named(room, "frozen_counter"); }, false},
        stDragCase{"TheFrostOverAChip",
                   [](cObject* room, cObject*, cMatchThreeState*) { return Named(room, "frost_4x1"); }, false},
        stDragCase{"TheField", [](cObject* room, cObject*, cMatchThreeState*) { return Named(room, "game_field"); },
                   false},
        stDragCase{"AGoalOfTheInterface", [](cObject*, cObject* gui, cMatchThreeState*) { return Named(gui, "slot_0"); },
                   false},
        stDragCase{"TheInterface", [](cObject*, cObject* gui, cMatchThreeState*) { return gui; }, false}),
    [](const ::testing::TestParamInfo<stDragCase>& info) { return std::string(info.param.name); });

} // namespace
