// The match-three state on the fixture settings: levels and refused forms, the board built from
// a form, the first fill, play through the frame (matches with frost and dirt, swaps and swap
// back, falling chips, the hint), goals and completion, resuming a board and the saved counts.
#include "MatchThreeFixture.h"

#include "core/cSaveDocument.h"
#include "framework/TRandom.h"
#include "scenes/MatchThreeLevels.h"

#include <tinyxml.h>

namespace {

using MatchThreeTest::Board;

// Walks CellCodeOfPixel across each threshold. Red above 240 expects code 1, red 81 to 240 code 3
// (green and blue at 9 do not change it), and red 1 to 80 code 2. With red at 0, blue decides:
// below 100 gives code 0 whatever the green (0,255,99 shows this), 100 to 199 gives code 5 with
// dirt 2, and 200 and up gives code 4 with dirt 1.
TEST(MatchThreePixels, ThePixelRuleAtItsBoundaries) {
    // One row of the table: the pixel's three channels, then the code and dirt count expected
    // back.
    struct Case {
        uint8_t r, g, b;
        int code, dirt;
    } cases[] = {
        {255, 255, 255, 1, 0}, {241, 0, 0, 1, 0},  {240, 0, 0, 3, 0},  {81, 9, 9, 3, 0},   {80, 0, 0, 2, 0},
        {1, 0, 0, 2, 0},       {0, 0, 0, 0, 0},    {0, 255, 99, 0, 0}, {0, 0, 100, 5, 2},  {0, 0, 199, 5, 2},
        {0, 0, 200, 4, 1},     {0, 0, 255, 4, 1},
    };
    for (const Case& c : cases) {
        // Starts at -1 so a call that never writes the dirt fails the check instead of passing by
        // chance on 0.
        int dirt = -1;
        // Packs the row into one ARGB word with alpha forced to 0xFF above red, green and blue;
        // {240, 0, 0} becomes 0xFFF00000.
        const uint32_t argb = 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
        // The failure text prints red and blue, the two channels the thresholds turn on.
        EXPECT_EQ(cMatchThreeState::CellCodeOfPixel(argb, &dirt), c.code) << int(c.r) << "," << int(c.b);
        EXPECT_EQ(dirt, c.dirt) << int(c.r) << "," << int(c.b);
    }
}

// Each good fixture level is offered. Levels whose form is missing, does not load or is out of
// size are not, and neither is the empty name.
TEST_F(Board, LevelsWithoutAUsableFormAreNotOffered) {
    for (const char* name : {"m3_room", "m3_small", "m3_tall", "m3_island", "m3_corner", "m3_line"})
        EXPECT_TRUE(state->HasLevel(name)) << name;
    for (const char* name : {"no_form", "bad_form", "too_small", "too_big", ""}) EXPECT_FALSE(state->HasLevel(name)) << name;

    // The parsed settings of m3_room. initialDirt 3 is the one layer at (3,4) plus the two at
    // (0,5).
    const cMatchThreeState::stLevel* room = state->FindLevel("m3_room");
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->width, 6u);
    EXPECT_EQ(room->cells.size(), 36u);
    EXPECT_EQ(room->initialDirt, 3);
    EXPECT_EQ(room->goalCounts, (std::vector<int>{3, 0, 5, 2}));  // at most one per chip kind
    EXPECT_EQ(room->availableItems, (std::vector<int>{0}));        // -1 and 4 name no item
    EXPECT_FLOAT_EQ(room->hintTime, 5.0f);
    // m3_small's form gives six cells, all of type 1; a later test shows it is 3 wide, so two
    // rows.
    const cMatchThreeState::stLevel* small = state->FindLevel("m3_small");
    EXPECT_EQ(small->cells, std::vector<int>(6, 1));
    EXPECT_EQ(small->availableChips, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(small->automaticReturn);
}

// Reset and LoadGui read the levels again inside the capture, so each refusal is logged with its
// level name in quotes and its reason. too_big is reported as 257 by 3 and too_small as 2 by 2.
TEST_F(Board, RefusedFormsAreLoggedWithTheirLevel) {
    LogCapture log;
    state->Reset();
    state->LoadGui();
    EXPECT_TRUE(log.Contains("\"no_form\"", "no \"form\""));
    EXPECT_TRUE(log.Contains("\"bad_form\"", "does not load"));
    EXPECT_TRUE(log.Contains("\"too_small\"", "2x2"));
    EXPECT_TRUE(log.Contains("\"too_big\"", "257x3"));
    EXPECT_FALSE(state->HasLevel("too_big"));
}

// Cells are built as children of game_field and named cell_<column>x<row>; m3_small has six of
// them.
TEST_F(Board, CellsAreNamedAndPlacedByTheirColumnAndRow) {
    EnterRoom("m3_small");
    ASSERT_NE(state->GetCurrentLevel(), nullptr);
    cObject* field = Room("m3_small")->FindChild("game_field", true);
    ASSERT_EQ(field->GetChildren().size(), 6u);
    cObject* cell = field->FindChild("cell_2x1", false);
    ASSERT_NE(cell, nullptr);
    // Cells are placed 64 apart: column 2 and row 1 give 2*64 and 1*64.
    EXPECT_EQ(cell->GetPosition(), GX50::TVec2(128.0f, 64.0f));
    EXPECT_FALSE(cell->enabled);
    // The index is row times width plus column: 1*3 + 2 = 5.
    EXPECT_EQ(state->CellIndexOf(cell), 5);
    EXPECT_EQ(state->CellType(2, 1), 1);
    // Column 3 lies past the 3-wide board, so its type is 0 and it has no chip.
    EXPECT_EQ(state->CellType(3, 1), 0);
    EXPECT_EQ(state->GetChipAt(3, 1), nullptr);
}

// The pieces of a cell: texture size and place of each graphics, in order.
struct Piece {
    // Texture width and height of the graphics.
    int w, h;
    // Position of the graphics inside the cell.
    float x, y;
    // Scale of the graphics; a negative x marks a piece drawn mirrored.
    float sx, sy;
};
// Keeps the cell's own graphics order, so a comparison also checks the order of the pieces.
std::vector<Piece> PiecesOf(cObject* cell) {
    std::vector<Piece> out;
    for (cGraphics* g : cell->GetGraphics())
        out.push_back({g->GetWidth(), g->GetHeight(), g->GetPosition().x, g->GetPosition().y, g->GetScale().x, g->GetScale().y});
    return out;
}
// Compares floats exactly; every expected value in these lists is a whole number.
bool operator==(const Piece& a, const Piece& b) {
    return a.w == b.w && a.h == b.h && a.x == b.x && a.y == b.y && a.sx == b.sx && a.sy == b.sy;
}
// Lets gtest print a piece as width x height @ position and scale when a list differs.
void PrintTo(const Piece& p, std::ostream* os) { *os << p.w << "x" << p.h << "@" << p.x << "," << p.y << " s" << p.sx << "," << p.sy; }

// A cell with no neighbour gets all nine pieces. There is the 64 by 64 center, then the left side
// and its two corners, the right side and its two corners, and the top and bottom strips, all
// lying outside the 64 square.
TEST_F(Board, AnIsolatedCellGetsEveryOuterPieceAndNoInnerCorner) {
    EnterRoom("m3_island");
    cObject* cell = Room("m3_island")->FindChild("cell_1x1", true);
    ASSERT_NE(cell, nullptr);
    // Each expected piece reads width, height, x, y, scale x, scale y.
    EXPECT_EQ(PiecesOf(cell), (std::vector<Piece>{
                                  {64, 64, 32, 32, 1, 1},   // center
                                  {8, 64, -8, 0, 1, 1},     // left
                                  {8, 6, -8, -6, 1, 1},     // top_left
                                  {8, 6, -8, 64, 1, 1},     // bottom_left
                                  {8, 64, 64, 0, 1, 1},     // right
                                  {8, 6, 64, -6, 1, 1},     // top_right
                                  {8, 6, 64, 64, 1, 1},     // bottom_right
                                  {64, 6, 0, -6, 1, 1},     // top
                                  {64, 6, 0, 64, 1, 1},     // bottom
                              }));
}

TEST_F(Board, FilledDiagonalsMoveAndCutThePiecesAndMakeInnerCorners) {
    // Cells (0,0), (1,0), (1,1) and (2,2); cell (1,1) has its up-left and down-right diagonals.
    EnterRoom("m3_corner");
    cObject* cell = Room("m3_corner")->FindChild("cell_1x1", true);
    ASSERT_NE(cell, nullptr);
    // Only six pieces, against nine on the island. There is no top_left, top, top_right or
    // bottom_right. The left piece is 8 shorter and 8 lower, the right and bottom pieces are
    // shortened, and an inner corner is added at the cell's origin.
    EXPECT_EQ(PiecesOf(cell), (std::vector<Piece>{
                                  {64, 64, 32, 32, 1, 1},  // center
                                  {8, 56, -8, 8, 1, 1},    // left: moved down and cut for the up-left cell
                                  {8, 6, -8, 64, 1, 1},    // bottom_left
                                  {8, 56, 64, 0, 1, 1},    // right: cut for the down-right cell
                                  {64 - 6, 6, 0, 64, 1, 1}, // bottom: cut for the down-right cell
                                  {8, 6, 0, 0, -1, 1},     // inner top-left, mirrored (no top_left_inv)
                              }));
}

TEST_F(Board, TheFirstFillMakesNoLineAndPutsTheItemInTheUpperHalf) {
    // Four seeds, each on a fresh first fill: leave any room, then reset, reload and enter again.
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        controller->mRandom.Seed(seed);
        if (state->GetCurrentLevel()) LeaveRoom();
        state->Reset();
        state->LoadGui();
        EnterRoom("m3_room");
        const cMatchThreeBoard& b = state->GetBoard();
        std::vector<int> lines;
        // An empty list of lines means the fill left nothing to match.
        b.FindMatches(true, lines);
        EXPECT_TRUE(lines.empty()) << "seed " << seed;
        int items = 0;
        // Every cell holds a chip and every hole holds kNoChip. A kind at or above ChipKinds
        // counts as an item.
        for (int i = 0; i < b.Size(); ++i) {
            if (!b.HasCell(i)) {
                EXPECT_EQ(b.Kind(i), cMatchThreeBoard::kNoChip);
                continue;
            }
            EXPECT_NE(b.Kind(i), cMatchThreeBoard::kNoChip) << "cell " << i;
            if (b.Kind(i) >= b.ChipKinds()) {
                ++items;
                // On this 6-wide, 6-high board, i / 6 is the row, so a row below 3 is the upper
                // half. The item's cell must also be of type 1.
                EXPECT_LT(i / 6, 3) << "seed " << seed;
                EXPECT_EQ(b.CellType(i % 6, i / 6), 1);
            }
        }
        EXPECT_EQ(items, 1);
    }
}

