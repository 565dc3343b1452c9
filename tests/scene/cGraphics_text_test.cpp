// Text graphics: lookup, upper-casing, constants, the character appearance, the rendered
// TrueType texture and the bitmap text drawn in place.
#include "ObjectTestSupport.h"
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "framework/TTextGraphic.h"
#include "framework/TTexture.h"
#include "framework/kv_utf8.h"
#include "media/cImageReloader.h"
#include "media/cTextGraphic.h"
#include "scene/GraphicsTestSupport.h"
#include "scene/TextConstants.h"
#include "scene/cTextKindPart.h"
#include "script/EventNames.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using GraphicsTest::FromXml;
using GraphicsTest::GraphicsPtr;
using GraphicsTest::TestOwner;
using GX50::TRect;

namespace {

class TextGraphics : public GraphicsTest::DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        ASSERT_TRUE(GX50::TPlatform::GetStringTable()->Load("scene/text/strings.xml", "english"));
    }

    static std::string Shown(const cGraphics& g) { return g.GetTextPart()->GetShownText(); }

    ObjectTest::Env env;
};

const char* const kBitmap = R"(type="text" font="media/fonts/grid" use_bm_font="true" width="200" height="40")";

GraphicsPtr Text(const std::string& attributes, cGraphicsOwner* owner = nullptr) {
    return FromXml("<graphics " + attributes + "/>", owner);
}

TEST_F(TextGraphics, LoadsItsKeysAndShowsTheLocalizedText) {
    GraphicsPtr g = Text(std::string(kBitmap) + R"( text="hello" size="20" char_spacing="2" line_padding="7"
                         halign="center" valign="bottom" replace_constants="true" to_upper="true")");
    cTextKindPart* part = g->GetTextPart();
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(part->use_bm_font && part->replace_constants && part->to_upper);
    EXPECT_FALSE(part->appearOn);
    EXPECT_EQ(part->flags, 1u | 8u);
    ASSERT_NE(part->GetBitmapText(), nullptr);
    EXPECT_EQ(part->GetFrameworkText(), nullptr);
    EXPECT_EQ(part->GetBitmapText()->GetCharSpacing(), 2);
    EXPECT_EQ(part->GetBitmapText()->GetLinePadding(), 7);
    EXPECT_EQ(part->GetBitmapText()->GetSize(), 20u);
    EXPECT_EQ(g->GetRect(), TRect(0, 0, 200, 40));
    EXPECT_EQ(Shown(*g), "HELLO");

    GraphicsPtr ttf = Text(R"(type="text" text="hello" width="64" height="16")");
    ASSERT_NE(ttf->GetTextPart()->GetFrameworkText(), nullptr);
    EXPECT_EQ(Shown(*ttf), "Hello");
    EXPECT_EQ(ttf->GetTextPart()->GetFrameworkText()->GetLinePadding(), 0);  // not given: the framework's own
}

TEST_F(TextGraphics, AMissingIdShowsTheIdAndIsLoggedOnceAtLoad) {
    LogCapture log;
    TestOwner owner;
    GraphicsPtr g = Text(std::string(kBitmap) + R"( text="no_such_id")", &owner);
    EXPECT_EQ(Shown(*g), "no_such_id");
    g->SetText("no_such_id", true, true);
    g->SetText("no_such_id", true, true);
    int lines = 0;
    for (const std::string& line : log.Lines())
        lines += line == "GraphicsText: strings.xml doesn't contain text for id no_such_id";
    EXPECT_EQ(lines, 1);
}

TEST_F(TextGraphics, UpperCasingTouchesAsciiLettersOnly) {
    GraphicsPtr g = Text(std::string(kBitmap) + R"( text="lower" to_upper="true")");
    EXPECT_EQ(Shown(*g), "ABC \xC3\xBF\xC3\xA9");
}

