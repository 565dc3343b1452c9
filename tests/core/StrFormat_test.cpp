#include "core/StrFormat.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

TEST(StrFormat, FormatsTheEngineFormats) {
    EXPECT_EQ(StrFormatCStrInt("%s/track_%d.mp3", "music", 3), "music/track_3.mp3");
    EXPECT_EQ(StrFormatCStrInt("Error: %s (col %i)", "Empty expression", 1), "Error: Empty expression (col 1)");
    EXPECT_EQ(StrFormatDouble("Ans = %g", 3.14159265), "Ans = 3.14159");
    EXPECT_EQ(StrFormatDouble("%.2f%%", 12.345), "12.35%");
    EXPECT_EQ(StrFormatCStr("Skip button is missing in %s minigame state", "pipes"),
              "Skip button is missing in pipes minigame state");
    // A text met by a numeric specifier reads as its number.
    EXPECT_EQ(StrFormatCStr("%d items", "12abc"), "12 items");
    EXPECT_EQ(StrToFloat("  2.5e1x"), 25.0);
    EXPECT_EQ(StrToFloat(nullptr), 0.0);
}

TEST(StrFormat, FormatsFromDataCannotReadMissingArguments) {
    // A translated "percent_indicator" format with a text specifier and one too many.
    LogCapture log;
    EXPECT_EQ(StrFormatDouble("%s done, %d left %s", 50.0), "50 done,  left ");
    EXPECT_FALSE(log.Lines().empty());
    EXPECT_EQ(StrFormatCStr("%n%s", "x"), "x");
}

} // namespace
