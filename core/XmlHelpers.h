#pragma once
#include "framework/TColor.h"
#include "framework/TRect.h"
#include "framework/TVec2.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include <tinyxml.h>

// Helpers every XML reader of the engine goes through: load a document, find a node by a
// slash path, visit runs of like-named siblings, and read typed attributes.
//
// Every attribute reader returns false without touching its output for a null node, a node
// that is not an element or a missing attribute, so callers pre-load their default. Values
// pass through the substitution table before they are converted.

// One loaded document. The document object exists after every load or parse (even a failed
// one) and is owned here until XmlFreeDocument.
struct stXmlDoc {
    bool loaded = false;
    TiXmlDocument* document = nullptr;
    int reserved = 0;
    std::string fileName;
};

// One entry of the substitution table: every occurrence of pattern becomes replacement.
struct stXmlSubstitution {
    std::string pattern;
    std::string replacement;
};

// Applied in order to every attribute value read. Filled by the scene-object loader while an
// object's XML is read; empty otherwise.
extern std::vector<stXmlSubstitution> XmlSubstitutionTable;

using XmlNodeCallback = bool (*)(stXmlDoc* doc, TiXmlNode* node, void* context);

// Reads the file (game folder, then "assets/", any case) and parses it as UTF-8; loaded tells
// whether it parsed. A text that is refused or does not parse is logged here with the
// parser's message; a missing file is not (the loader knows what it was for).
void XmlLoadDocument(stXmlDoc* out, const char* path);
// Parses a text held in memory; no file name.
void XmlParseDocument(stXmlDoc* out, const char* text);
void XmlFreeDocument(stXmlDoc* doc);
// Why a document did not load: "missing or unreadable", or the parser's message with its line.
std::string XmlDescribeError(const stXmlDoc& doc);
// The document's file name for log lines; "(object XML)" for null or text parsed in memory.
const char* XmlDocName(const stXmlDoc* doc);
// The file name of the document a node belongs to, for log lines; "XML text" when it has none.
std::string XmlNodeDocName(const TiXmlNode* node);

// Walks "a/b/c" (or "a\b\c") from start, taking the first child of each name. A null or empty
// path gives start; a missing step (or an empty component) gives null.
TiXmlNode* XmlFindPath(TiXmlNode* start, const char* path);

// Calls callback for the node at path and each following sibling named path.
void XmlForEachChild(stXmlDoc* doc, TiXmlNode* start, const char* path, XmlNodeCallback callback, void* context);
// Calls callback for the node at path below the document and each following sibling of any
// name, until the callback returns false.
void XmlForEachSibling(stXmlDoc* doc, const char* path, XmlNodeCallback callback, void* context);
// 1 for the node at path plus 1 for each following sibling named path; 0 when none.
int XmlCountNodes(stXmlDoc* doc, TiXmlNode* start, const char* path);

// Calls fn(node) for each node, from the one at path onward through its following
// siblings, whose name equals path.
template <class Fn>
void XmlForEachChildFunctor(stXmlDoc* doc, TiXmlNode* start, const char* path, Fn fn) {
    TiXmlNode* node = XmlFindPath(start, path);
    const char* name = path ? path : "";
    for (; node && node != doc->document; node = node->NextSibling()) {
        if (std::strcmp(node->Value(), name) == 0) fn(node);
    }
}

bool XmlAttrString(TiXmlNode* node, const char* name, std::string* out);
// Into a caller's buffer of outSize bytes. False (output untouched) when the raw value has
// 511 characters or more, or when the substituted value does not fit (logged).
bool XmlAttrCString(TiXmlNode* node, const char* name, char* out, size_t outSize);
// atoi-style: leading number or 0; clamped to the int range.
bool XmlAttrInt(TiXmlNode* node, const char* name, int* out);
bool XmlAttrUInt(TiXmlNode* node, const char* name, unsigned* out);
// atof-style, narrowed to float.
bool XmlAttrFloat(TiXmlNode* node, const char* name, float* out);
// Exactly "true"/"1" or "false"/"0"; any other word is treated as missing.
bool XmlAttrBool(TiXmlNode* node, const char* name, bool* out);

// The child at childPath with optional "r", "g", "b", "a" (0..255, not clamped) scaled by
// 1/255 into the components present; false when the child is missing.
bool XmlChildColor(TiXmlNode* parent, const char* childPath, GX50::TColor* out);
// The child at childPath with optional "x", "y"; false when the child is missing.
bool XmlChildVec2(TiXmlNode* parent, const char* childPath, GX50::TVec2* out);
// The rectangle of the attributes "x", "y", "w", "h" (missing ones read 0); right and bottom
// saturate at the int range.
GX50::TRect XmlAttrRectXYWH(TiXmlNode* node);

// The settings convention: the text of the first child element named child is the value.
// False (output untouched) when there is no such child. A bool word that is not recognised
// leaves the output as it was; numbers read like the attribute readers (a missing text is 0).
bool XmlChildTextBool(TiXmlNode* element, const char* child, bool* out);
bool XmlChildTextString(TiXmlNode* element, const char* child, std::string* out);
bool XmlChildTextInt(TiXmlNode* element, const char* child, int* out);
bool XmlChildTextFloat(TiXmlNode* element, const char* child, float* out);

// The text with the substitution table applied, entry by entry in table order: each occurrence
// of the pattern is replaced and the search starts again from the beginning, until the pattern
// no longer occurs (at most 4096 times per entry). An empty pattern is ignored; an entry whose
// replacement contains its pattern makes one pass, resuming after each inserted replacement.
// Both are logged once per entry.
std::string XmlApplySubstitutions(const char* text);

bool StrParseBool(const char* text, bool* out);
bool StrAssign(const char* text, std::string* out);
