#include "framework/TTextGraphic.h"
#include "framework/DisplayFixture.h"
#include "framework/TFontRegistry.h"
#include "framework/TPathResolver.h"
#include "framework/TextLines.h"
#include "support/TestEnv.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>

using GX50::TColor;
using GX50::TEffect;
using GX50::TRect;
using GX50::TTextGraphic;
using GX50::TTexture;
using GX50::TURect;
using GX50::TVec2;

namespace {

constexpr unsigned kW = 128, kH = 64;

class TextDrawTest : public DisplayTest::Fixture {
protected:
    // Renders the text into a cleared texture as the graphics element does, and returns the
    // rectangle of its clearly covered pixels.
    TRect DrawInk(TTextGraphic& text, const TVec2& at = TVec2(), float scale = 1.0f, uint32_t* strongest = nullptr,
                  unsigned w = kW, unsigned h = kH) {
        auto target = TTexture::Create(w, h, true, TTexture::kTypeRenderTarget);
        EXPECT_TRUE(target);
        if (!target) return TRect();
        renderer->FillRect(TURect(0, 0, w, h), TColor(0, 0, 0, 0), target);
        EXPECT_TRUE(renderer->BeginRenderTarget(target));
        renderer->Begin2d();
        renderer->GetEffect()->SetBlendMode(TEffect::kBlendNormalTarget);
        text.Draw(at, scale);
        renderer->GetEffect()->SetBlendMode(0);
        renderer->End2d();
        renderer->EndRenderTarget();
        uint32_t* pixels = nullptr;
        unsigned pitch = 0;
        TRect ink(int(w), int(h), 0, 0);
        if (!target->Lock(TTexture::kLockRead, &pixels, &pitch)) return TRect();
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x) {
                const uint32_t p = pixels[y * pitch + x];
                if ((p >> 24) <= 128) continue;
                if (strongest && (p >> 24) > (*strongest >> 24)) *strongest = p;
                ink.left = std::min(ink.left, int(x));
                ink.top = std::min(ink.top, int(y));
                ink.right = std::max(ink.right, int(x) + 1);
                ink.bottom = std::max(ink.bottom, int(y) + 1);
            }
        target->Unlock();
        return ink;
    }
};

TEST_F(TextDrawTest, TextLandsInItsBoxByAlignment) {
    struct Case {
        unsigned flags;
        int cx, cy;  // expected centre of the ink, within a tolerance
    };
    const Case cases[] = {
        {0, -1, -1},
        {TTextGraphic::kCenter | TTextGraphic::kMiddle, int(kW) / 2, int(kH) / 2},
        {TTextGraphic::kRight | TTextGraphic::kBottom, -2, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        std::unique_ptr<TTextGraphic> text(TTextGraphic::Create("Hi", kW, kH, c.flags, "", 16, TColor(0, 1, 0, 1)));
        uint32_t strongest = 0;
        const TRect ink = DrawInk(*text, TVec2(), 1.0f, &strongest);
        ASSERT_FALSE(ink.IsEmpty());
        EXPECT_EQ(strongest & 0x00FF0000u, 0u);  // green, no red
        EXPECT_GT((strongest >> 8) & 255u, 200u);
        if (c.cx == -1) {
            EXPECT_LT(ink.left, 4);
            EXPECT_LT(ink.top, 8);
        } else if (c.cx == -2) {
            EXPECT_GT(ink.right, int(kW) - 4);
            EXPECT_GT(ink.bottom, int(kH) - 10);
        } else {
            EXPECT_NEAR((ink.left + ink.right) / 2, c.cx, 3);
            EXPECT_NEAR((ink.top + ink.bottom) / 2, c.cy, 5);
        }
    }
}

TEST_F(TextDrawTest, PositionScaleAndRotationMoveTheInk) {
    std::unique_ptr<TTextGraphic> text(TTextGraphic::Create("Hi", 40, 20, 0, "", 12, TColor(1, 1, 1, 1)));
    const TRect plain = DrawInk(*text);
    const TRect moved = DrawInk(*text, TVec2(50, 30));
    EXPECT_EQ(moved.left, plain.left + 50);
    EXPECT_EQ(moved.top, plain.top + 30);

    const TRect doubled = DrawInk(*text, TVec2(), 2.0f);  // font size 24, box unchanged
    EXPECT_NEAR(doubled.Height(), plain.Height() * 2, 3);

    // Half a turn about the box centre puts the left-top text at the right-bottom.
    text->SetRotation(180.0f, 20, 10);
    const TRect turned = DrawInk(*text, TVec2(40, 20));
    EXPECT_NEAR(turned.right, 40 + 40 - plain.left, 2);
    EXPECT_NEAR(turned.bottom, 20 + 20 - plain.top, 2);
}

// A font size times the scale that is not at least 1 draws nothing and leaves no last draw,
// whatever the text: a size of 0 at an infinite scale is no number at all (the fuzz target's
// find). The rows are the sizes and scales whose product is below 1 or no number.
TEST_F(TextDrawTest, ADrawOfNoFontSizeDrawsNothing) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        unsigned size;
        float scale;
    } cases[] = {{0, inf}, {0, 1.0f}, {0, nan}, {16, nan}, {16, 0.0f}, {16, -inf}, {1, 0.5f}, {16, 1e-4f}};
    for (const auto& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size) + ", scale " + std::to_string(c.scale));
        std::unique_ptr<TTextGraphic> text(TTextGraphic::Create("Hi", kW, kH, 0, "", c.size, TColor(1, 1, 1, 1)));
        EXPECT_EQ(DrawInk(*text, TVec2(), c.scale), TRect(int(kW), int(kH), 0, 0));
        GX50::TMat3 placed;
        unsigned size = 0;
        EXPECT_FALSE(text->GetLastDraw(placed, size)) << "drawn at size " << size;
    }
}

