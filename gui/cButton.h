#pragma once
#include "scene/cObject.h"

namespace GUI {

// The push button: a scene object whose graphics 0 to 3 are the pictures of its states
// (normal, hover, pressed, disabled) and, with extended_graphics, graphics 4 to 7 a second set
// that follows the same state. The mouse events the game controller fires choose the state;
// the object's own scripts run as for any object. With a switch time the pictures cross-fade
// over the normal picture, which stays shown as a base layer. With check_by_bbox and no area,
// the first activation gives the button the rectangle of its first picture as hit area and
// takes the pictures out of the mouse test. Positions beyond the graphics list are skipped.
class cButton : public cObject {
public:
    enum State { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };

    cButton();

    void Load(stXmlDoc* doc, TiXmlElement* element) override;
    void FireEvent(int eventType, bool recursive) override;
    void CopyFrom(const cObject& source) override;
    void OnActivate() override;

    int GetState() const { return mState; }

    float state_switch_time = 0.0f;
    bool check_by_bbox = true;
    bool extended_graphics = false;

protected:
    // A loaded button is at rest, whatever the mouse did to it when it was saved (a door is
    // pressed when its click saves the game): its normal picture, or its disabled one.
    void LoadKindState(cSaveDocument& block) override;

private:
    // Shows the picture of state among graphics first..3 (and 4..7) with that fade time.
    void ShowStatePictures(int state, float fadeTime, int first, int extendedFirst);
    // The pictures of the current state at once (over the base layers with a switch time).
    void ShowRestingPictures();
    // Shows graphics i at once as a base layer.
    void ShowBaseLayer(size_t i);

    int mState = kNormal;
    int mPreviousState = kNormal;
};

} // namespace GUI
