#pragma once
#include <cstdint>
#include <utility>
#include <vector>

namespace GX50 {
class TRandom;
}

// A match-three board as numbers: the cell codes, which cells have a cell object, the kind
// number of the piece in every cell and whether it is moving. The passes of play (the match
// pass, the fill step, the move tests, the initial fill) work here, without a scene; the
// match-three state mirrors its objects into the board and carries out what the passes decide.
//
// Cell (x, y) has index y * width + x. Codes: 0 hole, 1 plain, 2 frozen once, 3 frozen twice,
// 4 dirty once, 5 dirty twice. Kind numbers below the number of chip kinds are chips, the
// numbers behind them items; kNoChip marks an empty cell.
class cMatchThreeBoard {
public:
    static constexpr int kNoChip = -1;
    // Directions of the move tests and the hint: up, right, down, left.
    static constexpr int kDirX[4] = {0, 1, 0, -1};
    static constexpr int kDirY[4] = {-1, 0, 1, 0};

    // A piece entering a cell during a fill step: from source (or a new chip of kind when
    // source is -1), starting offset (dx, dy) cells from its rest position.
    struct stFillMove {
        int target = -1;
        int source = -1;
        int kind = kNoChip;
        int dx = 0;
        int dy = 0;
    };

    // A board of that size with the given codes (missing codes count as holes), every cell
    // with a code above 0 holding a cell object, no chips. availableChips: the chip kinds new
    // chips are drawn from (empty: all chipKinds kinds).
    void Reset(unsigned width, unsigned height, const std::vector<int>& codes, int chipKinds,
               const std::vector<int>& availableChips);

    unsigned Width() const { return mWidth; }
    unsigned Height() const { return mHeight; }
    int ChipKinds() const { return mChipKinds; }
    int Size() const { return int(mCodes.size()); }
    bool OnBoard(int x, int y) const { return x >= 0 && y >= 0 && unsigned(x) < mWidth && unsigned(y) < mHeight; }
    int Index(int x, int y) const { return y * int(mWidth) + x; }

    // 0 outside the board.
    int CellType(int x, int y) const { return OnBoard(x, y) ? mCodes[Index(x, y)] : 0; }
    void SetCellType(int index, int code) { mCodes[index] = code; }
    // Codes 1, 4 and 5: chips fall and slide into the cell and may be swapped out of it.
    bool IsMovable(int x, int y) const { return IsMovableCode(CellType(x, y)); }
    static bool IsMovableCode(int code) { return code == 1 || code == 4 || code == 5; }
    bool HasCell(int index) const { return mHasCell[index] != 0; }
    int Kind(int index) const { return mKinds[index]; }
    bool IsMoving(int index) const { return mMoving[index] != 0; }
    void SetPiece(int index, int kind, bool moving) {
        mKinds[index] = kind;
        mMoving[index] = moving ? 1 : 0;
    }
    bool HasEmptyCell() const;
    const std::vector<int>& Codes() const { return mCodes; }

    // A random kind for a new chip: a number modulo the available kinds, taking the listed
    // kind (modulo chipKinds when none are listed); kNoChip when there are no kinds at all.
    int DrawChipKind(GX50::TRandom& random) const;

    // Whether a chip of kind at (x, y) would stand in a run of three or more, counting the
    // chips already placed and treating any other kind before the first equal one as a gap.
    bool WouldMatch(int x, int y, int kind) const;

    // The initial fill: cells with a cell object and no chip, column by column from the left,
    // each top to bottom, get a chip of a drawn kind that makes no ready line (ten draws at
    // most: the tenth stands). Appends (cell, kind) in placement order and sets the kinds.
    void FillChips(GX50::TRandom& random, std::vector<std::pair<int, int>>& placed);
    // The free plain cells of the upper half (rows below height / 2; none on a board one row
    // high), in index order: where an item may be placed.
    void CollectItemCells(std::vector<int>& cells) const;

    // The match pass's set, in index order: cells in a row or column run of three or more
    // equal chip kinds, and (without a swap pending) items standing in the bottom row.
    void FindMatches(bool swapPending, std::vector<int>& cells) const;

    // One fill step: every open cell (movable, holding no chip), bottom row first and left to
    // right, takes a piece from above, from a diagonal or from a side, or a new chip in the top
    // row. Appends the moves in order and applies them to the board; moved pieces are moving.
    // True when anything moved or was created.
    bool FillStep(GX50::TRandom& random, std::vector<stFillMove>& moves);

    // Move tests. PrepareMoveTests takes a snapshot of the board's lines; TestMove then tells
    // whether exchanging (x, y) with its neighbour in direction d leaves a line of three equal
    // kinds anywhere on the board (items count like chips here). Only a plain cell moves, and
    // only into a movable neighbour; both must have cell objects.
    void PrepareMoveTests();
    bool TestMove(int x, int y, int d) const;
    // Every cell in index order and the four directions: the first possible move, as (cell,
    // neighbour); false when there is none. Prepares the move tests itself.
    bool FindFirstMove(int* cell, int* neighbour);
    // Each cell's first possible move, in index order. Prepares the move tests itself.
    void FindAllMoves(std::vector<std::pair<int, int>>& moves);

private:
    // Whether a fill step's look upward may pass the cell: movable and empty or moving.
    bool IsPassable(int index) const { return IsMovableCode(mCodes[index]) && (mKinds[index] == kNoChip || mMoving[index]); }
    // The first cell at or above index in its column that a look upward stops at; -1 past row 0.
    int FindStop(int index);
    void MarkPassable(int index);
    // Kind of cell i as it stands after exchanging a and b.
    int SwappedKind(int i, int a, int b) const {
        return i == a ? mKinds[b] : i == b ? mKinds[a] : mKinds[i];
    }
    bool RunThrough(int x, int y, int a, int b) const;

    unsigned mWidth = 0;
    unsigned mHeight = 0;
    int mChipKinds = 0;
    std::vector<int> mAvailableChips;
    std::vector<int> mCodes;
    std::vector<uint8_t> mHasCell;
    std::vector<int> mKinds;
    std::vector<uint8_t> mMoving;

    // Fill step: the stop finder (a cell that can be passed points upward) and, per column,
    // the top row holding a moving chip when the step began.
    std::vector<int> mUp;
    std::vector<int> mTopMoving;
    // Per row, the leftmost column where the cell and the one above it are both not movable.
    std::vector<int> mBlockedPair;

    // Move tests: per cell, the start and length of its row run and of its column run of
    // equal kinds, and the number of runs of three or more.
    std::vector<int> mRowRunStart, mRowRunLength, mColRunStart, mColRunLength;
    int mLineRuns = 0;
};
