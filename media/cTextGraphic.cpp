/*
 * Turns marked-up UTF-8 text into laid-out lines of bitmap-font glyphs and draws them as batched
 * quads. SetText converts the text to code points, puts blanks around each "<br/>", and removes
 * the markup into spans. Layout then gives each character a style, font, glyph and scale, cuts the
 * text into words and wraps the words into lines. Measuring (GetLineWidth, GetLineHeight,
 * GetTextBounds) and Draw only read mChars, mLines and mStyles. Because those three are rebuilt
 * together by Layout, every setter that changes something Layout reads calls it again. Draw
 * gathers quads per page texture through AddQuad and draws each page's quads with FlushQuads.
 */
#include "media/cTextGraphic.h"

#include "core/MathHelpers.h"

#include "framework/TEffect.h"
#include "framework/TRenderer.h"
#include "framework/TTexture.h"
#include "framework/kvWriteDbg.h"
#include "framework/kv_utf8.h"
#include "media/cFontManager.h"
#include "media/cTextFont.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

using GX50::TColor;
using GX50::TMat3;
using GX50::TRect;
using GX50::TTexture;
using GX50::TVec2;

namespace {

// Five characters long; with the two blanks SetText puts around it, a marker takes seven.
const std::u32string kBreak = U"<br/>";
const std::u32string kFontOpen = U"<font";
const std::u32string kFontClose = U"</font>";
// Characters that no font has a glyph for point here: an empty rect and zero advance, so they take
// no width and draw nothing.
const stGlyph kNoGlyph{};

// Add 0.5 and truncate, kept in the int range.
int Round(float v) {
    // Examples: 2.5 gives 3, while -2.5 gives trunc(-2.0) = -2 and -2.7 gives -2.
    const float r = std::trunc(v + 0.5f);
    // The negated test also catches NaN, because every comparison with NaN is false; r != r then
    // maps NaN to 0.
    if (!(r > float(INT_MIN))) return r != r ? 0 : INT_MIN;
    // float(INT_MAX) rounds up to 2^31, so this test catches every value that int(r) could not
    // hold.
    if (r >= float(INT_MAX)) return INT_MAX;
    return int(r);
}

std::string ToUtf8(const std::u32string& text) { return kv_utf8::from_utf32(text); }

void EraseAll(std::u32string& text, const std::u32string& what) {
    // The search resumes at the erase point, not past it, because the erase pulls the following
    // text back to that point.
    for (size_t at = text.find(what); at != std::u32string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

// Where a position lands once [at, at + length) is erased.
unsigned AfterErase(unsigned position, size_t at, size_t length) {
    // Erasing [4, 7): position 10 becomes 7, position 5 (inside the range) becomes 4, and position
    // 3 stays 3.
    if (position >= at + length) return unsigned(position - length);
    return position > at ? unsigned(at) : position;
}

// A text with broken markup is reported once, however often it is set (a revealed text is set
// once per character). The memory of reported texts is bounded.
void LogMarkupOnce(const std::u32string& text, const char* what) {
    // Each key is the text plus the message, so one text can be reported once per message. Once
    // 256 keys are held, nothing more is logged.
    static std::unordered_set<std::string> reported;
    std::string key = ToUtf8(text);
    if (reported.size() >= 256 || !reported.insert(key + what).second) return;
    // Only the logged copy is shortened, to 80 bytes including the dots; the stored key stays
    // whole.
    if (key.size() > 80) key = key.substr(0, 77) + "...";
    kvWriteDbg("bitmap text \"%s\": %s", key.c_str(), what);
}

// The value of a "key=value" item without its quotes.
std::string ItemValue(const std::string& item) {
    // Example: size="12" gives 12, and an item without '=' gives an empty string.
    const size_t eq = item.find('=');
    std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
    if (!value.empty() && value.front() == '"') value.erase(0, 1);
    if (!value.empty() && value.back() == '"') value.pop_back();
    return value;
}

} // namespace

cTextGraphic* cTextGraphic::Create(const std::string& text, unsigned width, unsigned height, unsigned flags,
                                   const std::string& font, unsigned size, const TColor& color) {
    return new cTextGraphic(text, width, height, flags, font, size, color);
}

// Box sizes are clamped because layout and bounds work in int. mDefaultFont is set before the
// body's SetText, whose Layout reads it.
cTextGraphic::cTextGraphic(const std::string& text, unsigned width, unsigned height, unsigned flags,
                           const std::string& font, unsigned size, const TColor& color)
    : mBoxWidth(int(std::min(width, unsigned(INT_MAX)))),
      mBoxHeight(int(std::min(height, unsigned(INT_MAX)))),
      mDefaultSize(size),
      mDefaultColor(color),
      mFlags(flags),
      mDefaultFont(cFontManager::Instance().GetFont(font)) {
    SetText(text);
}

cTextGraphic::~cTextGraphic() = default;

void cTextGraphic::SetFont(const std::string& name) {
    // Every character's glyph and scale, and so the line breaks, depend on the default font.
    mDefaultFont = cFontManager::Instance().GetFont(name);
    Layout();
}

void cTextGraphic::SetTextRect(int width, int height) {
    mBoxWidth = width;
    mBoxHeight = height;
    Layout();
}

// Layout is not called: padding is read only between lines, by GetTextBounds and Draw.
void cTextGraphic::SetLinePadding(int padding) { mLinePadding = padding; }

void cTextGraphic::SetCharSpacing(int spacing) {
    // The spacing enters every word width, so the lines must be wrapped again.
    mCharSpacing = spacing;
    Layout();
}

std::string cTextGraphic::GetPlainText() const { return ToUtf8(mText); }

std::vector<std::string> cTextGraphic::GetLines() const {
    std::vector<std::string> lines;
    for (const stLine& line : mLines) {
        std::u32string text;
        // mChars holds the lines' characters back to back. "<br/>" words are not in it, so the
        // lines show no markers, unlike GetPlainText.
        for (size_t i = 0; i < line.count; ++i) text += mChars[line.first + i].code;
        lines.push_back(ToUtf8(text));
    }
    return lines;
}

void cTextGraphic::SetText(const std::string& text) {
    mSourceText = text;
    // Blanks around each marker make it a word of its own.
    std::u32string chars = kv_utf8::to_utf32(text);
    // Example: "a<br/>b" becomes "a <br/> b". Searching on from at + 7 skips the leading blank,
    // the marker and the trailing blank.
    for (size_t at = chars.find(kBreak); at != std::u32string::npos; at = chars.find(kBreak, at + 7)) {
        chars.insert(at + kBreak.size(), 1, U' ');
        chars.insert(at, 1, U' ');
    }
    // ParseMarkup only appends spans, so the spans of the previous text must go first.
    mSpans.clear();
    ParseMarkup(chars);
    mText = std::move(chars);
    Layout();
}

void cTextGraphic::ParseMarkup(std::u32string& text) {
    // These are removed before any span exists, so no span position needs shifting.
    EraseAll(text, U"<b>");
    EraseAll(text, U"</b>");

    // Each erase also moves the spans already recorded, so their positions always refer to the
    // current text.
    auto erase = [&](size_t at, size_t length) {
        text.erase(at, length);
        for (stSpan& span : mSpans) {
            span.start = AfterErase(span.start, at, length);
            span.end = AfterErase(span.end, at, length);
        }
    };
    // Kept only for the log messages, so they show the text the caller gave (without "<b>").
    const std::u32string original = text;
    // Closing tags before from, and opening tags before floor, were left as text.
    size_t from = 0;
    size_t floor = 0;
    for (;;) {
        // The first close is paired with the nearest open before it, so the innermost pair is
        // taken first. This records spans inner first, the order ResolveStyles relies on.
        const size_t close = text.find(kFontClose, from);
        if (close == std::u32string::npos) break;
        // With pos = close, rfind finds an opener that starts at or before the close.
        size_t open = text.rfind(kFontOpen, close);
        // Openers before floor belong to pairs that were left as text.
        if (open != std::u32string::npos && open < floor) open = std::u32string::npos;
        if (open == std::u32string::npos) {
            // Nothing opens it: dropping it is the only way the scan moves on.
            LogMarkupOnce(original, "\"</font>\" without an opening \"<font\"; dropped");
            erase(close, kFontClose.size());
            continue;
        }
        const size_t gt = text.find(U'>', open);
        // gt cannot be npos here, since the close itself contains '>'. Reaching or passing close
        // means the tag takes the close's own '>'.
        if (gt >= close) {
            LogMarkupOnce(original, "a \"<font\" tag does not end before its \"</font>\"; both shown as text");
            // Nothing is erased. Both bounds move past this close, so the same pair is never tried
            // again.
            from = floor = close + kFontClose.size();
            continue;
        }
        const size_t openLength = gt + 1 - open;
        stSpan span;
        // Example: for "<font size=20>hi</font>", open = 0, gt = 13, openLength = 14 and close =
        // 16, giving the span [0, 2) of "hi".
        span.start = unsigned(open);
        span.end = unsigned(close - openLength);
        ReadSpanAttributes(text.substr(open, openLength), span);
        // The close goes first, so the smaller index open still points at the tag.
        erase(close, kFontClose.size());
        erase(open, openLength);
        // Pushed after both erases, because its positions were already computed for the text
        // without this pair.
        mSpans.push_back(std::move(span));
    }
}

void cTextGraphic::ReadSpanAttributes(const std::u32string& tag, stSpan& span) const {
    // "<font" and ">" off, then blank-separated items.
    const std::string content = ToUtf8(tag.substr(kFontOpen.size(), tag.size() - kFontOpen.size() - 1));
    size_t i = 0;
    while (i < content.size()) {
        while (i < content.size() && (content[i] == ' ' || content[i] == '\t')) ++i;
        const size_t start = i;
        while (i < content.size() && content[i] != ' ' && content[i] != '\t') ++i;
        if (i == start) break;
        const std::string item = content.substr(start, i - start);
        // The attribute is the key before "="; a bare word is matched by what it contains.
        const size_t eq = item.find('=');
        auto is = [&](const char* name) {
            return eq == std::string::npos ? item.find(name) != std::string::npos : item.compare(0, eq, name) == 0;
        };
        if (is("bold")) {
            // "false" is tested first, so a value holding both words counts as false. A value
            // holding neither leaves the attribute unset.
            if (item.find("false") != std::string::npos) span.bold = 0;
            else if (item.find("true") != std::string::npos) span.bold = 1;
        } else if (is("underline")) {
            if (item.find("false") != std::string::npos) span.underline = 0;
            else if (item.find("true") != std::string::npos) span.underline = 1;
        } else if (is("face")) {
            // Example: face="Arial" has its quote at 5 and a size of 12, so it takes 12 - 5 - 2 =
            // 5 characters, "Arial"; the last character is dropped as the closing quote.
            const size_t quote = item.find('"');
            const std::string face = quote == std::string::npos
                                         ? ItemValue(item)
                                         : item.substr(quote + 1, item.size() > quote + 1 ? item.size() - quote - 2 : 0);
            // An empty name leaves face null, which means not set.
            if (!face.empty()) span.face = cFontManager::Instance().GetFont(face);
        } else if (is("size")) {
            const int size = std::atoi(ItemValue(item).c_str());
            // Zero, negative or non-numeric sizes leave the span's size unset.
            if (size > 0) span.size = size;
        } else if (is("color")) {
            std::string value = ItemValue(item);
            if (!value.empty() && value.front() == '#') value.erase(0, 1);
            // Example: "#FF000080" gives red 1, green 0, blue 0 and alpha 128/255 ≈ 0.5.
            const unsigned long rgba = std::strtoul(value.c_str(), nullptr, 16);
            span.color = TColor(float((rgba >> 24) & 0xFF) / 255.0f, float((rgba >> 16) & 0xFF) / 255.0f,
                                float((rgba >> 8) & 0xFF) / 255.0f, float(rgba & 0xFF) / 255.0f);
            // Set whatever the value parsed to.
            span.hasColor = 1;
        }
    }
}

void cTextGraphic::ResolveStyles(const std::u32string& text, std::vector<stChar>& out) {
    // Each attribute comes from the first span in record order that covers the character and
    // sets it: spans are recorded inner first, so that is the innermost one.
    constexpr size_t kNone = size_t(-1);
    enum { kFace, kSize, kColor, kBold, kUnderline, kAttributes };
    // The chosen span indices of the previous character. The style is looked up again only where
    // they change, which is at span edges.
    size_t previous[kAttributes] = {};
    bool resolved = false;
    uint32_t style = 0;
    out.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        size_t chosen[kAttributes] = {kNone, kNone, kNone, kNone, kNone};
        // Every span is tested for every character.
        for (size_t s = 0; s < mSpans.size(); ++s) {
            const stSpan& span = mSpans[s];
            if (i < span.start || i >= span.end) continue;
            if (chosen[kFace] == kNone && span.face) chosen[kFace] = s;
            if (chosen[kSize] == kNone && span.size > 0) chosen[kSize] = s;
            if (chosen[kColor] == kNone && span.hasColor) chosen[kColor] = s;
            // Bold and underline count only when 1, so an inner span's false leaves an outer
            // span's true in force.
            if (chosen[kBold] == kNone && span.bold) chosen[kBold] = s;
            if (chosen[kUnderline] == kNone && span.underline) chosen[kUnderline] = s;
        }
        if (!resolved || !std::equal(chosen, chosen + kAttributes, previous)) {
            resolved = true;
            std::copy(chosen, chosen + kAttributes, previous);
            stStyle wanted;
            // Without a face, the default font is used, which may be null.
            wanted.font = chosen[kFace] != kNone ? mSpans[chosen[kFace]].face.get() : mDefaultFont.get();
            wanted.size = chosen[kSize] != kNone ? unsigned(mSpans[chosen[kSize]].size) : mDefaultSize;
            wanted.ownColor = chosen[kColor] != kNone;
            if (wanted.ownColor) wanted.color = mSpans[chosen[kColor]].color;
            wanted.bold = chosen[kBold] != kNone;
            wanted.underline = chosen[kUnderline] != kNone;
            auto same = [&](const stStyle& s) {
                return s.font == wanted.font && s.size == wanted.size && s.ownColor == wanted.ownColor &&
                       (!s.ownColor || s.color == wanted.color) && s.bold == wanted.bold &&
                       s.underline == wanted.underline;
            };
            // An equal style already in mStyles is reused, otherwise the new one is appended.
            // Unstyled text therefore reuses style 0, which Layout pushes first.
            auto it = std::find_if(mStyles.begin(), mStyles.end(), same);
            style = uint32_t(it - mStyles.begin());
            if (it == mStyles.end()) mStyles.push_back(wanted);
        }

        stChar& ch = out[i];
        ch.code = text[i];
        ch.style = style;
        // Code points above 0xFFFF are looked up by their low 16 bits: U+1F600 uses glyph 0xF600.
        const uint16_t code = uint16_t(text[i] & 0xFFFF);
        const cTextFont* font = mStyles[style].font;
        const stGlyph* glyph = font ? font->FindGlyph(code) : nullptr;
        if (!glyph) {
            // A face without the glyph falls back to the graphic's own font.
            font = mDefaultFont.get();
            glyph = font ? font->FindGlyph(code) : nullptr;
        }
        ch.font = font;
        ch.glyph = glyph ? glyph : &kNoGlyph;
        // A font without a nominal size (not loaded) draws at its own size.
        ch.scale = font && font->size > 0 ? float(mStyles[style].size) / float(font->size) : 1.0f;
    }
}

int cTextGraphic::WordWidth(const std::vector<stChar>& chars, size_t first, size_t count) const {
    float sum = 0.0f;
    // Widths saturate: a huge markup size makes a single glyph nearly as wide as an int holds.
    int bold = 0;
    for (size_t i = first; i < first + count; ++i) {
        const stChar& ch = chars[i];
        sum += (ch.glyph->xadvance + float(mCharSpacing)) * ch.scale;
        // Each bold character adds one scaled pixel, the same shift Draw gives its second quad.
        if (mStyles[ch.style].bold) bold = SaturatingAdd(bold, Round(ch.scale));
    }
    // Example: two characters with advance 10, spacing 2 and scale 0.5 give Round(12) = 12, or 12
    // + 1 + 1 = 14 when both are bold.
    return SaturatingAdd(bold, Round(sum));
}

void cTextGraphic::Layout() {
    mLines.clear();
    mChars.clear();
    // Style indices from the previous layout become invalid here, which is why mChars and mLines
    // are rebuilt with them.
    mStyles.clear();
    // Style 0: the graphic's own, for lines without characters.
    stStyle own;
    own.font = mDefaultFont.get();
    own.size = mDefaultSize;
    mStyles.push_back(own);
    // Empty text leaves no lines: Draw returns at once and bounds keep left at INT_MAX.
    if (mText.empty()) return;

    std::vector<stChar> all;
    ResolveStyles(mText, all);

    struct stWord {
        size_t first = 0;
        size_t count = 0;
        bool blank = false;
        bool lineBreak = false;
    };
    std::vector<stWord> words;
    size_t start = 0;
    // Runs one past the end so the last word is flushed. Only U' ' separates words, and each blank
    // becomes a one-character word of its own, so blanks are measured and can wrap.
    for (size_t i = 0; i <= mText.size(); ++i) {
        if (i < mText.size() && mText[i] != U' ') continue;
        if (i > start) {
            stWord word{start, i - start, false, false};
            word.lineBreak = mText.compare(start, i - start, kBreak) == 0;
            words.push_back(word);
        }
        if (i < mText.size()) words.push_back(stWord{i, 1, true, false});
        start = i + 1;
    }
    // The blanks SetText put around each marker go again.
    std::vector<stWord> kept;
    bool dropNextBlank = false;
    for (const stWord& word : words) {
        if (word.lineBreak) {
            // Example: the words "a", " ", "<br/>", " ", "b" keep only "a", "<br/>", "b". Only one
            // blank goes on each side, so blanks the caller typed remain.
            if (!kept.empty() && kept.back().blank) kept.pop_back();
            kept.push_back(word);
            dropNextBlank = true;
            continue;
        }
        const bool drop = dropNextBlank && word.blank;
        dropNextBlank = false;
        if (!drop) kept.push_back(word);
    }

    stLine line;
    long long width = 0;  // clamped to the int range as each word is added
    for (const stWord& word : kept) {
        const int wordWidth = word.lineBreak ? 0 : WordWidth(all, word.first, word.count);
        // Example: box 100, line width 95, word width 8 wraps. A word wider than the box is never
        // split: it goes to a line of its own, which the words after it also wrap away from.
        const bool wrap = !(mFlags & kNoWrap) && mBoxWidth < width + wordWidth;
        // The current line is pushed even when empty, so two breaks in a row leave an empty line
        // between them.
        if (word.lineBreak || wrap) {
            mLines.push_back(line);
            line = stLine();
            line.first = mChars.size();
            width = 0;
        }
        if (word.lineBreak) continue;
        mChars.insert(mChars.end(), all.begin() + std::ptrdiff_t(word.first),
                      all.begin() + std::ptrdiff_t(word.first + word.count));
        line.count += word.count;
        width = SaturateToInt(width + wordWidth);
    }
    // Empty lines at either end are dropped, while empty lines between breaks stay as blank lines.
    if (line.count > 0) mLines.push_back(line);
    while (!mLines.empty() && mLines.front().count == 0) mLines.erase(mLines.begin());
    while (!mLines.empty() && mLines.back().count == 0) mLines.pop_back();

    for (stLine& l : mLines) {
        l.tallest = 0;
        for (size_t i = l.first; i < l.first + l.count; ++i) {
            // The first character is always taken and ties keep the earlier style. A line with no
            // characters keeps style 0, the graphic's own.
            if (i == l.first || mStyles[mChars[i].style].size > mStyles[l.tallest].size) l.tallest = mChars[i].style;
        }
    }
}

int cTextGraphic::GetLineWidth(size_t index, float scale) const {
    if (index >= mLines.size()) return 0;
    const stLine& line = mLines[index];
    float sum = 0.0f;
    int bold = 0;
    for (size_t i = line.first; i < line.first + line.count; ++i) {
        const stChar& ch = mChars[i];
        // Scale is applied per character before the sum is rounded once, so at scale 1 the result
        // can differ by a pixel from the rounded word widths that layout added up.
        sum += (ch.glyph->xadvance + float(mCharSpacing)) * ch.scale * scale;
        if (mStyles[ch.style].bold) bold = SaturatingAdd(bold, Round(ch.scale * scale));
    }
    return SaturatingAdd(bold, Round(sum));
}

int cTextGraphic::GetLineHeight(size_t index, float scale) const {
    if (index >= mLines.size()) return 0;
    const stStyle& tallest = mStyles[mLines[index].tallest];
    if (!tallest.font) return 0;
    // Example: line height 40 on a font of size 32, style size 24 and scale 2 give 40 × 0.75 × 2 =
    // 60.
    const float factor = tallest.font->size > 0 ? float(tallest.size) / float(tallest.font->size) : 1.0f;
    return Round(tallest.font->lineHeight * factor * scale);
}

float cTextGraphic::LineX0(size_t line, float scale) const {
    const float width = float(GetLineWidth(line, scale));
    // kCenter wins over kRight. The result is negative when the line is wider than the box.
    if (mFlags & kCenter) return (float(mBoxWidth) - width) / 2.0f;
    if (mFlags & kRight) return float(mBoxWidth) - width;
    return 0.0f;
}

void cTextGraphic::GetTextBounds(TRect* out, float scale) const {
    if (!out) return;
    // Summed wide: many lines of a huge line height or padding would overflow an int.
    long long height = 0;
    int left = INT_MAX, right = 0;
    for (size_t i = 0; i < mLines.size(); ++i) {
        // Padding follows every line and the last one is taken off below. Example: two lines of 30
        // with padding 5 give 65.
        height += static_cast<long long>(GetLineHeight(i, scale)) + mLinePadding;
        const float x0 = LineX0(i, scale);
        left = std::min(left, Round(x0));
        right = std::max(right, Round(x0 + float(GetLineWidth(i, scale))));
    }
    if (!mLines.empty()) height -= mLinePadding;
    double y0 = 0.0;
    // kMiddle wins over kBottom. Example: a block of 65 in a box of 100 gives y0 = 17.5, so top is
    // 18 and bottom is Round(82.5) = 83.
    if (mFlags & kMiddle) y0 = (double(mBoxHeight) - double(height)) / 2.0;
    else if (mFlags & kBottom) y0 = double(mBoxHeight) - double(height);
    *out = TRect(left, Round(float(y0)), right, Round(float(y0 + double(height))));
}

void cTextGraphic::AddQuad(const std::shared_ptr<TTexture>& page, const stGlyph& glyph, float x, float y, float sx,
                           float sy, const TColor& color) {
    // Such a page adds no quad and leaves the current batch as it is.
    if (!page || page->GetWidth() == 0 || page->GetHeight() == 0) return;
    // Indices are 16 bits. Flushing when a fifth vertex would pass 0xFFFF keeps base at or below
    // 65531, so the highest index is 65534.
    if (page != mBatchPage || mBatchVertices.size() + 4 > 0xFFFF) {
        FlushQuads();
        mBatchPage = page;
    }
    // sx and sy stretch the glyph's source size; underline bars use this to take a run's width.
    const float w = float(glyph.rect.Width()) * sx;
    const float h = float(glyph.rect.Height()) * sy;
    const TVec2 corners[4] = {mTransform.Transform(TVec2(x, y)), mTransform.Transform(TVec2(x + w, y)),
                              mTransform.Transform(TVec2(x + w, y + h)), mTransform.Transform(TVec2(x, y + h))};
    const float tw = float(page->GetWidth()), th = float(page->GetHeight());
    // Right and bottom are exclusive, so dividing them by the page size gives the far edge of the
    // glyph's last texel.
    const TVec2 uv0(float(glyph.rect.left) / tw, float(glyph.rect.top) / th);
    const TVec2 uv1(float(glyph.rect.right) / tw, float(glyph.rect.bottom) / th);
    const GX50::TColor32 packed(color);
    const uint16_t base = uint16_t(mBatchVertices.size());
    mBatchVertices.push_back({GX50::TVec3(corners[0].x, corners[0].y, 0.0f), packed, uv0});
    mBatchVertices.push_back({GX50::TVec3(corners[1].x, corners[1].y, 0.0f), packed, TVec2(uv1.x, uv0.y)});
    mBatchVertices.push_back({GX50::TVec3(corners[2].x, corners[2].y, 0.0f), packed, uv1});
    mBatchVertices.push_back({GX50::TVec3(corners[3].x, corners[3].y, 0.0f), packed, TVec2(uv0.x, uv1.y)});
    // Two triangles, 0-1-2 and 0-2-3, cover the quad.
    const uint16_t quad[6] = {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2),
                              uint16_t(base + 3)};
    mBatchIndices.insert(mBatchIndices.end(), quad, quad + 6);
}

