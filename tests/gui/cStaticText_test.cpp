// The static text: loading, setting texts (lookup, upper-casing, constants, the parent told),
// the shadow, and drawing by the object's matrix.
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "framework/TTextGraphic.h"
#include "gui/WidgetFixture.h"
#include "gui/cStaticText.h"
#include "support/TestEnv.h"

#include <algorithm>

using GUI::cStaticText;
using GX50::TColor;
using GX50::TRect;
using GX50::TVec2;

namespace {

class StaticText : public WidgetTest::Widgets {
protected:
    // Text ids are looked up in the English strings.xml table, so every test needs it loaded; a
    // failed load stops the test here.
    void SetUp() override {
        Widgets::SetUp();
        ASSERT_TRUE(GX50::TPlatform::GetStringTable()->Load("scene/text/strings.xml", "english"));
    }

    cStaticText* Enter(const std::string& textObject) {
        // The label sits in holder beside sibling, under scene, so a test can tell which neighbour
        // an event reaches.
        EnterScene(R"(<object name="scene"><object name="holder">)" + textObject +
                   R"(<object name="sibling"/></object></object>)");
        return Get<cStaticText>("label");
    }

    // The rectangle of lit pixels of the last render.
    TRect Ink(unsigned width, unsigned height, uint32_t* colour = nullptr) {
        // The box starts inverted: left and top at the far edges, right and bottom at 0. The first
        // lit pixel then sets all four sides, and a render with none stays empty.
        TRect ink(int(width), int(height), 0, 0);
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x) {
                const uint32_t p = At(x, y);
                // Only the low 24 bits count; a pixel that is zero there is unlit.
                if ((p & 0xFFFFFFu) == 0) continue;
                // When colour is given, it keeps the lit pixel whose low 24 bits are largest, so
                // the caller can see which channels were drawn.
                if (colour && (p & 0xFFFFFFu) > (*colour & 0xFFFFFFu)) *colour = p;
                ink.left = std::min(ink.left, int(x));
                ink.top = std::min(ink.top, int(y));
                ink.right = std::max(ink.right, int(x) + 1);
                ink.bottom = std::max(ink.bottom, int(y) + 1);
            }
        return ink;
    }
};

TEST_F(StaticText, LoadsItsTextShadowAndColour) {
    cStaticText* label = Enter(R"(<object type="text" name="label">
        <text text="lower" font="" width="200" height="40" size="16" halign="center" valign="bottom" to_upper="true"/>
        <shadow x="0" y="0" r="255" a="128"/><color r="255" g="0" b="0"/></object>)");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetTypeCode(), cObject::kTypeText);
    GX50::TTextGraphic* text = label->GetTextGraphic();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetFlags(), 1u | 8u);
    EXPECT_EQ(text->GetWidth(), 200u);
    EXPECT_EQ(text->GetFontSize(), 16u);
    // Upper-casing leaves the letters outside ASCII alone.
    EXPECT_EQ(text->GetText(), "ABC \xC3\xBF\xC3\xA9");
    // Colour bytes are divided by 255, and a missing alpha reads as 1, so r 255 gives (1, 0, 0,
    // 1).
    EXPECT_EQ(text->GetColor(), TColor(1, 0, 0, 1));
    // A shadow element turns the shadow on even with a zero offset.
    EXPECT_TRUE(label->HasShadow());
    // Missing shadow channels read as 0, so r 255 and a 128 give (1, 0, 0, 128/255).
    EXPECT_EQ(label->GetShadowColor(), TColor(1, 0, 0, 128.0f / 255.0f));

    // Without a "text" child: a 1 x 1 box, size 10, black, nothing shown.
    cStaticText* bare = Enter(R"(<object type="text" name="label"/>)");
    ASSERT_NE(bare->GetTextGraphic(), nullptr);
    EXPECT_EQ(bare->GetTextGraphic()->GetWidth(), 1u);
    EXPECT_EQ(bare->GetTextGraphic()->GetFontSize(), 10u);
    EXPECT_EQ(bare->GetTextGraphic()->GetColor(), TColor(0, 0, 0, 1));
    EXPECT_EQ(bare->GetTextGraphic()->GetText(), "");
    EXPECT_FALSE(bare->HasShadow());
}

TEST_F(StaticText, AMissingIdShowsTheIdAndIsLoggedOnlyAtLoad) {
    LogCapture log;
    cStaticText* label = Enter(R"(<object type="text" name="label"><text text="not_there" to_upper="true"/></object>)");
    // A missing id is shown as the id itself.
    EXPECT_EQ(label->GetTextGraphic()->GetText(), "not_there");
    // Setting the missing id again logs nothing more, so the exact line is counted once.
    label->SetText("not_there", true);
    int lines = 0;
    for (const std::string& line : log.Lines())
        lines += line == "GraphicsText: strings.xml doesn't contain text for id not_there";
    EXPECT_EQ(lines, 1);
    label->SetText("hello", true);
    // to_upper from the load still applies to later SetText calls, with lookup or without.
    EXPECT_EQ(label->GetTextGraphic()->GetText(), "HELLO");
    label->SetText("plain words", false);
    EXPECT_EQ(label->GetTextGraphic()->GetText(), "PLAIN WORDS");
}

