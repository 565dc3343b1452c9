#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TColor.h"
#include "TMat3.h"
#include "TRect.h"
#include "TVec2.h"

typedef struct _TTF_Font TTF_Font;

namespace GX50 {

class TTexture;

// A block of UTF-8 text laid out in a box with a TrueType font (fonts by name through
// TFontRegistry) and drawn through the renderer.
//
// Layout: lines break at "\n", "<br/>", "<br\>" and "<br>"; the tags "<b>", "</b>",
// "<i>", "</i>", "<u>", "</u>", "<font ...>" and "</font>" are taken out and have no
// effect. Words wrap at blanks to the box width (unless kNoWrap or a box width of 0); a
// word wider than the box is broken between characters. Lines are line height + line
// padding apart. Flags place the block in the box: kCenter / kRight horizontally (each
// line on its own), kMiddle / kBottom vertically; the block may stick out of the box.
//
// The glyphs are rendered white into a texture once per layout and tinted with the colour
// at each draw, so SetColor costs nothing. Only the lines that meet the target are rendered,
// and of a long line only what may show (with a margin around the part of the box a draw shows,
// so that a text moved a little keeps its texture): a text of thousands of lines costs the few
// it shows. The texture is kept and written over when the text changes, so a changing text (a
// counter, a caption written out letter by letter) costs its glyphs, not a new texture; a text
// changed again in the frame of its last draw takes a new texture instead of waiting for that
// draw. Each line is drawn whole, on its baseline: glyphs above the font's ascent reach above
// the line's top, as they do in RenderToPixels.
class TTextGraphic {
public:
    enum Flags : unsigned { kCenter = 1, kRight = 2, kMiddle = 4, kBottom = 8, kNoWrap = 16 };

    // Allocates a text graphic the caller owns (delete).
    static TTextGraphic* Create(const std::string& text, unsigned width, unsigned height, unsigned flags,
                                const std::string& font, unsigned size, const TColor& color);

    TTextGraphic(const std::string& text, unsigned width, unsigned height, unsigned flags, const std::string& font,
                 unsigned size, const TColor& color);
    virtual ~TTextGraphic();
    TTextGraphic(const TTextGraphic&) = delete;
    TTextGraphic& operator=(const TTextGraphic&) = delete;

    void SetText(const std::string& text);
    const std::string& GetText() const { return mText; }
    // The text as laid out: markup taken out, line breaks as "\n".
    const std::string& GetPlainText() const { return mPlain; }
    // With markup off (typed text) every character is shown as it is.
    void SetMarkup(bool on);

    void SetTextRect(unsigned width, unsigned height);
    unsigned GetWidth() const { return mWidth; }
    unsigned GetHeight() const { return mHeight; }

    void SetFont(const std::string& font);
    const std::string& GetFont() const { return mFontName; }
    void SetFontSize(unsigned size);
    unsigned GetFontSize() const { return mSize; }

    void SetFlags(unsigned flags);
    unsigned GetFlags() const { return mFlags; }

    void SetColor(const TColor& color) { mColor = color; }
    const TColor& GetColor() const { return mColor; }

    // Extra pixels between lines (may be negative).
    void SetLinePadding(int padding);
    int GetLinePadding() const { return mLinePadding; }
    // Pixels from one line's top to the next one's, padding not counted.
    int GetLineHeight();
    int GetLineCount();

    // The laid-out block inside the box (box coordinates, at the graphic's own size). An
    // empty text gives an empty rectangle at the block's place.
    void GetTextBounds(TRect* out);

    // Turns the drawn text by degrees (clockwise) about a pivot in box coordinates.
    void SetRotation(float degrees, const TVec2& pivot);
    void SetRotation(float degrees, int pivotX, int pivotY) { SetRotation(degrees, TVec2(float(pivotX), float(pivotY))); }
    float GetRotation() const { return mRotation; }

    // Draws the box with its top-left corner at position (through the renderer's world
    // matrix), the font size multiplied by scale (truncated; nothing is drawn below 1) and
    // the box itself unscaled, tinted with the colour, its alpha times alpha, in the
    // renderer's current blend mode. The lines break where they do at the graphic's own size,
    // at every scale. A line that fits the box at the own size is drawn no wider than the box
    // width times scale (narrowed a little where the scaled glyphs come out wider): it stays
    // inside the box scaled about its aligned side (left edge, centre or right edge).
    virtual void Draw(const TVec2& position, float scale = 1.0f, float alpha = 1.0f);

    // Where a caret before code point index of the plain text stands, in box coordinates at
    // the given font size (0: the graphic's own): top of the caret and its height.
    TVec2 GetCaretPosition(size_t index, unsigned size, int* height);

