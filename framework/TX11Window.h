#pragma once

struct SDL_Window;

namespace GX50 {

// What the X server itself says about an SDL window. SDL keeps its own idea of a window's
// size, which is what it asked for; an X server without a window manager ignores a fullscreen
// request, so only the server knows the size the window really has. Every call answers false
// unless the window is on X11 (and the engine was built with X11).
class TX11Window {
public:
    // The window's size as the server has it, after the server has handled every request
    // sent so far.
    static bool GetSize(SDL_Window* window, unsigned* width, unsigned* height);
    // Whether a window manager runs on the window's screen (one that announces itself, as
    // every current one does, with a window that still exists). Without one the server gives
    // windows exactly what they ask, at once, except fullscreen.
    static bool HasWindowManager(SDL_Window* window);
};

} // namespace GX50
