/*
 * Headless test settings are read from environment variables into one shared static record. Get
 * fills it on its first call, and Reload resets and refills it. Read parses each variable, and
 * EnvUnsigned turns text into a number, or logs it and gives 0.
 */
#include "THeadlessSettings.h"
#include "kvWriteDbg.h"

#include <cstdlib>
#include <string>

namespace GX50 {

namespace {

THeadlessSettings& Settings() {
    static THeadlessSettings settings;
    return settings;
}
bool& Loaded() {
    static bool loaded = false;
    return loaded;
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// An unset or empty variable gives 0. So do "12x", a leading "-" (strtoul would wrap it) and
// anything past 32 bits, each logged. For example, "40" gives 40.
unsigned EnvUnsigned(const char* name) {
    const std::string text = Env(name);
    if (text.empty()) return 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    if (*end != '\0' || text[0] == '-' || value > 0xFFFFFFFFul) {
        kvWriteDbgLine(std::string(name) + "=" + text + ": not a number of 0 or more; ignored");
        return 0;
    }
    return unsigned(value);
}

void Read(THeadlessSettings& s) {
    const std::string headless = Env("KV_HEADLESS");
    // Any non-empty value other than "0" turns headless on, so "false" does too.
    s.headless = !headless.empty() && headless != "0";
    s.fixedFrameMs = EnvUnsigned("KV_FIXED_FRAME_MS");
    s.frameLimit = EnvUnsigned("KV_FRAME_LIMIT");
    s.replayFile = Env("KV_REPLAY_FILE");
    s.screenshot = Env("KV_SCREENSHOT");
    s.screenshotFrame = EnvUnsigned("KV_SCREENSHOT_FRAME");
}

} // namespace

const THeadlessSettings& THeadlessSettings::Get() {
    if (!Loaded()) {
        Read(Settings());
        Loaded() = true;
    }
    return Settings();
}

void THeadlessSettings::Reload() {
    Settings() = THeadlessSettings();
    Read(Settings());
    Loaded() = true;
}

} // namespace GX50
