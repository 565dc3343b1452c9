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

int TextWidth(TTF_Font* font, const std::u32string& text, size_t from, size_t to) {
    if (from >= to) return 0;
    const std::string utf8 = kv_utf8::from_utf32(std::u32string_view(text).substr(from, to - from));
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

} // namespace

TTextGraphic* TTextGraphic::Create(const std::string& text, unsigned width, unsigned height, unsigned flags,
                                   const std::string& font, unsigned size, const TColor& color) {
    return new TTextGraphic(text, width, height, flags, font, size, color);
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
    mBase = Layout();
    mScaled = Layout();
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
    if (!mScaled.valid || mScaled.size != size) {
        mScaled = Layout();
        BuildLayout(mScaled, size);
    }
    return mScaled;
}

void TTextGraphic::BuildLayout(Layout& layout, unsigned size) {
    layout.valid = true;
    layout.size = size;
    layout.lines.clear();
    layout.textureDirty = true;
    TTF_Font* font = TFontRegistry::GetInstance().GetFont(mFontName, size);
    if (!font) return;
    layout.lineHeight = std::max(TTF_FontLineSkip(font), TTF_FontHeight(font));

    const std::u32string text = kv_utf8::to_utf32(mPlain);
    const bool wrap = !(mFlags & kNoWrap) && mWidth > 0;
    const int maxWidth = int(std::min<unsigned>(mWidth, 1u << 30));
    auto addLine = [&](size_t from, size_t to) {
        Line line;
        line.firstChar = from;
        line.charCount = to - from;
        line.text = kv_utf8::from_utf32(std::u32string_view(text).substr(from, to - from));
        line.width = TextWidth(font, text, from, to);
        layout.lines.push_back(std::move(line));
    };

    if (size != mSize) {
        // A scaled draw enlarges the font, not the box: the lines break where they do at the
        // graphic's own size. Wrapped again they would break early in the unscaled box, and
        // even in a scaled one, as glyph widths at a rounded size are not exactly proportional.
        const Layout& own = GetLayout(mSize);
        for (const Line& line : own.lines) addLine(line.firstChar, line.firstChar + line.charCount);
    } else {
        size_t paraStart = 0;
        while (paraStart <= text.size()) {
            size_t paraEnd = text.find(U'\n', paraStart);
            if (paraEnd == std::u32string::npos) paraEnd = text.size();
            if (!wrap) {
                addLine(paraStart, paraEnd);
            } else {
                size_t lineStart = paraStart, lineEnd = paraStart;  // current line [lineStart, lineEnd)
                bool lineEmpty = true;
                size_t wordStart = paraStart;
                while (wordStart <= paraEnd) {
                    size_t wordEnd = text.find(U' ', wordStart);
                    if (wordEnd == std::u32string::npos || wordEnd > paraEnd) wordEnd = paraEnd;
                    const size_t candidateStart = lineEmpty ? wordStart : lineStart;
                    if (TextWidth(font, text, candidateStart, wordEnd) <= maxWidth) {
                        if (lineEmpty) lineStart = wordStart;
                        lineEnd = wordEnd;
                        lineEmpty = false;
                    } else if (!lineEmpty) {
                        // The word starts the next line; the blank before it is dropped.
                        addLine(lineStart, lineEnd);
                        lineEmpty = true;
                        continue;  // the same word again, on an empty line
                    } else {
                        // A word wider than the box: as many characters per line as fit (at
                        // least one, or nothing would ever move on).
                        size_t from = wordStart;
                        while (from < wordEnd) {
                            size_t to = from + 1;
                            while (to < wordEnd && TextWidth(font, text, from, to + 1) <= maxWidth) ++to;
                            if (to == wordEnd) break;
                            addLine(from, to);
                            from = to;
                        }
                        lineStart = from;
                        lineEnd = wordEnd;
                        lineEmpty = false;
                    }
                    wordStart = wordEnd + 1;
                }
                addLine(lineEmpty ? paraStart : lineStart, lineEmpty ? paraStart : lineEnd);
            }
            paraStart = paraEnd + 1;
        }
    }
    // An empty text has no lines at all (a single empty paragraph is not a line).
    if (text.empty()) layout.lines.clear();

    const int count = int(layout.lines.size());
    const int step = layout.lineHeight + mLinePadding;
    const int blockHeight = count > 0 ? (count - 1) * step + layout.lineHeight : 0;
    const int boxW = int(std::min<unsigned>(mWidth, 1u << 30));
    const int boxH = int(std::min<unsigned>(mHeight, 1u << 30));
    int top = 0;
    if (mFlags & kMiddle) top = (boxH - blockHeight) / 2;
    else if (mFlags & kBottom) top = boxH - blockHeight;
    auto alignX = [&](int width) {
        if (mFlags & kCenter) return (boxW - width) / 2;
        if (mFlags & kRight) return boxW - width;
        return 0;
    };
    int left = alignX(0), right = left;
    for (int i = 0; i < count; ++i) {
        Line& line = layout.lines[size_t(i)];
        line.x = alignX(line.width);
        line.y = top + i * step;
        if (i == 0 || line.x < left) left = line.x;
        if (i == 0 || line.x + line.width > right) right = line.x + line.width;
    }
    layout.bounds = TRect(left, top, right, top + blockHeight);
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
    if (font && end > line->firstChar) {
        const std::u32string text = kv_utf8::to_utf32(line->text);
        prefix = TextWidth(font, text, 0, end - line->firstChar);
    }
    return {float(line->x + prefix), float(line->y)};
}

