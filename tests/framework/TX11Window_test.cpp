// These run against a real X server without a window manager: tests/framework/under-xvfb.sh
// starts one and sets KV_X11_DISPLAY_TEST. Elsewhere (the headless suite) they are skipped. A
// test that stands a manager in deletes its name again, so the others still see a bare server.
#include "framework/KorvendExec.h"
#include "framework/TDesktopLinux.h"
#include "framework/TPlatform.h"
#include "framework/TTermination.h"
#include "framework/TUserFolderLock.h"
#include "framework/TX11Window.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

// Xlib comes with the engine's X11 support (linked through the framework's library).
#if __has_include(<X11/Xlib.h>)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#define KV_TEST_XLIB 1
#endif

extern char** environ;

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
    // A window may go between the listing and the reading of its name (a killed game's): the
    // error that follows is ignored, not left to Xlib's default, which ends the test program.
    XSync(display, False);
    const XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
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
    XSync(display, False);
    XSetErrorHandler(before);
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
    // SDL's box draws with the server's core fonts (xfonts-base); a server without them shows none.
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

// A game killed (or crashed) while SDL's box stands open leaves nothing behind: within a few
// seconds no process of it is left, its window and the box are gone, and the next start gets
// the user folder. SDL shows the box from a child it forks and never execs, which inherits the
// lock's descriptor and the game's X connection. The game is this test program again, started
// with kKilledGameFolder set, so that it is a process of its own with its own connection.
TEST(X11Display, AGameKilledWhileAMessageBoxStandsOpenLeavesNoBoxWindowOrLock) {
    static const char* const kKilledGameFolder = "KV_X11_KILLED_GAME_FOLDER";
    const char* gameTitle = "The game that is killed";
    const char* boxTitle = "A box of the game that is killed";
    if (const char* folder = std::getenv(kKilledGameFolder)) {
        // The game's part: hold the folder, show the window, then the box, and wait for it.
        TUserFolderLock lock;
        if (lock.Acquire(folder) != TUserFolderLock::kAcquired) ::_exit(2);
        TPlatform::SetConfig(TPlatform::kWindowTitle, gameTitle);
        if (!kvGXInit() || !TPlatform::SetDisplay(640, 480, false)) ::_exit(3);
        SDL_PumpEvents();
        TDesktopLinux desktop;
        desktop.ShowMessageBox(boxTitle, "Nobody answers: the game is killed first.", true);
        ::_exit(0);  // the box could not be shown
    }
    if (!std::getenv("KV_X11_DISPLAY_TEST")) GTEST_SKIP() << "needs an X server without a window manager";
#ifndef KV_TEST_XLIB
    GTEST_SKIP() << "built without Xlib";
#else
    // What the killed game leaves is handed to this process, where it can be seen and reaped;
    // whatever is still there when the test ends, however it ends, is killed.
    struct Watcher {
        Display* display = XOpenDisplay(nullptr);
        pid_t group = -1;
        Watcher() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
        ~Watcher() {
            if (group > 0) ::kill(-group, SIGKILL);
            for (int i = 0; i < 100 && !(::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD); ++i)
                ::usleep(50 * 1000);
            ::prctl(PR_SET_CHILD_SUBREAPER, 0);
            if (display) XCloseDisplay(display);
        }
    } watcher;
    Display* display = watcher.display;
    ASSERT_NE(display, nullptr);
    const auto waitFor = [](const std::function<bool()>& done, int milliseconds) {
        for (int waited = 0; !done() && waited < milliseconds; waited += 50) ::usleep(50 * 1000);
        return done();
    };
    // Reaps what has ended; true once this process has no child left at all.
    const auto noChildLeft = [] {
        for (;;) {
            const pid_t pid = ::waitpid(-1, nullptr, WNOHANG);
            if (pid < 0) return errno == ECHILD;
            if (pid == 0) return false;
        }
    };
    struct Case {
        const char* what;
        int signal;
    };
    for (const Case& c : {Case{"kill -9", SIGKILL}, Case{"a crash", SIGSEGV}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(noChildLeft());
        const std::string folder = TestEnv::MakeTempDir("killed_game_folder");
        char* const argv[] = {const_cast<char*>("/proc/self/exe"),
                              const_cast<char*>("--gtest_filter=X11Display.AGameKilledWhileAMessageBoxStandsOpen*"),
                              nullptr};
        // A group of its own: whatever the test leaves is ended at once. Its output (the crash
        // report among it) goes to a file beside the folder.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawn_file_actions_t output;
        posix_spawn_file_actions_init(&output);
        const std::string log = folder + ".log";
        posix_spawn_file_actions_addopen(&output, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&output, STDOUT_FILENO, STDERR_FILENO);
        ::setenv(kKilledGameFolder, folder.c_str(), 1);
        pid_t game = -1;
        const int spawned = ::posix_spawn(&game, argv[0], &output, &attributes, argv, environ);
        ::unsetenv(kKilledGameFolder);
        posix_spawn_file_actions_destroy(&output);
        posix_spawnattr_destroy(&attributes);
        ASSERT_EQ(spawned, 0);
        watcher.group = game;

        bool ended = false;
        const bool up = waitFor(
            [&] {
                ended = ended || ::waitpid(game, nullptr, WNOHANG) == game;
                return ended || (HasWindowTitled(display, boxTitle) && HasWindowTitled(display, gameTitle));
            },
            20000);
        if (ended) {
            noChildLeft();
            GTEST_SKIP() << "SDL shows no box on this X server (or the game could not start: " << log << ")";
        }
        EXPECT_TRUE(up) << "the box never stood on the screen";
        // The folder is the running game's.
        TUserFolderLock next;
        EXPECT_EQ(next.Acquire(folder), TUserFolderLock::kHeldElsewhere);

        ::kill(game, c.signal);
        int status = 0;
        ASSERT_EQ(::waitpid(game, &status, 0), game);
        EXPECT_TRUE(waitFor(noChildLeft, 5000)) << "a process of the killed game is left";
        EXPECT_EQ(next.Acquire(folder), TUserFolderLock::kAcquired) << "the next start finds the folder held";
        EXPECT_TRUE(waitFor([&] { return !HasWindowTitled(display, boxTitle); }, 5000)) << "the box stays";
        EXPECT_TRUE(waitFor([&] { return !HasWindowTitled(display, gameTitle); }, 5000)) << "the window stays";

        ::kill(-game, SIGKILL);
        watcher.group = -1;
        waitFor(noChildLeft, 5000);
        std::filesystem::remove_all(folder);
        if (HasFailure()) break;
        std::filesystem::remove(log);
    }
#endif
}

} // namespace
