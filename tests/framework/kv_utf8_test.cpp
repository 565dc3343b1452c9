/*
 * Checks GX50::kv_utf8: decoding to UTF-32, counting, encoding back, and lowercasing. Ill-formed
 * input never fails. A truncated sequence becomes one replacement character. Overlong, surrogate
 * and out-of-range sequences become one replacement per byte. str::length_u must agree with the
 * decoded length. Decoding must stay inside a buffer that has no terminator.
 */
#include "framework/kv_utf8.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using GX50::str;
namespace utf8 = GX50::kv_utf8;

namespace {

// Short alias so the expected vectors below stay readable.
constexpr char32_t R = utf8::kReplacement;

// Each row also checks that length_u equals the size of the decoded vector, so counting and
// decoding split ill-formed bytes the same way.
TEST(kv_utf8, ToUtf32ReplacesEachIllFormedPart) {
    const struct {
        const char* text;
        std::u32string expected;
    } cases[] = {
        {"A\xE2\x82\xAC", {U'A', 0x20AC}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\x80", {R}},                                 // stray continuation byte
        {"a\xC3", {U'a', R}},                          // truncated at the end
        {"\xE2\x82", {R}},                             // truncated 3-byte sequence: one part
        {"\xF0\x9F\x98" "A", {R, U'A'}},               // truncated before ASCII
        {"\xC0\xAF", {R, R}},                          // overlong
        {"\xE0\x80\xAF", {R, R, R}},                   // overlong 3-byte
        {"\xED\xA0\x80", {R, R, R}},                   // surrogate
        {"\xF4\x90\x80\x80", {R, R, R, R}},            // above U+10FFFF
        {"\xFF\xFE", {R, R}},
        {"\xEF\xBB\xBF", {0xFEFF}},
    };
    for (const auto& c : cases) {
        const str s(c.text);
        EXPECT_EQ(utf8::to_utf32(s), c.expected) << c.text;
        EXPECT_EQ(s.length_u(), c.expected.size()) << c.text;
    }
}

// Every truncation of a valid multi-byte text, held in a buffer of exactly that size
// with no terminator: decoding must stay inside (the sanitizer build checks the reads).
TEST(kv_utf8, NeverReadsPastTheEnd) {
    // Nine bytes made only of multi-byte sequences, so most prefixes end partway through a
    // sequence.
    const std::string whole = "\xF0\x9F\x98\x80\xE2\x82\xAC\xC3\xA9";
    for (size_t n = 1; n <= whole.size(); ++n) {
        // The heap buffer is exactly n bytes with no terminator, so any read past the end lands
        // outside the allocation.
        std::unique_ptr<char[]> exact(new char[n]);
        whole.copy(exact.get(), n);
        // Every part takes at least one byte and a nonempty prefix yields at least one part, so
        // the count lies between 1 and n.
        size_t count = utf8::length(std::string_view(exact.get(), n));
        EXPECT_GE(count, 1u);
        EXPECT_LE(count, n);
        char32_t cp;
        // Decoding the last byte alone with a length of 1 must consume exactly that byte, whether
        // it is a lead or a continuation byte.
        const size_t used = utf8::decode(exact.get() + n - 1, 1, cp);
        EXPECT_EQ(used, 1u);
    }
}

TEST(kv_utf8, FromUtf32RoundTripsAndReplacesInvalidValues) {
    const std::u32string text = {U'a', 0xE9, 0x20AC, 0x1F600};
    EXPECT_EQ(utf8::to_utf32(utf8::from_utf32(text)), text);
    // A surrogate and a value above the code point range each encode as one replacement character.
    EXPECT_EQ(utf8::from_utf32(std::u32string{0xD800, 0x110000}), str("\xEF\xBF\xBD\xEF\xBF\xBD"));
    // The single-character overload encodes one code point.
    EXPECT_EQ(utf8::from_utf32(char32_t(0x20AC)), str("\xE2\x82\xAC"));
}

TEST(kv_utf8, ToLowerMapsTheScriptsGamesAreTranslatedTo) {
    const struct {
        const char* upper;
        const char* lower;
    } cases[] = {
        {"ABC xyz 123 !", "abc xyz 123 !"},
        {"\xC3\x80\xC3\x89\xC3\x8E\xC3\x95\xC3\x9C", "\xC3\xA0\xC3\xA9\xC3\xAE\xC3\xB5\xC3\xBC"},  // ÀÉÎÕÜ
        {"\xC3\x97\xC3\x9F", "\xC3\x97\xC3\x9F"},                                                  // × ß unchanged
        {"\xC4\x80\xC4\xB9\xC5\x81\xC5\xB8\xC5\xBD", "\xC4\x81\xC4\xBA\xC5\x82\xC3\xBF\xC5\xBE"},  // ĀĹŁŸŽ
        {"\xC4\xB0", "i"},                                                                         // İ
        {"\xC4\xB1", "\xC4\xB1"},                                                                  // ı stays
        {"\xCE\x86\xCE\x88\xCE\xA3\xCE\xA9", "\xCE\xAC\xCE\xAD\xCF\x83\xCF\x89"},                  // ΆΈΣΩ
        {"\xD0\x81\xD0\x96\xD0\xAF", "\xD1\x91\xD0\xB6\xD1\x8F"},                                  // ЁЖЯ
        {"\xD1\xA2", "\xD1\xA3"},                                                                  // Ѣ
        {"\xE1\xBA\x9E", "\xC3\x9F"},                                                              // ẞ
        {"\xE1\xBA\xA0", "\xE1\xBA\xA1"},                                                          // Ạ
        {"a\xFFz", "a\xEF\xBF\xBDz"},                                                              // ill-formed byte
    };
    // Characters with no lowercase form pass through unchanged, and an ill-formed byte comes back
    // as a replacement character.
    for (const auto& c : cases) EXPECT_EQ(utf8::to_lower(str(c.upper)), str(c.lower)) << c.upper;
    EXPECT_EQ(utf8::to_lower(U'Q'), U'q');
    EXPECT_EQ(utf8::to_lower(char32_t(0x416)), char32_t(0x436));
    // A code point outside the mapped scripts is returned as is.
    EXPECT_EQ(utf8::to_lower(char32_t(0x4E00)), char32_t(0x4E00));
}

} // namespace
