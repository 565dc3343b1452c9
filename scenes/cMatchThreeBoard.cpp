/*
 * Keeps a match-three board in per-cell arrays numbered row by row from the top: the cell code,
 * whether the cell exists, its chip kind and whether that chip is moving. Reset sizes the arrays,
 * FillChips seeds chips while avoiding ready-made lines, and FindMatches lists the cells to clear.
 * FillStep moves chips one step down and spawns new ones in the top row. PrepareMoveTests
 * precomputes runs that TestMove, FindFirstMove and FindAllMoves use to find swaps that leave a
 * line. Kinds at or above the chip kind count never form runs.
 */
#include "scenes/cMatchThreeBoard.h"

#include "framework/TRandom.h"

#include <algorithm>
#include <climits>

// Codes beyond those given are 0, and only a cell whose code is above 0 exists. Every cell starts
// empty and still, so a 3 by 2 board given four codes leaves its last two cells out.
void cMatchThreeBoard::Reset(unsigned width, unsigned height, const std::vector<int>& codes, int chipKinds,
                             const std::vector<int>& availableChips) {
    mWidth = width;
    mHeight = height;
    mChipKinds = chipKinds;
    mAvailableChips = availableChips;
    const size_t n = size_t(width) * height;
    mCodes.assign(n, 0);
    for (size_t i = 0; i < n && i < codes.size(); ++i) mCodes[i] = codes[i];
    mHasCell.assign(n, 0);
    for (size_t i = 0; i < n; ++i) mHasCell[i] = mCodes[i] > 0 ? 1 : 0;
    mKinds.assign(n, kNoChip);
    mMoving.assign(n, 0);
}

bool cMatchThreeBoard::HasEmptyCell() const {
    for (size_t i = 0; i < mKinds.size(); ++i)
        if (mHasCell[i] && mKinds[i] == kNoChip) return true;
    return false;
}

int cMatchThreeBoard::DrawChipKind(GX50::TRandom& random) const {
    // Both counts are checked before the modulo: no kinds at all is refused when a level
    // loads, but a board must not divide by zero whatever it was given.
    if (!mAvailableChips.empty()) return mAvailableChips[random.Rand32() % mAvailableChips.size()];
    if (mChipKinds <= 0) return kNoChip;
    return int(random.Rand32() % unsigned(mChipKinds));
}

bool cMatchThreeBoard::WouldMatch(int x, int y, int kind) const {
    // Horizontally, then vertically, over at most two cells on each side.
    for (int vertical = 0; vertical < 2; ++vertical) {
        const int at = vertical ? y : x;
        const int limit = vertical ? int(mHeight) : int(mWidth);
        int count = 0;
        // The window is clipped to the board and the placed cell counts itself. With two cells of
        // the kind just left of it, count reaches 3.
        for (int c = std::max(at - 2, 0); c < std::min(at + 3, limit); ++c) {
            if (c == at) {
                ++count;
                continue;
            }
            const int k = mKinds[vertical ? Index(x, c) : Index(c, y)];
            if (k == kNoChip) break;
            if (k == kind) ++count;
            else if (count > 0) break;
        }
        if (count >= 3) return true;
    }
    return false;
}

// Fills every existing empty cell column by column, top to bottom, and reports each placement as
// an index and a kind.
void cMatchThreeBoard::FillChips(GX50::TRandom& random, std::vector<std::pair<int, int>>& placed) {
    for (unsigned x = 0; x < mWidth; ++x)
        for (unsigned y = 0; y < mHeight; ++y) {
            const int i = Index(int(x), int(y));
            if (!mHasCell[i] || mKinds[i] != kNoChip) continue;
            int kind = DrawChipKind(random);
            // With no kinds to draw nothing can be filled, so filling stops at once.
            if (kind == kNoChip) return;
            // Up to ten draws in all try to avoid an immediate line; the last kind drawn stays
            // even if it lines up.
            for (int draws = 1; draws < 10 && WouldMatch(int(x), int(y), kind); ++draws) kind = DrawChipKind(random);
            mKinds[i] = kind;
            mMoving[i] = 0;
            placed.emplace_back(i, kind);
        }
}

