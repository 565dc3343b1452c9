// Every kind of text drawn at a scale (as the display matrix scales the picture in fullscreen)
// keeps the lines it has at scale 1 and stands where it stands at scale 1, inside its box: the
// static text (the interface's messages, tooltips and lists), the edit box, the text graphics
// with a TrueType or a bitmap font (the diary, the loading tips), the cutscene's captions in
// their bars or their panel, and the plain message across the screen.
#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "framework/TMat4.h"
#include "framework/TRenderer.h"
#include "framework/TTextEdit.h"
#include "framework/TTextGraphic.h"
#include "framework/TWindowManager.h"
#include "framework/TextLines.h"
#include "game/cCutscene.h"
#include "gui/WidgetFixture.h"
#include "gui/cEditbox.h"
#include "gui/cMessage.h"
#include "gui/cStaticText.h"
#include "scene/cGraphics.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using GX50::TMat3;
using GX50::TRect;
using GX50::TTextGraphic;

namespace {

// How the game is shown: its 800 x 600 picture scaled to the screen (a window, or fullscreen
// between black bars), or a game with a widescreen picture on a wide screen, whose 1066 x 600
// picture has the 800 x 600 one in its middle.
enum class Screen { kNormal, kWide };

constexpr int kWideMargin = 133;  // (1066 - 800) / 2 game units left and right of the picture

// Where lines stand in a target, in pixels.
struct stPlaced {
    float left, top, right, bottom;
};

class TextScale : public WidgetTest::Widgets {
protected:
    void TearDown() override {
        GX50::TWindowManager::GetInstance()->Clear();
        GX50::TRenderer::GetInstance()->SetWorldMatrix(GX50::TMat4());
    }

    // Sets the application up as the game stands on such a screen at that scale; returns the
    // display matrix.
    TMat3 ShowAt(Screen screen, float scale) {
        cApplication& app = env.app;
        const bool wide = screen == Screen::kWide;
        app.mVideoWidth = 800;
        app.mVideoHeight = 600;
        app.mWidescreenWidth = wide ? 800 + 2 * kWideMargin : 800;
        app.mWidescreenHeight = 600;
        app.mModeWidth = unsigned(app.mWidescreenWidth);
        app.mModeHeight = 600;
        app.mDisplayWidth = int(std::lround(float(app.mWidescreenWidth) * scale));
        app.mDisplayHeight = int(std::lround(600.0f * scale));
        app.mWidescreen = wide;
        app.mConfig.widescreenDefault = wide;
        const TMat3 m = TMat3::Scale(scale, scale) * TMat3::Translation(wide ? float(kWideMargin) * scale : 0.0f, 0.0f);
        app.mDisplayMatrix = GX50::TMat4::From2d(m);
        return m;
    }

    // Draws into a black target through the display matrix, and returns the rectangle of its
    // clearly lit pixels.
    TRect DrawnInk(const std::function<void()>& draw, const TMat3& display, unsigned width, unsigned height) {
        GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
        auto shot = GX50::TTexture::Create(width, height, true, GX50::TTexture::kTypeRenderTarget);
        EXPECT_TRUE(shot);
        if (!shot) return TRect();
        renderer->FillRect(GX50::TURect(0, 0, width, height), GX50::TColor(0, 0, 0, 1), shot);
        EXPECT_TRUE(renderer->BeginRenderTarget(shot));
        renderer->SetWorldMatrix(GX50::TMat4::From2d(display));
        draw();
        renderer->EndRenderTarget();
        renderer->SetWorldMatrix(GX50::TMat4());
        uint32_t* pixels = nullptr;
        unsigned pitch = 0;
        if (!shot->Lock(GX50::TTexture::kLockRead, &pixels, &pitch)) return TRect();
        TRect ink(int(width), int(height), 0, 0);
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x) {
                const uint32_t p = pixels[size_t(y) * pitch + x];
                if (std::max({p & 0xFFu, (p >> 8) & 0xFFu, (p >> 16) & 0xFFu}) <= 128) continue;
                ink.left = std::min(ink.left, int(x));
                ink.top = std::min(ink.top, int(y));
                ink.right = std::max(ink.right, int(x) + 1);
                ink.bottom = std::max(ink.bottom, int(y) + 1);
            }
        shot->Unlock();
        return ink;
    }
};

