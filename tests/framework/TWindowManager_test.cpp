#include "framework/TEvent.h"
#include "framework/TModalWindow.h"
#include "framework/TScript.h"
#include "framework/TTextEdit.h"
#include "framework/TWindowManager.h"
#include "framework/DisplayFixture.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

using GX50::TColor;
using GX50::TEvent;
using GX50::TModalWindow;
using GX50::TTextEdit;
using GX50::TWindowManager;

namespace {

int gDeleted = 0;

// The program subclasses only for its deleting destructors; this one counts them.
struct CountedWindow : TModalWindow {
    explicit CountedWindow(const std::string& name) { SetWindowName(name); }
    ~CountedWindow() override { ++gDeleted; }
};

TEvent Typed(const std::string& text) {
    TEvent e;
    e.mType = TEvent::kTextInput;
    e.mText = text;
    return e;
}

class WindowManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        wm = TWindowManager::GetInstance();
        wm->Clear();
        gDeleted = 0;
    }
    void TearDown() override { wm->Clear(); }
    TWindowManager* wm = nullptr;
};

TEST_F(WindowManagerTest, PopModalByNameTakesTheTopmostOfThatName) {
    auto* a1 = new CountedWindow("a");
    auto* b = new CountedWindow("b");
    auto* a2 = new CountedWindow("a");
    EXPECT_TRUE(wm->PushModal(a1));
    EXPECT_TRUE(wm->PushModal(b));
    EXPECT_TRUE(wm->PushModal(a2));
    EXPECT_FALSE(wm->PushModal(b));  // already on the stack
    EXPECT_FALSE(wm->PushModal(nullptr));
    EXPECT_EQ(wm->GetModalCount(), 3u);

    EXPECT_TRUE(wm->PopModal("a"));
    EXPECT_EQ(gDeleted, 1);
    EXPECT_EQ(wm->GetTopModal(), b);
    EXPECT_EQ(wm->FindModal("a"), a1);
    EXPECT_FALSE(wm->PopModal("missing"));
    EXPECT_EQ(wm->GetModalCount(), 2u);
    EXPECT_TRUE(wm->PopModal());
    EXPECT_EQ(wm->GetTopModal(), a1);
    wm->Clear();
    EXPECT_EQ(gDeleted, 3);
    EXPECT_FALSE(wm->PopModal());
}

// The edit box's life: pushed with the edit as default focus, hidden, shown, popped, and
// the edit deleted by its owner afterwards.
TEST_F(WindowManagerTest, TypingReachesTheFocusedEditOnlyWhileItIsShown) {
    auto edit = std::make_unique<TTextEdit>();
    edit->SetUTF8Mode(true);
    edit->Create("", 100, 20, 0, "", 12, TColor(0, 0, 0, 1));
    auto* window = new CountedWindow("name_box");
    window->AddChild(edit.get());
    window->SetDefaultFocus(edit.get());
    ASSERT_TRUE(wm->PushModal(window));
    EXPECT_EQ(wm->GetFocus(), edit.get());

    EXPECT_TRUE(wm->HandleEvent(Typed("Ann")));
    EXPECT_EQ(edit->GetText(), "Ann");
    EXPECT_EQ(wm->GetActiveTextEdit(), edit.get());

    window->SetVisible(false);
    EXPECT_FALSE(wm->HandleEvent(Typed("x")));
    EXPECT_EQ(edit->GetText(), "Ann");
    EXPECT_EQ(wm->GetActiveTextEdit(), nullptr);
    window->SetVisible(true);
    edit->SetEditable(false);
    EXPECT_EQ(wm->GetActiveTextEdit(), nullptr);
    edit->SetEditable(true);

    // Windows that take no focus are refused.
    GX50::TWindow plain;
    EXPECT_FALSE(wm->SetFocus(&plain));
    EXPECT_EQ(wm->GetFocus(), edit.get());

    EXPECT_TRUE(wm->PopModal("name_box"));
    EXPECT_EQ(gDeleted, 1);
    EXPECT_EQ(wm->GetFocus(), nullptr);
    EXPECT_EQ(edit->GetParent(), nullptr);
    EXPECT_FALSE(wm->HandleEvent(Typed("y")));
    edit.reset();  // deleting after the pop is safe
}

TEST_F(WindowManagerTest, DeletedWindowsLeaveFocusAndStack) {
    auto* edit = new TTextEdit;
    auto* window = new CountedWindow("w");
    window->AddChild(edit);
    window->SetDefaultFocus(edit);
    wm->PushModal(window);
    ASSERT_EQ(wm->GetFocus(), edit);
    delete edit;  // the owner deletes the edit while its window is still up
    EXPECT_EQ(wm->GetFocus(), nullptr);
    EXPECT_EQ(window->GetDefaultFocus(), nullptr);
    EXPECT_TRUE(window->GetChildren().empty());
    EXPECT_FALSE(wm->HandleEvent(Typed("x")));
    delete window;  // deleted behind the manager's back: it leaves the stack
    EXPECT_EQ(wm->GetModalCount(), 0u);
}

TEST_F(WindowManagerTest, GetScriptGivesTheOneInterpreter) {
    GX50::TScript* script = wm->GetScript();
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(wm->GetScript(), script);
    EXPECT_TRUE(script->DoLuaString("windowManagerProbe = 1"));
}

