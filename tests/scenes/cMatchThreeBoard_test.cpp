// The match-three board's passes: the match set, the fill step around holes, the move tests and
// the first fill; the board's own forms against the rules written out cell by cell on random
// seeded boards.
#include "scenes/cMatchThreeBoard.h"

#include "framework/TRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int N = cMatchThreeBoard::kNoChip;

// A board from rows of characters: '.' a plain empty cell, '#' a hole, 'f'/'F' frozen once/twice
// with no chip, digits a chip of that kind on a plain cell, 'a'..'e' an item (kind chipKinds+n).
cMatchThreeBoard MakeBoard(const std::vector<std::string>& rows, int chipKinds = 5) {
    const unsigned h = unsigned(rows.size()), w = unsigned(rows[0].size());
    std::vector<int> codes;
    for (const std::string& row : rows)
        for (char c : row) codes.push_back(c == '#' ? 0 : c == 'f' ? 2 : c == 'F' ? 3 : 1);
    cMatchThreeBoard board;
    board.Reset(w, h, codes, chipKinds, {});
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const char c = rows[y][x];
            if (c >= '0' && c <= '9') board.SetPiece(board.Index(int(x), int(y)), c - '0', false);
            if (c >= 'a' && c <= 'e') board.SetPiece(board.Index(int(x), int(y)), chipKinds + (c - 'a'), false);
        }
    return board;
}

// --- The rules cell by cell, as a reference for the board's own forms ---

std::vector<int> LiteralMatches(const cMatchThreeBoard& b, bool swapPending) {
    std::set<int> set;
    const int w = int(b.Width()), h = int(b.Height());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int k = b.Kind(b.Index(x, y));
            if (k == N) continue;
            if (k < b.ChipKinds()) {
                int r = 0;
                while (x + r + 1 < w && b.Kind(b.Index(x + r + 1, y)) == k) ++r;
                int d = 0;
                if (y < h - 1)
                    while (y + d + 1 < h && b.Kind(b.Index(x, y + d + 1)) == k) ++d;
                if (r >= 2)
                    for (int i = 1; i <= r; ++i) set.insert(b.Index(x + i, y));
                if (d >= 2)
                    for (int i = 1; i <= d; ++i) set.insert(b.Index(x, y + i));
                if (r >= 2 || d >= 2) set.insert(b.Index(x, y));
            } else if (y == h - 1 && !swapPending) {
                set.insert(b.Index(x, y));
            }
        }
    return {set.begin(), set.end()};
}

bool LiteralHasLine(const std::vector<int>& kinds, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int k = kinds[y * w + x];
            if (k == N) continue;
            int r = 0;
            while (x + r + 1 < w && kinds[y * w + x + r + 1] == k) ++r;
            int d = 0;
            while (y + d + 1 < h && kinds[(y + d + 1) * w + x] == k) ++d;
            if (r >= 2 || d >= 2) return true;
        }
    return false;
}

bool LiteralTestMove(const cMatchThreeBoard& b, int x, int y, int d) {
    const int nx = x + cMatchThreeBoard::kDirX[d], ny = y + cMatchThreeBoard::kDirY[d];
    if (!b.OnBoard(nx, ny) || !b.OnBoard(x, y)) return false;
    const int a = b.Index(x, y), c = b.Index(nx, ny);
    if (!b.HasCell(a) || !b.HasCell(c) || b.CellType(x, y) != 1 || !b.IsMovable(nx, ny)) return false;
    std::vector<int> kinds(size_t(b.Size()));
    for (int i = 0; i < b.Size(); ++i) kinds[size_t(i)] = b.Kind(i);
    std::swap(kinds[size_t(a)], kinds[size_t(c)]);
    return LiteralHasLine(kinds, int(b.Width()), int(b.Height()));
}

