// The timed message: its phases, clicks that skip to the fade-out, replacing a shown text, the
// panel form with the guide's wrapper, and the reset on leaving a location.
#include "gui/WidgetFixture.h"
#include "gui/cMessage.h"
#include "gui/cStaticText.h"
#include "framework/TTextGraphic.h"
#include "game/cMultiClick.h"
#include "scene/cGraphics.h"

#include <algorithm>

using GUI::cMessage;
using LocationTest::Journal;

namespace {

class Message : public WidgetTest::Widgets {
protected:
    // The interface root is unhooked from the game before it is deleted, so mGuiRoot does not
    // point at freed memory afterwards.
    ~Message() override {
        if (gui) {
            gc().mGuiRoot = nullptr;
            delete gui;
        }
    }
    // Puts a message object with the given attributes and children in a fresh scene and returns
    // it.
    cMessage* Load(const std::string& attributes, const std::string& inner = "") {
        EnterScene(R"(<object name="scene"><object type="message" name="msg" )" + attributes + ">" + inner +
                   "</object></object>");
        return Get<cMessage>("msg");
    }
    // An interface root with the guide's wrapper (20 pixels tall) and a message of its own.
    void MakeGui() {
        // The parsed tree is released into the raw gui pointer, which this fixture deletes; it is
        // activated before it becomes the interface root.
        gui = ObjectTest::Parse(R"(<root><object name="gui">)"
                                R"(<object name="guide_wrapper"><area x="0" y="0" w="100" h="20"/></object>)"
                                R"(<object type="message" name="gui_msg"/></object></root>)")
                  .release();
        gui->Activate();
        gc().mGuiRoot = gui;
    }
    // Counts the journal entries that equal the given entry exactly.
    static int Count(const std::string& entry) { return int(std::count(Journal().begin(), Journal().end(), entry)); }
    // Runs frames of 0.04 s until the timer reaches seconds.
    void RunTo(cMessage* m, float seconds) {
        while (m->GetTimer() + 0.02f < seconds) Frame();
    }

    // Owned by the fixture; null whenever there is no interface root.
    cObject* gui = nullptr;
};

TEST_F(Message, FadesInStaysAndFadesOutOverItsShowTime) {
    cMessage* m = Load(R"(appear_time="0.5" disappear_time="0.5")");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetTypeCode(), 4);
    // An id that the string table lacks is shown as given.
    m->ShowText("no_such_id", 5.0f);
    EXPECT_EQ(m->GetText(), "no_such_id");
    struct Point { float t, alpha; };
    // With 0.5 s fades and 5 s shown, alpha rises as t / 0.5 (0.2 gives 0.4), holds at 1 until
    // 4.5, then falls as (5 - t) / 0.5 (4.8 gives 0.4) and reaches 0 at 5.
    const Point points[] = {{0.2f, 0.4f}, {0.52f, 1.0f}, {2.52f, 1.0f}, {4.48f, 1.0f}, {4.8f, 0.4f}, {5.0f, 0.0f}};
    for (const Point& p : points) {
        RunTo(m, p.t);
        EXPECT_NEAR(m->GetPhaseAlpha(), p.alpha, 1e-3f) << p.t;
    }
    Render(m, 800, 600);
}

TEST_F(Message, ZeroFadeTimesShowAndRemoveTheTextAtOnce) {
    cMessage* m = Load("");
    m->ShowText("hello", 1.0f);
    EXPECT_EQ(m->GetPhaseAlpha(), 1.0f);  // no division by a zero appear time
    // RunTo stops within half a frame of 0.96 s, still before the 1 s end; two more 0.04 s frames
    // pass that end.
    RunTo(m, 0.96f);
    EXPECT_EQ(m->GetPhaseAlpha(), 1.0f);
    Frames(2);
    EXPECT_EQ(m->GetPhaseAlpha(), 0.0f);
}

TEST_F(Message, AClickSkipsToTheFadeOutOnlyAfterTwoSeconds) {
    cMessage* m = Load(R"(appear_time="0.5" disappear_time="0.5")");
    m->ShowText("hello", 5.0f);
    // At 1.5 s a click changes nothing; at 3 s the press alone, before any release, moves the
    // timer on.
    RunTo(m, 1.5f);
    Press(300, 300);
    Release(300, 300);
    EXPECT_LT(m->GetTimer(), 2.0f);
    RunTo(m, 3.0f);
    Press(300, 300);
    EXPECT_NEAR(m->GetTimer(), 4.34f, 0.05f);  // jumped to 4.3 in the frame of the press
    Release(300, 300);
    // Locked input does not skip.
    m->ShowText("again", 5.0f);
    RunTo(m, 3.0f);
    // Input is locked only around the press, so the release and later presses are unaffected.
    gc().mAllowInput = false;
    Press(300, 300);
    gc().mAllowInput = true;
    EXPECT_LT(m->GetTimer(), 3.5f);
    Release(300, 300);
    // Nor does a click while the multi-click penalty runs.
    ASSERT_NE(gc().mMultiClick, nullptr);
    gc().mMultiClick->mActive = true;
    Press(300, 300);
    gc().mMultiClick->mActive = false;
    EXPECT_LT(m->GetTimer(), 3.5f);
    Release(300, 300);
    // With the penalty over, the same press skips again.
    Press(300, 300);
    EXPECT_NEAR(m->GetTimer(), 4.34f, 0.05f);
}

