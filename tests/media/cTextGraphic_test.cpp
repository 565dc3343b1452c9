// Bitmap text: markup, layout and drawing on a small synthetic font ("grid": size 10, line
// height 12, base 10; every printable glyph a solid 6 x 10 cell advancing 6, the blank
// advancing 4 with no picture, "_" a 6 x 2 bar 8 below the top; V after A kerned by 50).
#include "framework/DisplayFixture.h"
#include "media/cTextGraphic.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

using DisplayTest::Argb;
using DisplayTest::Near;
using GX50::TColor;
using GX50::TRect;
using GX50::TTexture;
using GX50::TVec2;

namespace {

constexpr unsigned kW = 128, kH = 32;
const uint32_t kBlack = Argb(255, 0, 0, 0), kWhite = Argb(255, 255, 255, 255), kRed = Argb(255, 255, 0, 0),
               kGreen = Argb(255, 0, 255, 0), kBlue = Argb(255, 0, 0, 255);

class BitmapText : public DisplayTest::Fixture {
protected:
    static std::unique_ptr<cTextGraphic> Make(const std::string& text, int width = 1000, int height = 100,
                                              unsigned flags = 0, const std::string& font = "media/fonts/grid") {
        return std::unique_ptr<cTextGraphic>(
            cTextGraphic::Create(text, unsigned(width), unsigned(height), flags, font, 10, TColor(1, 1, 1, 1)));
    }

    // Draws the text at (0, 0) over opaque black and keeps the pixels.
    void Draw(cTextGraphic& text, float opacity = 1.0f) {
        auto target = TTexture::Create(kW, kH, true, TTexture::kTypeRenderTarget);
        ASSERT_TRUE(target);
        renderer->FillRect(GX50::TURect(0, 0, kW, kH), TColor(0, 0, 0, 1), target);
        ASSERT_TRUE(renderer->BeginRenderTarget(target));
        renderer->Begin2d();
        text.Draw(TVec2(0, 0), 1.0f, opacity);
        renderer->End2d();
        renderer->EndRenderTarget();
        uint32_t* p = nullptr;
        unsigned pitch = 0;
        ASSERT_TRUE(target->Lock(TTexture::kLockRead, &p, &pitch));
        pixels.assign(kW * kH, 0);
        for (unsigned y = 0; y < kH; ++y)
            for (unsigned x = 0; x < kW; ++x) pixels[y * kW + x] = p[y * pitch + x];
        target->Unlock();
    }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * kW + size_t(x)]; }

    std::vector<uint32_t> pixels;
};

TEST_F(BitmapText, LinesFillGreedilyAndBreakAtMarkers) {
    const struct {
        const char* text;
        int width;
        unsigned flags;
        std::vector<std::string> lines;
    } cases[] = {
        {"aaa bbb ccc", 40, 0, {"aaa bbb", " ccc"}},
        {"aaa bbb ccc", 10, cTextGraphic::kNoWrap, {"aaa bbb ccc"}},
        // The text's own blanks around a marker stay; the ones the marker brings go.
        {"ab <br/> cd", 100, 0, {"ab ", " cd"}},
        {"ab<br/>cd", 100, 0, {"ab", "cd"}},
        {"a<br/><br/>b", 100, 0, {"a", "", "b"}},
        {"<br/>a<br/>", 100, 0, {"a"}},
        // A word wider than the box stands alone; no empty line before a first one, an empty
        // line before one right after a marker.
        {"abcdef", 10, 0, {"abcdef"}},
        {"a<br/>abcdef", 10, 0, {"a", "", "abcdef"}},
        {"xx abcdefghij yy", 30, 0, {"xx ", "abcdefghij", " yy"}},
        {"<b>a</b>b", 100, 0, {"ab"}},
        {"x<font color=FF0000FF>y</font>z", 100, 0, {"xyz"}},
        // A "<font" without its "</font>" is text.
        {"<font size=20>ab", 1000, 0, {"<font size=20>ab"}},
        {"", 100, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Make(c.text, c.width, 100, c.flags)->GetLines(), c.lines);
    }
}

TEST_F(BitmapText, BrokenFontTagsStayTextOrGoAndAreLoggedOncePerText) {
    LogCapture log;
    std::unique_ptr<cTextGraphic> stray = Make("a</font>b");
    EXPECT_EQ(stray->GetLines(), (std::vector<std::string>{"ab"}));
    stray->SetText("a</font>b");
    stray->SetText("a</font>b");
    // The opening tag's ">" lies beyond its closing tag: both stay as text.
    std::unique_ptr<cTextGraphic> overlapping = Make("x<font_color=FF0000FF</font>y");
    EXPECT_EQ(overlapping->GetLines(), (std::vector<std::string>{"x<font_color=FF0000FF</font>y"}));
    EXPECT_TRUE(overlapping->GetSpans().empty());
    // A well-formed pair after the broken one still works.
    std::unique_ptr<cTextGraphic> mixed = Make("<font</font><font color=FF0000FF>r</font>");
    EXPECT_EQ(mixed->GetPlainText(), "<font</font>r");
    ASSERT_EQ(mixed->GetSpans().size(), 1u);
    EXPECT_EQ(mixed->GetSpans()[0].start, 12u);
    EXPECT_EQ(mixed->GetSpans()[0].end, 13u);

    int strayLines = 0, overlapLines = 0;
    for (const std::string& line : log.Lines()) {
        strayLines += line.find("a</font>b") != std::string::npos;
        overlapLines += line.find("x<font_color") != std::string::npos;
    }
    EXPECT_EQ(strayLines, 1);
    EXPECT_EQ(overlapLines, 1);
}

