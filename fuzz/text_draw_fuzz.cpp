// TrueType text drawing: the input is a sequence of operations on one text graphic (its text,
// box, font, size, flags, line padding, markup, turn and colour, then draws, renders into pixels
// and layout queries). Every draw, render and query is done again on a fresh text graphic made
// with the state the first one has reached; the program aborts where the two differ, so that
// nothing kept from an earlier text, box or size (a layout, a texture, a scaled layout) shows.
// A text may be one piece repeated many times: a long word or many lines in a few bytes.
//
// Operation bytes (each followed by its arguments; a missing byte reads as 0):
//   0 text: length byte, bytes          1 text: piece length (1-16), piece, repeats (u16 + 1)
//   2 box: width, height (u16 each)     3 font size (byte)      4 flags (byte)
//   5 line padding (i32)                6 markup (byte & 1)     7 font (byte: "", mono, tall)
//   8 turn: degrees / 15 (i8), pivot x, y (bytes)               9 colour: r, g, b, a (bytes)
//  10 draw: scale (byte), alpha (byte)  11 render into pixels   12 queries: caret index (u16),
//                                                                  caret font size (byte)
//  13 a frame begins and ends
// A u16 box side of 0xFFF0 or more picks an extreme (0, 8192, 2^30, UINT_MAX...); a size byte
// of 240 or more does the same for font sizes.
//
// What one input may ask for is bounded, so that the target runs a hundred inputs a second
// under the sanitizers: a text of at most 1,024 bytes (hundreds of lines, a word far wider than
// a texture), draws and renders only where the font size comes out at 160 or below (a larger
// size, the extremes among them, still reaches the layout and the queries), and 6 checks (draws,
// renders, queries), the rest of the input unread.
#include "FuzzSupport.h"

#include "framework/KorvendExec.h"
#include "framework/TFontRegistry.h"
#include "framework/THeadlessSettings.h"
#include "framework/TPathResolver.h"
#include "framework/TPlatform.h"
#include "framework/TRenderer.h"
#include "framework/TTextGraphic.h"
#include "framework/TTexture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace GX50;

namespace {

// Every draw clears, draws into and reads back the whole target, twice: a small one keeps the
// draws cheap (and most boxes reach past it, so that what is left out of a draw is tried too).
constexpr unsigned kTargetW = 128, kTargetH = 80;
const char* const kFonts[] = {"", "mono", "tall"};

// What one input may ask for. A fresh text graphic lays the whole text out again at every
// check, and glyphs rendered hundreds of pixels tall cost a tenth of a second each under the
// sanitizers; the game draws its texts well below this size.
constexpr size_t kMaxText = 1024;
constexpr float kMaxRenderedSize = 160.0f;
constexpr int kMaxChecks = 6;

// Fonts stay open from one input to the next (opening one again cost more than most inputs);
// they are closed once this many sizes are open, a run through many sizes keeping them all.
constexpr size_t kMaxOpenSizes = 48;
std::set<std::pair<std::string, unsigned>> gOpenSizes;

void NoteFontSize(const std::string& font, unsigned size) { gOpenSizes.emplace(font, std::clamp(size, 1u, 1000u)); }

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint16_t U16() { return uint16_t(Byte() | Byte() << 8); }
    int32_t I32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(Byte()) << (8 * i);
        int32_t out;
        std::memcpy(&out, &v, sizeof out);
        return out;
    }
    std::string Bytes(size_t n) {
        n = std::min(n, size - at);
        std::string s(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return s;
    }
    unsigned Side() {
        static const unsigned kSides[] = {0, 1, 2, 8191, 8192, 8193, 65535, 65536, 1u << 20, 1u << 30,
                                          (1u << 30) + 1, unsigned(INT_MAX), 0x80000000u, UINT_MAX - 1, UINT_MAX, 3};
        const uint16_t v = U16();
        return v >= 0xFFF0 ? kSides[v - 0xFFF0] : v % 2048;
    }
    unsigned Size() {
        static const unsigned kSizes[] = {0, 1, 72, 200, 999, 1000, 1001, 5000, 100000, 1u << 30, UINT_MAX, 2, 3, 4, 5, 6};
        const uint8_t v = Byte();
        return v >= 240 ? kSizes[v - 240] : v % 100;
    }
    float Scale() {
        static const float kScales[] = {1.0f, 1.8f, 0.5f, 1.28f, 2.5f, 0.75f, 0.0f, -1.0f,
                                        std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                        1e-4f, 40.0f, 3.99f, 1.01f, 0.99f, 2.0f};
        return kScales[Byte() % 16];
    }
};