void cMatchThreeBoard::CollectItemCells(std::vector<int>& cells) const {
    // A board one row high has no upper half: its only row is where an item is collected.
    const unsigned rows = mHeight / 2;
    // Only the upper half is searched, so with 8 rows only rows 0 to 3. A cell must exist, be
    // empty and have code 1.
    for (unsigned y = 0; y < rows; ++y)
        for (unsigned x = 0; x < mWidth; ++x) {
            const int i = Index(int(x), int(y));
            if (mHasCell[i] && mKinds[i] == kNoChip && mCodes[i] == 1) cells.push_back(i);
        }
}

void cMatchThreeBoard::FindMatches(bool swapPending, std::vector<int>& cells) const {
    // Every run of three or more equal chip kinds, once per cell; items never form runs.
    std::vector<uint8_t> in(mKinds.size(), 0);
    const int w = int(mWidth), h = int(mHeight);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w;) {
            const int k = mKinds[Index(x, y)];
            int end = x + 1;
            while (end < w && mKinds[Index(end, y)] == k) ++end;
            // Empty cells and items are excluded. In a row A A A B, the first three cells are
            // marked.
            if (k != kNoChip && k < mChipKinds && end - x >= 3)
                for (int c = x; c < end; ++c) in[Index(c, y)] = 1;
            x = end;
        }
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h;) {
            const int k = mKinds[Index(x, y)];
            int end = y + 1;
            while (end < h && mKinds[Index(x, end)] == k) ++end;
            if (k != kNoChip && k < mChipKinds && end - y >= 3)
                for (int r = y; r < end; ++r) in[Index(x, r)] = 1;
            y = end;
        }
    // Unless a swap is pending, items in the bottom row are returned along with the matched cells.
    if (!swapPending && h > 0)
        for (int x = 0; x < w; ++x)
            if (mKinds[Index(x, h - 1)] >= mChipKinds) in[Index(x, h - 1)] = 1;
    // The flag array lists a cell shared by a row run and a column run only once, in index order.
    for (size_t i = 0; i < in.size(); ++i)
        if (in[i]) cells.push_back(int(i));
}

int cMatchThreeBoard::FindStop(int index) {
    // Cells that can be passed point at the cell above; the chain is shortened on the way so
    // that a column of gaps is walked once per step, not once per cell.
    int root = index;
    while (root >= 0 && mUp[root] != root) root = mUp[root];
    // mUp[i] == i marks a cell that stops the walk, and -1 means above the top row. Every cell on
    // the path is pointed straight at the result.
    while (index >= 0 && mUp[index] != index) {
        const int next = mUp[index];
        mUp[index] = root;
        index = next;
    }
    return root;
}

// A passable cell points at the cell above it, or at -1 in the top row.
void cMatchThreeBoard::MarkPassable(int index) { mUp[index] = index >= int(mWidth) ? index - int(mWidth) : -1; }

