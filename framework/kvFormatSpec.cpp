#include "kvFormatSpec.h"
#include "kv_utf8.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

namespace GX50 {

namespace {

// Reads a decimal number; false when it exceeds the allowed width.
bool ReadNumber(const char* text, size_t size, size_t& i, int& out) {
    long value = 0;
    while (i < size && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        if (value > kvFormatSpec::kMaxWidth) return false;
        ++i;
    }
    out = int(value);
    return true;
}

// Pads a rendered text to the width, counted in code points.
void Pad(std::string& out, const std::string& body, int width, bool left) {
    const size_t len = kv_utf8::length(body);
    const size_t fill = (width > 0 && size_t(width) > len) ? size_t(width) - len : 0;
    if (!left) out.append(fill, ' ');
    out += body;
    if (left) out.append(fill, ' ');
}

} // namespace

size_t kvFormatSpec::Parse(const char* text, size_t size) {
    *this = kvFormatSpec();
    size_t i = 1;
    // A refused specifier swallows the rest of what looks like a specifier ("%*d",
    // "%1$s", "%99999d" vanish whole) so no half of it is left in the text.
    auto fail = [&](const char* why) {
        mValid = false;
        mError = why;
        while (i < size && text[i] && std::strchr("-+ #0123456789.*$hlLqjztI", text[i])) ++i;
        if (i < size && text[i] && std::strchr("diuoxXcseEfFgGaAnp", text[i])) ++i;
        return i;
    };
    if (size >= 2 && text[1] == '%') {
        mKind = kPercent;
        mValid = true;
        return 2;
    }
    for (; i < size; ++i) {
        const char c = text[i];
        if (c == '-') mLeft = true;
        else if (c == '+') mPlus = true;
        else if (c == ' ') mSpace = true;
        else if (c == '#') mAlt = true;
        else if (c == '0') mZero = true;
        else break;
    }
    if (i < size && text[i] == '*') return fail("'*' width");
    if (!ReadNumber(text, size, i, mWidth)) return fail("width too large");
    if (i < size && text[i] == '$') return fail("positional argument");
    if (i < size && text[i] == '.') {
        ++i;
        if (i < size && text[i] == '*') return fail("'*' precision");
        if (!ReadNumber(text, size, i, mPrecision)) return fail("precision too large");
    }
    // Length modifiers: accepted, only "wide" matters.
    if (i < size) {
        const char* p = text + i;
        const size_t rest = size - i;
        if (rest >= 2 && (std::strncmp(p, "hh", 2) == 0)) i += 2;
        else if (rest >= 2 && std::strncmp(p, "ll", 2) == 0) { i += 2; mWide = true; }
        else if (rest >= 3 && std::strncmp(p, "I64", 3) == 0) { i += 3; mWide = true; }
        else if (rest >= 3 && std::strncmp(p, "I32", 3) == 0) i += 3;
        else if (*p == 'l' || *p == 'q' || *p == 'j' || *p == 'z' || *p == 't') { ++i; mWide = true; }
        else if (*p == 'h' || *p == 'L' || *p == 'I') ++i;
    }
    if (i >= size) {
        mError = "incomplete specifier";
        return size;
    }
    mConversion = text[i];
    switch (mConversion) {
    case 'd': case 'i': mKind = kInt; break;
    case 'u': case 'o': case 'x': case 'X': mKind = kUnsigned; break;
    case 'c': mKind = kChar; break;
    case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A': mKind = kFloat; break;
    case 's': mKind = kText; break;
    case 'n':
        // Writes through a pointer in C; here it renders nothing and takes no argument.
        mKind = kCount;
        mValid = false;
        mError = "\"%n\" is not supported";
        return i + 1;
    case 'p': return fail("\"%p\" is not supported");
    default:
        mError = "unknown conversion";
        return i + 1;  // the unknown character belongs to the specifier
    }
    mValid = true;
    return i + 1;
}

void kvFormatSpec::Render(const kvFormatArg& value, std::string& out) const {
    if (!TakesArgument()) {
        if (mValid && mKind == kPercent) out += '%';
        return;
    }
    if (mKind == kText) {
        std::string body = value.AsText();
        if (mPrecision >= 0) {
            // Cut after whole code points so a character is never split.
            size_t i = 0, count = 0;
            while (i < body.size() && count < size_t(mPrecision)) {
                char32_t cp;
                i += kv_utf8::decode(body.data() + i, body.size() - i, cp);
                ++count;
            }
            body.resize(i);
        }
        Pad(out, body, mWidth, mLeft);
        return;
    }
    if (mKind == kChar) {
        const int64_t cp = value.AsInt();
        std::string body;
        if (cp > 0 && cp <= 0x10FFFF) kv_utf8::append(body, char32_t(cp));
        Pad(out, body, mWidth, mLeft);
        return;
    }
    // Numbers: rebuild a specifier of our own, with the length that matches the value we
    // pass, so the C library never sees a format from data.
    char spec[32];
    size_t n = 0;
    spec[n++] = '%';
    if (mLeft) spec[n++] = '-';
    if (mPlus) spec[n++] = '+';
    if (mSpace) spec[n++] = ' ';
    if (mAlt) spec[n++] = '#';
    if (mZero) spec[n++] = '0';
    spec[n++] = '*';
    spec[n++] = '.';
    spec[n++] = '*';
    if (mKind != kFloat) {
        spec[n++] = 'l';
        spec[n++] = 'l';
    }
    spec[n++] = mConversion;
    spec[n] = 0;
    const int width = mWidth < 0 ? 0 : mWidth;
    const int precision = mPrecision;  // negative: the conversion's default

    char small[128];
    auto render = [&](char* buffer, size_t size) -> int {
        switch (mKind) {
        case kInt:
            return std::snprintf(buffer, size, spec, width, precision, static_cast<long long>(value.AsInt()));
        case kUnsigned: {
            uint64_t u = value.AsUInt();
            // Without a 64-bit length, a negative int prints as the 32-bit value C would give.
            if (!mWide && value.GetKind() != kvFormatArg::kUInt) {
                const int64_t s = value.AsInt();
                if (s >= INT32_MIN && s < 0) u = uint32_t(int32_t(s));
            }
            return std::snprintf(buffer, size, spec, width, precision, static_cast<unsigned long long>(u));
        }
        default:
            return std::snprintf(buffer, size, spec, width, precision, value.AsFloat());
        }
    };
    const int len = render(small, sizeof(small));
    if (len < 0) return;
    if (size_t(len) < sizeof(small)) {
        out.append(small, size_t(len));
        return;
    }
    std::string big(size_t(len) + 1, '\0');
    render(big.data(), big.size());
    big.resize(size_t(len));
    out += big;
}

bool kvFormatSpec::FirstReport(const std::string& key) {
    static std::mutex mutex;  // the audio threads may format log lines too
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> lock(mutex);
    // A bounded memory: a flood of distinct bad formats only repeats some log lines.
    if (reported.size() >= 1024) reported.clear();
    return reported.insert(key).second;
}

} // namespace GX50
