#pragma once
#include "scene/cObject.h"

namespace GUI {

// A click-anywhere skip button: a release of the left mouse button anywhere on the screen
// counts as a click on it while it is visible, enabled and the game controller takes input.
// What skipping does is the object's own "OnMouseClick" script. One release clicks it once,
// also when the release lands on the button itself (the mouse dispatch clicks it then too).
class cSkip : public cObject {
public:
    cSkip();
    void Update(float dt) override;
    void FireEvent(int eventType, bool recursive) override;

private:
    // Set by the click of the current release; cleared once the button is no longer released.
    bool mClickedThisRelease = false;
};

} // namespace GUI
