#include "FuzzSupport.h"

#include "framework/TPathResolver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
    if (::mkdtemp(pattern.data())) {
        root = gMadeRoot = pattern;
        std::atexit(RemoveMadeRoot);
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
