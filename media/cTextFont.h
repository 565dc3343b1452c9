#pragma once
#include "framework/TRect.h"
#include "framework/TVec2.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GX50 {
class TTexture;
}

// One glyph of a bitmap font: where it sits on its page and how it moves the pen.
struct stGlyph {
    GX50::TRect rect;      // source rectangle on the page (right and bottom exclusive)
    GX50::TVec2 offset;    // xoffset, yoffset
    float xadvance = 0.0f;
    int page = 0;
    int channel = 0;
    // Adjustment applied when this glyph follows the character of the key.
    std::map<uint16_t, float> kerning;
};

// One bitmap font: page textures and a table of glyphs, loaded once by name (cFontManager).
// Load tries name + ".xml" (BMFont XML), name + ".fnt" (BMFont text) and name + ".ini" (our
// own sectioned format), all through the path resolver; docs/bitmap-fonts.md describes them.
// Page file names are relative to the font's folder. Every field keeps its format's name.
// A size, line height or base outside 1..4096 pixels is refused (a refused line height becomes
// the size), and so is a glyph whose offset, advance or size is outside -4096..4096 (dropped);
// one log line per font says what.
class cTextFont {
public:
    cTextFont() = default;
    virtual ~cTextFont();
    cTextFont(const cTextFont&) = delete;
    cTextFont& operator=(const cTextFont&) = delete;

    // Stores the name and reads the first of the three formats that can be read. A missing
    // ".ini" still counts as read: the font then has one page (the image of the bare name,
    // possibly null) and no glyphs. Returns the format read: 0 ".xml", 1 ".fnt", 2 ".ini".
    int Load(const std::string& fontName);

    // The glyph of code; an unknown code gets an empty glyph, stored.
    stGlyph& GetGlyph(uint16_t code) { return glyphs[code]; }
    // The glyph of code, or null when the font has none (nothing is stored).
    const stGlyph* FindGlyph(uint16_t code) const;
    // The amount stored in glyph for previous, or 0.
    static float GetKerning(const stGlyph& glyph, uint16_t previous);
    // Page texture index; null for an index outside the page list or a page that did not load.
    std::shared_ptr<GX50::TTexture> GetPage(int index) const;

    unsigned size = 0;
    float stretchH = 0.0f;
    float spacing[2] = {0.0f, 0.0f};
    int padding[4] = {0, 0, 0, 0};  // up, right, down, left
    float lineHeight = 0.0f;
    float base = 0.0f;
    float scaleW = 0.0f;
    float scaleH = 0.0f;
    int pages = 0;
    int packed = 0;
    int alphaChnl = 0;
    int redChnl = 0;
    int greenChnl = 0;
    int blueChnl = 0;
    std::vector<std::shared_ptr<GX50::TTexture>> pageTextures;  // index = page id
    std::map<uint16_t, stGlyph> glyphs;
    std::string name;

private:
    struct stRefused;
    // Takes the size (NaN: not given), line height and base (null: not given) a file gives,
    // each only within 1..4096; the others are noted in refused.
    void ReadMetrics(float givenSize, const float* givenLineHeight, const float* givenBase, stRefused& refused);
    // A refused line height becomes the size; then one log line for what was refused.
    void Report(const std::string& path, stRefused& refused);
    // Each false when its file cannot be opened (or, for XML, parsed).
    bool LoadXml(const std::string& path);
    bool LoadFnt(const std::string& path);
    void LoadIni(const std::string& path);
    // The font's folder: the name up to and including its last "/".
    std::string Folder() const;
};