TEST_F(TextGraphics, ConstantsAndVariablesAreReplaced) {
    env.controller->SetIntVar("score", 12);
    env.controller->SetIntVar("$lives", 3);
    env.controller->SetIntVar("lives", 99);
    env.app.mPrefs.Load();
    ASSERT_TRUE(env.app.mPrefs.CreateProfile("Ann"));
    const struct {
        const char* text;
        const char* name;
        const char* shown;
    } cases[] = {
        {"Score _$score lives $lives $ end", "Ann", "Score 12 lives 3 0 end"},
        {"_$missing", "Ann", "0"},
        {"Hi $USERNAME$!", "Ann", "Hi Ann!"},
        {"$USERNAME$$USERNAME$", "Ann", "AnnAnn"},
        // A name holding "$" or "_$" shows as typed.
        {"Hi $USERNAME$ _$score", "B_$score $x", "Hi B_$score $x 12"},
        {"no constants here", "Ann", "no constants here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        env.app.mPrefs.SetProfileName(c.name);
        std::string text = c.text;
        ReplaceTextConstants(text);
        EXPECT_EQ(text, c.shown);
    }

    env.app.mPrefs.SetProfileName("Ann");
    GraphicsPtr g = Text(std::string(kBitmap) + R"( text="greet" replace_constants="true")");
    EXPECT_EQ(Shown(*g), "Hi Ann, score 12");
    EXPECT_EQ(g->GetTextPart()->rawText, "Hi $USERNAME$, score _$score");
    // A continued game with another player and score: the raw text is replaced again.
    env.app.mPrefs.SetProfileName("Bo$b");
    env.controller->SetIntVar("score", 40);
    g->RefreshTextConstants();
    EXPECT_EQ(Shown(*g), "Hi Bo$b, score 40");
    // Without replace_constants there is nothing to refresh.
    GraphicsPtr plain = Text(std::string(kBitmap) + R"( text="greet")");
    plain->RefreshTextConstants();
    EXPECT_EQ(Shown(*plain), "Hi $USERNAME$, score _$score");
    EXPECT_FALSE(plain->IsReplacingTextConstants());
}

TEST_F(TextGraphics, TextChangedReachesTheOwnerEvenForTheSameText) {
    TestOwner owner;
    GraphicsPtr g = Text(kBitmap, &owner);
    g->SetText("plain", false, true);
    g->SetText("plain", false, true);
    g->SetText("hello", true, false);
    EXPECT_EQ(owner.Count(EventType::OnTextChanged), 3);
    EXPECT_EQ(Shown(*g), "Hello");
}

TEST_F(TextGraphics, TheAppearanceRevealsWholeCharactersAtItsPace) {
    TestOwner owner;
    GraphicsPtr g = Text(std::string(kBitmap) + R"( name="caption" text="hello" appear_char_time="0.1")", &owner);
    cTextKindPart* part = g->GetTextPart();
    EXPECT_TRUE(part->appearOn);
    EXPECT_EQ(part->total, 5);
    EXPECT_EQ(Shown(*g), "");
    g->Update(0.35f, false);
    EXPECT_EQ(part->shown, 3);
    EXPECT_NEAR(part->appearTimer, 0.05f, 1e-5f);
    EXPECT_EQ(Shown(*g), "Hel");
    // A text set without restarting keeps the count.
    g->SetText("plain", false, false);
    EXPECT_EQ(Shown(*g), "pla");
    // A hidden graphic does not advance.
    g->SetVisible(false, 0.0f);
    g->Update(1.0f, false);
    EXPECT_EQ(part->shown, 3);
}

TEST_F(TextGraphics, ARevealNeverEndsInsideATagOrACharacter) {
    GraphicsPtr g = Text(std::string(kBitmap) + R"( text="tagged" appear_char_time="0.1")");
    cTextKindPart* part = g->GetTextPart();
    const std::string full = part->fullText;
    std::vector<std::string> seen;
    for (int step = 0; step < 40 && part->shown < part->total; ++step) {
        g->Update(0.1f, false);
        const std::string shown = Shown(*g);
        seen.push_back(shown);
        SCOPED_TRACE(shown);
        // Whole characters: the prefix converts back and forth unchanged.
        EXPECT_EQ(std::string(kv_utf8::from_utf32(kv_utf8::to_utf32(shown))), shown);
        // No cut tag: every "<" has its ">".
        for (size_t at = shown.find('<'); at != std::string::npos; at = shown.find('<', at + 1))
            EXPECT_NE(shown.find('>', at), std::string::npos);
        // The bitmap text never shows a tag as characters.
        const std::string plain = part->GetBitmapText()->GetPlainText();
        EXPECT_EQ(plain.find('<'), std::string::npos) << plain;
    }
    EXPECT_EQ(Shown(*g), full);
    EXPECT_GT(seen.size(), 5u);
}

TEST_F(TextGraphics, CompletionIsAnnouncedOnceWhenTheLastCharacterShows) {
    ObjectTest::RecordingObject owner;
    owner.name = "sign";
    GraphicsPtr g = Text(std::string(kBitmap) + R"( name="caption" text="hello" appear_char_time="0.1")", &owner);
    const std::string onMessage = "sign:" + std::to_string(EventType::OnMessage);
    auto messages = [&] {
        return std::count(ObjectTest::RecordingObject::Log().begin(), ObjectTest::RecordingObject::Log().end(),
                          onMessage);
    };
    g->Update(0.45f, false);
    EXPECT_EQ(messages(), 0);
    g->Update(0.1f, false);
    EXPECT_EQ(messages(), 1);
    EXPECT_FALSE(env.controller->GetFlag("$text_caption_completed"));  // set only while it is sent
    g->Update(0.5f, false);
    EXPECT_EQ(messages(), 1);
    // A zero pace cannot stall the loop: everything shows at once.
    GraphicsPtr instant = Text(std::string(kBitmap) + R"( text="hello" appear_char_time="0")");
    instant->Update(0.01f, false);
    EXPECT_EQ(Shown(*instant), "Hello");
}

TEST_F(TextGraphics, ANameWithDollarsStaysAsTypedThroughoutTheReveal) {
    env.app.mPrefs.Load();
    ASSERT_TRUE(env.app.mPrefs.CreateProfile("Z_$score$"));
    env.controller->SetIntVar("score", 7);
    GraphicsPtr g = Text(std::string(kBitmap) + R"( text="greet" replace_constants="true" appear_char_time="0.1")");
    const std::string full = "Hi Z_$score$, score 7";
    EXPECT_EQ(g->GetTextPart()->fullText, full);
    for (size_t n = 1; n <= kv_utf8::length(full); ++n) {
        g->Update(0.1f, false);
        EXPECT_EQ(Shown(*g), full.substr(0, n));
    }
    // The raw text stays the text before replacement.
    EXPECT_EQ(g->GetTextPart()->rawText, "Hi $USERNAME$, score _$score");
    env.app.mPrefs.SetProfileName("Max");
    g->RefreshTextConstants();
    EXPECT_EQ(Shown(*g), "Hi Max, score 7");
}

TEST_F(TextGraphics, TrueTypeTextIsRenderedIntoAPowerOfTwoTexture) {
    const struct {
        int width, height;
        unsigned texW, texH;
    } cases[] = {{100, 30, 128, 32}, {1, 1, 2, 2}, {64, 64, 64, 64}, {65, 3, 128, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        GraphicsPtr g = Text(R"(type="text" text="hello" size="12" width=")" + std::to_string(c.width) +
                             R"(" height=")" + std::to_string(c.height) + R"(")");
        EXPECT_EQ(g->GetTexture(), nullptr);
        g->Update(0.0f, false);
        ASSERT_NE(g->GetTexture(), nullptr);
        EXPECT_EQ(g->GetTexture()->GetWidth(), c.texW);
        EXPECT_EQ(g->GetTexture()->GetHeight(), c.texH);
        EXPECT_EQ(g->GetRect(), TRect(0, 0, c.width, c.height));
    }

    const size_t before = gImageReloader.GetEntryCount();
    GraphicsPtr g = Text(R"(type="text" text="hello" size="16" width="100" height="30" )");
    g->Update(0.0f, false);
    EXPECT_EQ(gImageReloader.GetEntryCount(), before + 1);
    // White glyphs on transparent black, ready to be tinted.
    uint32_t strongest = 0;
    for (unsigned y = 0; y < 30; ++y)
        for (unsigned x = 0; x < 100; ++x) strongest = std::max(strongest, DisplayTest::PixelOf(*g->GetTexture(), x, y));
    EXPECT_EQ(strongest >> 24, 255u);
    EXPECT_EQ(strongest & 0xFFFFFFu, 0xFFFFFFu);
    // A new box drops the texture; the next update renders it again at the new size.
    g->SetTextRect(300, 20);
    EXPECT_EQ(g->GetTexture(), nullptr);
    EXPECT_EQ(gImageReloader.GetEntryCount(), before);
    g->Update(0.0f, false);
    ASSERT_NE(g->GetTexture(), nullptr);
    EXPECT_EQ(g->GetTexture()->GetWidth(), 512u);
    // Unloading releases it too.
    g->LoadResources();
    g->UnloadResources();
    EXPECT_EQ(g->GetTexture(), nullptr);
    EXPECT_EQ(gImageReloader.GetEntryCount(), before);
}

// A hidden text is never updated; drawn at a position (a hidden-object form's counter), it
// shows the text it was last given.
TEST_F(TextGraphics, TrueTypeTextDrawnAtAPositionShowsItsLatestTextThoughHidden) {
    GraphicsPtr g = Text(R"(type="text" size="16" width="40" height="20")");
    g->SetVisible(false, 0.0f);
    auto drawn = [&](const std::string& text) {
        g->SetText(text, false, false);
        auto target = GX50::TTexture::Create(64, 32, true, GX50::TTexture::kTypeRenderTarget);
        renderer->FillRect(GX50::TURect(0, 0, 64, 32), GX50::TColor(0, 0, 0, 1), target);
        EXPECT_TRUE(renderer->BeginRenderTarget(target));
        g->DrawAtPosition(GX50::TVec2(0.0f, 0.0f));
        renderer->EndRenderTarget();
        std::string lit;
        for (unsigned y = 0; y < 20; ++y)
            for (unsigned x = 0; x < 40; ++x) lit += (DisplayTest::PixelOf(*target, x, y) & 0xFF) > 128 ? '#' : '.';
        return lit;
    };
    const std::string two = drawn("x 2");
    EXPECT_NE(two.find('#'), std::string::npos);
    const std::string three = drawn("x 3");
    EXPECT_NE(three.find('#'), std::string::npos);
    EXPECT_NE(two, three);
}

TEST_F(TextGraphics, BitmapTextDrawsInPlaceWithTheGraphicsColourAndBounds) {
    TestOwner owner;
    GraphicsPtr g = Text(std::string(kBitmap) + R"( text="hello" pos_x="10" pos_y="20")", &owner);
    g->SetColor(GX50::TColor(0, 1, 0, 1));
    TRect bounds;
    g->GetTextBounds(&bounds);
    EXPECT_EQ(bounds, TRect(0, 0, 30, 12));
    EXPECT_EQ(g->GetTexture(), nullptr);

    auto target = GX50::TTexture::Create(64, 64, true, GX50::TTexture::kTypeRenderTarget);
    renderer->FillRect(GX50::TURect(0, 0, 64, 64), GX50::TColor(0, 0, 0, 1), target);
    ASSERT_TRUE(renderer->BeginRenderTarget(target));
    g->Update(0.0f, false);
    g->Draw(1.0f);
    renderer->EndRenderTarget();
    EXPECT_TRUE(DisplayTest::Near(DisplayTest::PixelOf(*target, 13, 25), DisplayTest::Argb(255, 0, 255, 0)));
    EXPECT_TRUE(DisplayTest::Near(DisplayTest::PixelOf(*target, 5, 25), DisplayTest::Argb(255, 0, 0, 0)));

    // A new box moves centred text.
    g->SetTextRect(100, 40);
    GraphicsPtr centred = Text(std::string(kBitmap) + R"( text="hello" halign="center")");
    centred->SetTextRect(100, 40);
    centred->GetTextBounds(&bounds);
    EXPECT_EQ(bounds, TRect(35, 0, 65, 12));
}

TEST_F(TextGraphics, CopiesGetTheirOwnTextObject) {
    GraphicsPtr source = Text(R"(type="text" text="hello" width="100" height="30")");
    source->SetShadow(GX50::TVec2(2, 2), GX50::TColor(0, 0, 0, 1));
    source->Update(0.0f, false);
    ASSERT_NE(source->GetTexture(), nullptr);
    GraphicsPtr copy(new cGraphics());
    copy->CopyFrom(*source);
    ASSERT_NE(copy->GetTextPart(), nullptr);
    EXPECT_NE(copy->GetTextPart()->GetFrameworkText(), source->GetTextPart()->GetFrameworkText());
    EXPECT_EQ(copy->GetTextPart()->GetShownText(), "Hello");
    EXPECT_TRUE(copy->HasShadow());
    EXPECT_EQ(copy->GetTexture(), nullptr);  // rendered anew
    copy->Update(0.0f, false);
    EXPECT_NE(copy->GetTexture(), nullptr);
    EXPECT_NE(copy->GetTexture(), source->GetTexture());
    copy->SetText("plain", false, true);
    EXPECT_EQ(Shown(*source), "Hello");

    GraphicsPtr bitmap = Text(std::string(kBitmap) + R"( text="hello")");
    GraphicsPtr bitmapCopy(new cGraphics());
    bitmapCopy->CopyFrom(*bitmap);
    ASSERT_NE(bitmapCopy->GetTextPart()->GetBitmapText(), nullptr);
    EXPECT_EQ(Shown(*bitmapCopy), "Hello");
}

} // namespace