// Drawn at a scale, the font grows but the lines stay those of the graphic's own size: nothing
// breaks early (the box is not scaled) and nothing joins at a smaller font; a box exactly as
// wide as its line keeps that line whole though glyph widths do not scale exactly.
TEST_F(TextDrawTest, AScaledDrawKeepsTheLinesOfTheOwnSize) {
    struct Case {
        const char* text;
        unsigned width;  // 0: exactly as wide as the text's widest line at its own size
        unsigned size;
        unsigned flags;
    };
    const Case cases[] = {
        {"Lantern", 120, 18, 0},
        {"Lantern", 0, 18, 0},
        {"Visits to the hall: 1", 0, 16, 0},
        {"1 / 1", 40, 11, 0},
        {"one two three four five six seven", 90, 16, TTextGraphic::kCenter | TTextGraphic::kMiddle},
        {"one two<br/>three four five six seven", 0, 16, TTextGraphic::kRight},
        {"Incomprehensibilities", 40, 16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
        std::unique_ptr<TTextGraphic> text(TTextGraphic::Create(c.text, 1000, kH, c.flags, "", c.size, TColor(1, 1, 1, 1)));
        unsigned width = c.width;
        if (width == 0) {
            TRect bounds;
            text->GetTextBounds(&bounds);
            width = unsigned(bounds.Width());
        }
        text->SetTextRect(width, kH);
        const std::string own = TextLines::Joined(TextLines::At(*text, 0));
        for (const float scale : {0.5f, 0.75f, 1.0f, 1.2f, 1.8f, 2.5f}) {
            SCOPED_TRACE(scale);
            DrawInk(*text, TVec2(), scale);
            GX50::TMat3 placed;
            unsigned size = 0;
            ASSERT_TRUE(text->GetLastDraw(placed, size));
            EXPECT_EQ(size, unsigned(std::floor(float(c.size) * scale)));
            EXPECT_EQ(TextLines::Drawn(*text), own);
        }
    }
}

// A line that fills its box at the own size is drawn no wider than the box times the scale, at
// every scale and alignment, though glyph widths at the scaled font size are not proportional;
// the caret follows the drawn glyphs. The box is placed as the text widgets place it: its own
// size times the scale, the lines aligned in it.
TEST_F(TextDrawTest, AScaledLineKeepsItsInkInsideTheScaledBox) {
    struct Case {
        const char* text;
        unsigned size;
        unsigned width;  // 0: exactly as wide as the text's widest line at its own size
    };
    const Case cases[] = {
        {"Visits to the hall: 1", 16, 0},
        {"Lantern", 18, 0},
        {"1 / 1", 11, 0},
        {"Welcome home, at last.<br/>The old manor has waited for you.", 16, 0},
        {"one two three four five six seven", 16, 90},
        {"Incomprehensibilities", 16, 40},
    };
    const unsigned kAlignments[] = {0, TTextGraphic::kCenter | TTextGraphic::kMiddle,
                                    TTextGraphic::kRight | TTextGraphic::kBottom};
    constexpr unsigned kTargetW = 640, kTargetH = 200;
    const TVec2 at(16, 16);
    for (const Case& c : cases) {
        for (const unsigned flags : kAlignments) {
            std::unique_ptr<TTextGraphic> text(TTextGraphic::Create(c.text, 1000, 1000, flags, "", c.size,
                                                                    TColor(1, 1, 1, 1)));
            TRect bounds;
            text->GetTextBounds(&bounds);
            const unsigned w = c.width ? c.width : unsigned(bounds.Width());
            text->SetTextRect(w, 1000);
            text->GetTextBounds(&bounds);
            const unsigned h = unsigned(bounds.Height());
            text->SetTextRect(w, h);
            for (const float scale : {1.0f, 1.28f, 1.8f, 2.0f, 0.75f}) {
                SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(w) + " x " + std::to_string(h) +
                             ", flags " + std::to_string(flags) + ", scale " + std::to_string(scale));
                const float boxW = float(w) * scale, boxH = float(h) * scale;
                TVec2 shift;
                if (flags & TTextGraphic::kCenter) shift.x = (float(w) - boxW) / 2.0f;
                else if (flags & TTextGraphic::kRight) shift.x = float(w) - boxW;
                if (flags & TTextGraphic::kMiddle) shift.y = (float(h) - boxH) / 2.0f;
                else if (flags & TTextGraphic::kBottom) shift.y = float(h) - boxH;
                const TRect ink = DrawInk(*text, TVec2(at.x - shift.x, at.y - shift.y), scale, nullptr, kTargetW, kTargetH);
                ASSERT_FALSE(ink.IsEmpty());
                EXPECT_GE(ink.left, int(std::floor(at.x)));
                EXPECT_LE(ink.right, int(std::ceil(at.x + boxW)));
                EXPECT_GE(ink.top, int(std::floor(at.y)));
                EXPECT_LE(ink.bottom, int(std::ceil(at.y + boxH)));
                // A caret after the last character stands at the end of the drawn line.
                GX50::TMat3 placed;
                unsigned size = 0;
                ASSERT_TRUE(text->GetLastDraw(placed, size));
                const size_t end = kv_utf8::length(text->GetPlainText());
                const float caret = placed.Transform(text->GetCaretPosition(end, size, nullptr)).x;
                EXPECT_GE(caret, std::floor(at.x));
                EXPECT_LE(caret, std::ceil(at.x + boxW));
            }
        }
    }
}

