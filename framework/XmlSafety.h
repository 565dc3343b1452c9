#pragma once
#include <cstddef>
#include <string>

class TiXmlDocument;

namespace GX50 {

// Guards in front of TinyXML's parser. Debian's 2.6.2 has the fixes for its two known
// CVEs (the endless loop on a UTF-8 sequence starting 0xEF, the assertion on a NUL after
// white space), but its UTF-8 reader still steps over a multi-byte sequence whole without
// looking for the terminator: a text ending in a truncated sequence ("<a>\xEF") makes it
// read past the end of the buffer. Such texts, and texts with a NUL byte inside (which
// would hide the rest of the text from the parser), are refused here instead.
//
// The parser also recurses once per nested element with no limit of its own, so a text
// nested a few ten thousand levels deep overflows the stack, and it steps past the
// terminator of a text that ends inside a comment, a CDATA section or a quoted attribute
// value. Texts nested deeper than kMaxXmlDepth levels and such unterminated texts are
// refused too (docs/input-limits.md).

// The deepest element nesting a text may have; far beyond any real file.
constexpr int kMaxXmlDepth = 256;

// True when TinyXML may parse text[0..size) (text[size] must be the terminating NUL);
// otherwise false and why says what was wrong.
bool IsSafeXmlText(const char* text, size_t size, std::string& why);

// Parses a whole text into doc as UTF-8 after IsSafeXmlText. False on refusal or parse error,
// with one log line naming fileName and the reason (TinyXML's message with its row and
// column). doc is cleared first.
bool ParseXmlText(TiXmlDocument& doc, const std::string& text, const std::string& fileName);

} // namespace GX50