// One fill step as the rules say, looking up a column and along a row for every cell.
void LiteralFillStep(cMatchThreeBoard& b, GX50::TRandom& random, std::vector<cMatchThreeBoard::stFillMove>& moves) {
    const int w = int(b.Width()), h = int(b.Height());
    auto holds = [&](int x, int y) { return b.IsMovable(x, y) && b.Kind(b.Index(x, y)) != N; };
    auto take = [&](int target, int source, int dx, int dy) {
        const int kind = b.Kind(source);
        b.SetPiece(target, kind, true);
        b.SetPiece(source, N, false);
        moves.push_back({target, source, kind, dx, dy});
    };
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const int i = b.Index(x, y);
            if (!b.IsMovable(x, y) || !b.HasCell(i) || b.Kind(i) != N) continue;
            if (y == 0) {
                const int kind = b.DrawChipKind(random);
                b.SetPiece(i, kind, true);
                moves.push_back({i, -1, kind, 0, -1});
                continue;
            }
            bool blocked = false, done = false, passedMoving = false;
            for (int r = y - 1; r >= 0 && !done && !blocked; --r) {
                const int j = b.Index(x, r);
                if (!b.IsMovable(x, r)) blocked = true;
                else if (b.Kind(j) != N && b.IsMoving(j)) passedMoving = true;
                else if (b.Kind(j) != N) {
                    take(i, j, 0, -(y - r));
                    done = true;
                }
            }
            if (done) continue;
            if (!blocked && !passedMoving) continue;
            bool diagonal = false;
            for (int side : {-1, 1}) {
                if (!holds(x + side, y - 1)) continue;
                const int j = b.Index(x + side, y - 1);
                if (!b.IsMoving(j)) take(i, j, side, -1);
                diagonal = true;
                break;
            }
            if (diagonal) continue;
            bool wall = false;
            for (int c = x - 1; c >= 0 && !wall; --c) wall = !b.IsMovable(c, y) && !b.IsMovable(c, y - 1);
            const int side = wall ? 1 : -1;
            if (holds(x + side, y) && !b.IsMoving(b.Index(x + side, y))) take(i, b.Index(x + side, y), side, 0);
        }
}

// A random board: holes and frost with the given odds, chips of kinds kinds on the rest, some
// cells left empty, some items.
cMatchThreeBoard RandomBoard(GX50::TRandom& r, int w, int h, int kinds, int holePercent, int emptyPercent) {
    std::vector<int> codes(size_t(w * h));
    for (int& c : codes) {
        const int roll = int(r.Rand32() % 100);
        c = roll < holePercent ? 0 : roll < holePercent + 8 ? 2 + int(r.Rand32() % 2) : roll < holePercent + 14 ? 4 : 1;
    }
    cMatchThreeBoard board;
    board.Reset(unsigned(w), unsigned(h), codes, kinds, {});
    for (int i = 0; i < w * h; ++i) {
        if (!board.HasCell(i) || int(r.Rand32() % 100) < emptyPercent) continue;
        const int k = int(r.Rand32() % 20) == 0 ? kinds + int(r.Rand32() % 2) : int(r.Rand32() % unsigned(kinds));
        board.SetPiece(i, k, false);
    }
    return board;
}

std::vector<int> Kinds(const cMatchThreeBoard& b) {
    std::vector<int> k;
    for (int i = 0; i < b.Size(); ++i) k.push_back(b.Kind(i));
    return k;
}

TEST(MatchThreeMatches, LinesOfFourAndFiveAndCrossingShapesTakeEachCellOnce) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        std::vector<std::pair<int, int>> cells;  // (x, y)
    } cases[] = {
        {"four in a row", {"00001", "12312", "23123"}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"five in a column", {"012", "023", "012", "023", "012"}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
        {"L shape", {"01234", "01342", "00034"}, {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}},
        {"T shape", {"11123", "21432", "31234"}, {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {1, 2}}},
        {"items never line up", {"aaa", "123", "231"}, {}},
        {"a gap breaks a run", {"00.00", "12312", "23123"}, {}},
    };
    for (const Case& c : cases) {
        cMatchThreeBoard b = MakeBoard(c.rows);
        std::vector<int> found;
        b.FindMatches(true, found);
        std::vector<int> expected;
        for (auto [x, y] : c.cells) expected.push_back(b.Index(x, y));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << c.what;
    }
}

TEST(MatchThreeMatches, ItemsInTheBottomRowAreTakenOnlyWithoutASwapPending) {
    cMatchThreeBoard b = MakeBoard({"a12", "312", "1b3"});
    std::vector<int> found;
    b.FindMatches(true, found);
    EXPECT_TRUE(found.empty());
    b.FindMatches(false, found);
    EXPECT_EQ(found, (std::vector<int>{b.Index(1, 2)}));
}