TEST_F(Board, TheSameSeedBuildsTheSameBoard) {
    // Seeding mRandom with 99 before each build, with a reset in between, must give the same kind
    // in every cell.
    controller->mRandom.Seed(99);
    EnterRoom("m3_room");
    std::vector<int> first;
    for (int i = 0; i < state->GetBoard().Size(); ++i) first.push_back(state->GetBoard().Kind(i));
    LeaveRoom();
    state->Reset();
    state->LoadGui();
    controller->mRandom.Seed(99);
    EnterRoom("m3_room");
    std::vector<int> second;
    for (int i = 0; i < state->GetBoard().Size(); ++i) second.push_back(state->GetBoard().Kind(i));
    EXPECT_EQ(first, second);
}

// frost_4x1 holds the twice-frozen cell and shows "frozen". frost_1x4 holds the once-frozen cell
// and shows "melted".
TEST_F(Board, FrostAndDirtAreBuiltByTheirCodes) {
    EnterRoom("m3_room");
    cObject* room = Room("m3_room");
    cObject* twice = room->FindChild("frost_4x1", true);
    cObject* once = room->FindChild("frost_1x4", true);
    ASSERT_NE(twice, nullptr);
    ASSERT_NE(once, nullptr);
    EXPECT_TRUE(twice->FindGraphics("frozen")->IsVisible());
    EXPECT_FALSE(twice->FindGraphics("melted")->IsVisible());
    EXPECT_FALSE(once->FindGraphics("frozen")->IsVisible());
    EXPECT_TRUE(once->FindGraphics("melted")->IsVisible());
    // The frost sits on its cell: 4*64 and 1*64.
    EXPECT_EQ(twice->GetPosition(), GX50::TVec2(256.0f, 64.0f));

    // A dirty cell holds two children, the dirt container and the chip. "dirt" shows one layer and
    // "dirt_x_2" shows two.
    cObject* dirtOnce = room->FindChild("cell_3x4", true);
    cObject* dirtTwice = room->FindChild("cell_0x5", true);
    ASSERT_EQ(dirtOnce->GetChildren().size(), 2u);
    // Without "keep_dirt_on_top" the dirt lies under the chip.
    EXPECT_EQ(dirtOnce->GetChildren()[0]->name, "dirt_container");
    EXPECT_TRUE(dirtOnce->GetChildren()[0]->FindGraphics("dirt")->IsVisible());
    EXPECT_FALSE(dirtOnce->GetChildren()[0]->FindGraphics("dirt_x_2")->IsVisible());
    EXPECT_TRUE(dirtTwice->GetChildren()[0]->FindGraphics("dirt_x_2")->IsVisible());
    EXPECT_NE(dirtOnce->GetEvent(EventType::OnMessage), nullptr);
    // The counter reads the remaining layers over the starting three, in two digits each.
    EXPECT_EQ(TextOf(room->FindChild("frozen_counter", true), "counter"), "03 / 03");
}

