// The demo's match-three board with a gem selected: a click on anything that is no part of the
// board (the back arrow, the interface's buttons and goals) makes no move, though the mouse
// went from the gem toward a neighbour that would make a line; left that way and entered
// again, the board is as it was.
#include "DemoProgramWays.h"

#include "app/StateTable.h"
#include "scenes/cMatchThreeBoard.h"
#include "scenes/cMatchThreeState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One case of the test: the object to click while a gem is selected, and whether that click leaves
// the board's room.
struct stStrayCase {
    const char* name;
    const char* target;  // an object of the board's room ("room:NAME") or of the interface ("gui:NAME")
    bool leaves;         // the click leads back to the cellar
};

// Lets the test's failure messages print a case by its name alone, not its bytes.
void PrintTo(const stStrayCase& c, std::ostream* os) { *os << c.name; }

class DemoMatchThreeStrayClicks : public DemoProgramWays, public ::testing::WithParamInterface<stStrayCase> {
protected:
    cMatchThreeState* Board() const { return static_cast<cMatchThreeState*>(app->mStates[StateId::kMatchThree]); }
    // Splits the target at its first colon; with the "room:" prefix the name is looked up in the
    // "m3_cellar" room, otherwise among the interface's objects, so "gui:hint" finds "hint" there.
    cObject* Target(const std::string& target) const {
        const std::string name = target.substr(target.find(':') + 1);
        return target.rfind("room:", 0) == 0 ? Find("m3_cellar", name) : Controller()->FindGuiObject(name);
    }
    // Integer halves, so a rectangle from 10 to 31 has its centre at 20.
    static stPoint Centre(const GX50::TRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // Recomputes the cell's matrix first so a moved cell gives its present place, then adds half
    // the level's cell size to the matrix's translation: (100, 200) with a cell size of 64 gives
    // (132, 232).
    stPoint CellCentre(int x, int y) const {
        cObject* cell = Board()->GetCellObject(Board()->GetBoard().Index(x, y));
        cell->InvalidateTransform();
        const GX50::TMat3& m = cell->UpdateMatrix();
        const int half = int(Board()->GetCurrentLevel()->cellSize) / 2;
        return {int(m.m[2][0]) + half, int(m.m[2][1]) + half};
    }
    static bool HasLine(const cMatchThreeBoard& board) {
        std::vector<int> cells;
        // Any cell the board's match search reports means the layout already holds a line.
        board.FindMatches(true, cells);
        return !cells.empty();
    }
    // The kind at every index, so the board before and after a click can be compared whole.
    std::vector<int> Kinds() const {
        std::vector<int> kinds;
        for (int i = 0; i < Board()->GetBoard().Size(); ++i) kinds.push_back(Board()->GetBoard().Kind(i));
        return kinds;
    }
    // The chip objects row by row; comparing these pointers shows whether any gem changed places,
    // even between two gems of one kind.
    std::vector<cObject*> Chips() const {
        std::vector<cObject*> chips;
        const cMatchThreeBoard& board = Board()->GetBoard();
        for (unsigned y = 0; y < board.Height(); ++y)
            for (unsigned x = 0; x < board.Width(); ++x) chips.push_back(Board()->GetChipAt(int(x), int(y)));
        return chips;
    }

    // Lays the board out so that the gem at the returned cell, swapped with its neighbour in the
    // direction the mouse goes from it to point to, makes a line, and nothing else does.
    bool ArrangeAMoveToward(stPoint to, int* gemX, int* gemY) {
        const cMatchThreeBoard& now = Board()->GetBoard();
        const int w = int(now.Width()), h = int(now.Height()), kinds = now.ChipKinds();
        auto usable = [&](int x, int y) { return now.OnBoard(x, y) && now.IsMovable(x, y); };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const stPoint from = CellCentre(x, y);
                // The larger offset picks the axis and a tie goes up or down: dx 50, dy -20 steps
                // right; dx 30, dy 30 steps down.
                const int dx = to.x - from.x, dy = to.y - from.y;
                int sx = 0, sy = 0;
                if (std::abs(dy) < std::abs(dx)) sx = dx < 0 ? -1 : 1;
                else sy = dy < 0 ? -1 : 1;
                const int nx = x + sx, ny = y + sy;
                // The line the gem makes where it lands runs across the way it came.
                const int px = sy, py = sx;
                // The gem, its neighbour and the two cells beside the neighbour across the move
                // must all be on the board and movable.
                if (!usable(x, y) || !usable(nx, ny) || !usable(nx + px, ny + py) || !usable(nx - px, ny - py)) continue;
                for (int a = 0; a < kinds; ++a)
                    for (int b = 0; b < kinds; ++b) {
                        if (a == b) continue;
                        cMatchThreeBoard planned = now;
                        // The rest of the board takes kinds along its diagonals as a background;
                        // the line check below still rejects any layout with a line.
                        for (int cy = 0; cy < h; ++cy)
                            for (int cx = 0; cx < w; ++cx)
                                if (planned.HasCell(planned.Index(cx, cy)))
                                    planned.SetPiece(planned.Index(cx, cy), (cx + cy) % kinds, false);
                        // The gem takes kind a, its neighbour b, and both cells flanking the
                        // neighbour take a, so the swap puts a between two more a.
                        planned.SetPiece(planned.Index(x, y), a, false);
                        planned.SetPiece(planned.Index(nx, ny), b, false);
                        planned.SetPiece(planned.Index(nx + px, ny + py), a, false);
                        planned.SetPiece(planned.Index(nx - px, ny - py), a, false);
                        // The layout must hold no line before the swap and one after it, so only
                        // the planned swap scores.
                        if (HasLine(planned)) continue;
                        cMatchThreeBoard swapped = planned;
                        swapped.SetPiece(swapped.Index(x, y), b, false);
                        swapped.SetPiece(swapped.Index(nx, ny), a, false);
                        if (!HasLine(swapped)) continue;
                        // Only cells the board has are written to the live board.
                        for (int i = 0; i < planned.Size(); ++i)
                            if (planned.HasCell(i)) Board()->SetPiece(i, planned.Kind(i));
                        *gemX = x;
                        *gemY = y;
                        return true;
                    }
            }
        // False when no cell and pair of kinds gives such a layout.
        return false;
    }
};

