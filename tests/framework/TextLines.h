#pragma once
// The lines of a TrueType text as laid out at a font size, for the tests of where lines break.
#include "framework/TTextGraphic.h"
#include "framework/kv_utf8.h"

#include <string>
#include <vector>

namespace TextLines {

// The plain text cut into the lines laid out at a font size (0: the graphic's own), read from
// where a caret before each character stands. A blank dropped at a break ends its line.
inline std::vector<std::string> At(GX50::TTextGraphic& text, unsigned size) {
    const std::u32string plain = kv_utf8::to_utf32(text.GetPlainText());
    std::vector<std::u32string> lines;
    float y = 0.0f;
    for (size_t i = 0; i < plain.size(); ++i) {
        const float top = text.GetCaretPosition(i, size, nullptr).y;
        if (i == 0 || top != y) lines.emplace_back();
        y = top;
        lines.back() += plain[i];
    }
    std::vector<std::string> out;
    for (const std::u32string& line : lines) out.push_back(kv_utf8::from_utf32(line));
    return out;
}

// The lines as one string, each in brackets, for a readable comparison.
inline std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& line : lines) s += "[" + line + "]";
    return s;
}

// The lines at the font size of the text's last draw (none before it was drawn).
inline std::string Drawn(GX50::TTextGraphic& text) {
    GX50::TMat3 placed;
    unsigned size = 0;
    if (!text.GetLastDraw(placed, size)) return "(not drawn)";
    return Joined(At(text, size));
}

} // namespace TextLines