enum class Kind { kStaticText, kEditbox, kTextGraphic, kCaption, kMessage };

struct stTextCase {
    const char* name;
    Kind kind;
    // The object "label" (placed at (4, 4) by its holder), the cutscene's "root", or the
    // message's "label" object.
    const char* xml;
    const char* text;  // set once loaded; a caption's text is its subtitle's
    TRect box;         // where its lines stand at 800 x 600, in game units
    bool centred;      // its lines stand centred in the box
    Screen screen = Screen::kNormal;
};

// A caption of a cutscene in its bottom bar, as the intro has it: 90 high, the line centred
// beside the line's picture (a dark one, 64 wide at x 24, so the line's box is 88 to 800).
#define KV_BAR_CAPTION(attrs, icon, text)                                                                       \
    R"(<root duration="10" bar_height="90" appear_time="0.1"><subtitles font_size="22" halign="center" valign="center">)" \
    R"(<font_color r="255" g="236" b="180"/><subtitle start_time="0" duration="10" )" attrs R"( icon=")" icon R"(" text=")" text R"("/>)" \
    R"(</subtitles><subtitles_back><object name="icons"><transform><position x="24" y="515"/></transform>)"       \
    R"(<graphics name="pic" source="gui/widgets/wheel.png" visible="false"><color r="0" g="0" b="0"/></graphics></object>)" \
    R"(</subtitles_back></root>)"

// Captions without bars stand in the panel of the "subtitles" element.
#define KV_PANEL_CAPTION(panel, text)                                                                        \
    R"(<root duration="10" bar_height="0"><subtitles font_size="20" halign="center" valign="center" )" panel R"(>)" \
    R"(<font_color r="255" g="255" b="255"/><subtitle start_time="0" duration="10" text=")" text R"("/></subtitles></root>)"

#define KV_PLAIN_MESSAGE                                                                        \
    R"(<object type="message" name="label" font_size="18"><transform><position x="0" y="280"/></transform>)" \
    R"(<font_color r="255" g="255" b="255"/></object>)"

const stTextCase kCases[] = {
    // The shop's ware, the hall's count and the task board's page counter.
    {"OneWordThatFillsMostOfItsBox", Kind::kStaticText,
     R"(<object type="text" name="label"><text width="120" height="24" size="18"/><color r="255" g="255" b="255"/></object>)",
     "Lantern", TRect(4, 4, 124, 28), false},
    {"ALineThatFitsItsBox", Kind::kStaticText,
     R"(<object type="text" name="label"><text width="260" height="24" size="16"/><color r="255" g="255" b="255"/></object>)",
     "Visits to the hall: 1", TRect(4, 4, 264, 28), false},
    {"ASmallCounter", Kind::kStaticText,
     R"(<object type="text" name="label"><text width="40" height="16" size="11"/><color r="255" g="255" b="255"/></object>)",
     "1 / 1", TRect(4, 4, 44, 20), false},
    // Wrapped at scale 1: at a smaller font its lines must not join either.
    {"ACentredParagraphThatWraps", Kind::kStaticText,
     R"(<object type="text" name="label"><text width="120" height="100" size="16" halign="center" valign="center"/>
        <color r="255" g="255" b="255"/></object>)",
     "one two three four five six seven", TRect(4, 4, 124, 104), true},
    {"AWordBrokenBetweenItsCharacters", Kind::kStaticText,
     R"(<object type="text" name="label"><text width="60" height="100" size="16"/><color r="255" g="255" b="255"/></object>)",
     "Incomprehensibilities", TRect(4, 4, 64, 104), false},
    // The interface's message panel, the name of the place a door leads to, an item's name in
    // its tooltip frame, and a line of a hidden-object room's list.
    {"AMessageInItsPanel", Kind::kStaticText,
     R"(<object type="text" name="label"><text width="336" height="22" size="16" halign="center"/>
        <color r="255" g="236" b="180"/><shadow x="1" y="1" a="220"/></object>)",
     "That does not go with this.", TRect(4, 4, 340, 26), true},
    {"APlaceNamedOverItsDoor", Kind::kStaticText,
     R"(<object type="text" name="label"><text width="260" height="22" size="16" halign="center"/>
        <color r="255" g="240" b="200"/><shadow x="1" y="1" a="220"/></object>)",
     "The games room", TRect(4, 4, 264, 26), true},
    {"AnItemNamedInItsTooltip", Kind::kStaticText,
     R"(<object type="text" name="label"><text width="200" height="20" size="15"/><color r="255" g="255" b="255"/></object>)",
     "Brass tube", TRect(4, 4, 204, 24), false},
    {"ALineOfTheListOfARoom", Kind::kStaticText,
     R"(<object type="text" name="label"><text width="94" height="24" size="14" halign="center" valign="center"/>
        <color r="255" g="255" b="255"/></object>)",
     "Candlestick", TRect(4, 4, 98, 28), true},
    {"TypedTextInAnEditBox", Kind::kEditbox,
     R"(<object type="editbox" name="label" visible="true"><text width="160" height="60" size="16"/>
        <color r="255" g="255" b="255"/></object>)",
     "Anna Maria Lisa", TRect(4, 4, 164, 64), false},
    {"ATextGraphicWithATrueTypeFont", Kind::kTextGraphic,
     R"(<object name="label"><graphics name="words" type="text" width="120" height="60" size="18"/></object>)",
     "Lantern and oil", TRect(4, 4, 124, 64), false},
    {"ATextGraphicWithABitmapFont", Kind::kTextGraphic,
     R"(<object name="label"><graphics name="words" type="text" font="media/fonts/grid" use_bm_font="true"
        width="70" height="60" size="16"/></object>)",
     "ab cd ef gh", TRect(4, 4, 74, 64), false},
    // A page of the diary and a tip of the loading screen.
    {"APageOfTheDiary", Kind::kTextGraphic,
     R"(<object name="label"><graphics name="words" type="text" size="15" width="196" height="198" line_padding="4"/></object>)",
     "The door of the study was locked, and the key was not where father left it. Something ticks "
     "behind the panels.",
     TRect(4, 4, 200, 202), false},
    {"ATipOfTheLoadingScreen", Kind::kTextGraphic,
     R"(<object name="label"><graphics name="words" type="text" size="18" width="600" height="30" halign="center"/></object>)",
     "Tip: arrows lead back where you came from.", TRect(4, 4, 604, 34), true},
    // The cutscene's captions: in the bottom bar beside the line's picture, on two lines, in
    // the top bar, in a panel, in a panel without a width (the game's width), and in the
    // bottom bar of a wide screen, which reaches from edge to edge.
    {"ACaptionInTheBottomBarBesideItsPicture", Kind::kCaption, KV_BAR_CAPTION("", "pic", "Welcome home, at last. The old manor has waited for you."),
     nullptr, TRect(88, 510, 800, 600), true},
    {"ACaptionOnTwoLinesInTheBottomBar", Kind::kCaption,
     KV_BAR_CAPTION("", "", "The key to the chest lies somewhere in this hall, and the lantern hangs in the cellar below the trapdoor."),
     nullptr, TRect(0, 510, 800, 600), true},
    // A caption drawn by a text graphic (the "subtitles" element names a graphics type).
    {"ACaptionByATextGraphicInTheBottomBar", Kind::kCaption,
     R"(<root duration="10" bar_height="90" appear_time="0.1"><subtitles type="text" size="22" width="300" height="40" )"
     R"(halign="center" valign="center"><subtitle start_time="0" duration="10" )"
     R"(text="The key to the chest lies somewhere in this hall, and the lantern hangs in the cellar below the trapdoor."/>)"
     R"(</subtitles></root>)",
     nullptr, TRect(0, 510, 800, 600), true},
    {"ACaptionInTheTopBar", Kind::kCaption, KV_BAR_CAPTION(R"(align="top")", "", "The key to the chest lies somewhere in this hall."),
     nullptr, TRect(0, 0, 800, 90), true},
    {"ACaptionInAPanel", Kind::kCaption,
     KV_PANEL_CAPTION(R"(x="100" y="430" width="600" height="80")",
                      "The key to the chest lies somewhere in this hall, and the lantern hangs in the cellar below the trapdoor."),
     nullptr, TRect(100, 430, 700, 510), true},
    {"ACaptionInAPanelWithoutAWidth", Kind::kCaption,
     KV_PANEL_CAPTION(R"(x="0" y="520" height="60")", "Welcome home, at last. The old manor has waited for you."), nullptr,
     TRect(0, 520, 800, 580), true},
    {"ACaptionInTheBottomBarOfAWideScreen", Kind::kCaption,
     KV_BAR_CAPTION("", "", "The key to the chest lies somewhere in this hall, and the lantern hangs in the cellar below the old trapdoor of the west wing."),
     nullptr, TRect(-kWideMargin, 510, 800 + kWideMargin, 600), true, Screen::kWide},
    // The plain message: a line across the screen.
    {"APlainMessageAcrossTheScreen", Kind::kMessage, KV_PLAIN_MESSAGE,
     "The door is locked. Perhaps the key lies somewhere in the hall.", TRect(0, 280, 800, 330), true},
    {"APlainMessageAcrossAWideScreen", Kind::kMessage, KV_PLAIN_MESSAGE,
     "The door is locked. Perhaps the key lies somewhere in the hall.",
     TRect(-kWideMargin, 280, 800 + kWideMargin, 330), true, Screen::kWide},
};

