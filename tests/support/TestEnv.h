#pragma once
#include <string>
#include <vector>

// The folders a test program runs with, and helpers to make files in them.
namespace TestEnv {

void Setup();
void Teardown();

// tests/data of the source tree (the game folder of every test).
const std::string& DataDir();
// The per-process temporary user folder ("user:").
const std::string& UserDir();
// A fresh empty folder below the temporary folder, for a test's own files.
std::string MakeTempDir(const std::string& name);

void WriteFile(const std::string& path, const std::string& contents);
// A mono 8 kHz 16-bit WAV of seconds of one constant sample level; false when it cannot be
// written.
bool WriteWav(const std::string& path, double seconds, float level = 0.5f);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

} // namespace TestEnv

// Collects every log line written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return mLines; }
    // True when some line contains every one of the given fragments.
    bool Contains(const std::string& fragment, const std::string& also = std::string()) const;
    void Clear() { mLines.clear(); }

private:
    int mId;
    std::vector<std::string> mLines;
};