TEST_F(BitmapText, InnermostSpanWinsEachAttribute) {
    std::unique_ptr<cTextGraphic> text =
        Make("<font color=FF0000FF>a<font color=00FF00FF size=0>b</font>c</font>d<font color=0000FFFF>e</font>");
    // Size 0 keeps the surrounding size: every glyph stays 6 wide.
    EXPECT_EQ(text->GetLineWidth(0, 1.0f), 30);
    Draw(*text);
    const uint32_t expected[] = {kRed, kGreen, kRed, kWhite, kBlue, kBlack};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Near(At(6 * i + 3, 5), expected[i], 3)) << std::hex << At(6 * i + 3, 5);
    }
}

TEST_F(BitmapText, SizesScaleGlyphsAndTheTallestSetsTheLine) {
    std::unique_ptr<cTextGraphic> text = Make("a<font size=20>b</font>c");
    EXPECT_EQ(text->GetLineWidth(0, 1.0f), 6 + 12 + 6);
    EXPECT_EQ(text->GetLineHeight(0, 1.0f), 24);
    Draw(*text);
    // Glyphs share the baseline: the small ones sit at the bottom of the tall line.
    EXPECT_TRUE(Near(At(3, 4), kBlack));
    EXPECT_TRUE(Near(At(3, 15), kWhite));
    EXPECT_TRUE(Near(At(11, 4), kWhite));
    EXPECT_TRUE(Near(At(20, 15), kWhite));
}

TEST_F(BitmapText, KerningIsAShareOfTheBlankAndLeftOutOfWidths) {
    std::unique_ptr<cTextGraphic> kerned = Make("AV");
    EXPECT_EQ(kerned->GetLineWidth(0, 1.0f), 12);
    Draw(*kerned);
    // 50 % of the blank's advance of 4: V moves right by 2.
    EXPECT_TRUE(Near(At(6, 5), kBlack));
    EXPECT_TRUE(Near(At(7, 5), kBlack));
    EXPECT_TRUE(Near(At(8, 5), kWhite));
    EXPECT_TRUE(Near(At(13, 5), kWhite));

    std::unique_ptr<cTextGraphic> plain = Make("AW");
    Draw(*plain);
    EXPECT_TRUE(Near(At(6, 5), kWhite));
}

TEST_F(BitmapText, BoldAddsOnePixelAndDrawsTwice) {
    std::unique_ptr<cTextGraphic> text = Make("<font bold=true>a</font>b");
    EXPECT_EQ(text->GetLineWidth(0, 1.0f), 13);
    Draw(*text);
    EXPECT_TRUE(Near(At(6, 5), kWhite));   // the second copy, one pixel right
    EXPECT_TRUE(Near(At(7, 5), kWhite));  // b starts one pixel later ...
    EXPECT_TRUE(Near(At(12, 5), kWhite));
    EXPECT_TRUE(Near(At(13, 5), kBlack));  // ... and ends one pixel later
}

TEST_F(BitmapText, UnderlineRunsSplitWhereTheColourChanges) {
    // "a " red and underlined, " b" green and underlined: two bars, over the blanks too.
    std::unique_ptr<cTextGraphic> text =
        Make("<font underline=true color=FF0000FF>a </font><font underline=true color=00FF00FF> b</font>c");
    Draw(*text);
    EXPECT_TRUE(Near(At(8, 3), kBlack));  // the blank draws no glyph
    EXPECT_TRUE(Near(At(8, 9), kRed));    // but the red bar runs under it
    EXPECT_TRUE(Near(At(12, 9), kGreen));
    EXPECT_TRUE(Near(At(20, 3), kWhite));  // c: not underlined ...
    EXPECT_TRUE(Near(At(25, 9), kWhite));  // ... its own glyph, no bar colour
}