TEST(MatchThreeFill, AroundAHoleChipsComeStraightThenFromTheDiagonalsThenFromTheSide) {
    GX50::TRandom random(1);
    // The cell under the hole cannot look up: its up-left neighbour gives the chip.
    {
        cMatchThreeBoard b = MakeBoard({"012", "3#4", "5.6"});
        std::vector<cMatchThreeBoard::stFillMove> moves;
        EXPECT_TRUE(b.FillStep(random, moves));
        // The emptied source is filled from above in the same step, the top cell anew.
        ASSERT_EQ(moves.size(), 3u);
        EXPECT_EQ(moves[1].target, b.Index(0, 1));
        EXPECT_EQ(moves[1].source, b.Index(0, 0));
        EXPECT_EQ(moves[2].source, -1);
        EXPECT_EQ(moves[0].target, b.Index(1, 2));
        EXPECT_EQ(moves[0].source, b.Index(0, 1));
        EXPECT_EQ(moves[0].dx, -1);
        EXPECT_EQ(moves[0].dy, -1);
        EXPECT_EQ(b.Kind(b.Index(1, 2)), 3);
        EXPECT_TRUE(b.IsMoving(b.Index(1, 2)));
    }
    // Without an up-left chip, the up-right one.
    {
        cMatchThreeBoard b = MakeBoard({"0#2", "##4", "5.6"});
        std::vector<cMatchThreeBoard::stFillMove> moves;
        b.FillStep(random, moves);
        ASSERT_EQ(moves.size(), 3u);
        EXPECT_EQ(moves[0].source, b.Index(2, 1));
        EXPECT_EQ(moves[0].dx, 1);
    }
    // Neither diagonal: the left neighbour, or the right one when a wall stands to the left.
    {
        cMatchThreeBoard b = MakeBoard({"###", "3.4"});
        std::vector<cMatchThreeBoard::stFillMove> moves;
        b.FillStep(random, moves);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].source, b.Index(0, 1));
        EXPECT_EQ(moves[0].dx, -1);
        EXPECT_EQ(moves[0].dy, 0);
    }
    {
        cMatchThreeBoard b = MakeBoard({"####", "#3.4"});
        std::vector<cMatchThreeBoard::stFillMove> moves;
        b.FillStep(random, moves);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].source, b.Index(3, 1));
        EXPECT_EQ(moves[0].dx, 1);
    }
    // Straight down over an open cell; the top cell gets a new chip in the same step.
    {
        cMatchThreeBoard b = MakeBoard({".1", "2.", ".3"});
        std::vector<cMatchThreeBoard::stFillMove> moves;
        b.FillStep(random, moves);
        // (0, 1), emptied, sees only an open cell above it: it waits for the top cell's chip.
        ASSERT_EQ(moves.size(), 4u);
        EXPECT_EQ(moves[0].target, b.Index(0, 2));
        EXPECT_EQ(moves[0].source, b.Index(0, 1));
        EXPECT_EQ(moves[0].dy, -1);
        EXPECT_EQ(moves[1].target, b.Index(1, 1));
        EXPECT_EQ(moves[1].source, b.Index(1, 0));
        EXPECT_EQ(moves[2].target, b.Index(0, 0));
        EXPECT_EQ(moves[2].source, -1);
        EXPECT_EQ(moves[2].dy, -1);
        EXPECT_EQ(moves[3].target, b.Index(1, 0));
        EXPECT_TRUE(b.HasEmptyCell());
    }
    // A frozen cell stops chips above it like a hole.
    {
        cMatchThreeBoard b = MakeBoard({"12", "f3", ".4"});
        std::vector<cMatchThreeBoard::stFillMove> moves;
        b.FillStep(random, moves);
        ASSERT_EQ(moves.size(), 3u);
        EXPECT_EQ(moves[0].source, b.Index(1, 1));
        EXPECT_EQ(moves[0].dx, 1);
    }
}

TEST(MatchThreeFill, TheBoardsFillStepMatchesTheRulesOnRandomBoards) {
    GX50::TRandom boards(42);
    for (int round = 0; round < 300; ++round) {
        const int w = 2 + int(boards.Rand32() % 9), h = 2 + int(boards.Rand32() % 9);
        cMatchThreeBoard fast = RandomBoard(boards, w, h, 4, 12, 35);
        // Some chips are still moving from an earlier step.
        for (int i = 0; i < fast.Size(); ++i)
            if (fast.Kind(i) != N && boards.Rand32() % 10 == 0) fast.SetPiece(i, fast.Kind(i), true);
        cMatchThreeBoard literal = fast;
        GX50::TRandom a(round), b(round);
        std::vector<cMatchThreeBoard::stFillMove> fastMoves, literalMoves;
        for (int step = 0; step < 3; ++step) {
            fast.FillStep(a, fastMoves);
            LiteralFillStep(literal, b, literalMoves);
        }
        ASSERT_EQ(fastMoves.size(), literalMoves.size()) << "round " << round;
        for (size_t i = 0; i < fastMoves.size(); ++i) {
            EXPECT_EQ(fastMoves[i].target, literalMoves[i].target) << "round " << round << " move " << i;
            EXPECT_EQ(fastMoves[i].source, literalMoves[i].source) << "round " << round << " move " << i;
            EXPECT_EQ(fastMoves[i].dx, literalMoves[i].dx);
            EXPECT_EQ(fastMoves[i].dy, literalMoves[i].dy);
            EXPECT_EQ(fastMoves[i].kind, literalMoves[i].kind);
        }
        EXPECT_EQ(Kinds(fast), Kinds(literal)) << "round " << round;
    }
}

