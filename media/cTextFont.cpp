/*
 * Loads a bitmap font's metrics, page textures, glyph rectangles and kerning. It tries name.xml,
 * then name.fnt, then name.ini, and Load's result 0, 1 or 2 tells which loader was used. Each
 * loader fills the same members. ReadMetrics checks the size, line height and base against
 * 1..4096, and IsGlyphSize checks each glyph's numbers; both note rejections in an stRefused, and
 * Report turns that into one log line. Kerning amounts are stored on the second glyph of a pair,
 * keyed by the first code; GetKerning reads them with the code drawn before the glyph. Page
 * textures are fetched relative to the folder of the font name.
 */
#include "media/cTextFont.h"

#include "core/IncludeTextReader.h"
#include "core/MathHelpers.h"
#include "core/StringHelpers.h"
#include "core/XmlHelpers.h"
#include "core/cTextFileReader.h"
#include "framework/TFile.h"
#include "framework/TTexture.h"
#include "framework/kvWriteDbg.h"
#include "framework/str.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string_view>

using GX50::TTexture;

namespace {

int ToInt(std::string_view text) { return GX50::str(text).to_int(); }
float ToFloat(std::string_view text) { return float(GX50::str(text).to_float()); }

// Reads up to four comma-separated ints; items past the fourth are ignored, and slots with no item
// keep their value. Example: "2,3" sets padding[0]=2 and padding[1]=3 only.
void ReadPadding(std::string_view text, int padding[4]) {
    const std::vector<std::string> items = SplitString(text, ",", true);
    for (size_t i = 0; i < items.size() && i < 4; ++i) padding[i] = ToInt(items[i]);
}

// The same for the two spacing floats: "1,2" gives 1.0 and 2.0, and a third item is ignored.
void ReadSpacing(std::string_view text, float spacing[2]) {
    const std::vector<std::string> items = SplitString(text, ",", true);
    for (size_t i = 0; i < items.size() && i < 2; ++i) spacing[i] = ToFloat(items[i]);
}

// The "key=value" pairs of a ".fnt" line after its first word. A value runs to the next blank;
// a value that starts with a double quote runs to the closing quote (face and file names may
// hold blanks), the quotes removed.
std::vector<std::pair<std::string, std::string>> ReadPairs(std::string_view line) {
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t i = 0;
    const size_t n = line.size();
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // Each pass uses up at least one character or reaches the end, so the loop ends. Example: `
    // face="My Face" size=32 bold` gives (face, My Face) and (size, 32); "bold" has no '=' and is
    // skipped.
    while (i < n) {
        while (i < n && blank(line[i])) ++i;
        const size_t keyStart = i;
        while (i < n && !blank(line[i]) && line[i] != '=') ++i;
        std::string key(line.substr(keyStart, i - keyStart));
        if (i >= n || line[i] != '=') continue;  // a word without a value
        ++i;
        std::string value;
        if (i < n && line[i] == '"') {
            // A quote that never closes makes the rest of the line the value, and i goes to the
            // end.
            const size_t close = line.find('"', i + 1);
            const size_t end = close == std::string_view::npos ? n : close;
            value = std::string(line.substr(i + 1, end - i - 1));
            i = end == n ? n : end + 1;
        } else {
            const size_t valueStart = i;
            while (i < n && !blank(line[i])) ++i;
            value = std::string(line.substr(valueStart, i - valueStart));
        }
        pairs.emplace_back(std::move(key), std::move(value));
    }
    return pairs;
}

// Font metrics are pixels: a line height, base or size outside 1..4096 and a glyph offset,
// advance or size outside -4096..4096 cannot be a real font's, and would overflow the text
// layout's integer sums.
constexpr float kMaxMetric = 4096.0f;

// Page counts above this are refused.
constexpr int kMaxPages = 4096;

bool IsMetric(float value) { return value >= 1.0f && value <= kMaxMetric; }  // NaN is not
bool IsGlyphMetric(float value) { return value >= -kMaxMetric && value <= kMaxMetric; }
// Width and height come in separately because callers hold them apart from the rectangle until the
// check passes; the rectangle is then built from them.
bool IsGlyphSize(const stGlyph& glyph, int width, int height) {
    return IsGlyphMetric(float(width)) && IsGlyphMetric(float(height)) && IsGlyphMetric(glyph.offset.x) &&
           IsGlyphMetric(glyph.offset.y) && IsGlyphMetric(glyph.xadvance);
}

} // namespace

