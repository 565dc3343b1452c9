// Particle cost against the renderer's bare cost: updating and drawing 2,000 live particles,
// beside one indexed draw of the same 8,000 vertices and 12,000 indices with the same kind of
// texture and the same blend mode, prepared outside the timed loop. Both sides are flushed by
// one read-back per iteration. The bar: the particles cost at most 3 times the bare draw.
#include "BenchAssets.h"
#include "BenchDisplay.h"
#include "framework/TEffect.h"
#include "framework/TRenderer.h"
#include "framework/TTexture.h"
#include "media/cParticleEffectInstance.h"
#include "media/cParticlesManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace GX50;

namespace {

constexpr int kParticles = 2000;
constexpr int kDot = 16;

// An effect of 2,000 particles born at once over most of the screen that never die, drawn
// additively with a generated dot.
const char* const kEffect = R"(<particles>
  <emitter name="bench" blend="additive" rate="0" burst="2000" max_particles="2000" shape="rect"
           x="0" y="0" width="900" height="650">
    <dot size="16"/>
    <life min="0" max="0"/>
    <speed min="5" max="20"/>
    <direction angle="-90" spread="180"/>
    <spin min="-90" max="90"/>
    <size><key t="0" value="16"/></size>
  </emitter>
</particles>)";

bool PutEffect() {
    static const bool done = PutBenchAsset("bench_particles.xml", kEffect);
    return done;
}

void BM_ParticlesUpdateAndDraw(benchmark::State& state) {
    if (!BenchDisplayUp() || !PutEffect()) {
        state.SkipWithError("no display");
        return;
    }
    const BenchGameFolder folder;
    cParticlesManager manager;
    manager.Initialize();
    manager.SeedRandom(7);
    std::unique_ptr<cParticleEffectInstance> effect(manager.CreateEffectInstance("bench_particles.xml"));
    if (!effect) {
        state.SkipWithError("no effect");
        return;
    }
    effect->SetTransform(TMat3::Translation(512.0f, 384.0f));
    effect->Update(1.0f / 60.0f, 0.0f, 0.0f, true);
    if (effect->GetLiveCount() != kParticles) {
        state.SkipWithError("the effect does not hold 2000 particles");
        return;
    }
    TRenderer* r = TRenderer::GetInstance();
    std::vector<uint32_t> pixels;
    for (auto _ : state) {
        r->BeginDraw();
        effect->Update(1.0f / 60.0f, 0.0f, 0.0f, true);
        effect->Render();
        r->EndDraw(false);
        unsigned w = 0, h = 0;
        r->ReadPixels(pixels, w, h);
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_ParticlesUpdateAndDraw)->Unit(benchmark::kMillisecond);

// The baseline: the same number of quads, indices, texture size and blend mode, drawn bare.
void BM_BareIndexedDraw(benchmark::State& state) {
    if (!BenchDisplayUp()) {
        state.SkipWithError("no display");
        return;
    }
    std::shared_ptr<TTexture> dot = TTexture::Create(kDot, kDot);
    uint32_t* texels = nullptr;
    unsigned pitch = 0;
    if (!dot || !dot->Lock(TTexture::kLockWrite, &texels, &pitch)) {
        state.SkipWithError("no texture");
        return;
    }
    for (unsigned i = 0; i < kDot * kDot; ++i) texels[i] = 0x80FFFFFFu;
    dot->Unlock();

    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(62.0f, 962.0f), y(59.0f, 709.0f);
    std::vector<TVertex> v;
    std::vector<uint16_t> idx;
    for (int i = 0; i < kParticles; ++i) {
        const float px = x(random), py = y(random), h = kDot / 2.0f;
        const uint16_t base = uint16_t(v.size());
        v.push_back({TVec3(px - h, py - h, 0), TColor32(0xFFFFFFFFu), TVec2(0, 0)});
        v.push_back({TVec3(px + h, py - h, 0), TColor32(0xFFFFFFFFu), TVec2(1, 0)});
        v.push_back({TVec3(px + h, py + h, 0), TColor32(0xFFFFFFFFu), TVec2(1, 1)});
        v.push_back({TVec3(px - h, py + h, 0), TColor32(0xFFFFFFFFu), TVec2(0, 1)});
        idx.insert(idx.end(), {base, uint16_t(base + 2), uint16_t(base + 3), base, uint16_t(base + 1),
                               uint16_t(base + 2)});
    }
    TRenderer* r = TRenderer::GetInstance();
    std::vector<uint32_t> pixels;
    for (auto _ : state) {
        r->BeginDraw();
        r->GetEffect()->SetBlendMode(TEffect::kBlendAdditive);
        r->GetDefault2dEffect()->SetTexture(dot);
        r->DrawIndexedVertices(TRenderer::kTriangleList, TVertexSet(v.data(), unsigned(v.size())), idx.data(),
                               unsigned(idx.size()));
        r->GetEffect()->SetBlendMode(TEffect::kBlendNormal);
        r->EndDraw(false);
        unsigned w = 0, h = 0;
        r->ReadPixels(pixels, w, h);
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_BareIndexedDraw)->Unit(benchmark::kMillisecond);

} // namespace