// A font whose accented capitals rise far above its ascent: SDL_ttf renders such a line taller,
// its baseline lower in the rendered rows. The system's copy is put into a game folder of the
// test's own (tools/install-deps.sh installs it).
constexpr const char* kTallAccentFontFile = "/usr/share/fonts/opentype/urw-base35/URWBookman-LightItalic.otf";

class TallAccentTest : public TextDrawTest {
protected:
    void SetUp() override {
        TextDrawTest::SetUp();
        if (!std::filesystem::exists(kTallAccentFontFile))
            GTEST_SKIP() << kTallAccentFontFile << " is missing (Debian's fonts-urw-base35; tools/install-deps.sh)";
        mGame = TestEnv::MakeTempDir("tall-accent-font");
        std::filesystem::create_directories(mGame + "/assets/fonts");
        std::filesystem::copy_file(kTallAccentFontFile, mGame + "/assets/fonts/Bookman.otf");
        GX50::TPathResolver::SetGameFolder(mGame);
        GX50::TFontRegistry::GetInstance().Clear();
    }
    void TearDown() override {
        if (!mGame.empty()) {
            GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
            GX50::TFontRegistry::GetInstance().Clear();
        }
        TextDrawTest::TearDown();
    }

    // The alpha of every pixel of a target of w x h after the text was drawn into it at position.
    std::vector<uint8_t> DrawAlpha(TTextGraphic& text, unsigned w, unsigned h, const TVec2& at, float scale) {
        std::vector<uint8_t> alpha;
        auto target = TTexture::Create(w, h, true, TTexture::kTypeRenderTarget);
        EXPECT_TRUE(target);
        if (!target) return alpha;
        renderer->FillRect(TURect(0, 0, w, h), TColor(0, 0, 0, 0), target);
        EXPECT_TRUE(renderer->BeginRenderTarget(target));
        renderer->Begin2d();
        renderer->GetEffect()->SetBlendMode(TEffect::kBlendNormalTarget);
        text.Draw(at, scale);
        renderer->GetEffect()->SetBlendMode(0);
        renderer->End2d();
        renderer->EndRenderTarget();
        uint32_t* pixels = nullptr;
        unsigned pitch = 0;
        if (!target->Lock(TTexture::kLockRead, &pixels, &pitch)) return alpha;
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x) alpha.push_back(uint8_t(pixels[y * pitch + x] >> 24));
        target->Unlock();
        return alpha;
    }

    std::string mGame;
};

