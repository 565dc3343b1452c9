/*
 * Checks GX50::str: byte length against code-point length, leading-number parsing that follows the
 * C runtime, and conversions and comparisons with std::string and C strings.
 */
#include "framework/str.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

using GX50::str;

namespace {

TEST(str, LengthCountsCodePoints) {
    const struct {
        const char* text;
        size_t bytes;
        size_t codePoints;
    } cases[] = {
        {"", 0, 0},
        {"abc", 3, 3},
        {"caf\xC3\xA9", 5, 4},
        {"\xE2\x82\xAC 5", 5, 3},
        {"\xF0\x9F\x98\x80", 4, 1},
        {"\xD0\x9F\xD1\x80\xD0\xB8", 6, 3},  // Cyrillic
        {"a\x80z", 3, 3},                    // a stray byte counts as one replacement
        {"a\xE2\x82", 3, 2},                 // a truncated sequence counts once
    };
    // length counts bytes and length_u counts code points, so "a\x80z" gives 3 for both.
    for (const auto& c : cases) {
        const str s(c.text);
        EXPECT_EQ(s.length(), c.bytes) << c.text;
        EXPECT_EQ(s.length_u(), c.codePoints) << c.text;
    }
}

// to_int stops at the first non-digit, so "  -2e3x" gives -2 while to_float reads -2000. It reads
// no hex prefix, and it clamps out-of-range values to INT_MAX or INT_MIN.
TEST(str, ReadsLeadingNumbersLikeTheCRuntime) {
    const struct {
        const char* text;
        double asFloat;
        int asInt;
    } cases[] = {
        {"3.5", 3.5, 3},
        {"  -2e3x", -2000.0, -2},
        {"+.5", 0.5, 0},
        {"12.7", 12.7, 12},
        {" 42abc", 42.0, 42},
        {"abc", 0.0, 0},
        {"", 0.0, 0},
        {"-", 0.0, 0},
        {"0x10", 0.0, 0},
        {"99999999999", 99999999999.0, INT_MAX},
        {"-99999999999", -99999999999.0, INT_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(str(c.text).to_float(), c.asFloat) << c.text;
        EXPECT_EQ(str(c.text).to_int(), c.asInt) << c.text;
    }
    // Overflow reads as infinity and underflow as zero, rather than failing.
    EXPECT_TRUE(std::isinf(str("1e999").to_float()));
    EXPECT_EQ(str("1e-999").to_float(), 0.0);
}

TEST(str, ConvertsToAndFromStandardStrings) {
    // A null C string builds an empty str.
    const char* none = nullptr;
    EXPECT_TRUE(str(none).empty());
    const std::string standard = "abc";
    const str s = standard;
    std::string back(s);       // direct initialisation must not be ambiguous
    std::string copy = s;
    EXPECT_EQ(back, "abc");
    EXPECT_EQ(copy, "abc");
    EXPECT_TRUE(s == "abc");
    EXPECT_TRUE(s == standard);
    EXPECT_TRUE(s < str("abd"));
    EXPECT_EQ(s + "def", str("abcdef"));
    EXPECT_STREQ(s.c_str(), "abc");
}

} // namespace
