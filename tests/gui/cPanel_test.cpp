#include "gui/cPanel.h"

#include "core/cSaveDocument.h"
#include "gui/KindsTestSupport.h"
#include "scene/cObjectFactory.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using KindsTest::Journal;

namespace {

// A slot of width w (height 20) whose area moves with it.
std::string Slot(const std::string& name, int w, bool visible = true) {
    return "<object name=\"" + name + "\" visible=\"" + (visible ? "true" : "false") + "\"><area x=\"0\" y=\"0\" w=\"" +
           std::to_string(w) + "\" h=\"20\" relative=\"true\"/></object>";
}

// A panel whose area is (0, 0, 200, 40) and whose visible part is its first 100 units.
std::string PanelXml(const std::string& attributes, const std::string& children) {
    return "<object type=\"panel\" name=\"strip\" clip=\"0,0,100,40\" padding=\"10\" " + attributes +
           "><area x=\"0\" y=\"0\" w=\"200\" h=\"40\"/>" + children + "</object>";
}

class Panel : public KindsTest::Kinds {
protected:
    cPanel* Load(const std::string& panelXml, const std::string& others = "") {
        EnterLocation("<object name=\"room\">" + panelXml + others + "</object>");
        return Find<cPanel>("strip");
    }
    float X(const std::string& name) { return Find(name)->GetPosition().x; }
};

TEST_F(Panel, ReadsItsAttributesAndKeepsThePlainTypeCode) {
    cPanel* panel = Load(PanelXml("mouse_border=\"20\" cursor_right=\"arrow_r\" align=\"Top\"", ""));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetTypeCode(), cObject::kTypePlain);
    EXPECT_FLOAT_EQ(panel->GetMouseBorder(), 0.2f);
    EXPECT_EQ(panel->GetLeftCursor(), "arrow_r");  // one name serves both directions
    EXPECT_EQ(panel->GetRightCursor(), "arrow_r");
    EXPECT_EQ(panel->GetAlign(), 0);
    EXPECT_TRUE(panel->tracking_mouse_by_self);
    // A copy made by type code is a plain object.
    std::unique_ptr<cObject> copy(cObject::CreateByTypeCode(panel->GetTypeCode()));
    EXPECT_EQ(dynamic_cast<cPanel*>(copy.get()), nullptr);
    panel = Load(PanelXml("", ""));
    EXPECT_EQ(panel->GetMouseBorder(), 0.3f);
    EXPECT_EQ(panel->GetAlign(), 1);
}

