// The main menu evaluates its cursor formulas every frame.
#include "core/cExpressionParser.h"

#include <benchmark/benchmark.h>

static void BM_ExpressionParserCursorFormula(benchmark::State& state) {
    cExpressionParser parser;
    parser.SetVariable("cursor_x", 512);
    parser.SetVariable("org_pos_x", 300);
    for (auto _ : state) {
        // The last result becomes the next cursor_x, so each iteration evaluates the formula with
        // a new value rather than repeating one input.
        parser.SetVariable("cursor_x", parser.GetResult() + 1);
        benchmark::DoNotOptimize(parser.Evaluate("org_pos_x + (cursor_x - 512) * 0.05 + sin(cursor_x / 100) * 3"));
    }
}
BENCHMARK(BM_ExpressionParserCursorFormula);