TEST(MatchThreeMoves, TheBoardsMoveTestsMatchTheRulesOnRandomBoards) {
    GX50::TRandom boards(7);
    int withLine = 0, moves = 0;
    for (int round = 0; round < 300; ++round) {
        const int w = 1 + int(boards.Rand32() % 9), h = 1 + int(boards.Rand32() % 9);
        cMatchThreeBoard b = RandomBoard(boards, w, h, 3 + int(boards.Rand32() % 3), 10, 5);
        withLine += LiteralHasLine(Kinds(b), w, h) ? 1 : 0;
        std::vector<int> matches;
        b.FindMatches(round % 2 == 0, matches);
        EXPECT_EQ(matches, LiteralMatches(b, round % 2 == 0)) << "round " << round;
        b.PrepareMoveTests();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int d = 0; d < 4; ++d) {
                    const bool expected = LiteralTestMove(b, x, y, d);
                    moves += expected ? 1 : 0;
                    ASSERT_EQ(b.TestMove(x, y, d), expected) << "round " << round << " cell " << x << "," << y << " d " << d;
                }
    }
    // The rounds covered boards that already hold a line and boards that do not.
    EXPECT_GT(withLine, 20);
    EXPECT_GT(moves, 100);
}

TEST(MatchThreeMoves, EveryCellIsTestedBorderCellsIncluded) {
    // Two columns: the only moves swap cells of the border.
    cMatchThreeBoard b = MakeBoard({"01", "01", "10", "23"});
    int cell = -1, neighbour = -1;
    ASSERT_TRUE(b.FindFirstMove(&cell, &neighbour));
    EXPECT_EQ(cell, b.Index(0, 2));
    EXPECT_EQ(neighbour, b.Index(1, 2));
    // A board of two columns without a move has none to find.
    cMatchThreeBoard dead = MakeBoard({"01", "23", "01", "23"});
    EXPECT_FALSE(dead.FindFirstMove(&cell, &neighbour));
    std::vector<std::pair<int, int>> all;
    b.FindAllMoves(all);
    EXPECT_EQ(all.size(), 2u);
}

TEST(MatchThreeMoves, OnlyAPlainCellMovesAndOnlyIntoAMovableNeighbour) {
    // 0 0 1 0: the last chip moved left makes a line, unless the cell it goes to cannot move.
    struct Case {
        int code;      // of cell (2, 0)
        bool leftMove;  // (3, 0) to the left
        bool rightMove; // (2, 0) to the right
    } cases[] = {{1, true, true}, {2, false, false}, {3, false, false}, {4, true, false}, {5, true, false}};
    for (const Case& c : cases) {
        cMatchThreeBoard b;
        b.Reset(4, 1, {1, 1, c.code, 1}, 3, {});
        const int kinds[4] = {0, 0, 1, 0};
        for (int i = 0; i < 4; ++i) b.SetPiece(i, kinds[i], false);
        b.PrepareMoveTests();
        EXPECT_EQ(b.TestMove(3, 0, 3), c.leftMove) << "code " << c.code;
        EXPECT_EQ(b.TestMove(2, 0, 1), c.rightMove) << "code " << c.code;
    }
}

TEST(MatchThreeFirstFill, ChipsMakeNoReadyLineAndItemCellsLieInTheUpperHalf) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        cMatchThreeBoard b = MakeBoard({"......", "..#...", "......", "....f.", "......", "......"}, 4);
        GX50::TRandom random(seed);
        std::vector<std::pair<int, int>> placed;
        b.FillChips(random, placed);
        EXPECT_EQ(placed.size(), 35u);
        EXPECT_FALSE(b.HasEmptyCell());
        std::vector<int> matches;
        b.FindMatches(true, matches);
        EXPECT_TRUE(matches.empty()) << "seed " << seed;
    }
    cMatchThreeBoard b = MakeBoard({"1.f", "...", "..."});
    std::vector<int> cells;
    b.CollectItemCells(cells);
    EXPECT_EQ(cells, (std::vector<int>{1}));
    // A board one row high has no upper half; a full one offers nothing.
    cMatchThreeBoard flat = MakeBoard({"..."});
    cells.clear();
    flat.CollectItemCells(cells);
    EXPECT_TRUE(cells.empty());
    cMatchThreeBoard full = MakeBoard({"012", "120"});
    cells.clear();
    full.CollectItemCells(cells);
    EXPECT_TRUE(cells.empty());
}

TEST(MatchThreeFirstFill, NoKindsToDrawFromPlacesNothing) {
    cMatchThreeBoard b;
    b.Reset(3, 3, std::vector<int>(9, 1), 0, {});
    GX50::TRandom random(3);
    std::vector<std::pair<int, int>> placed;
    b.FillChips(random, placed);
    EXPECT_TRUE(placed.empty());
    EXPECT_EQ(b.DrawChipKind(random), N);
    std::vector<cMatchThreeBoard::stFillMove> moves;
    EXPECT_FALSE(b.FillStep(random, moves));
}

} // namespace