// The same text in the same box keeps its lines at every scale and stands inside its box, where
// it stands at scale 1: a TrueType text is drawn at the font size of its scale with the lines of
// scale 1, and what every kind draws is as large, in proportion, as at scale 1.
TEST_F(TextScale, EveryKindOfTextKeepsItsLinesAtEveryScale) {
    for (const stTextCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string linesAtOne;
        stPlaced plain{};  // the ink at scale 1, in game units
        for (const float scale : {1.0f, 1.28f, 1.8f, 0.75f}) {
            SCOPED_TRACE(scale);
            const TMat3 display = ShowAt(c.screen, scale);
            const float tx = display.m[2][0];
            // Each scale loads the text anew, as a game started on that screen does.
            std::unique_ptr<cCutscene> cutscene;
            cObject* label = nullptr;
            TTextGraphic* framework = nullptr;
            if (c.kind == Kind::kCaption) {
                stXmlDoc doc;
                XmlParseDocument(&doc, c.xml);
                ASSERT_TRUE(doc.loaded);
                cutscene = std::make_unique<cCutscene>("cutscenes/none.xml", &doc);
                XmlFreeDocument(&doc);
                cutscene->Update(0.5f);  // the bars are in
                ASSERT_NE(cutscene->GetCurrentSubtitle(), nullptr);
                framework = cutscene->GetTextRenderer();
                ASSERT_TRUE(framework || cutscene->GetTextGraphic());
            } else {
                const std::string holder = c.kind == Kind::kMessage ? "" : R"(<transform><position x="4" y="4"/></transform>)";
                EnterScene(R"(<object name="scene"><object name="holder">)" + holder + c.xml + "</object></object>");
                label = Find("label");
                ASSERT_NE(label, nullptr);
            }
            switch (c.kind) {
            case Kind::kStaticText: {
                auto* text = dynamic_cast<GUI::cStaticText*>(label);
                ASSERT_NE(text, nullptr);
                text->SetText(c.text, false);
                framework = text->GetTextGraphic();
                break;
            }
            case Kind::kEditbox: {
                auto* box = dynamic_cast<GUI::cEditbox*>(label);
                ASSERT_NE(box, nullptr);
                box->SetText(c.text);
                framework = box->GetTextEdit()->GetTextGraphic();
                break;
            }
            case Kind::kTextGraphic: {
                cGraphics* words = label->FindGraphics("words");
                ASSERT_NE(words, nullptr);
                words->SetText(c.text, false, true);
                break;
            }
            case Kind::kMessage: {
                auto* message = dynamic_cast<GUI::cMessage*>(label);
                ASSERT_NE(message, nullptr);
                message->ShowText(c.text, 10.0f);
                framework = message->GetTextGraphic();
                ASSERT_NE(framework, nullptr);
                break;
            }
            case Kind::kCaption:
                break;
            }
            if (label) Frame();  // a text graphic renders its texture in the update

            const float right = std::max(float(c.box.right), 560.0f), bottom = std::max(float(c.box.bottom), 240.0f);
            const auto width = unsigned(std::ceil(tx + right * scale)) + 2, height = unsigned(std::ceil(bottom * scale)) + 2;
            if (cutscene) {
                // A frame before: the bar's box is set as the caption is drawn, and a text
                // graphic renders its texture in the next update.
                DrawnInk([&] { cutscene->Draw(); }, display, 8, 8);
                cutscene->Update(0.0f);
            }
            const TRect ink = DrawnInk([&] { cutscene ? cutscene->Draw() : label->Draw(); }, display, width, height);
            if (ink.IsEmpty()) {
                ADD_FAILURE() << "nothing drawn";
                continue;
            }

            // Inside the box (a pixel of the glyphs' soft edges aside)...
            const stPlaced box{tx + float(c.box.left) * scale, float(c.box.top) * scale, tx + float(c.box.right) * scale,
                               float(c.box.bottom) * scale};
            EXPECT_GE(float(ink.left), std::floor(box.left) - 1.0f) << "box from " << box.left;
            EXPECT_LE(float(ink.right), std::ceil(box.right) + 1.0f) << "box to " << box.right;
            EXPECT_GE(float(ink.top), std::floor(box.top) - 1.0f) << "box from " << box.top;
            EXPECT_LE(float(ink.bottom), std::ceil(box.bottom) + 1.0f) << "box to " << box.bottom;
            if (c.centred) {
                EXPECT_NEAR(float(ink.left + ink.right) * 0.5f, (box.left + box.right) * 0.5f, 3.0f + 2.0f * scale)
                    << "ink " << ink.left << " to " << ink.right;
            }
            // ... where it stands at scale 1, as large in proportion: a line more or less changes
            // the height by a whole line.
            const stPlaced game{(float(ink.left) - tx) / scale, float(ink.top) / scale, (float(ink.right) - tx) / scale,
                                float(ink.bottom) / scale};
            if (scale == 1.0f) {
                plain = game;
            } else {
                const float w = plain.right - plain.left, h = plain.bottom - plain.top;
                EXPECT_NEAR(game.right - game.left, w, 0.12f * w + 2.0f) << "ink " << ink.Width() << " wide at this scale";
                EXPECT_NEAR(game.bottom - game.top, h, 0.12f * h + 2.0f) << "ink " << ink.Height() << " high at this scale";
                EXPECT_NEAR(game.left, plain.left, 0.06f * w + 3.0f);
                EXPECT_NEAR(game.top, plain.top, 0.06f * h + 3.0f);
            }
            if (!framework) continue;
            GX50::TMat3 placed;
            unsigned size = 0;
            ASSERT_TRUE(framework->GetLastDraw(placed, size));
            EXPECT_EQ(size, unsigned(std::floor(float(framework->GetFontSize()) * scale)));
            const std::string lines = TextLines::Drawn(*framework);
            if (scale == 1.0f) linesAtOne = lines;
            else EXPECT_EQ(lines, linesAtOne);
        }
    }
}

} // namespace
