// The edit box: its text edit in a modal window of the framework's window manager, the
// character filter, showing, hiding, enabling and drawing.
#include "framework/TModalWindow.h"
#include "framework/TRenderer.h"
#include "framework/TTextEdit.h"
#include "framework/TWindowManager.h"
#include "gui/WidgetFixture.h"
#include "gui/cEditbox.h"

#include <cstring>

using GUI::cEditbox;
using GX50::TWindowManager;

namespace {

class Editbox : public WidgetTest::Widgets {
protected:
    void TearDown() override { TWindowManager::GetInstance()->Clear(); }

    cEditbox* Enter(const std::string& edit = std::string(), bool visible = false) {
        EnterScene(R"(<object name="scene"><object type="editbox" name="name_box" visible=")" +
                   std::string(visible ? "true" : "false") +
                   R"("><text width="160" height="24" size="16"/><color r="255" g="255" b="255"/>)" + edit +
                   "</object></object>");
        return Get<cEditbox>("name_box");
    }
    static TWindowManager& Windows() { return *TWindowManager::GetInstance(); }
};

TEST_F(Editbox, ShowingPutsTheTextEditInANamedModalWindowWithTheFocus) {
    cEditbox* box = Enter();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetTypeCode(), cObject::kTypeEditbox);
    EXPECT_TRUE(box->GetTextEdit()->GetUTF8Mode());
    EXPECT_EQ(box->GetModalWindow(), nullptr);
    const size_t before = Windows().GetModalCount();

    box->SetVisible(true, 0.0f, false);
    GX50::TModalWindow* window = box->GetModalWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Windows().GetModalCount(), before + 1);
    EXPECT_EQ(Windows().FindModal("name_box"), window);
    EXPECT_EQ(window->GetDefaultFocus(), box->GetTextEdit());
    EXPECT_EQ(Windows().GetFocus(), box->GetTextEdit());

    box->GetTextEdit()->InsertText("Ann");
    EXPECT_EQ(box->GetText(), "Ann");
    // Hidden: the window stays on the stack, invisible.
    box->SetVisible(false, 0.0f, false);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(Windows().GetModalCount(), before + 1);
    // Shown again: the same window, visible, and an empty text.
    box->SetVisible(true, 0.0f, false);
    EXPECT_EQ(box->GetModalWindow(), window);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(box->GetText(), "");
    EXPECT_EQ(Windows().GetFocus(), box->GetTextEdit());
}

TEST_F(Editbox, OnlyLettersAndDigitsStayAfterTheNextUpdate) {
    cEditbox* box = Enter();
    EXPECT_TRUE(box->only_alpha_chars);
    box->SetVisible(true, 0.0f, false);
    box->GetTextEdit()->InsertText("Jean-Luc P\xC3\xA9rez 2");
    EXPECT_EQ(box->GetText(), "Jean-Luc P\xC3\xA9rez 2");  // typing takes everything ...
    Frame();
    EXPECT_EQ(box->GetText(), "JeanLucPrez2");  // ... the update keeps the 62 characters
}

TEST_F(Editbox, IgnoredCharactersApplyOnlyWithoutTheAlphanumericFilter) {
    cEditbox* free = Enter(R"(<edit only_alpha_chars="false" ignore_chars="-!" max_length="8"/>)");
    EXPECT_FALSE(free->only_alpha_chars);
    EXPECT_EQ(free->GetTextEdit()->GetMaxLength(), 8u);
    free->SetVisible(true, 0.0f, false);
    free->GetTextEdit()->InsertText("a-b!c d\xC3\xA9xyz");
    Frame();
    EXPECT_EQ(free->GetText(), "abc d\xC3\xA9xy");  // "-" and "!" refused, eight characters kept

    TWindowManager::GetInstance()->Clear();
    cEditbox* filtered = Enter(R"(<edit ignore_chars="ab"/>)");
    filtered->SetVisible(true, 0.0f, false);
    filtered->GetTextEdit()->InsertText("abc");
    Frame();
    EXPECT_EQ(filtered->GetText(), "abc");  // the list is not used while the filter is on
}