TEST_F(Panel, ClipMustBeFourNumbers) {
    struct Case {
        const char* clip;
        GX50::TRect expected;
    };
    const Case cases[] = {
        {"5,0,100,40", {5, 0, 100, 40}},
        {" 5, 0 ,100, 40", {5, 0, 100, 40}},
        {"0,0,100", {0, 0, 200, 40}},   // three numbers: the panel rectangle
        {"0,0,1x0,40", {0, 0, 200, 40}},
        {"0,,100,40", {0, 0, 200, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        LogCapture log;
        EnterLocation("<object name=\"room\"><object type=\"panel\" name=\"strip\" clip=\"" + std::string(c.clip) +
                      "\"><area x=\"0\" y=\"0\" w=\"200\" h=\"40\"/>" + Slot("a_slot", 20) + "</object></object>");
        Frame();
        EXPECT_EQ(Find<cPanel>("strip")->GetClipRect(), c.expected);
    }
}

TEST_F(Panel, FirstUpdateMeasuresTheSlotsAndLaysThemOutAlongTheStrip) {
    cPanel* panel = Load(PanelXml("full_slots=\"false\"",
                               Slot("a_slot", 20) +
                                   "<object name=\"group\">" + Slot("b_slot", 30) + Slot("c_slot", 40, false) +
                                   "</object>" +
                                   "<object name=\"d_slot\"><area x=\"0\" y=\"0\" w=\"10\" h=\"20\" relative=\"true\"/>" +
                                   Slot("inner_slot", 5) + "</object>"));
    EXPECT_FALSE(panel->IsLaidOut());
    Frame(0.0f);
    ASSERT_TRUE(panel->IsLaidOut());
    const auto& slots = panel->GetSlots();
    ASSERT_EQ(slots.size(), 4u);  // depth first; a slot's own children are not slots
    EXPECT_EQ(slots[0].object.Get(), Find("a_slot"));
    EXPECT_EQ(slots[2].object.Get(), Find("c_slot"));
    EXPECT_EQ(slots[3].object.Get(), Find("d_slot"));
    EXPECT_FLOAT_EQ(slots[1].width, 30.0f);
    EXPECT_FLOAT_EQ(slots[2].width, 40.0f);  // measured although hidden
    EXPECT_FLOAT_EQ(slots[2].timer, 0.5f);   // hidden in the file: shown, takes no room yet
    EXPECT_TRUE(Find("c_slot")->visible);
    EXPECT_EQ(Find("a_slot")->GetPivot(), GX50::TVec2(0.0f, 10.0f));
    EXPECT_FLOAT_EQ(panel->GetVisibleLength(), 100.0f);

    // 20 + 30 + 10 and three paddings: 90 fits in 100; the strip (80) is centred.
    EXPECT_FLOAT_EQ(panel->ContentLength(), 90.0f);
    EXPECT_FLOAT_EQ(X("a_slot"), 10.0f);
    EXPECT_FLOAT_EQ(X("b_slot"), 40.0f);
    EXPECT_FLOAT_EQ(X("d_slot"), 80.0f);
    EXPECT_FLOAT_EQ(Find("a_slot")->GetPosition().y, 20.0f);  // the middle of the clip
}

TEST_F(Panel, ASlotHiddenInTheFileIsShownAtTheFirstUpdateAndGrowsIn) {
    cPanel* panel = Load(PanelXml("compress_time=\"0.4\"", Slot("a_slot", 20) + Slot("b_slot", 30, false)));
    Journal().clear();
    Frame(0.1f);
    EXPECT_TRUE(Find("b_slot")->visible);
    EXPECT_EQ(EventsOf("b_slot"), std::vector<std::string>{"OnShow"});  // no "OnHide" after the measurement
    EXPECT_FLOAT_EQ(panel->GetSlots()[1].width, 30.0f);
    EXPECT_FLOAT_EQ(panel->ContentLength(), 30.0f + 40.0f * 0.25f);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(panel->ContentLength(), 30.0f + 40.0f * 0.5f);
    for (int i = 0; i < 3; ++i) Frame(0.1f);
    EXPECT_FLOAT_EQ(panel->ContentLength(), 70.0f);
    EXPECT_FLOAT_EQ(X("b_slot") - X("a_slot"), 30.0f);
    EXPECT_EQ(EventsOf("b_slot"), std::vector<std::string>{"OnShow"});
}

TEST_F(Panel, ASlotHiddenByARestoredSaveStaysHiddenAtTheFirstUpdate) {
    // A found entry of a list must not come back when the game is continued.
    cPanel* panel = Load(PanelXml("compress_time=\"0.4\"", Slot("a_slot", 20) + Slot("b_slot", 30)));
    Frame();
    Find("b_slot")->SetVisible(false, 0.0f, false);
    cSaveDocument doc;
    Find("room")->SaveState(doc);

    panel = Load(PanelXml("compress_time=\"0.4\"", Slot("a_slot", 20) + Slot("b_slot", 30)));
    cSaveDocument read;
    read.SetCurrentObject(doc.GetRoot());
    Find("room")->LoadState(read);
    ASSERT_FALSE(Find("b_slot")->visible);
    Journal().clear();
    Frame(0.1f);
    EXPECT_FALSE(Find("b_slot")->visible);
    EXPECT_TRUE(EventsOf("b_slot").empty());
    EXPECT_FLOAT_EQ(panel->GetSlots()[1].width, 30.0f);
    EXPECT_FLOAT_EQ(panel->ContentLength(), 30.0f);  // only the first slot and its padding
}

TEST_F(Panel, AHiddenSlotShrinksOutOverTheCompressTime) {
    cPanel* panel = Load(PanelXml("compress_time=\"0.4\"", Slot("a_slot", 20) + Slot("b_slot", 30) + Slot("c_slot", 10)));
    Frame();
    EXPECT_FLOAT_EQ(panel->ContentLength(), 90.0f);
    Find("b_slot")->SetVisible(false, 0.0f, false);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(panel->ContentLength(), 90.0f - 40.0f * 0.25f);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(panel->ContentLength(), 70.0f);
    for (int i = 0; i < 3; ++i) Frame(0.1f);
    EXPECT_FLOAT_EQ(panel->ContentLength(), 50.0f);
    EXPECT_FLOAT_EQ(X("c_slot") - X("a_slot"), 30.0f);  // closed up
    // Shown again, it grows back.
    Find("b_slot")->SetVisible(true, 0.0f, false);
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    EXPECT_FLOAT_EQ(panel->ContentLength(), 90.0f);
}

TEST_F(Panel, KeepSpaceHoldsTheShareOfAHiddenSlot) {
    cPanel* panel = Load(PanelXml("keep_space=\"true\"", Slot("a_slot", 20) + Slot("b_slot", 30) + Slot("c_slot", 10)));
    Frame();
    const float gap = X("c_slot") - X("a_slot");
    Find("b_slot")->SetVisible(false, 0.0f, false);
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    EXPECT_FLOAT_EQ(X("c_slot") - X("a_slot"), gap);
    EXPECT_FALSE(Find("b_slot")->visible);
    (void)panel;
}

TEST_F(Panel, OnCompleteFiresOnceWhenTheLastSlotHasShrunkAway) {
    cPanel* panel = Load(PanelXml("", Slot("a_slot", 20) + Slot("b_slot", 30)));
    Frame();
    Find("a_slot")->SetVisible(false, 0.0f, false);
    Find("b_slot")->SetVisible(false, 0.0f, false);
    for (int i = 0; i < 4; ++i) Frame(0.1f);
    EXPECT_EQ(CountOf("strip:OnComplete"), 0);
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    EXPECT_EQ(CountOf("strip:OnComplete"), 1);
    EXPECT_FLOAT_EQ(panel->ContentLength(), 0.0f);
}

TEST_F(Panel, ScrollsWhileTheCursorRestsInABorderBandAndShowsTheScrollCursors) {
    cPanel* panel = Load(PanelXml("speed=\"100\" mouse_border=\"25\" cursor_left=\"arrow_l\" cursor_right=\"arrow_r\"",
                               Slot("a_slot", 40) + Slot("b_slot", 40) + Slot("c_slot", 40) + Slot("d_slot", 40)));
    PlaceMouse(300, 300);  // outside
    Frame();
    // 4 x 50 = 200 (190 without the last padding) in 100: scrolls up to 0.9 visible lengths.
    EXPECT_FLOAT_EQ(panel->GetScrollPosition(), 0.0f);
    EXPECT_FLOAT_EQ(X("a_slot"), 0.0f);

    PlaceMouse(195, 20);  // deep in the right band: f = 0.975, depth 0.9
    Frame(0.1f);
    const float fast = panel->GetScrollPosition();
    EXPECT_GT(fast, 0.0f);
    EXPECT_EQ(panel->GetCursorState(), cPanel::kCursorRight);
    EXPECT_EQ(input.calls.back(), "set:arrow_r");
    EXPECT_FLOAT_EQ(X("a_slot"), -fast * 100.0f);

    PlaceMouse(155, 20);  // shallow in the band: slower
    Frame(0.1f);
    EXPECT_LT(panel->GetScrollPosition() - fast, fast);

    PlaceMouse(195, 20);
    for (int i = 0; i < 200; ++i) Frame(0.1f);
    EXPECT_FLOAT_EQ(panel->GetScrollPosition(), 0.9f);  // never past the end
    EXPECT_EQ(input.calls.back(), "restore");

    PlaceMouse(5, 20);
    Frame(0.1f);
    EXPECT_EQ(panel->GetCursorState(), cPanel::kCursorLeft);
    EXPECT_EQ(input.calls.back(), "set:arrow_l");
    PlaceMouse(100, 20);  // the middle: no scrolling, normal cursor
    Frame(0.1f);
    EXPECT_EQ(panel->GetCursorState(), cPanel::kCursorNone);
    EXPECT_EQ(input.calls.back(), "restore");
}

TEST_F(Panel, OneScrollCursorNameServesBothDirections) {
    cPanel* panel = Load(PanelXml("speed=\"100\" cursor_right=\"arrow_r\"",
                                  Slot("a_slot", 40) + Slot("b_slot", 40) + Slot("c_slot", 40)));
    PlaceMouse(195, 20);
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(input.calls, (std::vector<std::string>{"set:arrow_r"}));
    PlaceMouse(5, 20);
    Frame(0.1f);
    EXPECT_EQ(panel->GetCursorState(), cPanel::kCursorLeft);
    EXPECT_EQ(input.calls, (std::vector<std::string>{"set:arrow_r", "set:arrow_r"}));
}

TEST_F(Panel, ContentThatFitsIsCentredAndNeverScrolls) {
    cPanel* panel = Load(PanelXml("cursor_left=\"arrow_l\"", Slot("a_slot", 20)));
    PlaceMouse(5, 20);
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    EXPECT_FLOAT_EQ(panel->GetScrollPosition(), 0.0f);
    EXPECT_FLOAT_EQ(X("a_slot"), 40.0f);
    EXPECT_TRUE(input.calls.empty());
}

TEST_F(Panel, ZeroSizesSwitchFeaturesOffWithOneLogLineEach) {
    LogCapture log;
    // Nothing shows: the panel has no width, its slots being left out of its bounds.
    auto unbounded = [](const std::string& name, int w) {
        std::string slot = Slot(name, w);
        return slot.insert(slot.find(' '), " ignore_in_bbox=\"true\"");
    };
    cPanel* panel = Load("<object type=\"panel\" name=\"strip\" compress_time=\"0\" speed=\"100\">" +
                         unbounded("a_slot", 20) + unbounded("b_slot", 30) + "</object>");
    PlaceMouse(0, 0);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(panel->GetVisibleLength(), 0.0f);
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    EXPECT_FLOAT_EQ(panel->ContentLength(), 80.0f);
    EXPECT_FLOAT_EQ(panel->GetScrollPosition(), 0.0f);
    Find("a_slot")->SetVisible(false, 0.0f, false);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(panel->ContentLength(), 45.0f);  // dropped out at once
    int scroll = 0, compress = 0, band = 0;
    for (const std::string& line : log.Lines()) {
        scroll += line.find("visible length is 0") != std::string::npos;
        compress += line.find("compress_time is 0") != std::string::npos;
        band += line.find("panel width is 0") != std::string::npos;
    }
    EXPECT_EQ(scroll, 1);
    EXPECT_EQ(compress, 1);
    EXPECT_EQ(band, 1);
    EXPECT_TRUE(std::isfinite(X("b_slot")));
}

TEST_F(Panel, AddItemWithoutAFlightScrollsItIntoViewAndEndsItsAnimation) {
    cPanel* panel = Load(PanelXml("speed=\"100\"", Slot("a_slot", 40) + Slot("b_slot", 40) + Slot("c_slot", 40) +
                                                    Slot("d_slot", 40)));
    PlaceMouse(500, 500);  // away from the border bands
    Frame();
    ASSERT_TRUE(panel->AddItem("d_slot", "", "none"));
    EXPECT_FALSE(panel->IsSettled());
    // Before it 150, its own 50: 1.5 - 0.25, limited to the end of the content (0.9).
    EXPECT_FLOAT_EQ(panel->GetScrollTarget(), 0.9f);
    EXPECT_GT(panel->GetFlightTimer(), 0.0f);
    int frames = 0;
    while (!panel->IsSettled() && frames < 500) {
        Frame(0.05f);
        ++frames;
    }
    EXPECT_TRUE(panel->IsSettled());
    EXPECT_EQ(CountOf("d_slot:OnAnimationEnd"), 1);
    EXPECT_NEAR(panel->GetScrollPosition(), 0.9f, 1e-4f);
    EXPECT_FALSE(panel->AddItem("missing", "", "none"));
}

TEST_F(Panel, AddItemWithNothingToScrollEndsAtTheNextUpdate) {
    cPanel* panel = Load(PanelXml("", Slot("a_slot", 20)));
    Frame();
    panel->AddItem("a_slot", "", "none");
    EXPECT_FLOAT_EQ(panel->GetFlightTimer(), -1.0f);
    Frame();
    EXPECT_TRUE(panel->IsSettled());
    EXPECT_EQ(CountOf("a_slot:OnAnimationEnd"), 1);
}

TEST_F(Panel, AFlightCarriesACopyOfTheSecondObjectToTheItem) {
    cPanel* panel = Load(PanelXml("drop_src=\"scene/animators/plain.xml\"", Slot("a_slot", 20) + Slot("b_slot", 20)),
                         "<object name=\"shell\"><area x=\"0\" y=\"0\" w=\"10\" h=\"10\"/></object>");
    Frame();
    PlaceMouse(300, 200);
    ASSERT_TRUE(panel->AddItem("b_slot", "shell", ""));
    EXPECT_EQ(panel->GetFlightCount(), 1u);
    EXPECT_NE(Find("shell"), nullptr);  // the scene keeps its own
    for (int i = 0; i < 12; ++i) Frame(0.1f);
    EXPECT_EQ(CountOf("b_slot:OnAnimationEnd"), 1);
    Frame(0.1f);
    EXPECT_EQ(panel->GetFlightCount(), 0u);
    EXPECT_TRUE(panel->IsSettled());
}

TEST_F(Panel, ASaveDuringAFlightCompletesItAndSavesTheChildrenInThePanelsBlock) {
    cPanel* panel = Load(PanelXml("drop_src=\"scene/animators/plain.xml\"", Slot("a_slot", 20)));
    Frame();
    panel->AddItem("a_slot", "", "");
    Frame(0.1f);
    Journal().clear();
    cSaveDocument doc;
    panel->SaveState(doc);
    EXPECT_EQ(EventsOf("a_slot"), (std::vector<std::string>{"OnAnimationEnd", "OnTransformEnd"}));
    EXPECT_EQ(panel->GetFlightCount(), 0u);
    cSaveDocument read;
    read.SetCurrentObject(doc.GetRoot());
    EXPECT_EQ(read.FindValue("a_slot"), nullptr);
    cSaveDocument::Value* own = read.FindValue("strip");
    ASSERT_NE(own, nullptr);
    cSaveDocument block;
    block.SetCurrentObject(own);
    EXPECT_NE(block.FindValue("a_slot"), nullptr);
    bool visible = false;
    EXPECT_TRUE(block.GetBool("visible", &visible));
    // Its place is its layout's, from the file's area.
    EXPECT_EQ(block.FindValue("transformation"), nullptr);
}

// The garden's strip goes once its last shell is found: a game continued from disk must not
// show it again, empty, nor move it off its area.
TEST_F(Panel, AStripHiddenOnceCompleteStaysHiddenAndInPlaceAfterALoad) {
    const std::string xml = PanelXml("compress_time=\"0.4\"", Slot("a_slot", 20) + Slot("b_slot", 30));
    Load("<object name=\"shelf\"><transform><position x=\"50\" y=\"60\"/></transform>" + xml + "</object>");
    Frame();
    const float placeX = Find("strip")->GetPosition().x;
    const float slotX = X("a_slot");
    Find("a_slot")->SetVisible(false, 0.0f, false);
    Find("strip")->SetVisible(false, 0.0f, false);
    cSaveDocument doc;
    Find("room")->SaveState(doc);

    cPanel* panel = Load("<object name=\"shelf\"><transform><position x=\"50\" y=\"60\"/></transform>" + xml + "</object>");
    cSaveDocument read;
    read.SetCurrentObject(doc.GetRoot());
    Find("room")->LoadState(read);
    EXPECT_FALSE(panel->visible);
    EXPECT_FALSE(Find("a_slot")->visible);
    // Shown again by a script, it lays itself out where it stood.
    panel->SetVisible(true, 0.0f, false);
    Frame();
    EXPECT_FLOAT_EQ(panel->GetPosition().x, placeX);
    EXPECT_FLOAT_EQ(X("b_slot"), slotX + 15.0f);  // centred alone: half of a_slot's room
    EXPECT_FALSE(Find("a_slot")->visible);
}

// A save of an earlier version holds no block of the panel's own: its children's blocks stand
// beside the panel's siblings'. They are still read; a child named like a sibling reads the
// first block of the name, logged once per panel.
TEST_F(Panel, AnEarlierSaveWithoutThePanelsBlockIsReadFromBesideIt) {
    cPanel* panel = Load(PanelXml("", Slot("lid", 20) + Slot("box", 20)), Slot("lid", 20));
    cObject* inside = panel->FindChild("lid", false);
    cObject* outside = Find<cObject>("room")->GetChildren().back();
    ASSERT_NE(inside, outside);
    // The room's block as the earlier version wrote it: "lid" and "box" of the panel, then the
    // room's own "lid".
    cSaveDocument room;
    for (const auto& [childName, x] : {std::pair<const char*, float>{"lid", 11.0f}, {"box", 0.0f}, {"lid", 22.0f}}) {
        cSaveDocument transformation;
        transformation.PutFloat(".position_x", x);
        cSaveDocument child;
        child.PutValue("transformation", transformation.GetRoot());
        child.PutBool("visible", std::string(childName) != "box");
        room.PutValue(childName, child.GetRoot());
    }
    cSaveDocument doc;
    doc.PutValue("room", room.GetRoot());

    LogCapture log;
    cSaveDocument read;
    read.SetCurrentObject(doc.GetRoot());
    Find("room")->LoadState(read);
    EXPECT_FALSE(panel->FindChild("box", false)->visible);
    EXPECT_FLOAT_EQ(inside->GetPosition().x, 11.0f);
    EXPECT_FLOAT_EQ(outside->GetPosition().x, 11.0f);  // the first block wins for both
    EXPECT_TRUE(panel->visible);  // no block: as the file has it
    int lines = 0;
    for (const std::string& line : log.Lines()) lines += line.find("\"lid\"") != std::string::npos;
    EXPECT_EQ(lines, 1);
    Find("room")->LoadState(read);
    lines = 0;
    for (const std::string& line : log.Lines()) lines += line.find("\"lid\"") != std::string::npos;
    EXPECT_EQ(lines, 1);  // once per panel
}

} // namespace
