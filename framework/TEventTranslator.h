#pragma once
#include "TEvent.h"

union SDL_Event;

namespace GX50 {

// Turns SDL events into the framework's events (TEvent). Mouse positions are scaled from window
// pixels to screen pixels when the two differ (a window the desktop resized).
class TEventTranslator {
public:
    // False when the SDL event has no framework counterpart. An Enter whose press became
    // Alt+Enter's switch is remembered until its release, which is taken with it.
    static bool Translate(const SDL_Event& sdl, TEvent& out);
    // The framework key code of an SDL key (SDL_Keycode) with the modifier state (SDL_Keymod);
    // 0 for keys without one.
    static int KeyCode(int sdlKey, unsigned sdlMods);
    static unsigned Modifiers(unsigned sdlMods);
};

} // namespace GX50
