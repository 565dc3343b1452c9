/*
 * Sets up and tears down the folders a test process runs with, and writes and reads files there.
 * Setup makes one temporary root per process, with the user folder below it, and points the path
 * resolver at the data folder and that user folder. MakeTempDir places folders under the same
 * root, so Teardown's single removal clears everything. LogCapture adds a log sink for its
 * lifetime and keeps every line it receives.
 */
#include "support/TestEnv.h"

#include "framework/TPathResolver.h"
#include "framework/kvWriteDbg.h"

#include <sndfile.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace TestEnv {

namespace {
// The data folder comes from a macro set at build time.
std::string gData = KV_TEST_DATA_DIR;
std::string gTempRoot;
std::string gUser;
} // namespace

void Setup() {
    std::string pattern = (fs::temp_directory_path() / "kvtest-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the writable buffer itself and returns null on failure; in
    // that case the fixed "kvtest" folder is used instead of a unique one.
    gTempRoot = ::mkdtemp(pattern.data()) ? pattern : (fs::temp_directory_path() / "kvtest").string();
    gUser = gTempRoot + "/user";
    fs::create_directories(gUser);
    GX50::TPathResolver::SetGameFolder(gData);
    GX50::TPathResolver::SetUserFolder(gUser);
}

void Teardown() {
    std::error_code ec;
    // Setting KV_KEEP_TEST_FILES leaves the folder in place for inspection; the error_code form
    // makes a failed removal silent rather than throwing.
    if (!std::getenv("KV_KEEP_TEST_FILES")) fs::remove_all(gTempRoot, ec);
}

const std::string& DataDir() { return gData; }
const std::string& UserDir() { return gUser; }

std::string MakeTempDir(const std::string& name) {
    const fs::path dir = fs::path(gTempRoot) / name;
    std::error_code ec;
    // Anything left under that name by an earlier test is removed first, so the folder always
    // starts empty.
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    return dir.string();
}

void WriteFile(const std::string& path, const std::string& contents) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

bool WriteWav(const std::string& path, double seconds, float level) {
    fs::create_directories(fs::path(path).parent_path());
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    // The count is truncated: 0.3 seconds gives 2400 samples, and a negative or tiny length gives
    // none.
    std::vector<float> samples(size_t(seconds * 8000), level);
    const sf_count_t written = sf_write_float(file, samples.data(), sf_count_t(samples.size()));
    sf_close(file);
    return written == sf_count_t(samples.size());
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool FileExists(const std::string& path) { return fs::exists(path); }

} // namespace TestEnv

LogCapture::LogCapture() {
    // The sink keeps this pointer, which is why copying is deleted and the destructor removes the
    // sink.
    mId = GX50::AddLogSink([this](const std::string& line) { mLines.push_back(line); });
}

LogCapture::~LogCapture() { GX50::RemoveLogSink(mId); }

bool LogCapture::Contains(const std::string& fragment, const std::string& also) const {
    // An empty also matches any line, so a single fragment is enough.
    for (const std::string& line : mLines)
        if (line.find(fragment) != std::string::npos && (also.empty() || line.find(also) != std::string::npos))
            return true;
    return false;
}
