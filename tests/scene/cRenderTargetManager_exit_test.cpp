// A program that ends with textures still lent out by the render-target manager frees them
// safely at exit, whichever was made first: the manager or the first texture. Run as a program
// of its own (this test binary again, with the order forced), since the order of what a
// process makes first is fixed once per process.
#include "ObjectTestSupport.h"

#include "framework/DisplayFixture.h"
#include "scene/cRenderTargetManager.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const char* const kChildVariable = "KV_RENDER_TARGETS_EXIT_CHILD";

TEST(RenderTargetsAtExit, TexturesStillLentOutAreFreedSafelyWhenTheManagerCameFirst) {
    if (std::getenv(kChildVariable)) {
        // The child: the manager before any texture exists, then a texture left in its pool
        // for the exit to free (as a game whose shutdown is skipped, or a test that ends
        // without it).
        cRenderTargetManager& manager = cRenderTargetManager::Get();
        ASSERT_TRUE(DisplayTest::Up());
        ObjectTest::Env env;
        env.app.mVideoWidth = 16;
        env.app.mVideoHeight = 16;
        manager.AddFreeTexture();
        ASSERT_EQ(manager.GetTextureCount(), 1u);
        return;
    }
    const std::string log = TestEnv::MakeTempDir("render_targets_exit") + "/run.log";
    char* const argv[] = {const_cast<char*>("/proc/self/exe"),
                          const_cast<char*>("--gtest_filter=RenderTargetsAtExit.*"), nullptr};
    posix_spawn_file_actions_t output;
    posix_spawn_file_actions_init(&output);
    posix_spawn_file_actions_addopen(&output, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&output, STDOUT_FILENO, STDERR_FILENO);
    ::setenv(kChildVariable, "1", 1);
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, argv[0], &output, nullptr, argv, environ);
    ::unsetenv(kChildVariable);
    posix_spawn_file_actions_destroy(&output);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    // The child's own check passed, and nothing went wrong after it (a sanitizer's report at
    // exit ends the program with an error).
    EXPECT_NE(text.str().find("[  PASSED  ] 1 test"), std::string::npos) << text.str();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text.str();
    EXPECT_EQ(text.str().find("AddressSanitizer"), std::string::npos) << text.str();
}

} // namespace