// Makes one step of falling. Each empty cell pulls one chip from above, diagonally above or beside
// it, or gets a new chip in the top row. Returns whether anything moved.
bool cMatchThreeBoard::FillStep(GX50::TRandom& random, std::vector<stFillMove>& moves) {
    const int w = int(mWidth), h = int(mHeight);
    const int n = w * h;
    mUp.resize(n);
    for (int i = 0; i < n; ++i) {
        if (IsPassable(i)) MarkPassable(i);
        else mUp[i] = i;
    }
    // Chips that move never become sources, and those a step moves stand in the row being
    // filled: the moving chips above any open cell are those that moved before the step.
    mTopMoving.assign(w, INT_MAX);
    // Scanning upward leaves in mTopMoving the topmost row holding a moving chip in each column,
    // or INT_MAX when there is none.
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x)
            if (mKinds[Index(x, y)] != kNoChip && mMoving[Index(x, y)]) mTopMoving[x] = y;
    // mBlockedPair[y] is the first column where the cell and the one above it are both fixed, or
    // INT_MAX when there is none.
    mBlockedPair.assign(h, INT_MAX);
    for (int y = 1; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!IsMovable(x, y) && !IsMovable(x, y - 1)) {
                mBlockedPair[y] = x;
                break;
            }

    bool moved = false;
    // The emptied source becomes passable at once, so cells handled later in this step see through
    // it. Each move records target, source, kind and offset.
    auto take = [&](int target, int source, int dx, int dy) {
        mKinds[target] = mKinds[source];
        mMoving[target] = 1;
        mKinds[source] = kNoChip;
        mMoving[source] = 0;
        MarkPassable(source);
        moves.push_back({target, source, mKinds[target], dx, dy});
        moved = true;
    };
    auto holdsChip = [&](int x, int y) { return IsMovable(x, y) && mKinds[Index(x, y)] != kNoChip; };

    // Rows go bottom up, so an emptied source is itself refilled later in the same step and a
    // whole column shifts at once.
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const int i = Index(x, y);
            if (!IsMovableCode(mCodes[i]) || !mHasCell[i] || mKinds[i] != kNoChip) continue;
            if (y == 0) {
                const int kind = DrawChipKind(random);
                if (kind == kNoChip) continue;
                mKinds[i] = kind;
                mMoving[i] = 1;
                moves.push_back({i, -1, kind, 0, -1});
                moved = true;
                continue;
            }
            // Straight up: open cells and moving chips are passed over.
            const int stop = FindStop(i - w);
            if (stop >= 0 && IsMovableCode(mCodes[stop])) {
                // The offset is the number of rows fallen: a chip taken from three rows above
                // moves with dy -3.
                take(i, stop, 0, -(y - stop / w));
                continue;
            }
            // Only open cells up to the top row: the top cell gets its new chip first.
            if (stop < 0 && mTopMoving[x] >= y) continue;
            // Blocked above: the up-left, then the up-right cell.
            bool diagonal = false;
            for (int side : {-1, 1}) {
                if (!holdsChip(x + side, y - 1)) continue;
                const int source = Index(x + side, y - 1);
                // A moving diagonal chip is not taken but still ends the search. The cell then
                // waits rather than taking from the other diagonal or from beside it.
                if (!mMoving[source]) take(i, source, side, -1);
                diagonal = true;
                break;
            }
            if (diagonal) continue;
            // From a side: the right neighbour when a wall stands somewhere to the left.
            const int side = mBlockedPair[y] < x ? 1 : -1;
            if (holdsChip(x + side, y) && !mMoving[Index(x + side, y)]) take(i, Index(x + side, y), side, 0);
        }
    return moved;
}

// For every cell, records the start and length of its row run and its column run of one kind, and
// counts runs of three or more in mLineRuns; an empty cell is a run of one. In a row A A A B,
// cells 0 to 2 get start 0 and length 3, cell 3 gets start 3 and length 1, and mLineRuns gains
// one.
void cMatchThreeBoard::PrepareMoveTests() {
    const int w = int(mWidth), h = int(mHeight);
    const int n = w * h;
    mRowRunStart.assign(n, 0);
    mRowRunLength.assign(n, 0);
    mColRunStart.assign(n, 0);
    mColRunLength.assign(n, 0);
    mLineRuns = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w;) {
            const int k = mKinds[Index(x, y)];
            int end = x + 1;
            while (k != kNoChip && end < w && mKinds[Index(end, y)] == k) ++end;
            for (int c = x; c < end; ++c) {
                mRowRunStart[Index(c, y)] = x;
                mRowRunLength[Index(c, y)] = end - x;
            }
            if (k != kNoChip && end - x >= 3) ++mLineRuns;
            x = end;
        }
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h;) {
            const int k = mKinds[Index(x, y)];
            int end = y + 1;
            while (k != kNoChip && end < h && mKinds[Index(x, end)] == k) ++end;
            for (int r = y; r < end; ++r) {
                mColRunStart[Index(x, r)] = y;
                mColRunLength[Index(x, r)] = end - y;
            }
            if (k != kNoChip && end - y >= 3) ++mLineRuns;
            y = end;
        }
}

