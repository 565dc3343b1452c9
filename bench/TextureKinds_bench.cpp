// The textured object kinds against baselines measured in the same run: masking a 1024 x 768
// picture again (the per-frame case of a graphic under a controller) against a plain lock,
// write and unlock of a texture of that size; a 32 x 32 cloth's simulation; and a cloth's
// update and draw against a bare indexed draw of the same mesh. Runs headless (set
// SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=opengles2 to measure without a display).
#include "BenchDisplay.h"
#include "core/XmlHelpers.h"
#include "framework/TRenderer.h"
#include "framework/TTexture.h"
#include "scene/cAlphaMask.h"
#include "scene/cCloth.h"

#include <benchmark/benchmark.h>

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

void BM_PlainLockWriteUnlock(benchmark::State& state) {
    if (!BenchDisplayUp()) return state.SkipWithError("no display");
    auto texture = Filled(kW, kH, [](unsigned x, unsigned y) { return 0xC0000000u | (x ^ y); });
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    uint32_t value = 0;
    for (auto _ : state) {
        if (!texture->Lock(TTexture::kLockReadWrite, &pixels, &pitch)) return state.SkipWithError("lock");
        ++value;
        for (unsigned y = 0; y < kH; ++y)
            for (unsigned x = 0; x < kW; ++x) pixels[size_t(y) * pitch + x] = value;
        texture->Unlock();
    }
}
BENCHMARK(BM_PlainLockWriteUnlock)->Unit(benchmark::kMillisecond);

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
    for (auto _ : state) mask->ApplyMask(0);
}
BENCHMARK(BM_AlphaMaskAgain)->Unit(benchmark::kMillisecond);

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