bool TTextGraphic::RenderBlock(const Layout& layout, TTF_Font* font, std::vector<uint32_t>& pixels, int& w, int& h) {
    w = std::min(layout.bounds.Width(), kMaxTextureSide);
    h = std::min(layout.bounds.Height(), kMaxTextureSide);
    if (w <= 0 || h <= 0) return false;
    pixels.assign(size_t(w) * size_t(h), 0x00FFFFFFu);
    const SDL_Color white = {255, 255, 255, 255};
    for (const Line& line : layout.lines) {
        if (line.text.empty() || line.width <= 0) continue;
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.text.c_str(), white);
        if (!rendered) continue;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(rendered);
        if (!argb) continue;
        const int ox = line.x - layout.bounds.left, oy = line.y - layout.bounds.top;
        for (int y = 0; y < argb->h; ++y) {
            const int ty = oy + y;
            if (ty < 0 || ty >= h) continue;
            const uint32_t* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + size_t(y) * size_t(argb->pitch));
            uint32_t* dst = &pixels[size_t(ty) * size_t(w)];
            for (int x = 0; x < argb->w; ++x) {
                const int tx = ox + x;
                if (tx < 0 || tx >= w) continue;
                // The glyphs are all white: overlapping lines keep the stronger coverage.
                const uint32_t a = std::max(src[x] >> 24, dst[tx] >> 24);
                dst[tx] = a << 24 | 0xFFFFFFu;
            }
        }
        SDL_FreeSurface(argb);
    }
    return true;
}

bool TTextGraphic::RenderToPixels(std::vector<uint32_t>& pixels) {
    if (mWidth == 0 || mHeight == 0 || mWidth > unsigned(kMaxTextureSide) || mHeight > unsigned(kMaxTextureSide))
        return false;
    Layout& layout = GetLayout(mSize);
    TTF_Font* font = TFontRegistry::GetInstance().GetFont(mFontName, mSize);
    if (!font) return false;
    const int boxW = int(mWidth), boxH = int(mHeight);
    pixels.assign(size_t(boxW) * size_t(boxH), 0);
    std::vector<uint32_t> block;
    int w = 0, h = 0;
    if (!RenderBlock(layout, font, block, w, h)) return true;  // nothing to show
    const uint32_t rgb = TColor32(mColor).argb & 0xFFFFFFu;
    const float alpha = std::clamp(mColor.a, 0.0f, 1.0f);
    for (int y = 0; y < h; ++y) {
        const int ty = layout.bounds.top + y;
        if (ty < 0 || ty >= boxH) continue;
        for (int x = 0; x < w; ++x) {
            const int tx = layout.bounds.left + x;
            if (tx < 0 || tx >= boxW) continue;
            const uint32_t a = uint32_t(float(block[size_t(y) * size_t(w) + size_t(x)] >> 24) * alpha + 0.5f);
            pixels[size_t(ty) * size_t(boxW) + size_t(tx)] = a << 24 | rgb;
        }
    }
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
    if (scaled < 1.0f) return;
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
    if (layout.textureDirty || !layout.texture) {
        TTF_Font* font = TFontRegistry::GetInstance().GetFont(mFontName, size);
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        layout.texture.reset();
        if (font && RenderBlock(layout, font, pixels, w, h)) {
            SDL_Surface* surface =
                SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
            if (surface) {
                layout.texture = TTexture::CreateFromSurface(surface);
                SDL_FreeSurface(surface);
            }
        }
        layout.textureDirty = false;
        TextRefresh& refresh = Refresh();
        if (!refresh.adopted && layout.texture) {
            TPlatform::AdoptTextureRefreshListener(&refresh);
            refresh.adopted = true;
        }
    }
    if (!layout.texture) return;
    stDrawParams params;
    params.mMatrix = TMat3::Translation(float(layout.bounds.left), float(layout.bounds.top)) * place;
    params.mColor = mColor;
    params.mAlpha = alpha;
    params.mBlendMode = -1;
    layout.texture->DrawSprite(params);
}

} // namespace GX50
