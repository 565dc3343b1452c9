// The match-three board's passes on boards of 16 x 16 and 256 x 256 cells: the match pass on a
// full board without a line, one fill step on a board whose bottom half is empty, the first fill
// of an empty board, and the moves check on a board without a move. The passes work on the
// board's numbers (the state only carries out what they decide for the chips that move), so no
// object is made or loaded here.
//
// The bar, per pass: the cost per cell on 256 x 256 is at most 4 times the cost per cell on
// 16 x 16 (a pass that looked up a column or scanned the board per cell would grow with the
// board's side). Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true;
// the ratios of the medians are printed at the end of the run.
#include "BenchRatios.h"
#include "BenchReporter.h"
#include "framework/TRandom.h"
#include "scenes/cMatchThreeBoard.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kKinds = 4;

// Kinds (x + 2y) mod 4: no line, and no exchange of two neighbours makes one.
cMatchThreeBoard FullBoard(int side) {
    cMatchThreeBoard board;
    board.Reset(unsigned(side), unsigned(side), std::vector<int>(size_t(side) * side, 1), kKinds, {});
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) board.SetPiece(board.Index(x, y), (x + 2 * y) % kKinds, false);
    return board;
}

cMatchThreeBoard EmptyBoard(int side) {
    cMatchThreeBoard board;
    board.Reset(unsigned(side), unsigned(side), std::vector<int>(size_t(side) * side, 1), kKinds, {});
    return board;
}

cMatchThreeBoard BottomHalfEmpty(int side) {
    cMatchThreeBoard board = FullBoard(side);
    for (int y = side / 2; y < side; ++y)
        for (int x = 0; x < side; ++x) board.SetPiece(board.Index(x, y), cMatchThreeBoard::kNoChip, false);
    return board;
}

// Seconds per cell, by pass and side.
BenchRatios gRatios(16, 256, [](const std::string& pass, double s, double l) {
    std::fprintf(BenchReporter::Lines(),
                 "Match-three %s: %.2f ns per cell on 16 x 16, %.2f ns per cell on 256 x 256, ratio %.2f (bar 4)\n",
                 pass.c_str(), s * 1e9, l * 1e9, s > 0 ? l / s : 0.0);
});

// Times body alone; prepare runs before each timing and is not counted.
template <class Prepare, class Body>
void Measure(benchmark::State& state, const char* pass, Prepare prepare, Body body) {
    const int side = int(state.range(0));
    gRatios.Measure(state, pass, side, double(side * side), prepare, body);
    state.SetItemsProcessed(state.iterations() * side * side);
}

void BM_MatchPass(benchmark::State& state) {
    const cMatchThreeBoard board = FullBoard(int(state.range(0)));
    std::vector<int> cells;
    Measure(state, "match pass", [&] { cells.clear(); }, [&] {
        board.FindMatches(false, cells);
        benchmark::DoNotOptimize(cells.data());
    });
}

void BM_FillStep(benchmark::State& state) {
    const cMatchThreeBoard start = BottomHalfEmpty(int(state.range(0)));
    cMatchThreeBoard board;
    GX50::TRandom random(1);
    std::vector<cMatchThreeBoard::stFillMove> moves;
    Measure(state, "fill step", [&] {
        board = start;
        moves.clear();
    }, [&] { benchmark::DoNotOptimize(board.FillStep(random, moves)); });
}

void BM_InitialFill(benchmark::State& state) {
    const cMatchThreeBoard start = EmptyBoard(int(state.range(0)));
    cMatchThreeBoard board;
    GX50::TRandom random(2);
    std::vector<std::pair<int, int>> placed;
    Measure(state, "initial fill", [&] {
        board = start;
        placed.clear();
    }, [&] {
        board.FillChips(random, placed);
        benchmark::DoNotOptimize(placed.data());
    });
}

void BM_MovesCheck(benchmark::State& state) {
    cMatchThreeBoard board = FullBoard(int(state.range(0)));
    Measure(state, "moves check", [] {}, [&] {
        int cell = -1, neighbour = -1;
        benchmark::DoNotOptimize(board.FindFirstMove(&cell, &neighbour));
    });
}

// Both sides of a ratio one after the other, so that they see the same load.
BENCHMARK(BM_MatchPass)->Arg(16)->Arg(256)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillStep)->Arg(16)->Arg(256)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InitialFill)->Arg(16)->Arg(256)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MovesCheck)->Arg(16)->Arg(256)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