// The rows below the last one with any clear ink, and the sum of all alpha.
struct InkRows {
    int bottom = 0;
    long long mass = 0;
};
InkRows RowsOf(const std::vector<uint8_t>& alpha, unsigned w) {
    InkRows r;
    for (size_t i = 0; i < alpha.size(); ++i) {
        r.mass += alpha[i];
        if (alpha[i] >= 32) r.bottom = std::max(r.bottom, int(i / w) + 1);
    }
    return r;
}

// A line with a capital whose accent rises above the font's ascent is drawn whole, on the
// baseline of a line without it: its descenders end where the plain line's do, and all of SDL's
// rendered line shows, at the own size and scaled, on one line and on each of two. Accents as
// combining marks are placed by the shaper, not where the mark's own glyph stands: each kind of
// accent at three sizes (each rounds the glyphs' edges its own way; at some, a glyph's outermost
// row holds no ink).
TEST_F(TallAccentTest, ALineRisingAboveTheAscentIsDrawnWholeOnItsBaseline) {
    struct Case {
        std::string accented;
        std::string plain;  // the same glyphs below the baseline
        int lines;
        unsigned size;
    };
    std::vector<Case> cases = {
        {"Ångström gjpqy", "Angstrom gjpqy", 1, 40},
        {"Ǻ gjpqy<br/>Ǻ gjpqy", "A gjpqy<br/>A gjpqy", 2, 40},
    };
    const struct {
        const char* accented;
        const char* plain;
    } accents[] = {
        {"Ǻ gjpqy", "A gjpqy"},
        {"A\u030A gjpqy", "A gjpqy"},      // the ring as a combining mark
        {"Ǻ ķ gjpqy", "A ķ gjpqy"},         // the cedilla reaches below the font's height too
        {"A\u030A ķ gjpqy", "A ķ gjpqy"},
        {"E\u0301\u0301 ķ", "E ķ"},         // two marks, one above the other
    };
    for (const auto& a : accents)
        for (const unsigned size : {20u, 40u, 72u}) cases.push_back({a.accented, a.plain, 1, size});
    constexpr unsigned kBoxW = 700, kBoxH = 160, kTargetW = 800, kTargetH = 400;
    for (const Case& c : cases) {
        for (const float scale : {1.0f, 1.8f}) {
            SCOPED_TRACE(c.accented + " at size " + std::to_string(c.size) + ", scale " + std::to_string(scale));
            std::unique_ptr<TTextGraphic> accented(TTextGraphic::Create(c.accented, kBoxW, kBoxH, TTextGraphic::kMiddle,
                                                                        "Bookman", c.size, TColor(1, 1, 1, 1)));
            std::unique_ptr<TTextGraphic> plain(TTextGraphic::Create(c.plain, kBoxW, kBoxH, TTextGraphic::kMiddle,
                                                                     "Bookman", c.size, TColor(1, 1, 1, 1)));
            ASSERT_EQ(accented->GetLineCount(), c.lines);
            const TVec2 at(8, 40);
            const InkRows drawn = RowsOf(DrawAlpha(*accented, kTargetW, kTargetH, at, scale), kTargetW);
            const InkRows plainDrawn = RowsOf(DrawAlpha(*plain, kTargetW, kTargetH, at, scale), kTargetW);
            EXPECT_EQ(drawn.bottom, plainDrawn.bottom);

            // All of each line as SDL_ttf renders it.
            TTF_Font* font =
                GX50::TFontRegistry::GetInstance().GetFont("Bookman", unsigned(std::floor(float(c.size) * scale)));
            ASSERT_NE(font, nullptr);
            const std::string line = TextLines::At(*accented, 0).front();
            SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
            ASSERT_NE(rendered, nullptr);
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(rendered);
            ASSERT_NE(argb, nullptr);
            long long mass = 0;
            for (int y = 0; y < argb->h; ++y)
                for (int x = 0; x < argb->w; ++x)
                    mass += static_cast<const uint32_t*>(argb->pixels)[size_t(y) * size_t(argb->pitch) / 4 + size_t(x)] >> 24;
            SDL_FreeSurface(argb);
            EXPECT_NEAR(double(drawn.mass), double(mass * c.lines), double(mass * c.lines) * 0.01);
        }
    }
}

