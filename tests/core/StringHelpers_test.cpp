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
    EXPECT_TRUE(StrIsNumber("+-3"));
    EXPECT_TRUE(StrIsNumber(""));
    EXPECT_FALSE(StrIsNumber("1.5"));
    EXPECT_FALSE(StrIsNumber(" 1"));
}

} // namespace
