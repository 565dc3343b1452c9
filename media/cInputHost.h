#pragma once
#include "framework/TMat4.h"

// What the input manager needs from the application, which sits above it and implements this:
// the display matrix (its 2-D part maps design coordinates to the screen), whether the game
// window is active, and whether the drawn cursor is drawn while the default cursor is current.
class cInputHost {
public:
    virtual ~cInputHost() = default;
    virtual GX50::TMat4 GetDisplayMatrix() const = 0;
    virtual bool IsWindowActive() const = 0;
    virtual bool GetDrawDefaultPointer() const = 0;
};
