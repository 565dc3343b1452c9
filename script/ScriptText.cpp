/*
 * String helpers for script text: splitting on a separator, parsing integers clamped to the int
 * range, and counting parentheses.
 */
#include "script/ScriptText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

int SaturateToInt(long long value) {
    // Clamps instead of truncating, so an oversized value keeps its sign.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

} // namespace

void SplitWords(std::string_view text, char separator, std::vector<std::string>* out) {
    size_t start = 0;
    // Using <= lets the last segment after the final separator be read, and empty segments are
    // dropped. For "a,,b": "a" is kept, the empty segment between the two commas is skipped, "b"
    // is kept, and the loop stops at start 5.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) out->emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

bool StrIsInteger(const std::string& text, int* value) {
    if (text.empty()) return false;
    const char first = text[0];
    // Rejects leading whitespace that strtoll would accept. A lone "+" fails because end stays at
    // the start. Overflow is not rejected: "99999999999" yields INT_MAX and true.
    if (!(first == '+' || first == '-' || (first >= '0' && first <= '9'))) return false;
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0') return false;
    if (value) *value = SaturateToInt(parsed);
    return true;
}

// Nothing is validated, so text without leading digits gives 0 and trailing characters are
// ignored.
int StrToIntSaturated(const std::string& text) {
    errno = 0;
    return SaturateToInt(std::strtoll(text.c_str(), nullptr, 10));
}

stBracketCount CountBrackets(std::string_view text) {
    stBracketCount count;
    for (char c : text) {
        if (c == '(') {
            ++count.open;
        } else if (c == ')') {
            ++count.close;
            // The flag is set once some ')' comes before a matching '('. For ")(" the counts are
            // equal, yet closeAhead is true.
            if (count.close > count.open) count.closeAhead = true;
        }
    }
    return count;
}