    // The placement of the last Draw: box-to-target matrix (world matrix included) and
    // font size; false before the first draw. drawnSince tells whether Draw ran since the
    // last ClearDrawnFlag.
    bool GetLastDraw(TMat3& boxToTarget, unsigned& size) const;
    bool WasDrawnSinceClear() const { return mDrawnSinceClear; }
    void ClearDrawnFlag() { mDrawnSinceClear = false; }

    // Renders the block into CPU pixels of the box's size (white glyphs with the colour
    // applied, ARGB, row by row). False for an empty box or when no font opens.
    bool RenderToPixels(std::vector<uint32_t>& pixels);
    // The same into pixels the caller keeps (a texture's), holding width x height pixels at pitch
    // (pixels per row) with the box at their top-left corner, clipped to them. They must be
    // transparent black (0) wherever the block may land: the caller clears what the last render
    // wrote. Only written (box coordinates, clipped; empty when nothing was written) is touched,
    // so the cost follows the text, not the box, and only the lines that meet the pixels are
    // rendered. False (pixels untouched, written empty) as above.
    bool RenderToPixels(uint32_t* pixels, unsigned pitch, unsigned width, unsigned height, TRect* written);

private:
    struct Line {
        std::string text;
        size_t firstChar = 0;  // code point index in the plain text
        size_t charCount = 0;
        int x = 0;
        int y = 0;
        int width = 0;
        int ownWidth = 0;  // the width at the graphic's own size
        int height = 0;    // the rows SDL_ttf renders it in (more than the font's height where
                           // glyphs reach above its ascent or below its descent)
        TRect source;      // its glyphs in the layout's texture (empty: nothing to draw)
        int rise = 0;      // rows of source above the line's top (glyphs above the font's ascent)
        int reach = 0;     // of its pixels, from its left edge, those rendered may show (0: none)
    };
    struct Layout {
        bool valid = false;
        unsigned size = 0;
        int lineHeight = 0;
        std::vector<Line> lines;
        TRect bounds;
        // The lines' glyphs one under the other, written over at each change of the text.
        // Writing into a texture that a draw still in flight reads would wait for that draw: a
        // text that changes after it was drawn takes turns between two textures, the one drawn
        // in an earlier frame written over, and one changed again within the frame of its last
        // draw goes into a new texture.
        std::shared_ptr<TTexture> texture;
        std::shared_ptr<TTexture> spare;
        bool drawnSinceUpload = false;  // texture was drawn since it was last written
        uint64_t textureFrame = 0;      // the frame texture was last drawn in (0: never)
        uint64_t spareFrame = 0;
        bool textureDirty = true;
        int tallest = 0;  // the most rows a line is rendered in (the font's height at least)
        // The lines rendered into texture last: the rest have no source. They were chosen as those
        // that meet area (box coordinates) placed with areaFitWidth.
        std::pair<size_t, size_t> rendered{0, 0};
        TRect area;
        float areaFitWidth = 0.0f;
        float fitWidth = 0.0f;  // box width times the scale of the last draw at this size (0: none)
    };

    void Invalidate();
    Layout& GetLayout(unsigned size);
    void BuildLayout(Layout& layout, unsigned size);
    // Renders the lines that may meet area (box coordinates) white into the layout's texture (a
    // new one when none fits or may be written without a wait); false when there is no texture to
    // write into.
    bool UploadLines(Layout& layout, TTF_Font* font, const TRect& area);
    // How far from its left edge a line placed at x (box coordinates) with a squeeze may show
    // pixels inside area (box coordinates), told from its layout without rendering it: 0 when
    // none may, at most a texture's side.
    static int Reach(const Line& line, int fontHeight, float x, float squeeze, const TRect& area);
    // The index range of the lines that may meet area (a few more at most), found without a look
    // at each line.
    static std::pair<size_t, size_t> LinesNear(const Layout& layout, int fontHeight, const TRect& area);
    // Where a line is drawn in box coordinates: its left edge and its horizontal squeeze.
    void PlaceLine(const Layout& layout, const Line& line, float& x, float& squeeze) const;

    std::string mText;
    std::string mPlain;
    unsigned mWidth;
    unsigned mHeight;
    unsigned mFlags;
    std::string mFontName;
    unsigned mSize;
    TColor mColor;
    int mLinePadding = 0;
    bool mMarkup = true;
    float mRotation = 0.0f;
    TVec2 mPivot;

    Layout mBase;    // at the graphic's own size
    Layout mScaled;  // at the last other size drawn

    bool mHasDrawn = false;
    bool mDrawnSinceClear = false;
    TMat3 mLastDrawMatrix;
    unsigned mLastDrawSize = 0;
};

} // namespace GX50