// The same text gives the same pixels drawn at its own size and rendered into CPU pixels: lines
// with accents above the ascent, several lines, every alignment, in the tall-accent font and in
// the default one.
TEST_F(TallAccentTest, DrawAndRenderToPixelsGiveTheSamePixels) {
    struct Case {
        const char* text;
        const char* font;
        unsigned size;
        unsigned flags;
    };
    const Case cases[] = {
        {"Ǻ gjpqy", "Bookman", 40, TTextGraphic::kMiddle},
        {"Ångström gjpqy<br/>Ǻ gjpqy", "Bookman", 40, TTextGraphic::kCenter | TTextGraphic::kMiddle},
        {"Ǻ gjpqy Ångström gjpqy", "Bookman", 40, TTextGraphic::kRight | TTextGraphic::kBottom},
        {"Ǻ ķ gjpqy", "Bookman", 40, TTextGraphic::kMiddle},
        {"A\u030A ķ gjpqy<br/>E\u0301\u0301 ķ", "Bookman", 20, TTextGraphic::kCenter | TTextGraphic::kBottom},
        {"Visits to the hall: 12", "", 16, 0},
        {"Tip: the key to the chest lies somewhere in this hall.", "", 16, TTextGraphic::kCenter},
    };
    constexpr unsigned kBoxW = 400, kBoxH = 160;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<TTextGraphic> text(
            TTextGraphic::Create(c.text, kBoxW, kBoxH, c.flags, c.font, c.size, TColor(1, 1, 1, 1)));
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(text->RenderToPixels(pixels));
        const std::vector<uint8_t> drawn = DrawAlpha(*text, kBoxW, kBoxH, TVec2(), 1.0f);
        ASSERT_EQ(drawn.size(), pixels.size());
        int differing = 0, worst = 0;
        long long mass = 0;
        for (size_t i = 0; i < drawn.size(); ++i) {
            const int d = std::abs(int(drawn[i]) - int(pixels[i] >> 24));
            mass += drawn[i];
            worst = std::max(worst, d);
            if (d > 2) ++differing;
        }
        EXPECT_GT(mass, 0);
        EXPECT_EQ(differing, 0) << "worst difference " << worst;
    }
}

// Thirty lines with accents above the font's ascent and glyphs below its height, one under the
// other.
std::string TallLines() {
    std::string text;
    for (int i = 0; i < 30; ++i) text += (i ? "<br/>" : "") + std::to_string(i) + " Ǻ ķ gjpqy A\u030A";
    return text;
}

