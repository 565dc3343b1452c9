// Bitmap text: drawing a long text whatever its markup, and laying it out (headless display:
// BenchDisplay.h).
//
// Bars: BM_BitmapTextDraw/200 at most 1.3 x BM_BitmapTextDraw/20 (each character's style is
// worked out at layout, so the spans cost nothing per frame); BM_BitmapTextSetText under 2 ms
// CPU time (a revealed text is set once per character).
#include "BenchDisplay.h"
#include "framework/TFile.h"
#include "framework/TPathResolver.h"
#include "framework/TRenderer.h"
#include "framework/TTexture.h"
#include "media/cFontManager.h"
#include "media/cTextFont.h"
#include "media/cTextGraphic.h"

#include <benchmark/benchmark.h>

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

} // namespace
