/*
 * Looks up TrueType fonts by name and size, caching three things: which file a name resolves to,
 * the bytes read from each file, and each font already opened at a given size. A name resolves
 * through an optional XML mapping, then through the fonts folder, then as a path, and falls back
 * to a fixed system font when none of these works. GetFont loads the mapping on first use and
 * opens fonts from memory held in mData. Clear resets everything, so the mapping is read again on
 * the next lookup.
 */
#include "TFontRegistry.h"
#include "TFile.h"
#include "XmlSafety.h"
#include "kvWriteDbg.h"

#include <SDL_ttf.h>
#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace GX50 {

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The comparison ignores case only on the file's side, so suffix must be given in lower case:
// "Serif.TTF" matches ".ttf".
bool EndsWith(const std::string& s, const char* suffix) {
    const std::string x = suffix;
    return s.size() >= x.size() && Lower(s.substr(s.size() - x.size())) == x;
}

} // namespace

TFontRegistry& TFontRegistry::GetInstance() {
    static TFontRegistry instance;
    return instance;
}

TFontRegistry::~TFontRegistry() { Clear(); }

void TFontRegistry::Clear() {
    // After TTF_Quit the fonts are gone already; closing them again would crash.
    if (TTF_WasInit())
        for (auto& entry : mFonts) TTF_CloseFont(entry.second);
    mFonts.clear();
    mData.clear();
    mMapping.clear();
    mResolved.clear();
    mMappingLoaded = false;
    mFallbackFailed = false;
}

void TFontRegistry::LoadMapping() {
    // Set before reading, so a missing or unparsable mapping file is tried once rather than on
    // every lookup.
    mMappingLoaded = true;
    std::string text;
    if (!TFile::ReadAll(kMappingFile, text)) return;  // the mapping is optional
    TiXmlDocument doc;
    if (!ParseXmlText(doc, text, kMappingFile)) return;
    const TiXmlElement* root = doc.RootElement();
    for (const TiXmlElement* e = root ? root->FirstChildElement("font") : nullptr; e; e = e->NextSiblingElement("font")) {
        const char* name = e->Attribute("name");
        const char* file = e->Attribute("file");
        if (!name || !*name || !file || !*file) {
            kvWriteDbgLine(std::string(kMappingFile) + ": \"font\" without \"name\" or \"file\"; skipped");
            continue;
        }
        // Keys are lowered so lookups ignore case; a later entry with the same name replaces an
        // earlier one.
        mMapping[Lower(name)] = file;
    }
}

std::string TFontRegistry::FindFontFile(const std::string& name) {
    // Keyed by the name exactly as given, so "Sans" and "sans" are each resolved once and cached
    // separately.
    if (auto it = mResolved.find(name); it != mResolved.end()) return it->second;
    if (!mMappingLoaded) LoadMapping();
    std::string file;
    if (!name.empty()) {
        if (auto it = mMapping.find(Lower(name)); it != mMapping.end()) {
            if (TFile::Exists(it->second)) file = it->second;
            else kvWriteDbgLine(std::string(kMappingFile) + ": font \"" + name + "\": file " + it->second + " not found");
        }
        // Order of preference: the mapping, then fonts/<name>.ttf, then fonts/<name>.otf, then the
        // name itself as a path. Each is tried only while file is still empty.
        for (const std::string& candidate : {"fonts/" + name + ".ttf", "fonts/" + name + ".otf"})
            if (file.empty() && TFile::Exists(candidate)) file = candidate;
        if (file.empty() && (EndsWith(name, ".ttf") || EndsWith(name, ".otf")) && TFile::Exists(name)) file = name;
        if (file.empty()) kvWriteDbgLine("fonts: font \"" + name + "\" not found; using DejaVu Sans");
    }
    // An empty name goes straight to the fallback font without a log line.
    if (file.empty()) file = kFallbackFont;
    mResolved[name] = file;
    return file;
}

TTF_Font* TFontRegistry::GetFont(const std::string& name, unsigned size) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        kvWriteDbg("fonts: the font library cannot start: %s", TTF_GetError());
        return nullptr;
    }
    // A size of 0 becomes 1, and 5000 becomes 1000.
    size = std::clamp(size, 1u, 1000u);
    std::string file = FindFontFile(name);
    // The first pass uses the resolved file. If that cannot be opened, the second pass uses the
    // fallback font. When the resolved file already is the fallback, only one pass runs.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (auto it = mFonts.find({file, size}); it != mFonts.end()) return it->second;
        std::shared_ptr<std::string>& data = mData[file];
        if (!data) {
            auto bytes = std::make_shared<std::string>();
            bool read;
            if (file == kFallbackFont) {
                // A system file, outside the game's folders.
                std::ifstream in(file, std::ios::binary);
                std::ostringstream ss;
                ss << in.rdbuf();
                *bytes = ss.str();
                // Reaching end of file counts as a good read, but an empty file counts as a
                // failure.
                read = in.good() || in.eof();
                read = read && !bytes->empty();
            } else {
                read = TFile::ReadAll(file, *bytes);
            }
            if (read) data = bytes;
        }
        TTF_Font* font = nullptr;
        if (data) {
            SDL_RWops* rw = SDL_RWFromConstMem(data->data(), int(data->size()));
            // The last argument, 1, lets SDL_ttf close the RWops together with the font. The bytes
            // themselves stay owned by mData.
            font = rw ? TTF_OpenFontRW(rw, 1, int(size)) : nullptr;
        }
        if (font) {
            mFonts[{file, size}] = font;
            return font;
        }
        if (file == kFallbackFont) break;
        kvWriteDbgLine("fonts: " + file + " cannot be opened (" + TTF_GetError() + "); using DejaVu Sans");
        mData.erase(file);
        file = kFallbackFont;
        // Later calls with this name go straight to the fallback font.
        mResolved[name] = file;
    }
    // The failure is logged only once until Clear resets the flag.
    if (!mFallbackFailed) kvWriteDbgLine(std::string("fonts: the fallback font ") + kFallbackFont + " cannot be opened");
    mFallbackFailed = true;
    return nullptr;
}

} // namespace GX50
