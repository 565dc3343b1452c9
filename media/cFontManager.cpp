/*
 * Looks fonts up by name in load order, and on a miss loads one and appends it, so each name is
 * loaded at most once.
 */
#include "media/cFontManager.h"

#include "media/cTextFont.h"

cFontManager& cFontManager::Instance() {
    // Reachable to the end, never destroyed: see the header.
    static cFontManager* instance = new cFontManager;
    return *instance;
}

cFontManager::~cFontManager() = default;

std::shared_ptr<cTextFont> cFontManager::GetFont(const std::string& name) {
    // An empty name never loads anything.
    if (name.empty()) return mFonts.empty() ? nullptr : mFonts.front();
    for (const std::shared_ptr<cTextFont>& font : mFonts)
        if (font->name == name) return font;
    auto font = std::make_shared<cTextFont>();
    font->Load(name);
    // Registered whatever Load achieved, so a failed font is not retried.
    mFonts.push_back(font);
    return font;
}
