// The script actions that reach texts: "ShowText", "SetColor" and "SetShadowParams" on static
// texts, edit boxes and text graphics.
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "framework/TTextEdit.h"
#include "framework/TTextGraphic.h"
#include "framework/TWindowManager.h"
#include "gui/WidgetFixture.h"
#include "gui/cEditbox.h"
#include "gui/cStaticText.h"
#include "scene/RuntimeTestSupport.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"
#include "script/ExecuteActions.h"

using GX50::TColor;
using GX50::TVec2;

namespace {

// Fixture over a scene holding one object of each kind the text actions reach, plus an object
// whose only graphics is a picture.
class TextActions : public WidgetTest::Widgets {
protected:
    void SetUp() override {
        Widgets::SetUp();
        // The string table must load before any action runs: static texts and text graphics show
        // its entry for the key they are given, not the key itself.
        ASSERT_TRUE(GX50::TPlatform::GetStringTable()->Load("scene/text/strings.xml", "english"));
        EnterScene(R"(<object name="scene">
            <object type="text" name="label"><text text="hello"/></object>
            <object type="editbox" name="entry"><edit only_alpha_chars="false"/></object>
            <object name="sign"><graphics type="text" name="caption" text="hello" width="100" height="20"/></object>
            <object name="plain"><graphics name="picture" source=")" + WidgetTest::Pic("knob.png") + R"("/></object>
            </object>)");
    }
    void TearDown() override { GX50::TWindowManager::GetInstance()->Clear(); }
    // Wraps the actions in one root element and runs them from the scene's root as a mouse click;
    // each action's object attribute picks its target.
    void Run(const std::string& xml) {
        RuntimeTest::Actions actions("<a>" + xml + "</a>");
        ExecuteActions(Root(), actions.list, EventType::OnMouseClick);
    }
    GUI::cStaticText* Label() { return Get<GUI::cStaticText>("label"); }
};

TEST_F(TextActions, ShowTextReachesStaticTextsEditBoxesAndTextGraphics) {
    Run(R"(<action type="ShowText" object="label" text="lower"/>)");
    // The static text shows the string table's entry for "lower", whereas the edit box below keeps
    // the word as given.
    EXPECT_EQ(Label()->GetTextGraphic()->GetText(), "abc \xC3\xBF\xC3\xA9");
    // An edit box takes the text as it is.
    Run(R"(<action type="ShowText" object="entry" text="lower"/>)");
    EXPECT_EQ(Get<GUI::cEditbox>("entry")->GetText(), "lower");
    // The graphics attribute picks the text graphics "caption" inside "sign", which likewise shows
    // the table's entry for "visits".
    Run(R"(<action type="ShowText" object="sign" graphics="caption" text="visits"/>)");
    EXPECT_EQ(Find("sign")->FindGraphics("caption")->GetTextPart()->GetShownText(), "Visits: _$visits");
    // Other kinds, and names that find nothing, are left alone.
    Run(R"(<action type="ShowText" object="plain" text="lower"/><action type="ShowText" object="sign" graphics="nothing" text="lower"/>)");
    EXPECT_EQ(Find("sign")->FindGraphics("caption")->GetTextPart()->GetShownText(), "Visits: _$visits");
}

TEST_F(TextActions, ColourAndShadowGoToTheStaticTextOrTheNamedGraphics) {
    // Colour components arrive as 0 to 255 and are stored scaled to 0 to 1: 255 gives 1, 0 gives
    // 0.
    Run(R"(<action type="SetColor" object="label" r="0" g="255" b="0" a="255"/>)");
    EXPECT_EQ(Label()->GetTextGraphic()->GetColor(), TColor(0, 1, 0, 1));
    Run(R"(<action type="SetShadowParams" object="label" x="2" y="3" r="255" g="0" b="0" a="255"/>)");
    EXPECT_TRUE(Label()->HasShadow());
    EXPECT_EQ(Label()->GetShadowOffset(), TVec2(2, 3));
    EXPECT_EQ(Label()->GetShadowColor(), TColor(1, 0, 0, 1));
    // A zero offset with no colour turns the shadow off again.
    Run(R"(<action type="SetShadowParams" object="label" x="0" y="0"/>)");
    EXPECT_FALSE(Label()->HasShadow());

    // Taken before the actions so the checks read the same graphics the actions changed.
    cGraphics* picture = Find("plain")->FindGraphics("picture");
    // Both actions also reach a picture graphics; the shadow is turned on by an offset of (4, 4)
    // and an alpha, with no red, green or blue given.
    Run(R"(<action type="SetColor" object="plain" graphics="picture" r="255" g="0" b="0" a="255"/>
           <action type="SetShadowParams" object="plain" graphics="picture" x="4" y="4" a="255"/>)");
    EXPECT_EQ(picture->GetDrawParams().mColor, TColor(1, 0, 0, 1));
    EXPECT_TRUE(picture->HasShadow());
    // A graphics of a static text, when named, is the one coloured.
    EXPECT_EQ(Label()->GetTextGraphic()->GetColor(), TColor(0, 1, 0, 1));
}

} // namespace
