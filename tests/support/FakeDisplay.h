#pragma once
#include "core/cDisplayInfo.h"

// Display facts set by the test, for the preferences and the game controller.
struct FakeDisplay : cDisplayInfo {
    bool desktopWide = true;
    bool fullscreen = false;
    bool widescreen = false;
    bool widescreenAllowed = true;
    bool widescreenWindowModeWide = false;
    bool fullscreenOption = false;
    bool fullscreenForced = false;
    bool IsDesktopWide() const override { return desktopWide; }
    bool IsFullscreen() const override { return fullscreen; }
    bool IsWidescreenActive() const override { return widescreen; }
    bool IsWidescreenAllowed() const override { return widescreenAllowed; }
    bool IsWidescreenWindowModeWide() const override { return widescreenWindowModeWide; }
    bool GetFullscreenOption() const override { return fullscreenOption; }
    bool IsFullscreenForced() const override { return fullscreenForced; }
};
