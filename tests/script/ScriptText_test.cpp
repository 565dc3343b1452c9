/*
 * Checks the script text helpers: splitting on one separator with empty pieces dropped, strict
 * whole-string integer recognition that clamps to the int range, atoi-style parsing that saturates
 * instead of overflowing, and bracket counting that flags a ')' appearing before any '('.
 */
#include "script/ScriptText.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(SplitWords, DropsEmptyPieces) {
    std::vector<std::string> words;
    // Leading, repeated and trailing spaces all produce empty pieces, and none of them may reach
    // the output.
    SplitWords("  a  bb c ", ' ', &words);
    EXPECT_EQ(words, (std::vector<std::string>{"a", "bb", "c"}));
    words.clear();
    SplitWords("", ' ', &words);
    EXPECT_TRUE(words.empty());
    // The earlier empty input added nothing, so the vector holds only this call's words; '#' shows
    // that the separator is a parameter and not fixed to a space.
    SplitWords("x#y##z", '#', &words);
    EXPECT_EQ(words, (std::vector<std::string>{"x", "y", "z"}));
}

TEST(StrIsInteger, AcceptsOnlyCompleteBase10Integers) {
    struct Case {
        const char* text;
        bool accepted;
        int value;
    };
    // A signed string of digits and nothing else is accepted. Out-of-range digits are still
    // accepted but clamp: "99999999999" gives INT_MAX, not a wrapped value.
    const Case cases[] = {{"10", true, 10},          {"-3", true, -3},        {"+7", true, 7},
                          {"007", true, 7},          {"", false, 0},          {" 1", false, 0},
                          {"1 ", false, 0},          {"1a", false, 0},        {"a1", false, 0},
                          {"-", false, 0},           {"1.5", false, 0},
                          {"99999999999", true, INT_MAX}, {"-99999999999", true, INT_MIN}};
    for (const Case& c : cases) {
        int value = 0;
        EXPECT_EQ(StrIsInteger(c.text, &value), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(StrToIntSaturated, ReadsLikeAtoiWithoutOverflow) {
    EXPECT_EQ(StrToIntSaturated("42abc"), 42);
    EXPECT_EQ(StrToIntSaturated("abc"), 0);
    EXPECT_EQ(StrToIntSaturated("  -8"), -8);
    // A sign followed by no digit reads as 0, just as text with no digits does.
    EXPECT_EQ(StrToIntSaturated("+-"), 0);
    // 4294967296 is 2^32, far past INT_MAX, and must clamp to INT_MAX; the negative form clamps to
    // INT_MIN.
    EXPECT_EQ(StrToIntSaturated("4294967296"), INT_MAX);
    EXPECT_EQ(StrToIntSaturated("-4294967296"), INT_MIN);
}

TEST(CountBrackets, CountsAndNoticesACloseAhead) {
    stBracketCount c = CountBrackets("((a) or b)");
    EXPECT_EQ(c.open, 2);
    EXPECT_EQ(c.close, 2);
    EXPECT_FALSE(c.closeAhead);
    // The ')' comes first here, so closeAhead is set even though the open and close counts are
    // equal.
    c = CountBrackets(")a(");
    EXPECT_EQ(c.open, 1);
    EXPECT_EQ(c.close, 1);
    EXPECT_TRUE(c.closeAhead);
}

} // namespace
