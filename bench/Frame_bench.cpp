// The cost of a whole game frame against the least any frame of the same picture can cost.
// A generated location of n image objects (one shared 64 x 64 picture, spread over the
// 1024 x 768 screen) is drawn as the application draws a frame: begin, clear, the location's
// tree, end and present. The baseline draws the same textured quads straight into the window
// with one SDL_RenderGeometry call each, clears and presents. Both end by reading one pixel
// back, so that the software rasteriser has finished the frame inside the timing.
//
// Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true; the ratio of the
// medians is printed at the end of the run. Runs headless (set SDL_VIDEODRIVER=offscreen
// SDL_RENDER_DRIVER=opengles2 to measure without a display).
#include "BenchDisplay.h"
#include "core/XmlHelpers.h"
#include "framework/TRenderer.h"
#include "framework/TTexture.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace GX50;

namespace {

constexpr int kSprite = 64;

std::shared_ptr<TTexture> Picture() {
    static std::shared_ptr<TTexture> picture = [] {
        auto t = TTexture::Create(kSprite, kSprite);
        uint32_t* pixels = nullptr;
        unsigned pitch = 0;
        if (t && t->Lock(TTexture::kLockWrite, &pixels, &pitch)) {
            // Opaque in the middle, half transparent at the rim: blending is part of the cost.
            for (unsigned y = 0; y < kSprite; ++y)
                for (unsigned x = 0; x < kSprite; ++x) {
                    const bool rim = x < 8 || y < 8 || x >= kSprite - 8 || y >= kSprite - 8;
                    pixels[y * pitch + x] = (rim ? 0x80000000u : 0xFF000000u) | (x * 4) << 16 | (y * 4) << 8 | 0x40u;
                }
            t->Unlock();
        }
        return t;
    }();
    return picture;
}

// Where sprite i goes: the same scatter for the location and the baseline.
void Place(int i, int& x, int& y) {
    uint32_t s = uint32_t(i) * 2654435761u + 12345u;
    s ^= s >> 13;
    x = int(s % (1024 - kSprite));
    y = int((s / 1024) % (768 - kSprite));
}

std::unique_ptr<cObject> Location(int n) {
    std::string xml = "<root><object name=\"location\">";
    for (int i = 0; i < n; ++i) {
        int x = 0, y = 0;
        Place(i, x, y);
        xml += "<object name=\"o" + std::to_string(i) + "\"><transform><position x=\"" + std::to_string(x) +
               "\" y=\"" + std::to_string(y) + "\"/></transform><graphics name=\"picture\"/></object>";
    }
    xml += "</object></root>";
    auto root = std::make_unique<cObject>();
    stXmlDoc doc;
    XmlParseDocument(&doc, xml.c_str());
    if (TiXmlNode* node = doc.loaded ? XmlFindPath(doc.document, "root/object") : nullptr)
        root->Load(&doc, node->ToElement());
    XmlFreeDocument(&doc);
    for (cObject* child : root->GetChildren())
        for (cGraphics* g : child->GetGraphics()) g->SetTexture(Picture(), nullptr);
    root->Activate();
    root->Update(0.0f);
    return root;
}

void FinishFrame(SDL_Renderer* sdl) {
    const SDL_Rect one{0, 0, 1, 1};
    uint32_t pixel = 0;
    SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    benchmark::DoNotOptimize(pixel);
}

void GameFrame(TRenderer* r, cObject& location) {
    if (!r->BeginDraw()) return;
    r->Begin2d();
    r->FillRect(TURect(0, 0, 1024, 768), TColor(0, 0, 0, 1));
    r->SetWorldMatrix(TMat4());
    location.Draw();
    r->End2d();
    r->EndDraw(true);
    FinishFrame(r->GetSDLRenderer());
}

// The quads of the location's sprites in its draw order, placed as the objects are.
std::vector<SDL_Vertex> BareQuads(int n) {
    std::vector<SDL_Vertex> quads;
    for (int i = 0; i < n; ++i) {
        int x = 0, y = 0;
        Place(i, x, y);
        const float l = float(x), t = float(y), rgt = float(x + kSprite), b = float(y + kSprite);
        const SDL_Color white{255, 255, 255, 255};
        const SDL_Vertex v[4] = {{{l, t}, white, {0, 0}}, {{rgt, t}, white, {1, 0}},
                                 {{rgt, b}, white, {1, 1}}, {{l, b}, white, {0, 1}}};
        for (int k : {0, 1, 2, 0, 2, 3}) quads.push_back(v[k]);
    }
    return quads;
}

void BareFrame(SDL_Renderer* sdl, SDL_Texture* texture, const std::vector<SDL_Vertex>& quads) {
    SDL_SetRenderTarget(sdl, nullptr);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    for (size_t i = 0; i + 6 <= quads.size(); i += 6) SDL_RenderGeometry(sdl, texture, &quads[i], 6, nullptr, 0);
    SDL_RenderPresent(sdl);
    FinishFrame(sdl);
}

// Medians of the repetitions by benchmark and size, for the ratio printed at exit.
struct Medians {
    std::map<int, std::vector<double>> game, bare;
    ~Medians() {
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v.empty() ? 0.0 : v[v.size() / 2];
        };
        for (const auto& [n, times] : game) {
            const auto bareTimes = bare.find(n);
            if (bareTimes == bare.end() || bareTimes->second.empty()) continue;
            const double g = median(times), b = median(bareTimes->second);
            std::printf("Frame of %d sprites: game %.3f ms, bare loop %.3f ms, ratio %.2f\n", n, g * 1e3, b * 1e3,
                        b > 0 ? g / b : 0.0);
        }
    }
} gMedians;

void Record(std::vector<double>& into, benchmark::State& state, double seconds) {
    if (state.iterations() > 0) into.push_back(seconds / double(state.iterations()));
}

void BM_GameFrame(benchmark::State& state) {
    if (!BenchDisplayUp() || !Picture()) return state.SkipWithError("no display");
    TRenderer* r = TRenderer::GetInstance();
    const int n = int(state.range(0));
    std::unique_ptr<cObject> location = Location(n);
    GameFrame(r, *location);  // warm: the scratch buffers reach their size
    double seconds = 0;
    for (auto _ : state) {
        const uint64_t start = SDL_GetPerformanceCounter();
        GameFrame(r, *location);
        seconds += double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
    }
    Record(gMedians.game[n], state, seconds);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_BareGeometryLoop(benchmark::State& state) {
    if (!BenchDisplayUp() || !Picture()) return state.SkipWithError("no display");
    TRenderer* r = TRenderer::GetInstance();
    SDL_Renderer* sdl = r->GetSDLRenderer();
    const int n = int(state.range(0));
    const std::vector<SDL_Vertex> quads = BareQuads(n);
    SDL_Texture* texture = Picture()->GetSDLTexture();
    BareFrame(sdl, texture, quads);
    double seconds = 0;
    for (auto _ : state) {
        const uint64_t start = SDL_GetPerformanceCounter();
        BareFrame(sdl, texture, quads);
        seconds += double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
    }
    Record(gMedians.bare[n], state, seconds);
    // The renderer's own idea of the target is the screen again.
    r->BeginDraw();
    r->EndDraw(false);
    state.SetItemsProcessed(state.iterations() * n);
}

// Interleaved per size, so that both sides of a ratio see the same load on a shared machine.
BENCHMARK(BM_GameFrame)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareGeometryLoop)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GameFrame)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareGeometryLoop)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
