/*
 * Keeps the engine's configuration as string pairs in one process-wide map and serves the platform
 * singleton. Setting the game or publisher name also resets the log file.
 */
#include "TPlatform.h"
#include "TPathResolver.h"
#include "kvWriteDbg.h"

#include <map>

namespace GX50 {

const char* const TPlatform::kGameName = "game_name";
const char* const TPlatform::kPublisherName = "publisher_name";
const char* const TPlatform::kEncryptionKey = "encryption_key";
const char* const TPlatform::kInstallKey = "install_key";
const char* const TPlatform::kAlwaysAllowWindowed = "always_allow_windowed";
const char* const TPlatform::kVsyncWindowedMode = "vsync_windowed_mode";
const char* const TPlatform::kGameVersion = "game_version";
const char* const TPlatform::kWindowTitle = "window_title";

namespace {
// A function-local static is built on its first call, so SetConfig works even from other static
// initializers.
std::map<std::string, std::string>& Config() {
    static std::map<std::string, std::string> config;
    return config;
}
} // namespace

TPlatform* TPlatform::GetInstance() {
    static TPlatform instance;
    return &instance;
}

void TPlatform::SetConfig(const std::string& key, const std::string& value) {
    Config()[key] = value;
    // The user folder depends on these two; the log reopens there.
    if (key == kGameName || key == kPublisherName) ResetLogFile();
}

// Returns a copy. Only an absent key gives the default; a key set to "" reads as "".
std::string TPlatform::GetConfig(const std::string& key, const std::string& defaultValue) {
    auto it = Config().find(key);
    return it == Config().end() ? defaultValue : it->second;
}

} // namespace GX50