TEST_F(Message, AShownTextIsReplacedWithoutFadingInAgain) {
    cMessage* m = Load(R"(appear_time="0.5" disappear_time="0.5")");
    m->ShowText("first", 5.0f);
    RunTo(m, 2.0f);
    // The first text is still showing at 2 s, so the timer is set to the 0.5 s appear time and
    // alpha stays at 1.
    m->ShowText("second", 5.0f);
    EXPECT_EQ(m->GetText(), "second");
    EXPECT_FLOAT_EQ(m->GetTimer(), 0.5f);
    EXPECT_EQ(m->GetPhaseAlpha(), 1.0f);
    RunTo(m, 6.0f);
    m->ShowText("third", 5.0f);  // the previous one is over: a fresh fade-in
    EXPECT_EQ(m->GetTimer(), 0.0f);
}

TEST_F(Message, PanelFormShowsItsPanelWithTheTextAndTellsTheGuide) {
    MakeGui();
    cMessage* m = Load(R"(appear_time="0.2" disappear_time="0.2" in_cursor_position="true")",
                       R"(<object name="panel" visible="false"><area x="0" y="0" w="200" h="50"/>)"
                       R"(<object type="text" name="text"><text width="200" height="50"/></object></object>)");
    ASSERT_NE(m->GetPanel(), nullptr);
    // The cursor at (700, 580) would push the 200 x 50 panel past (800, 600), so the panel is
    // moved back to (600, 550).
    MoveTo(700, 580);
    Journal().clear();
    m->ShowText("note", 3.0f);
    EXPECT_TRUE(m->GetPanel()->visible);
    EXPECT_EQ(static_cast<GUI::cStaticText*>(m->GetPanel()->FindChild("text", false))->GetTextGraphic()->GetText(),
              "note");
    // Placed at the cursor, kept on the screen.
    EXPECT_EQ(m->GetPanel()->GetPosition(), GX50::TVec2(600, 550));
    // The wrapper hears once when the message starts and once more when it ends.
    EXPECT_EQ(Count("guide_wrapper:OnMessage"), 1);
    EXPECT_TRUE(cMessage::IsMessageShown());
    RunTo(m, 3.0f);
    EXPECT_FALSE(m->GetPanel()->visible);
    EXPECT_EQ(Count("guide_wrapper:OnMessage"), 2);
    EXPECT_FALSE(cMessage::IsMessageShown());
}

TEST_F(Message, AWrapperOrPanelShowingNothingCountsAsNoRectangle) {
    MakeGui();
    // The wrapper loses its area and shows no picture: its rectangle is the empty marker.
    cObject* wrapper = gui->FindChild("guide_wrapper", true);
    // Clearing the area and adding only a hidden graphics leaves an empty bounding rectangle.
    wrapper->SetArea(GX50::TRect(), false);
    auto* hidden = new cGraphics;
    hidden->SetVisible(false, 0.0f);
    wrapper->AddGraphics(hidden, true);
    ASSERT_TRUE(wrapper->GetBoundingRect(true).IsEmpty());
    cMessage* m = Load(R"(appear_time="0.2" disappear_time="0.2" in_cursor_position="true")",
                       R"(<object name="panel" visible="false"/>)");
    auto* nothing = new cGraphics;
    nothing->SetVisible(false, 0.0f);
    m->GetPanel()->AddGraphics(nothing, true);
    MoveTo(300, 200);
    Journal().clear();
    m->ShowText("note", 3.0f);
    ASSERT_TRUE(m->GetPanel()->GetBoundingRect(true).IsEmpty());
    // A panel with an empty rectangle is placed at the cursor as it stands, without being kept on
    // the screen, and a wrapper with an empty rectangle is not told.
    EXPECT_EQ(m->GetPanel()->GetPosition(), GX50::TVec2(300, 200));
    EXPECT_EQ(Count("guide_wrapper:OnMessage"), 0);
}

TEST_F(Message, AGuideWrapperThatIsGoneIsFoundAgainByName) {
    MakeGui();
    cMessage* m = Load("");
    m->ShowText("a", 1.0f);
    RunTo(m, 1.0f);
    // Deleting the root leaves no wrapper at all; after MakeGui the message has to find the new
    // wrapper, since the old one is gone.
    delete gui;
    gc().mGuiRoot = nullptr;
    gui = nullptr;
    m->ShowText("b", 1.0f);  // no wrapper now: nothing to tell
    RunTo(m, 1.0f);
    MakeGui();
    Journal().clear();
    m->ShowText("c", 1.0f);
    EXPECT_EQ(Count("guide_wrapper:OnMessage"), 1);
    RunTo(m, 1.0f);
}

TEST_F(Message, ResetEndsTheMessagesOfTheInterfaceAndOnRequestOfTheLocation) {
    MakeGui();
    cMessage* m = Load("", R"(<object name="panel" visible="false"/>)");
    auto* guiMessage = dynamic_cast<cMessage*>(gui->FindChild("gui_msg", false));
    ASSERT_NE(guiMessage, nullptr);
    guiMessage->ShowText("a", 10.0f);
    m->ShowText("b", 10.0f);
    Frame();
    // With false only the interface's message ends; the location's message keeps its alpha and its
    // panel.
    gc().ResetMessageWidgets(false);
    EXPECT_EQ(guiMessage->GetPhaseAlpha(), 0.0f);
    EXPECT_GT(m->GetPhaseAlpha(), 0.0f);
    EXPECT_TRUE(m->GetPanel()->visible);
    // With true the location's message ends too, and its panel is hidden.
    gc().ResetMessageWidgets(true);
    EXPECT_EQ(m->GetPhaseAlpha(), 0.0f);
    EXPECT_FALSE(m->GetPanel()->visible);
    EXPECT_FALSE(cMessage::IsMessageShown());
}

} // namespace
