#pragma once
#include <string>
#include <unordered_map>

#include "str.h"

namespace GX50 {

// The localized texts of the game, by id, in one language. The file is "strings.xml"
// (found like every game file: the game folder, then "assets/"); its format is described
// in docs/strings.md. The language is the "language" attribute of "root/application" in
// "assets/config.xml", "english" when that is missing.
//
// The table loads itself on first use. A missing or malformed file is one log line and
// an empty table: every lookup then answers "#####".
class TStringTable {
public:
    // The answer for an id the table does not hold.
    static const char* const kMissing;  // "#####"

    TStringTable() = default;

    // Set by the application at start-up, just before its first lookup (the window
    // title). Lookups work without it: the table loads itself on first use either way.
    bool mInitialized = false;

    // The text of id in the current language, or "#####".
    str GetString(const str& id);
    // The text of id used as a format for up to five text parameters (kvStrFormat: each
    // "%s" takes the next parameter); "#####" when the id is missing.
    str GetString(const str& id, const str& p1, const str& p2 = str(), const str& p3 = str(),
                  const str& p4 = str(), const str& p5 = str());
    bool StringExists(const str& id);

    // Loads a table file in the configured language (replacing the current contents).
    // False, with one log line and an empty table, when the file is missing or malformed.
    bool Load(const std::string& fileName = "strings.xml");
    // Loads a table file in the given language.
    bool Load(const std::string& fileName, const std::string& language);
    bool IsLoaded() const { return mLoaded; }
    const std::string& GetLanguage() const { return mLanguage; }
    size_t GetCount() const { return mTexts.size(); }

    // The configured language: "root/application" "language" of configName, lower-cased;
    // "english" when the file, the element or the attribute is missing or empty.
    static std::string ReadConfiguredLanguage(const std::string& configName = "assets/config.xml");

private:
    const std::string* Find(const str& id);

    bool mLoaded = false;  // a load was attempted (successful or not)
    std::string mLanguage;
    std::unordered_map<std::string, std::string> mTexts;
};

} // namespace GX50
