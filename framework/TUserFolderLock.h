#pragma once
#include <string>

namespace GX50 {

// Holds a player's data folder for one running game: an exclusive flock on the file
// "game.lock" inside it, kept until Release or destruction. The system drops the lock when the
// process ends, however it ends, so a killed game never blocks the next start; the file itself
// stays and means nothing without the lock. Each Acquire opens its own descriptor, so two
// holders in one process exclude each other as two processes do. The descriptor is not passed
// to programs the game starts (a browser outliving the game must not keep the folder), nor kept
// by a process the game forks without starting a program (SDL's message box): the child closes
// its copy at once and holds nothing, so it cannot keep the folder after the game has gone.
class TUserFolderLock {
public:
    enum Result {
        kAcquired,      // this object holds the folder
        kHeldElsewhere, // another holder has it; nothing in the folder was changed
        kFailed,        // no lock could be taken (unwritable folder, no flock); not held
    };

    static const char* const kFileName;  // "game.lock"

    TUserFolderLock() = default;
    ~TUserFolderLock();
    TUserFolderLock(const TUserFolderLock&) = delete;
    TUserFolderLock& operator=(const TUserFolderLock&) = delete;

    // Takes the lock of folder without waiting, releasing any lock held before. The lock file
    // is created when missing and never written to.
    Result Acquire(const std::string& folder);
    void Release();
    bool IsHeld() const { return mFd >= 0; }
    // Why the last Acquire failed (an errno text), for the log.
    const std::string& GetError() const { return mError; }

private:
    // Run in the child of every fork: drops the child's copies of the held descriptors.
    static void ForgetInChild();

    int mFd = -1;
    std::string mError;
    TUserFolderLock* mNextHolder = nullptr;  // the holders of this process, while held
};

} // namespace GX50