TEST_F(Editbox, ADisabledBoxKeepsItsTextAndRefusesTyping) {
    cEditbox* box = Enter();
    box->SetVisible(true, 0.0f, false);
    box->GetTextEdit()->InsertText("Max");
    box->SetEnabled(false, false);
    EXPECT_FALSE(box->GetTextEdit()->IsEditable());
    EXPECT_EQ(box->GetTextEdit()->InsertText("well"), 0u);
    Frame();
    EXPECT_EQ(box->GetText(), "Max");
    box->SetEnabled(true, false);
    EXPECT_TRUE(box->GetTextEdit()->IsEditable());
    EXPECT_EQ(Windows().GetFocus(), box->GetTextEdit());
    box->GetTextEdit()->InsertText("i");
    EXPECT_EQ(box->GetText(), "Maxi");
}

// Return answers on a shown, enabled box that has the keyboard: "OnSuccess" once when it holds a
// name, "OnFail" once when it holds nothing (what the filter leaves counts); a box that is
// hidden, disabled or without the keyboard does not answer. The text stays as it was.
TEST_F(Editbox, ReturnAnswersWhetherTheBoxHoldsAName) {
    const struct {
        const char* what;
        const char* typed;
        bool shown, enabled, focused;
        const char* answer;  // null: none
    } rows[] = {
        {"a name", "Ann", true, true, true, "name_box:OnSuccess"},
        {"nothing typed", "", true, true, true, "name_box:OnFail"},
        {"only characters the filter leaves out", " -!", true, true, true, "name_box:OnFail"},
        {"hidden", "Ann", false, true, true, nullptr},
        {"disabled", "Ann", true, false, true, nullptr},
        {"the keyboard elsewhere", "Ann", true, true, false, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Windows().Clear();
        cEditbox* box = Enter();
        box->SetVisible(true, 0.0f, false);
        box->GetTextEdit()->InsertText(row.typed);
        Frame();
        const std::string kept = box->GetText();
        if (!row.shown) box->SetVisible(false, 0.0f, false);
        if (!row.enabled) box->SetEnabled(false, false);
        if (!row.focused) Windows().SetFocus(nullptr);
        LocationTest::Journal().clear();
        GX50::TEvent key;
        key.mType = GX50::TEvent::kKeyDown;
        key.mKey = GX50::TEvent::kEnter;
        input.HandleEvent(key);
        Frames(3);
        key.mType = GX50::TEvent::kKeyUp;
        input.HandleEvent(key);
        Frames(3);
        const std::vector<std::string> answers = EventsOf({"name_box"});
        std::vector<std::string> said;
        for (const std::string& line : answers)
            if (line == "name_box:OnSuccess" || line == "name_box:OnFail") said.push_back(line);
        EXPECT_EQ(said, row.answer ? std::vector<std::string>{row.answer} : std::vector<std::string>{});
        EXPECT_EQ(box->GetText(), kept);
    }
}

// One press of Return has one answer: that of the box that had the keyboard when the key went
// down. A box given the keyboard while the key is down (shown or enabled by the answer of
// another box, or by anything else) lets that press go, and answers the next. The release of
// a press a box answered by a script clicks no "ok_btn" of the modal window on top; with no
// box answering, the release clicks it as before.
TEST_F(Editbox, OnePressOfReturnHasOneAnswer) {
    // A box, and its scripts for both answers.
    const std::string plainBox = R"(<text width="160" height="24" size="16"/><color r="255" g="255" b="255"/>)";
    const std::string box = plainBox + R"(<event type="OnSuccess"><action type="SetVar" expr="said += 1"/></event>)" +
                            R"(<event type="OnFail"><action type="SetVar" expr="said += 1"/></event>)";
    const std::string okButton = R"(<object type="button" name="ok_btn"/>)";
    // What the test does to an object, as the players' scripts would.
    struct Step {
        enum Kind { kShow, kShowAll, kEnable, kType } kind;
        const char* object;
        const char* text = "";
    };
    struct Row {
        const char* what;
        std::string scene;
        std::vector<Step> before;   // before the press
        std::vector<Step> during;   // once the key is down, before the frame that sees it go down
        std::vector<std::string> first, second;  // the answers of this press and of the next
        bool tapped = false;  // each press released before the frame that sees it go down
    };
    const Row rows[] = {
        {"a box in a modal window with an Ok button",
         R"(<object name="dialog" modal="true" visible="false"><object type="editbox" name="name_box" visible="false">)" +
             box + "</object>" + okButton + "</object>",
         {{Step::kShowAll, "dialog"}, {Step::kType, "name_box", "Ann"}},
         {},
         {"name_box:OnSuccess"},
         {"name_box:OnSuccess"}},
        {"an empty box in a modal window with an Ok button",
         R"(<object name="dialog" modal="true" visible="false"><object type="editbox" name="name_box" visible="false">)" +
             box + "</object>" + okButton + "</object>",
         {{Step::kShowAll, "dialog"}},
         {},
         {"name_box:OnFail"},
         {"name_box:OnFail"}},
        {"a box whose answer shows a box earlier in the file",
         R"(<object type="editbox" name="second_box" visible="false">)" + box +
             R"(</object><object type="editbox" name="first_box" visible="false">)" + plainBox +
             R"(<event type="OnSuccess"><action type="ShowObject" object="second_box"/></event></object>)",
         {{Step::kShow, "first_box"}, {Step::kType, "first_box", "Ann"}},
         {},
         {"first_box:OnSuccess"},
         {"second_box:OnFail"}},
        {"a box whose answer shows a box earlier in the file, in a modal window with an Ok button",
         R"(<object name="dialog" modal="true" visible="false"><object type="editbox" name="second_box" visible="false">)" +
             box + R"(</object><object type="editbox" name="first_box" visible="false">)" + plainBox +
             R"(<event type="OnSuccess"><action type="ShowObject" object="second_box"/></event></object>)" + okButton +
             "</object>",
         {{Step::kShow, "dialog"}, {Step::kShow, "first_box"}, {Step::kType, "first_box", "Ann"}},
         {},
         {"first_box:OnSuccess"},
         {"second_box:OnFail"}},
        {"a box shown while the key is down",
         R"(<object type="editbox" name="late_box" visible="false">)" + box + "</object>",
         {},
         {{Step::kShow, "late_box"}, {Step::kType, "late_box", "Ann"}},
         {},
         {"late_box:OnSuccess"}},
        {"a box enabled while the key is down",
         R"(<object type="editbox" name="late_box" visible="false">)" + box + "</object>",
         {{Step::kShow, "late_box"}, {Step::kType, "late_box", "Ann"}, {Step::kEnable, "late_box", "off"}},
         {{Step::kEnable, "late_box"}},
         {},
         {"late_box:OnSuccess"}},
        {"no box, a modal window with an Ok button",
         R"(<object name="dialog" modal="true" visible="false">)" + okButton + "</object>",
         {{Step::kShow, "dialog"}},
         {},
         {"ok_btn:OnMouseClick"},
         {"ok_btn:OnMouseClick"}},
        // Without a script for its answer the box answers nothing: the window's own Ok does.
        {"a box without scripts in a modal window with an Ok button",
         R"(<object name="dialog" modal="true" visible="false"><object type="editbox" name="name_box" visible="false">)" +
             plainBox + "</object>" + okButton + "</object>",
         {{Step::kShowAll, "dialog"}, {Step::kType, "name_box", "Ann"}},
         {},
         {"name_box:OnSuccess", "ok_btn:OnMouseClick"},
         {"name_box:OnSuccess", "ok_btn:OnMouseClick"}},
        {"a hidden box in a modal window with an Ok button",
         R"(<object name="dialog" modal="true" visible="false"><object type="editbox" name="name_box" visible="false">)" + box +
             "</object>" + okButton + "</object>",
         {{Step::kShow, "dialog"}},
         {},
         {"ok_btn:OnMouseClick"},
         {"ok_btn:OnMouseClick"}},
        // Return pressed and released within a frame (a stalled frame) is one press as well.
        {"a box in a modal window with an Ok button, Return tapped within a frame",
         R"(<object name="dialog" modal="true" visible="false"><object type="editbox" name="name_box" visible="false">)" +
             box + "</object>" + okButton + "</object>",
         {{Step::kShowAll, "dialog"}, {Step::kType, "name_box", "Ann"}},
         {},
         {"name_box:OnSuccess"},
         {"name_box:OnSuccess"},
         true},
        {"a box shown after a tap of Return, before the frame that sees it",
         R"(<object type="editbox" name="late_box" visible="false">)" + box + "</object>",
         {},
         {{Step::kShow, "late_box"}, {Step::kType, "late_box", "Ann"}},
         {},
         {"late_box:OnSuccess"},
         true},
        {"no box, a modal window with an Ok button, Return tapped within a frame",
         R"(<object name="dialog" modal="true" visible="false">)" + okButton + "</object>",
         {{Step::kShow, "dialog"}},
         {},
         {"ok_btn:OnMouseClick"},
         {"ok_btn:OnMouseClick"},
         true},
    };
    const auto run = [this](const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            cObject* object = Find(step.object);
            ASSERT_NE(object, nullptr) << step.object;
            if (step.kind == Step::kShow || step.kind == Step::kShowAll) {
                object->SetVisible(true, 0.0f, step.kind == Step::kShowAll);
            } else if (step.kind == Step::kEnable) {
                object->SetEnabled(std::string(step.text) != "off", false);
            } else if (auto* edit = dynamic_cast<cEditbox*>(object)) {
                edit->GetTextEdit()->InsertText(step.text);
            }
        }
    };
    const auto answers = [] {
        std::vector<std::string> said;
        for (const std::string& line : LocationTest::Journal())
            for (const char* end : {":OnSuccess", ":OnFail", ":OnMouseClick"})
                if (line.size() > std::strlen(end) && line.compare(line.size() - std::strlen(end), std::string::npos, end) == 0)
                    said.push_back(line);
        return said;
    };
    GX50::TEvent key;
    key.mKey = GX50::TEvent::kEnter;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Windows().Clear();
        gc().mModalObjects.clear();
        EnterScene(R"(<object name="scene">)" + row.scene + "</object>");
        run(row.before);
        Frame();
        LocationTest::Journal().clear();
        key.mType = GX50::TEvent::kKeyDown;
        input.HandleEvent(key);
        const auto release = [&] {
            key.mType = GX50::TEvent::kKeyUp;
            input.HandleEvent(key);
        };
        if (row.tapped) release();
        run(row.during);
        if (!row.tapped) {
            Frames(3);
            release();
        }
        Frames(4);
        EXPECT_EQ(answers(), row.first);

        LocationTest::Journal().clear();
        key.mType = GX50::TEvent::kKeyDown;
        input.HandleEvent(key);
        if (row.tapped) release();
        else {
            Frames(3);
            release();
        }
        Frames(4);
        EXPECT_EQ(answers(), row.second);
    }
    gc().mModalObjects.clear();
}

