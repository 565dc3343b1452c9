// Text graphics: lookup, upper-casing, constants, the character appearance, the rendered
// TrueType texture and the bitmap text drawn in place.
#include "ObjectTestSupport.h"
#include "framework/TColor32.h"
#include "framework/TPlatform.h"
#include "framework/TRenderer.h"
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

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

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

// A text set without restarting keeps the count of characters shown, but it is the text
// written out from then on: the count runs on to the new text's end (held back to that end
// when the new text is shorter), the old text never comes back, and an appearance that had
// finished shows the new text whole. The completion is announced once either way, also when
// the new text (or a refreshed constant) is no longer than the count already shown.
TEST_F(TextGraphics, ATextSetWithoutRestartingIsTheTextWrittenOutFromThenOn) {
    struct Row {
        const char* what;
        const char* first;   // written out from the start
        int stepsBefore;     // updates of one character before the change
        const char* second;  // set without restarting
        std::vector<std::string> seen;  // shown at the change, then after each update
        int announced;       // completion messages in all
    };
    const Row rows[] = {
        {"after the first was written out", "Hall", 4, "Library", {"Library", "Library", "Library"}, 1},
        {"half way", "Hall", 2, "Library", {"Li", "Lib", "Libr", "Libra", "Librar", "Library", "Library"}, 1},
        {"half way, the new text no longer than the count", "Library", 5, "Hall", {"Hall", "Hall", "Hall"}, 1},
        {"before the first character", "Hall", 0, "Library", {"", "L", "Li", "Lib", "Libr", "Libra", "Librar", "Library"},
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ObjectTest::RecordingObject::Log().clear();
        ObjectTest::RecordingObject owner;
        owner.name = "sign";
        GraphicsPtr g = Text(std::string(kBitmap) + R"( name="caption" appear_char_time="0.1")", &owner);
        g->SetText(row.first, false, true);
        for (int i = 0; i < row.stepsBefore; ++i) g->Update(0.1f, false);
        g->SetText(row.second, false, false);
        std::vector<std::string> seen = {Shown(*g)};
        while (seen.size() < row.seen.size()) {
            g->Update(0.1f, false);
            seen.push_back(Shown(*g));
        }
        EXPECT_EQ(seen, row.seen);
        g->Update(1.0f, false);
        EXPECT_EQ(Shown(*g), row.second);
        const std::string onMessage = "sign:" + std::to_string(EventType::OnMessage);
        EXPECT_EQ(std::count(ObjectTest::RecordingObject::Log().begin(), ObjectTest::RecordingObject::Log().end(),
                             onMessage),
                  row.announced);
    }
}

// A refreshed constant that leaves the text no longer than the count shown ends the appearance,
// and it is announced; a longer one is written out to its end.
TEST_F(TextGraphics, ARefreshedConstantIsWrittenOutToItsNewEnd) {
    struct Row {
        const char* what;
        int before, after;  // the variable's value when set and when refreshed
        int steps;          // updates of one character before the refresh
        std::vector<std::string> seen;  // shown at the refresh, then after each update
    };
    const Row rows[] = {
        {"shorter than the count", 12345, 1, 4, {"x 1", "x 1"}},
        {"longer", 1, 12345, 2, {"x ", "x 1", "x 12", "x 123", "x 1234", "x 12345", "x 12345"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ObjectTest::RecordingObject::Log().clear();
        ObjectTest::RecordingObject owner;
        owner.name = "sign";
        env.controller->SetIntVar("n", row.before);
        GraphicsPtr g =
            Text(std::string(kBitmap) + R"( name="caption" replace_constants="true" appear_char_time="0.1")", &owner);
        g->SetText("x _$n", false, true);
        for (int i = 0; i < row.steps; ++i) g->Update(0.1f, false);
        env.controller->SetIntVar("n", row.after);
        g->RefreshTextConstants();
        std::vector<std::string> seen = {Shown(*g)};
        while (seen.size() < row.seen.size()) {
            g->Update(0.1f, false);
            seen.push_back(Shown(*g));
        }
        EXPECT_EQ(seen, row.seen);
        const std::string onMessage = "sign:" + std::to_string(EventType::OnMessage);
        EXPECT_EQ(std::count(ObjectTest::RecordingObject::Log().begin(), ObjectTest::RecordingObject::Log().end(),
                             onMessage),
                  1);
    }
}

// An appearance cut short by a text no longer than the count owes its completion to the next
// update; a text set with a restart before then starts over, and only its own end is announced:
// once, when its last character shows. Every way of cutting it short, restarted with a text
// shorter and longer than the one cut.
TEST_F(TextGraphics, ARestartedAppearanceAnnouncesOnlyItsOwnEnd) {
    struct Way {
        const char* what;
        std::function<void(cGraphics&)> cutShort;  // with "x 12345" written out to "x 12"
    };
    const Way ways[] = {
        {"a text set without restarting", [](cGraphics& g) { g.SetText("x 1", false, false); }},
        {"a refreshed constant",
         [this](cGraphics& g) {
             env.controller->SetIntVar("n", 1);
             g.RefreshTextConstants();
         }},
    };
    const struct {
        const char* text;
        std::vector<std::string> seen;  // after each update from the restart on
    } restarts[] = {
        {"Hi", {"H", "Hi", "Hi"}},
        {"Library", {"L", "Li", "Lib", "Libr", "Libra", "Librar", "Library", "Library"}},
    };
    const std::string onMessage = "sign:" + std::to_string(EventType::OnMessage);
    for (const Way& way : ways) {
        for (const auto& restart : restarts) {
            SCOPED_TRACE(std::string(way.what) + ", restarted with " + restart.text);
            ObjectTest::RecordingObject::Log().clear();
            ObjectTest::RecordingObject owner;
            owner.name = "sign";
            env.controller->SetIntVar("n", 12345);
            GraphicsPtr g = Text(
                std::string(kBitmap) + R"( name="caption" replace_constants="true" appear_char_time="0.1")", &owner);
            g->SetText("x _$n", false, true);
            for (int i = 0; i < 4; ++i) g->Update(0.1f, false);
            ASSERT_EQ(Shown(*g), "x 12");
            way.cutShort(*g);
            ASSERT_EQ(Shown(*g), "x 1");
            g->SetText(restart.text, false, true);
            EXPECT_EQ(Shown(*g), "");
            std::vector<std::string> seen;
            std::vector<long> announced;
            while (seen.size() < restart.seen.size()) {
                g->Update(0.1f, false);
                seen.push_back(Shown(*g));
                announced.push_back(std::count(ObjectTest::RecordingObject::Log().begin(),
                                               ObjectTest::RecordingObject::Log().end(), onMessage));
            }
            EXPECT_EQ(seen, restart.seen);
            // Nothing until the last character shows, then one message.
            std::vector<long> expected(restart.seen.size(), 1);
            for (size_t i = 0; i + 2 < expected.size(); ++i) expected[i] = 0;
            EXPECT_EQ(announced, expected);
        }
    }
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

// The pixels the renderer holds for a texture (read back, not the texture's kept copy).
std::vector<uint32_t> DevicePixels(GX50::TTexture& t) {
    t.MarkRenderedInto();
    std::vector<uint32_t> out;
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    if (!t.Lock(GX50::TTexture::kLockRead, &pixels, &pitch)) return out;
    out.assign(pixels, pixels + size_t(pitch) * t.GetHeight());
    t.Unlock();
    return out;
}

size_t Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

// What a TrueType text graphic given text at once holds: the reference a changed one must match.
std::vector<uint32_t> RenderedWhole(const std::string& attributes, const std::string& text, unsigned texW,
                                    unsigned texH) {
    GraphicsPtr whole = Text(attributes);
    whole->SetText(text, false, true);
    whole->Update(0.0f, false);
    if (!whole->GetTexture()) return std::vector<uint32_t>(size_t(texW) * texH, 0u);
    return DevicePixels(*whole->GetTexture());
}

// Counters and tips change their text while the player watches: the new text is written over the
// old one in the texture the graphic keeps. Nothing of the old text may stay, and only the part
// the two texts cover goes to the renderer, however big the box.
TEST_F(TextGraphics, AChangedTrueTypeTextLeavesNoTraceAndUploadsOnlyWhereTheTextsAre) {
    const std::string tip = "Light the lamp first, then look on the floor in front of the study door.";
    const struct {
        const char* box;
        std::vector<std::string> texts;
    } cases[] = {
        {R"(width="220" height="40")", {"Visits to the hall: 10", "Visits to the hall: 9", "Visits to the hall: 11"}},
        {R"(width="1000" height="300" halign="center" valign="center")",
         {"Visits to the hall: 10", "Visits to the hall: 9", "Visits to the hall: 100"}},
        {R"(width="300" height="120" halign="right" valign="bottom")", {tip, "Ok", tip}},
        {R"(width="300" height="120" halign="center")", {tip, "", "Ok", "Ok<br/>Ok"}},
        {R"(width="120" height="40")", {"", "Ok"}},
    };
    // Both rectangles (an empty one counts for nothing), with room for a glyph's edge.
    auto around = [](const TRect& a, const TRect& b) {
        if (a.IsEmpty()) return TRect(b.left - 2, b.top - 2, b.right + 2, b.bottom + 2);
        if (b.IsEmpty()) return TRect(a.left - 2, a.top - 2, a.right + 2, a.bottom + 2);
        return TRect(std::min(a.left, b.left) - 2, std::min(a.top, b.top) - 2, std::max(a.right, b.right) + 2,
                     std::max(a.bottom, b.bottom) + 2);
    };
    for (const auto& c : cases) {
        const std::string attributes = std::string(R"(type="text" size="16" )") + c.box;
        GraphicsPtr g = Text(attributes);
        g->SetText(c.texts[0], false, true);
        g->Update(0.0f, false);
        TRect before;
        g->GetTextBounds(&before);
        for (size_t i = 1; i < c.texts.size(); ++i) {
            SCOPED_TRACE(std::string(c.box) + ": \"" + c.texts[i - 1] + "\" then \"" + c.texts[i] + "\"");
            g->SetText(c.texts[i], false, true);
            g->Update(0.0f, false);
            ASSERT_NE(g->GetTexture(), nullptr);
            GX50::TTexture& texture = *g->GetTexture();
            TRect after;
            g->GetTextBounds(&after);
            const TRect upload = texture.GetLastUpload(), both = around(before, after);
            EXPECT_TRUE(upload.IsEmpty() || (upload.left >= both.left && upload.top >= both.top &&
                                             upload.right <= both.right && upload.bottom <= both.bottom))
                << "uploaded " << upload.left << "," << upload.top << " - " << upload.right << "," << upload.bottom
                << " where the texts cover " << both.left << "," << both.top << " - " << both.right << ","
                << both.bottom;
            EXPECT_EQ(Differences(DevicePixels(texture),
                                  RenderedWhole(attributes, c.texts[i], texture.GetWidth(), texture.GetHeight())),
                      0u);
            before = after;
        }
    }
}

// A lost device empties every texture: the text graphic renders its text again into a new one,
// and a change after that still leaves no trace of the old text.
TEST_F(TextGraphics, ATrueTypeTextComesBackAfterALostDeviceAndChangesCleanlyAfter) {
    const std::string attributes = R"(type="text" size="16" width="220" height="40" halign="center")";
    GraphicsPtr g = Text(attributes);
    g->SetText("Visits to the hall: 10", false, true);
    g->Update(0.0f, false);
    g->SetText("Visits to the hall: 11", false, true);
    g->Update(0.0f, false);
    renderer->SimulateDeviceLoss();
    gImageReloader.OnTextureRefresh();  // as the application's listener does
    EXPECT_EQ(g->GetTexture(), nullptr);
    for (const char* text : {"", "Visits to the hall: 1"}) {
        SCOPED_TRACE(text);
        if (*text) g->SetText(text, false, true);
        g->Update(0.0f, false);
        ASSERT_NE(g->GetTexture(), nullptr);
        GX50::TTexture& texture = *g->GetTexture();
        EXPECT_EQ(Differences(DevicePixels(texture),
                              RenderedWhole(attributes, *text ? text : "Visits to the hall: 11", texture.GetWidth(),
                                            texture.GetHeight())),
                  0u);
    }
}

// A caption written out letter by letter moves as it grows (centred lines, a word wrapping to the
// next line): at every step it shows what the revealed text set at once would.
TEST_F(TextGraphics, ATrueTypeTextWrittenOutLetterByLetterShowsEachStepAsIfSetWhole) {
    const std::string box = R"(type="text" size="16" width="160" height="60" halign="center" valign="center")";
    GraphicsPtr g = Text(box + R"( appear_char_time="0.1")");
    g->SetText("Light the lamp, then take the key.", false, true);
    int steps = 0;
    for (; steps < 60 && g->GetTextPart()->shown < g->GetTextPart()->total; ++steps) {
        g->Update(0.1f, false);
        const std::string shown = Shown(*g);
        SCOPED_TRACE(shown);
        ASSERT_NE(g->GetTexture(), nullptr);
        GX50::TTexture& texture = *g->GetTexture();
        const std::vector<uint32_t> whole = RenderedWhole(box, shown, texture.GetWidth(), texture.GetHeight());
        EXPECT_EQ(Differences(DevicePixels(texture), whole), 0u);
    }
    EXPECT_EQ(steps, 34);
    EXPECT_GT(g->GetTextPart()->GetFrameworkText()->GetLineCount(), 1);
}

// A TrueType text graphic is drawn as much as its text covers, not its whole box: what shows is
// the whole box's picture all the same, soft edges included, at every scale and turn, in every
// blend mode, and at a position (a hidden-object form's counter).
TEST_F(TextGraphics, ADrawnTrueTypeTextShowsWhatItsWholeBoxWould) {
    const struct {
        float scale, degrees;
        const char* blend;
    } cases[] = {
        {1.0f, 0.0f, "normal"}, {1.8f, 0.0f, "normal"}, {0.75f, 0.0f, "normal"}, {1.8f, 30.0f, "normal"},
        {1.3f, 0.0f, "additive"}, {1.0f, 0.0f, "subtractive"},
        // Transparent black multiplies the picture under it away: the whole box is drawn.
        {1.0f, 0.0f, "multiplicative"},
    };
    constexpr unsigned kTargetW = 640, kTargetH = 256;
    const GX50::TColor background(0.2f, 0.4f, 0.6f, 1.0f);
    auto target = GX50::TTexture::Create(kTargetW, kTargetH, true, GX50::TTexture::kTypeRenderTarget);
    ASSERT_NE(target, nullptr);
    // The target after draw, on the background.
    auto picture = [&](const std::function<void()>& draw) {
        renderer->FillRect(GX50::TURect(0, 0, kTargetW, kTargetH), background, target);
        EXPECT_TRUE(renderer->BeginRenderTarget(target));
        draw();
        renderer->EndRenderTarget();
        return DevicePixels(*target);
    };
    auto unlike = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        size_t n = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += !DisplayTest::Near(a[i], b[i], 2);
        return n;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.blend) + " at scale " + std::to_string(c.scale) + ", turned " +
                     std::to_string(c.degrees));
        GraphicsPtr g = Text(std::string(R"(type="text" size="16" width="300" height="100" halign="center" )") +
                             R"(valign="center" blend=")" + c.blend + R"(")");
        g->SetText("Visits to the hall: 12", false, true);
        g->SetColor(GX50::TColor(1.0f, 0.8f, 0.3f, 0.9f));
        g->SetPosition(GX50::TVec2(20.5f, 10.25f));
        g->SetScale(GX50::TVec2(c.scale, c.scale));
        g->SetRotation(c.degrees);
        g->Update(0.0f, false);
        const std::vector<uint32_t> whole = picture([&] {
            g->DrawWithMatrix(g->GetMatrix(), GX50::TColor32(GX50::TColor(1.0f, 0.8f, 0.3f, 0.9f)).argb, 1.0f,
                              nullptr);
        });
        EXPECT_GT(unlike(whole, picture([] {})), 100u);  // the text shows
        EXPECT_EQ(unlike(picture([&] { g->Draw(1.0f); }), whole), 0u);

        const GX50::TVec2 at(33.5f, 41.0f);
        const std::vector<uint32_t> wholeAt = picture(
            [&] { g->DrawWithMatrix(GX50::TMat3::Translation(at.x, at.y), 0xFFFFFFFFu, 1.0f, nullptr); });
        EXPECT_EQ(unlike(picture([&] { g->DrawAtPosition(at); }), wholeAt), 0u);
    }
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
