/*
 * Checks the data-driven formatter in three layers: GX50::kvStrFormat::ProcessFormat with a ready
 * argument vector, the variadic StrFormat front end built over it, and str::getFormattedUnsafe,
 * which renders one value with one specifier. Each check runs under its own LogCapture, so the
 * tests can require that a format logs exactly when it is faulty and that the log line quotes the
 * format. A faulty specifier renders as nothing while the surrounding text survives, and a value
 * whose kind differs from the specifier is converted, as in "%d" with 3.9 giving "3".
 */
#include "framework/kvStrFormat.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using GX50::kvFormatArg;
using GX50::str;
using GX50::StrFormat;

namespace {

// One row of the table: logged says whether a log line is expected, and when it is, that line must
// contain the format text itself.
struct FormatCase {
    const char* format;
    std::vector<kvFormatArg> args;
    const char* expected;
    bool logged;
};

// Formats from data: every case must render exactly as listed and log only when the
// format has a problem.
TEST(kvStrFormat, RendersDataFormatsTypeSafely) {
    // Shows that "%d" with a NaN argument renders "0".
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Rows are grouped as engine formats, kind conversions, width and flag handling, and broken
    // formats, in that order.
    const FormatCase cases[] = {
        // What the engine formats.
        {"%s/track_%d.mp3", {"music", 3}, "music/track_3.mp3", false},
        {"Ans = %g", {2.5}, "Ans = 2.5", false},
        {"Error: %s (col %i)", {"unexpected )", 7}, "Error: unexpected ) (col 7)", false},
        {"%s_%02d", {"key", 3}, "key_03", false},
        {"%d / %d", {4, 10}, "4 / 10", false},
        {"100%%", {}, "100%", false},
        {"plain text", {1, 2}, "plain text", false},  // extra arguments are ignored
        // Kind mismatches convert the value, never reinterpret memory.
        {"%s", {42}, "42", false},
        {"%s|%s", {2.5, -7}, "2.5|-7", false},
        {"%s", {std::numeric_limits<uint64_t>::max()}, "18446744073709551615", false},
        {"%d", {"12abc"}, "12", false},
        {"%5.2f", {"3.14159"}, " 3.14", false},
        {"%5.2f", {"abc"}, " 0.00", false},
        {"%d", {3.9}, "3", false},
        {"%d", {-3.9}, "-3", false},
        {"%d", {nan}, "0", false},
        {"%d", {1e300}, "9223372036854775807", false},
        {"%d", {true}, "1", false},
        {"%f", {2}, "2.000000", false},
        {"%s", {static_cast<const char*>(nullptr)}, "", false},
        // Widths, precisions, flags.
        {"%03d|%-4d|%+d", {7, 5, 3}, "007|5   |+3", false},
        {"%x %X %o", {255, 255, 8}, "ff FF 10", false},
        {"%X", {-1}, "FFFFFFFF", false},
        {"%llx", {-1}, "ffffffffffffffff", false},
        {"%I64d|%ld|%hd", {5, 6, 7}, "5|6|7", false},
        {"%+.1e", {12345.0}, "+1.2e+04", false},
        {"%.0f", {2.5}, "2", false},
        {"%5s|%-5s|", {"ab", "cd"}, "   ab|cd   |", false},
        {"%.2s|%4s", {"\xC3\xA9\xC3\xA8\xC3\xA0", "\xC3\xA9"}, "\xC3\xA9\xC3\xA8|   \xC3\xA9", false},  // code points
        {"%c%c", {65, 233}, "A\xC3\xA9", false},
        // Hostile or broken formats render nothing for the bad specifier.
        {"%d and %d", {1}, "1 and ", true},
        {"%s%s%s", {}, "", true},
        {"a%nb", {5}, "ab", true},
        {"%n%d", {5}, "5", true},  // "%n" takes no argument
        {"100%", {}, "100", true},
        {"%-", {1}, "", true},
        {"[%y]", {1}, "[]", true},
        {"[%*d]", {5, 3}, "[]", true},
        {"[%1$s]", {"x"}, "[]", true},
        {"[%p]", {1}, "[]", true},
        {"[%99999d]", {1}, "[]", true},
        {"[%.600f]", {1.0}, "[]", true},
        {"[%5%]", {1}, "[]", true},
    };
    // A fresh LogCapture per row keeps one row's log lines from counting against the next.
    for (const FormatCase& c : cases) {
        LogCapture log;
        const str result = GX50::kvStrFormat::ProcessFormat(c.format, c.args);
        EXPECT_EQ(result, str(c.expected)) << "format: " << c.format;
        EXPECT_EQ(!log.Lines().empty(), c.logged) << "format: " << c.format;
        // The guard keeps Lines()[0] from being read when nothing was logged, since the check
        // above already reports that mismatch.
        if (c.logged && !log.Lines().empty()) {
            EXPECT_TRUE(log.Contains(c.format)) << log.Lines()[0];
        }
    }
}

// "%512d" renders while "%99999d" in the table is rejected, so the width limit lies between those
// two values.
TEST(kvStrFormat, LargeWidthsRenderWhole) {
    EXPECT_EQ(StrFormat("%512d", 1).size(), 512u);
    // 1e300 has 301 integer digits, so "%.300f" gives 301 + 1 + 300 = 602 characters; "%.600f" in
    // the table is rejected instead.
    EXPECT_EQ(StrFormat("%.300f", 1e300).size(), 301u + 1u + 300u);  // digits, point, decimals: never cut
}

// Three calls with the same faulty format give one log line, which names the format and says "has
// no argument".
TEST(kvStrFormat, LogsEachBadFormatOnce) {
    LogCapture log;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(StrFormat("once %d %d", 1), str("once 1 "));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("once %d %d", "has no argument"));
    // Deduplication is keyed on the format text, so a new format with the same fault still gets
    // its own line.
    StrFormat("twice %d %d %n", 1);  // a different format gets its own line
    EXPECT_EQ(log.Lines().size(), 2u);
}

