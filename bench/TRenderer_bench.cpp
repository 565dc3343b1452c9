// Sprite and mesh drawing throughput of the renderer. Runs headless (set
// SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengles2 to measure without a display).
#include "BenchDisplay.h"
#include "framework/TRenderer.h"
#include "framework/TTexture.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace GX50;

namespace {

// Built once on first use by the static initializer and shared by both benchmarks: a 64 x 64
// texture filled with one colour. If the lock fails, the unfilled texture is kept; if creation
// fails, the result is null, which the benchmarks check before running.
std::shared_ptr<TTexture> Sprite() {
    static std::shared_ptr<TTexture> sprite = [] {
        auto t = TTexture::Create(64, 64);
        uint32_t* pixels = nullptr;
        unsigned pitch = 0;
        if (t && t->Lock(TTexture::kLockWrite, &pixels, &pitch)) {
            for (unsigned i = 0; i < 64 * 64; ++i) pixels[i] = 0x80FF8040u;
            t->Unlock();
        }
        return t;
    }();
    return sprite;
}

// One frame of n rotated sprites, flushed by reading one pixel back.
void BM_SpriteDraws(benchmark::State& state) {
    if (!BenchDisplayUp() || !Sprite()) {
        state.SkipWithError("no display");
        return;
    }
    TRenderer* r = TRenderer::GetInstance();
    const int n = int(state.range(0));
    std::vector<uint32_t> pixels;
    for (auto _ : state) {
        r->BeginDraw();
        for (int i = 0; i < n; ++i) {
            // Positions wrap inside a 960 x 700 area, e.g. sprite 200 lands at (1400 % 960, 2600 %
            // 700) = (440, 500).
            stDrawParams p(TVec2(float(i * 7 % 960), float(i * 13 % 700)), 0.8f, 1.0f);
            // The rotation is applied on top of the parameters' matrix, and its angle grows by 0.1
            // per sprite, so no two neighbouring sprites share a transform.
            p.mMatrix = TMat3::GetRotation(float(i) * 0.1f) * p.mMatrix;
            Sprite()->DrawSprite(p);
        }
        r->EndDraw(false);
        unsigned w = 0, h = 0;
        // Reading pixels back waits for the frame to finish, so each iteration's time includes the
        // drawing itself.
        r->ReadPixels(pixels, w, h);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SpriteDraws)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// A repeat-mode mesh whose triangles are cut at whole texture-coordinate lines (a distortion grid).
void BM_RepeatMesh(benchmark::State& state) {
    if (!BenchDisplayUp() || !Sprite()) {
        state.SkipWithError("no display");
        return;
    }
    TRenderer* r = TRenderer::GetInstance();
    const int grid = 20;
    std::vector<TVertex> v;
    std::vector<uint16_t> idx;
    // A 20 x 20 grid spaced 40 x 30 pixels. Texture coordinates step by 0.3 up to 5.7, so
    // triangles cross whole coordinate lines.
    for (int y = 0; y < grid; ++y)
        for (int x = 0; x < grid; ++x)
            v.push_back({TVec3(x * 40.0f, y * 30.0f, 0), TColor32(0xFFFFFFFFu), TVec2(x * 0.3f, y * 0.3f)});
    // Two triangles per cell give 19 x 19 x 6 = 2166 indices; the highest index is 399, which fits
    // in uint16_t.
    for (int y = 0; y + 1 < grid; ++y)
        for (int x = 0; x + 1 < grid; ++x) {
            const uint16_t a = uint16_t(y * grid + x), b = uint16_t(a + 1), c = uint16_t(a + grid), d = uint16_t(c + 1);
            idx.insert(idx.end(), {a, b, d, a, d, c});
        }
    std::vector<uint32_t> pixels;
    for (auto _ : state) {
        r->BeginDraw();
        r->GetDefault2dEffect()->SetTexture(Sprite());
        r->GetDefault2dEffect()->SetTextureMapMode(1, 1);
        r->DrawIndexedVertices(TRenderer::kTriangleList, TVertexSet(v.data(), unsigned(v.size())), idx.data(),
                               unsigned(idx.size()));
        // The map mode goes back to 0, 0 before the frame ends, so the mode set above does not
        // reach later draws through the default effect.
        r->GetDefault2dEffect()->SetTextureMapMode(0, 0);
        r->EndDraw(false);
        unsigned w = 0, h = 0;
        r->ReadPixels(pixels, w, h);
    }
}
BENCHMARK(BM_RepeatMesh)->Unit(benchmark::kMillisecond);

} // namespace
