// Bitmap text: drawing a long text whatever its markup, and laying it out; TrueType text whose
// text changes and is drawn once, against SDL_ttf's own wrapped render of the same text (headless
// display: BenchDisplay.h).
//
// Bars: BM_BitmapTextDraw/200 at most 1.3 x BM_BitmapTextDraw/20 (each character's style is
// worked out at layout, so the spans cost nothing per frame); BM_BitmapTextSetText under 2 ms
// CPU time (a revealed text is set once per character); a TrueType text change (SetText, then
// Draw into a render target, until the target holds it) at most 2 x SDL_ttf's
// TTF_RenderUTF8_Blended_Wrapped made into a texture and copied once into a target of the same
// size, for a counter (in a small and in a big box) and a long tip at scales 1 and 1.8; the same
// bar for a graphics element of kind text whose text changes (SetText, its update, which renders
// the texture, and one draw at the scale); the same TrueType change and SDL_ttf's in batches of
// 100 finished once, the way a frame pays them; one long word laid out at two lengths. The ratios
// are printed at the end; run with --benchmark_repetitions=5 for medians, and on a shared machine
// with --benchmark_enable_random_interleaving=true as well, so that both sides of a ratio are
// measured under the same load rather than minutes apart.
#include "BenchDisplay.h"
#include "BenchRatios.h"
#include "BenchReporter.h"
#include "core/XmlHelpers.h"
#include "framework/TFile.h"
#include "framework/TFontRegistry.h"
#include "framework/TPathResolver.h"
#include "framework/TRenderer.h"
#include "framework/TTextGraphic.h"
#include "framework/TTexture.h"
#include "media/cFontManager.h"
#include "media/cTextFont.h"
#include "media/cTextGraphic.h"
#include "scene/cGraphics.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace GX50;

namespace {

constexpr size_t kLength = 2000;
const char* const kFont = "kv_bench_grid";

// The display and a small bitmap font, written into a temporary game folder and loaded once
// (the font registry keeps it).
bool Setup() {
    static bool ready = [] {
        if (!BenchDisplayUp()) return false;
        static std::string dir = "/tmp/kv_text_bench_XXXXXX";
        if (!::mkdtemp(dir.data())) return false;
        std::atexit([] { std::filesystem::remove_all(dir); });
        const std::string game = TPathResolver::GetGameFolder();
        TPathResolver::SetGameFolder(dir);
        auto page = TTexture::Create(128, 64);
        uint32_t* pixels = nullptr;
        unsigned pitch = 0;
        bool made = page && page->Lock(TTexture::kLockWrite, &pixels, &pitch);
        if (made) {
            for (unsigned i = 0; i < 64 * pitch; ++i) pixels[i] = 0xFFFFFFFFu;
            page->Unlock();
            std::string fnt = "info size=16\ncommon lineHeight=18 base=14 scaleW=128 scaleH=64 pages=1\n"
                              "page id=0 file=\"page.png\"\n"
                              "char id=32 x=0 y=0 width=0 height=0 xadvance=5\n";
            for (int c = 33; c < 127; ++c)
                fnt += "char id=" + std::to_string(c) + " x=" + std::to_string((c % 16) * 8) + " y=" +
                       std::to_string((c / 16 - 2) * 10) + " width=7 height=10 yoffset=4 xadvance=8\n";
            fnt += "kerning first=65 second=86 amount=-20\n";
            made = page->Save("page.png") && TFile::WriteAtomic(std::string(kFont) + ".fnt", fnt.data(), fnt.size()) &&
                   cFontManager::Instance().GetFont(kFont)->GetPage(0) != nullptr;
        }
        TPathResolver::SetGameFolder(game);
        return made;
    }();
    return ready;
}

// kLength characters of words, with `groups` sibling spans each holding one nested span.
std::string MarkedText(int groups) {
    std::string plain;
    for (size_t i = 0; plain.size() < kLength; ++i) plain += (i % 7 == 6) ? ' ' : char('a' + i % 26);
    const size_t part = kLength / size_t(groups);
    std::string text;
    for (int g = 0; g < groups; ++g) {
        const std::string piece = plain.substr(size_t(g) * part, part);
        const size_t half = piece.size() / 2;
        text += "<font color=" + std::string(g % 2 ? "FF8040FF" : "40C0FFFF") + ">" + piece.substr(0, half) +
                "<font color=FFFFFFFF>" + piece.substr(half) + "</font></font>";
    }
    return text;
}

void BM_BitmapTextDraw(benchmark::State& state) {
    if (!Setup()) {
        state.SkipWithError("no display or no font");
        return;
    }
    const int spans = int(state.range(0));
    std::unique_ptr<cTextGraphic> text(
        cTextGraphic::Create(MarkedText(spans / 2), 1000, 700, 0, kFont, 16, TColor(1, 1, 1, 1)));
    TRenderer* renderer = TRenderer::GetInstance();
    std::vector<uint32_t> pixels;
    for (auto _ : state) {
        renderer->BeginDraw();
        text->Draw(TVec2(8, 8), 1.0f, 1.0f);
        renderer->EndDraw(false);
        unsigned w = 0, h = 0;
        renderer->ReadPixels(pixels, w, h);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kLength));
}
BENCHMARK(BM_BitmapTextDraw)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_BitmapTextSetText(benchmark::State& state) {
    if (!Setup()) {
        state.SkipWithError("no display or no font");
        return;
    }
    const std::string marked = MarkedText(25);  // 50 spans
    std::unique_ptr<cTextGraphic> text(cTextGraphic::Create("", 1000, 700, 0, kFont, 16, TColor(1, 1, 1, 1)));
    for (auto _ : state) {
        text->SetText(marked);
        benchmark::DoNotOptimize(text->GetSpans().data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kLength));
}
BENCHMARK(BM_BitmapTextSetText)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// A text that changes while the player watches: a counter in a small box and in a big one, and a
// tip of 200 characters in a wide box, each drawn at the game's own scale and at a wide screen's.
struct ChangingText {
    const char* name;
    unsigned width, height, size;
    std::string (*text)(int n);
};
const ChangingText kChangingTexts[] = {
    {"counter", 220, 40, 16, [](int n) { return "Visits to the hall: " + std::to_string(n); }},
    // The same counter in a box of a whole panel: the cost follows the characters, not the box.
    {"counter in a wide box", 1000, 300, 16, [](int n) { return "Visits to the hall: " + std::to_string(n); }},
    {"tip", 600, 120, 16,
     [](int n) {
         return "Tip " + std::to_string(n % 10) +
                ": the key to the chest lies somewhere in this hall. Light the lamp first, then look on the floor "
                "in front of the study door; use the key on the chest from the inventory strip at the top.";
     }},
};
const float kChangeScales[] = {1.0f, 1.8f};
constexpr unsigned kTargetW = 1440, kTargetH = 1080;

