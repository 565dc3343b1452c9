// The push button's state pictures, driven by mouse input through the game controller's dispatch.
#include "gui/WidgetFixture.h"
#include "gui/cButton.h"
#include "core/cSaveDocument.h"
#include "scene/cGraphics.h"

using GUI::cButton;
using WidgetTest::Pic;

namespace {

// Builds a button named "btn" at (100, 100) whose click runs SetFlag "clicked"; the pictures
// argument is how many graphics elements follow, taken from the list in order, so 4 gives normal,
// hover, pressed and disabled.
std::string ButtonXml(const std::string& attributes, int pictures = 4) {
    static const char* const kFiles[] = {"normal.png", "hover.png", "pressed.png", "disabled.png"};
    std::string xml = R"(<object type="button" name="btn" )" + attributes +
                      R"(><transform><position x="100" y="100"/></transform>)";
    // The index wraps at four, so 8 pictures give two identical sets: i = 5 picks hover.png again
    // for the second set.
    for (int i = 0; i < pictures; ++i) xml += R"(<graphics source=")" + Pic(kFiles[i % 4]) + R"("/>)";
    return xml + R"(<event type="OnMouseClick"><action type="SetFlag" flag="clicked"/></event></object>)";
}

class Button : public WidgetTest::Widgets {
protected:
    cButton* Load(const std::string& attributes, int pictures = 4) {
        // The button is wrapped in an object named "scene", so it is a child of the root rather
        // than the root itself; Get gives nullptr when "btn" is not a cButton.
        EnterScene(R"(<object name="scene">)" + ButtonXml(attributes, pictures) + "</object>");
        return Get<cButton>("btn");
    }
    // Which of the button's pictures are shown, as a string of 0 and 1.
    std::string Shown(cButton* b) {
        std::string out;
        // One character per graphics, in GetGraphics order, so "0100" means only the hover picture
        // is visible.
        for (cGraphics* g : b->GetGraphics()) out += g->IsVisible() ? '1' : '0';
        return out;
    }
};

TEST_F(Button, PicturesFollowHoverPressAndRelease) {
    cButton* b = Load("");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetTypeCode(), 1);
    EXPECT_EQ(Shown(b), "1000");
    MoveTo(110, 110);
    EXPECT_EQ(b->GetState(), cButton::kHover);
    EXPECT_EQ(Shown(b), "0100");
    // The mouse already rests on the button, so the mouse-down is sent without Press's extra move
    // and frame; the two frames let the dispatch deliver it.
    Send(GX50::TEvent::kMouseDown, 110, 110);
    Frames(2);
    EXPECT_EQ(Shown(b), "0010");
    Release(110, 110);
    // The release over the button fires OnMouseClick, whose SetFlag action raises "clicked"; the
    // mouse is still over it, so the hover picture comes back.
    EXPECT_TRUE(gc().GetFlag("clicked"));
    EXPECT_EQ(Shown(b), "0100");
    MoveTo(300, 300);
    EXPECT_EQ(Shown(b), "1000");
}

TEST_F(Button, ReenteringWhilePressedShowsPressedAndReleasingOutsideShowsNormal) {
    cButton* b = Load("");
    Press(110, 110);
    // Leaving while the button is held shows the normal picture, and coming back over it shows the
    // pressed one again.
    MoveTo(300, 300);
    EXPECT_EQ(b->GetState(), cButton::kNormal);
    MoveTo(110, 110);
    EXPECT_EQ(b->GetState(), cButton::kPressed);
    MoveTo(300, 300);
    // Released at (300, 300), outside, so no click fires and "clicked" stays down.
    Release(300, 300);
    EXPECT_EQ(b->GetState(), cButton::kNormal);
    EXPECT_EQ(Shown(b), "1000");
    EXPECT_FALSE(gc().GetFlag("clicked"));
}

TEST_F(Button, DisabledButtonIsForcedToItsDisabledPicture) {
    cButton* b = Load(R"(enabled="false")");
    EXPECT_EQ(b->GetState(), cButton::kDisabled);
    EXPECT_EQ(Shown(b), "0001");
    // Events that reach a disabled button leave it disabled.
    b->FireEvent(EventType::OnMouseEnter, false);
    EXPECT_EQ(Shown(b), "0001");
    // Re-enabling gives the normal state and picture back; disabling again forces the fourth
    // picture.
    b->SetEnabled(true, false);
    EXPECT_EQ(b->GetState(), cButton::kNormal);
    EXPECT_EQ(Shown(b), "1000");
    b->SetEnabled(false, false);
    EXPECT_EQ(Shown(b), "0001");
}