// std::string, str, an unsigned value and a mutable char array all go through the same front end.
TEST(kvStrFormat, VariadicFrontEndTakesEveryStringKind) {
    const std::string room = "kitchen";
    const str item = "key";
    EXPECT_EQ(StrFormat("%s in %s at %d%%", item, room, 50u), str("key in kitchen at 50%"));
    EXPECT_EQ(StrFormat("no arguments %%"), str("no arguments %"));
    char buffer[] = "mutable";
    EXPECT_EQ(StrFormat("%s", buffer), str("mutable"));
}

// A single value rather than a vector, because getFormattedUnsafe renders exactly one.
struct SpecCase {
    const char* spec;
    kvFormatArg value;
    const char* expected;
    bool logged;
};

// The spec must be exactly one specifier and nothing else: a trailing space, a second specifier,
// plain text, an empty spec, "%%", a bare "%" and "%n" all log and return an empty string.
TEST(strGetFormattedUnsafe, RendersOneValueWithOneSpecifier) {
    const SpecCase cases[] = {
        {"%5.2f", 3.14159, " 3.14", false},
        {"%5.2f", "2.5", " 2.50", false},
        {"%03d", 7, "007", false},
        {"%x", 255, "ff", false},
        {"%s", 1.5, "1.5", false},
        {"%i", "41.9", "41", false},
        {"%n", 1, "", true},
        {"%d%d", 1, "", true},
        {"%d ", 1, "", true},
        {"abc", 1, "", true},
        {"", 1, "", true},
        {"%%", 1, "", true},
        {"%", 1, "", true},
    };
    for (const SpecCase& c : cases) {
        LogCapture log;
        EXPECT_EQ(str::getFormattedUnsafe(c.spec, c.value), str(c.expected)) << "spec: " << c.spec;
        EXPECT_EQ(!log.Lines().empty(), c.logged) << "spec: " << c.spec;
    }
}

} // namespace
