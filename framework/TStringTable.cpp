/*
 * Reads the string XML into a map from id to text in one language and answers lookups from it.
 * ReadConfiguredLanguage picks the language from the config file. Load keeps each "string"
 * element's text in that language, falling back to its english attribute. Every lookup goes
 * through Find, which runs the default Load once; mLoaded is set even when that load fails, so a
 * failed load is not retried.
 */
#include "TStringTable.h"
#include "TFile.h"
#include "XmlSafety.h"
#include "kvStrFormat.h"
#include "kvWriteDbg.h"

#include <tinyxml.h>

namespace GX50 {

const char* const TStringTable::kMissing = "#####";

namespace {

const char* const kDefaultLanguage = "english";

// Only the ASCII capitals A to Z are lowered; the bytes of a non-ASCII UTF-8 name pass through
// unchanged.
std::string AsciiLower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

} // namespace

std::string TStringTable::ReadConfiguredLanguage(const std::string& configName) {
    std::string text;
    if (!TFile::ReadAll(configName, text)) return kDefaultLanguage;  // no config: the default, quietly
    TiXmlDocument doc;
    if (!ParseXmlText(doc, text, configName)) return kDefaultLanguage;
    const TiXmlElement* root = doc.FirstChildElement("root");
    const TiXmlElement* app = root ? root->FirstChildElement("application") : nullptr;
    const char* language = app ? app->Attribute("language") : nullptr;
    if (!language || !*language) return kDefaultLanguage;
    return AsciiLower(language);
}

bool TStringTable::Load(const std::string& fileName) { return Load(fileName, ReadConfiguredLanguage()); }

bool TStringTable::Load(const std::string& fileName, const std::string& language) {
    // Set before any early return, so a failed load leaves an empty table that Find will not
    // reload, and every lookup answers kMissing.
    mLoaded = true;
    mTexts.clear();
    // Lowering here means the language attributes in the file must be written in lower case to
    // match; an empty language becomes "english".
    mLanguage = AsciiLower(language.empty() ? std::string(kDefaultLanguage) : language);

    std::string text;
    if (!TFile::ReadAll(fileName, text)) {
        kvWriteDbgLine(fileName + ": missing or unreadable; the string table is empty");
        return false;
    }
    TiXmlDocument doc;
    if (!ParseXmlText(doc, text, fileName)) return false;  // logged there
    const TiXmlElement* root = doc.RootElement();
    if (!root || root->ValueStr() != "strings") {
        kvWriteDbgLine(fileName + ": the root element is not \"strings\"; the string table is empty");
        return false;
    }
    for (const TiXmlElement* e = root->FirstChildElement("string"); e; e = e->NextSiblingElement("string")) {
        const char* id = e->Attribute("id");
        if (!id || !*id) {
            kvWriteDbgLine(fileName + ": line " + std::to_string(e->Row()) + ": \"string\" without \"id\"; skipped");
            continue;
        }
        // The language's text, else the English one, so an untranslated entry still reads.
        const char* value = e->Attribute(mLanguage.c_str());
        if (!value) value = e->Attribute(kDefaultLanguage);
        // An entry with neither the language's attribute nor the english one is dropped without a
        // log line.
        if (!value) continue;
        // emplace leaves an existing entry untouched, so for a duplicate id the first definition
        // stays and the later one is only logged.
        if (!mTexts.emplace(id, value).second)
            kvWriteDbgLine(fileName + ": line " + std::to_string(e->Row()) + ": string \"" + id +
                           "\" defined again; the first is kept");
    }
    return true;
}

const std::string* TStringTable::Find(const str& id) {
    // The first lookup loads "strings.xml" in the configured language.
    if (!mLoaded) Load();
    const auto it = mTexts.find(id.std_string());
    // The pointer refers into mTexts and stays valid until the next Load clears the map.
    return it == mTexts.end() ? nullptr : &it->second;
}

str TStringTable::GetString(const str& id) {
    const std::string* text = Find(id);
    return text ? str(*text) : str(kMissing);
}

str TStringTable::GetString(const str& id, const str& p1, const str& p2, const str& p3, const str& p4,
                            const str& p5) {
    const std::string* text = Find(id);
    if (!text) return str(kMissing);
    return kvStrFormat::ProcessFormat(*text, {p1, p2, p3, p4, p5});
}

bool TStringTable::StringExists(const str& id) { return Find(id) != nullptr; }

} // namespace GX50
