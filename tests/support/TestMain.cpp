// Every test program starts here: the game folder is tests/data and the user folder a fresh
// temporary folder, so tests never touch a real player's files.
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // Headless by default; a caller's own settings win.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_RENDER_DRIVER", "opengles2", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The software rasterizer otherwise starts a thread per core in every test process; with
    // ctest running processes side by side those threads only add to the load. Zero draws in
    // the calling thread.
    ::setenv("LP_NUM_THREADS", "0", 0);
    ::testing::InitGoogleTest(&argc, argv);
    TestEnv::Setup();
    const int result = RUN_ALL_TESTS();
    TestEnv::Teardown();
    return result;
}