TEST_F(Editbox, DeletingTheBoxPopsItsWindowAndSurvivesTheManagerLettingGo) {
    cEditbox* box = Enter();
    box->SetVisible(true, 0.0f, false);
    const size_t count = Windows().GetModalCount();
    // Another window of the same name above it must stay.
    auto* other = new GX50::TModalWindow;
    other->SetWindowName("name_box");
    ASSERT_TRUE(Windows().PushModal(other));
    Root()->RemoveChild(box);
    delete box;
    EXPECT_EQ(Windows().GetModalCount(), count);
    EXPECT_EQ(Windows().FindModal("name_box"), other);

    // The window manager clearing its stack leaves the box without a window; showing again
    // makes a new one.
    cEditbox* again = Enter();
    again->SetVisible(true, 0.0f, false);
    Windows().Clear();
    EXPECT_EQ(again->GetModalWindow(), nullptr);
    again->SetVisible(false, 0.0f, false);
    again->SetVisible(true, 0.0f, false);
    EXPECT_NE(again->GetModalWindow(), nullptr);
}

TEST_F(Editbox, TypedTextIsDrawnInItsPlace) {
    cEditbox* box = Enter();
    box->SetVisible(true, 0.0f, false);
    // The caret blinks off: only the text is looked for.
    Windows().Update(0.6f);
    Render(Root(), 200, 40);
    bool lit = false;
    for (unsigned x = 0; x < 200 && !lit; ++x)
        for (unsigned y = 0; y < 40 && !lit; ++y) lit = (At(x, y) & 0xFFFFFFu) != 0;
    EXPECT_FALSE(lit);
    box->GetTextEdit()->InsertText("Ann");
    Render(Root(), 200, 40);
    for (unsigned x = 0; x < 200 && !lit; ++x)
        for (unsigned y = 0; y < 40 && !lit; ++y) lit = (At(x, y) & 0xFFFFFFu) != 0;
    EXPECT_TRUE(lit);
}

