/*
 * Tests the text graphic: where its ink lands for each alignment, the colour it takes, how it
 * wraps and counts lines, how it strips markup and places the caret, and how the font registry
 * maps names to files. `MakeText` builds the graphics under test and `InkBounds` reduces rendered
 * pixels to the rectangle they cover. `GreedyLines` is a separate model of wrapping, measured with
 * SDL_ttf, that the wrapping test compares against. `FontLookupTest` points the path resolver at a
 * temporary game folder and clears the singleton font registry before and after each test, so
 * cached fonts never cross between folders.
 */
#include "framework/TFontRegistry.h"
#include "framework/TPathResolver.h"
#include "framework/TTextGraphic.h"
#include "framework/TextLines.h"
#include "support/TestEnv.h"

#include <SDL_ttf.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using GX50::TColor;
using GX50::TFontRegistry;
using GX50::TRect;
using GX50::TTextGraphic;

namespace {

// Default box for `MakeText`; the alignment checks measure distances against these same sizes.
constexpr unsigned kBoxW = 200, kBoxH = 100;
const TColor kRed(1, 0, 0, 1);

// Takes ownership of the pointer `Create` returns; every graphic here uses font size 20 in red
// unless a test changes it.
std::unique_ptr<TTextGraphic> MakeText(const std::string& text, unsigned flags, unsigned w = kBoxW, unsigned h = kBoxH) {
    return std::unique_ptr<TTextGraphic>(TTextGraphic::Create(text, w, h, flags, "", 20, kRed));
}

// The rectangle of the pixels that are clearly covered.
TRect InkBounds(const std::vector<uint32_t>& pixels, int w, int h) {
    // The rectangle starts inverted (far edge for the minimum sides, zero for the maximum ones),
    // so the first covered pixel sets all four sides, and a blank image leaves it inverted.
    TRect r(w, h, 0, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((pixels[size_t(y) * size_t(w) + size_t(x)] >> 24) > 128) {
                // Alpha is the top byte; the threshold of 128 leaves out faint antialiased
                // fringes. Right and bottom are exclusive, so one covered pixel at (3, 4) gives
                // left 3, top 4, right 4, bottom 5.
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    return r;
}

// Tolerances suit size-20 text in a 200 by 100 box: within 5 px of a side edge, within 4 px of the
// horizontal centre, within 6 px of the vertical centre, and inside the top or bottom 30 px.
TEST(TextGraphic, AlignmentPlacesTheInkInTheBox) {
    struct Case {
        unsigned flags;
        const char* where;  // horizontal l/c/r, vertical t/m/b
    };
    const Case cases[] = {
        {0, "lt"}, {TTextGraphic::kCenter, "ct"}, {TTextGraphic::kRight, "rt"},
        {TTextGraphic::kMiddle, "lm"}, {TTextGraphic::kCenter | TTextGraphic::kMiddle, "cm"},
        {TTextGraphic::kRight | TTextGraphic::kBottom, "rb"}, {TTextGraphic::kBottom, "lb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        auto text = MakeText("Hello", c.flags);
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(text->RenderToPixels(pixels));
        const TRect ink = InkBounds(pixels, kBoxW, kBoxH);
        ASSERT_FALSE(ink.IsEmpty());
        TRect bounds;
        text->GetTextBounds(&bounds);
        // The ink lies inside the reported bounds.
        EXPECT_GE(ink.left, bounds.left);
        EXPECT_LE(ink.right, bounds.right);
        EXPECT_GE(ink.top, bounds.top);
        EXPECT_LE(ink.bottom, bounds.bottom);
        // Integer midpoints: ink from 80 to 120 gives cx 100, which is exactly kBoxW / 2.
        const int cx = (ink.left + ink.right) / 2, cy = (ink.top + ink.bottom) / 2;
        switch (c.where[0]) {
        case 'l': EXPECT_LT(ink.left, 5); break;
        case 'c': EXPECT_NEAR(cx, int(kBoxW) / 2, 4); break;
        case 'r': EXPECT_GT(ink.right, int(kBoxW) - 5); break;
        }
        switch (c.where[1]) {
        case 't': EXPECT_LT(ink.bottom, 30); break;
        case 'm': EXPECT_NEAR(cy, int(kBoxH) / 2, 6); break;
        case 'b': EXPECT_GT(ink.top, int(kBoxH) - 30); break;
        }
    }
}

// The colour is set after creation, with alpha 0.5, so the graphic has to apply a change made
// after `Create`.
TEST(TextGraphic, InkTakesTheColour) {
    auto text = MakeText("Hello", 0);
    text->SetColor(TColor(0, 0, 1, 0.5f));
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(text->RenderToPixels(pixels));
    uint32_t strongest = 0;
    for (uint32_t p : pixels)
        if ((p >> 24) > (strongest >> 24)) strongest = p;
    // Only the most opaque pixel is checked, because blended edge pixels carry less alpha. Its low
    // 24 bits must be pure blue, and its alpha must be near 0.5 × 255 = 127.5, within 2 of 128 to
    // allow for rounding.
    EXPECT_EQ(strongest & 0xFFFFFFu, 0x0000FFu);
    EXPECT_NEAR(int(strongest >> 24), 128, 2);
}

TEST(TextGraphic, WrapsToTheBoxWidthUnlessTold) {
    const std::string words = "one two three four five six seven";
    // At width 90 the seven words cannot fit on two lines, and no line may reach past the box's
    // right edge.
    auto wrapped = MakeText(words, 0, 90);
    EXPECT_GT(wrapped->GetLineCount(), 2);
    TRect bounds;
    wrapped->GetTextBounds(&bounds);
    EXPECT_LE(bounds.right, 90);

    // kNoWrap keeps the whole text on one line even though it is wider than the box.
    auto single = MakeText(words, TTextGraphic::kNoWrap, 90);
    EXPECT_EQ(single->GetLineCount(), 1);
    single->GetTextBounds(&bounds);
    EXPECT_GT(bounds.right, 90);

    // A word wider than the box is broken between characters and stays inside.
    auto longWord = MakeText("Incomprehensibilities", 0, 40);
    EXPECT_GT(longWord->GetLineCount(), 2);
    longWord->GetTextBounds(&bounds);
    EXPECT_LE(bounds.right, 40);

    // A box of width 0 never wraps.
    EXPECT_EQ(MakeText(words, 0, 0)->GetLineCount(), 1);
}

// Each form of break counts once: `<br/>`, `<br\>` and upper-case `<BR>`, and `\r\n` as well as a
// lone `\r`. An empty line between two breaks is counted, and empty text has no lines.
TEST(TextGraphic, CountsLinesOfBreaksAndPadding) {
    struct Case {
        const char* text;
        int lines;
    };
    const Case cases[] = {
        {"", 0},
        {"a", 1},
        {"a\nb", 2},
        {"a<br/>b<br\\>c<BR>d", 4},
        {"- one<br\\>- two", 2},
        {"a\r\nb\rc", 3},
        {"a\n\nb", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MakeText(c.text, 0)->GetLineCount(), c.lines);
    }

    auto text = MakeText("a\nb\nc", 0);
    const int lineHeight = text->GetLineHeight();
    ASSERT_GT(lineHeight, 0);
    TRect bounds;
    text->GetTextBounds(&bounds);
    // Without padding, three lines are exactly three line heights tall.
    EXPECT_EQ(bounds.Height(), 3 * lineHeight);
    text->SetLinePadding(7);
    text->GetTextBounds(&bounds);
    // Padding goes only between lines, so three lines gain two gaps: 3 × lineHeight + 14.
    EXPECT_EQ(bounds.Height(), 3 * lineHeight + 2 * 7);
}

// The lines of a wrapped text as the greedy fill makes them, every candidate measured from its
// line's start: words while they fit, a word wider than the box broken after as many characters
// as fit (at least one), its rest going on with the next words. Each line as TextLines gives it:
// from its first character to the next line's (a blank dropped at a break ends its line).
std::vector<std::string> GreedyLines(const std::string& text, unsigned width, unsigned size) {
    // Measures with the same registry font and size that the graphic uses; `fits` is false when
    // measuring fails as well as when the text is too wide.
    TTF_Font* font = TFontRegistry::GetInstance().GetFont("", size);
    auto fits = [&](size_t from, size_t to) {
        int w = 0, h = 0;
        return TTF_SizeUTF8(font, text.substr(from, to - from).c_str(), &w, &h) == 0 && w <= int(width);
    };
    // Skips UTF-8 continuation bytes (top bits 10), so a split never lands inside a character:
    // from the start of the two-byte "Ü" it returns start + 2.
    auto nextChar = [&](size_t at) {
        do ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
        return at;
    };
    std::vector<size_t> starts;
    // The bound `<=` makes a text ending in '\n' still get a final empty paragraph, and gives
    // empty text one empty line start.
    for (size_t para = 0; para <= text.size();) {
        size_t paraEnd = text.find('\n', para);
        if (paraEnd == std::string::npos) paraEnd = text.size();
        std::vector<std::pair<size_t, size_t>> words;
        // Words split on single blanks, so a run of blanks yields empty words; each range excludes
        // its ending blank or newline.
        for (size_t w = para; w <= paraEnd;) {
            size_t e = text.find(' ', w);
            if (e == std::string::npos || e > paraEnd) e = paraEnd;
            words.emplace_back(w, e);
            w = e + 1;
        }
        for (size_t i = 0; i < words.size();) {
            size_t start = words[i].first;
            // A word too wide on its own is cut. Each piece takes at least one character, because
            // `end` starts one character past `start`, then grows while the next character still
            // fits. The loop stops once the remainder reaches the word's end, and that remainder
            // then heads a line that can take the next words.
            if (!fits(start, words[i].second)) {
                for (;;) {
                    size_t end = nextChar(start);
                    while (end < words[i].second && fits(start, nextChar(end))) end = nextChar(end);
                    if (end >= words[i].second) break;
                    starts.push_back(start);
                    start = end;
                }
            }
            size_t last = i;
            while (last + 1 < words.size() && fits(start, words[last + 1].second)) ++last;
            starts.push_back(start);
            i = last + 1;
        }
        para = paraEnd + 1;
    }
    std::vector<std::string> lines;
    // Each line runs up to the next line's start, so a blank or newline at a break stays with the
    // line before it; the last line runs to the end of the text.
    for (size_t k = 0; k < starts.size(); ++k)
        lines.push_back(text.substr(starts[k], (k + 1 < starts.size() ? starts[k + 1] : text.size()) - starts[k]));
    return lines;
}

// Lines break exactly where measuring every candidate would break them: words wider than the box
// of any length and script, before, between and after short words, many lines without a blank.
TEST(TextGraphic, WrappingBreaksWhereTheGreedyFillDoes) {
    std::string longWord, accented, lines;
    for (int i = 0; i < 60; ++i) longWord += "Incomprehensibilities";
    for (int i = 0; i < 40; ++i) accented += "Übermäßigkeit€漢字";
    for (int i = 0; i < 50; ++i) lines += "ab\nlonger-than-the-box-by-far\n";
    // Dropping the trailing '\n' keeps the model and the graphic from disagreeing over an empty
    // final line.
    lines.pop_back();  // a last empty line has no character to tell it by
    const std::string cases[] = {
        longWord,
        accented,
        "go " + longWord + " now and then a few more words",
        "one two three four five six seven eight nine ten " + accented + " " + longWord,
        lines,
        "a  b   c" + std::string(200, ' ') + "end",
    };
    for (const std::string& text : cases) {
        // Width 1 forces one character per line, even when that character is wider than the box.
        for (const unsigned width : {1u, 40u, 97u, 220u}) {
            SCOPED_TRACE(text.substr(0, 40) + "... in " + std::to_string(width));
            std::unique_ptr<TTextGraphic> graphic(TTextGraphic::Create(text, width, 100, 0, "", 16, kRed));
            // Comparing joined strings shows both line lists in full when they differ.
            EXPECT_EQ(TextLines::Joined(TextLines::At(*graphic, 0)), TextLines::Joined(GreedyLines(text, width, 16)));
        }
    }
}

// Known tags are removed, with their attributes, while the unknown `<x>` stays as text; `GetText`
// keeps the markup untouched.
TEST(TextGraphic, MarkupIsTakenOut) {
    auto text = MakeText("<b>Bold</b> <font face=\"x\" size=\"3\">and</font> <i>more</i> <x>", 0);
    EXPECT_EQ(text->GetPlainText(), "Bold and more <x>");
    EXPECT_EQ(text->GetText(), "<b>Bold</b> <font face=\"x\" size=\"3\">and</font> <i>more</i> <x>");
}

TEST(TextGraphic, CaretStandsAfterTheCharactersBeforeIt) {
    auto text = MakeText("abc", 0);
    int height = 0;
    const float x0 = text->GetCaretPosition(0, 0, &height).x;
    const float x2 = text->GetCaretPosition(2, 0, nullptr).x;
    const float x3 = text->GetCaretPosition(3, 0, nullptr).x;
    TRect bounds;
    text->GetTextBounds(&bounds);
    // With left alignment the caret before the first character is at 0, and the caret after the
    // last character meets the right edge of the text bounds. The height out-parameter may be
    // null.
    EXPECT_EQ(x0, 0.0f);
    EXPECT_GT(x2, x0);
    EXPECT_EQ(x3, float(bounds.right));
    EXPECT_EQ(height, text->GetLineHeight());
    // An empty centred text puts the caret in the middle of the box.
    auto empty = MakeText("", TTextGraphic::kCenter | TTextGraphic::kMiddle);
    const auto p = empty->GetCaretPosition(0, 0, &height);
    // Empty centred text: x is 200 / 2 = 100, and the caret's vertical centre lies within 1 px of
    // 50.
    EXPECT_EQ(p.x, float(kBoxW / 2));
    EXPECT_NEAR(p.y + height / 2.0f, kBoxH / 2.0f, 1.0f);
}

// A game folder with a font mapping, for the font look-up rules.
class FontLookupTest : public ::testing::Test {
protected:
    // Copies two system DejaVu fonts and writes a file that is not a font. The mapping has four
    // entries: one that works, one pointing at a missing file, one pointing at the broken file,
    // and one with no name. The registry is cleared after the folder is set, so that lookups read
    // this mapping.
    void SetUp() override {
        mGame = TestEnv::MakeTempDir("font-game");
        std::filesystem::create_directories(mGame + "/assets/fonts");
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", mGame + "/assets/fonts/mono.ttf");
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", mGame + "/assets/fonts/Serif.ttf");
        TestEnv::WriteFile(mGame + "/assets/fonts/broken.ttf", "not a font");
        TestEnv::WriteFile(mGame + "/assets/fonts/fonts.xml",
                           "<fonts>\n"
                           "  <font name=\"Typewriter\" file=\"fonts/mono.ttf\"/>\n"
                           "  <font name=\"Gone\" file=\"fonts/missing.ttf\"/>\n"
                           "  <font name=\"Broken\" file=\"fonts/broken.ttf\"/>\n"
                           "  <font file=\"fonts/mono.ttf\"/>\n"
                           "</fonts>\n");
        GX50::TPathResolver::SetGameFolder(mGame);
        TFontRegistry::GetInstance().Clear();
    }
    // Restores the shared data folder and clears the registry again, so later tests do not get
    // fonts cached from the temporary folder.
    void TearDown() override {
        GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
        TFontRegistry::GetInstance().Clear();
    }
    std::string mGame;
};

// Name matching ignores case; a bare name is tried as fonts/<name>.ttf; a path is taken as it
// stands; and a mapping entry with no name or file is logged.
TEST_F(FontLookupTest, NamesMapToFilesWithDejaVuAsFallback) {
    LogCapture log;
    TFontRegistry& fonts = TFontRegistry::GetInstance();
    EXPECT_EQ(fonts.FindFontFile("typewriter"), "fonts/mono.ttf");   // mapping, any case
    EXPECT_EQ(fonts.FindFontFile("Serif"), "fonts/Serif.ttf");       // fonts/<name>.ttf
    EXPECT_EQ(fonts.FindFontFile("fonts/mono.ttf"), "fonts/mono.ttf");  // a file name
    EXPECT_EQ(fonts.FindFontFile(""), TFontRegistry::kFallbackFont);
    EXPECT_TRUE(log.Contains("\"font\" without \"name\" or \"file\""));
    EXPECT_EQ(fonts.FindFontFile("Gone"), TFontRegistry::kFallbackFont);
    EXPECT_TRUE(log.Contains("font \"Gone\": file fonts/missing.ttf not found"));
    log.Clear();
    // An unknown name is logged only once, even when it is looked up twice.
    EXPECT_EQ(fonts.FindFontFile("Papyrus"), TFontRegistry::kFallbackFont);
    EXPECT_EQ(fonts.FindFontFile("Papyrus"), TFontRegistry::kFallbackFont);
    EXPECT_EQ(log.Lines().size(), 1u);  // one line per unknown name
    EXPECT_TRUE(log.Contains("font \"Papyrus\" not found; using DejaVu Sans"));

    // A file that is no font falls back at open time.
    EXPECT_NE(fonts.GetFont("Broken", 12), nullptr);
    EXPECT_TRUE(log.Contains("fonts/broken.ttf cannot be opened"));
    EXPECT_EQ(fonts.GetFont("Broken", 12), fonts.GetFont("", 12));
    EXPECT_NE(fonts.GetFont("Typewriter", 12), fonts.GetFont("", 12));
}

} // namespace
