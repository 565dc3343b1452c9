#include "framework/TEventTranslator.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

using GX50::TEvent;
using GX50::TEventTranslator;

namespace {

TEST(EventTranslator, KeyCodesFollowTheEnginesKeyTable) {
    struct Case {
        int sdl;
        unsigned mods;
        int key;
    };
    const Case cases[] = {
        {SDLK_a, 0, 'A'}, {SDLK_z, KMOD_SHIFT, 'Z'}, {SDLK_1, 0, '1'}, {SDLK_MINUS, 0, '-'},
        {SDLK_QUOTE, 0, 39}, {SDLK_BACKQUOTE, 0, 96}, {SDLK_BACKSLASH, 0, 92}, {SDLK_SPACE, 0, 32},
        {SDLK_ESCAPE, 0, TEvent::kEscape}, {SDLK_BACKSPACE, 0, TEvent::kBackspace}, {SDLK_TAB, 0, TEvent::kTab},
        {SDLK_RETURN, 0, TEvent::kEnter}, {SDLK_KP_ENTER, 0, TEvent::kEnter},
        {SDLK_LCTRL, 0, TEvent::kControlKey}, {SDLK_RSHIFT, 0, TEvent::kShiftKey}, {SDLK_LALT, 0, TEvent::kAltKey},
        {SDLK_F1, 0, TEvent::kFnBase}, {SDLK_F12, 0, TEvent::kFnBase + 11}, {SDLK_F15, 0, TEvent::kFnBase + 14},
        {SDLK_UP, 0, TEvent::kUp}, {SDLK_PAGEDOWN, 0, TEvent::kPageDown}, {SDLK_DELETE, 0, TEvent::kDelete},
        // The Windows-style codes the key table expects.
        {SDLK_HOME, 0, 36}, {SDLK_END, 0, 35}, {SDLK_CAPSLOCK, 0, 20}, {SDLK_NUMLOCKCLEAR, 0, 144},
        {SDLK_SCROLLLOCK, 0, 145}, {SDLK_PRINTSCREEN, 0, 44}, {SDLK_LGUI, 0, 91}, {SDLK_RGUI, 0, 92},
        {SDLK_APPLICATION, 0, 93}, {SDLK_KP_5, 0, 12}, {SDLK_INSERT, 0, -124},
        {SDLK_KP_5, KMOD_NUM, '5'}, {SDLK_KP_MULTIPLY, 0, '*'}, {SDLK_KP_PLUS, 0, '+'},
        {SDLK_VOLUMEUP, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(TEventTranslator::KeyCode(c.sdl, c.mods), c.key) << SDL_GetKeyName(c.sdl);
}

TEST(EventTranslator, EventTypes) {
    SDL_Event e{};
    TEvent out;
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 3;
    e.button.y = 4;
    ASSERT_TRUE(TEventTranslator::Translate(e, out));
    EXPECT_EQ(out.mType, TEvent::kMouseButton);
    EXPECT_EQ(out.mButton, TEvent::kRightDown);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_MIDDLE;
    ASSERT_TRUE(TEventTranslator::Translate(e, out));
    EXPECT_EQ(out.mButton, TEvent::kMiddleUp);
    e.button.button = SDL_BUTTON_LEFT;
    ASSERT_TRUE(TEventTranslator::Translate(e, out));
    EXPECT_EQ(out.mType, TEvent::kMouseUp);

    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -2;
    ASSERT_TRUE(TEventTranslator::Translate(e, out));
    EXPECT_EQ(out.mButton, TEvent::kWheelDown);

    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_q;
    e.key.keysym.mod = KMOD_RSHIFT | KMOD_LCTRL;
    ASSERT_TRUE(TEventTranslator::Translate(e, out));
    EXPECT_EQ(out.mKey, 'Q');
    EXPECT_EQ(out.mModifiers, unsigned(TEvent::kShiftModifier | TEvent::kControlModifier));

    e = SDL_Event{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_TRUE(TEventTranslator::Translate(e, out));
    EXPECT_EQ(out.mType, TEvent::kActivate);
    EXPECT_EQ(out.mValue, 0);

    // A size the window reports, whether asked for or not, reaches the program.
    e = SDL_Event{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 1024;
    e.window.data2 = 768;
    ASSERT_TRUE(TEventTranslator::Translate(e, out));
    EXPECT_EQ(out.mType, TEvent::kResize);
    EXPECT_EQ(out.mX, 1024);
    EXPECT_EQ(out.mY, 768);

    e = SDL_Event{};
    e.type = SDL_QUIT;
    ASSERT_TRUE(TEventTranslator::Translate(e, out));
    EXPECT_EQ(out.mType, TEvent::kQuit);
}

// A hand on Enter and Alt, one SDL key event after another (the modifiers as SDL reports them
// with each event), and what each one becomes. The press of Enter that switches the mode is
// taken, and with it that Enter's repeats and its release, whatever Alt does meanwhile: a repeat
// under no Alt would reach the game as a press, and a release as Enter let go (which answers the
// box on top). An Enter pressed before Alt is the game's, its release included, or it would stay
// down for the game and its next press be lost.
TEST(EventTranslator, AltEnterTakesThePressThatSwitchesWithItsRepeatsAndRelease) {
    struct Key {
        bool down;
        int sym;
        unsigned mods;
        bool repeat = false;
    };
    struct Case {
        const char* name;
        std::vector<Key> keys;
        const char* expected;  // per event: "switch", "+<key>" down, "-<key>" up, "." nothing
    };
    constexpr int E = SDLK_RETURN, A = SDLK_LALT, P = SDLK_KP_ENTER;
    constexpr unsigned alt = KMOD_LALT;
    const Case cases[] = {
        {"Alt, Enter, Alt up, Enter up", {{true, A, alt}, {true, E, alt}, {false, A, 0}, {false, E, 0}},
         "+18 switch -18 ."},
        {"Alt, Enter, Enter up, Alt up", {{true, A, alt}, {true, E, alt}, {false, E, alt}, {false, A, 0}},
         "+18 switch . -18"},
        {"Enter, Alt, Enter up, Alt up", {{true, E, 0}, {true, A, alt}, {false, E, alt}, {false, A, 0}},
         "+13 +18 -13 -18"},
        {"Enter, Alt, Alt up, Enter up", {{true, E, 0}, {true, A, alt}, {false, A, 0}, {false, E, 0}},
         "+13 +18 -18 -13"},
        // Held: the switch's repeats switch nothing and type nothing, under Alt or after it; a
        // held Enter's repeats under Alt add nothing to a key already down.
        {"Alt+Enter held", {{true, A, alt}, {true, E, alt}, {true, E, alt, true}, {false, E, alt}, {false, A, 0}},
         "+18 switch . . -18"},
        {"Alt, Enter, Alt up, Enter held until it repeats, Enter up",
         {{true, A, alt}, {true, E, alt}, {false, A, 0}, {true, E, 0, true}, {true, E, 0, true}, {false, E, 0}},
         "+18 switch -18 . . ."},
        {"Alt let go and pressed again while the switch's Enter repeats",
         {{true, A, alt}, {true, E, alt}, {false, A, 0}, {true, E, 0, true}, {true, A, alt}, {true, E, alt, true},
          {false, E, alt}, {false, A, 0}},
         "+18 switch -18 . +18 . . -18"},
        {"Enter held, then Alt", {{true, E, 0}, {true, E, 0, true}, {true, A, alt}, {true, E, alt, true}, {false, E, alt}},
         "+13 +13 +18 . -13"},
        {"the right Alt and the keypad's Enter", {{true, SDLK_RALT, KMOD_RALT}, {true, P, KMOD_RALT | KMOD_NUM},
         {false, P, KMOD_RALT | KMOD_NUM}, {false, SDLK_RALT, 0}},
         "+18 switch . -18"},
        // After the switch, Enter is the game's again: the next press, and one whose switch's
        // release never came (the window lost the keyboard meanwhile).
        {"the next Enter after the switch", {{true, A, alt}, {true, E, alt}, {false, E, alt}, {false, A, 0},
         {true, E, 0}, {false, E, 0}},
         "+18 switch . -18 +13 -13"},
        {"the switch's release lost, Enter pressed again", {{true, A, alt}, {true, E, alt}, {false, A, 0},
         {true, E, 0}, {false, E, 0}},
         "+18 switch -18 +13 -13"},
        // Two Enter keys: the keypad's taken for the switch, the main one the game's meanwhile.
        {"the main Enter while the keypad's switch is held", {{true, A, alt}, {true, P, alt}, {false, A, 0},
         {true, E, 0}, {false, E, 0}, {false, P, 0}},
         "+18 switch -18 +13 -13 ."},
        {"Enter, Ctrl+Enter", {{true, E, 0}, {false, E, 0}, {true, E, KMOD_LCTRL}, {false, E, KMOD_LCTRL}},
         "+13 -13 +13 -13"},
    };
    int failed = 0;
    for (const Case& c : cases) {
        std::string seen;
        for (const Key& k : c.keys) {
            SDL_Event e{};
            e.type = k.down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.sym = k.sym;
            e.key.keysym.mod = Uint16(k.mods);
            e.key.repeat = k.repeat ? 1 : 0;
            TEvent out;
            if (!seen.empty()) seen += ' ';
            if (!TEventTranslator::Translate(e, out)) seen += '.';
            else if (out.mType == TEvent::kToggleFullscreen) seen += "switch";
            else seen += (out.mType == TEvent::kKeyDown ? "+" : "-") + std::to_string(out.mKey);
        }
        if (seen != c.expected) {
            ++failed;
            ADD_FAILURE() << c.name << ": " << seen << ", expected " << c.expected;
        }
    }
    EXPECT_EQ(failed, 0) << "rows failed of " << std::size(cases);
}

} // namespace
