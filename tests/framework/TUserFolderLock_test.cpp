// The lock a running game keeps on its user folder.
#include "framework/TUserFolderLock.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

namespace {

// Two holders in one process exclude each other like two games; the lock file is made once and
// stays empty; a released or destroyed holder frees the folder.
TEST(TUserFolderLock, OneHolderAtATimeAndReleaseFreesTheFolder) {
    const std::string folder = TestEnv::MakeTempDir("folder_lock");
    GX50::TUserFolderLock first;
    EXPECT_EQ(first.Acquire(folder), GX50::TUserFolderLock::kAcquired);
    EXPECT_TRUE(first.IsHeld());
    {
        GX50::TUserFolderLock second;
        EXPECT_EQ(second.Acquire(folder), GX50::TUserFolderLock::kHeldElsewhere);
        EXPECT_FALSE(second.IsHeld());
        first.Release();
        EXPECT_EQ(second.Acquire(folder), GX50::TUserFolderLock::kAcquired);
    }
    EXPECT_EQ(first.Acquire(folder), GX50::TUserFolderLock::kAcquired);
    EXPECT_EQ(std::filesystem::file_size(folder + "/" + GX50::TUserFolderLock::kFileName), 0u);

    GX50::TUserFolderLock missing;
    EXPECT_EQ(missing.Acquire(folder + "/no/such/folder"), GX50::TUserFolderLock::kFailed);
    EXPECT_FALSE(missing.GetError().empty());
}

// A process forked while the folder is held and that never execs (SDL's message box is one)
// does not hold it: once the game lets go or dies, the next start gets the folder although the
// child lives on, and the child's copy knows it holds nothing. Each of several holders counts.
TEST(TUserFolderLock, AProcessForkedWhileTheFolderIsHeldDoesNotKeepIt) {
    const std::string first = TestEnv::MakeTempDir("folder_lock_fork_a");
    const std::string second = TestEnv::MakeTempDir("folder_lock_fork_b");
    auto game = std::make_unique<GX50::TUserFolderLock>();
    GX50::TUserFolderLock other;
    ASSERT_EQ(game->Acquire(first), GX50::TUserFolderLock::kAcquired);
    ASSERT_EQ(other.Acquire(second), GX50::TUserFolderLock::kAcquired);
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        const char held = char(game->IsHeld() || other.IsHeld());
        (void)!::write(report[1], &held, 1);
        ::close(report[1]);
        for (;;) ::pause();
    }
    ::close(report[1]);
    char held = 1;
    EXPECT_EQ(::read(report[0], &held, 1), 1);
    ::close(report[0]);
    EXPECT_EQ(held, 0) << "the forked process believes it holds a folder";
    {
        GX50::TUserFolderLock next;
        EXPECT_EQ(next.Acquire(first), GX50::TUserFolderLock::kHeldElsewhere) << "the game's own lock was lost";
        EXPECT_EQ(next.Acquire(second), GX50::TUserFolderLock::kHeldElsewhere) << "the game's own lock was lost";
    }
    game.reset();
    other.Release();
    GX50::TUserFolderLock next;
    EXPECT_EQ(next.Acquire(first), GX50::TUserFolderLock::kAcquired);
    EXPECT_EQ(next.Acquire(second), GX50::TUserFolderLock::kAcquired);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

} // namespace
