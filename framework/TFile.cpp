#include "TFile.h"
#include "TPathResolver.h"
#include "kvWriteDbg.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>  // renameat2
#include <cstring>
#include <utility>

namespace GX50 {

namespace {
long gFullDiskAfter = -1;
bool gNoLinks = false;
std::function<void()> gChangeHook;

void Changed() {
    if (gChangeHook) gChangeHook();
}

// What the file a name reads is, links followed; false when the name is refused or names nothing.
bool StatOf(const std::string& name, struct stat& st) {
    std::string path;
    return TPathResolver::Resolve(name, TPathResolver::kForRead, path) && ::stat(path.c_str(), &st) == 0;
}

// A regular file at a path on disk, itself and not a link to one.
bool IsRegularPath(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Writes data to a new file at temp and flushes it to disk (a simulated full disk fails here).
// False, errno set and temp removed, when that fails.
bool WriteTemporary(const std::string& temp, const void* data, size_t size) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    bool ok = true;
    while (done < size) {
        size_t chunk = size - done;
        if (gFullDiskAfter >= 0) {
            if (done >= size_t(gFullDiskAfter)) {
                errno = ENOSPC;
                ok = false;
                break;
            }
            chunk = std::min(chunk, size_t(gFullDiskAfter) - done);
        }
        const ssize_t n = ::write(fd, bytes + done, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += size_t(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    const int savedErrno = errno;
    if (::close(fd) != 0 && ok) ok = false;
    else errno = savedErrno;
    if (!ok) {
        const int failure = errno;
        ::unlink(temp.c_str());
        errno = failure;
    }
    return ok;
}

// The bytes of the file at path; false when it cannot be read.
bool ReadPath(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string data;
    char buffer[65536];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        data.append(buffer, size_t(n));
    }
    const int failure = errno;
    ::close(fd);
    errno = failure;
    if (n < 0) return false;
    out.swap(data);
    return true;
}

// Renames from to to, never over a file that is there.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace flag: check, then rename.
    if (::access(to.c_str(), F_OK) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// The folder of a path on disk: "." for a bare name, "/" for one at the root.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Makes a rename in path's folder durable.
void SyncFolderOf(const std::string& path) {
    const int dfd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// The old file at path kept as prevTemp, to be renamed ".prev" once the new one is in place: a
// second name of it, or, where links are refused, a copy of its bytes. False (errno set) when
// neither could be made.
bool KeepPrevious(const std::string& path, const std::string& prevTemp) {
    if (!gNoLinks && ::link(path.c_str(), prevTemp.c_str()) == 0) return true;
    std::string old;
    return ReadPath(path, old) && WriteTemporary(prevTemp, old.data(), old.size());
}

// What names the record of a move made at once (MoveLater), after the name moved.
constexpr const char* kMovedTo = ".moved-to-";

// The part of an engine name after its folder ("prefsdb.dat" of "user:prefsdb.dat").
std::string OwnName(const std::string& name) {
    const size_t end = name.find_last_of("/:");
    return end == std::string::npos ? name : name.substr(end + 1);
}
} // namespace

void TFile::SimulateFullDiskAfter(long bytes) { gFullDiskAfter = bytes; }
void TFile::SimulateNoLinks(bool on) { gNoLinks = on; }
void TFile::SetChangeHook(std::function<void()> hook) { gChangeHook = std::move(hook); }

bool TFile::Open(const std::string& name, unsigned mode) {
    Close();
    const bool writing = (mode & (kWrite | kAppend)) != 0;
    std::string path;
    if (!TPathResolver::Resolve(name, writing ? TPathResolver::kForWrite : TPathResolver::kForRead, path))
        return false;
    const char* fmode = "rb";
    if (mode & kAppend) fmode = "ab";
    else if ((mode & kReadWrite) == kReadWrite) fmode = "r+b";
    else if (mode & kWrite) fmode = "wb";
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        kvWriteDbgLine("File \"" + name + "\": not a regular file");
        return false;
    }
    mFile = std::fopen(path.c_str(), fmode);
    if (!mFile) return false;
    mPath = path;
    return true;
}

size_t TFile::Read(void* buffer, size_t bytes) {
    if (!mFile || !buffer) return 0;
    return std::fread(buffer, 1, bytes, mFile);
}

size_t TFile::Write(const void* data, size_t bytes) {
    if (!mFile || (!data && bytes)) return 0;
    return std::fwrite(data, 1, bytes, mFile);
}

bool TFile::Seek(long offset, int origin) { return mFile && std::fseek(mFile, offset, origin) == 0; }

long TFile::Tell() const { return mFile ? std::ftell(mFile) : -1; }

long TFile::Size() const {
    if (!mFile) return -1;
    const long here = std::ftell(mFile);
    std::fseek(mFile, 0, SEEK_END);
    const long size = std::ftell(mFile);
    std::fseek(mFile, here, SEEK_SET);
    return size;
}

void TFile::Close() {
    if (mFile) std::fclose(mFile);
    mFile = nullptr;
    mPath.clear();
}

bool TFile::Exists(const std::string& name) {
    std::string path;
    return TPathResolver::Resolve(name, TPathResolver::kForRead, path);
}

bool TFile::Identify(const std::string& name, Identity& out) {
    struct stat st;
    if (!StatOf(name, st)) return false;
    out.device = static_cast<unsigned long long>(st.st_dev);
    out.inode = static_cast<unsigned long long>(st.st_ino);
    out.size = static_cast<long long>(st.st_size);
    out.modifiedSeconds = static_cast<long long>(st.st_mtim.tv_sec);
    out.modifiedNanoseconds = static_cast<long>(st.st_mtim.tv_nsec);
    return true;
}

bool TFile::IsRegularFile(const std::string& name) {
    struct stat st;
    return StatOf(name, st) && S_ISREG(st.st_mode);
}

bool TFile::IsFolder(const std::string& name) {
    struct stat st;
    return StatOf(name, st) && S_ISDIR(st.st_mode);
}

bool TFile::ReadAll(const std::string& name, std::string& out) {
    TFile f;
    if (!f.Open(name, kRead)) return false;
    const long size = f.Size();
    if (size < 0) return false;
    std::string data;
    try {
        data.resize(size_t(size));
    } catch (const std::exception&) {
        kvWriteDbgLine(name + ": too large to read (" + std::to_string(size) + " bytes)");
        return false;
    }
    if (f.Read(data.data(), data.size()) != data.size()) {
        kvWriteDbgLine(name + ": read failed");
        return false;
    }
    out.swap(data);
    return true;
}

bool TFile::WriteAtomic(const std::string& name, const void* data, size_t size, bool keepPrevious) {
    std::string path;
    if (!TPathResolver::Resolve(name, TPathResolver::kForWrite, path)) {
        kvWriteDbgLine(name + ": cannot be written (no folder for it)");
        errno = ENOENT;
        return false;
    }
    if (!WriteAtomicToPath(path, data, size, keepPrevious)) {
        // The caller tells the player why: the log line must not change errno.
        const int failure = errno;
        kvWriteDbgLine(name + ": write failed: " + std::strerror(failure) + "; the old file is kept");
        errno = failure;
        return false;
    }
    return true;
}

bool TFile::WriteAtomicToPath(const std::string& path, const void* data, size_t size, bool keepPrevious) {
    const std::string temp = path + ".tmp";
    if (!WriteTemporary(temp, data, size)) return false;
    // The old file is kept aside first and becomes ".prev" only once the new one is in place: a
    // rename that fails leaves the previous copy as it was.
    const std::string prev = path + ".prev";
    const std::string prevTemp = prev + ".tmp";
    bool kept = false;
    // The old file could not be kept (links refused and no room for a copy): the ".prev" of an
    // earlier save waits aside to go once the new file is in place, or to come back should the
    // write fail. Left there it would pass for the file before this save.
    bool older = false;
    if (keepPrevious && ::access(path.c_str(), F_OK) == 0) {
        ::unlink(prevTemp.c_str());
        kept = KeepPrevious(path, prevTemp);
        if (!kept) {
            kvWriteDbgLine(path + ": could not keep the previous copy: " + std::strerror(errno) +
                           "; no older one stays in its place");
            if (IsRegularPath(prev)) {
                if (::rename(prev.c_str(), prevTemp.c_str()) != 0) {
                    const int failure = errno;
                    ::unlink(temp.c_str());
                    errno = failure;
                    return false;
                }
                older = true;
            }
        }
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int failure = errno;
        ::unlink(temp.c_str());
        if (kept) ::unlink(prevTemp.c_str());
        if (older) ::rename(prevTemp.c_str(), prev.c_str());
        errno = failure;
        return false;
    }
    if (kept && ::rename(prevTemp.c_str(), prev.c_str()) != 0) {
        kvWriteDbgLine(path + ": could not keep the previous copy: " + std::strerror(errno));
        ::unlink(prevTemp.c_str());
        // Not a copy of the file before this save: gone rather than taken for one.
        if (IsRegularPath(prev)) ::unlink(prev.c_str());
    }
    if (older) ::unlink(prevTemp.c_str());
    SyncFolderOf(path);
    Changed();
    return true;
}

bool TFile::MoveAside(const std::string& name, const std::string& suffix) { return MoveTo(name, name + suffix); }

bool TFile::MoveTo(const std::string& name, const std::string& newName) {
    std::string path, target;
    if (!TPathResolver::Resolve(name, TPathResolver::kForRead, path) ||
        !TPathResolver::Resolve(newName, TPathResolver::kForWrite, target))
        return false;
    if (!RenameNoReplace(path, target)) return false;
    Changed();
    return true;
}

bool TFile::CopyTo(const std::string& name, const std::string& newName) {
    std::string target;
    if (!TPathResolver::Resolve(newName, TPathResolver::kForWrite, target)) return false;
    if (::access(target.c_str(), F_OK) == 0) {
        errno = EEXIST;
        return false;
    }
    std::string data;
    if (!ReadAll(name, data)) return false;
    const std::string temp = target + ".tmp";
    if (!WriteTemporary(temp, data.data(), data.size())) return false;
    if (!RenameNoReplace(temp, target)) {
        const int failure = errno;
        ::unlink(temp.c_str());
        errno = failure;
        return false;
    }
    SyncFolderOf(target);
    Changed();
    return true;
}

bool TFile::LinkTo(const std::string& name, const std::string& newName) {
    if (gNoLinks) {
        errno = EPERM;
        return false;
    }
    std::string path, target;
    if (!TPathResolver::Resolve(name, TPathResolver::kForRead, path) ||
        !TPathResolver::Resolve(newName, TPathResolver::kForWrite, target) || ::link(path.c_str(), target.c_str()) != 0)
        return false;
    Changed();
    return true;
}

bool TFile::RemoveIfSame(const std::string& name, const Identity& identity) {
    Identity now;
    return Identify(name, now) && now == identity && Remove(name);
}

bool TFile::MoveLater(const std::string& name, const std::string& newName, std::vector<OldName>& later) {
    if (!Exists(name) || Exists(newName)) return false;
    if (LinkTo(name, newName) || CopyTo(name, newName)) {
        // Taken now that the new name is given: what the old name must still be when it goes.
        Identity identity;
        if (Identify(name, identity)) later.push_back({name, identity});
        return true;
    }
    // Neither a second name nor a copy (a file that cannot be read, a full disk): the file moves
    // at once. The record goes first, so that whoever ends before GiveUp leaves the move to be
    // taken back by the next TakeBackMoves; an empty file needs no room for bytes.
    const std::string record = name + kMovedTo + OwnName(newName);
    const bool recorded = WriteAtomic(record, "", 0);
    if (!MoveTo(name, newName)) {
        if (recorded) Remove(record);
        return false;
    }
    if (!recorded || !RemoveLater(record, later))
        kvWriteDbgLine(name + ": moved to " + newName + " with no record of the move");
    return true;
}

bool TFile::RemoveLater(const std::string& name, std::vector<OldName>& later) {
    Identity identity;
    if (!Identify(name, identity)) return false;
    later.push_back({name, identity});
    return true;
}

void TFile::GiveUp(const std::vector<OldName>& names) {
    for (const OldName& old : names) RemoveIfSame(old.name, old.identity);
}

std::vector<std::string> TFile::TakeBackMoves(const std::string& name, std::vector<OldName>& later) {
    std::vector<std::string> stayed;
    const std::string prefix = name + kMovedTo;
    std::string path;
    if (!TPathResolver::Resolve(prefix, TPathResolver::kForWrite, path)) return stayed;
    const std::string ownPrefix = path.substr(path.find_last_of('/') + 1);
    std::vector<std::string> records;
    if (DIR* folder = ::opendir(FolderOf(path).c_str())) {
        while (const dirent* entry = ::readdir(folder)) {
            const std::string own = entry->d_name;
            if (own.size() > ownPrefix.size() && own.compare(0, ownPrefix.size(), ownPrefix) == 0)
                records.push_back(own);
        }
        ::closedir(folder);
    }
    std::sort(records.begin(), records.end());
    const std::string folderName = name.substr(0, name.size() - OwnName(name).size());
    for (const std::string& own : records) {
        const std::string moved = folderName + own.substr(ownPrefix.size());
        const std::string record = folderName + own;
        if (IsRegularFile(moved)) {
            const bool taken = Exists(name);
            if (!taken && MoveTo(moved, name)) {
                kvWriteDbgLine(name + ": moved back from " + moved + ", where a move never finished had left it");
            } else {
                // Another file has taken the old name since (or the folder refuses the move): the
                // file moved stays where it is, and is named by whoever asked, until the record is
                // given up.
                kvWriteDbgLine(name + ": cannot be moved back from " + moved +
                               ", where a move never finished had left it: " +
                               (taken ? std::string("another file has taken its place") : std::strerror(errno)));
                stayed.push_back(moved);
                if (RemoveLater(record, later)) continue;
            }
        }
        Remove(record);
    }
    return stayed;
}

bool TFile::Remove(const std::string& name) {
    std::string path;
    if (!TPathResolver::Resolve(name, TPathResolver::kForWrite, path) || ::unlink(path.c_str()) != 0) return false;
    Changed();
    return true;
}

std::string TFile::FreeSuffix(const std::string& name, const std::string& suffix) {
    if (!Exists(name + suffix)) return suffix;
    for (int n = 2; n < 1000; ++n)
        if (!Exists(name + suffix + std::to_string(n))) return suffix + std::to_string(n);
    return std::string();
}

} // namespace GX50
