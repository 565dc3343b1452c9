/*
 * Tests the text edit. It covers typed text (maximum length in code points, ignored characters,
 * control characters and ill-formed bytes dropped in UTF-8 mode) and editing at the caret by whole
 * characters. It also covers read-only mode, truncation by SetText and SetMaxLength, and SDL
 * text-input events reaching the edit through TEventTranslator. Key and Typed build key-down and
 * text-input events, and Edit sets up a 200 x 30 UTF-8 edit with font size 16.
 */
#include "framework/TEvent.h"
#include "framework/TEventTranslator.h"
#include "framework/TTextEdit.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

using GX50::TColor;
using GX50::TEvent;
using GX50::TTextEdit;

namespace {

TEvent Key(int key) {
    TEvent e;
    e.mType = TEvent::kKeyDown;
    e.mKey = key;
    return e;
}

TEvent Typed(const std::string& text) {
    TEvent e;
    e.mType = TEvent::kTextInput;
    e.mText = text;
    return e;
}

// A UTF-8 text edit as the edit box sets one up.
struct Edit : TTextEdit {
    Edit() {
        SetUTF8Mode(true);
        Create("", 200, 30, 0, "", 16, TColor(0, 0, 0, 1));
    }
};

TEST(TextEdit, TypingFollowsTheRules) {
    struct Case {
        const char* name;
        size_t maxLength;
        const char* ignore;
        bool utf8;
        const char* typed;
        const char* expected;
    };
    // Multi-byte characters count once toward the maximum: é in "héllo" and the four-byte emoji
    // each take one of the allowed characters. In the non-UTF-8 case the C3 A9 bytes stay, while
    // the three bytes of the euro sign are dropped.
    const Case cases[] = {
        {"max length counts code points", 5, "", true, "h\xC3\xA9llo w\xC3\xB6rld", "h\xC3\xA9llo"},
        {"no limit", 0, "", true, "a b-c", "a b-c"},
        {"ignore list", 0, "-_", true, "a-b_c d", "abc d"},
        {"ignored multi-byte", 0, "\xC3\xA9", true, "\xC3\xA9t\xC3\xA9", "t"},
        {"control characters", 0, "", true, "a\tb\nc\x7F" "d\xC2\x85", "abcd"},
        {"ill-formed bytes", 0, "", true, "a\xFF\xC3" "b", "ab"},
        {"no UTF-8 mode keeps Latin-1", 0, "", false, "a\xC3\xA9\xE2\x82\xAC", "a\xC3\xA9"},
        {"emoji in UTF-8 mode", 3, "", true, "\xF0\x9F\x98\x80xyz", "\xF0\x9F\x98\x80xy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Edit edit;
        // Each case overrides the UTF-8 mode set in the constructor.
        edit.SetUTF8Mode(c.utf8);
        edit.SetMaxLength(c.maxLength);
        edit.SetIgnoreChars(c.ignore);
        EXPECT_TRUE(edit.HandleEvent(Typed(c.typed)));
        EXPECT_EQ(edit.GetText(), c.expected);
        // The shown graphic must hold exactly the filtered text.
        EXPECT_EQ(edit.GetTextGraphic()->GetText(), c.expected);
    }
}

TEST(TextEdit, KeysEditAtTheCaret) {
    Edit edit;
    edit.HandleEvent(Typed("n\xC3\xA4me"));  // "näme"
    // The caret counts characters, not bytes: "näme" is 5 bytes and 4 characters.
    EXPECT_EQ(edit.GetCaret(), 4u);
    edit.HandleEvent(Key(TEvent::kBackspace));
    EXPECT_EQ(edit.GetText(), "n\xC3\xA4m");
    edit.HandleEvent(Key(TEvent::kLeft));
    edit.HandleEvent(Key(TEvent::kLeft));
    edit.HandleEvent(Key(TEvent::kBackspace));  // removes the two-byte letter whole
    EXPECT_EQ(edit.GetText(), "\xC3\xA4m");
    // Text is inserted at the caret, which sits at 0 after the earlier deletion.
    edit.HandleEvent(Typed("N"));
    EXPECT_EQ(edit.GetText(), "N\xC3\xA4m");
    edit.HandleEvent(Key(TEvent::kEnd));
    edit.HandleEvent(Key(TEvent::kDelete));  // nothing after the caret
    edit.HandleEvent(Key(TEvent::kHome));
    edit.HandleEvent(Key(TEvent::kDelete));
    EXPECT_EQ(edit.GetText(), "\xC3\xA4m");
    edit.HandleEvent(Key(TEvent::kLeft));  // at the start already
    EXPECT_EQ(edit.GetCaret(), 0u);
    // Escape is not handled, so HandleEvent returns false.
    EXPECT_FALSE(edit.HandleEvent(Key(TEvent::kEscape)));
}

TEST(TextEdit, ReadOnlyKeepsItsTextAndRefusesTyping) {
    Edit edit;
    edit.SetText("Ann");
    edit.SetEditable(false);
    edit.HandleEvent(Typed("x"));
    edit.HandleEvent(Key(TEvent::kBackspace));
    edit.HandleEvent(Key(TEvent::kDelete));
    EXPECT_EQ(edit.GetText(), "Ann");
    edit.SetEditable(true);
    edit.HandleEvent(Typed("e"));
    EXPECT_EQ(edit.GetText(), "Anne");
}

TEST(TextEdit, SetTextIsCutToTheMaximumLength) {
    Edit edit;
    edit.SetText("<b>Bob</b>");
    // Typed text is shown as it is, markup included.
    EXPECT_EQ(edit.GetTextGraphic()->GetPlainText(), "<b>Bob</b>");
    edit.SetMaxLength(4);
    // Lowering the maximum length cuts the existing text to 4 characters.
    EXPECT_EQ(edit.GetText(), "<b>B");
    edit.SetText("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
    EXPECT_EQ(edit.GetText(), "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
    // Five é are cut to four (8 bytes), and the caret ends at character 4.
    EXPECT_EQ(edit.GetCaret(), 4u);
}

TEST(TextEdit, SdlTextEventsArriveAsTypedText) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    Edit edit;
    edit.SetMaxLength(6);
    for (const char* piece : {"Jos", "\xC3\xA9", "phine"}) {
        SDL_Event sdl = {};
        sdl.type = SDL_TEXTINPUT;
        // Copying at most size - 1 bytes into the zeroed event keeps the text NUL-terminated.
        std::strncpy(sdl.text.text, piece, sizeof sdl.text.text - 1);
        ASSERT_EQ(SDL_PushEvent(&sdl), 1);
    }
    SDL_Event sdl;
    int seen = 0;
    while (SDL_PollEvent(&sdl)) {
        TEvent event;
        // Only text-input events are translated; the three pieces together would be 9 characters,
        // so the limit of 6 leaves "Joséph".
        if (sdl.type == SDL_TEXTINPUT && GX50::TEventTranslator::Translate(sdl, event)) {
            edit.HandleEvent(event);
            ++seen;
        }
    }
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(edit.GetText(), "Jos\xC3\xA9ph");
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

} // namespace
