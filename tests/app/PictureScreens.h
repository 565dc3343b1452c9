#pragma once
// The displays the demo's 800 x 600 picture is tried on, scales below and above one: fullscreen
// desktops of other shapes (bars beside or above), and windows the window system keeps at
// another size than asked.

// A display the demo's picture is shown on.
struct stScreen {
    const char* name;
    int desktopWidth, desktopHeight;
    bool fullscreen;
    // What the window system gives: the desktop in fullscreen; a window asked at 800 x 600 that
    // it keeps at this size.
    unsigned width, height;
};
inline constexpr stScreen kScreens[] = {
    {"Fullscreen1024x576", 1024, 576, true, 1024, 576},          // 0.96, bars beside
    {"FullscreenPortrait768x1024", 768, 1024, true, 768, 1024},  // 0.96, bars above and below
    {"Fullscreen1920x1080", 1920, 1080, true, 1920, 1080},       // 1.8, bars beside
    {"WindowKept640x480", 1280, 800, false, 640, 480},           // 0.8, no bars
    {"WindowKept960x540", 1280, 800, false, 960, 540},           // 0.9, bars beside
    {"WindowKept600x800", 1280, 1024, false, 600, 800},          // 0.75, bars above and below
    {"WindowKept1280x720", 1600, 900, false, 1280, 720},         // 1.2, bars beside
    {"WindowKept1000x700", 1280, 800, false, 1000, 700},         // 1.17: the sides fall inside pixels
};
// The picture at its own size: where everything lies at scale one.
inline constexpr stScreen kScaleOne = {"Window800x600", 1280, 800, false, 800, 600};