// A 6x6 board of no line: the hole at (2,2), frost twice at (4,1) and once at (1,4), dirt once
// at (3,4) and twice at (0,5).
const std::vector<std::string> kQuiet = {
    "010201", "102310", "01#102", "102013", "010201", "201012",
};

// The second Arrange puts kind 3 across columns 3 to 5 of row 1, through the twice-frozen cell
// (4,1).
TEST_F(Board, AFrozenChipInALineStaysAndItsFrostDropsAStage) {
    EnterRoom("m3_room");
    Arrange(kQuiet);
    Arrange({"------", "---333"});
    // One match pass; it returns true once it has found a line.
    ASSERT_TRUE(state->MatchPass(false));
    // The cell type goes from 3 to 2: the frost loses one stage, and the chip under it is not
    // removed.
    EXPECT_EQ(state->CellType(4, 1), 2);
    EXPECT_TRUE(Sent("m3_room:$match3_tile_defrosted"));
    EXPECT_TRUE(Sent("frost_4x1:ice_defrosts"));
    EXPECT_TRUE(Sent("m3_room:$match3_there_is_a_match"));
    // Only 2 are counted, not 3, since the frozen chip stays on the board.
    EXPECT_EQ(state->GetCollected()[3], 2);
    Frames(1);
    // The two others left; the frozen one stays.
    EXPECT_EQ(KindAt(3, 1), cMatchThreeBoard::kNoChip);
    EXPECT_EQ(KindAt(5, 1), cMatchThreeBoard::kNoChip);
    EXPECT_EQ(KindAt(4, 1), 3);
    cObject* frost = Room("m3_room")->FindChild("frost_4x1", true);
    EXPECT_FALSE(frost->FindGraphics("frozen")->IsVisible());
    EXPECT_TRUE(frost->FindGraphics("melted")->IsVisible());
    // The second stage frees the cell and disables the frost.
    Arrange(kQuiet);
    Arrange({"------", "---333"});
    // Clears the messages so Sent sees only what this pass sends.
    MatchThreeTest::gMessages.clear();
    ASSERT_TRUE(state->MatchPass(false));
    EXPECT_EQ(state->CellType(4, 1), 1);
    EXPECT_TRUE(Sent("frost_4x1:ice_remove"));
    EXPECT_FALSE(frost->enabled);
    EXPECT_FALSE(frost->FindGraphics("melted")->IsVisible());
    // The count rises by 2 again, to 4.
    EXPECT_EQ(state->GetCollected()[3], 4);
}

TEST_F(Board, DirtLosesOneLayerPerMatchAndTheCounterFollows) {
    EnterRoom("m3_room");
    Arrange(kQuiet);
    // A line of kind 3 in row 4, columns 2 to 4, crosses the once-dirty cell (3,4).
    Arrange({"", "", "", "", "--333-"});
    ASSERT_TRUE(state->MatchPass(false));
    // One layer was left, so the cell becomes plain type 1 and the counter drops to 2.
    EXPECT_EQ(state->CellType(3, 4), 1);
    EXPECT_TRUE(Sent("cell_3x4:$dirt_remove"));
    EXPECT_TRUE(Sent("m3_room:$match3_tile_sweeped"));
    cObject* room = Room("m3_room");
    EXPECT_EQ(TextOf(room->FindChild("frozen_counter", true), "counter"), "02 / 03");
    EXPECT_FALSE(room->FindChild("cell_3x4", true)->FindChild("dirt_container", true)->FindGraphics("dirt")->IsVisible());
    // One frame between the passes lets the first pass's removal run before the board is arranged
    // again.
    Frames(1);
    Arrange(kQuiet);
    // This time the line in row 5, columns 0 to 2, crosses (0,5), which has two layers.
    Arrange({"", "", "", "", "", "333---"});
    MatchThreeTest::gMessages.clear();
    ASSERT_TRUE(state->MatchPass(false));
    // Type 5 drops to 4. One layer remains, so "dirt" shows again in place of "dirt_x_2".
    EXPECT_EQ(state->CellType(0, 5), 4);
    EXPECT_TRUE(Sent("cell_0x5:$dirt_sweep"));
    EXPECT_EQ(TextOf(room->FindChild("frozen_counter", true), "counter"), "01 / 03");
    cObject* dirt = room->FindChild("cell_0x5", true)->FindChild("dirt_container", true);
    EXPECT_TRUE(dirt->FindGraphics("dirt")->IsVisible());
    EXPECT_FALSE(dirt->FindGraphics("dirt_x_2")->IsVisible());
}

