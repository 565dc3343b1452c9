#include "TUserFolderLock.h"
#include "kvWriteDbg.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

namespace GX50 {

const char* const TUserFolderLock::kFileName = "game.lock";

namespace {

// Every object that holds a lock, newest first. Only the main thread changes the list.
TUserFolderLock* sHolders = nullptr;

} // namespace

void TUserFolderLock::ForgetInChild() {
    // O_CLOEXEC acts only at an exec; a child that never execs would keep the lock after the
    // game is gone. Closing the child's copy leaves the parent's lock in place (it belongs to
    // the open file, which the parent's descriptor still holds); an unlock here would drop it.
    while (TUserFolderLock* lock = sHolders) {
        sHolders = lock->mNextHolder;
        lock->mNextHolder = nullptr;
        ::close(lock->mFd);
        lock->mFd = -1;
    }
}

TUserFolderLock::~TUserFolderLock() { Release(); }

TUserFolderLock::Result TUserFolderLock::Acquire(const std::string& folder) {
    Release();
    mError.clear();
    const std::string path = folder + "/" + kFileName;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A read-only folder may still hold the file: a shared descriptor can carry the lock too.
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        mError = std::strerror(errno);
        return kFailed;
    }
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        static const bool watchingForks = [] {
            const int error = ::pthread_atfork(nullptr, nullptr, &TUserFolderLock::ForgetInChild);
            if (error != 0)
                kvWriteDbg("%s: a process forked by the game would keep the folder locked: %s", kFileName,
                           std::strerror(error));
            return error == 0;
        }();
        (void)watchingForks;
        mFd = fd;
        mNextHolder = sHolders;
        sHolders = this;
        return kAcquired;
    }
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return kHeldElsewhere;
    mError = std::strerror(error);
    return kFailed;
}

void TUserFolderLock::Release() {
    if (mFd < 0) return;
    for (TUserFolderLock** link = &sHolders; *link; link = &(*link)->mNextHolder)
        if (*link == this) {
            *link = mNextHolder;
            break;
        }
    mNextHolder = nullptr;
    ::close(mFd);  // closing the only descriptor drops the lock
    mFd = -1;
}

} // namespace GX50