// What a font file got wrong, told in one line once the file is read.
struct cTextFont::stRefused {
    // The refused fields as "name value" items joined by ", ".
    std::string what;
    // How many glyphs were dropped for failing IsGlyphSize.
    int glyphs = 0;
    // Set when a line height was refused; Report then replaces it with the size.
    bool lineHeight = false;

    // Example: Add("size", 0) then Add("base", 5000) gives "size 0, base 5000"; text past the
    // 96-byte buffer is cut off.
    void Add(const char* field, double value) {
        char text[96];
        std::snprintf(text, sizeof text, "%s%s %g", what.empty() ? "" : ", ", field, value);
        what += text;
    }
};

// A metric is checked only when given: a NaN size or a null pointer leaves the member as it was. A
// refused size or base becomes 0. A refused line height is left for Report to set from the size,
// since in a .fnt file the size may only be final later.
void cTextFont::ReadMetrics(float givenSize, const float* givenLineHeight, const float* givenBase, stRefused& refused) {
    if (!std::isnan(givenSize)) {
        if (IsMetric(givenSize)) {
            // The fraction is cut off: 12.7 gives 12.
            size = unsigned(givenSize);
        } else {
            refused.Add("size", givenSize);
            size = 0;  // as a font that gives none: glyphs are drawn at their own scale
        }
    }
    if (givenLineHeight) {
        if (IsMetric(*givenLineHeight)) {
            lineHeight = *givenLineHeight;
        } else {
            refused.Add("lineHeight", *givenLineHeight);
            refused.lineHeight = true;
        }
    }
    if (givenBase) {
        if (IsMetric(*givenBase)) {
            base = *givenBase;
        } else {
            refused.Add("base", *givenBase);
            base = 0.0f;  // as a font that gives none
        }
    }
}

void cTextFont::Report(const std::string& path, stRefused& refused) {
    // This runs even when there is nothing to log, so a refused line height still becomes the
    // final size. Example: size 32 and lineHeight 5000 give lineHeight 32 and the line "lineHeight
    // 5000 refused; line height 32 used".
    if (refused.lineHeight) lineHeight = float(size);
    if (refused.what.empty() && refused.glyphs == 0) return;
    std::string text = refused.what.empty() ? std::string() : refused.what + " refused";
    if (refused.lineHeight) text += "; line height " + std::to_string(size) + " used";
    if (refused.glyphs > 0)
        text += (text.empty() ? "" : "; ") + std::to_string(refused.glyphs) +
                " glyphs with an offset, advance or size outside -4096..4096 dropped";
    kvWriteDbg("%s: metrics outside 1..4096 pixels: %s", path.c_str(), text.c_str());
}

cTextFont::~cTextFont() = default;

const stGlyph* cTextFont::FindGlyph(uint16_t code) const {
    auto it = glyphs.find(code);
    return it == glyphs.end() ? nullptr : &it->second;
}

// previous is the code drawn just before this glyph, because each pair is stored on its second
// glyph; an unknown pair gives 0.
float cTextFont::GetKerning(const stGlyph& glyph, uint16_t previous) {
    auto it = glyph.kerning.find(previous);
    return it == glyph.kerning.end() ? 0.0f : it->second;
}

// A negative or past-the-end index gives null, as does a slot whose page was never loaded.
std::shared_ptr<TTexture> cTextFont::GetPage(int index) const {
    if (index < 0 || size_t(index) >= pageTextures.size()) return nullptr;
    return pageTextures[size_t(index)];
}

