/*
 * Tests string helpers. SplitString drops empty pieces unless its third argument is true. When no
 * separator is found, it returns the whole text only if its fourth argument is true. StrIsNumber
 * checks characters only, and ToPathComponent reduces any text to one folder name.
 */
#include "core/StringHelpers.h"

#include <gtest/gtest.h>

namespace {

using Pieces = std::vector<std::string>;

TEST(SplitString, SplitsWithTheOptions) {
    EXPECT_EQ(SplitString("a,,b,", ","), (Pieces{"a", "b"}));
    EXPECT_EQ(SplitString("a,,b,", ",", true), (Pieces{"a", "", "b", ""}));
    EXPECT_EQ(SplitString("a::b", "::"), (Pieces{"a", "b"}));
    EXPECT_EQ(SplitString("whole", ",", false, true), (Pieces{"whole"}));
    EXPECT_EQ(SplitString("whole", ",", false, false), Pieces{});
}

TEST(StrIsNumber, AcceptsSignsAndDigitsOnly) {
    EXPECT_TRUE(StrIsNumber("-12"));
    // Any mix of signs and digits passes, including repeated signs and the empty string.
    EXPECT_TRUE(StrIsNumber("+-3"));
    EXPECT_TRUE(StrIsNumber(""));
    EXPECT_FALSE(StrIsNumber("1.5"));
    EXPECT_FALSE(StrIsNumber(" 1"));
}

} // namespace

namespace {

TEST(ToPathComponent, KeepsOneHarmlessFolderName) {
    // Separators, control characters and leading dots are removed, and UTF-8 bytes are kept. A
    // result that is empty or only dots becomes the fallback.
    const std::pair<const char*, const char*> cases[] = {
        {"My Game", "My Game"},        {"../../etc", "etc"},       {"a/b\\c", "abc"},
        {"..", "Fallback"},            {"", "Fallback"},           {".hidden", "hidden"},
        {"line\nbreak\t\x7f", "linebreak"}, {"./.x.y", "x.y"},      {"J\xc3\xb6rd", "J\xc3\xb6rd"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ToPathComponent(in, "Fallback"), out) << in;
}

} // namespace