// Checks the goal slots first, then a line of four against a goal of three.
TEST_F(Board, ALineOfFourCountsEachChipOnceAndTheGoalShowsAtMostTheGoal) {
    EnterRoom("m3_room");
    cObject* goals = controller->FindGuiObject("game_goals");
    ASSERT_NE(goals, nullptr);
    EXPECT_TRUE(goals->visible);
    EXPECT_FALSE(controller->FindGuiObject("panel")->visible);
    // Goals 3, 0, 5, 2: three slots shown in one row, centred.
    const std::vector<cObject*>& slots = goals->GetChildren();
    // Only the slots of kinds whose goal is above zero are shown; slot 1 (goal 0) and slot 4 are
    // hidden.
    EXPECT_TRUE(slots[0]->visible);
    EXPECT_FALSE(slots[1]->visible);
    EXPECT_TRUE(slots[2]->visible);
    EXPECT_TRUE(slots[3]->visible);
    EXPECT_FALSE(slots[4]->visible);
    EXPECT_EQ(TextOf(slots[2], "count"), "0/5");
    const GX50::TRect panel = goals->GetBoundingRect(false);
    // Three shown slots at a step of 40 take 120, and the row is centred in the panel. An empty
    // rect counts as width 0.
    const float x0 = ((panel.IsEmpty() ? 0.0f : float(panel.Width())) - 120.0f) / 2.0f;
    EXPECT_EQ(slots[0]->GetPosition(), GX50::TVec2(x0, 0.0f));
    EXPECT_EQ(slots[2]->GetPosition(), GX50::TVec2(x0 + 40.0f, 0.0f));
    EXPECT_EQ(slots[3]->GetPosition(), GX50::TVec2(x0 + 80.0f, 0.0f));

    Arrange(kQuiet);
    // Four chips of kind 0 in row 5, columns 1 to 4.
    Arrange({"", "", "", "", "", "-0000-"});
    ASSERT_TRUE(state->MatchPass(false));
    EXPECT_EQ(state->GetCollected()[0], 4);
    // All four are counted, but the slot shows at most the goal: 3/3, not 4/3.
    EXPECT_EQ(TextOf(slots[0], "count"), "3/3");
    // Kinds 2 and 3 still lack their goals, so the level goes on.
    EXPECT_FALSE(state->IsLevelComplete());
}

// In kQuiet, swapping (0,0) and (1,0) makes row 0 read 1 0 0 2 0 1. Column 0 gets 1, 1, 0 and
// column 1 gets 0, 0, 1, so no line is formed.
TEST_F(Board, ALineLessSwapSlidesBackAfterItsAnimation) {
    EnterRoom("m3_room");
    Arrange(kQuiet);
    Frames(1);
    cObject* a = state->GetChipAt(0, 0);
    cObject* b = state->GetChipAt(1, 0);
    // The first click selects: a shows its selection and its neighbour b shows a possible move.
    EXPECT_TRUE(cMatchThreeState::ClickOnChip(0, a));
    EXPECT_EQ(state->GetSelectedCell(), Room("m3_room")->FindChild("cell_0x0", true));
    EXPECT_TRUE(a->FindGraphics("click_selection")->IsVisible());
    EXPECT_TRUE(b->FindGraphics("possible_move")->IsVisible());
    // A click on a neighbour starts the swap, and the board already holds b at (0,0) while the
    // animation runs.
    EXPECT_TRUE(cMatchThreeState::ClickOnChip(0, b));
    EXPECT_TRUE(state->IsSwapPending());
    EXPECT_TRUE(Sent("m3_room:$match3_swap_tiles"));
    EXPECT_EQ(state->GetChipAt(0, 0), b);
    // Clicks wait while the swap is pending.
    MatchThreeTest::gMessages.clear();
    cMatchThreeState::ClickOnChip(0, a);
    EXPECT_FALSE(Sent("m3_room:$match3_mouse_click"));
    // Twelve frames cover the swap and the slide back. The chips are in their old cells, their
    // controller is cleared and nothing is counted.
    Frames(12);
    EXPECT_EQ(state->GetChipAt(0, 0), a);
    EXPECT_EQ(state->GetChipAt(1, 0), b);
    EXPECT_EQ(a->GetController(), nullptr);
    EXPECT_FALSE(state->IsSwapPending());
    EXPECT_EQ(state->GetCollected(), std::vector<int>(5, 0));
}

TEST_F(Board, ASwapThatMakesALineIsNotTakenBack) {
    EnterRoom("m3_room");
    Arrange(kQuiet);
    Frames(1);
    // (1,0) down: row 0 becomes 0 0 0 2 0 1.
    cMatchThreeState::ClickOnChip(0, state->GetChipAt(1, 0));
    cMatchThreeState::ClickOnChip(0, state->GetChipAt(1, 1));
    ASSERT_TRUE(state->IsSwapPending());
    // Forty frames leave time for the match, the fall and the refill.
    Frames(40);
    // Chips falling in may make more lines of their own.
    EXPECT_GE(state->GetCollected()[0], 3);
    EXPECT_TRUE(Sent("m3_room:$match3_there_is_a_match"));
    // After the refill no cell is empty.
    EXPECT_FALSE(state->GetBoard().HasEmptyCell());
}

TEST_F(Board, ClickingAChipTwoCellsAwayMovesTheSelection) {
    EnterRoom("m3_room");
    Arrange(kQuiet);
    cMatchThreeState::ClickOnChip(0, state->GetChipAt(0, 0));
    // (2,0) is not a neighbour of (0,0), so the click moves the selection instead of swapping.
    cMatchThreeState::ClickOnChip(0, state->GetChipAt(2, 0));
    EXPECT_FALSE(state->IsSwapPending());
    EXPECT_EQ(state->GetSelectedCell(), Room("m3_room")->FindChild("cell_2x0", true));
    // A click on the chip already selected keeps it selected.
    cMatchThreeState::ClickOnChip(0, state->GetChipAt(2, 0));
    EXPECT_EQ(state->GetSelectedCell(), Room("m3_room")->FindChild("cell_2x0", true));
}

TEST_F(Board, AChipOnAFrozenCellCannotBeSwapped) {
    EnterRoom("m3_room");
    Arrange(kQuiet);
    // Swap takes a cell and a step. Frost blocks a chip from moving both out and in.
    EXPECT_FALSE(state->Swap(4, 1, -1, 0));  // out of frost
    EXPECT_FALSE(state->Swap(3, 1, 1, 0));   // into frost
    EXPECT_FALSE(state->Swap(1, 2, 1, 0));   // into the hole
    EXPECT_FALSE(state->Swap(0, 0, 1, 1));   // not a neighbour
    EXPECT_TRUE(state->Swap(3, 4, 1, 0));    // a dirty cell's chip moves
}