// Key 0: SDL_ttf's path; key 1: the text graphic's. Each line: both medians and their ratio.
BenchRatios gChangeRatios(0, 1, [](const std::string& pass, double sdl, double ours) {
    std::fprintf(BenchReporter::Lines(),
                 "TrueType text change, %s: %.1f us, SDL_ttf wrapped render + texture + copy %.1f us, ratio %.2f "
                 "(bar 2)\n",
                 pass.c_str(), ours * 1e6, sdl * 1e6, sdl > 0 ? ours / sdl : 0.0);
});

// Key 0: SDL_ttf's path (the same measure as above); key 2: the graphics element's.
BenchRatios gGraphicsChangeRatios(0, 2, [](const std::string& pass, double sdl, double ours) {
    std::fprintf(BenchReporter::Lines(),
                 "Text graphics change, %s: %.1f us, SDL_ttf wrapped render + texture + copy %.1f us, ratio %.2f "
                 "(bar 2)\n",
                 pass.c_str(), ours * 1e6, sdl * 1e6, sdl > 0 ? ours / sdl : 0.0);
});

std::string ChangePass(const ChangingText& t, float scale) {
    char name[64];
    std::snprintf(name, sizeof name, "%s at scale %.1f", t.name, double(scale));
    return name;
}

std::shared_ptr<TTexture> ChangeTarget() {
    static std::shared_ptr<TTexture> target = TTexture::Create(kTargetW, kTargetH, true, TTexture::kTypeRenderTarget);
    return target;
}

// Waits until the target holds what was drawn (one pixel read back), so that each path pays for
// its own drawing instead of leaving it to the renderer's threads during the next pass.
void FinishDrawing(const std::shared_ptr<TTexture>& target) {
    TRenderer* renderer = TRenderer::GetInstance();
    SDL_Texture* previous = renderer->SwitchTarget(target->GetSDLTexture());
    const SDL_Rect pixel = {16, 16, 1, 1};
    uint32_t value = 0;
    SDL_RenderReadPixels(renderer->GetSDLRenderer(), &pixel, SDL_PIXELFORMAT_ARGB8888, &value, 4);
    renderer->RestoreTarget(previous);
    benchmark::DoNotOptimize(value);
}

