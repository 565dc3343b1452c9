#include "TUserFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace GX50 {

const char* const TUserFolderLock::kFileName = "game.lock";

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
        mFd = fd;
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
    ::close(mFd);  // closing the only descriptor drops the lock
    mFd = -1;
}

} // namespace GX50
