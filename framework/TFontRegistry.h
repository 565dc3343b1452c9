#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace GX50 {

// TrueType fonts by the names the game data gives them (docs/fonts.md). A name is looked
// up in "fonts/fonts.xml" (a "font" element per name: "name" and "file"), then as
// "fonts/<name>.ttf" and "fonts/<name>.otf" in the game files, then as a file name of its
// own; anything else falls back to DejaVu Sans, with one log line per unknown name.
//
// Fonts stay open, shared per file and size, until Clear.
class TFontRegistry {
public:
    static TFontRegistry& GetInstance();

    // The font for a name at a pixel size (at least 1). Null only when not even the
    // fallback font opens (logged once).
    TTF_Font* GetFont(const std::string& name, unsigned size);
    // The file a name maps to: an engine file name, or the fallback's absolute path.
    std::string FindFontFile(const std::string& name);
    // Closes every font; the mapping file is read again on the next use.
    void Clear();

    static constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kMappingFile = "fonts/fonts.xml";

private:
    TFontRegistry() = default;
    ~TFontRegistry();
    void LoadMapping();

    bool mMappingLoaded = false;
    std::map<std::string, std::string> mMapping;    // lower-case name -> file
    std::map<std::string, std::string> mResolved;   // name as given -> file
    // Font files stay in memory while fonts made from them are open.
    std::map<std::string, std::shared_ptr<std::string>> mData;
    std::map<std::pair<std::string, unsigned>, TTF_Font*> mFonts;
    bool mFallbackFailed = false;
};

} // namespace GX50
