#include "TTextGraphic.h"
#include "TFontRegistry.h"
#include "TMat4.h"
#include "TPlatform.h"
#include "TRenderer.h"
#include "TTask.h"
#include "TTexture.h"
#include "kv_utf8.h"
#include "stDrawParams.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace GX50 {

namespace {

constexpr int kMaxTextureSide = 8192;
constexpr long long kFarAway = 1 << 29;
constexpr size_t kKeptScratchPixels = size_t(1) << 20;

// Text textures come back empty after the display device was lost; every live text
// graphic renders its texture again on its next draw.
class TextRefresh : public TTask {
public:
    std::vector<TTextGraphic*> live;
    bool adopted = false;
    void (*markDirty)(TTextGraphic*) = nullptr;

    bool OnTextureRefresh() override {
        for (TTextGraphic* t : live) markDirty(t);
        return true;
    }
};

TextRefresh& Refresh() {
    static TextRefresh refresh;
    return refresh;
}

bool StartsWithTag(const std::string& s, size_t i, const char* tag) {
    const size_t n = std::strlen(tag);
    if (s.size() - i < n) return false;
    for (size_t k = 0; k < n; ++k)
        if (std::tolower(static_cast<unsigned char>(s[i + k])) != tag[k]) return false;
    return true;
}

std::string WellFormed(const std::string& text) { return kv_utf8::from_utf32(kv_utf8::to_utf32(text)); }

// Takes the markup out and turns every line break into "\n". Ill-formed UTF-8 becomes
// U+FFFD here, so character counts agree everywhere after.
std::string StripMarkup(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\r') {
            out += '\n';
            i += (i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            continue;
        }
        if (c == '<') {
            static const char* const kBreaks[] = {"<br/>", "<br\\>", "<br>", "<br />"};
            bool done = false;
            for (const char* tag : kBreaks)
                if (StartsWithTag(text, i, tag)) {
                    out += '\n';
                    i += std::strlen(tag);
                    done = true;
                    break;
                }
            if (done) continue;
            static const char* const kDropped[] = {"<b>", "</b>", "<i>", "</i>", "<u>", "</u>", "</font>"};
            for (const char* tag : kDropped)
                if (StartsWithTag(text, i, tag)) {
                    i += std::strlen(tag);
                    done = true;
                    break;
                }
            if (done) continue;
            if (StartsWithTag(text, i, "<font") && i + 5 < text.size() &&
                (text[i + 5] == ' ' || text[i + 5] == '>')) {
                const size_t close = text.find('>', i);
                if (close != std::string::npos) {
                    i = close + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
    return WellFormed(out);
}

// Scratch shared by every text graphic (drawing runs on one thread): the measured piece of
// text, the words of a paragraph, the pixels of an upload.
std::string& TextScratch() {
    static std::string text;
    return text;
}

// A piece of text as SDL_ttf renders it: its width and the rows of its rendered surface (more
// than the font's height where glyphs reach above its ascent or below its descent).
struct Extent {
    int width = 0;
    int height = 0;
};

Extent Measure(TTF_Font* font, const char* text) {
    int w = 0, h = 0;
    return TTF_SizeUTF8(font, text, &w, &h) == 0 ? Extent{w, h} : Extent{};
}

// The extent of the UTF-8 bytes [from, to) of text.
Extent Measure(TTF_Font* font, const std::string& text, size_t from, size_t to) {
    if (from >= to) return Extent{};
    std::string& piece = TextScratch();
    piece.assign(text, from, to - from);
    return Measure(font, piece.c_str());
}

int TextWidth(TTF_Font* font, const std::string& text, size_t from, size_t to) {
    return Measure(font, text, from, to).width;
}

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The byte offset n code points after from, at most limit.
size_t AdvanceChars(const std::string& text, size_t from, size_t n, size_t limit) {
    while (n > 0 && from < limit) {
        ++from;
        while (from < limit && IsContinuation(text[from])) ++from;
        --n;
    }
    return std::min(from, limit);
}

size_t CountChars(const std::string& text, size_t from, size_t to) {
    size_t n = 0;
    for (size_t i = from; i < to; ++i)
        if (!IsContinuation(text[i])) ++n;
    return n;
}

// How many characters a piece measured for a line of maxWidth needs at most: no glyph is
// narrower than a fifth of the font size in practice. A piece cut at this cap only leaves more
// to step over when the guess is short; it keeps a measure from running over a whole long text.
size_t MeasureCap(int maxWidth, unsigned fontSize) { return size_t(maxWidth) * 5 / std::max(fontSize, 1u) + 16; }

// Greedy filling of one line that starts at byte start: ends are the places it may end at (byte
// offsets, increasing), ends[first] is on the line already with the given width. The line takes
// the following ends while the text up to them fits maxWidth and stops at the first that does
// not; the index of the last end taken is returned and line set to the line's extent.
// Measuring every end from the start would cost the square of the line's length: SDL_ttf's own
// measure guesses where the line ends in one pass over a piece of at most MeasureCap
// characters, and only the ends around the guess are measured exactly (a longer piece of text is
// never narrower). An end past that piece is not measured once the piece itself is too wide.
size_t FillLine(TTF_Font* font, const std::string& text, size_t start, const std::vector<size_t>& ends, size_t first,
                int maxWidth, unsigned fontSize, Extent& line) {
    size_t k = first;
    if (first + 1 >= ends.size()) return k;
    const size_t guessEnd = AdvanceChars(text, start, MeasureCap(maxWidth, fontSize), ends.back());
    std::string& piece = TextScratch();
    piece.assign(text, start, guessEnd - start);
    int extent = 0, count = 0;
    if (TTF_MeasureUTF8(font, piece.c_str(), maxWidth + 1, &extent, &count) == 0 && count > 0) {
        const size_t reach = AdvanceChars(text, start, size_t(count), guessEnd);
        size_t guess = size_t(std::upper_bound(ends.begin() + std::ptrdiff_t(first), ends.end(), reach) - ends.begin());
        if (guess > first + 1) {
            --guess;  // the last end within the guessed reach
            const Extent e = Measure(font, text, start, ends[guess]);
            if (e.width > maxWidth) {
                for (size_t j = guess - 1; j > first; --j) {
                    const Extent ej = Measure(font, text, start, ends[j]);
                    if (ej.width <= maxWidth) {
                        line = ej;
                        return j;
                    }
                }
                return first;
            }
            k = guess;
            line = e;
        }
    }
    bool pieceChecked = false;
    while (k + 1 < ends.size()) {
        if (ends[k + 1] > guessEnd && !pieceChecked) {
            pieceChecked = true;
            if (TextWidth(font, text, start, guessEnd) > maxWidth) break;
        }
        const Extent e = Measure(font, text, start, ends[k + 1]);
        if (e.width > maxWidth) break;
        ++k;
        line = e;
    }
    return k;
}

// Whether the bytes [from, to) of text are wider than maxWidth, measuring at most a piece of
// MeasureCap characters when they are; otherwise extent is set to theirs.
bool WiderThan(TTF_Font* font, const std::string& text, size_t from, size_t to, int maxWidth, unsigned fontSize,
               Extent& extent) {
    const size_t pieceEnd = AdvanceChars(text, from, MeasureCap(maxWidth, fontSize), to);
    extent = Measure(font, text, from, pieceEnd);
    if (extent.width > maxWidth) return true;
    if (pieceEnd < to) extent = Measure(font, text, from, to);
    return extent.width > maxWidth;
}

// One line rendered white with straight alpha, as ARGB words; null when SDL_ttf cannot.
SDL_Surface* RenderWhite(TTF_Font* font, const std::string& text) {
    const SDL_Color white = {255, 255, 255, 255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    if (!rendered || rendered->format->format == SDL_PIXELFORMAT_ARGB8888) return rendered;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    return argb;
}

const uint32_t* SurfaceRow(const SDL_Surface* surface, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                             size_t(y) * size_t(surface->pitch));
}

// The first row in which two renders of one size differ; -1 when none does.
int FirstDifferingRow(const SDL_Surface* a, const SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) return -1;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(SurfaceRow(a, y), SurfaceRow(b, y), size_t(a->w) * 4) != 0) return y;
    return -1;
}

// The row of a text's rendered surface where SDL_ttf strikes it through: the first one the
// strike changes. -1 when it cannot be told.
int StrikeRow(TTF_Font* font, const std::string& text, const SDL_Surface* rendered) {
    const int style = TTF_GetFontStyle(font);
    if (style & TTF_STYLE_STRIKETHROUGH) return -1;
    // The strike changes no glyph: SDL_ttf keeps its glyphs cached.
    TTF_SetFontStyle(font, style | TTF_STYLE_STRIKETHROUGH);
    SDL_Surface* struck = RenderWhite(font, text);
    TTF_SetFontStyle(font, style);
    const int row = struck ? FirstDifferingRow(rendered, struck) : -1;
    if (struck) SDL_FreeSurface(struck);
    return row;
}

// The rows of a rendered line above the line's top. Where a glyph rises above the font's ascent
// (an accented capital in a font with a low ascent), SDL_ttf makes the line taller and moves its
// baseline down by as much; where one reaches below the font's height, it makes it taller below.
// A rendered line no taller than the font has neither. A taller one is measured: neither its
// edge rows (a glyph's outermost row may hold no ink) nor the glyphs' own heights (the shaper
// lifts a combining mark over a capital, and one mark over another) tell which it has. SDL_ttf
// draws a strike-through at a fixed distance from the baseline: the line's strike stands as far
// below a blank's (whose baseline is at the ascent) as its baseline was moved down.
int RiseOf(TTF_Font* font, const std::string& text, const SDL_Surface* rendered) {
    const int extra = rendered->h - TTF_FontHeight(font);
    if (extra <= 0) return 0;
    int rise = -1;
    static const std::string kBlank = " ";
    if (SDL_Surface* blank = RenderWhite(font, kBlank)) {
        const int lineStrike = StrikeRow(font, text, rendered), blankStrike = StrikeRow(font, kBlank, blank);
        if (lineStrike >= 0 && blankStrike >= 0) rise = lineStrike - blankStrike;
        SDL_FreeSurface(blank);
    }
    if (rise < 0) {
        // Not measured (no row shows the strike): the glyphs' own heights.
        for (const char32_t c : kv_utf8::to_utf32(text)) {
            int top = 0;
            if (TTF_GlyphMetrics32(font, Uint32(c), nullptr, nullptr, nullptr, &top, nullptr) == 0)
                rise = std::max(rise, top - TTF_FontAscent(font));
        }
    }
    return std::clamp(rise, 0, extra);
}

// One line rendered white with straight alpha, as ARGB words; rise is set to the rows of it
// above the line's top (its baseline stands rise rows lower in it than in a plain line). Null when
// SDL_ttf cannot. Only the part of the line that may show is rendered: its first reach pixels
// (width is the whole line's, at the font size), and at most what a texture holds, with a glyph's
// height to spare for the glyphs after it that reach back over it (an italic's overhang, a mark
// over the glyph before). One endless line would otherwise ask for a surface of its whole width,
// and a line at a huge size for thousands of pixels no target shows.
SDL_Surface* RenderLine(TTF_Font* font, unsigned fontSize, const std::string& text, int width, int reach, int& rise) {
    rise = 0;
    // A glyph's height to spare (the font's, not the size asked for: fonts are capped).
    const int limit =
        int(std::min<long long>(kMaxTextureSide, static_cast<long long>(std::max(reach, 0)) + TTF_FontHeight(font)));
    const std::string* shown = &text;
    std::string& piece = TextScratch();
    // A piece long enough to reach the limit, grown while it does not (glyphs far narrower than
    // the cap's guess).
    for (size_t cap = MeasureCap(limit, fontSize); width > limit; cap *= 2) {
        const size_t pieceEnd = AdvanceChars(text, 0, cap, text.size());
        piece.assign(text, 0, pieceEnd);
        int extent = 0, count = 0;
        if (TTF_MeasureUTF8(font, piece.c_str(), limit, &extent, &count) != 0) break;
        if (size_t(count) < cap || pieceEnd == text.size()) {
            // One character more: the glyph the limit cuts through.
            piece.resize(AdvanceChars(piece, 0, size_t(count) + 1, piece.size()));
            shown = &piece;
            break;
        }
    }
    SDL_Surface* rendered = RenderWhite(font, *shown);
    if (rendered) rise = RiseOf(font, *shown, rendered);
    return rendered;
}

int RoundUp(int value, int step) { return (value + step - 1) / step * step; }

// A place in box coordinates held far outside any box or texture, so that sizes added to it stay
// in range (a NaN, from a degenerate matrix, goes to the near end).
int Held(double v) { return int(std::clamp(std::isnan(v) ? 0.0 : v, double(-kFarAway), double(kFarAway))); }

// The part of the box (box coordinates) that may show in the renderer's current target when it is
// drawn through boxToTarget: the target's clipping rectangle within its viewport (whose corner
// is the drawing's origin), mapped back into the box. All of it where the matrix cannot be
// turned back (a box squeezed to a line); empty when nothing of the target is drawn on.
TRect ShownArea(const TMat3& boxToTarget) {
    const TRect all(-int(kFarAway), -int(kFarAway), int(kFarAway), int(kFarAway));
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer) return all;
    const TURect viewport = renderer->GetViewport(), clip = renderer->GetClippingRectangle();
    const double left = std::max<double>(clip.x, viewport.x) - viewport.x;
    const double top = std::max<double>(clip.y, viewport.y) - viewport.y;
    const double right = std::min<double>(double(clip.x) + clip.w, double(viewport.x) + viewport.w) - viewport.x;
    const double bottom = std::min<double>(double(clip.y) + clip.h, double(viewport.y) + viewport.h) - viewport.y;
    if (!(right > left) || !(bottom > top)) return TRect();
    // The affine map in the row-vector convention: (x, y) -> (x m00 + y m10 + m20, x m01 + y m11 + m21).
    const auto& m = boxToTarget.m;
    const double det = double(m[0][0]) * m[1][1] - double(m[0][1]) * m[1][0];
    if (!std::isfinite(det) || std::fabs(det) < 1e-9) return all;
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (const double tx : {left, right})
        for (const double ty : {top, bottom}) {
            const double dx = tx - m[2][0], dy = ty - m[2][1];
            const double x = (dx * m[1][1] - dy * m[1][0]) / det, y = (dy * m[0][0] - dx * m[0][1]) / det;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    // A pixel on the edge of a rounded place still counts.
    return TRect(Held(std::floor(x0) - 2), Held(std::floor(y0) - 2), Held(std::ceil(x1) + 2), Held(std::ceil(y1) + 2));
}

// Whether a contains all of b.
bool Holds(const TRect& a, const TRect& b) {
    return a.left <= b.left && a.top <= b.top && a.right >= b.right && a.bottom >= b.bottom;
}

// The lines rendered for a draw: those that meet the area shown and its surroundings, by half
// its size (at most 1024 pixels) on every side.
TRect Grown(const TRect& shown) {
    const long long mx = std::min<long long>(shown.Width() / 2, 1024);
    const long long my = std::min<long long>(shown.Height() / 2, 1024);
    return TRect(Held(double(shown.left - mx)), Held(double(shown.top - my)), Held(double(shown.right + mx)),
                 Held(double(shown.bottom + my)));
}

} // namespace

TTextGraphic* TTextGraphic::Create(const std::string& text, unsigned width, unsigned height, unsigned flags,
                                   const std::string& font, unsigned size, const TColor& color) {
    return new TTextGraphic(text, width, height, flags, font, size, color);
}

// A line's rows start at most its height less the font's above its top (glyphs above the ascent
// move its baseline down by no more) and end at most its height below it; its pixels are no wider
// than it was measured (squeezed, narrower). A reach of its whole width renders it whole, so that
// a line once rendered whole is never rendered again for a wider area.
int TTextGraphic::Reach(const Line& line, int fontHeight, float x, float squeeze, const TRect& area) {
    if (line.text.empty() || line.width <= 0 || area.IsEmpty() || !(squeeze > 0.0f)) return 0;
    const long long top = static_cast<long long>(line.y) - std::max(line.height - fontHeight, 0);
    const long long bottom = static_cast<long long>(line.y) + std::max(line.height, fontHeight);
    if (bottom <= area.top || top >= area.bottom) return 0;
    const double right = double(x) + double(line.width) * squeeze;
    if (right <= area.left || double(x) >= area.right) return 0;
    const double whole = double(std::min(line.width, kMaxTextureSide));
    return int(std::clamp(std::ceil((double(area.right) - x) / squeeze), 1.0, whole));
}

// The lines stand one under the other (or each above the one before, with a padding below minus
// the line height), so their tops are in order and the ones near the area are found by bisection:
// a line's rows lie within the tallest line's height of its top, above and below.
std::pair<size_t, size_t> TTextGraphic::LinesNear(const Layout& layout, int fontHeight, const TRect& area) {
    const std::vector<Line>& lines = layout.lines;
    if (lines.empty() || area.IsEmpty()) return {0, 0};
    const long long from = static_cast<long long>(area.top) - layout.tallest;
    const long long to = static_cast<long long>(area.bottom) + std::max(layout.tallest - fontHeight, 0);
    auto count = [&](auto before) {
        return size_t(std::partition_point(lines.begin(), lines.end(), before) - lines.begin());
    };
    if (lines.back().y >= lines.front().y)
        return {count([&](const Line& l) { return l.y <= from; }), count([&](const Line& l) { return l.y < to; })};
    return {count([&](const Line& l) { return l.y >= to; }), count([&](const Line& l) { return l.y > from; })};
}

TTextGraphic::TTextGraphic(const std::string& text, unsigned width, unsigned height, unsigned flags,
                           const std::string& font, unsigned size, const TColor& color)
    : mText(text), mPlain(StripMarkup(text)), mWidth(width), mHeight(height), mFlags(flags), mFontName(font),
      mSize(size), mColor(color) {
    TextRefresh& refresh = Refresh();
    refresh.markDirty = [](TTextGraphic* t) {
        t->mBase.textureDirty = true;
        t->mScaled.textureDirty = true;
    };
    refresh.live.push_back(this);
}

TTextGraphic::~TTextGraphic() {
    auto& live = Refresh().live;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void TTextGraphic::Invalidate() {
    // The textures stay: the next draw writes the new lines over them.
    for (Layout* layout : {&mBase, &mScaled}) {
        layout->valid = false;
        layout->textureDirty = true;
    }
}

void TTextGraphic::SetText(const std::string& text) {
    if (text == mText) return;
    mText = text;
    mPlain = mMarkup ? StripMarkup(text) : WellFormed(text);
    Invalidate();
}

void TTextGraphic::SetMarkup(bool on) {
    if (on == mMarkup) return;
    mMarkup = on;
    mPlain = mMarkup ? StripMarkup(mText) : WellFormed(mText);
    Invalidate();
}

void TTextGraphic::SetTextRect(unsigned width, unsigned height) {
    if (width == mWidth && height == mHeight) return;
    mWidth = width;
    mHeight = height;
    Invalidate();
}

void TTextGraphic::SetFont(const std::string& font) {
    if (font == mFontName) return;
    mFontName = font;
    Invalidate();
}

void TTextGraphic::SetFontSize(unsigned size) {
    if (size == mSize) return;
    mSize = size;
    Invalidate();
}

void TTextGraphic::SetFlags(unsigned flags) {
    if (flags == mFlags) return;
    mFlags = flags;
    Invalidate();
}

void TTextGraphic::SetLinePadding(int padding) {
    if (padding == mLinePadding) return;
    mLinePadding = padding;
    Invalidate();
}

void TTextGraphic::SetRotation(float degrees, const TVec2& pivot) {
    mRotation = degrees;
    mPivot = pivot;
}

int TTextGraphic::GetLineHeight() { return GetLayout(mSize).lineHeight; }

int TTextGraphic::GetLineCount() { return int(GetLayout(mSize).lines.size()); }

void TTextGraphic::GetTextBounds(TRect* out) {
    if (out) *out = GetLayout(mSize).bounds;
}

TTextGraphic::Layout& TTextGraphic::GetLayout(unsigned size) {
    if (size == mSize) {
        if (!mBase.valid) BuildLayout(mBase, size);
        return mBase;
    }
    if (!mScaled.valid || mScaled.size != size) BuildLayout(mScaled, size);
    return mScaled;
}

void TTextGraphic::BuildLayout(Layout& layout, unsigned size) {
    layout.valid = true;
    layout.size = size;
    layout.textureDirty = true;
    layout.fitWidth = 0.0f;
    // The lines are filled in place: their strings keep their room from one text to the next.
    size_t used = 0;
    auto nextLine = [&]() -> Line& {
        if (used == layout.lines.size()) layout.lines.emplace_back();
        Line& line = layout.lines[used++];
        line.source = TRect();
        line.reach = 0;
        return line;
    };
    layout.rendered = {0, 0};
    TTF_Font* font = TFontRegistry::GetInstance().GetFont(mFontName, size);
    if (!font) {
        layout.lines.clear();
        return;
    }
    layout.lineHeight = std::max(TTF_FontLineSkip(font), TTF_FontHeight(font));

    const std::string& text = mPlain;
    if (size != mSize) {
        // A scaled draw enlarges the font, not the box: the lines break where they do at the
        // graphic's own size. Wrapped again they would break early in the unscaled box, and
        // even in a scaled one, as glyph widths at a rounded size are not exactly proportional.
        const Layout& own = GetLayout(mSize);
        for (const Line& o : own.lines) {
            Line& line = nextLine();
            line.text.assign(o.text);
            line.firstChar = o.firstChar;
            line.charCount = o.charCount;
            line.ownWidth = o.width;
            const Extent e = line.text.empty() ? Extent{} : Measure(font, line.text.c_str());
            line.width = e.width;
            line.height = e.height;
        }
    } else if (!text.empty()) {
        const bool wrap = !(mFlags & kNoWrap) && mWidth > 0;
        const int maxWidth = int(std::min<unsigned>(mWidth, 1u << 30));
        // Lines come in text order, so a cursor counts code points.
        size_t cursorByte = 0, cursorChar = 0;
        auto addLine = [&](size_t from, size_t to, const Extent& extent) {
            cursorChar += CountChars(text, cursorByte, from);
            cursorByte = from;
            Line& line = nextLine();
            line.firstChar = cursorChar;
            line.charCount = CountChars(text, from, to);
            line.text.assign(text, from, to - from);
            line.width = extent.width;
            line.ownWidth = extent.width;
            line.height = extent.height;
        };
        static std::vector<size_t> wordStarts, wordEnds, charEnds;
        size_t paraStart = 0;
        while (paraStart <= text.size()) {
            size_t paraEnd = text.find('\n', paraStart);
            if (paraEnd == std::string::npos) paraEnd = text.size();
            if (!wrap) {
                addLine(paraStart, paraEnd, Measure(font, text, paraStart, paraEnd));
            } else {
                // Every blank ends a word (two blanks make an empty word between them).
                wordStarts.clear();
                wordEnds.clear();
                // The search stays inside the paragraph: a text of many lines without a blank
                // would otherwise be searched to its end once per line.
                for (size_t wordStart = paraStart; wordStart <= paraEnd;) {
                    const size_t wordEnd = size_t(std::find(text.begin() + std::ptrdiff_t(wordStart),
                                                            text.begin() + std::ptrdiff_t(paraEnd), ' ') -
                                                  text.begin());
                    wordStarts.push_back(wordStart);
                    wordEnds.push_back(wordEnd);
                    wordStart = wordEnd + 1;
                }
                for (size_t i = 0; i < wordEnds.size();) {
                    // A line starts with word i; the blank before it was dropped at the break.
                    size_t lineStart = wordStarts[i];
                    Extent extent;
                    if (WiderThan(font, text, lineStart, wordEnds[i], maxWidth, size, extent)) {
                        // A word wider than the box: as many characters per line as fit (at
                        // least one, or nothing would ever move on); the rest starts a line. The
                        // character ends are found once for the word, each line going on from
                        // the last one's end.
                        charEnds.clear();
                        for (size_t c = lineStart; c < wordEnds[i];) {
                            c = AdvanceChars(text, c, 1, wordEnds[i]);
                            charEnds.push_back(c);
                        }
                        for (size_t first = 0;;) {
                            extent = Measure(font, text, lineStart, charEnds[first]);
                            const size_t c = FillLine(font, text, lineStart, charEnds, first, maxWidth, size, extent);
                            if (charEnds[c] >= wordEnds[i]) break;
                            addLine(lineStart, charEnds[c], extent);
                            lineStart = charEnds[c];
                            first = c + 1;
                        }
                    }
                    const size_t last = FillLine(font, text, lineStart, wordEnds, i, maxWidth, size, extent);
                    addLine(lineStart, wordEnds[last], extent);
                    i = last + 1;
                }
            }
            paraStart = paraEnd + 1;
        }
    }
    // An empty text has no lines at all (a single empty paragraph is not a line).
    layout.lines.resize(used);

    // A padding from a file may be anywhere in the int range: the block is worked out in 64 bits
    // (a line of it is at most a font's line times a million lines away), and every place is
    // then held within kFarAway, far outside any box or texture, so that adding a line's size
    // or a draw's position to it stays in range.
    const long long count = static_cast<long long>(layout.lines.size());
    const long long step = static_cast<long long>(layout.lineHeight) + mLinePadding;
    const long long blockHeight = count > 0 ? (count - 1) * step + layout.lineHeight : 0;  // negative: upward
    const int boxW = int(std::min<unsigned>(mWidth, 1u << 30));
    const int boxH = int(std::min<unsigned>(mHeight, 1u << 30));
    long long top = 0;
    if (mFlags & kMiddle) top = (boxH - blockHeight) / 2;
    else if (mFlags & kBottom) top = boxH - blockHeight;
    auto held = [](long long y) { return int(std::clamp<long long>(y, -kFarAway, kFarAway)); };
    auto alignX = [&](int width) {
        if (mFlags & kCenter) return (boxW - width) / 2;
        if (mFlags & kRight) return boxW - width;
        return 0;
    };
    int left = alignX(0), right = left;
    layout.tallest = TTF_FontHeight(font);
    for (long long i = 0; i < count; ++i) {
        Line& line = layout.lines[size_t(i)];
        layout.tallest = std::max(layout.tallest, line.height);
        line.x = alignX(line.width);
        line.y = held(top + i * step);
        if (i == 0 || line.x < left) left = line.x;
        if (i == 0 || line.x + line.width > right) right = line.x + line.width;
    }
    // A padding below minus the line height puts each line above the one before it.
    const long long last = count > 0 ? top + (count - 1) * step : top;
    const long long upper = std::min(top, last), lower = count > 0 ? std::max(top, last) + layout.lineHeight : top;
    layout.bounds = TRect(left, held(upper), right, held(lower));
}

void TTextGraphic::PlaceLine(const Layout& layout, const Line& line, float& x, float& squeeze) const {
    x = float(line.x);
    squeeze = 1.0f;
    // A line that fits the box at the own size stays inside the box times the scale: glyph
    // widths at another font size are not proportional, so it may come out a few pixels wider.
    const int boxW = int(std::min<unsigned>(mWidth, 1u << 30));
    if (!(layout.fitWidth > 0.0f) || line.ownWidth > boxW || !(float(line.width) > layout.fitWidth)) return;
    squeeze = layout.fitWidth / float(line.width);
    if (mFlags & kCenter) x = (float(boxW) - layout.fitWidth) / 2.0f;
    else if (mFlags & kRight) x = float(boxW) - layout.fitWidth;
    else x = 0.0f;
}

TVec2 TTextGraphic::GetCaretPosition(size_t index, unsigned size, int* height) {
    Layout& layout = GetLayout(size ? size : mSize);
    if (height) *height = layout.lineHeight;
    if (layout.lines.empty()) {
        // Where a first character would go.
        const int boxW = int(std::min<unsigned>(mWidth, 1u << 30));
        const int boxH = int(std::min<unsigned>(mHeight, 1u << 30));
        float x = 0, y = 0;
        if (mFlags & kCenter) x = float(boxW / 2);
        else if (mFlags & kRight) x = float(boxW);
        if (mFlags & kMiddle) y = float((boxH - layout.lineHeight) / 2);
        else if (mFlags & kBottom) y = float(boxH - layout.lineHeight);
        return {x, y};
    }
    const Line* line = &layout.lines.front();
    for (const Line& l : layout.lines)
        if (l.firstChar <= index) line = &l;
    const size_t end = std::min(index, line->firstChar + line->charCount);
    TTF_Font* font = TFontRegistry::GetInstance().GetFont(mFontName, layout.size);
    int prefix = 0;
    if (font && end > line->firstChar)
        prefix = TextWidth(font, line->text, 0, AdvanceChars(line->text, 0, end - line->firstChar, line->text.size()));
    float x = 0.0f, squeeze = 1.0f;
    PlaceLine(layout, *line, x, squeeze);
    return {x + float(prefix) * squeeze, float(line->y)};
}

bool TTextGraphic::UploadLines(Layout& layout, TTF_Font* font, const TRect& area) {
    // Only the lines rendered last hold a place in the texture.
    for (size_t i = layout.rendered.first; i < layout.rendered.second; ++i) {
        layout.lines[i].source = TRect();
        layout.lines[i].reach = 0;
    }
    const int fontHeight = TTF_FontHeight(font);
    const auto [first, end] = LinesNear(layout, fontHeight, area);
    layout.rendered = {first, end};
    layout.area = area;
    layout.areaFitWidth = layout.fitWidth;
    auto dropSources = [&layout] {
        for (size_t i = layout.rendered.first; i < layout.rendered.second; ++i) layout.lines[i].source = TRect();
    };
    // Each line whole in a strip of its own (a line with glyphs above the ascent or below the
    // descent is taller than the font), left-aligned, with a blank row and column around it so
    // that filtering at a scaled or turned draw never picks up a neighbour or an older text.
    static std::vector<SDL_Surface*> rendered;
    rendered.assign(end - first, nullptr);
    auto freeRendered = [] {
        for (SDL_Surface*& s : rendered) {
            if (s) SDL_FreeSurface(s);
            s = nullptr;
        }
    };
    int widest = 0, h = 1;
    for (size_t i = first; i < end; ++i) {
        Line& line = layout.lines[i];
        float x = 0.0f, squeeze = 1.0f;
        PlaceLine(layout, line, x, squeeze);
        const int reach = Reach(line, fontHeight, x, squeeze, area);
        if (reach <= 0) continue;
        // Tried, whether or not it fits: a line that does not is not tried again at each draw.
        line.reach = reach;
        SDL_Surface* s = RenderLine(font, layout.size, line.text, line.width, reach, line.rise);
        if (!s) continue;
        if (s->h > kMaxTextureSide - 1 - h) {
            SDL_FreeSurface(s);
            break;  // the lines from here on do not fit
        }
        rendered[i - first] = s;
        widest = std::max(widest, s->w);
        h += s->h + 1;
    }
    if (widest == 0) {  // nothing shows
        freeRendered();
        return true;
    }
    const int w = std::min(widest + 2, kMaxTextureSide);

    // Where the lines go: the texture when nothing drew it since it was written; else the spare
    // when its last draw was in an earlier frame; else a new texture, the texture becoming the
    // spare. Writing into a texture that a draw of this frame reads would wait for that draw.
    TRenderer* renderer = TRenderer::GetInstance();
    const uint64_t frame = renderer ? renderer->GetFrameCount() : 0;
    auto fits = [&](const std::shared_ptr<TTexture>& t) {
        if (!t || !t->GetSDLTexture()) return false;
        const int tw = int(t->GetWidth()), th = int(t->GetHeight());
        // A texture far larger than these lines (a huge text before) is given back.
        return tw >= w && th >= h &&
               int64_t(tw) * th <= std::max<int64_t>(4 * int64_t(w) * h, int64_t(kKeptScratchPixels));
    };
    bool fresh = false;
    if (layout.drawnSinceUpload) {
        if (fits(layout.spare) && layout.spareFrame < frame) {
            std::swap(layout.texture, layout.spare);
            std::swap(layout.textureFrame, layout.spareFrame);
        } else {
            layout.spare = layout.texture;
            layout.spareFrame = layout.textureFrame;
            fresh = true;
        }
    } else {
        fresh = !fits(layout.texture);
    }
    layout.drawnSinceUpload = false;
    // A new texture has some room to spare, so that a text growing by a character keeps it; a
    // side of the texture before is kept only while it is at most twice the lines', so that one
    // long line and then many short ones never make a texture as wide as the one and as tall as
    // the other.
    int tw = w, th = h;
    if (fresh) {
        const std::shared_ptr<TTexture>& before = layout.texture;
        const int oldW = before ? int(before->GetWidth()) : 0, oldH = before ? int(before->GetHeight()) : 0;
        auto side = [](int need, int old, int step) {
            return std::min(RoundUp(old <= 2 * need ? std::max(need, old) : need, step), kMaxTextureSide);
        };
        tw = side(w, oldW, 64);
        th = side(h, oldH, 32);
    }

    // A texture kept is written only where the lines are (the rest is never sampled); a new one
    // is given all its pixels at once. Around the glyphs all is transparent white, as SDL_ttf
    // leaves the space between them, so that filtered edges keep their colour.
    constexpr uint32_t kClear = 0x00FFFFFFu;
    static std::vector<uint32_t> pixels;
    const int pitch = fresh ? tw : w;
    if (pixels.size() < size_t(pitch) * size_t(fresh ? th : h)) pixels.resize(size_t(pitch) * size_t(fresh ? th : h));
    auto row = [&](int y) { return &pixels[size_t(y) * size_t(pitch)]; };
    std::fill(row(0), row(0) + pitch, kClear);
    int top = 1;
    for (size_t i = first; i < end; ++i) {
        SDL_Surface* s = rendered[i - first];
        if (!s) continue;
        const int rows = s->h;
        const int cols = std::min(s->w, w - 2);
        for (int y = 0; y < rows; ++y) {
            uint32_t* dst = row(top + y);
            dst[0] = kClear;
            std::memcpy(dst + 1, SurfaceRow(s, y), size_t(cols) * 4);
            std::fill(dst + 1 + cols, dst + pitch, kClear);
        }
        std::fill(row(top + rows), row(top + rows) + pitch, kClear);
        if (rows > 0 && cols > 0) layout.lines[i].source = TRect(1, top, 1 + cols, top + rows);
        top += rows + 1;
    }
    freeRendered();
    if (fresh) {
        for (int y = h; y < th; ++y) std::fill(row(y), row(y) + pitch, kClear);
        layout.texture = TTexture::CreateFromPixels(unsigned(tw), unsigned(th), pixels.data(), unsigned(pitch));
        layout.textureFrame = 0;
        if (!layout.texture) {
            dropSources();
            return false;
        }
        // A line drawn at a whole-pixel place, unturned and unsqueezed, is texel for pixel (a
        // scaled draw renders the glyphs at the scaled size).
        layout.texture->SetUnfilteredWhenAligned(true);
    } else {
        const SDL_Rect area = {0, 0, w, h};
        if (SDL_UpdateTexture(layout.texture->GetSDLTexture(), &area, pixels.data(), pitch * 4) != 0) {
            dropSources();
            return false;
        }
    }
    layout.texture->MarkRenderedInto();
    // A rare huge text does not keep its room for good.
    if (pixels.size() > kKeptScratchPixels) std::vector<uint32_t>().swap(pixels);
    return true;
}

bool TTextGraphic::RenderToPixels(std::vector<uint32_t>& pixels) {
    if (mWidth == 0 || mHeight == 0 || mWidth > unsigned(kMaxTextureSide) || mHeight > unsigned(kMaxTextureSide))
        return false;
    pixels.assign(size_t(mWidth) * size_t(mHeight), 0);
    TRect written;
    return RenderToPixels(pixels.data(), mWidth, mWidth, mHeight, &written);
}

bool TTextGraphic::RenderToPixels(uint32_t* pixels, unsigned pitch, unsigned width, unsigned height, TRect* written) {
    if (written) *written = TRect();
    if (!pixels || mWidth == 0 || mHeight == 0 || mWidth > unsigned(kMaxTextureSide) ||
        mHeight > unsigned(kMaxTextureSide))
        return false;
    Layout& layout = GetLayout(mSize);
    TTF_Font* font = TFontRegistry::GetInstance().GetFont(mFontName, mSize);
    if (!font) return false;
    const int boxW = int(std::min(mWidth, std::min(width, pitch))), boxH = int(std::min(mHeight, height));
    const uint32_t rgb = TColor32(mColor).argb & 0xFFFFFFu;
    // The glyphs' coverage times the colour's alpha, worked out once per value (the same rounding
    // as per pixel).
    const float alpha = std::clamp(mColor.a, 0.0f, 1.0f);
    uint32_t coverage[256];
    for (uint32_t a = 0; a < 256; ++a) coverage[a] = uint32_t(float(a) * alpha + 0.5f);
    auto row = [&](int y) { return pixels + size_t(y) * size_t(pitch); };
    TRect area;
    auto cover = [&](int l, int t, int r, int b) {
        l = std::max(l, 0);
        t = std::max(t, 0);
        r = std::min(r, boxW);
        b = std::min(b, boxH);
        if (r <= l || b <= t) return false;
        area = area.United(TRect(l, t, r, b));
        return true;
    };
    // The block takes the colour where nothing covers it too, so that filtered edges keep it.
    const TRect& b = layout.bounds;
    if (cover(b.left, b.top, b.right, b.bottom))
        for (int y = std::max(b.top, 0); y < std::min(b.bottom, boxH); ++y)
            std::fill(row(y) + std::max(b.left, 0), row(y) + std::min(b.right, boxW), rgb);
    const int fontHeight = TTF_FontHeight(font);
    // Only what may meet the pixels is rendered: a text of thousands of lines shows a few of them,
    // and of a line at a huge size a few glyphs.
    const TRect shown(0, 0, boxW, boxH);
    const auto [first, end] = LinesNear(layout, fontHeight, shown);
    for (size_t i = first; i < end; ++i) {
        const Line& line = layout.lines[i];
        const int reach = Reach(line, fontHeight, float(line.x), 1.0f, shown);
        if (reach <= 0) continue;
        int rise = 0;
        SDL_Surface* rendered = RenderLine(font, layout.size, line.text, line.width, reach, rise);
        if (!rendered) continue;
        const int lineTop = line.y - rise;
        if (cover(line.x, lineTop, line.x + rendered->w, lineTop + rendered->h)) {
            const int x0 = std::max(line.x, 0), x1 = std::min(line.x + rendered->w, boxW);
            const int y0 = std::max(lineTop, 0), y1 = std::min(lineTop + rendered->h, boxH);
            for (int ty = y0; ty < y1; ++ty) {
                const uint32_t* src = SurfaceRow(rendered, ty - lineTop);
                uint32_t* dst = row(ty);
                for (int tx = x0; tx < x1; ++tx) {
                    // Overlapping lines keep the stronger coverage.
                    const uint32_t a = coverage[src[tx - line.x] >> 24];
                    if (a > dst[tx] >> 24) dst[tx] = a << 24 | rgb;
                }
            }
        }
        SDL_FreeSurface(rendered);
    }
    if (written) *written = area;
    return true;
}

bool TTextGraphic::GetLastDraw(TMat3& boxToTarget, unsigned& size) const {
    if (!mHasDrawn) return false;
    boxToTarget = mLastDrawMatrix;
    size = mLastDrawSize;
    return true;
}

void TTextGraphic::Draw(const TVec2& position, float scale, float alpha) {
    if (!(scale > 0.0f)) return;
    const float scaled = std::floor(float(mSize) * scale);
    if (!(scaled >= 1.0f)) return;  // a size of 0 at an infinite scale is no number
    const unsigned size = unsigned(std::min(scaled, 100000.0f));

    // Box coordinates to the target: turn about the pivot, move to position, then the
    // renderer's world matrix.
    TMat3 place = TMat3::Translation(position.x, position.y);
    if (mRotation != 0.0f)
        place = TMat3::Translation(-mPivot.x, -mPivot.y) * TMat3::GetRotation(mRotation * 3.14159265f / 180.0f) *
                TMat3::Translation(mPivot.x, mPivot.y) * place;
    TRenderer* renderer = TRenderer::GetInstance();
    mHasDrawn = true;
    mDrawnSinceClear = true;
    mLastDrawSize = size;
    mLastDrawMatrix = renderer ? place * renderer->GetWorldMatrix().To2d() : place;
    if (!renderer) return;

    Layout& layout = GetLayout(size);
    if (layout.lines.empty()) return;
    layout.fitWidth = float(std::min<unsigned>(mWidth, 1u << 30)) * scale;
    // Only what meets the target is rendered (a text of thousands of lines shows a few, a line at
    // a huge size a few glyphs): what meets the part of the box it shows, with a margin so that a
    // text moved a little, or drawn twice a frame (a shadow), keeps its texture. What comes into
    // view that was left out has the lines rendered again.
    const TRect shown = ShownArea(mLastDrawMatrix);
    if (shown.IsEmpty()) return;
    TTF_Font* font = TFontRegistry::GetInstance().GetFont(mFontName, size);
    if (!layout.textureDirty && font && !(Holds(layout.area, shown) && layout.areaFitWidth == layout.fitWidth)) {
        const int fontHeight = TTF_FontHeight(font);
        const auto [first, end] = LinesNear(layout, fontHeight, shown);
        for (size_t i = first; i < end; ++i) {
            const Line& line = layout.lines[i];
            float x = 0.0f, squeeze = 1.0f;
            PlaceLine(layout, line, x, squeeze);
            if (Reach(line, fontHeight, x, squeeze, shown) > line.reach) {
                layout.textureDirty = true;
                break;
            }
        }
    }
    if (layout.textureDirty) {
        if (!font || !UploadLines(layout, font, Grown(shown)))
            for (size_t i = layout.rendered.first; i < layout.rendered.second; ++i) layout.lines[i].source = TRect();
        layout.textureDirty = false;
        TextRefresh& refresh = Refresh();
        if (!refresh.adopted && layout.texture) {
            TPlatform::AdoptTextureRefreshListener(&refresh);
            refresh.adopted = true;
        }
    }
    if (!layout.texture) return;
    stDrawParams params;
    params.mColor = mColor;
    params.mAlpha = alpha;
    params.mFlags = stDrawParams::kExplicitRect;
    params.mBlendMode = -1;
    for (size_t i = layout.rendered.first; i < layout.rendered.second; ++i) {
        const Line& line = layout.lines[i];
        if (line.source.IsEmpty()) continue;
        float x = 0.0f, squeeze = 1.0f;
        PlaceLine(layout, line, x, squeeze);
        params.mSourceRect = line.source;
        params.mMatrix = TMat3::Translation(x, float(line.y - line.rise)) * place;
        if (squeeze != 1.0f) params.mMatrix = TMat3::Scale(squeeze, 1.0f) * params.mMatrix;
        layout.texture->DrawSprite(params);
        layout.drawnSinceUpload = true;
        layout.textureFrame = renderer->GetFrameCount();
    }
}

} // namespace GX50