// The '.' in Arrange empties (1,0) so that the next fill spawns a chip there.
TEST_F(Board, ASpawnedChipFadesInToFullOpacityOverTheFall) {
    EnterRoom("m3_room");
    Arrange(kQuiet);
    Frames(1);
    Arrange({"-."});
    Frames(1, 0.05f);  // the fill step spawns the chip
    cObject* chip = state->GetChipAt(1, 0);
    ASSERT_NE(chip, nullptr);
    EXPECT_FLOAT_EQ(chip->GetOpacity(), 0.0f);
    // A chip spawns at opacity 0, one cell of 64 above its place, which lies 8, 8 inside the cell.
    EXPECT_EQ(chip->GetPosition(), GX50::TVec2(8.0f, 8.0f - 64.0f));
    Frames(1, 0.05f);
    // After one more 0.05 s frame it is about half visible.
    EXPECT_NEAR(chip->GetOpacity(), 0.5f, 0.05f);
    Frames(3, 0.05f);
    EXPECT_FLOAT_EQ(chip->GetOpacity(), 1.0f);
    // After 0.25 s in all it is fully opaque and in its place.
    EXPECT_EQ(chip->GetPosition(), GX50::TVec2(8.0f, 8.0f));
}

TEST_F(Board, TheHintShowsOnceItsTimeIsExceededAndAfterShowHintAtTheNextUpdate) {
    // With no level, ShowHint still returns true and shows nothing.
    EXPECT_TRUE(state->CallGlobal("ShowHint", 0, nullptr, nullptr));  // no level: nothing
    EnterRoom("m3_room");
    Arrange(kQuiet);
    cObject* hint = Room("m3_room")->FindChild("game_hint", true);
    // A zero-length frame runs the moves check, which chooses the hint cell.
    Frames(1, 0.0f);  // the moves check
    ASSERT_GE(state->GetHintCell(), 0);
    Frames(5, 1.0f);
    EXPECT_FALSE(hint->visible);
    // Five one-second frames bring the timer to exactly hintTime 5.0. The hint stays hidden, since
    // it shows only once the time is passed.
    EXPECT_FLOAT_EQ(state->GetHintTimer(), 5.0f);
    Frames(1, 1.0f);
    // The sixth second shows the hint and sets the timer back to 0.
    EXPECT_TRUE(hint->visible);
    EXPECT_FLOAT_EQ(state->GetHintTimer(), 0.0f);
    hint->SetVisible(false, 0.0f, false);
    // With the hint hidden again, ShowHint makes the next update show it without waiting for the
    // timer.
    EXPECT_TRUE(state->CallGlobal("ShowHint", 0, nullptr, nullptr));
    Frames(1, 0.0f);
    EXPECT_TRUE(hint->visible);
    // The arrow stands on the edge the two cells share.
    const int w = int(state->GetBoard().Width());
    const int a = state->GetHintCell(), b = state->GetHintNeighbour();
    // Cells lie 64 apart from 100, 50. Adding 64 to the two corners and halving gives the midpoint
    // of the two centers, cut to whole pixels. Cells 0 and 1 give (100 + 164 + 64) / 2 = 164 and
    // (50 + 50 + 64) / 2 = 82.
    const float ax = 100.0f + 64.0f * float(a % w), ay = 50.0f + 64.0f * float(a / w);
    const float bx = 100.0f + 64.0f * float(b % w), by = 50.0f + 64.0f * float(b / w);
    EXPECT_EQ(hint->GetPosition(), GX50::TVec2(float(int(ax + bx + 64.0f) / 2), float(int(ay + by + 64.0f) / 2)));
    // A pair in one row turns the arrow by 90; a pair in one column leaves it at 0.
    EXPECT_FLOAT_EQ(hint->GetRotation(), ay == by ? 90.0f : 0.0f);
}

TEST_F(Board, ABoardWithoutAMoveIsClearedAndRefilledWithItsItem) {
    EnterRoom("m3_tall");
    // Two columns whose only move swaps two border cells: kept.
    Arrange({"01", "01", "10", "23", "01"});
    state->CheckMoves();
    EXPECT_FALSE(state->IsRefillRequested());
    EXPECT_EQ(state->GetHintCell(), At(0, 2));
    // No move at all: every piece leaves and a refill follows.
    Arrange({"01", "23", "01", "23", "01"});
    state->CheckMoves();
    EXPECT_TRUE(state->IsRefillRequested());
    // The first frame clears every piece, and the second refills the board and drops the request.
    Frames(1);
    EXPECT_TRUE(state->GetBoard().HasEmptyCell());
    Frames(1);
    EXPECT_FALSE(state->GetBoard().HasEmptyCell());
    EXPECT_FALSE(state->IsRefillRequested());
    EXPECT_TRUE(Sent("m3_tall:$match3_reset"));
}

TEST_F(Board, EachLevelTypeIsCompleteByItsOwnRule) {
    // 1: the goals reached; the win fires OnComplete and ends input.
    EnterRoom("m3_room");
    Arrange(kQuiet);
    Arrange({"33----", "--3---"});
    // Clears the current level's saved counts. Then, after leaving, the counts are set to 3, 0, 5,
    // 0, so entering again starts from them, widened to five kinds.
    state->GetCurrentLevel()->savedCounts.clear();
    LeaveRoom();
    const_cast<cMatchThreeState::stLevel*>(state->FindLevel("m3_room"))->savedCounts = {3, 0, 5, 0};
    EnterRoom("m3_room");
    EXPECT_EQ(state->GetCollected(), (std::vector<int>{3, 0, 5, 0, 0}));
    Frames(1);
    // Only kind 3 is short of its goal (2). Moving (2,1) up to (2,0) makes 3 3 3 in row 0.
    cMatchThreeState::ClickOnChip(0, state->GetChipAt(2, 1));
    cMatchThreeState::ClickOnChip(0, state->GetChipAt(2, 0));
    ASSERT_TRUE(state->IsSwapPending());
    Frames(6);
    EXPECT_TRUE(state->IsFinished());
    // The three are counted on top of 0, reaching the goal of 2, and input ends: the next click
    // sends no click message.
    EXPECT_EQ(state->GetCollected()[3], 3);
    MatchThreeTest::gMessages.clear();
    cMatchThreeState::ClickOnChip(0, state->GetChipAt(0, 3));
    EXPECT_FALSE(Sent("m3_room:$match3_mouse_click"));

    // 2: the last dirt stage, in the pass that removes it.
    EnterRoom("m3_clear");
    // m3_clear: no line at first, so the level is not complete until the line of 1s in row 1 is
    // matched.
    Arrange({"0123", "1002", "2301"});
    EXPECT_FALSE(state->IsLevelComplete());
    Arrange({"0123", "1112", "2301"});
    ASSERT_TRUE(state->MatchPass(false));
    EXPECT_TRUE(state->IsLevelComplete());

    // 3: the item in the bottom row is collected; one above it is not.
    EnterRoom("m3_tall");
    // The item 'a' in row 2 is not collected. Moved to the bottom row, it is collected by a pass
    // that finds no line, and MatchPass still returns true.
    Arrange({"01", "23", "a1", "23", "01"});
    EXPECT_FALSE(state->IsLevelComplete());
    Arrange({"01", "23", "01", "23", "a1"});
    ASSERT_TRUE(state->MatchPass(false));
    EXPECT_EQ(state->GetCollected()[4], 1);
    EXPECT_TRUE(state->IsLevelComplete());
}