// The caret belongs to the box's drawing: it is drawn right after the box's text, where the box
// is in this frame (also while the text is empty), and what is drawn after the box covers it.
class EditboxCaret : public Editbox {
protected:
    // A box at (20, 10) and, drawn after it, an opaque blue cover over it (hidden at first).
    cEditbox* EnterWithCover() {
        EnterScene(R"(<object name="scene">
            <object type="editbox" name="name_box" visible="false">
              <transform><position x="20" y="10"/></transform>
              <text width="160" height="24" size="16"/><color r="255" g="255" b="255"/>
            </object>
            <object name="cover" visible="false">
              <transform><position x="10" y="0"/><scale x="5" y="3"/></transform>
              <graphics name="picture" source=")" + WidgetTest::Pic("hover.png") + R"("/>
            </object>
          </object>)");
        cEditbox* box = Get<cEditbox>("name_box");
        box->SetVisible(true, 0.0f, false);
        return box;
    }
    // One frame drawn as the application draws it, read back after the end-of-frame hooks;
    // the caret shows in it.
    std::vector<uint32_t> DrawnFrame() {
        Windows().Update(0.0f);
        Windows().RestartCaretBlink();
        GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
        std::vector<uint32_t> pixels;
        unsigned w = 0, h = 0;
        const int id = renderer->AddEndDrawHook([&] { renderer->ReadPixels(pixels, w, h); });
        EXPECT_TRUE(renderer->BeginDraw());
        renderer->FillRect(GX50::TURect(0, 0, DisplayTest::kScreenW, DisplayTest::kScreenH), GX50::TColor(0, 0, 0, 1));
        renderer->Begin2d();
        Root()->Draw();
        renderer->End2d();
        renderer->EndDraw(false);
        renderer->RemoveEndDrawHook(id);
        EXPECT_EQ(pixels.size(), size_t(DisplayTest::kScreenW) * DisplayTest::kScreenH);
        return pixels;
    }
    // White pixels (the box's text and caret colour) in columns [x0, x1) of rows [y0, y1).
    static int WhiteIn(const std::vector<uint32_t>& p, int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1 && size_t(y) * DisplayTest::kScreenW < p.size(); ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t c = p[size_t(y) * DisplayTest::kScreenW + size_t(x)];
                if (((c >> 16) & 255) > 200 && ((c >> 8) & 255) > 200) ++n;
            }
        return n;
    }
};