TEST_F(StaticText, ConstantsAreReplacedWhenAsked) {
    gc().SetIntVar("visits", 3);
    cStaticText* label =
        Enter(R"(<object type="text" name="label"><text text="visits" replace_constants="true"/></object>)");
    // The text found for visits has the integer variable's value filled in, so 3 gives "Visits:
    // 3".
    EXPECT_EQ(label->GetTextGraphic()->GetText(), "Visits: 3");
    gc().SetIntVar("visits", 4);
    // The variable is read again on each SetText, so the change to 4 shows after this set.
    label->SetText("visits", true);
    EXPECT_EQ(label->GetTextGraphic()->GetText(), "Visits: 4");
}

TEST_F(StaticText, EverySetTextTellsTheParentOnly) {
    cStaticText* label = Enter(R"(<object type="text" name="label"/>)");
    LocationTest::Journal().clear();
    label->SetText("hello", true);
    // An identical second text is not filtered out. Each call raises OnTextChanged on holder only;
    // label, sibling and scene get nothing.
    label->SetText("hello", true);
    EXPECT_EQ(EventsOf({"holder", "sibling", "label", "scene"}),
              (std::vector<std::string>{"holder:OnTextChanged", "holder:OnTextChanged"}));
}

TEST_F(StaticText, AZeroShadowOffsetSwitchesTheShadowOffAndKeepsItsValues) {
    cStaticText* label = Enter(R"(<object type="text" name="label"><shadow x="3" y="4" a="255"/></object>)");
    // A zero offset switches the shadow off and ignores the given colour too. The offset stays (3,
    // 4), and the colour stays the loaded black with alpha 255, read as 1.
    label->SetShadow(TVec2(0, 0), TColor(1, 1, 1, 1));
    EXPECT_FALSE(label->HasShadow());
    EXPECT_EQ(label->GetShadowOffset(), TVec2(3, 4));
    EXPECT_EQ(label->GetShadowColor(), TColor(0, 0, 0, 1));
    // A non-zero offset on either axis switches the shadow on again and stores that offset.
    label->SetShadow(TVec2(-1, 0), TColor(0, 1, 0, 1));
    EXPECT_TRUE(label->HasShadow());
    EXPECT_EQ(label->GetShadowOffset(), TVec2(-1, 0));
}

TEST_F(StaticText, AStretchedObjectKeepsItsTextCentredAtTheSmallerScale) {
    const std::string text = R"(<text text="hello" width="100" height="40" size="20" halign="center" valign="center"/>
        <color r="255" g="255" b="255"/></object>)";
    Enter(R"(<object type="text" name="label"><transform><position x="20" y="10"/></transform>)" + text);
    Render(Root(), 320, 64);
    const TRect plain = Ink(320, 64);
    ASSERT_FALSE(plain.IsEmpty());
    // Unscaled, the ink centre is the position 20 plus half the 100-pixel box, which is 70.
    EXPECT_NEAR((plain.left + plain.right) / 2.0, 20 + 50, 3);

    Enter(R"(<object type="text" name="label"><transform><position x="20" y="10"/><scale x="2" y="1"/></transform>)" +
          text);
    Render(Root(), 320, 64);
    const TRect stretched = Ink(320, 64);
    // Drawn at scale 1, moved right by half the box: centred in the stretched box.
    EXPECT_NEAR(stretched.Width(), plain.Width(), 1);
    EXPECT_NEAR(stretched.Height(), plain.Height(), 1);
    // At x scale 2 the box is 200 wide, so its centre is 20 + 100 = 120.
    EXPECT_NEAR((stretched.left + stretched.right) / 2.0, 20 + 100, 3);
    EXPECT_NEAR(stretched.top, plain.top, 1);
}

TEST_F(StaticText, AShadowWithoutOffsetLiesExactlyUnderTheText) {
    // The text itself is invisible: what shows is the shadow, in the text's place.
    const std::string object = R"(<object type="text" name="label"><transform><position x="4" y="4"/></transform>
        <text text="hello" width="100" height="30" size="20"/><color r="255" g="255" b="255" a="0"/>)";
    Enter(object + R"(<shadow r="0" g="255" b="0" a="255"/></object>)");
    Render(Root(), 128, 40);
    uint32_t colour = 0;
    const TRect shadow = Ink(128, 40, &colour);
    ASSERT_FALSE(shadow.IsEmpty());
    EXPECT_EQ(colour & 0xFF00FFu, 0u);  // green only

    // The same text, visible and without shadow, covers the same pixels.
    Enter(R"(<object type="text" name="label"><transform><position x="4" y="4"/></transform>
        <text text="hello" width="100" height="30" size="20"/><color r="255" g="255" b="255"/></object>)");
    Render(Root(), 128, 40);
    // The shadow's ink box equals the visible text's box pixel for pixel.
    EXPECT_EQ(Ink(128, 40), shadow);
}

TEST_F(StaticText, NothingIsDrawnAtOpacityZero) {
    Enter(R"(<object type="text" name="label" visible="false"><text text="hello" width="100" height="30" size="20"/>
        <color r="255" g="255" b="255"/><object name="child"><graphics source=")" +
          WidgetTest::Pic("knob.png") + R"("/></object></object>)");
    Render(Root(), 128, 40);
    // visible="false" hides the child picture too, so nothing in the 128 x 40 render is lit.
    EXPECT_TRUE(Ink(128, 40).IsEmpty());
}

} // namespace
