// The cost of a whole game frame against the least any frame of the same picture can cost.
// A generated location of n image objects (one shared 64 x 64 picture, spread over the game's
// picture) is drawn as the application draws a frame: begin, clear, the location's tree under
// the display matrix, end and present. The baseline draws the same textured quads, placed as the
// matrix places them, with one SDL_RenderGeometry call each, after a clear. Both end by reading
// one pixel back, so that the software rasteriser has finished the frame inside the timing.
//
// Two screens: the 1024 x 768 window drawn at scale 1, and the frame of a wide desktop, 1920 x
// 1080 showing the demo's 800 x 600 picture at scale 1.8 between bars of 240 px, clipped to the
// picture as the application clips it. Headless, the window keeps its first size, so both sides
// of the wide frame draw into a 1920 x 1080 texture (the renderer's screen for the game) and
// present nothing; a desktop of that size draws into the window instead.
//
// The bar: a game frame costs at most 1.2 times the bare loop's, at 300 and at 3,000 sprites on
// each screen: the ratio of the medians of 5 repetitions, both sides measured in the same run.
// Run with --benchmark_filter=BM_Frame/ --benchmark_repetitions=5
// --benchmark_report_aggregates_only=true; the ratios are printed at the end. The two sides are
// drawn in turn within each iteration (BM_Frame), so no interleaving flag is needed.
#include "BenchDisplay.h"
#include "BenchRatios.h"
#include "BenchReporter.h"
#include "core/XmlHelpers.h"
#include "framework/TPlatform.h"
#include "framework/TRenderer.h"
#include "framework/TTexture.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace GX50;

namespace {

constexpr int kSprite = 64;

// A display and the game's picture on it, placed as the application's display matrix places
// it: one scale across and down, centred between bars.
struct Screen {
    unsigned width, height;                // the display's pixels
    unsigned pictureWidth, pictureHeight;  // the game's picture, in game units
    bool direct;                           // drawn into the window (its first size) and presented

