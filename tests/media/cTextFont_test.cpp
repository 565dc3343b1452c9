// Bitmap fonts: the three formats, the order they are tried in, and the registry.
#include "framework/DisplayFixture.h"
#include "media/cFontManager.h"
#include "media/cTextFont.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

class TextFont : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(DisplayTest::Up()); }
    static std::shared_ptr<cTextFont> Font(const std::string& name) {
        return cFontManager::Instance().GetFont("media/fonts/" + name);
    }
};

TEST_F(TextFont, FormatsAreTriedXmlThenFntThenIni) {
    const struct {
        const char* name;
        int format;
    } cases[] = {
        {"formats_both", 0},     // .xml and .fnt exist
        {"formats_broken", 1},   // the .xml does not parse
        {"formats_ini", 2},      // only .ini
        {"formats_missing", 2},  // nothing: the .ini step still counts as done
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cTextFont font;
        EXPECT_EQ(font.Load(std::string("media/fonts/") + c.name), c.format);
    }
}

TEST_F(TextFont, XmlWithoutFontElementStopsTheChainEmpty) {
    cTextFont font;
    EXPECT_EQ(font.Load("media/fonts/formats_empty"), 0);
    EXPECT_EQ(font.size, 0u);  // formats_empty.fnt says 99
    EXPECT_EQ(font.lineHeight, 0.0f);
    EXPECT_TRUE(font.glyphs.empty());
}

TEST_F(TextFont, XmlReadsEveryFieldAndMergesARepeatedChar) {
    LogCapture log;
    std::shared_ptr<cTextFont> font = Font("formats_both");
    EXPECT_EQ(font->size, 20u);
    EXPECT_EQ(font->stretchH, 90.0f);
    EXPECT_EQ(font->padding[0], 1);
    EXPECT_EQ(font->padding[3], 4);  // the fifth item is not read
    EXPECT_EQ(font->spacing[0], 3.0f);
    EXPECT_EQ(font->spacing[1], 4.0f);
    EXPECT_EQ(font->lineHeight, 24.0f);
    EXPECT_EQ(font->base, 19.0f);
    EXPECT_EQ(font->pages, 1);
    EXPECT_EQ(font->packed, 1);
    EXPECT_EQ(font->alphaChnl, 2);
    ASSERT_EQ(font->pageTextures.size(), 1u);
    EXPECT_NE(font->pageTextures[0], nullptr);
    // A page id beyond "pages" would write past the page list: it is ignored and logged.
    EXPECT_TRUE(log.Contains("formats_both.xml", "id 3"));

    // The second "char" of code 65 overwrote x, width and xadvance; the rest stayed.
    const stGlyph* a = font->FindGlyph(65);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->rect, GX50::TRect(3, 2, 3 + 8, 2 + 6));
    EXPECT_EQ(a->offset.x, 1.0f);
    EXPECT_EQ(a->xadvance, 9.0f);
    // Codes are cut to 16 bits: 65602 is 66.
    ASSERT_NE(font->FindGlyph(66), nullptr);
    EXPECT_EQ(font->FindGlyph(66)->xadvance, 4.0f);

    EXPECT_EQ(cTextFont::GetKerning(*font->FindGlyph(86), 65), -2.5f);
    // A kerning pair whose second character has no "char" makes an empty glyph for it.
    const stGlyph* w = font->FindGlyph(87);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->rect, GX50::TRect());
    EXPECT_EQ(cTextFont::GetKerning(*w, 86), 1.0f);
    EXPECT_EQ(cTextFont::GetKerning(*w, 65), 0.0f);
}

TEST_F(TextFont, FntKeepsTheFirstOfARepeatedCharAndReadsQuotedValues) {
    std::shared_ptr<cTextFont> font = Font("formats_broken");
    EXPECT_EQ(font->size, 16u);
    EXPECT_EQ(font->lineHeight, 18.0f);
    EXPECT_EQ(font->base, 14.0f);
    ASSERT_EQ(font->pageTextures.size(), 1u);
    EXPECT_NE(font->pageTextures[0], nullptr);
    const stGlyph* a = font->FindGlyph(65);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->rect, GX50::TRect(1, 1, 5, 6));
    EXPECT_EQ(a->xadvance, 5.0f);
    // The kerning pair made the glyph of its second character.
    ASSERT_NE(font->FindGlyph(66), nullptr);
    EXPECT_EQ(cTextFont::GetKerning(*font->FindGlyph(66), 65), 3.0f);
}

TEST_F(TextFont, FntLinesAreReadWholeHoweverLong) {
    cTextFont font;
    ASSERT_EQ(font.Load("media/fonts/formats_longline"), 1);
    const stGlyph* a = font.FindGlyph(65);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->rect, GX50::TRect(2, 3, 6, 8));
    EXPECT_EQ(a->xadvance, 77.0f);
}

