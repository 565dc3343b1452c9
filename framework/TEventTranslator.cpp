#include "TEventTranslator.h"
#include "TPlatform.h"

#include <SDL.h>

namespace GX50 {

namespace {

void ToScreen(int wx, int wy, TEvent& out) {
    out.mX = wx;
    out.mY = wy;
    SDL_Window* window = TPlatform::GetWindow();
    if (!window || TPlatform::IsHeadless()) return;
    int ww = 0, wh = 0;
    unsigned sw = 0, sh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    TPlatform::GetDisplay(&sw, &sh);
    if (ww > 0 && wh > 0 && (unsigned(ww) != sw || unsigned(wh) != sh)) {
        out.mX = int(int64_t(wx) * sw / unsigned(ww));
        out.mY = int(int64_t(wy) * sh / unsigned(wh));
    }
}

// The Enter keys (the main one, the second, the keypad's) whose press was taken for Alt+Enter's
// switch, until their release.
bool gTakenEnters[3] = {false, false, false};

bool* TakenEnter(int sym) {
    switch (sym) {
    case SDLK_RETURN: return &gTakenEnters[0];
    case SDLK_RETURN2: return &gTakenEnters[1];
    case SDLK_KP_ENTER: return &gTakenEnters[2];
    default: return nullptr;
    }
}

} // namespace

unsigned TEventTranslator::Modifiers(unsigned sdlMods) {
    unsigned mods = 0;
    if (sdlMods & KMOD_SHIFT) mods |= TEvent::kShiftModifier;
    if (sdlMods & KMOD_CTRL) mods |= TEvent::kControlModifier;
    if (sdlMods & KMOD_ALT) mods |= TEvent::kAltModifier;
    return mods;
}

int TEventTranslator::KeyCode(int key, unsigned sdlMods) {
    const bool numLock = (sdlMods & KMOD_NUM) != 0;
    if (key >= 'a' && key <= 'z') return key - 'a' + 'A';
    // Printable keys are their unshifted character (SDL reports them so).
    if (key >= 32 && key < 127) return key;
    if (key >= SDLK_F1 && key <= SDLK_F12) return TEvent::kFnBase + (key - SDLK_F1);
    if (key >= SDLK_F13 && key <= SDLK_F15) return TEvent::kFnBase + 12 + (key - SDLK_F13);
    switch (key) {
    case SDLK_ESCAPE: return TEvent::kEscape;
    case SDLK_BACKSPACE: return TEvent::kBackspace;
    case SDLK_TAB: return TEvent::kTab;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return TEvent::kEnter;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return TEvent::kShiftKey;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return TEvent::kControlKey;
    case SDLK_LALT:
    case SDLK_RALT: return TEvent::kAltKey;
    case SDLK_UP: return TEvent::kUp;
    case SDLK_DOWN: return TEvent::kDown;
    case SDLK_LEFT: return TEvent::kLeft;
    case SDLK_RIGHT: return TEvent::kRight;
    case SDLK_PAGEUP: return TEvent::kPageUp;
    case SDLK_PAGEDOWN: return TEvent::kPageDown;
    case SDLK_DELETE: return TEvent::kDelete;
    case SDLK_HOME: return TEvent::kHome;
    case SDLK_END: return TEvent::kEnd;
    case SDLK_INSERT: return TEvent::kInsert;
    case SDLK_PAUSE: return TEvent::kPause;
    case SDLK_CAPSLOCK: return TEvent::kCapsLock;
    case SDLK_NUMLOCKCLEAR: return TEvent::kNumLock;
    case SDLK_SCROLLLOCK: return TEvent::kScrollLock;
    case SDLK_PRINTSCREEN: return TEvent::kPrintScreen;
    case SDLK_LGUI: return TEvent::kLeftWindows;
    case SDLK_RGUI: return TEvent::kRightWindows;
    case SDLK_APPLICATION:
    case SDLK_MENU: return TEvent::kMenu;
    case SDLK_KP_MULTIPLY: return '*';
    case SDLK_KP_PLUS: return '+';
    case SDLK_KP_MINUS: return '-';
    case SDLK_KP_DIVIDE: return '/';
    // The keypad's digit keys type digits with Num Lock and move without it.
    case SDLK_KP_0: return numLock ? int('0') : int(TEvent::kInsert);
    case SDLK_KP_1: return numLock ? int('1') : int(TEvent::kEnd);
    case SDLK_KP_2: return numLock ? int('2') : int(TEvent::kDown);
    case SDLK_KP_3: return numLock ? int('3') : int(TEvent::kPageDown);
    case SDLK_KP_4: return numLock ? int('4') : int(TEvent::kLeft);
    case SDLK_KP_5: return numLock ? int('5') : int(TEvent::kClear);
    case SDLK_KP_6: return numLock ? int('6') : int(TEvent::kRight);
    case SDLK_KP_7: return numLock ? int('7') : int(TEvent::kHome);
    case SDLK_KP_8: return numLock ? int('8') : int(TEvent::kUp);
    case SDLK_KP_9: return numLock ? int('9') : int(TEvent::kPageUp);
    case SDLK_KP_PERIOD: return numLock ? int('.') : int(TEvent::kDelete);
    default: return 0;
    }
}

bool TEventTranslator::Translate(const SDL_Event& sdl, TEvent& out) {
    out = TEvent();
    switch (sdl.type) {
    case SDL_QUIT:
        out.mType = TEvent::kQuit;
        return true;
    case SDL_MOUSEMOTION:
        out.mType = TEvent::kMouseMove;
        ToScreen(sdl.motion.x, sdl.motion.y, out);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = sdl.type == SDL_MOUSEBUTTONDOWN;
        ToScreen(sdl.button.x, sdl.button.y, out);
        switch (sdl.button.button) {
        case SDL_BUTTON_LEFT: out.mType = down ? TEvent::kMouseDown : TEvent::kMouseUp; return true;
        case SDL_BUTTON_RIGHT:
            out.mType = TEvent::kMouseButton;
            out.mButton = down ? TEvent::kRightDown : TEvent::kRightUp;
            return true;
        case SDL_BUTTON_MIDDLE:
            out.mType = TEvent::kMouseButton;
            out.mButton = down ? TEvent::kMiddleDown : TEvent::kMiddleUp;
            return true;
        default: return false;
        }
    }
    case SDL_MOUSEWHEEL: {
        int y = sdl.wheel.y;
        if (sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        if (y == 0) return false;
        out.mType = TEvent::kMouseButton;
        out.mButton = y > 0 ? TEvent::kWheelUp : TEvent::kWheelDown;
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        ToScreen(mx, my, out);
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = sdl.type == SDL_KEYDOWN;
        const unsigned mods = sdl.key.keysym.mod;
        const int key = KeyCode(sdl.key.keysym.sym, mods);
        // Alt+Enter switches between window and fullscreen instead of typing Enter: that press
        // goes no further, nor do its repeats or its release, whatever Alt does meanwhile (a
        // repeat would reach the game as a press, a release as Enter let go, which answers the
        // box on top). An Enter that went down before Alt is the game's: its release goes on,
        // or it would stay down for the game and its next press be unseen. A new press (not a
        // repeat) starts afresh, should the window have missed the release.
        if (bool* taken = key == TEvent::kEnter ? TakenEnter(sdl.key.keysym.sym) : nullptr) {
            if (down && !sdl.key.repeat) *taken = (mods & KMOD_ALT) != 0;
            if (*taken) {
                if (!down) *taken = false;
                if (!down || sdl.key.repeat) return false;
                out.mType = TEvent::kToggleFullscreen;
                return true;
            }
            // A held Enter's repeats under Alt add nothing to a key already down.
            if (down && sdl.key.repeat && (mods & KMOD_ALT)) return false;
        }
        if (key == 0) return false;
        out.mType = down ? TEvent::kKeyDown : TEvent::kKeyUp;
        out.mKey = key;
        out.mModifiers = Modifiers(mods);
        return true;
    }
    case SDL_TEXTINPUT:
        out.mType = TEvent::kTextInput;
        out.mText = sdl.text.text;
        return !out.mText.empty();
    case SDL_WINDOWEVENT:
        if (sdl.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || sdl.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            out.mType = TEvent::kActivate;
            out.mValue = sdl.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ? 1 : 0;
            return true;
        }
        if (sdl.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            out.mType = TEvent::kResize;
            out.mX = sdl.window.data1;
            out.mY = sdl.window.data2;
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace GX50
