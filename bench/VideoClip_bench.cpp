// Decoding and converting a clip: 100 frames of a 640 x 360 picture (frame 640 x 368) of
// moving noise, about 20 KB a frame, at 25 frames a second. Each iteration is one frame:
// Advance(0.04) and UpdateTexture. The bar: below 10 ms of CPU time a frame (4 x real time).
#include "BenchAssets.h"
#include "BenchDisplay.h"
#include "framework/TTexture.h"
#include "media/cVideoClip.h"
#include "tools/ClipWriter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace GX50;

namespace {

constexpr int kFrames = 100;

// Noise that drifts a few pixels each frame over a slow gradient, so that every frame has
// both new detail and motion for the encoder to find.
std::string NoiseClip(size_t* bytesPerFrame) {
    const stClipSpec spec{.frameWidth = 640, .frameHeight = 368, .picWidth = 640, .picHeight = 360, .quality = 22};
    std::mt19937 random(3);
    std::vector<uint8_t> noise(1024 * 512);
    for (uint8_t& n : noise) n = uint8_t(random() & 0x3F);
    const std::string bytes = EncodeTheoraClip(spec, kFrames, [&](int i, th_ycbcr_buffer planes) {
        for (int p = 0; p < 3; ++p) {
            const th_img_plane& plane = planes[p];
            for (int y = 0; y < plane.height; ++y) {
                unsigned char* row = plane.data + y * plane.stride;
                for (int x = 0; x < plane.width; ++x) {
                    const int base = p == 0 ? 60 + (x + y) / 8 : 128;
                    row[x] = uint8_t(base + noise[size_t(((y + i * 2) & 511) * 1024 + ((x + i * 3 + p * 101) & 1023))] -
                                     32);
                }
            }
        }
    });
    *bytesPerFrame = bytes.size() / kFrames;
    return bytes;
}

bool PutClip(size_t* bytesPerFrame) {
    static size_t perFrame = 0;
    static const bool done = [] {
        const std::string bytes = NoiseClip(&perFrame);
        return !bytes.empty() && PutBenchAsset("bench_noise.ogv", bytes);
    }();
    *bytesPerFrame = perFrame;
    return done;
}

void BM_VideoClipFrame(benchmark::State& state) {
    size_t bytesPerFrame = 0;
    if (!BenchDisplayUp() || !PutClip(&bytesPerFrame)) {
        state.SkipWithError("no display or no clip");
        return;
    }
    const BenchGameFolder folder;  // the clip is read while it plays
    std::shared_ptr<TTexture> texture = TTexture::Create(640, 360);
    cVideoClip clip;
    if (!texture || !clip.Open("bench_noise.ogv", true, -1)) {
        state.SkipWithError("the clip does not open");
        return;
    }
    for (auto _ : state) {
        clip.Advance(0.04f);
        clip.UpdateTexture(true, nullptr, texture);
    }
    state.counters["bytes_per_frame"] = double(bytesPerFrame);
    state.SetItemsProcessed(state.iterations());
}
// The CPU time is the bar: decoding and converting, not the wall clock of a shared machine.
BENCHMARK(BM_VideoClipFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

} // namespace
