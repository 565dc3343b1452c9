#pragma once
#include <memory>
#include <string>
#include <vector>

class cTextFont;

// The process-wide registry of bitmap fonts: each font is loaded once, on its first request,
// and shared from then on; fonts are never reloaded or removed while the program runs.
//
// The registry itself is never destroyed (its fonts hold textures, which must not outlive the
// framework's own statics); the application's shutdown calls Clear while the renderer lives.
class cFontManager {
public:
    static cFontManager& Instance();

    virtual ~cFontManager();
    // Lets go of every font (text graphics still holding one keep it).
    void Clear() { mFonts.clear(); }

    // The font of that name (no extension), loaded on the first request. A font none of whose
    // files could be read stays registered without glyphs, so a second request makes no new
    // attempt. "" gives the first font loaded, or null before any.
    std::shared_ptr<cTextFont> GetFont(const std::string& name);

    size_t GetFontCount() const { return mFonts.size(); }

private:
    cFontManager() = default;

    std::vector<std::shared_ptr<cTextFont>> mFonts;  // in load order
};
