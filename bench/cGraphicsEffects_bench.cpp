/*
 * Times each pixel kernel of the graphics effects over one fixed picture. RunKernel builds a
 * pseudo-random source twice the destination's size in each direction and views it with step 2. It
 * then calls the kernel once per iteration, and the library reports the destination pixels
 * processed per second.
 */
#include "scene/cGraphicsEffects.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

// The image effects of a back render target: a 1024 x 768 picture, as the render-target manager
// hands over a 2048 x 1536 screen downscaled by 2 (sampled with step 2).
namespace {

using Kernel = void (*)(const stPixelView&, const stPixelView&);

void RunKernel(benchmark::State& state, Kernel kernel) {
    const unsigned w = 1024, h = 768, step = 2;
    std::vector<uint32_t> source(size_t(w * step) * (h * step));
    uint32_t seed = 12345;
    // A linear congruential generator fills the source with reproducible noise, the same for every
    // kernel and every run.
    for (uint32_t& p : source) p = seed = seed * 1664525u + 1013904223u;
    std::vector<uint32_t> dest(size_t(w) * h);
    const stPixelView src{source.data(), w * step, w, h, step};
    const stPixelView dst{dest.data(), w, w, h, 1};
    for (auto _ : state) {
        kernel(src, dst);
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
    }
    // Items are destination pixels: 1024 x 768 = 786,432 per iteration.
    state.SetItemsProcessed(int64_t(state.iterations()) * w * h);
}

} // namespace

static void BM_EffectBlur(benchmark::State& state) { RunKernel(state, EffectBlurPixels); }
static void BM_EffectBloom(benchmark::State& state) { RunKernel(state, EffectBloomPixels); }
static void BM_EffectGrayscaleBlur(benchmark::State& state) { RunKernel(state, EffectGrayscaleBlurPixels); }
static void BM_EffectGrayscale(benchmark::State& state) { RunKernel(state, EffectGrayscalePixels); }
BENCHMARK(BM_EffectBlur)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectBloom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectGrayscaleBlur)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectGrayscale)->Unit(benchmark::kMillisecond);