// OnComplete fired on the board's location, counted.
int gCompletes = 0;
void CountCompletes(const cObject* object, int eventType) {
    if (eventType == EventType::OnComplete && object->name == "m3_room") ++gCompletes;
    // Passes every event on to NoteMessage so that Sent keeps working while this observer is
    // installed.
    MatchThreeTest::NoteMessage(object, eventType);
}

TEST_F(Board, AWonBoardIsWonOnceAndABoardBuiltOnWonCountsIsWon) {
    EnterRoom("m3_room");
    LeaveRoom();
    const_cast<cMatchThreeState::stLevel*>(state->FindLevel("m3_room"))->savedCounts = {3, 0, 5, 0};
    EnterRoom("m3_room");
    EXPECT_FALSE(state->IsFinished());
    Arrange(kQuiet);
    Arrange({"33----", "--3---"});
    gCompletes = 0;
    // Installs the counter before the winning swap; the default observer is put back at the end of
    // this part.
    cObject::SetEventObserver(&CountCompletes);
    Frames(1);
    cMatchThreeState::ClickOnChip(0, state->GetChipAt(2, 1));
    cMatchThreeState::ClickOnChip(0, state->GetChipAt(2, 0));
    Frames(6);
    ASSERT_TRUE(state->IsFinished());
    EXPECT_EQ(gCompletes, 1);
    // Chips falling after the win make another line: the board is not won a second time.
    Frames(20);
    const int rubies = state->GetCollected()[0];
    Arrange({".-----", "", "", "", "", "-000--"});
    Frames(20);
    EXPECT_GE(state->GetCollected()[0], rubies + 3);
    // The line is counted, yet OnComplete fires no second time.
    EXPECT_EQ(gCompletes, 1);
    cObject::SetEventObserver(&MatchThreeTest::NoteMessage);

    // The board built again (another board in between, as after loading a game) from counts
    // that reach the goals is won: no input, no hint.
    EnterRoom("m3_small");
    EnterRoom("m3_room");
    EXPECT_TRUE(state->IsFinished());
    Frames(2);
    // Two frames later the field blocker is enabled and clicks send nothing.
    EXPECT_TRUE(Room("m3_room")->FindChild("game_field_blocker", true)->enabled);
    MatchThreeTest::gMessages.clear();
    cMatchThreeState::ClickOnChip(0, state->GetChipAt(0, 3));
    EXPECT_FALSE(Sent("m3_room:$match3_mouse_click"));
}

TEST_F(Board, LeavingAndEnteringTheSameBoardResumesItAnotherBoardRebuilds) {
    EnterRoom("m3_room");
    Arrange(kQuiet);
    Arrange({"", "", "", "", "", "-0000-"});
    state->MatchPass(false);
    Frames(1);
    cObject* chip = state->GetChipAt(0, 0);
    // Leaving clears the current level, hides the goals, shows the panel and sends the hide
    // message to the interface.
    LeaveRoom();
    EXPECT_EQ(state->GetCurrentLevel(), nullptr);
    EXPECT_FALSE(controller->FindGuiObject("game_goals")->visible);
    EXPECT_TRUE(controller->FindGuiObject("panel")->visible);
    EXPECT_TRUE(Sent("interface:$match3_btn_hide"));
    EnterRoom("m3_room");
    // Entering the same board again gives back the same chip objects and counts, with the count of
    // kind 0 still at 4.
    EXPECT_EQ(state->GetChipAt(0, 0), chip);
    EXPECT_EQ(state->GetCollected()[0], 4);
    EXPECT_EQ(TextOf(controller->FindGuiObject("game_goals")->GetChild(0), "count"), "3/3");
    EXPECT_TRUE(Sent("interface:$match3_btn_show_from_m3"));

    // Entering m3_small in between makes m3_room rebuild at width 6.
    EnterRoom("m3_small");
    EXPECT_EQ(state->GetBoard().Width(), 3u);
    EnterRoom("m3_room");
    EXPECT_EQ(state->GetBoard().Width(), 6u);
    // 35 cells: the 36 of the form minus the hole.
    EXPECT_EQ(Room("m3_room")->FindChild("game_field", true)->GetChildren().size(), 35u);
    // A new board starts from the saved counts of the level.
    EXPECT_EQ(state->GetCollected()[0], 4);
}