void BM_TrueTypeTextChange(benchmark::State& state) {
    const ChangingText& t = kChangingTexts[state.range(0)];
    const float scale = kChangeScales[state.range(1)];
    auto target = BenchDisplayUp() ? ChangeTarget() : nullptr;
    if (!target) return state.SkipWithError("no display");
    TRenderer* renderer = TRenderer::GetInstance();
    std::unique_ptr<TTextGraphic> text(TTextGraphic::Create(t.text(0), t.width, t.height, 0, "", t.size,
                                                            TColor(1, 1, 1, 1)));
    int n = 0;
    gChangeRatios.Measure(state, ChangePass(t, scale), 1, 1.0, [] {}, [&] {
        text->SetText(t.text(++n));
        renderer->BeginRenderTarget(target);
        renderer->Begin2d();
        text->Draw(TVec2(16, 16), scale, 1.0f);
        renderer->End2d();
        renderer->EndRenderTarget();
        FinishDrawing(target);
    });
}
BENCHMARK(BM_TrueTypeTextChange)->ArgsProduct({{0, 1, 2}, {0, 1}})->UseManualTime()->Unit(benchmark::kMicrosecond);

// SDL_ttf's own way to show a changed text: render it wrapped, make a texture of it, copy it
// once into the target.
void BM_SdlTtfTextChange(benchmark::State& state) {
    const ChangingText& t = kChangingTexts[state.range(0)];
    const float scale = kChangeScales[state.range(1)];
    auto target = BenchDisplayUp() ? ChangeTarget() : nullptr;
    const unsigned size = unsigned(std::floor(float(t.size) * scale));
    TTF_Font* font = TFontRegistry::GetInstance().GetFont("", size);
    if (!target || !font) return state.SkipWithError("no display or no font");
    SDL_Renderer* sdl = TRenderer::GetInstance()->GetSDLRenderer();
    const SDL_Color white = {255, 255, 255, 255};
    const Uint32 wrap = Uint32(float(t.width) * scale);
    int n = 0;
    const double cost = gChangeRatios.Measure(state, ChangePass(t, scale), 0, 1.0, [] {}, [&] {
        const std::string s = t.text(++n);
        SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), white, wrap);
        SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(sdl, surface) : nullptr;
        if (texture) {
            SDL_Texture* previous = SDL_GetRenderTarget(sdl);
            SDL_SetRenderTarget(sdl, target->GetSDLTexture());
            const SDL_Rect at = {16, 16, surface->w, surface->h};
            SDL_RenderCopy(sdl, texture, nullptr, &at);
            SDL_SetRenderTarget(sdl, previous);
            FinishDrawing(target);
            SDL_DestroyTexture(texture);
        }
        SDL_FreeSurface(surface);
    });
    if (cost > 0.0) gGraphicsChangeRatios.Record(state, ChangePass(t, scale), 0, cost);
}
BENCHMARK(BM_SdlTtfTextChange)->ArgsProduct({{0, 1, 2}, {0, 1}})->UseManualTime()->Unit(benchmark::kMicrosecond);

// A scene object's graphics element of kind text (a counter on the wall, a caption written out
// letter by letter): its text changes, its update renders it into its texture, and it is drawn
// once at the scale.
void BM_TextGraphicsChange(benchmark::State& state) {
    const ChangingText& t = kChangingTexts[state.range(0)];
    const float scale = kChangeScales[state.range(1)];
    auto target = BenchDisplayUp() ? ChangeTarget() : nullptr;
    if (!target) return state.SkipWithError("no display");
    const std::string xml = "<graphics type=\"text\" width=\"" + std::to_string(t.width) + "\" height=\"" +
                            std::to_string(t.height) + "\" size=\"" + std::to_string(t.size) + "\"/>";
    stXmlDoc doc;
    XmlParseDocument(&doc, xml.c_str());
    cGraphicsRef g(new cGraphics());
    if (TiXmlNode* node = doc.loaded ? XmlFindPath(doc.document, "graphics") : nullptr)
        g->LoadFromXml(&doc, node->ToElement());
    XmlFreeDocument(&doc);
    if (!g->GetTextPart()) return state.SkipWithError("no text graphics");
    g->SetPosition(TVec2(16, 16));
    g->SetScale(TVec2(scale, scale));
    g->SetText(t.text(0), false, true);
    g->Update(0.0f, false);
    TRenderer* renderer = TRenderer::GetInstance();
    int n = 0;
    gGraphicsChangeRatios.Measure(state, ChangePass(t, scale), 2, 1.0, [] {}, [&] {
        g->SetText(t.text(++n), false, true);
        g->Update(0.0f, false);
        renderer->BeginRenderTarget(target);
        renderer->Begin2d();
        g->Draw(1.0f);
        renderer->End2d();
        renderer->EndRenderTarget();
        FinishDrawing(target);
    });
}
BENCHMARK(BM_TextGraphicsChange)->ArgsProduct({{0, 1, 2}, {0, 1}})->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same changes the way a frame pays them: kBatch changes of one text, each SetText then Draw
// into one target, and the drawing finished once at the end (a pixel read back), against SDL_ttf's
// wrapped render, a texture made of it, one copy and a flush for each change, finished once the
// same way. Reading back after every change (above) adds the same wait to each side; here a path
// that makes the renderer wait at each change pays for it. Bar: at most 2 x SDL_ttf's per change,
// for both texts at both scales; the ratios are printed at the end.
constexpr int kBatch = 100;

