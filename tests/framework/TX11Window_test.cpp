// These run against a real X server without a window manager: tests/framework/under-xvfb.sh
// starts one and sets KV_X11_DISPLAY_TEST. Elsewhere (the headless suite) they are skipped. A
// test that stands a manager in deletes its name again, so the others still see a bare server.
#include "framework/KorvendExec.h"
#include "framework/TDesktopLinux.h"
#include "framework/TPlatform.h"
#include "framework/TTermination.h"
#include "framework/TX11Window.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

// Xlib comes with the engine's X11 support (linked through the framework's library).
#if __has_include(<X11/Xlib.h>)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#define KV_TEST_XLIB 1
#endif

using namespace GX50;

namespace {

#ifdef KV_TEST_XLIB
// Names a window in the root's _NET_SUPPORTING_WM_CHECK, as a window manager does, from a
// connection of its own as a manager's would be. alive false names a window that is already
// destroyed: what a manager that died leaves behind. The name goes when this does.
class ManagerName {
public:
    explicit ManagerName(bool alive) : mDisplay(XOpenDisplay(nullptr)) {
        if (!mDisplay) return;
        const Window root = DefaultRootWindow(mDisplay);
        Window named = XCreateSimpleWindow(mDisplay, root, 0, 0, 1, 1, 0, 0, 0);
        if (!alive) XDestroyWindow(mDisplay, named);
        mCheck = XInternAtom(mDisplay, "_NET_SUPPORTING_WM_CHECK", False);
        XChangeProperty(mDisplay, root, mCheck, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&named), 1);
        XSync(mDisplay, False);
    }
    ~ManagerName() {
        if (!mDisplay) return;
        XDeleteProperty(mDisplay, DefaultRootWindow(mDisplay), mCheck);
        XSync(mDisplay, False);
        XCloseDisplay(mDisplay);
    }
    ManagerName(const ManagerName&) = delete;
    ManagerName& operator=(const ManagerName&) = delete;
    bool Ready() const { return mDisplay != nullptr; }

private:
    Display* mDisplay;
    Atom mCheck = None;
};

// Whether a window of the server's root (a bare server's top-level windows) has that title.
bool HasWindowTitled(Display* display, const char* title) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
        // SDL stores a title as UTF-8, which XFetchName does not return: compare the bytes.
        XTextProperty name{};
        if (XGetWMName(display, children[i], &name) && name.value) {
            found = name.nitems == std::strlen(title) && std::memcmp(name.value, title, name.nitems) == 0;
            XFree(name.value);
        }
    }
    if (children) XFree(children);
    return found;
}
#endif

TEST(X11Display, FullscreenTheServerIgnoresBecomesABorderlessWindowThatReallyCoversTheDisplay) {
    if (!std::getenv("KV_X11_DISPLAY_TEST")) GTEST_SKIP() << "needs an X server without a window manager";
    ASSERT_TRUE(kvGXInit());
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    SDL_Window* window = TPlatform::GetWindow();
    EXPECT_FALSE(TX11Window::HasWindowManager(window));
    unsigned dw = 0, dh = 0;
    TPlatform::GetDesktopSize(&dw, &dh);

    // Twice: from the first window and from a window of another size.
    for (unsigned windowed : {0u, 800u}) {
        if (windowed) {
            ASSERT_TRUE(TPlatform::SetDisplay(windowed, 600, false));
            unsigned w = 0, h = 0;
            ASSERT_TRUE(TX11Window::GetSize(window, &w, &h));
            EXPECT_EQ(w, windowed);
            EXPECT_EQ(h, 600u);
            EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS);
        }
        LogCapture log;
        ASSERT_TRUE(TPlatform::SetDisplay(640, 480, true)) << windowed;
        EXPECT_TRUE(log.Contains("keeps the fullscreen window at", "a borderless window covers the display"))
            << windowed;
        unsigned w = 0, h = 0;
        ASSERT_TRUE(TX11Window::GetSize(window, &w, &h));
        EXPECT_EQ(w, dw) << windowed;
        EXPECT_EQ(h, dh) << windowed;
        TPlatform::GetDisplay(&w, &h);
        EXPECT_EQ(w, dw) << windowed;
        EXPECT_EQ(h, dh) << windowed;
        EXPECT_TRUE(TPlatform::IsFullscreen());
        int x = -1, y = -1;
        SDL_GetWindowPosition(window, &x, &y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS);
    }
}