TEST_F(Board, TheCountsOfEveryLevelRoundTripThroughASave) {
    EnterRoom("m3_room");
    Arrange(kQuiet);
    Arrange({"", "", "", "", "", "-0000-"});
    state->MatchPass(false);
    cSaveDocument written;
    // Each level's counts are saved under the level name, a '_' and two digits of the kind index.
    state->Save(written);
    // Read back as the game reads a stored block.
    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(written.Serialize("matchthree", &data, &size));
    // The serialized bytes are copied into a buffer of the test's own and parsed from there.
    const std::vector<uint8_t> bytes(data, data + size);
    cSaveDocument document;
    ASSERT_TRUE(document.Parse(bytes.data(), bytes.size(), "matchthree"));
    int value = -1;
    EXPECT_TRUE(document.GetInt("m3_room_00", &value));
    EXPECT_EQ(value, 4);
    EXPECT_TRUE(document.GetInt("m3_room_04", &value));
    EXPECT_EQ(value, 0);
    // A level never entered is saved too, with zeros.
    EXPECT_TRUE(document.GetInt("m3_other_02", &value));  // a level never played
    EXPECT_EQ(value, 0);
    // There are five kinds, 00 to 04, so there is no _05 key.
    EXPECT_FALSE(document.GetInt("m3_room_05", &value));

    // A second state loads them, twice: the second load replaces the first.
    LeaveRoom();
    // Clears the registry slot before deleting the state, so the application never points at freed
    // memory.
    app.mStates[StateId::kMatchThree] = nullptr;
    delete state;
    state = new cMatchThreeState;
    app.mStates[StateId::kMatchThree] = state;
    state->LoadGui();
    state->Load(document);
    // Loading the same document twice gives the same counts as once, not their sum.
    state->Load(document);
    EXPECT_EQ(state->FindLevel("m3_room")->savedCounts, (std::vector<int>{4, 0, 0, 0, 0}));
    cSaveDocument empty;
    // A document with no counts sets every level back to five zeros.
    state->Load(empty);
    EXPECT_EQ(state->FindLevel("m3_room")->savedCounts, (std::vector<int>(5, 0)));
    // Loading the saved counts again lets the new state start m3_room at 4 rubies.
    state->Load(document);
    EnterRoom("m3_room");
    EXPECT_EQ(state->GetCollected()[0], 4);
}

TEST_F(Board, ShortSavedCountsAreWidenedToEveryKindBeforeCounting) {
    EnterRoom("m3_tall");
    LeaveRoom();
    // A saved list of one entry must be widened to five before the item is counted in slot 4.
    const_cast<cMatchThreeState::stLevel*>(state->FindLevel("m3_tall"))->savedCounts = {1};
    EnterRoom("m3_tall");
    ASSERT_EQ(state->GetCollected().size(), 5u);
    Arrange({"01", "23", "01", "23", "a1"});
    ASSERT_TRUE(state->MatchPass(false));
    EXPECT_EQ(state->GetCollected(), (std::vector<int>{1, 0, 0, 0, 1}));
}

TEST_F(Board, AChipLeavingACellOfDirtNeverTakesTheDirtWithIt) {
    EnterRoom("m3_room");
    Arrange(kQuiet);
    cObject* cell = Room("m3_room")->FindChild("cell_3x4", true);
    // DeleteChip takes the chip off the dirty cell (3,4) before the '.' of Arrange empties it.
    cMatchThreeState::DeleteChip(0, state->GetChipAt(3, 4));
    // The chip is gone before the removal runs: the cell holds only its dirt.
    Arrange({"", "", "", "", "---.--"});
    Frames(1, 0.0f);
    // After a zero-length frame the dirt container is still on the cell and the type stays 4.
    ASSERT_NE(cell->FindChild("dirt_container", false), nullptr);
    EXPECT_EQ(state->CellType(3, 4), 4);
    // The next fill gives the cell a chip again, over its dirt.
    Frames(6);
    EXPECT_NE(state->GetChipAt(3, 4), nullptr);
    // After the refill the dirt container is still child 0, so the new chip is added after it.
    EXPECT_EQ(cell->GetChildren()[0]->name, "dirt_container");
}

TEST_F(Board, WithTheDirtKeptOnTopADirtyCellsChipLiesUnderItsDirt) {
    TiXmlNode* block = XmlFindPath(controller->mGameConfig->document, "root/matchthree");
    ASSERT_NE(block, nullptr);
    // Sets the option in the loaded config; Reset and LoadGui read it again.
    block->ToElement()->SetAttribute("keep_dirt_on_top", "true");
    state->Reset();
    state->LoadGui();
    ASSERT_TRUE(state->KeepsDirtOnTop());
    EnterRoom("m3_room");
    // Built, then refilled by hand: both ways the dirt ends above the chip.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        for (const auto& [x, y] : {std::pair{3, 4}, std::pair{0, 5}}) {
            cObject* cell = Room("m3_room")->FindChild("cell_" + std::to_string(x) + "x" + std::to_string(y), true);
            ASSERT_NE(cell, nullptr);
            ASSERT_EQ(cell->GetChildren().size(), 2u);
            // The chip is child 0 and the dirt container is child 1.
            EXPECT_EQ(cell->GetChildren()[1]->name, "dirt_container");
            EXPECT_NE(state->GetChipAt(x, y), nullptr);
            EXPECT_EQ(state->GetChipAt(x, y), cell->GetChildren()[0]);
            EXPECT_NE(state->GetBoard().Kind(At(x, y)), cMatchThreeBoard::kNoChip);
        }
        Arrange(kQuiet);
    }
}

TEST_F(Board, WithoutACurrentLevelEveryCellTypeIsZero) {
    EnterRoom("m3_room");
    // With a level, (3,4) is of type 4 and (0,0) can move.
    ASSERT_EQ(state->CellType(3, 4), 4);
    ASSERT_TRUE(state->IsMovable(0, 0));
    LeaveRoom();
    // Once the room is left, every cell reads type 0 and nothing can move.
    EXPECT_EQ(state->CellType(3, 4), 0);
    EXPECT_EQ(state->CellType(0, 0), 0);
    EXPECT_FALSE(state->IsMovable(0, 0));
}

TEST_F(Board, ANewGamesRebuiltInterfaceGivesTheGoalsAgain) {
    EnterRoom("m3_room");
    LeaveRoom();
    // A new game: the interface is made anew and the state reset.
    cObject::Destroy(controller->mGuiRoot);
    controller->mGuiRoot = LoadObjectFile("scenes/matchthree/interface.xml");
    controller->mGuiRoot->Activate();
    state->Reset();
    state->LoadGui();
    EnterRoom("m3_room");
    cObject* goals = controller->FindGuiObject("game_goals");
    ASSERT_NE(goals, nullptr);
    EXPECT_TRUE(goals->visible);
    // After the reset the count starts from 0 again.
    EXPECT_EQ(TextOf(goals->GetChild(0), "count"), "0/3");
    LeaveRoom();
    EXPECT_FALSE(goals->visible);

    // Rebuilt while the state kept its settings: found again as well.
    cObject::Destroy(controller->mGuiRoot);
    // A second rebuild without Reset: entering the room still finds the new goals.
    controller->mGuiRoot = LoadObjectFile("scenes/matchthree/interface.xml");
    controller->mGuiRoot->Activate();
    EnterRoom("m3_room");
    EXPECT_TRUE(controller->FindGuiObject("game_goals")->visible);
}