BenchRatios gBatchRatios(0, 1, [](const std::string& pass, double sdl, double ours) {
    std::fprintf(BenchReporter::Lines(),
                 "TrueType text change in a batch of %d, %s: %.1f us a change, SDL_ttf wrapped render + texture + "
                 "copy %.1f us, ratio %.2f (bar 2)\n",
                 kBatch, pass.c_str(), ours * 1e6, sdl * 1e6, sdl > 0 ? ours / sdl : 0.0);
});

void BM_TrueTypeTextChangeBatch(benchmark::State& state) {
    const ChangingText& t = kChangingTexts[state.range(0)];
    const float scale = kChangeScales[state.range(1)];
    auto target = BenchDisplayUp() ? ChangeTarget() : nullptr;
    if (!target) return state.SkipWithError("no display");
    TRenderer* renderer = TRenderer::GetInstance();
    std::unique_ptr<TTextGraphic> text(TTextGraphic::Create(t.text(0), t.width, t.height, 0, "", t.size,
                                                            TColor(1, 1, 1, 1)));
    int n = 0;
    gBatchRatios.Measure(state, ChangePass(t, scale), 1, double(kBatch), [] {}, [&] {
        renderer->BeginRenderTarget(target);
        renderer->Begin2d();
        for (int i = 0; i < kBatch; ++i) {
            text->SetText(t.text(++n));
            text->Draw(TVec2(16, 16), scale, 1.0f);
        }
        renderer->End2d();
        renderer->EndRenderTarget();
        FinishDrawing(target);
    });
}
BENCHMARK(BM_TrueTypeTextChangeBatch)->ArgsProduct({{0, 1, 2}, {0, 1}})->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SdlTtfTextChangeBatch(benchmark::State& state) {
    const ChangingText& t = kChangingTexts[state.range(0)];
    const float scale = kChangeScales[state.range(1)];
    auto target = BenchDisplayUp() ? ChangeTarget() : nullptr;
    const unsigned size = unsigned(std::floor(float(t.size) * scale));
    TTF_Font* font = TFontRegistry::GetInstance().GetFont("", size);
    if (!target || !font) return state.SkipWithError("no display or no font");
    SDL_Renderer* sdl = TRenderer::GetInstance()->GetSDLRenderer();
    const SDL_Color white = {255, 255, 255, 255};
    const Uint32 wrap = Uint32(float(t.width) * scale);
    int n = 0;
    gBatchRatios.Measure(state, ChangePass(t, scale), 0, double(kBatch), [] {}, [&] {
        SDL_Texture* previous = SDL_GetRenderTarget(sdl);
        SDL_SetRenderTarget(sdl, target->GetSDLTexture());
        for (int i = 0; i < kBatch; ++i) {
            const std::string s = t.text(++n);
            SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), white, wrap);
            SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(sdl, surface) : nullptr;
            if (texture) {
                const SDL_Rect at = {16, 16, surface->w, surface->h};
                SDL_RenderCopy(sdl, texture, nullptr, &at);
                SDL_RenderFlush(sdl);
                SDL_DestroyTexture(texture);
            }
            SDL_FreeSurface(surface);
        }
        SDL_SetRenderTarget(sdl, previous);
        FinishDrawing(target);
    });
}
BENCHMARK(BM_SdlTtfTextChangeBatch)->ArgsProduct({{0, 1, 2}, {0, 1}})->UseManualTime()->Unit(benchmark::kMicrosecond);