TEST_F(EditboxCaret, WhatIsDrawnAfterTheBoxCoversItsCaret) {
    cEditbox* box = EnterWithCover();
    box->GetTextEdit()->InsertText("Ann");
    EXPECT_GT(WhiteIn(DrawnFrame(), 20, 180, 10, 34), 20);
    // A dialog drawn over the box hides its text and its caret alike.
    Find("cover")->SetVisible(true, 0.0f, false);
    EXPECT_EQ(WhiteIn(DrawnFrame(), 0, 220, 0, 70), 0);
}

TEST_F(EditboxCaret, AnEmptyBoxShowsItsCaretWhereTheBoxIsInThisFrame) {
    cEditbox* box = EnterWithCover();
    // Shown and empty: the caret stands at the start of the box.
    std::vector<uint32_t> frame = DrawnFrame();
    EXPECT_GT(WhiteIn(frame, 20, 23, 10, 34), 10);
    EXPECT_EQ(WhiteIn(frame, 23, DisplayTest::kScreenW, 0, DisplayTest::kScreenH), 0);

    // Text typed and taken out again, then the box moves: the caret goes with it.
    box->GetTextEdit()->InsertText("x");
    DrawnFrame();
    box->GetTextEdit()->SetText("");
    box->SetPosition(GX50::TVec2(120, 60));
    box->InvalidateMatrix();
    frame = DrawnFrame();
    EXPECT_GT(WhiteIn(frame, 120, 123, 60, 84), 10);
    EXPECT_EQ(WhiteIn(frame, 0, 120, 0, DisplayTest::kScreenH), 0);
}

} // namespace