TEST_F(Board, AnItemFindsAPlaceOnlyAmongFreePlainCellsOfTheUpperHalf) {
    LogCapture log;
    // The upper half frozen: no place, the item is left out.
    EnterRoom("m3_frost_top");
    EXPECT_TRUE(log.Contains("m3_frost_top", "no free plain cell"));
    for (int i = 0; i < state->GetBoard().Size(); ++i) EXPECT_LT(state->GetBoard().Kind(i), state->GetChipKindCount());
    // A board one row high has no upper half: its row is where an item would be collected
    // at once, so the item is left out too.
    log.Clear();
    // m3_flat is one row high: no upper half, so no item.
    EnterRoom("m3_flat");
    EXPECT_TRUE(log.Contains("m3_flat", "no free plain cell"));
    int items = 0;
    // Each comparison adds 1 for an item.
    for (int i = 0; i < state->GetBoard().Size(); ++i) items += state->GetBoard().Kind(i) >= state->GetChipKindCount();
    EXPECT_EQ(items, 0);
}

TEST_F(Board, EffectsOfMatchedChipsAreDestroyedAtTheEndOfTheFrameTheyAskIn) {
    EnterRoom("m3_room");
    Arrange(kQuiet);
    Arrange({"", "", "", "", "", "-0000-"});
    cObject* fx = Room("m3_room")->FindChild("fx_layer", true);
    ASSERT_TRUE(state->MatchPass(false));
    // Four rubies, each with its effect at its cell.
    ASSERT_EQ(fx->GetChildren().size(), 4u);
    // The first effect sits at the leftmost ruby: column 1 and row 5 give 64 and 320.
    EXPECT_EQ(fx->GetChildren()[0]->GetPosition(), GX50::TVec2(64.0f, 320.0f));
    // Loops over a copy of the children, so the loop does not depend on the live list.
    for (cObject* effect : std::vector<cObject*>(fx->GetChildren())) EXPECT_TRUE(cMatchThreeState::DeleteFx(0, effect));
    cObject elsewhere;
    EXPECT_TRUE(cMatchThreeState::DeleteFx(0, &elsewhere));  // not an effect: ignored
    // DeleteFx only asks for removal: all four effects stay until the frame ends.
    EXPECT_EQ(fx->GetChildren().size(), 4u);
    Frames(1);
    EXPECT_TRUE(fx->GetChildren().empty());
}

class BareBoard : public Board {
protected:
    // Builds the board from config_bare.xml instead of the fixture's default settings.
    BareBoard() : Board("scenes/matchthree/config_bare.xml") {}
};

TEST_F(BareBoard, PiecesWithoutVariantsStayEmpty) {
    EnterRoom("m3_island");
    cObject* cell = Room("m3_island")->FindChild("cell_1x1", true);
    ASSERT_NE(cell, nullptr);
    // All nine pieces are made, but only the center gets a texture; the other eight stay empty.
    ASSERT_EQ(cell->GetGraphics().size(), 9u);
    EXPECT_NE(cell->GetGraphics()[0]->GetTexture(), nullptr);
    for (size_t i = 1; i < 9; ++i) EXPECT_EQ(cell->GetGraphics()[i]->GetTexture(), nullptr) << i;
}

class NoChips : public Board {
protected:
    // Uses config_nochips.xml, which defines no chip kinds.
    NoChips() : Board("scenes/matchthree/config_nochips.xml") {}
};

TEST_F(NoChips, ALevelWithoutChipKindsIsNotOffered) {
    // With zero chip kinds, m3_room is not offered.
    EXPECT_FALSE(state->HasLevel("m3_room"));
    EXPECT_EQ(state->GetChipKindCount(), 0);
}

} // namespace

namespace {

// A scene state of a given id, standing for the scene the board is requested from.
class cSceneStandIn : public cGameState {
public:
    // Keeps the id that GetId reports, so the match-three state can tell which scene asked for the
    // board.
    explicit cSceneStandIn(int id) : mId(id) {}
    int GetId() const override { return mId; }
    std::string GetName() const override { return "scene"; }

private:
    int mId;
};

TEST_F(Board, TheScenesAskTheBoardForLevelsAndItMarksTheirEntryPlayed) {
    // HasMatchThreeLevel follows the levels the state offers: m3_room is there, too_big is not.
    EXPECT_TRUE(HasMatchThreeLevel("m3_room"));
    EXPECT_FALSE(HasMatchThreeLevel("too_big"));
    ResetMatchThreeLevels();
    // Resets the registry and accepts only m3_room, then registers it from a location loaded from
    // board_room.xml as the current one.
    SetMatchThreeLevelTest([](const std::string& name) { return name == "m3_room"; });
    stLocationRecord& record = controller->mLocations["m3_room"];
    record.root.reset(LoadObjectFile("scenes/matchthree/board_room.xml"));
    controller->mCurrentLocation = &record;
    RegisterMatchThreeLevel(*controller, "m3_room");
    ASSERT_EQ(GetMatchThreeLevels().size(), 1u);

    // Requested from a menu: nothing to mark.
    cSceneStandIn menu(StateId::kMainMenu);
    app.mCurrentState = &menu;
    // PreInit called from the main menu leaves the entry unplayed.
    state->PreInit();
    EXPECT_FALSE(GetMatchThreeLevels()[0].played);
    // From a classic scene, or from a minigame: marked.
    for (int id : {int(StateId::kHog), StateId::kFirstMinigame + 3}) {
        ResetMatchThreeLevels();
        SetMatchThreeLevelTest([](const std::string& name) { return name == "m3_room"; });
        RegisterMatchThreeLevel(*controller, "m3_room");
        cSceneStandIn scene(id);
        app.mCurrentState = &scene;
        state->PreInit();
        EXPECT_TRUE(GetMatchThreeLevels()[0].played) << id;
        // Clears the current state before the scene goes out of scope, so the application holds no
        // dangling pointer.
        app.mCurrentState = nullptr;
    }
    app.mCurrentState = nullptr;
    // Leaves the registry empty for the tests that follow.
    ResetMatchThreeLevels();
}

} // namespace