// What makes up a text graphic's state, to make a fresh one with.
struct State {
    std::string text;
    unsigned width = 200, height = 100, flags = 0, size = 16;
    std::string font;
    TColor color = TColor(1, 1, 1, 1);
    int padding = 0;
    bool markup = true;
    float rotation = 0.0f;
    TVec2 pivot;

    std::unique_ptr<TTextGraphic> Make() const {
        std::unique_ptr<TTextGraphic> t(TTextGraphic::Create(text, width, height, flags, font, size, color));
        t->SetMarkup(markup);
        t->SetLinePadding(padding);
        t->SetRotation(rotation, pivot);
        return t;
    }
};

[[noreturn]] void Differs(const char* what) {
    std::fprintf(stderr, "text_draw: %s differs from a fresh text graphic's with the same state\n", what);
    std::abort();
}

// The display, brought up headless once, and a render target to draw into; null without one
// (the layout is still compared).
std::shared_ptr<TTexture> Target() {
    static std::shared_ptr<TTexture> target = [] {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ::setenv("SDL_RENDER_DRIVER", "opengles2", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Drawn in this thread: the software rasterizer's threads per core only add to the
        // load of a replay run beside the other tests.
        ::setenv("LP_NUM_THREADS", "0", 0);
        ::setenv("KV_HEADLESS", "1", 1);
        THeadlessSettings::Reload();
        std::shared_ptr<TTexture> t;
        if (kvGXInit() && TPlatform::SetDisplay(320, 240, false))
            t = TTexture::Create(kTargetW, kTargetH, true, TTexture::kTypeRenderTarget);
        return t;
    }();
    return target;
}

void Setup() {
    static bool done = [] {
        FuzzSupport::Setup();
        const std::string fonts = GX50::TPathResolver::GetGameFolder() + "/fonts/";
        std::error_code ec;
        std::filesystem::create_directories(fonts, ec);
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", fonts + "mono.ttf", ec);
        std::filesystem::copy_file("/usr/share/fonts/opentype/urw-base35/URWBookman-LightItalic.otf", fonts + "tall.otf",
                                   ec);
        return true;
    }();
    (void)done;
}

bool Drawn(TTextGraphic& text, float scale, float alpha, std::vector<uint32_t>& pixels, TMat3& placed,
           unsigned& size, bool& hasDraw) {
    const std::shared_ptr<TTexture> target = Target();
    TRenderer* renderer = TRenderer::GetInstance();
    if (target && renderer) {
        renderer->FillRect(TURect(0, 0, kTargetW, kTargetH), TColor(0, 0, 0, 0), target);
        renderer->BeginRenderTarget(target);
        renderer->Begin2d();
        renderer->GetEffect()->SetBlendMode(TEffect::kBlendNormalTarget);
    }
    text.Draw(TVec2(8, 8), scale, alpha);
    hasDraw = text.GetLastDraw(placed, size);
    if (!target || !renderer) return false;
    renderer->GetEffect()->SetBlendMode(0);
    renderer->End2d();
    renderer->EndRenderTarget();
    uint32_t* locked = nullptr;
    unsigned pitch = 0;
    if (!target->Lock(TTexture::kLockRead, &locked, &pitch)) return false;
    pixels.resize(size_t(kTargetW) * kTargetH);
    for (unsigned y = 0; y < kTargetH; ++y)
        std::memcpy(&pixels[size_t(y) * kTargetW], locked + size_t(y) * pitch, kTargetW * 4);
    target->Unlock();
    return true;
}

// Filtering may round a channel differently where two textures of other sizes hold the glyphs.
bool Near(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a == b) return true;
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(int((a[i] >> shift) & 255) - int((b[i] >> shift) & 255)) > 8) return false;
    return true;
}

void CompareDraw(TTextGraphic& text, const State& state, float scale, float alpha) {
    std::unique_ptr<TTextGraphic> fresh = state.Make();
    static std::vector<uint32_t> ours, theirs;
    TMat3 ourPlace, theirPlace;
    unsigned ourSize = 0, theirSize = 0;
    bool ourDraw = false, theirDraw = false;
    const bool drew = Drawn(text, scale, alpha, ours, ourPlace, ourSize, ourDraw);
    Drawn(*fresh, scale, alpha, theirs, theirPlace, theirSize, theirDraw);
    if (theirDraw) NoteFontSize(state.font, theirSize);
    if (theirDraw && (!ourDraw || ourSize != theirSize)) Differs("the last draw's font size");
    if (drew && !Near(ours, theirs)) Differs("the drawn pixels");
}