TEST_F(Button, SwitchTimeCrossFadesOverTheNormalPicture) {
    cButton* disabled = Load(R"(enabled="false" state_switch_time="0.25")");
    // With a switch time the normal picture stays visible under the state picture, so a disabled
    // button shows "1001" rather than "0001".
    EXPECT_EQ(Shown(disabled), "1001");

    cButton* b = Load(R"(state_switch_time="0.25")");
    EXPECT_EQ(Shown(b), "1000");
    Move(110, 110);
    Frame(0.04f);  // the hit test
    Frame(0.04f);  // the enter: the fade starts
    cGraphics* hover = b->GetGraphics()[1];
    EXPECT_TRUE(hover->IsVisible());
    EXPECT_LT(hover->GetOpacity(), 1.0f);
    // Eight more 0.04 s frames make 0.32 s since the fade began, past the 0.25 s switch time, so
    // hover is fully opaque over an opaque normal picture.
    Frames(8, 0.04f);
    EXPECT_FLOAT_EQ(hover->GetOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(b->GetGraphics()[0]->GetOpacity(), 1.0f);
    MoveTo(300, 300, 2);
    EXPECT_FALSE(hover->IsVisible());
    // Two frames after the mouse leaves, hover already counts as not visible while its opacity has
    // not yet reached zero.
    EXPECT_GT(hover->GetOpacity(), 0.0f);
    EXPECT_TRUE(b->GetGraphics()[0]->IsVisible());
}

TEST_F(Button, ExtendedSetFollowsTheState) {
    cButton* b = Load(R"(extended_graphics="true")", 8);
    // Both sets of four follow the state: each shows the same pattern as the other.
    EXPECT_EQ(Shown(b), "10001000");
    MoveTo(110, 110);
    EXPECT_EQ(Shown(b), "01000100");
}

TEST_F(Button, FirstPictureBecomesTheHitAreaOnActivation) {
    cButton* b = Load("");
    const GX50::TRect area = b->GetRawArea();
    // The first picture's 40 x 20 size becomes the area, relative to the button at (100, 100), and
    // the pictures are disabled.
    EXPECT_EQ(area, GX50::TRect(0, 0, 40, 20));
    EXPECT_TRUE(b->IsAreaRelative());
    for (cGraphics* g : b->GetGraphics()) EXPECT_FALSE(g->IsEnabled());
    // (139, 119) is the last pixel inside 100..140 by 100..120; x 141 is past the right edge, so
    // nothing is hovered.
    MoveTo(139, 119);
    EXPECT_EQ(gc().mHoverObject, b);
    MoveTo(141, 110);
    EXPECT_EQ(gc().mHoverObject, nullptr);
}

TEST_F(Button, OwnAreaIsKeptAndWithoutBoundingBoxThePicturesAreHitTested) {
    EnterScene(R"(<object name="scene"><object type="button" name="btn"><area x="0" y="0" w="10" h="10"/>)"
               R"(<graphics source=")" + Pic("normal.png") + R"("/></object>)"
               R"(<object type="button" name="plain" check_by_bbox="false"><transform><position x="200" y="0"/></transform>)"
               R"(<graphics source=")" + Pic("normal.png") + R"("/></object></object>)");
    // A button with its own area keeps it and its picture stays enabled; "plain", with
    // check_by_bbox off, gets an empty area and is found by hit-testing its picture at x 200.
    EXPECT_EQ(Find("btn")->GetRawArea(), GX50::TRect(0, 0, 10, 10));
    EXPECT_TRUE(Find("btn")->GetGraphics()[0]->IsEnabled());
    EXPECT_TRUE(Find("plain")->GetRawArea().IsEmpty());
    MoveTo(210, 10);
    EXPECT_EQ(gc().mHoverObject, Find("plain"));
}

TEST_F(Button, SinglePictureButtonManagesOnlyItsPicture) {
    // Only one picture: it stands for every state except disabled, where it is hidden.
    cButton* b = Load("", 1);
    MoveTo(110, 110);
    Press(110, 110);
    Release(110, 110);
    b->SetEnabled(false, false);
    EXPECT_EQ(Shown(b), "0");
    b->SetEnabled(true, false);
    EXPECT_EQ(Shown(b), "1");
}

TEST_F(Button, CloneTakesTheSwitchTimeButNotTheState) {
    cButton* b = Load(R"(state_switch_time="0.5" extended_graphics="true" clip_by_bbox="true" check_by_bbox="false")");
    MoveTo(110, 110);
    cButton copy;
    // The source is hovering, yet the copy starts in the normal state while taking the switch time
    // and the extended set.
    copy.CopyFrom(*b);
    EXPECT_FLOAT_EQ(copy.state_switch_time, 0.5f);
    EXPECT_TRUE(copy.extended_graphics);
    EXPECT_TRUE(copy.clip_by_bbox);
    EXPECT_TRUE(copy.check_by_bbox);
    EXPECT_EQ(copy.GetState(), cButton::kNormal);
}

// A door saves the game from its own click, while it shows its pressed or hover picture. Loaded,
// a button is at rest as when the mouse left it: its normal picture, or its disabled one when
// it was saved disabled, and the mouse moves it on from there.
TEST_F(Button, ALoadedButtonIsAtRestWhateverTheMouseDidWhenItWasSaved) {
    struct Case {
        const char* name;
        const char* attributes;
        bool disable;
        const char* shown;
    };
    const Case cases[] = {{"plain", "", false, "1000"},
                          {"cross-fading", R"(state_switch_time="0.25")", false, "1000"},
                          {"disabled by a script", "", true, "0001"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cButton* b = Load(c.attributes);
        Press(110, 110);  // pressed under the mouse
        // Ten 0.04 s frames make 0.4 s, so any 0.25 s fade into the pressed picture has finished
        // before the save.
        Frames(10);
        if (c.disable) b->SetEnabled(false, false);
        cSaveDocument saved;
        Root()->SaveState(saved);
        // Releasing and moving away before the reload means the mouse is outside when the saved
        // state is read.
        Release(110, 110);
        MoveTo(300, 300);

        // Load builds a fresh scene, so b now points at the new button that receives the saved
        // state.
        b = Load(c.attributes);
        cSaveDocument read;
        read.SetCurrentObject(saved.GetRoot());
        Root()->LoadState(read);
        EXPECT_EQ(b->GetState(), c.disable ? cButton::kDisabled : cButton::kNormal);
        EXPECT_EQ(Shown(b), c.shown);
        if (!c.disable) {
            // Twelve frames make 0.48 s over the button, enough for the hover state and a 0.25 s
            // fade to complete.
            MoveTo(110, 110, 12);
            EXPECT_EQ(b->GetState(), cButton::kHover);
            EXPECT_TRUE(b->GetGraphics()[1]->IsVisible());
        }
    }
}

} // namespace
