// The erasing puzzle's pixel work on a full-screen picture (1366 x 768) and on a small one
// (128 x 128): building the mask with the count of opaque pixels, putting the erased look back
// on re-entry, and one stamp of a brush of radius 32 in the middle of the picture. The work runs
// on the locked pixels (a CPU buffer here); the upload to the renderer is not timed.
//
// The bars: building and applying cost per pixel on the large picture at most 4 times their cost
// per pixel on the small one; a stamp costs at most 2 times as much on the large picture (it
// touches only the brush's box). Run with --benchmark_repetitions=5
// --benchmark_report_aggregates_only=true; the ratios of the medians are printed at the end.
#include "BenchRatios.h"
#include "BenchReporter.h"
#include "minigames/cEraseMask.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct stSize {
    unsigned w, h;
};
constexpr stSize kSizes[2] = {{128, 128}, {1366, 768}};

// Opaque with a transparent border of 4 pixels and a few half-transparent rows.
std::vector<uint32_t> Picture(const stSize& size) {
    std::vector<uint32_t> pixels(size_t(size.w) * size.h);
    for (unsigned y = 0; y < size.h; ++y)
        for (unsigned x = 0; x < size.w; ++x) {
            const bool border = x < 4 || y < 4 || x >= size.w - 4 || y >= size.h - 4;
            const uint32_t alpha = border ? 0u : (y % 16 == 0 ? 0x80u : 0xffu);
            pixels[size_t(y) * size.w + x] = alpha << 24 | (x & 0xffu) << 16 | (y & 0xffu) << 8 | 0x40u;
        }
    return pixels;
}

// Seconds per pixel for build and apply, per stamp for the stamp, by pass and size (0 small,
// 1 large).
BenchRatios gRatios(0, 1, [](const std::string& pass, double s, double l) {
    const bool stamp = pass == "stamp";
    std::fprintf(BenchReporter::Lines(),
                 "Erase mask %s: %.3f ns %s on 128 x 128, %.3f ns on 1366 x 768, ratio %.2f (bar %d)\n", pass.c_str(),
                 s * 1e9, stamp ? "per stamp" : "per pixel", l * 1e9, s > 0 ? l / s : 0.0, stamp ? 2 : 4);
});

template <class Prepare, class Body>
void Measure(benchmark::State& state, const char* pass, double units, Prepare prepare, Body body) {
    gRatios.Measure(state, pass, int(state.range(0)), units, prepare, body);
}

void BM_BuildMask(benchmark::State& state) {
    const stSize size = kSizes[state.range(0)];
    const std::vector<uint32_t> pixels = Picture(size);
    cEraseMask mask;
    Measure(state, "build", double(size.w) * size.h, [] {}, [&] {
        benchmark::DoNotOptimize(mask.Build(pixels.data(), size.w, size.w, size.h, GX50::TRect(0, 0, int(size.w), int(size.h))));
    });
}

void BM_ApplyMask(benchmark::State& state) {
    const stSize size = kSizes[state.range(0)];
    std::vector<uint32_t> pixels = Picture(size);
    cEraseMask mask;
    mask.Build(pixels.data(), size.w, size.w, size.h, GX50::TRect(0, 0, int(size.w), int(size.h)));
    // Erased here and there, as a mask is when the puzzle is entered again.
    for (unsigned y = 40; y < size.h; y += 80)
        for (unsigned x = 40; x < size.w; x += 80) mask.Stamp(pixels.data(), size.w, float(x), float(y), 32.0f, 0.7f);
    Measure(state, "apply", double(size.w) * size.h, [] {}, [&] {
        mask.Apply(pixels.data(), size.w);
        benchmark::DoNotOptimize(pixels.data());
    });
}

void BM_Stamp(benchmark::State& state) {
    const stSize size = kSizes[state.range(0)];
    const std::vector<uint32_t> start = Picture(size);
    std::vector<uint32_t> pixels = start;
    cEraseMask fresh;
    fresh.Build(start.data(), size.w, size.w, size.h, GX50::TRect(0, 0, int(size.w), int(size.h)));
    cEraseMask mask;
    const float cx = float(size.w) / 2.0f + 0.3f, cy = float(size.h) / 2.0f + 0.6f;
    // Each stamp meets an untouched mask, so that each does the same work.
    Measure(state, "stamp", 1.0, [&] { mask = fresh; }, [&] {
        benchmark::DoNotOptimize(mask.Stamp(pixels.data(), size.w, cx, cy, 32.0f, 0.7f).erased);
    });
}

// Both sizes of a ratio one after the other, so that they see the same load.
BENCHMARK(BM_BuildMask)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyMask)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stamp)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