// Only the lines that meet the target are rendered, and those show whole: a text of many lines
// drawn where the target's edges cut through them shows there what a target holding all of it
// shows, straight and turned, at its own size and scaled. Windows of 64 rows, as wide as the box
// and narrower than its lines, are drawn at places far apart by one graphic moved about (lines
// coming into view, going and coming back) and by a fresh one at each place; a window of 3 rows
// (the margin of lines rendered around the rows shown is then a row) is moved down through two
// lines a row at a time.
TEST_F(TallAccentTest, ATextPartlyInTheTargetShowsThereWhatAWholeTargetShows) {
    constexpr unsigned kBoxW = 260, kBoxH = 1200, kWholeW = 1000, kWholeH = 2600;
    const TVec2 wholeAt(300, 900);  // where the whole target has the text; the windows' draws are moved from it
    for (const float turn : {0.0f, 180.0f}) {
        for (const float scale : {1.0f, 1.8f}) {
            SCOPED_TRACE("turned " + std::to_string(turn) + ", scale " + std::to_string(scale));
            auto make = [&] {
                std::unique_ptr<TTextGraphic> t(
                    TTextGraphic::Create(TallLines(), kBoxW, kBoxH, 0, "Bookman", 20, TColor(1, 1, 1, 1)));
                t->SetRotation(turn, TVec2(kBoxW / 2.0f, kBoxH / 2.0f));
                return t;
            };
            const std::vector<uint8_t> whole = DrawAlpha(*make(), kWholeW, kWholeH, wholeAt, scale);
            ASSERT_EQ(whole.size(), size_t(kWholeW) * kWholeH);
            long long mass = 0;  // of the text in the windows
            // The differing pixels of a window of w x h with the text drawn at the place.
            auto differing = [&](TTextGraphic& text, unsigned w, unsigned h, const TVec2& at) {
                const std::vector<uint8_t> window = DrawAlpha(text, w, h, at, scale);
                if (window.size() != size_t(w) * h) return -1;
                int n = 0;
                for (unsigned y = 0; y < h; ++y)
                    for (unsigned x = 0; x < w; ++x) {
                        const int wx = int(x) + int(wholeAt.x - at.x), wy = int(y) + int(wholeAt.y - at.y);
                        const int expected = wx >= 0 && wy >= 0 && wx < int(kWholeW) && wy < int(kWholeH)
                                                 ? whole[size_t(wy) * kWholeW + size_t(wx)]
                                                 : 0;
                        mass += expected;
                        n += std::abs(int(window[size_t(y) * w + x]) - expected) > 2;
                    }
                return n;
            };
            std::unique_ptr<TTextGraphic> moved = make();
            for (const TVec2& at : {TVec2(0, 0), TVec2(0, -700), TVec2(0, -7), TVec2(-40, -333), TVec2(0, -1500),
                                    TVec2(0, -1), TVec2(30, -12)}) {
                SCOPED_TRACE("at " + std::to_string(at.x) + ", " + std::to_string(at.y));
                EXPECT_EQ(differing(*moved, 260, 64, at), 0) << "moved";
                EXPECT_EQ(differing(*make(), 260, 64, at), 0) << "fresh";
                // A window that cuts the lines across: they are rendered no further than it shows.
                EXPECT_EQ(differing(*moved, 40, 64, at - TVec2(70, 0)), 0) << "moved, narrow";
                EXPECT_EQ(differing(*make(), 40, 64, at - TVec2(70, 0)), 0) << "fresh, narrow";
            }
            // Down through two lines from 100 rows into the text (160 rows from the box's bottom, turned).
            const float from = turn == 0.0f ? -100.0f : -1040.0f;
            std::unique_ptr<TTextGraphic> slid = make();
            for (int row = 0; row < int(50 * scale); ++row) {
                const TVec2 at(0, from - float(row));
                EXPECT_EQ(differing(*slid, 260, 3, at), 0) << "at row " << at.y;
            }
            EXPECT_GT(mass, 0);
        }
    }
}

