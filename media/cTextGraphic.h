#pragma once
#include "framework/TColor.h"
#include "framework/TMat3.h"
#include "framework/TRect.h"
#include "framework/TVec2.h"
#include "framework/TVertexSet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GX50 {
class TTexture;
}
class cTextFont;
struct stGlyph;

// A block of text laid out in a box with the bitmap fonts of cFontManager and drawn as glyph
// quads through the renderer (no texture of its own).
//
// Markup: "<br/>" breaks the line; "<font ...>" ... "</font>" spans (nestable) set "face",
// "size", "color" (RRGGBBAA hex), "bold" and "underline"; "<b>" and "</b>" are taken out and
// change nothing. A stray "</font>" is dropped; a "<font" whose ">" lies beyond its "</font>"
// stays in the text, with that "</font>", as ordinary characters.
//
// Layout happens in SetText, SetFont and SetTextRect only: each character's style, font,
// glyph and scale are worked out then, so drawing walks the laid-out characters.
// Characters are Unicode code points; glyphs are looked up by their low 16 bits.
class cTextGraphic {
public:
    enum Flags : unsigned { kCenter = 1, kRight = 2, kMiddle = 4, kBottom = 8, kNoWrap = 16 };

    // A span of the markup: characters [start, end) of the text without markup.
    struct stSpan {
        unsigned start = 0;
        unsigned end = 0;
        std::shared_ptr<cTextFont> face;  // null: not set
        int size = 0;                     // 0: not set
        uint8_t underline = 0;
        uint8_t bold = 0;
        uint8_t hasColor = 0;
        GX50::TColor color{1.0f, 1.0f, 1.0f, 1.0f};
    };

    // The arguments in the order of GX50::TTextGraphic::Create. The caller owns the result.
    static cTextGraphic* Create(const std::string& text, unsigned width, unsigned height, unsigned flags,
                                const std::string& font, unsigned size, const GX50::TColor& color);
    cTextGraphic(const std::string& text, unsigned width, unsigned height, unsigned flags, const std::string& font,
                 unsigned size, const GX50::TColor& color);
    virtual ~cTextGraphic();
    cTextGraphic(const cTextGraphic&) = delete;
    cTextGraphic& operator=(const cTextGraphic&) = delete;

    void SetFont(const std::string& name);
    void SetText(const std::string& text);
    // The text as last given to SetText (markup included).
    const std::string& GetText() const { return mSourceText; }
    // The text without markup, UTF-8, as laid out ("<br/>" markers included).
    std::string GetPlainText() const;
    // The laid-out lines, UTF-8.
    std::vector<std::string> GetLines() const;
    const std::vector<stSpan>& GetSpans() const { return mSpans; }

    void SetTextRect(int width, int height);
    int GetBoxWidth() const { return mBoxWidth; }
    int GetBoxHeight() const { return mBoxHeight; }
    void SetLinePadding(int padding);
    int GetLinePadding() const { return mLinePadding; }
    void SetCharSpacing(int spacing);
    int GetCharSpacing() const { return mCharSpacing; }
    void SetColor(const GX50::TColor& color) { mDefaultColor = color; }
    const GX50::TColor& GetColor() const { return mDefaultColor; }
    unsigned GetFlags() const { return mFlags; }
    unsigned GetSize() const { return mDefaultSize; }
    // Every quad goes through this matrix (and then the renderer's world matrix).
    void SetTransform(const GX50::TMat3& transform) { mTransform = transform; }
    // The blend mode handed with every quad (TEffect numbering; -1 keeps the effect's mode).
    void SetRenderValue(int value) { mRenderValue = value; }
    int GetRenderValue() const { return mRenderValue; }

    // The laid-out block inside the box at scale. Without lines left is 2147483647 and right
    // 0 (callers test for that before taking a width); top and bottom are then the block's
    // place.
    void GetTextBounds(GX50::TRect* out, float scale) const;
    int GetLineWidth(size_t line, float scale) const;
    int GetLineHeight(size_t line, float scale) const;

    // Draws the block with the box's top-left corner at position, every quad through the
    // transform, glyph colours with their alpha times opacity.
    virtual void Draw(const GX50::TVec2& position, float scale, float opacity);

private:
    // The resolved style of a run of characters.
    struct stStyle {
        cTextFont* font = nullptr;
        unsigned size = 0;
        GX50::TColor color;
        bool ownColor = false;  // else the graphic's colour at draw time
        bool bold = false;
        bool underline = false;
    };
    // One laid-out character.
    struct stChar {
        char32_t code = 0;
        uint32_t style = 0;           // into mStyles
        const cTextFont* font = nullptr;  // the style's font, or the default font when it lacks the glyph
        const stGlyph* glyph = nullptr;
        float scale = 1.0f;           // style size / font size
    };
    struct stLine {
        size_t first = 0;  // into mChars
        size_t count = 0;
        uint32_t tallest = 0;  // style of the largest size
    };

    void Layout();
    void ParseMarkup(std::u32string& text);
    void ReadSpanAttributes(const std::u32string& tag, stSpan& span) const;
    void ResolveStyles(const std::u32string& text, std::vector<stChar>& out);
    int WordWidth(const std::vector<stChar>& chars, size_t first, size_t count) const;
    float LineX0(size_t line, float scale) const;
    // Glyph quads of one page are gathered and drawn together.
    void AddQuad(const std::shared_ptr<GX50::TTexture>& page, const stGlyph& glyph, float x, float y, float sx,
                 float sy, const GX50::TColor& color);
    void FlushQuads();

    std::vector<stSpan> mSpans;
    std::u32string mText;       // without markup
    std::string mSourceText;    // as last set
    int mBoxWidth = 0;
    int mBoxHeight = 0;
    int mLinePadding = 5;
    std::vector<stLine> mLines;
    std::vector<stChar> mChars;  // the characters of the lines, in order
    std::vector<stStyle> mStyles;  // [0] is the graphic's own style
    unsigned mDefaultSize = 0;
    GX50::TColor mDefaultColor;
    unsigned mFlags = 0;
    std::shared_ptr<cTextFont> mDefaultFont;
    int mCharSpacing = 0;
    GX50::TMat3 mTransform;
    int mRenderValue = -1;

    // Reused by every draw.
    std::shared_ptr<GX50::TTexture> mBatchPage;
    std::vector<GX50::TVertex> mBatchVertices;
    std::vector<uint16_t> mBatchIndices;
};
