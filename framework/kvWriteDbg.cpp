#include "kvWriteDbg.h"
#include "TPathResolver.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

namespace {

struct LogState {
    std::mutex mutex;  // the audio layer's threads may log too
    std::map<int, GX50::TLogSink> sinks;
    int nextId = 1;
    FILE* file = nullptr;
    bool fileTried = false;
    bool writing = false;  // resolving the log path may itself log
    bool held = false;     // HoldLogFile: lines wait in kept instead of the file
    std::vector<std::string> kept;
};

// Start-up logs a few lines before the hold ends; a flood beyond this still reaches stderr.
constexpr size_t kMaxKeptLines = 1024;

LogState& State() {
    static LogState* s = new LogState();  // never destroyed: static destructors may still log
    return *s;
}

void OpenLogFile(LogState& s) {
    if (s.file || s.fileTried) return;
    std::string path;
    if (!GX50::TPathResolver::UserFolderAvailable()) return;  // retry on a later line
    s.fileTried = true;
    if (GX50::TPathResolver::Resolve("user:debug.log", GX50::TPathResolver::kForWrite, path))
        s.file = std::fopen(path.c_str(), "w");
}

void WriteToFile(LogState& s, const std::string& line) {
    OpenLogFile(s);
    if (s.file) {
        std::fprintf(s.file, "%s\n", line.c_str());
        std::fflush(s.file);
    }
}

} // namespace

void kvWriteDbgLine(const std::string& line) {
    LogState& s = State();
    std::vector<GX50::TLogSink> sinks;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.writing) {
            std::fprintf(stderr, "%s\n", line.c_str());
            return;
        }
        s.writing = true;
        std::fprintf(stderr, "%s\n", line.c_str());
        if (!s.held) WriteToFile(s, line);
        else if (s.kept.size() < kMaxKeptLines) s.kept.push_back(line);
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
        s.writing = false;
    }
    for (auto& sink : sinks) sink(line);
}

void kvWriteDbg(const char* format, ...) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    kvWriteDbgLine(buffer);
}

namespace GX50 {

int AddLogSink(TLogSink sink) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    const int id = s.nextId++;
    s.sinks[id] = std::move(sink);
    return id;
}

void RemoveLogSink(int id) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sinks.erase(id);
}

void HoldLogFile() {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.held = true;
}

void ReleaseLogFile(bool keep) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.held) return;
    s.held = false;
    std::vector<std::string> kept;
    kept.swap(s.kept);
    if (keep) {
        s.writing = true;
        for (const std::string& line : kept) WriteToFile(s, line);
        s.writing = false;
        return;
    }
    // The folder is not ours: no line may reach a file in it, not even at exit.
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.fileTried = true;
}

void ResetLogFile() {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.fileTried = false;
}

} // namespace GX50