    float Scale() const {
        return std::min(float(width) / float(pictureWidth), float(height) / float(pictureHeight));
    }
    float Left() const { return (float(width) - float(pictureWidth) * Scale()) * 0.5f; }
    float Top() const { return std::trunc(float(height) - float(pictureHeight) * Scale()) * 0.5f; }
    TMat4 Matrix() const {
        TMat4 m = TMat4::Scale(Scale(), Scale(), Scale());
        m[12] = Left();
        m[13] = Top();
        return m;
    }
    TURect Picture() const {
        return TURect(unsigned(Left()), unsigned(Top()), unsigned(std::ceil(float(pictureWidth) * Scale())),
                      unsigned(std::ceil(float(pictureHeight) * Scale())));
    }
    std::string Name() const { return std::to_string(width) + " x " + std::to_string(height); }
};

// By the display's width, the benchmarks' second argument.
const Screen* ScreenOfWidth(int64_t width) {
    static const Screen kWindow{1024, 768, 1024, 768, true};
    // A wide desktop showing the demo's 800 x 600 picture: scale 1.8, bars of 240 px.
    static const Screen kWide{1920, 1080, 800, 600, false};
    return width == 1920 ? &kWide : &kWindow;
}

// The display of the screen's size; the benchmarks that follow expect the headless 1024 x 768
// one back (ScreenDone).
bool ScreenUp(const Screen& screen) {
    return BenchDisplayUp() && TPlatform::SetDisplay(screen.width, screen.height, false);
}
void ScreenDone() { TPlatform::SetDisplay(1024, 768, false); }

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

// Where sprite i goes in the picture (game units): the same scatter for the location and the
// baseline.
void Place(const Screen& screen, int i, int& x, int& y) {
    uint32_t s = uint32_t(i) * 2654435761u + 12345u;
    s ^= s >> 13;
    x = int(s % (screen.pictureWidth - kSprite));
    y = int((s / 1024) % (screen.pictureHeight - kSprite));
}

std::unique_ptr<cObject> Location(const Screen& screen, int n) {
    std::string xml = "<root><object name=\"location\">";
    for (int i = 0; i < n; ++i) {
        int x = 0, y = 0;
        Place(screen, i, x, y);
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

// As the application draws a frame: the picture under the display matrix, clipped to itself.
void GameFrame(TRenderer* r, const Screen& screen, cObject& location) {
    if (!r->BeginDraw()) return;
    r->Begin2d();
    const TURect whole(0, 0, screen.width, screen.height);
    r->FillRect(whole, TColor(0, 0, 0, 1));
    r->SetWorldMatrix(screen.Matrix());
    r->SetClippingRectangle(screen.Picture());
    location.Draw();
    r->SetClippingRectangle(whole);
    r->SetWorldMatrix(TMat4());
    r->End2d();
    r->EndDraw(screen.direct);
    FinishFrame(r->GetSDLRenderer());
}

// The quads of the location's sprites in its draw order, placed as the display matrix places
// the objects.
std::vector<SDL_Vertex> BareQuads(const Screen& screen, int n) {
    std::vector<SDL_Vertex> quads;
    const float scale = screen.Scale(), side = float(kSprite) * scale;
    for (int i = 0; i < n; ++i) {
        int x = 0, y = 0;
        Place(screen, i, x, y);
        const float l = screen.Left() + float(x) * scale, t = screen.Top() + float(y) * scale;
        const float rgt = l + side, b = t + side;
        const SDL_Color white{255, 255, 255, 255};
        const SDL_Vertex v[4] = {{{l, t}, white, {0, 0}}, {{rgt, t}, white, {1, 0}},
                                 {{rgt, b}, white, {1, 1}}, {{l, b}, white, {0, 1}}};
        for (int k : {0, 1, 2, 0, 2, 3}) quads.push_back(v[k]);
    }
    return quads;
}

// target: null for the window (presented), else a texture of the screen's size.
void BareFrame(SDL_Renderer* sdl, SDL_Texture* target, SDL_Texture* texture, const std::vector<SDL_Vertex>& quads) {
    SDL_SetRenderTarget(sdl, target);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    for (size_t i = 0; i + 6 <= quads.size(); i += 6) SDL_RenderGeometry(sdl, texture, &quads[i], 6, nullptr, 0);
    if (!target) SDL_RenderPresent(sdl);
    FinishFrame(sdl);
}

std::string Pass(const Screen& screen, int n) { return std::to_string(n) + " sprites on " + screen.Name(); }

// Seconds per frame by screen and sprite count: key 0 the bare loop, key 1 the game.
BenchRatios gRatios(0, 1, [](const std::string& pass, double bare, double game) {
    std::fprintf(BenchReporter::Lines(),
                 "Frame of %s: game %.3f ms, bare loop %.3f ms, ratio %.2f (bar 1.2)\n", pass.c_str(), game * 1e3,
                 bare * 1e3, bare > 0 ? game / bare : 0.0);
});

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Each iteration draws one game frame and one bare frame, each first in turn, so that both
// sides meet the same load. Two benchmarks, one per side, did not: on a machine loaded three
// times over its cores a ratio ranged from 0.78 to 2.09 over runs with the repetitions of each
// side back to back, and from 0.57 to 1.24 with --benchmark_enable_random_interleaving. The
// manual time is the game frame's; the repetition's mean of each side goes to the ratio.
void BM_Frame(benchmark::State& state) {
    const int n = int(state.range(0));
    const Screen& screen = *ScreenOfWidth(state.range(1));
    if (!ScreenUp(screen) || !Picture()) return state.SkipWithError("no display");
    TRenderer* r = TRenderer::GetInstance();
    SDL_Renderer* sdl = r->GetSDLRenderer();
    SDL_Texture* target = nullptr;
    if (!screen.direct) {
        target = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, int(screen.width),
                                   int(screen.height));
        if (!target) return state.SkipWithError("no target");
    }
    std::unique_ptr<cObject> location = Location(screen, n);
    const std::vector<SDL_Vertex> quads = BareQuads(screen, n);
    SDL_Texture* texture = Picture()->GetSDLTexture();
    // Warm: the scratch buffers reach their size.
    GameFrame(r, screen, *location);
    BareFrame(sdl, target, texture, quads);
    double game = 0.0, bare = 0.0;
    bool gameFirst = true;
    for (auto _ : state) {
        double gameTime = 0.0;
        for (int side = 0; side < 2; ++side) {
            const auto start = std::chrono::steady_clock::now();
            if ((side == 0) == gameFirst) {
                GameFrame(r, screen, *location);
                gameTime = Seconds(start);
                game += gameTime;
            } else {
                BareFrame(sdl, target, texture, quads);
                bare += Seconds(start);
            }
        }
        gameFirst = !gameFirst;
        state.SetIterationTime(gameTime);
    }
    if (target) SDL_DestroyTexture(target);
    // The renderer's own idea of the target is the screen again, at the size the other
    // benchmarks expect.
    r->BeginDraw();
    r->EndDraw(false);
    ScreenDone();
    if (state.iterations() == 0) return;
    const double iterations = double(state.iterations());
    const std::string pass = Pass(screen, n);
    gRatios.Record(state, pass, 1, game / iterations);
    gRatios.Record(state, pass, 0, bare / iterations);
    state.counters["bare_ms"] = bare / iterations * 1e3;
    state.counters["ratio"] = bare > 0.0 ? game / bare : 0.0;
    state.SetItemsProcessed(state.iterations() * n);
}

// Arguments: sprites, the screen's width.
BENCHMARK(BM_Frame)->ArgsProduct({{300, 3000}, {1024, 1920}})->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
