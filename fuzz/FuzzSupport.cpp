#include "FuzzSupport.h"

#include "framework/TPathResolver.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#ifdef KV_LIBFUZZER
#include <zlib.h>

#include <algorithm>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);
#endif

namespace fs = std::filesystem;

namespace FuzzSupport {

namespace {
std::string gUser;
std::string gMadeRoot;  // the folder this process made, removed when it exits

constexpr const char* kPrefix = "kvfuzz-";

void RemoveMadeRoot() {
    std::error_code ec;
    if (!gMadeRoot.empty()) fs::remove_all(gMadeRoot, ec);
}

// Ctrl-C (SIGINT) and SIGTERM end a process without its exit handlers: libFuzzer's handler
// leaves with _Exit, and the replay driver has none. The folder is removed from a handler of
// our own, which then hands the signal on. A signal may come in the middle of a malloc, so the
// handler makes system calls only: the path waits in a fixed buffer and folders are read with
// getdents64. The folders hold a few levels at most; deeper ones are left to the next start.
char gMadeRootPath[PATH_MAX];
constexpr int kStopSignals[] = {SIGINT, SIGTERM};
struct sigaction gPreviousActions[2];
constexpr int kMaxRemovedDepth = 16;

// True when name (in the folder parent) is gone, with all it held.
bool RemoveTreeAt(int parent, const char* name, int depth) {
    if (::unlinkat(parent, name, 0) == 0) return true;
    if ((errno != EISDIR && errno != EPERM) || depth > kMaxRemovedDepth) return false;
    const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return false;
    // Entries removed while a folder is read may hide others from the same pass: it is read
    // again while a pass removes something (a few times at most: another thread may be writing).
    bool removed = true;
    for (int pass = 0; removed && pass < 8 && ::lseek(folder, 0, SEEK_SET) == 0; ++pass) {
        removed = false;
        alignas(struct dirent64) char buffer[4096];
        for (ssize_t got; (got = ::getdents64(folder, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
                at += entry->d_reclen;
                if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
                if (RemoveTreeAt(folder, entry->d_name, depth + 1)) removed = true;
            }
        }
    }
    ::close(folder);
    return ::unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

void RemoveOnStopSignal(int number, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    RemoveTreeAt(AT_FDCWD, gMadeRootPath, 0);
    errno = savedErrno;
    const struct sigaction& previous = gPreviousActions[number == kStopSignals[0] ? 0 : 1];
    if (previous.sa_flags & SA_SIGINFO) {
        previous.sa_sigaction(number, info, context);  // libFuzzer's: "run interrupted; exiting"
    } else if (previous.sa_handler == SIG_DFL) {
        // Blocked while its handler runs: delivered, with its default action, on return.
        ::signal(number, SIG_DFL);
        ::raise(number);
    } else {
        previous.sa_handler(number);
    }
}

// Installed after libFuzzer's own handlers (the first input comes after them), which it calls.
// A signal the process ignores does not end it: the folder stays in use.
void RemoveMadeRootOnStopSignals() {
    for (int i = 0; i < 2; ++i) {
        struct sigaction previous {};
        if (::sigaction(kStopSignals[i], nullptr, &previous) != 0) continue;
        if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) continue;
        gPreviousActions[i] = previous;
        struct sigaction ours {};
        ours.sa_sigaction = RemoveOnStopSignal;
        ours.sa_flags = SA_SIGINFO;
        // The other signal waits while one removes.
        sigemptyset(&ours.sa_mask);
        for (int stop : kStopSignals) sigaddset(&ours.sa_mask, stop);
        ::sigaction(kStopSignals[i], &ours, nullptr);
    }
}

// A crash, a timeout or libFuzzer's own limits end a process without running its exit
// handlers: its folder (named after its process id) is removed by the next process that starts
// once no process of that id runs. Only this user's folders of that name are touched.
void RemoveFoldersOfEndedProcesses(const fs::path& temp) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(temp, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kPrefix, 0) != 0) continue;
        const size_t dash = name.find('-', std::strlen(kPrefix));
        if (dash == std::string::npos || dash == std::strlen(kPrefix)) continue;
        const std::string digits = name.substr(std::strlen(kPrefix), dash - std::strlen(kPrefix));
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
        const pid_t pid = pid_t(std::stol(digits));
        if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        struct stat info {};
        if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) continue;
        std::error_code removeError;
        fs::remove_all(entry.path(), removeError);
    }
}
} // namespace

