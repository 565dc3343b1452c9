#pragma once
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "kvFormatArg.h"

namespace GX50 {

// The framework's UTF-8 string: a std::string whose bytes are UTF-8, with the few
// text-aware operations the engine needs. Converts implicitly from std::string and
// const char* (null reads as "") and to const std::string&; c_str() gives the C text.
// There is deliberately no implicit const char* conversion: with both, `std::string s(x)`
// would be ambiguous, and a temporary's pointer would dangle unnoticed.
class str {
public:
    str() = default;
    str(const char* text) : mText(text ? text : "") {}
    str(const char* text, size_t bytes) : mText(text ? std::string(text, bytes) : std::string()) {}
    str(const std::string& text) : mText(text) {}
    str(std::string&& text) : mText(std::move(text)) {}
    explicit str(std::string_view text) : mText(text) {}

    operator const std::string&() const { return mText; }
    operator std::string_view() const { return mText; }
    const std::string& std_string() const { return mText; }
    const char* c_str() const { return mText.c_str(); }
    const char* data() const { return mText.data(); }

    // Bytes.
    size_t length() const { return mText.size(); }
    size_t size() const { return mText.size(); }
    bool empty() const { return mText.empty(); }
    void clear() { mText.clear(); }
    char operator[](size_t i) const { return mText[i]; }

    // Code points (ill-formed bytes count as U+FFFD each, see kv_utf8).
    size_t length_u() const;

    // The leading number of the text, as C's atof/atoi read it but independent of the
    // locale: leading white space, a sign, digits; 0 when there is no number. to_int
    // stops at the first non-digit ("12.7" is 12) and clamps to the int range.
    double to_float() const;
    int to_int() const;

    // Renders one value with one printf-style specifier ("%5.2f", "%03d", "%x", "%-8s").
    // The value is converted to the specifier's kind (see kvStrFormat); a spec that is
    // not exactly one valid specifier, or "%n", renders "" and is logged once.
    static str getFormattedUnsafe(const str& spec, const kvFormatArg& value);

    str& operator+=(const str& other) { mText += other.mText; return *this; }
    str& operator+=(const char* other) { if (other) mText += other; return *this; }
    str& operator+=(char c) { mText += c; return *this; }

    friend str operator+(const str& a, const str& b) { return str(a.mText + b.mText); }
    friend bool operator==(const str& a, const str& b) { return a.mText == b.mText; }
    friend auto operator<=>(const str& a, const str& b) { return a.mText <=> b.mText; }
    friend std::ostream& operator<<(std::ostream& os, const str& s) { return os << s.mText; }

private:
    std::string mText;
};

} // namespace GX50

template <>
struct std::hash<GX50::str> {
    size_t operator()(const GX50::str& s) const noexcept { return std::hash<std::string>()(s.std_string()); }
};