class WindowManagerDisplayTest : public DisplayTest::Fixture {
protected:
    void SetUp() override {
        DisplayTest::Fixture::SetUp();
        wm = TWindowManager::GetInstance();
        wm->Clear();
        edit = std::make_unique<TTextEdit>();
        edit->SetUTF8Mode(true);
        edit->Create("", 100, 30, 0, "", 20, TColor(1, 0, 0, 1));
        window = new TModalWindow;
        window->SetWindowName("edit");
        window->AddChild(edit.get());
        window->SetDefaultFocus(edit.get());
        wm->PushModal(window);
    }
    void TearDown() override {
        wm->Clear();
        edit.reset();
        DisplayTest::Fixture::TearDown();
    }

    // One frame: clear to black, draw the edit's text at (x, y) when it has one, and read
    // the frame back after the caret was drawn.
    std::vector<uint32_t> Frame(float x, float y) {
        wm->Update(0.0f);
        wm->DrawStack();
        std::vector<uint32_t> pixels;
        unsigned w = 0, h = 0;
        const int id = renderer->AddEndDrawHook([&] { renderer->ReadPixels(pixels, w, h); });
        EXPECT_TRUE(renderer->BeginDraw());
        renderer->FillRect(GX50::TURect(0, 0, DisplayTest::kScreenW, DisplayTest::kScreenH), TColor(0, 0, 0, 1));
        renderer->Begin2d();
        if (!edit->GetText().empty()) edit->GetTextGraphic()->Draw(GX50::TVec2(x, y));
        renderer->End2d();
        renderer->EndDraw(false);
        renderer->RemoveEndDrawHook(id);
        return pixels;
    }
    // Red pixels in the column range [x0, x1) of the rows [y0, y1).
    static int RedIn(const std::vector<uint32_t>& p, int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (((p[size_t(y) * DisplayTest::kScreenW + size_t(x)] >> 16) & 255) > 128) ++n;
        return n;
    }

    TWindowManager* wm = nullptr;
    std::unique_ptr<TTextEdit> edit;
    TModalWindow* window = nullptr;
};

TEST_F(WindowManagerDisplayTest, TextInputIsOnWhileAnEditableEditHasTheFocus) {
    wm->Update(0.0f);
    EXPECT_TRUE(SDL_IsTextInputActive());
    window->SetVisible(false);
    wm->Update(0.0f);
    EXPECT_FALSE(SDL_IsTextInputActive());
    window->SetVisible(true);
    wm->Update(0.0f);
    EXPECT_TRUE(SDL_IsTextInputActive());
    wm->PopModal("edit");
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(WindowManagerDisplayTest, CaretIsDrawnAfterTheTextWhereItWasDrawn) {
    edit->SetText("Wm");
    const int textRight = [&] {
        GX50::TRect bounds;
        edit->GetTextGraphic()->GetTextBounds(&bounds);
        return bounds.right;
    }();
    std::vector<uint32_t> frame = Frame(30, 40);
    ASSERT_EQ(frame.size(), size_t(DisplayTest::kScreenW) * DisplayTest::kScreenH);
    // Text and caret in red; the caret is the column just after the text.
    EXPECT_GT(RedIn(frame, 30, 30 + textRight, 40, 70), 20);
    EXPECT_GT(RedIn(frame, 30 + textRight, 30 + textRight + 2, 40, 65), 10);
    EXPECT_EQ(RedIn(frame, 0, 30, 0, DisplayTest::kScreenH), 0);

    // Half a second on, the caret blinks off; typing shows it again at once.
    wm->Update(0.6f);
    frame = Frame(30, 40);
    EXPECT_EQ(RedIn(frame, 30 + textRight, 30 + textRight + 2, 40, 65), 0);
    wm->HandleEvent(Typed("i"));
    frame = Frame(30, 40);
    EXPECT_GT(RedIn(frame, 30 + textRight + 2, DisplayTest::kScreenW, 40, 65), 10);

    // A text that was not drawn in the frame is not on screen: no caret either.
    const int before = RedIn(Frame(30, 40), 0, DisplayTest::kScreenW, 0, DisplayTest::kScreenH);
    edit->GetTextGraphic()->ClearDrawnFlag();
    wm->Update(0.0f);
    std::vector<uint32_t> pixels;
    unsigned w = 0, h = 0;
    const int id = renderer->AddEndDrawHook([&] { renderer->ReadPixels(pixels, w, h); });
    ASSERT_TRUE(renderer->BeginDraw());
    renderer->FillRect(GX50::TURect(0, 0, DisplayTest::kScreenW, DisplayTest::kScreenH), TColor(0, 0, 0, 1));
    renderer->EndDraw(false);
    renderer->RemoveEndDrawHook(id);
    EXPECT_GT(before, 0);
    EXPECT_EQ(RedIn(pixels, 0, DisplayTest::kScreenW, 0, DisplayTest::kScreenH), 0);
}

TEST_F(WindowManagerDisplayTest, EmptyTextShowsTheCaretWhereTheTextWasLastDrawn) {
    edit->SetText("x");
    Frame(60, 20);
    edit->SetText("");
    wm->RestartCaretBlink();
    const std::vector<uint32_t> frame = Frame(60, 20);
    EXPECT_GT(RedIn(frame, 60, 62, 20, 45), 10);
    EXPECT_EQ(RedIn(frame, 62, DisplayTest::kScreenW, 0, DisplayTest::kScreenH), 0);
}

} // namespace
