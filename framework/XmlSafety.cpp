#include "XmlSafety.h"
#include "kvWriteDbg.h"

#include <tinyxml.h>

#include <cctype>
#include <cstring>

namespace GX50 {

namespace {

// A walk over the text that steps exactly as TinyXML's parser does while the parse
// succeeds (its white space, names, entities, multi-byte characters, comments, CDATA,
// declarations and unknown tags), so that the element nesting it counts is the nesting
// TinyXML recurses through. Where TinyXML would stop with an error the walk may differ:
// the parser does not recurse any further there.
class NestingWalk {
public:
    explicit NestingWalk(const char* text) : mP(text) {}

    // False with why set when the text nests deeper than the limit or ends inside a
    // construct whose end TinyXML would step over (it then reads past the terminator).
    bool Run(std::string& why);

private:
    static bool IsWhite(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
    // TinyXML's notion of a letter: every byte from 127 up counts.
    static bool IsAlpha(unsigned char c) { return c < 127 ? std::isalpha(c) != 0 : true; }
    static bool IsAlphaNum(unsigned char c) { return c < 127 ? std::isalnum(c) != 0 : true; }
    static bool StartsWith(const char* p, const char* tag) { return std::strncmp(p, tag, std::strlen(tag)) == 0; }
    static bool StartsWithNoCase(const char* p, const char* tag);
    static const char* SkipWhite(const char* p);
    static const char* ReadName(const char* p);
    static const char* StepEntity(const char* p);
    static const char* StepChar(const char* p);

    enum class Step { kOk, kStop, kUnsafe };
    Step Node();
    Step Element();
    Step Attribute(bool& unsafe);
    Step QuotedText(char quote);
    Step Text();

    const char* mP;
    int mDepth = 0;
    std::string mWhy;
};

bool NestingWalk::StartsWithNoCase(const char* p, const char* tag) {
    for (; *tag; ++p, ++tag) {
        if (!*p || std::tolower(static_cast<unsigned char>(*p)) != std::tolower(static_cast<unsigned char>(*tag)))
            return false;
    }
    return true;
}

const char* NestingWalk::SkipWhite(const char* p) {
    while (*p) {
        const auto* u = reinterpret_cast<const unsigned char*>(p);
        // Byte-order marks and the two non-characters next to them are skipped like space.
        if (u[0] == 0xEF && ((u[1] == 0xBB && u[2] == 0xBF) || (u[1] == 0xBF && (u[2] == 0xBE || u[2] == 0xBF)))) {
            p += 3;
            continue;
        }
        if (!IsWhite(*p)) break;
        ++p;
    }
    return p;
}

const char* NestingWalk::ReadName(const char* p) {
    if (!*p || !(IsAlpha(static_cast<unsigned char>(*p)) || *p == '_')) return nullptr;
    while (*p && (IsAlphaNum(static_cast<unsigned char>(*p)) || *p == '_' || *p == '-' || *p == '.' || *p == ':')) ++p;
    return p;
}

// A character reference jumps to the first ';' after it when only digits lie between
// that ';' and the nearest '#' or 'x' before it, whatever comes in between: so must we.
const char* NestingWalk::StepEntity(const char* p) {
    if (p[1] == '#' && p[2]) {
        const bool hex = p[2] == 'x';
        if (hex && !p[3]) return nullptr;
        const char* semicolon = std::strchr(p + (hex ? 3 : 2), ';');
        if (!semicolon) return nullptr;
        for (const char* q = semicolon - 1; *q != (hex ? 'x' : '#'); --q) {
            if (!(hex ? std::isxdigit(static_cast<unsigned char>(*q)) : std::isdigit(static_cast<unsigned char>(*q))))
                return nullptr;
        }
        return semicolon + 1;
    }
    for (const char* named : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"})
        if (StartsWith(p, named)) return p + std::strlen(named);
    return p + 1;
}

// One character of text: a multi-byte sequence is stepped over whole, whatever it holds.
const char* NestingWalk::StepChar(const char* p) {
    const int length = TiXmlBase::utf8ByteTable[static_cast<unsigned char>(*p)];
    if (length == 1) return *p == '&' ? StepEntity(p) : p + 1;
    return length > 1 ? p + length : nullptr;
}

NestingWalk::Step NestingWalk::QuotedText(char quote) {
    while (*mP && *mP != quote) {
        mP = StepChar(mP);
        if (!mP) return Step::kStop;
    }
    if (!*mP) {
        mWhy = "unterminated attribute value";
        return Step::kUnsafe;
    }
    ++mP;
    return Step::kOk;
}

NestingWalk::Step NestingWalk::Attribute(bool& unsafe) {
    mP = SkipWhite(mP);
    const char* p = ReadName(mP);
    if (!p) return Step::kStop;
    p = SkipWhite(p);
    if (*p != '=') return Step::kStop;
    mP = SkipWhite(p + 1);
    if (*mP == '"' || *mP == '\'') {
        const char quote = *mP++;
        const Step step = QuotedText(quote);
        unsafe = step == Step::kUnsafe;
        return step;
    }
    while (*mP && !IsWhite(*mP) && *mP != '/' && *mP != '>') {
        if (*mP == '"' || *mP == '\'') return Step::kStop;
        ++mP;
    }
    return Step::kOk;
}

NestingWalk::Step NestingWalk::Text() {
    mP = SkipWhite(mP);
    while (*mP && *mP != '<') {
        mP = IsWhite(*mP) ? mP + 1 : StepChar(mP);
        if (!mP) return Step::kStop;
    }
    return Step::kOk;
}

// The start tag of an element, up to its content (which Node goes on with) or its end.
NestingWalk::Step NestingWalk::Element() {
    mP = ReadName(SkipWhite(mP + 1));
    if (!mP) return Step::kStop;
    for (;;) {
        mP = SkipWhite(mP);
        if (!*mP) return Step::kStop;
        if (*mP == '/') return mP[1] == '>' ? (mP += 2, Step::kOk) : Step::kStop;
        if (*mP == '>') {
            ++mP;
            if (++mDepth > kMaxXmlDepth) {
                mWhy = "elements nested deeper than " + std::to_string(kMaxXmlDepth) + " levels";
                return Step::kUnsafe;
            }
            return Step::kOk;
        }
        bool unsafe = false;
        const Step step = Attribute(unsafe);
        if (step != Step::kOk) return step;
    }
}

// One node at mP (after white space): a declaration, comment, CDATA, unknown tag or the
// start of an element.
NestingWalk::Step NestingWalk::Node() {
    if (StartsWithNoCase(mP, "<?xml")) {
        mP += 5;
        while (*mP) {
            if (*mP == '>') {
                ++mP;
                return Step::kOk;
            }
            mP = SkipWhite(mP);
            if (StartsWithNoCase(mP, "version") || StartsWithNoCase(mP, "encoding") ||
                StartsWithNoCase(mP, "standalone")) {
                bool unsafe = false;
                const Step step = Attribute(unsafe);
                if (step != Step::kOk) return step;
            } else {
                while (*mP && *mP != '>' && !IsWhite(*mP)) ++mP;
            }
        }
        return Step::kStop;
    }
    if (StartsWith(mP, "<!--") || StartsWith(mP, "<![CDATA[")) {
        const bool comment = mP[2] == '-';
        const char* end = std::strstr(mP + (comment ? 4 : 9), comment ? "-->" : "]]>");
        if (!end) {
            mWhy = comment ? "unterminated comment" : "unterminated CDATA section";
            return Step::kUnsafe;
        }
        mP = end + 3;
        return Step::kOk;
    }
    if (!StartsWith(mP, "<!") && (IsAlpha(static_cast<unsigned char>(mP[1])) || mP[1] == '_')) return Element();
    // Anything else is an unknown tag, read up to the first '>'.
    const char* end = std::strchr(mP + 1, '>');
    mP = end ? end + 1 : mP + std::strlen(mP);
    return Step::kOk;
}

bool NestingWalk::Run(std::string& why) {
    mP = SkipWhite(mP);
    while (*mP) {
        if (*mP != '<') {
            // Text outside every element ends TinyXML's parse; inside one it is content.
            if (mDepth == 0) return true;
            if (Text() != Step::kOk) return true;
            continue;
        }
        Step step;
        if (mDepth > 0 && StartsWith(mP, "</")) {
            // A matching end tag is "</name>": the first '>' ends it.
            const char* end = std::strchr(mP, '>');
            if (!end) return true;
            mP = end + 1;
            --mDepth;
            step = Step::kOk;
        } else {
            step = Node();
        }
        if (step == Step::kUnsafe) {
            why = mWhy;
            return false;
        }
        if (step == Step::kStop) return true;
        mP = SkipWhite(mP);
    }
    return true;
}

} // namespace

bool IsSafeXmlText(const char* text, size_t size, std::string& why) {
    if (!text) {
        why = "no text";
        return false;
    }
    if (const void* nul = std::memchr(text, 0, size)) {
        why = "NUL byte at offset " + std::to_string(static_cast<const char*>(nul) - text);
        return false;
    }
    // Only the last three bytes can start a sequence that runs past the end. TinyXML's
    // own table of sequence lengths decides, since that is what its reader steps by.
    const size_t first = size > 3 ? size - 3 : 0;
    for (size_t i = first; i < size; ++i) {
        const int step = TiXmlBase::utf8ByteTable[static_cast<unsigned char>(text[i])];
        if (step > 1 && i + size_t(step) > size) {
            why = "truncated UTF-8 sequence at the end (offset " + std::to_string(i) + ")";
            return false;
        }
    }
    // TinyXML recurses once per nested element and has no limit of its own.
    return NestingWalk(text).Run(why);
}

bool ParseXmlText(TiXmlDocument& doc, const std::string& text, const std::string& fileName) {
    doc.Clear();
    doc.ClearError();
    std::string why;
    if (!IsSafeXmlText(text.c_str(), text.size(), why)) {
        kvWriteDbgLine(fileName + ": not parsed: " + why);
        return false;
    }
    // Our data is UTF-8 whether or not it says so; in TinyXML's legacy mode "&#233;"
    // would become a single Latin-1 byte.
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (doc.Error()) {
        kvWriteDbgLine(fileName + ": XML error: " + doc.ErrorDesc() + " (row " + std::to_string(doc.ErrorRow()) +
                       ", column " + std::to_string(doc.ErrorCol()) + ")");
        return false;
    }
    return true;
}

} // namespace GX50