// Rendered into pixels smaller than its box, a text gives the part of the whole box's pixels they
// hold, with lines above the box (a bottom-aligned block taller than it, lines stacked upward by
// a padding below minus the line height) and below it.
TEST_F(TallAccentTest, RenderingIntoFewerPixelsGivesThePartOfTheWholeBoxTheyHold) {
    constexpr unsigned kBoxW = 260, kBoxH = 400;
    const unsigned flagsCases[] = {0, TTextGraphic::kMiddle, TTextGraphic::kBottom | TTextGraphic::kRight};
    const int paddings[] = {0, -50};
    const struct {
        unsigned width, height;
    } parts[] = {{260, 1}, {260, 7}, {100, 64}, {260, 333}, {3, 400}};
    for (const unsigned flags : flagsCases) {
        for (const int padding : paddings) {
            SCOPED_TRACE("flags " + std::to_string(flags) + ", padding " + std::to_string(padding));
            std::unique_ptr<TTextGraphic> text(
                TTextGraphic::Create(TallLines(), kBoxW, kBoxH, flags, "Bookman", 20, TColor(1, 1, 1, 1)));
            text->SetLinePadding(padding);
            std::vector<uint32_t> whole;
            ASSERT_TRUE(text->RenderToPixels(whole));
            for (const auto& part : parts) {
                SCOPED_TRACE(std::to_string(part.width) + " x " + std::to_string(part.height));
                std::vector<uint32_t> pixels(size_t(part.width) * part.height, 0u);
                TRect written;
                ASSERT_TRUE(text->RenderToPixels(pixels.data(), part.width, part.width, part.height, &written));
                int differing = 0;
                TRect inked;
                for (unsigned y = 0; y < part.height; ++y)
                    for (unsigned x = 0; x < part.width; ++x) {
                        const uint32_t p = pixels[size_t(y) * part.width + x];
                        differing += p != whole[size_t(y) * kBoxW + x];
                        if (p) inked = inked.United(TRect(int(x), int(y), int(x) + 1, int(y) + 1));
                    }
                EXPECT_EQ(differing, 0);
                EXPECT_EQ(written.United(inked), written);  // all that was written is told
            }
        }
    }
    // Cut at every column through italic glyphs that reach back over the ones before them.
    std::unique_ptr<TTextGraphic> italic(
        TTextGraphic::Create("fjfj ffjj fjfj", kBoxW, 40, 0, "Bookman", 40, TColor(1, 1, 1, 1)));
    std::vector<uint32_t> whole;
    ASSERT_TRUE(italic->RenderToPixels(whole));
    for (unsigned width = 1; width < kBoxW; ++width) {
        std::vector<uint32_t> pixels(size_t(width) * 40, 0u);
        TRect written;
        ASSERT_TRUE(italic->RenderToPixels(pixels.data(), width, width, 40, &written));
        int differing = 0;
        for (unsigned y = 0; y < 40; ++y)
            for (unsigned x = 0; x < width; ++x)
                differing += pixels[size_t(y) * width + x] != whole[size_t(y) * kBoxW + x];
        EXPECT_EQ(differing, 0) << "cut at " << width;
    }
}

// A line padding anywhere in the int range (an object file's "line_padding") keeps the line the
// alignment holds in place where a text of that line alone stands, drawn and rendered: the first
// line of a top-aligned text, the middle one of a centred one (as near as the halved rounding of
// the block's height allows), the last one of a bottom-aligned one. The others are far out of the
// box and nothing overflows on the way.
TEST_F(TextDrawTest, ExtremeLinePaddingKeepsTheAlignedLineInPlace) {
    struct Align {
        unsigned flags;
        const char* alone;  // the line that stays in the box
        size_t firstChar;   // its first character in "a\nb\nc"
        int slack;          // rows it may stand off
    };
    const Align aligns[] = {{0, "a", 0, 0}, {TTextGraphic::kMiddle, "b", 2, 1}, {TTextGraphic::kBottom, "c", 4, 0}};
    const int paddings[] = {INT_MAX, INT_MAX - 1, INT_MIN, INT_MIN + 1, 1 << 30, -(1 << 30), 2000000000};
    auto alphaRows = [](const std::vector<uint32_t>& pixels) {
        std::vector<std::vector<uint8_t>> rows(kH, std::vector<uint8_t>(kW));
        for (size_t i = 0; i < pixels.size(); ++i) rows[i / kW][i % kW] = uint8_t(pixels[i] >> 24);
        return rows;
    };
    for (const Align& a : aligns) {
        std::unique_ptr<TTextGraphic> alone(TTextGraphic::Create(a.alone, kW, kH, a.flags, "", 16, TColor(1, 1, 1, 1)));
        std::vector<uint32_t> alonePixels;
        ASSERT_TRUE(alone->RenderToPixels(alonePixels));
        const auto aloneRows = alphaRows(alonePixels);
        const TRect aloneInk = DrawInk(*alone);
        const TRect aloneScaledInk = DrawInk(*alone, TVec2(), 1.8f);
        const float aloneCaret = alone->GetCaretPosition(0, 0, nullptr).y;
        for (const int padding : paddings) {
            SCOPED_TRACE(std::string(a.alone) + " stays, padding " + std::to_string(padding));
            std::unique_ptr<TTextGraphic> text(TTextGraphic::Create("a\nb\nc", kW, kH, a.flags, "", 16, TColor(1, 1, 1, 1)));
            text->SetLinePadding(padding);
            EXPECT_EQ(text->GetLineCount(), 3);
            const float caret = text->GetCaretPosition(a.firstChar, 0, nullptr).y;
            EXPECT_NEAR(caret, aloneCaret, a.slack);
            const int shift = int(caret - aloneCaret);
            std::vector<uint32_t> pixels;
            ASSERT_TRUE(text->RenderToPixels(pixels));
            const auto rows = alphaRows(pixels);
            for (int y = 0; y < int(kH); ++y) {
                const int from = y - shift;
                const std::vector<uint8_t> expected = from >= 0 && from < int(kH) ? aloneRows[size_t(from)]
                                                                                   : std::vector<uint8_t>(kW);
                EXPECT_TRUE(rows[size_t(y)] == expected) << "row " << y;
            }
            const TRect ink = DrawInk(*text);
            EXPECT_EQ(ink, TRect(aloneInk.left, aloneInk.top + shift, aloneInk.right, aloneInk.bottom + shift));
            const TRect scaled = DrawInk(*text, TVec2(), 1.8f);
            EXPECT_EQ(scaled.left, aloneScaledInk.left);
            EXPECT_NEAR(scaled.top, aloneScaledInk.top, a.slack);
            TRect bounds;
            text->GetTextBounds(&bounds);
            EXPECT_LE(bounds.top, int(caret));
        }
    }
}

