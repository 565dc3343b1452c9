#pragma once
#include <string>

namespace GX50 {

// The environment settings that let a program on the framework run without a display and be
// tested (docs/headless.md). Read once, at first use; Reload reads them again (tests).
//   KV_HEADLESS=1            no window shown, no message boxes, no browser
//   KV_FIXED_FRAME_MS=<ms>   TPlatform::GetTime advances by exactly this much per frame
//   KV_FRAME_LIMIT=<n>       the main loop ends after n frames
//   KV_REPLAY_FILE=<path>    timed mouse and key events to replay (TEventReplay)
//   KV_SCREENSHOT=<png>      write a screenshot ...
//   KV_SCREENSHOT_FRAME=<n>  ... of frame n (counted from 1); at exit when unset or 0
// A value that is not a number is logged and ignored.
class THeadlessSettings {
public:
    static const THeadlessSettings& Get();
    static void Reload();

    bool headless = false;
    unsigned fixedFrameMs = 0;     // 0: the real clock
    unsigned frameLimit = 0;       // 0: no limit
    std::string replayFile;
    std::string screenshot;
    unsigned screenshotFrame = 0;  // 0: at exit
};

} // namespace GX50
