// The textured object kinds against baselines measured in the same run: masking a 1024 x 768
// picture again (the per-frame case of a graphic under a controller) against a plain lock,
// write and unlock of a texture of that size; a 32 x 32 cloth's simulation; and a cloth's
// update and draw against a bare indexed draw of the same mesh. Runs headless (set
// SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengles2 to measure without a display). The
// masking's ratio to the plain work is printed at the end (bar 2); run with
// --benchmark_repetitions=5 for medians.
#include "BenchDisplay.h"
#include "BenchRatios.h"
#include "BenchReporter.h"
#include "core/XmlHelpers.h"
#include "framework/TRenderer.h"
#include "framework/TTexture.h"
#include "scene/cAlphaMask.h"
#include "scene/cCloth.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace GX50;

namespace {

constexpr unsigned kW = 1024, kH = 768;

std::shared_ptr<TTexture> Filled(unsigned w, unsigned h, uint32_t (*pixel)(unsigned, unsigned)) {
    auto t = TTexture::Create(w, h);
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    if (!t || !t->Lock(TTexture::kLockWrite, &pixels, &pitch)) return nullptr;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) pixels[size_t(y) * pitch + x] = pixel(x, y);
    t->Unlock();
    return t;
}

template <class Kind>
std::unique_ptr<Kind> LoadKind(const std::string& xml) {
    auto object = std::make_unique<Kind>();
    stXmlDoc doc;
    XmlParseDocument(&doc, xml.c_str());
    if (TiXmlNode* node = doc.loaded ? XmlFindPath(doc.document, "root/object") : nullptr)
        object->Load(&doc, node->ToElement());
    XmlFreeDocument(&doc);
    return object;
}

// The mask's re-apply against the plain lock, write and unlock (key 0 plain, key 1 mask), per
// pixel. The bar: the re-apply costs at most 2 times the plain work; printed at the end.
BenchRatios gMaskRatio(0, 1, [](const std::string&, double plain, double mask) {
    std::fprintf(BenchReporter::Lines(),
                 "Alpha mask re-apply: %.3f ns per pixel, plain lock/write/unlock %.3f ns, ratio %.2f (bar 2)\n",
                 mask * 1e9, plain * 1e9, plain > 0 ? mask / plain : 0.0);
});

void BM_PlainLockWriteUnlock(benchmark::State& state) {
    if (!BenchDisplayUp()) return state.SkipWithError("no display");
    auto texture = Filled(kW, kH, [](unsigned x, unsigned y) { return 0xC0000000u | (x ^ y); });
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    uint32_t value = 0;
    gMaskRatio.Measure(state, "mask", 0, double(kW) * kH, [] {}, [&] {
        if (!texture->Lock(TTexture::kLockReadWrite, &pixels, &pitch)) return;
        ++value;
        for (unsigned y = 0; y < kH; ++y)
            for (unsigned x = 0; x < kW; ++x) pixels[size_t(y) * pitch + x] = value;
        texture->Unlock();
    });
}
BENCHMARK(BM_PlainLockWriteUnlock)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_AlphaMaskAgain(benchmark::State& state) {
    if (!BenchDisplayUp()) return state.SkipWithError("no display");
    auto mask = LoadKind<cAlphaMask>(
        R"(<root><object type="alphamask"><graphics name="view"/><graphics name="alpha_mask"/></object></root>)");
    mask->GetGraphics()[0]->SetTexture(Filled(kW, kH, [](unsigned x, unsigned y) { return 0xC0000000u | (x ^ y); }),
                                       nullptr);
    // An ellipse-like mask with soft edges over the whole picture.
    mask->GetGraphics()[1]->SetTexture(Filled(kW, kH, [](unsigned x, unsigned y) {
                                           const unsigned a = (x * 255 / kW + y * 255 / kH) & 0xFF;
                                           return a << 24 | 0xFFFFFFu;
                                       }),
                                       nullptr);
    mask->Activate();
    gMaskRatio.Measure(state, "mask", 1, double(kW) * kH, [] {}, [&] { mask->ApplyMask(0); });
}
BENCHMARK(BM_AlphaMaskAgain)->UseManualTime()->Unit(benchmark::kMillisecond);

std::unique_ptr<cCloth> Cloth32() {
    auto cloth = LoadKind<cCloth>(R"(<root><object type="cloth" grid_width="32" grid_height="32"
        simulation_steps="8"><graphics name="banner"/></object></root>)");
    cloth->GetGraphics()[0]->SetTexture(Filled(256, 256, [](unsigned x, unsigned y) { return 0xFF000000u | x << 8 | y; }),
                                        nullptr);
    cloth->Activate();
    return cloth;
}

void BM_ClothSimulate32x32(benchmark::State& state) {
    if (!BenchDisplayUp()) return state.SkipWithError("no display");
    auto cloth = Cloth32();
    for (auto _ : state) cloth->Update(0.016f);
}
BENCHMARK(BM_ClothSimulate32x32)->Unit(benchmark::kMicrosecond);

void BM_ClothUpdateAndDraw32x32(benchmark::State& state) {
    if (!BenchDisplayUp()) return state.SkipWithError("no display");
    TRenderer* r = TRenderer::GetInstance();
    auto cloth = Cloth32();
    std::vector<uint32_t> pixels;
    unsigned w = 0, h = 0;
    for (auto _ : state) {
        r->BeginDraw();
        cloth->Update(0.016f);
        cloth->Draw();
        r->EndDraw(false);
        r->ReadPixels(pixels, w, h);
    }
}
BENCHMARK(BM_ClothUpdateAndDraw32x32)->Unit(benchmark::kMillisecond);

// The same mesh, vertices, indices and texture, prepared outside the loop.
void BM_BareMeshDraw32x32(benchmark::State& state) {
    if (!BenchDisplayUp()) return state.SkipWithError("no display");
    TRenderer* r = TRenderer::GetInstance();
    auto cloth = Cloth32();
    cloth->Update(0.016f);
    std::vector<TVertex> vertices = cloth->GetMesh().GetVertices();
    const std::vector<uint16_t> indices = cloth->GetMesh().GetIndices();
    const std::shared_ptr<TTexture> texture = cloth->GetClothGraphic()->GetTexture();
    for (TVertex& v : vertices) v.color = TColor32(0xFFFFFFFFu);
    std::vector<uint32_t> pixels;
    unsigned w = 0, h = 0;
    for (auto _ : state) {
        r->BeginDraw();
        r->GetDefault2dEffect()->SetTexture(texture);
        r->DrawIndexedVertices(TRenderer::kTriangleList, TVertexSet(vertices.data(), unsigned(vertices.size())),
                               indices.data(), unsigned(indices.size()));
        r->GetDefault2dEffect()->SetTexture(nullptr);
        r->EndDraw(false);
        r->ReadPixels(pixels, w, h);
    }
}
BENCHMARK(BM_BareMeshDraw32x32)->Unit(benchmark::kMillisecond);

} // namespace
