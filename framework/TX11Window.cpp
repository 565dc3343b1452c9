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

// Asking for a window that is gone is an X error, which ends the program under Xlib's default
// handler (and is logged as a fault under SDL's): the error is caught for this one request.
bool failed = false;

int NoteFailure(Display*, XErrorEvent*) {
    failed = true;
    return 0;
}

bool WindowExists(Display* display, Window window) {
    XSync(display, False);  // errors of earlier requests go to the usual handler
    failed = false;
    XErrorHandler previous = XSetErrorHandler(NoteFailure);
    XWindowAttributes attributes;
    const Status status = XGetWindowAttributes(display, window, &attributes);
    XSync(display, False);
    XSetErrorHandler(previous);
    return status != 0 && !failed;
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
    // A manager names a window of its own on the root. One that died leaves the name behind,
    // so the named window must still exist.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, x11, &attributes)) return false;
    const Window named = WindowProperty(display, attributes.root, check);
    return named && WindowExists(display, named);
}

#else

bool TX11Window::GetSize(SDL_Window*, unsigned*, unsigned*) { return false; }
bool TX11Window::HasWindowManager(SDL_Window*) { return false; }

#endif

} // namespace GX50