// The part of the name up to and including its last slash: "fonts/main" gives "fonts/", and a name
// without a slash gives an empty folder.
std::string cTextFont::Folder() const {
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// LoadIni returns nothing, so 2 comes back whatever it read.
int cTextFont::Load(const std::string& fontName) {
    name = fontName;
    if (LoadXml(name + ".xml")) return 0;
    if (LoadFnt(name + ".fnt")) return 1;
    LoadIni(name + ".ini");
    return 2;
}

// Returns false only when the file is missing or does not parse, so that Load tries the next
// format.
bool cTextFont::LoadXml(const std::string& path) {
    if (!GX50::TFile::Exists(path)) return false;
    stXmlDoc doc;
    XmlLoadDocument(&doc, path.c_str());
    if (!doc.loaded) {
        XmlFreeDocument(&doc);
        return false;
    }
    TiXmlNode* font = XmlFindPath(doc.document, "font");
    if (!font) {
        // A font file without "font" is an empty font: the other formats are not tried.
        XmlFreeDocument(&doc);
        return true;
    }

    stRefused refused;
    // A NaN size marks "not given" for ReadMetrics; the flags below do the same for the line
    // height and base.
    float givenSize = NAN, givenLineHeight = 0.0f, givenBase = 0.0f;
    bool hasLineHeight = false, hasBase = false;
    if (TiXmlNode* info = XmlFindPath(font, "info")) {
        int value = 0;
        if (XmlAttrInt(info, "size", &value)) givenSize = float(value);
        XmlAttrFloat(info, "stretchH", &stretchH);
        std::string text;
        // Empty padding text leaves the padding as it was.
        if (XmlAttrString(info, "padding", &text) && !text.empty()) ReadPadding(text, padding);
        text.clear();
        if (XmlAttrString(info, "spacing", &text)) ReadSpacing(text, spacing);
    }
    if (TiXmlNode* common = XmlFindPath(font, "common")) {
        hasLineHeight = XmlAttrFloat(common, "lineHeight", &givenLineHeight);
        hasBase = XmlAttrFloat(common, "base", &givenBase);
        XmlAttrFloat(common, "scaleW", &scaleW);
        XmlAttrFloat(common, "scaleH", &scaleH);
        // The count sizes the page list: one beyond any real font's would ask for gigabytes.
        int givenPages = 0;
        if (XmlAttrInt(common, "pages", &givenPages)) {
            if (givenPages >= 0 && givenPages <= kMaxPages)
                pages = givenPages;
            else
                kvWriteDbg("%s: pages %d outside 0..%d refused; read as if not given", path.c_str(), givenPages,
                           kMaxPages);
        }
        XmlAttrInt(common, "packed", &packed);
        XmlAttrInt(common, "alphaChnl", &alphaChnl);
        XmlAttrInt(common, "redChnl", &redChnl);
        XmlAttrInt(common, "greenChnl", &greenChnl);
        XmlAttrInt(common, "blueChnl", &blueChnl);
        // The page list is sized from pages whenever "common" is read; a refused count keeps the
        // earlier value. Without "common" the list keeps the size it had.
        pageTextures.assign(size_t(std::max(pages, 0)), nullptr);
    }
    ReadMetrics(givenSize, hasLineHeight ? &givenLineHeight : nullptr, hasBase ? &givenBase : nullptr, refused);

    const std::string folder = Folder();
    // The first page texture that fails to load stops the reading of later pages; pages read
    // before it stay.
    bool pagesStopped = false;
    XmlForEachChildFunctor(&doc, XmlFindPath(font, "pages"), "page", [&](TiXmlNode* page) {
        if (pagesStopped) return;
        int id = 0;
        std::string file;
        XmlAttrInt(page, "id", &id);
        if (!XmlAttrString(page, "file", &file) || file.empty()) return;
        // The page list has "pages" entries; an id outside it would write past the list.
        if (id < 0 || size_t(id) >= pageTextures.size()) {
            kvWriteDbg("%s: page \"%s\": id %d is outside the %zu pages of \"common\"; page ignored", path.c_str(),
                       file.c_str(), id, pageTextures.size());
            return;
        }
        std::shared_ptr<TTexture> texture = TTexture::Get(folder + file);
        if (!texture) {
            pagesStopped = true;
            return;
        }
        pageTextures[size_t(id)] = std::move(texture);
    });

    glyphs.clear();
    XmlForEachChildFunctor(&doc, XmlFindPath(font, "chars"), "char", [&](TiXmlNode* element) {
        int id = 0;
        XmlAttrInt(element, "id", &id);
        // A second "char" of one code updates the same glyph field by field; a size it does
        // not give stays the size it had (not the right edge taken for a width).
        const auto known = glyphs.find(uint16_t(id));
        stGlyph glyph = known != glyphs.end() ? known->second : stGlyph();
        // The width and height start from the existing rectangle, so an update that gives only x
        // keeps the size. Example: char 65 with x=10 and width=8 (right 18), then a second char 65
        // with x=20 only, gives left 20 and right 28.
        int width = glyph.rect.Width(), height = glyph.rect.Height();
        XmlAttrInt(element, "x", &glyph.rect.left);
        XmlAttrInt(element, "y", &glyph.rect.top);
        XmlAttrInt(element, "width", &width);
        XmlAttrInt(element, "height", &height);
        XmlAttrFloat(element, "xoffset", &glyph.offset.x);
        XmlAttrFloat(element, "yoffset", &glyph.offset.y);
        XmlAttrFloat(element, "xadvance", &glyph.xadvance);
        XmlAttrInt(element, "page", &glyph.page);
        XmlAttrInt(element, "chnl", &glyph.channel);
        if (!IsGlyphSize(glyph, width, height)) {
            ++refused.glyphs;  // a glyph it would have updated stays as it was
            return;
        }
        // Right and bottom become the edges, position plus size, through SaturatingAdd.
        glyph.rect.right = SaturatingAdd(width, glyph.rect.left);
        glyph.rect.bottom = SaturatingAdd(height, glyph.rect.top);
        glyphs[uint16_t(id)] = std::move(glyph);
    });

    if (TiXmlNode* kernings = XmlFindPath(font, "kernings")) {
        XmlForEachChildFunctor(&doc, kernings, "kerning", [&](TiXmlNode* element) {
            int first = 0, second = 0;
            float amount = 0.0f;
            XmlAttrInt(element, "first", &first);
            XmlAttrInt(element, "second", &second);
            XmlAttrFloat(element, "amount", &amount);
            // Codes are cut to 16 bits, so 65601 lands on 65. A pair whose second code has no
            // "char" creates a default glyph that holds only the kerning.
            glyphs[uint16_t(second)].kerning[uint16_t(first)] = amount;
        });
    }
    XmlFreeDocument(&doc);
    Report(path, refused);
    return true;
}

// Returns false only when the file cannot be read. This loader adds page textures to pageTextures
// without clearing the list first.
bool cTextFont::LoadFnt(const std::string& path) {
    std::string data;
    if (!GX50::TFile::ReadAll(path, data)) return false;
    glyphs.clear();
    stRefused refused;
    const std::string folder = Folder();
    // Whole lines, however long.
    const cTextFileReader reader(data.data(), data.size());
    for (const std::string& line : reader.GetLines()) {
        const size_t wordEnd = line.find_first_of(" \t");
        const std::string kind = line.substr(0, wordEnd);
        // kind is the line's first word; the pairs come from the rest of the line, and a one-word
        // line gives none.
        const auto pairs = ReadPairs(wordEnd == std::string::npos ? std::string_view() : std::string_view(line).substr(wordEnd));
        // Gives the value of the first pair with that key.
        auto value = [&](const char* key, std::string* out) {
            for (const auto& [k, v] : pairs)
                if (k == key) {
                    *out = v;
                    return true;
                }
            return false;
        };
        std::string v;
        if (kind == "info") {
            // The size is read as an int and then checked, so size=-32 is refused and the size
            // becomes 0.
            if (value("size", &v)) ReadMetrics(float(ToInt(v)), nullptr, nullptr, refused);
            if (value("stretchH", &v)) stretchH = ToFloat(v);
            if (value("spacing", &v)) ReadSpacing(v, spacing);
            if (value("padding", &v)) ReadPadding(v, padding);
        } else if (kind == "common") {
            float given[2] = {0.0f, 0.0f};
            const bool hasLineHeight = value("lineHeight", &v);
            if (hasLineHeight) given[0] = ToFloat(v);
            const bool hasBase = value("base", &v);
            if (hasBase) given[1] = ToFloat(v);
            // A NaN size leaves the size from "info" untouched.
            ReadMetrics(NAN, hasLineHeight ? &given[0] : nullptr, hasBase ? &given[1] : nullptr, refused);
            if (value("scaleW", &v)) scaleW = ToFloat(v);
            if (value("scaleH", &v)) scaleH = ToFloat(v);
            if (value("pages", &v)) pages = ToInt(v);
            if (value("packed", &v)) packed = ToInt(v);
            if (value("alphaChnl", &v)) alphaChnl = ToInt(v);
            if (value("redChnl", &v)) redChnl = ToInt(v);
            if (value("greenChnl", &v)) greenChnl = ToInt(v);
            if (value("blueChnl", &v)) blueChnl = ToInt(v);
        } else if (kind == "page") {
            // Pages are numbered in the order of their lines; "id" is not used.
            if (value("file", &v)) pageTextures.push_back(TTexture::Get(folder + v));
        } else if (kind == "char") {
            stGlyph glyph;
            int id = 0;
            if (value("id", &v)) id = ToInt(v);
            if (value("x", &v)) glyph.rect.left = ToInt(v);
            if (value("y", &v)) glyph.rect.top = ToInt(v);
            // Width and height are held in right and bottom until the check below, then turned
            // into edges: x=10 with width=8 gives right 18.
            if (value("width", &v)) glyph.rect.right = ToInt(v);
            if (value("height", &v)) glyph.rect.bottom = ToInt(v);
            if (value("xoffset", &v)) glyph.offset.x = ToFloat(v);
            if (value("yoffset", &v)) glyph.offset.y = ToFloat(v);
            if (value("xadvance", &v)) glyph.xadvance = ToFloat(v);
            if (value("page", &v)) glyph.page = ToInt(v);
            if (value("chnl", &v)) glyph.channel = ToInt(v);
            if (!IsGlyphSize(glyph, glyph.rect.right, glyph.rect.bottom)) {
                ++refused.glyphs;
                continue;
            }
            glyph.rect.right = SaturatingAdd(glyph.rect.right, glyph.rect.left);
            glyph.rect.bottom = SaturatingAdd(glyph.rect.bottom, glyph.rect.top);
            // The first "char" of a code stays.
            glyphs.emplace(uint16_t(id), std::move(glyph));
        } else if (kind == "kerning") {
            int first = 0, second = 0;
            float amount = 0.0f;
            if (value("first", &v)) first = ToInt(v);
            if (value("second", &v)) second = ToInt(v);
            if (value("amount", &v)) amount = ToFloat(v);
            // Kerning follows the same rule as in the XML loader, including the default glyph made
            // for an unknown second code.
            glyphs[uint16_t(second)].kerning[uint16_t(first)] = amount;
        }
    }
    Report(path, refused);
    return true;
}

// The font has one page, the texture named after the font itself. Each "Charlist" entry has a hex
// code as its key and "x y w h" plus two floats as its value.
void cTextFont::LoadIni(const std::string& path) {
    IncludeTextReader reader(path);
    stRefused refused;
    pages = 1;
    pageTextures.assign(1, TTexture::Get(name));

    if (reader.FindSection("Charlist") && reader.BeginEntries()) {
        for (; !reader.AtEntriesEnd(); reader.NextEntry()) {
            unsigned code = 0;
            // Keys are hex, so "41" gives code 65; a key that does not parse, or a code of 0x10000
            // or above, is skipped.
            if (std::sscanf(reader.GetKey().c_str(), "%X", &code) != 1 || code >= 0x10000) continue;
            short x = 0, y = 0, w = 0, h = 0;
            float unused1 = 0.0f, unused2 = 0.0f;
            // Numbers the value does not give stay 0; the two floats are read and not used.
            std::sscanf(reader.GetValue().c_str(), "%hi %hi %hi %hi %f %f", &x, &y, &w, &h, &unused1, &unused2);
            // A default glyph is passed, so only the width and height are checked here.
            if (!IsGlyphSize(stGlyph(), w, h)) {
                ++refused.glyphs;
                continue;
            }
            stGlyph& glyph = glyphs[uint16_t(code)];
            glyph.rect = GX50::TRect(x, y, x + w, y + h);
            // The advance is the glyph's width, and the line height grows to the tallest glyph.
            glyph.xadvance = float(w);
            lineHeight = std::max(lineHeight, float(h));
        }
    }
    // The scale and size are set after the glyphs, whatever the file holds.
    scaleW = scaleH = 1.0f;
    size = 94;

    if (reader.FindSection("KerningPairs") && reader.BeginEntries()) {
        for (; !reader.AtEntriesEnd(); reader.NextEntry()) {
            unsigned first = 0, second = 0;
            float amount = 0.0f;
            // The value holds "first second amount" as hex, hex and a float; the entry's key is
            // not used.
            std::sscanf(reader.GetValue().c_str(), "%X %X %f", &first, &second, &amount);
            // Codes above 16 bits name no glyph.
            if (first >= 0x10000 || second >= 0x10000) continue;
            auto it = glyphs.find(uint16_t(second));
            // A pair whose second code has no glyph is dropped; unlike the other loaders, no glyph
            // is created for it.
            if (it != glyphs.end()) it->second.kerning[uint16_t(first)] = amount;
        }
    }
    // Only dropped glyphs can be logged here; this loader refuses no metric.
    Report(path, refused);
}