TEST_F(TextFont, IniReadsHexCodesAndDropsKerningsOfMissingGlyphs) {
    std::shared_ptr<cTextFont> font = Font("formats_ini");
    EXPECT_EQ(font->size, 94u);
    EXPECT_EQ(font->pages, 1);
    EXPECT_EQ(font->pageTextures.size(), 1u);
    EXPECT_EQ(font->scaleW, 1.0f);
    EXPECT_EQ(font->lineHeight, 20.0f);  // the tallest glyph
    const stGlyph* a = font->FindGlyph(0x41);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->rect, GX50::TRect(0, 0, 12, 18));
    EXPECT_EQ(a->xadvance, 12.0f);
    // 10000 is above 16 bits: skipped, not folded onto code 0.
    EXPECT_EQ(font->FindGlyph(0), nullptr);
    EXPECT_EQ(font->glyphs.size(), 2u);
    EXPECT_EQ(cTextFont::GetKerning(*font->FindGlyph(0x56), 0x41), -1.5f);
    // The pair for 58 names a glyph the font lacks: dropped, no glyph made.
    EXPECT_EQ(font->FindGlyph(0x58), nullptr);
}

// A line height of three billion was clamped to INT_MAX and overflowed the text layout's
// sums. Metrics beyond any real font's are refused in all three formats, one line per font.
TEST_F(TextFont, MetricsOutsideFourThousandPixelsAreRefusedOnceLogged) {
    {
        LogCapture log;
        cTextFont font;
        ASSERT_EQ(font.Load("media/fonts/hostile_metrics"), 1);
        EXPECT_EQ(font.size, 16u);
        EXPECT_EQ(font.lineHeight, 16.0f);  // the size instead
        EXPECT_EQ(font.base, 0.0f);
        EXPECT_NE(font.FindGlyph('a'), nullptr);
        EXPECT_EQ(font.FindGlyph('e')->xadvance, -4096.0f);  // the bound itself is kept
        for (char dropped : {'b', 'c', 'd'}) EXPECT_EQ(font.FindGlyph(uint16_t(dropped)), nullptr) << dropped;
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("hostile_metrics.fnt", "lineHeight 3e+09"));
        EXPECT_TRUE(log.Contains("hostile_metrics.fnt", "3 glyphs"));
    }
    {
        LogCapture log;
        cTextFont font;
        ASSERT_EQ(font.Load("media/fonts/hostile_size"), 0);
        EXPECT_EQ(font.size, 0u);
        EXPECT_EQ(font.lineHeight, 0.0f);
        EXPECT_EQ(font.base, 4096.0f);
        ASSERT_NE(font.FindGlyph('a'), nullptr);
        EXPECT_EQ(font.FindGlyph('a')->rect, GX50::TRect(0, 0, 6, 10));
        EXPECT_EQ(font.FindGlyph('a')->xadvance, 6.0f);
        EXPECT_EQ(font.FindGlyph('b'), nullptr);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("hostile_size.xml", "size -32"));
    }
    {
        LogCapture log;
        cTextFont font;
        ASSERT_EQ(font.Load("media/fonts/hostile_glyphs"), 2);
        EXPECT_EQ(font.glyphs.size(), 1u);
        EXPECT_EQ(font.lineHeight, 18.0f);  // the tallest glyph kept
        EXPECT_TRUE(log.Contains("hostile_glyphs.ini", "1 glyphs"));
    }
}

// A page count sizes the page list: one beyond any real font's is refused and read as absent.
TEST_F(TextFont, PageCountsBeyond4096AreRefusedAndLogged) {
    const struct {
        const char* name;
        const char* logged;
    } cases[] = {
        {"hostile_pages", "pages 200000000"},
        {"hostile_pages_max", "pages 2147483647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        cTextFont font;
        ASSERT_EQ(font.Load(std::string("media/fonts/") + c.name), 0);
        EXPECT_EQ(font.pages, 0);
        EXPECT_TRUE(font.pageTextures.empty());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains(std::string(c.name) + ".xml", c.logged));
    }
}

TEST_F(TextFont, RegistryLoadsEachNameOnce) {
    cFontManager& fonts = cFontManager::Instance();
    std::shared_ptr<cTextFont> first = Font("formats_both");
    EXPECT_EQ(Font("formats_both"), first);
    // A font none of whose files exist stays registered, so it is not looked for again.
    std::shared_ptr<cTextFont> missing = Font("nowhere_at_all");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->glyphs.empty());
    const size_t count = fonts.GetFontCount();
    EXPECT_EQ(Font("nowhere_at_all"), missing);
    EXPECT_EQ(fonts.GetFontCount(), count);
    // "" is the first font ever loaded.
    EXPECT_NE(fonts.GetFont(""), nullptr);
    EXPECT_EQ(fonts.GetFont(""), fonts.GetFont(fonts.GetFont("")->name));
}

TEST_F(TextFont, PagesOutsideTheListGiveNoTexture) {
    std::shared_ptr<cTextFont> font = Font("grid");
    EXPECT_NE(font->GetPage(0), nullptr);
    EXPECT_EQ(font->GetPage(7), nullptr);
    EXPECT_EQ(font->GetPage(-1), nullptr);
}

} // namespace
