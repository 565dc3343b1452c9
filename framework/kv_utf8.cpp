/*
 * Converts between UTF-8 bytes and code points and lower-cases them. decode is the one reader:
 * length, to_utf32 and both to_lower forms step through the text by the byte count it returns, so
 * each counts and replaces ill-formed bytes the same way. append is the one writer: from_utf32 and
 * the text to_lower produce bytes through it. No state is shared between calls.
 */
#include "kv_utf8.h"

namespace GX50 {
namespace kv_utf8 {

size_t decode(const char* text, size_t size, char32_t& cp) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    const unsigned char b0 = s[0];
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    // Lead byte: the sequence length and the allowed range of the second byte, which
    // rules out overlong forms, surrogates and values above U+10FFFF up front.
    size_t need;
    // lo and hi bound only the second byte; later bytes always take 0x80..0xBF.
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t value;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 2;
        value = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 3;
        value = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 4;
        value = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        cp = kReplacement;
        return 1;
    }
    size_t i = 1;
    for (; i < need; ++i) {
        if (i >= size) break;
        const unsigned char b = s[i];
        const unsigned char low = (i == 1) ? lo : 0x80;
        const unsigned char high = (i == 1) ? hi : 0xBF;
        if (b < low || b > high) break;
        // Each continuation adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        value = (value << 6) | (b & 0x3F);
    }
    // E0 80 stops at i = 1, since 0x80 is below lo = 0xA0, so it yields two U+FFFD. E2 82 at the
    // end of the text stops at i = 2 and yields one U+FFFD spanning both bytes.
    if (i < need) {
        // The well-formed prefix is one ill-formed part; decoding resumes after it.
        cp = kReplacement;
        return i;
    }
    cp = value;
    return need;
}

void append(std::string& out, char32_t cp) {
    // Surrogates and values past U+10FFFF cannot be written as well-formed UTF-8, so they are
    // swapped for U+FFFD before encoding; 0x20AC then goes out as E2 82 AC.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

size_t length(std::string_view text) {
    size_t count = 0;
    size_t i = 0;
    while (i < text.size()) {
        // The ASCII fast path skips the call but counts exactly as decode would.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
        } else {
            char32_t cp;
            i += decode(text.data() + i, text.size() - i, cp);
        }
        ++count;
    }
    return count;
}

std::u32string to_utf32(const str& text) {
    std::u32string out;
    // Every code point takes at least one byte, so the byte count is an upper bound on the result.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp;
        i += decode(text.data() + i, text.size() - i, cp);
        out += cp;
    }
    return out;
}

str from_utf32(std::u32string_view text) {
    std::string out;
    // Every code point takes at least one byte, so this is a lower bound; longer characters grow
    // the string further.
    out.reserve(text.size());
    for (char32_t cp : text) append(out, cp);
    return out;
}

str from_utf32(char32_t cp) {
    std::string out;
    append(out, cp);
    return out;
}

char32_t to_lower(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    // Latin-1 supplement (the multiplication sign sits among the capitals).
    if (c >= 0xC0 && c <= 0xDE) return c == 0xD7 ? c : c + 0x20;
    if (c < 0x100) return c;
    // Latin Extended-A: mostly pairs, capital first; the parity flips twice.
    if (c <= 0x17F) {
        if (c == 0x130) return 'i';  // capital I with dot above
        if (c == 0x178) return 0xFF; // capital Y with diaeresis
        // In these two ranges the capitals are odd: 0x139 maps to 0x13A. Code points such as 0x149
        // and 0x17F fall through unchanged.
        if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
        if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
        // Here the capitals are even: 0x100 maps to 0x101.
        if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c & 1) ? c : c + 1;
        return c;
    }
    // Greek.
    if (c >= 0x370 && c <= 0x3FF) {
        if (c == 0x386) return 0x3AC;
        if (c >= 0x388 && c <= 0x38A) return c + 0x25;
        if (c == 0x38C) return 0x3CC;
        if (c == 0x38E || c == 0x38F) return c + 0x3F;
        // 0x3A2 is left unchanged.
        if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
        if (c >= 0x3D8 && c <= 0x3EF) return (c & 1) ? c : c + 1;
        return c;
    }
    // Cyrillic.
    if (c >= 0x400 && c <= 0x52F) {
        // 0x400..0x40F map to 0x450..0x45F, and 0x410..0x42F map to 0x430..0x44F. The lower-case
        // block 0x430..0x45F is returned as is.
        if (c <= 0x40F) return c + 0x50;
        if (c <= 0x42F) return c + 0x20;
        if (c < 0x460) return c;
        if (c == 0x4C0) return 0x4CF;
        if (c >= 0x4C1 && c <= 0x4CE) return (c & 1) ? c + 1 : c;
        if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
            return (c & 1) ? c : c + 1;
        return c;
    }
    // Latin Extended Additional (Vietnamese, Welsh, ...) and the capital sharp s.
    if (c == 0x1E9E) return 0xDF;
    if ((c >= 0x1E00 && c <= 0x1E95) || (c >= 0x1EA0 && c <= 0x1EFF)) return (c & 1) ? c : c + 1;
    return c;
}

str to_lower(const str& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp;
        i += decode(text.data() + i, text.size() - i, cp);
        append(out, to_lower(cp));
    }
    return out;
}

} // namespace kv_utf8
} // namespace GX50