TEST_P(DemoMatchThreeStrayClicks, AClickOffTheBoardMakesNoMoveWithAGemSelected) {
    const stStrayCase& c = GetParam();
    Start();
    Play();
    // Through the hall to the cellar, then its low door to the board's room.
    ASSERT_NO_FATAL_FAILURE(Through({390, 530}, "cellar"));
    ASSERT_NO_FATAL_FAILURE(Through({740, 345}, "m3_cellar"));
    ASSERT_EQ(app->GetCurrentStateId(), StateId::kMatchThree);

    cObject* target = Target(c.target);
    ASSERT_NE(target, nullptr) << c.target;
    // Refreshes the target's transform so its bounding rectangle is where it now draws.
    target->InvalidateTransform();
    ASSERT_TRUE(target->IsVisibleInHierarchy()) << c.target;
    const stPoint at = Centre(target->GetBoundingRect(true));
    int x = 0, y = 0;
    // The move is arranged toward the target, so the mouse heading there from the selected gem
    // passes a neighbour that would make a line.
    ASSERT_TRUE(ArrangeAMoveToward(at, &x, &y));
    Frames(10);

    const stPoint gem = CellCentre(x, y);
    Click(gem.x, gem.y);
    Frames(10);
    ASSERT_EQ(Board()->GetSelectedCell(), Board()->GetCellObject(Board()->GetBoard().Index(x, y))) << "selected";
    const std::vector<int> kinds = Kinds();
    const std::vector<cObject*> chips = Chips();

    // The stray click; no swap may wait to run and no gem may move.
    Click(at.x, at.y);
    EXPECT_FALSE(Board()->IsSwapPending());
    EXPECT_TRUE(Chips() == chips) << "a gem changed places";
    if (c.leaves) {
        // Waits up to 400 frames for the arrow's way back, then enters the board again to compare
        // it with the board as it was.
        for (int i = 0; i < 400 && Controller()->GetCurrentLocationName() != "cellar"; ++i) Frame();
        ASSERT_EQ(Controller()->GetCurrentLocationName(), "cellar");
        ASSERT_NO_FATAL_FAILURE(Through({740, 345}, "m3_cellar"));
    }
    Frames(60);
    EXPECT_EQ(Kinds(), kinds) << "the board as it was";
    for (int count : Board()->GetCollected()) EXPECT_EQ(count, 0) << "nothing counted";
    EXPECT_FALSE(Board()->IsFinished());
}

// Each case runs under its own name, taken from the case's name field.
INSTANTIATE_TEST_SUITE_P(Targets, DemoMatchThreeStrayClicks,
                         ::testing::Values(stStrayCase{"TheBackArrow", "room:cellar", true},
                                           stStrayCase{"TheHint", "gui:hint", false},
                                           stStrayCase{"TheMenuButton", "gui:menu_btn", false},
                                           stStrayCase{"TheMapButton", "gui:map_btn", false},
                                           stStrayCase{"TheGuideButton", "gui:guide_btn", false},
                                           stStrayCase{"TheAwardsButton", "gui:awards_button", false},
                                           stStrayCase{"TheFirstGoal", "gui:goal_0", false}),
                         [](const ::testing::TestParamInfo<stStrayCase>& info) { return std::string(info.param.name); });

} // namespace
