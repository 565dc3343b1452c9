#include "TX11Window.h"

#include <SDL.h>

#ifdef KV_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace GX50 {

#ifdef KV_HAVE_X11

namespace {

bool X11Of(SDL_Window* window, Display** display, Window* x11) {
    if (!window) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    if (!info.info.x11.display || !info.info.x11.window) return false;
    *display = info.info.x11.display;
    *x11 = info.info.x11.window;
    return true;
}

// The window named by a window property, or 0.
Window WindowProperty(Display* display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window found = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        found = Window(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return found;
}

} // namespace

bool TX11Window::GetSize(SDL_Window* window, unsigned* width, unsigned* height) {
    Display* display = nullptr;
    Window x11 = 0;
    if (!X11Of(window, &display, &x11)) return false;
    XSync(display, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, x11, &attributes) || attributes.width <= 0 || attributes.height <= 0)
        return false;
    *width = unsigned(attributes.width);
    *height = unsigned(attributes.height);
    return true;
}

bool TX11Window::HasWindowManager(SDL_Window* window) {
    Display* display = nullptr;
    Window x11 = 0;
    if (!X11Of(window, &display, &x11)) return false;
    // The manager names a window of its own on the root. (Its window is not asked in turn: a
    // manager that died leaves a stale name, and asking a gone window ends the program under
    // Xlib's default error handler. A stale name costs only a wait.)
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, x11, &attributes)) return false;
    return WindowProperty(display, attributes.root, check) != 0;
}

#else

bool TX11Window::GetSize(SDL_Window*, unsigned*, unsigned*) { return false; }
bool TX11Window::HasWindowManager(SDL_Window*) { return false; }

#endif

} // namespace GX50
