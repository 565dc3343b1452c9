#include "core/XmlHelpers.h"

#include "core/MathHelpers.h"

#include "framework/TFile.h"
#include "framework/XmlSafety.h"
#include "framework/kvWriteDbg.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>
#include <utility>


std::vector<stXmlSubstitution> XmlSubstitutionTable;

namespace {

// The document's name for log lines ("" for parsed texts).
std::string DocumentName(const TiXmlNode* node) {
    const TiXmlDocument* doc = node ? node->GetDocument() : nullptr;
    return doc && doc->Value() ? std::string(doc->Value()) : std::string();
}

const char* RawAttribute(TiXmlNode* node, const char* name) {
    if (!node || !name) return nullptr;
    TiXmlElement* element = node->ToElement();
    return element ? element->Attribute(name) : nullptr;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Parses text into doc as UTF-8 after the safety check; a refusal or a parse error is
// logged once under name.
bool ParseChecked(TiXmlDocument* doc, const std::string& text, const std::string& name) {
    std::string why;
    if (!GX50::IsSafeXmlText(text.c_str(), text.size(), why)) {
        kvWriteDbgLine(name + ": not parsed: " + why);
        return false;
    }
    doc->Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (doc->Error()) {
        kvWriteDbgLine(name + ": XML error: " + doc->ErrorDesc() + " (row " + std::to_string(doc->ErrorRow()) +
                       ", column " + std::to_string(doc->ErrorCol()) + ")");
        return false;
    }
    return true;
}

} // namespace

std::string XmlNodeDocName(const TiXmlNode* node) {
    const std::string name = DocumentName(node);
    return name.empty() ? std::string("XML text") : name;
}

void XmlLoadDocument(stXmlDoc* out, const char* path) {
    const std::string name = path ? path : "";
    // The document carries its file name, so attribute readers can name it in log lines.
    out->document = new TiXmlDocument(name);
    out->loaded = false;
    out->reserved = 0;
    out->fileName = name;
    std::string text;
    if (name.empty() || !GX50::TFile::ReadAll(name, text)) return;
    out->loaded = ParseChecked(out->document, text, name);
}

void XmlParseDocument(stXmlDoc* out, const char* text) {
    out->document = new TiXmlDocument();
    out->loaded = false;
    out->reserved = 0;
    out->fileName.clear();
    if (!text) return;
    out->loaded = ParseChecked(out->document, text, "XML text");
}

void XmlFreeDocument(stXmlDoc* doc) {
    if (!doc) return;
    delete doc->document;
    doc->document = nullptr;
    doc->loaded = false;
    doc->reserved = 0;
    doc->fileName.clear();
}

const char* XmlDocName(const stXmlDoc* doc) {
    return doc && !doc->fileName.empty() ? doc->fileName.c_str() : "(object XML)";
}

std::string XmlDescribeError(const stXmlDoc& doc) {
    if (doc.loaded) return std::string();
    if (!doc.document || !doc.document->Error()) return "missing or unreadable";
    std::string text = doc.document->ErrorDesc() ? doc.document->ErrorDesc() : "parse error";
    if (doc.document->ErrorRow() > 0) text = "line " + std::to_string(doc.document->ErrorRow()) + ": " + text;
    return text;
}

TiXmlNode* XmlFindPath(TiXmlNode* start, const char* path) {
    if (!path || !*path) return start;
    // A single name, as most callers ask for, needs no copy of its component.
    if (!std::strpbrk(path, "/\\")) return start ? start->FirstChild(path) : nullptr;
    // Walked with views: a path has no length limit.
    std::string_view rest(path);
    TiXmlNode* node = start;
    std::string component;
    while (!rest.empty()) {
        if (!node) return nullptr;
        size_t end = 0;
        while (end < rest.size() && !IsSeparator(rest[end])) ++end;
        component.assign(rest.substr(0, end));
        if (component.empty()) return nullptr;
        node = node->FirstChild(component.c_str());
        if (!node) return nullptr;
        rest.remove_prefix(end < rest.size() ? end + 1 : end);
    }
    return node;
}

void XmlForEachChild(stXmlDoc* doc, TiXmlNode* start, const char* path, XmlNodeCallback callback, void* context) {
    const char* name = path ? path : "";
    for (TiXmlNode* node = XmlFindPath(start, path); node && node != (doc ? doc->document : nullptr); node = node->NextSibling(name))
        callback(doc, node, context);
}

void XmlForEachSibling(stXmlDoc* doc, const char* path, XmlNodeCallback callback, void* context) {
    for (TiXmlNode* node = XmlFindPath(doc->document, path); node && node != doc->document; node = node->NextSibling())
        if (!callback(doc, node, context)) break;
}

int XmlCountNodes(stXmlDoc* doc, TiXmlNode* start, const char* path) {
    const char* name = path ? path : "";
    int count = 0;
    for (TiXmlNode* node = XmlFindPath(start, path); node && node != (doc ? doc->document : nullptr); node = node->NextSibling(name))
        ++count;
    return count;
}

std::string XmlApplySubstitutions(const char* text) {
    // Enough for any real value; a table whose replacements keep making new occurrences (e.g.
    // "ab" -> "bbaa") would otherwise grow the value for ever.
    constexpr int kMaxReplacements = 4096;
    static std::set<std::pair<std::string, std::string>> reported;
    const auto reportOnce = [](const stXmlSubstitution& entry, const char* what) {
        if (reported.emplace(entry.pattern, entry.replacement).second)
            kvWriteDbgLine("XML substitution \"" + entry.pattern + "\" -> \"" + entry.replacement + "\": " + what);
    };
    std::string value = text ? text : "";
    for (const stXmlSubstitution& entry : XmlSubstitutionTable) {
        // An empty pattern matches everywhere: it would never stop.
        if (entry.pattern.empty()) {
            reportOnce(entry, "empty pattern; ignored");
            continue;
        }
        // A replacement holding its own pattern would be found again at once: such an entry
        // makes one pass, resuming after what it inserted.
        if (entry.replacement.find(entry.pattern) != std::string::npos) {
            reportOnce(entry, "replacement contains its pattern; replaced once per occurrence");
            for (size_t at = value.find(entry.pattern); at != std::string::npos;
                 at = value.find(entry.pattern, at + entry.replacement.size()))
                value.replace(at, entry.pattern.size(), entry.replacement);
            continue;
        }
        // Otherwise each replacement restarts the search from the beginning, so occurrences
        // that a replacement forms with its neighbours are replaced too.
        int replacements = 0;
        for (size_t at = value.find(entry.pattern); at != std::string::npos; at = value.find(entry.pattern)) {
            if (++replacements > kMaxReplacements) {
                reportOnce(entry, "still matching after 4096 replacements; stopped there");
                break;
            }
            value.replace(at, entry.pattern.size(), entry.replacement);
        }
    }
    return value;
}

bool XmlAttrString(TiXmlNode* node, const char* name, std::string* out) {
    const char* raw = RawAttribute(node, name);
    if (!raw) return false;
    // Most values are read with no table: straight into the output, no copy in between.
    if (XmlSubstitutionTable.empty()) out->assign(raw);
    else *out = XmlApplySubstitutions(raw);
    return true;
}

bool XmlAttrCString(TiXmlNode* node, const char* name, char* out, size_t outSize) {
    const char* raw = RawAttribute(node, name);
    if (!raw || std::strlen(raw) >= 511) return false;
    // The substituted value may be longer than the raw one: it must fit the caller's buffer.
    const std::string value = XmlApplySubstitutions(raw);
    if (value.size() + 1 > outSize) {
        kvWriteDbg("%s: attribute \"%s\" is %zu characters long, more than the %zu allowed; ignored",
                   DocumentName(node).c_str(), name, value.size(), outSize ? outSize - 1 : 0);
        return false;
    }
    std::memcpy(out, value.c_str(), value.size() + 1);
    return true;
}

namespace {

// Saturates finite values beyond the float range: their float conversion is undefined.
// "inf" and "nan" convert as they are and stay for the callers' own checks.
float ParseFloat(const char* text) {
    const double d = std::atof(text);
    return !std::isfinite(d) ? float(d) : d > FLT_MAX ? FLT_MAX : d < -FLT_MAX ? -FLT_MAX : float(d);
}

// atoi semantics, but a value beyond the int range saturates instead of being undefined.
int ParseInt(const char* text) {
    return SaturateToInt(std::strtoll(text, nullptr, 10));
}

TiXmlElement* ChildElement(TiXmlNode* element, const char* child) {
    return element ? element->FirstChildElement(child) : nullptr;
}

// The attribute's value after the substitution table: the raw text itself while the table is
// empty (no copy), else the substituted copy held in scratch. Null when the attribute is missing.
const char* AttrValue(TiXmlNode* node, const char* name, std::string& scratch) {
    const char* raw = RawAttribute(node, name);
    if (!raw || XmlSubstitutionTable.empty()) return raw;
    scratch = XmlApplySubstitutions(raw);
    return scratch.c_str();
}

} // namespace

bool XmlAttrInt(TiXmlNode* node, const char* name, int* out) {
    std::string scratch;
    const char* value = AttrValue(node, name, scratch);
    if (!value) return false;
    *out = ParseInt(value);
    return true;
}

bool XmlAttrUInt(TiXmlNode* node, const char* name, unsigned* out) {
    int value = 0;
    if (!XmlAttrInt(node, name, &value)) return false;
    *out = unsigned(value);
    return true;
}

bool XmlAttrFloat(TiXmlNode* node, const char* name, float* out) {
    std::string scratch;
    const char* value = AttrValue(node, name, scratch);
    if (!value) return false;
    *out = ParseFloat(value);
    return true;
}

bool XmlChildTextBool(TiXmlNode* element, const char* child, bool* out) {
    TiXmlElement* node = ChildElement(element, child);
    if (!node) return false;
    StrParseBool(node->GetText() ? node->GetText() : "", out);
    return true;
}

bool XmlChildTextString(TiXmlNode* element, const char* child, std::string* out) {
    TiXmlElement* node = ChildElement(element, child);
    if (!node) return false;
    *out = node->GetText() ? node->GetText() : "";
    return true;
}

bool XmlChildTextInt(TiXmlNode* element, const char* child, int* out) {
    TiXmlElement* node = ChildElement(element, child);
    if (!node) return false;
    *out = node->GetText() ? ParseInt(node->GetText()) : 0;
    return true;
}

bool XmlChildTextFloat(TiXmlNode* element, const char* child, float* out) {
    TiXmlElement* node = ChildElement(element, child);
    if (!node) return false;
    *out = node->GetText() ? ParseFloat(node->GetText()) : 0.0f;
    return true;
}

bool StrParseBool(const char* text, bool* out) {
    if (!text) return false;
    if (std::strcmp(text, "true") == 0 || std::strcmp(text, "1") == 0) {
        *out = true;
        return true;
    }
    if (std::strcmp(text, "false") == 0 || std::strcmp(text, "0") == 0) {
        *out = false;
        return true;
    }
    return false;
}

bool StrAssign(const char* text, std::string* out) {
    *out = text ? text : "";
    return true;
}

bool XmlAttrBool(TiXmlNode* node, const char* name, bool* out) {
    std::string scratch;
    const char* value = AttrValue(node, name, scratch);
    return value && StrParseBool(value, out);
}

bool XmlChildColor(TiXmlNode* parent, const char* childPath, GX50::TColor* out) {
    TiXmlNode* child = XmlFindPath(parent, childPath);
    if (!child) return false;
    const float scale = 1.0f / 255.0f;
    float v = 0.0f;
    if (XmlAttrFloat(child, "r", &v)) out->r = v * scale;
    if (XmlAttrFloat(child, "g", &v)) out->g = v * scale;
    if (XmlAttrFloat(child, "b", &v)) out->b = v * scale;
    if (XmlAttrFloat(child, "a", &v)) out->a = v * scale;
    return true;
}

bool XmlChildVec2(TiXmlNode* parent, const char* childPath, GX50::TVec2* out) {
    TiXmlNode* child = XmlFindPath(parent, childPath);
    if (!child) return false;
    XmlAttrFloat(child, "x", &out->x);
    XmlAttrFloat(child, "y", &out->y);
    return true;
}

GX50::TRect XmlAttrRectXYWH(TiXmlNode* node) {
    int x = 0, y = 0, w = 0, h = 0;
    XmlAttrInt(node, "x", &x);
    XmlAttrInt(node, "y", &y);
    XmlAttrInt(node, "w", &w);
    XmlAttrInt(node, "h", &h);
    return GX50::TRect(x, y, SaturatingAdd(x, w), SaturatingAdd(y, h));
}
