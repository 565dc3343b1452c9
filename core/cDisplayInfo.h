#pragma once

// The display facts that lower layers need from the application (which sits above them and
// implements this): the preferences take the first profile's defaults from it, and the game
// controller answers "$widescreen" and "$fullscreen" with it.
class cDisplayInfo {
public:
    virtual ~cDisplayInfo() = default;
    // The desktop is wider than 4:3 (width / height as floats above 1.3333334).
    virtual bool IsDesktopWide() const = 0;
    // The window is in fullscreen mode.
    virtual bool IsFullscreen() const = 0;
    // The widescreen layout is in use.
    virtual bool IsWidescreenActive() const = 0;
    // The game allows the widescreen layout at all ("widescreen_default" of the configuration).
    virtual bool IsWidescreenAllowed() const = 0;
    // The widescreen window mode is wider than 4:3.
    virtual bool IsWidescreenWindowModeWide() const = 0;
    // The fullscreen option in effect: the player's, or fullscreen where the desktop forces it.
    virtual bool GetFullscreenOption() const = 0;
    // The desktop cannot hold the game's window: fullscreen, whatever the player chose.
    virtual bool IsFullscreenForced() const = 0;
};