void Setup() {
    if (!gUser.empty()) return;
    const fs::path temp = fs::temp_directory_path();
    RemoveFoldersOfEndedProcesses(temp);
    std::string pattern = (temp / (kPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
    std::string root;
    if (pattern.size() < sizeof gMadeRootPath && ::mkdtemp(pattern.data())) {
        root = gMadeRoot = pattern;
        std::atexit(RemoveMadeRoot);
        std::memcpy(gMadeRootPath, pattern.c_str(), pattern.size() + 1);
        RemoveMadeRootOnStopSignals();
    } else {
        root = (temp / "kvfuzz").string();
    }
    gUser = root + "/user";
    fs::create_directories(gUser);
    fs::create_directories(root + "/game");
    // Millions of runs would fill the log file; the lines still reach stderr.
    std::error_code ec;
    fs::create_symlink("/dev/null", gUser + "/debug.log", ec);
    GX50::TPathResolver::SetGameFolder(root + "/game");
    GX50::TPathResolver::SetUserFolder(gUser);
}

const std::string& UserDir() { return gUser; }

void WriteUserFile(const std::string& name, const uint8_t* data, size_t size) {
    std::ofstream out(gUser + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

#ifdef KV_LIBFUZZER

namespace {

// Texts inflated for mutation stay below this: the largest seeds are a few hundred
// kilobytes, and every mutation compresses the text again.
constexpr size_t kMaxMutatedText = 4u << 20;

// The whole text of the stream after the size word; false unless it ends within the limit.
bool InflateStored(const uint8_t* data, size_t size, std::vector<uint8_t>* text) {
    if (size < 5) return false;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(data + 4);
    stream.avail_in = uInt(size - 4);
    text->resize(std::min(kMaxMutatedText, std::max<size_t>(4 * size, 4096)));
    int result = Z_OK;
    for (;;) {
        stream.next_out = text->data() + stream.total_out;
        stream.avail_out = uInt(text->size() - stream.total_out);
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK || stream.avail_out != 0) break;
        if (text->size() == kMaxMutatedText) break;
        text->resize(std::min(kMaxMutatedText, 2 * text->size()));
    }
    text->resize(stream.total_out);
    inflateEnd(&stream);
    return result == Z_STREAM_END;
}

} // namespace

size_t MutateDeflatedText(uint8_t* data, size_t size, size_t maxSize, uint32_t (*sizeWord)(size_t)) {
    std::vector<uint8_t> text;
    if (maxSize > 4 && InflateStored(data, size, &text)) {
        // The text may grow by as much as the stored form may.
        const size_t length = text.size();
        const size_t room = std::min(kMaxMutatedText, length + maxSize);
        text.resize(room);
        text.resize(LLVMFuzzerMutate(text.data(), length, room));
        uLongf compressed = compressBound(uLong(text.size()));
        std::vector<uint8_t> stored(4 + compressed);
        if (compress2(stored.data() + 4, &compressed, text.data(), uLong(text.size()), Z_DEFAULT_COMPRESSION) == Z_OK &&
            4 + size_t(compressed) <= maxSize) {
            const uint32_t word = sizeWord(text.size());
            for (int i = 0; i < 4; ++i) stored[i] = uint8_t(word >> (8 * i));
            std::copy(stored.begin(), stored.begin() + 4 + compressed, data);
            return 4 + size_t(compressed);
        }
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}

#endif

} // namespace FuzzSupport
