// These run against a real X server without a window manager: tests/framework/under-xvfb.sh
// starts one and sets KV_X11_DISPLAY_TEST. Elsewhere (the headless suite) they are skipped.
#include "framework/KorvendExec.h"
#include "framework/TPlatform.h"
#include "framework/TX11Window.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace GX50;

namespace {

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

} // namespace