uint64_t gLiveArea = 0;
uint64_t LiveTextureArea() {
    gLiveArea = 0;
    TTexture::ForEachLive([](TTexture& t) { gLiveArea += uint64_t(t.GetWidth()) * t.GetHeight(); });
    return gLiveArea;
}

// The textures a text keeps follow the lines they hold: one long line and then many short ones
// do not leave a texture as wide as the one and as tall as the other (4224 x 864 pixels here).
TEST_F(TextDrawTest, TexturesFollowTheLinesTheyHold) {
    const uint64_t before = LiveTextureArea();
    std::unique_ptr<TTextGraphic> text(
        TTextGraphic::Create(std::string(300, 'm'), 100, 1000, TTextGraphic::kNoWrap, "", 16, TColor(1, 1, 1, 1)));
    DrawInk(*text);
    text->SetText(std::string(300, 'n'));
    DrawInk(*text);
    text->SetFlags(0);
    ASSERT_GE(text->GetLineCount(), 30);
    EXPECT_FALSE(DrawInk(*text).IsEmpty());
    EXPECT_LT(LiveTextureArea() - before, 1000000u);
}

// A text that changes once a frame takes turns between two textures instead of making one at
// each change; one that changes again within the frame of its last draw goes into a new texture
// (writing into the one drawn would wait for that draw) and shows the latest text all the same.
TEST_F(TextDrawTest, AChangeAFrameTakesTurnsBetweenTwoTextures) {
    const uint64_t before = LiveTextureArea();
    std::unique_ptr<TTextGraphic> text(TTextGraphic::Create("Visits: 0", kW, kH, 0, "", 16, TColor(1, 1, 1, 1)));
    uint64_t kept = 0;
    for (int n = 1; n <= 6; ++n) {
        ASSERT_TRUE(renderer->BeginDraw());
        text->SetText("Visits: " + std::to_string(n));
        DrawInk(*text);
        renderer->EndDraw(false);
        if (n == 2) kept = LiveTextureArea() - before;
        if (n > 2) {
            EXPECT_EQ(LiveTextureArea() - before, kept) << "frame " << n;
        }
    }
    std::unique_ptr<TTextGraphic> fresh(TTextGraphic::Create("Visits: 99", kW, kH, 0, "", 16, TColor(1, 1, 1, 1)));
    ASSERT_TRUE(renderer->BeginDraw());
    for (const char* s : {"Visits: 7", "Visits: 8", "Visits: 99"}) {
        text->SetText(s);
        DrawInk(*text);
    }
    renderer->EndDraw(false);
    EXPECT_EQ(DrawInk(*text), DrawInk(*fresh));
    EXPECT_LE(LiveTextureArea() - before, 2 * kept + uint64_t(kW) * kH);  // two each, and no more
}

TEST_F(TextDrawTest, TexturesComeBackAfterADeviceLoss) {
    std::unique_ptr<TTextGraphic> text(TTextGraphic::Create("Hi", 40, 20, 0, "", 12, TColor(1, 1, 1, 1)));
    const TRect before = DrawInk(*text);
    ASSERT_FALSE(before.IsEmpty());
    renderer->SimulateDeviceLoss();
    EXPECT_EQ(DrawInk(*text), before);
}

} // namespace
