#pragma once
#include <string>

namespace GX50 {

class TStringTable;

// Process-wide platform services. This part holds the configuration values that the
// engine sets at start-up; the display, time and cursor services sit beside them.
class TPlatform {
public:
    // Configuration keys.
    static const char* const kGameName;
    static const char* const kPublisherName;
    static const char* const kEncryptionKey;
    static const char* const kInstallKey;
    static const char* const kAlwaysAllowWindowed;
    static const char* const kVsyncWindowedMode;
    static const char* const kGameVersion;
    static const char* const kWindowTitle;

    static TPlatform* GetInstance();

    // Any key may be set; an unset key reads as the given default.
    static void SetConfig(const std::string& key, const std::string& value);
    static std::string GetConfig(const std::string& key, const std::string& defaultValue = std::string());

    // The localized string table (loaded on first use).
    static TStringTable* GetStringTable();
};

} // namespace GX50