TEST_F(BitmapText, BoundsFollowAlignmentAndAnEmptyTextGivesTheSentinel) {
    TRect bounds;
    Make("")->GetTextBounds(&bounds, 1.0f);
    EXPECT_EQ(bounds.left, INT_MAX);
    EXPECT_EQ(bounds.right, 0);

    Make("ab", 100, 50, cTextGraphic::kCenter | cTextGraphic::kMiddle)->GetTextBounds(&bounds, 1.0f);
    EXPECT_EQ(bounds, TRect(44, 19, 56, 31));
    // Two lines and the padding of 5 between them.
    Make("a<br/>bbb", 100, 50, cTextGraphic::kRight | cTextGraphic::kBottom)->GetTextBounds(&bounds, 1.0f);
    EXPECT_EQ(bounds, TRect(82, 21, 100, 50));
    Make("ab")->GetTextBounds(&bounds, 2.0f);
    EXPECT_EQ(bounds.right, 24);
}

// Line heights and paddings summed over lines overflowed an int: the bounds saturate instead.
TEST_F(BitmapText, BoundsOfHugeLinesDoNotOverflow) {
    TRect bounds;
    std::unique_ptr<cTextGraphic> text = Make("a<br/>a<br/>a", 100, 50, cTextGraphic::kBottom);
    text->SetLinePadding(INT_MAX);
    text->GetTextBounds(&bounds, 1.0f);
    EXPECT_EQ(bounds.bottom, 50);
    EXPECT_EQ(bounds.top, INT_MIN);
    text = Make("a<br/>a", 100, 50, cTextGraphic::kMiddle);
    text->SetLinePadding(INT_MIN + 1);
    text->GetTextBounds(&bounds, 1.0f);
    EXPECT_GT(bounds.top, 0);
    // A font that claimed a line height of three billion lays out at its size.
    text = Make("a<br/>a", 100, 50, 0, "media/fonts/hostile_metrics");
    EXPECT_EQ(text->GetLineHeight(0, 1.0f), 10);  // 16 scaled to the text's size 10
    text->GetTextBounds(&bounds, 1.0f);
    EXPECT_LT(bounds.bottom - bounds.top, 40);
}

// A size of two billion makes every word and line wider than an int: widths saturate instead.
TEST_F(BitmapText, WidthsOfHugeSizesSaturate) {
    const struct {
        const char* text;
        unsigned flags;
        std::vector<std::string> lines;
    } cases[] = {
        {"<font size=2000000000 bold=true>aa</font>", 0, {"aa"}},
        {"<font size=2000000000>aa bb</font>", 0, {"aa", " ", "bb"}},
        {"<font size=2000000000>aa bb</font>", cTextGraphic::kNoWrap, {"aa bb"}},
        {"<font size=2000000000 bold=true>aa bb</font>", cTextGraphic::kNoWrap | cTextGraphic::kCenter |
                                                             cTextGraphic::kMiddle, {"aa bb"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<cTextGraphic> text = Make(c.text, 1000, 100, c.flags);
        EXPECT_EQ(text->GetLines(), c.lines);
        EXPECT_EQ(text->GetLineWidth(0, 1.0f), INT_MAX);
        EXPECT_EQ(text->GetLineWidth(0, 20.0f), INT_MAX);  // bold pixels alone pass the int range
        TRect bounds;
        text->GetTextBounds(&bounds, 1.0f);
        EXPECT_NEAR(double(bounds.right) - double(bounds.left), double(INT_MAX), 512.0);  // float steps there
        Draw(*text);
    }
}

TEST_F(BitmapText, AFontWithoutSizeDrawsAtItsOwnSize) {
    // Size 0 would divide by zero; a line height of 3 would too for the underline.
    std::unique_ptr<cTextGraphic> text =
        Make("<font underline=true>a</font>", 1000, 100, 0, "media/fonts/formats_nosize");
    EXPECT_EQ(text->GetLineWidth(0, 1.0f), 6);
    EXPECT_EQ(text->GetLineHeight(0, 1.0f), 3);
    Draw(*text);
    EXPECT_TRUE(Near(At(3, 1), kWhite));
}

TEST_F(BitmapText, GlyphsOnMissingPagesDrawNothingButKeepTheirPlace) {
    std::unique_ptr<cTextGraphic> text = Make("a\xC2\xA4" "b\xC3\xA9");  // a, currency sign (page 7), b, e acute
    EXPECT_EQ(text->GetLineWidth(0, 1.0f), 24);
    Draw(*text);
    EXPECT_TRUE(Near(At(3, 5), kWhite));
    EXPECT_TRUE(Near(At(9, 5), kBlack));
    EXPECT_TRUE(Near(At(15, 5), kWhite));
    EXPECT_TRUE(Near(At(21, 5), kWhite));
}

TEST_F(BitmapText, ColourAlphaTakesTheOpacityAndTheTransformMovesQuads) {
    std::unique_ptr<cTextGraphic> text = Make("a");
    text->SetTransform(GX50::TMat3::Translation(20.0f, 4.0f));
    Draw(*text, 0.5f);
    EXPECT_TRUE(Near(At(3, 5), kBlack));
    EXPECT_TRUE(Near(At(23, 9), Argb(255, 128, 128, 128), 3));
}

} // namespace
