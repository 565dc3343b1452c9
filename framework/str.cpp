/*
 * Gives str its text-aware operations on the stored std::string. It counts code points through
 * kv_utf8 and reads leading numbers the way atof and atoi do, but without the locale. It also
 * renders one value through a single kvFormatSpec, logging a rejected spec through
 * kvFormatSpec::FirstReport.
 */
#include "str.h"
#include "kvFormatSpec.h"
#include "kv_utf8.h"
#include "kvWriteDbg.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace GX50 {

namespace {

// The same six characters C's isspace accepts in the "C" locale; returns the size when the text is
// all space.
size_t SkipSpace(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' || s[i] == '\f' || s[i] == '\v'))
        ++i;
    return i;
}

} // namespace

size_t str::length_u() const { return kv_utf8::length(mText); }

double str::to_float() const {
    size_t i = SkipSpace(mText);
    bool negative = false;
    // The sign is taken here because from_chars rejects a leading '+'. A second sign, as in "--5",
    // makes the parse fail and gives 0.
    if (i < mText.size() && (mText[i] == '+' || mText[i] == '-')) {
        negative = mText[i] == '-';
        ++i;
    }
    // from_chars takes no sign of its own and ignores the locale, which is the point:
    // "0.5" must read the same whatever locale a library set.
    double value = 0.0;
    const char* begin = mText.data() + i;
    const char* end = mText.data() + mText.size();
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value untouched on overflow; C gives HUGE_VAL.
        value = HUGE_VAL;
        for (const char* p = begin; p < result.ptr; ++p)
            if (*p == 'e' || *p == 'E') {
                // A negative exponent means underflow, not overflow: "1e-400" gives 0.0 and
                // "-1e400" gives -HUGE_VAL.
                if (p + 1 < result.ptr && p[1] == '-') value = 0.0;
                break;
            }
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

int str::to_int() const {
    size_t i = SkipSpace(mText);
    bool negative = false;
    if (i < mText.size() && (mText[i] == '+' || mText[i] == '-')) {
        negative = mText[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < mText.size() && mText[i] >= '0' && mText[i] <= '9'; ++i) {
        value = value * 10 + (mText[i] - '0');
        // Capping at INT_MAX + 1 keeps the long long from overflowing on long digit runs and still
        // lets "-2147483648" reach INT_MIN. "99999999999" caps at 2147483648 and then clamps to
        // INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return int(value);
}

str str::getFormattedUnsafe(const str& spec, const kvFormatArg& value) {
    kvFormatSpec parsed;
    const std::string& text = spec.mText;
    // A spec not starting with '%' is never parsed, so used stays 0 and the spec is rejected
    // below.
    const size_t used = (!text.empty() && text[0] == '%') ? parsed.Parse(text.data(), text.size()) : 0;
    if (used != text.size() || !parsed.IsValid() || !parsed.TakesArgument()) {
        // The key holds the spec text, so reports are per distinct spec.
        if (kvFormatSpec::FirstReport("spec:" + text)) {
            const std::string why = !parsed.GetError().empty() ? parsed.GetError()
                                    : used == 0                ? std::string("not a specifier")
                                    : used != text.size()      ? std::string("not a single specifier")
                                                               : std::string("takes no value");
            // The spec is data, so it is written as a plain line, never used as a log format.
            kvWriteDbgLine("format specifier \"" + text + "\": " + why + "; rendered as nothing");
        }
        return str();
    }
    std::string out;
    parsed.Render(value, out);
    return str(std::move(out));
}

} // namespace GX50