// One word without a blank far wider than its box (a pasted string, a damaged file) is broken
// between characters, line after line, in time that grows with its length, as the same number of
// characters in short words does. Bar: a character of the 65,536-character word costs at most
// 1.5 x one of the 8,192-character word; the ratios are printed at the end.
BenchRatios gLongWordRatios(8192, 65536, [](const std::string& pass, double small, double large) {
    std::fprintf(BenchReporter::Lines(),
                 "TrueType layout, %s: %.3f us a character at 8,192, %.3f us at 65,536, ratio %.2f (bar 1.5)\n",
                 pass.c_str(), small * 1e6, large * 1e6, small > 0 ? large / small : 0.0);
});

void BM_TrueTypeLongWordLayout(benchmark::State& state) {
    const size_t length = size_t(state.range(0));
    const bool words = state.range(1) != 0;
    std::string text;
    for (size_t i = 0; i < length; ++i) text += (words && i % 8 == 7) ? ' ' : char('a' + i % 26);
    std::unique_ptr<TTextGraphic> graphic(TTextGraphic::Create("", 220, 40, 0, "", 16, TColor(1, 1, 1, 1)));
    gLongWordRatios.Measure(state, words ? "words of 7 characters" : "one word", int(length), double(length),
                            [&] { graphic->SetText(""); benchmark::DoNotOptimize(graphic->GetLineCount()); },
                            [&] {
                                graphic->SetText(text);
                                benchmark::DoNotOptimize(graphic->GetLineCount());
                            });
}
BENCHMARK(BM_TrueTypeLongWordLayout)
    ->ArgsProduct({{8192, 65536}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A text of many short lines of which two show (a pasted list, a damaged file), rendered into the
// pixels of a small box (a graphics element's texture) and drawn into a small target, laid out
// beforehand: only the lines that meet the pixels or the target are rendered, so that it costs
// about what a text of those two lines does. Bar: a render or a draw of the 65,281-line text at
// most 3 x one of the 2-line text (the lines near the target are found by bisection; the rest is
// the memory the long layout takes); the ratios are printed at the end.
BenchRatios gManyLinesRatios(2, 65281, [](const std::string& pass, double small, double large) {
    std::fprintf(BenchReporter::Lines(),
                 "TrueType text of two lines shown, %s: %.1f us with 2 lines, %.1f us with 65,281, ratio %.2f "
                 "(bar 3)\n",
                 pass.c_str(), small * 1e6, large * 1e6, small > 0 ? large / small : 0.0);
});

void BM_TrueTypeManyLinesShown(benchmark::State& state) {
    const int lines = int(state.range(0));
    const bool draw = state.range(1) != 0;
    auto target = BenchDisplayUp() ? TTexture::Create(220, 40, true, TTexture::kTypeRenderTarget) : nullptr;
    if (!target) return state.SkipWithError("no display");
    std::string text;
    for (int i = 0; i < lines; ++i) text += "ab\n";
    std::unique_ptr<TTextGraphic> graphic;
    std::vector<uint32_t> pixels(220 * 40);
    TRenderer* renderer = TRenderer::GetInstance();
    // A text graphic laid out anew each time and rendered into pixels once (untimed), so that each
    // draw renders its lines, and the caches of the font are as warm as the long text's layout
    // leaves them for the short one.
    auto prepare = [&] {
        graphic.reset(TTextGraphic::Create(text, 220, 40, 0, "", 16, TColor(1, 1, 1, 1)));
        benchmark::DoNotOptimize(graphic->GetLineCount());
        TRect written;
        graphic->RenderToPixels(pixels.data(), 220, 220, 40, &written);
    };
    gManyLinesRatios.Measure(state, draw ? "drawn" : "rendered into pixels", lines, 1.0, prepare, [&] {
        if (draw) {
            renderer->BeginDraw();
            renderer->BeginRenderTarget(target);
            renderer->Begin2d();
            graphic->Draw(TVec2(0, 0), 1.0f, 1.0f);
            renderer->End2d();
            renderer->EndRenderTarget();
            renderer->EndDraw(false);
            FinishDrawing(target);
        } else {
            std::fill(pixels.begin(), pixels.end(), 0u);
            TRect written;
            graphic->RenderToPixels(pixels.data(), 220, 220, 40, &written);
            benchmark::DoNotOptimize(written);
        }
    });
}
// Each laid out anew: a few iterations.
BENCHMARK(BM_TrueTypeManyLinesShown)
    ->ArgsProduct({{2, 65281}, {0, 1}})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