void CompareRender(TTextGraphic& text, const State& state) {
    std::unique_ptr<TTextGraphic> fresh = state.Make();
    static std::vector<uint32_t> ours, theirs;
    ours.assign(size_t(kTargetW) * kTargetH, 0);
    theirs.assign(size_t(kTargetW) * kTargetH, 0);
    TRect ourArea, theirArea;
    const bool ourResult = text.RenderToPixels(ours.data(), kTargetW, kTargetW, kTargetH, &ourArea);
    const bool theirResult = fresh->RenderToPixels(theirs.data(), kTargetW, kTargetW, kTargetH, &theirArea);
    if (ourResult != theirResult || ourArea != theirArea || ours != theirs) Differs("the rendered pixels");
    // The whole box, where it is small enough to hold.
    if (uint64_t(state.width) * state.height <= 65536) {
        static std::vector<uint32_t> a, b;
        if (text.RenderToPixels(a) != fresh->RenderToPixels(b) || a != b) Differs("the box's rendered pixels");
    }
}

void CompareQueries(TTextGraphic& text, const State& state, size_t index, unsigned size) {
    std::unique_ptr<TTextGraphic> fresh = state.Make();
    if (text.GetPlainText() != fresh->GetPlainText()) Differs("the plain text");
    if (text.GetLineCount() != fresh->GetLineCount()) Differs("the line count");
    if (text.GetLineHeight() != fresh->GetLineHeight()) Differs("the line height");
    TRect a, b;
    text.GetTextBounds(&a);
    fresh->GetTextBounds(&b);
    if (a != b) Differs("the text bounds");
    int ourHeight = 0, theirHeight = 0;
    const TVec2 ours = text.GetCaretPosition(index, size, &ourHeight);
    const TVec2 theirs = fresh->GetCaretPosition(index, size, &theirHeight);
    if (ours.x != theirs.x || ours.y != theirs.y || ourHeight != theirHeight) Differs("the caret");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup();
    Reader in{data, size};
    State state;
    std::unique_ptr<TTextGraphic> text = state.Make();
    NoteFontSize(state.font, state.size);
    int checks = 0;
    while (in.More() && checks < kMaxChecks) {
        switch (in.Byte() % 14) {
        case 0:
            state.text = in.Bytes(in.Byte());
            text->SetText(state.text);
            break;
        case 1: {
            const std::string piece = in.Bytes(in.Byte() % 16 + 1);
            const size_t repeats = size_t(in.U16()) + 1;
            state.text.clear();
            for (size_t i = 0; i < repeats && state.text.size() + piece.size() <= kMaxText; ++i) state.text += piece;
            text->SetText(state.text);
            break;
        }
        case 2:
            state.width = in.Side();
            state.height = in.Side();
            text->SetTextRect(state.width, state.height);
            break;
        case 3:
            state.size = in.Size();
            text->SetFontSize(state.size);
            NoteFontSize(state.font, state.size);
            break;
        case 4:
            state.flags = in.Byte();
            text->SetFlags(state.flags);
            break;
        case 5:
            state.padding = in.I32();
            text->SetLinePadding(state.padding);
            break;
        case 6:
            state.markup = in.Byte() & 1;
            text->SetMarkup(state.markup);
            break;
        case 7:
            state.font = kFonts[in.Byte() % 3];
            text->SetFont(state.font);
            NoteFontSize(state.font, state.size);
            break;
        case 8:
            state.rotation = float(int8_t(in.Byte())) * 15.0f;
            state.pivot = TVec2(float(in.Byte()), float(in.Byte()));
            text->SetRotation(state.rotation, state.pivot);
            break;
        case 9: {
            const float r = in.Byte() / 255.0f, g = in.Byte() / 255.0f, b = in.Byte() / 255.0f, a = in.Byte() / 255.0f;
            state.color = TColor(r, g, b, a);
            text->SetColor(state.color);
            break;
        }
        case 10: {
            const float scale = in.Scale();
            const float alpha = in.Byte() / 255.0f;
            // The size as the graphic works it out; no number (a size of 0 at an infinite scale)
            // is drawn: it draws nothing.
            if (!(std::floor(float(state.size) * scale) > kMaxRenderedSize)) CompareDraw(*text, state, scale, alpha);
            ++checks;
            break;
        }
        case 11:
            if (float(state.size) <= kMaxRenderedSize) CompareRender(*text, state);
            ++checks;
            break;
        case 12: {
            const size_t index = in.U16();
            const unsigned size = in.Size();
            NoteFontSize(state.font, size);
            CompareQueries(*text, state, index, size);
            ++checks;
            break;
        }
        default:
            // A frame goes by: a texture drawn before may be written over again.
            if (TRenderer* renderer = Target() ? TRenderer::GetInstance() : nullptr; renderer && renderer->BeginDraw())
                renderer->EndDraw(false);
            break;
        }
    }
    text.reset();
    if (gOpenSizes.size() > kMaxOpenSizes) {
        TFontRegistry::GetInstance().Clear();
        gOpenSizes.clear();
    }
    return 0;
}
