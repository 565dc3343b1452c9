/*
 * Byte-by-byte text helpers over views and strings: splitting at a delimiter, a numeric-character
 * check, cleaning text into a path component, and ASCII upper-casing.
 */
#include "core/StringHelpers.h"

std::vector<std::string> SplitString(std::string_view text, std::string_view delimiter, bool keepEmpty,
                                     bool wholeWhenNoDelimiter) {
    std::vector<std::string> pieces;
    // An empty delimiter would match at every position, so it is handled like one that never
    // occurs.
    if (delimiter.empty() || text.find(delimiter) == std::string_view::npos) {
        if (wholeWhenNoDelimiter) pieces.emplace_back(text);
        return pieces;
    }
    size_t begin = 0;
    while (true) {
        const size_t at = text.find(delimiter, begin);
        const std::string_view piece = text.substr(begin, at == std::string_view::npos ? std::string_view::npos : at - begin);
        if (keepEmpty || !piece.empty()) pieces.emplace_back(piece);
        if (at == std::string_view::npos) break;
        // Splitting "a,,b" at "," with keepEmpty gives "a", "", "b"; without it, "a" and "b".
        begin = at + delimiter.size();
    }
    return pieces;
}

bool StrIsNumber(std::string_view text) {
    for (char c : text)
        if (!(c == '+' || c == '-' || (c >= '0' && c <= '9'))) return false;
    return true;
}

std::string ToPathComponent(std::string_view text, std::string_view fallback) {
    std::string out;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) continue;
        // Dots are dropped only while nothing has been kept, so "..a.b" becomes "a.b" and ".."
        // falls back.
        if (c == '.' && out.empty()) continue;
        out += c;
    }
    return out.empty() ? std::string(fallback) : out;
}

void UpperCaseAscii(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
}
