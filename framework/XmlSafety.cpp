#include "XmlSafety.h"
#include "kvWriteDbg.h"

#include <tinyxml.h>

#include <cstring>

namespace GX50 {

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
    return true;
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