// A running manager grants fullscreen itself, in its own time and at the size of the monitor
// the window is on: the display leaves it to the manager, at once. Only a manager's window that
// still exists counts; a stale name is a bare server, which gets the borderless window at once.
TEST(X11Display, FullscreenIsLeftToARunningWindowManagerAndNotToAStaleName) {
    if (!std::getenv("KV_X11_DISPLAY_TEST")) GTEST_SKIP() << "needs an X server without a window manager";
#ifndef KV_TEST_XLIB
    GTEST_SKIP() << "built without Xlib";
#else
    ASSERT_TRUE(kvGXInit());
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    SDL_Window* window = TPlatform::GetWindow();
    unsigned dw = 0, dh = 0;
    TPlatform::GetDesktopSize(&dw, &dh);
    ASSERT_FALSE(dw == 800 && dh == 600) << "the window's size must differ from the desktop's";

    struct Case {
        const char* name;
        bool alive;  // the named window exists
    };
    for (const Case& c : {Case{"a running manager", true}, Case{"a manager that died", false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(TPlatform::SetDisplay(800, 600, false));
        ASSERT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS);
        ManagerName manager(c.alive);
        ASSERT_TRUE(manager.Ready());
        // The handler that catches a gone window's error is set for that one request alone.
        const XErrorHandler before = XSetErrorHandler(nullptr);
        XSetErrorHandler(before);
        EXPECT_EQ(TX11Window::HasWindowManager(window), c.alive);
        EXPECT_EQ(XSetErrorHandler(before), before);

        LogCapture log;
        ASSERT_TRUE(TPlatform::SetDisplay(640, 480, true));
        EXPECT_TRUE(TPlatform::IsFullscreen());
        const bool fellBack = log.Contains("keeps the fullscreen window at", "a borderless window covers the display");
        EXPECT_EQ(fellBack, !c.alive);
        EXPECT_EQ(bool(SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS), !c.alive);
        if (c.alive) {
            // Fullscreen as SDL asked it, for the manager to grant.
            EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            unsigned w = 0, h = 0;
            ASSERT_TRUE(TX11Window::GetSize(window, &w, &h));
            EXPECT_EQ(w, dw);
            EXPECT_EQ(h, dh);
            TPlatform::GetDisplay(&w, &h);
            EXPECT_EQ(w, dw);
            EXPECT_EQ(h, dh);
        }
    }
    EXPECT_FALSE(TX11Window::HasWindowManager(window)) << "the name is gone again";
    ASSERT_TRUE(TPlatform::SetDisplay(800, 600, false));
#endif
}

// SDL's own message box, left open by a player who has gone, closes when a signal asks the game
// to end (a system shutdown): the wait for the box ends and its window leaves the screen.
TEST(X11Display, AMessageBoxNobodyAnswersClosesWhenASignalAsksTheGameToEnd) {
    if (!std::getenv("KV_X11_DISPLAY_TEST")) GTEST_SKIP() << "needs an X server without a window manager";
#ifndef KV_TEST_XLIB
    GTEST_SKIP() << "built without Xlib";
#else
    ASSERT_TRUE(kvGXInit());
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    TTermination::Watch();
    const char* title = "A box nobody answers";
    const std::string unseen = TestEnv::UserDir() + "/box_never_seen";
    const pid_t game = ::getpid();
    // Once the box stands on the screen, SIGTERM, as a shutdown sends it. A box still holding
    // the game long after ends the test program rather than hang the suite.
    const pid_t shutdown = ::fork();
    if (shutdown == 0) {
        Display* display = XOpenDisplay(nullptr);
        bool seen = false;
        for (int i = 0; display && i < 200 && !seen; ++i) {
            seen = HasWindowTitled(display, title);
            if (!seen) ::usleep(50 * 1000);
        }
        if (!seen) TestEnv::WriteFile(unseen, "no box");
        ::kill(game, SIGTERM);
        ::sleep(30);
        ::kill(game, SIGKILL);
        ::_exit(0);
    }
    ASSERT_GT(shutdown, 0);
    LogCapture log;
    {
        TDesktopLinux desktop;
        desktop.ShowMessageBox(title, "Nobody is there to press its button.", false);
    }
    ::kill(shutdown, SIGKILL);
    ::waitpid(shutdown, nullptr, 0);
    // SDL's box draws with the server's core fonts; a server without them shows none.
    if (log.Contains("MessageBox: could not be shown")) GTEST_SKIP() << "SDL shows no box on this X server";
    EXPECT_TRUE(TTermination::Requested());
    EXPECT_FALSE(std::filesystem::exists(unseen)) << "the box never stood on the screen";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) {
        gone = !HasWindowTitled(display, title);
        if (!gone) ::usleep(50 * 1000);
    }
    XCloseDisplay(display);
    EXPECT_TRUE(gone);
    // The test program's later runs start unasked.
    TTermination::Watch();
#endif
}

} // namespace