void cTextGraphic::FlushQuads() {
    GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
    // The batch is cleared even without a renderer, so it never grows across draws.
    if (renderer && mBatchPage && !mBatchIndices.empty()) {
        renderer->GetDefault2dEffect()->SetTexture(mBatchPage);
        renderer->DrawIndexedVertices(GX50::TRenderer::kTriangleList,
                                      GX50::TVertexSet(mBatchVertices.data(), unsigned(mBatchVertices.size())),
                                      mBatchIndices.data(), unsigned(mBatchIndices.size()));
    }
    mBatchVertices.clear();
    mBatchIndices.clear();
    // With the page reset, the next AddQuad always starts a new batch.
    mBatchPage.reset();
}

void cTextGraphic::Draw(const TVec2& position, float scale, float opacity) {
    GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
    if (!renderer || mLines.empty()) return;
    GX50::TBasicEffect* effect = renderer->GetDefault2dEffect();
    // Restored after the final flush, so drawing text leaves the shared effect as it was.
    const std::shared_ptr<TTexture> savedTexture = effect->GetTexture();
    const int savedBlend = effect->GetBlendMode();
    const int savedMapU = effect->GetTextureMapModeU(), savedMapV = effect->GetTextureMapModeV();
    if (mRenderValue >= 0) effect->SetBlendMode(mRenderValue);
    // Glyph UVs reach the page edges exactly; clamping keeps them from wrapping to the opposite
    // side.
    effect->SetTextureMapMode(GX50::TBasicEffect::kClamp, GX50::TBasicEffect::kClamp);

    TRect bounds;
    GetTextBounds(&bounds, scale);
    // Uses the same rounded block as GetTextBounds, so the drawn lines sit where the bounds say.
    const float blockHeight = float(double(bounds.bottom) - double(bounds.top));
    float lineTop = position.y;
    if (mFlags & kMiddle) lineTop += (float(mBoxHeight) - blockHeight) / 2.0f;
    else if (mFlags & kBottom) lineTop += float(mBoxHeight) - blockHeight;

    for (size_t k = 0; k < mLines.size(); ++k) {
        const stLine& line = mLines[k];
        const stStyle& tallest = mStyles[line.tallest];
        // The tallest style's scale at this draw scale; a font without a size is drawn at its own
        // size.
        const float t = tallest.font && tallest.font->size > 0
                            ? float(tallest.size) / float(tallest.font->size) * scale
                            : scale;
        // Distance from the line's top to its shared baseline.
        const float tallestBase = tallest.font ? tallest.font->base * t : 0.0f;
        float penX = position.x + LineX0(k, scale);

        // The underline run being gathered.
        bool run = false;
        float runStart = 0.0f;
        TColor runColor;
        const cTextFont* runFont = nullptr;
        unsigned runSize = 0;
        auto drawRun = [&](float end) {
            run = false;
            const cTextFont* font = runFont;
            // 95 is the ASCII underscore. A font without one falls back to the default font's.
            const stGlyph* bar = font ? font->FindGlyph(95) : nullptr;
            if (!bar && mDefaultFont) {
                font = mDefaultFont.get();
                bar = font->FindGlyph(95);
            }
            // An empty run, or a bar without pixels, draws nothing.
            if (!bar || bar->rect.Width() <= 0 || bar->rect.Height() <= 0 || !(end > runStart)) return;
            // A line height of 3 or less would make the bar infinite or negative.
            const float uniform =
                font->lineHeight > 3.0f ? scale * float(runSize) / (font->lineHeight - 3.0f) : scale;
            // The bar sits where the font puts its underscore on this line's baseline.
            const float top = lineTop + tallestBase + (bar->offset.y - font->base) * uniform;
            // Example: a run 40 wide with a bar 10 wide gives a horizontal stretch of 4.
            AddQuad(font->GetPage(bar->page), *bar, runStart, top, (end - runStart) / float(bar->rect.Width()), uniform,
                    runColor);
        };

        for (size_t i = line.first; i < line.first + line.count; ++i) {
            const stChar& ch = mChars[i];
            const stStyle& style = mStyles[ch.style];
            TColor color = style.ownColor ? style.color : mDefaultColor;
            color.a *= opacity;
            // A run ends where underlining stops or the colour or font changes, at the pen before
            // this character. A new run can then start at the same place.
            if (run && (!style.underline || !(color == runColor) || style.font != runFont)) drawRun(penX);
            if (style.underline && !run) {
                run = true;
                runStart = penX;
                runColor = color;
                runFont = style.font;
                runSize = style.size;
            }

            const stGlyph& glyph = *ch.glyph;
            const float c = ch.scale * scale;
            const float fontBase = ch.font ? ch.font->base : 0.0f;
            // Aligns each glyph's own baseline to the line's. Example: tallestBase 26, glyph
            // offset 4 and font base 20 at c = 0.5 give lineTop + 26 + 2 - 10 = lineTop + 18.
            const float quadTop = lineTop + tallestBase + glyph.offset.y * c - fontBase * c;
            float kerning = 0.0f;
            if (i > line.first && ch.font) {
                const stGlyph* blank = ch.font->FindGlyph(32);
                // The stored amount is scaled by the font's blank advance over 100. Example: -10
                // with a blank of 8 gives -0.8 font pixels, then times c.
                kerning = cTextFont::GetKerning(glyph, uint16_t(mChars[i - 1].code & 0xFFFF)) *
                          (blank ? blank->xadvance : 0.0f) / 100.0f;
            }
            // A glyph without a picture (a blank) draws nothing but still moves the pen, as
            // the layout measured it.
            const bool drawn = glyph.rect.Width() > 0 && glyph.rect.Height() > 0 && ch.font;
            const std::shared_ptr<TTexture> noPage;
            // noPage lives for the rest of this iteration, so the reference stays valid. An
            // out-of-range page gives null, which AddQuad skips.
            const std::shared_ptr<TTexture>& page =
                drawn && glyph.page >= 0 && size_t(glyph.page) < ch.font->pageTextures.size()
                    ? ch.font->pageTextures[size_t(glyph.page)]
                    : noPage;
            // The offset is added only for placing the quad and is taken back at the next pen
            // step, so the pen moves by (kerning + spacing + xadvance) × c, plus c when bold.
            penX += (kerning + glyph.offset.x) * c;
            if (drawn) AddQuad(page, glyph, penX, quadTop, c, c, color);
            if (style.bold) {
                penX += c;
                // The second quad sits c to the right and is raised by scale × c.
                if (drawn) AddQuad(page, glyph, penX, quadTop - scale * c, c, c, color);
            }
            penX += (float(mCharSpacing) + glyph.xadvance) * c - glyph.offset.x * c;
        }
        // A run still open reaches the end of the line; runs never cross lines.
        if (run) drawRun(penX);
        // The line's own height plus padding, matching the sum in GetTextBounds.
        lineTop += float(GetLineHeight(k, scale)) + float(mLinePadding);
    }
    // The last batch must be drawn before the effect's blend and map modes are restored.
    FlushQuads();

    effect->SetTexture(savedTexture);
    effect->SetBlendMode(savedBlend);
    effect->SetTextureMapMode(savedMapU, savedMapV);
}
