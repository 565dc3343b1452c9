// The lock a running game keeps on its user folder.
#include "framework/TUserFolderLock.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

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

} // namespace