// Tells whether cell (x, y), after a and b are exchanged, lies in three or more of one kind in its
// row or column. It looks two cells each way and stops at the board edge or a different kind.
bool cMatchThreeBoard::RunThrough(int x, int y, int a, int b) const {
    const int k = SwappedKind(Index(x, y), a, b);
    if (k == kNoChip) return false;
    for (int vertical = 0; vertical < 2; ++vertical) {
        int count = 1;
        for (int step : {-1, 1})
            for (int s = 1; s <= 2; ++s) {
                const int cx = vertical ? x : x + step * s;
                const int cy = vertical ? y + step * s : y;
                if (!OnBoard(cx, cy) || SwappedKind(Index(cx, cy), a, b) != k) break;
                ++count;
            }
        if (count >= 3) return true;
    }
    return false;
}

bool cMatchThreeBoard::TestMove(int x, int y, int d) const {
    const int nx = x + kDirX[d], ny = y + kDirY[d];
    if (!OnBoard(x, y) || !OnBoard(nx, ny)) return false;
    const int a = Index(x, y), b = Index(nx, ny);
    // Only a cell with code 1 can move, and only into an existing cell with a movable code.
    if (!mHasCell[a] || !mHasCell[b] || mCodes[a] != 1 || !IsMovableCode(mCodes[b])) return false;
    // A line through either exchanged cell.
    if (RunThrough(x, y, a, b) || RunThrough(nx, ny, a, b)) return true;
    // Otherwise a line of the board as it stood survives when the exchange touches none of
    // its cells, or leaves three of them together.
    struct stRun {
        bool vertical;
        int line;  // row or column
        int start;
        int length;
    };
    // At most four distinct runs of three or more pass through a and b, one per direction per
    // cell. A run seen from both cells is kept once.
    stRun touched[4];
    int count = 0;
    for (int cell : {a, b}) {
        const int cx = cell % int(mWidth), cy = cell / int(mWidth);
        const stRun runs[2] = {{false, cy, mRowRunStart[cell], mRowRunLength[cell]},
                               {true, cx, mColRunStart[cell], mColRunLength[cell]}};
        for (const stRun& run : runs) {
            if (run.length < 3 || mKinds[cell] == kNoChip) continue;
            bool known = false;
            for (int i = 0; i < count; ++i)
                known |= touched[i].vertical == run.vertical && touched[i].line == run.line && touched[i].start == run.start;
            if (!known) touched[count++] = run;
        }
    }
    // If the board has more lines than those touched, one of them is left whole.
    if (mLineRuns > count) return true;
    for (int i = 0; i < count; ++i) {
        const stRun& run = touched[i];
        int segment = 0;
        // A touched run survives if three consecutive cells in it are neither a nor b. In a run of
        // five whose first cell is exchanged, cells 1 to 3 suffice.
        for (int p = run.start; p < run.start + run.length; ++p) {
            const int cell = run.vertical ? Index(run.line, p) : Index(p, run.line);
            if (cell == a || cell == b) segment = 0;
            else if (++segment >= 3) return true;
        }
    }
    return false;
}

// Scans cells row by row and the four directions in order, and stops at the first valid swap,
// returning both of its cells.
bool cMatchThreeBoard::FindFirstMove(int* cell, int* neighbour) {
    PrepareMoveTests();
    for (int y = 0; y < int(mHeight); ++y)
        for (int x = 0; x < int(mWidth); ++x)
            for (int d = 0; d < 4; ++d)
                if (TestMove(x, y, d)) {
                    *cell = Index(x, y);
                    *neighbour = Index(x + kDirX[d], y + kDirY[d]);
                    return true;
                }
    return false;
}

void cMatchThreeBoard::FindAllMoves(std::vector<std::pair<int, int>>& moves) {
    PrepareMoveTests();
    for (int y = 0; y < int(mHeight); ++y)
        for (int x = 0; x < int(mWidth); ++x)
            for (int d = 0; d < 4; ++d)
                if (TestMove(x, y, d)) {
                    moves.emplace_back(Index(x, y), Index(x + kDirX[d], y + kDirY[d]));
                    // Only the first valid direction of each cell is kept, so a cell appears at
                    // most once as the first element.
                    break;
                }
}
