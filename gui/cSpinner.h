#pragma once
#include "framework/TVec2.h"
#include "scene/cObject.h"
#include "scene/cObjectHandle.h"

#include <string>
#include <vector>

namespace GUI {

// A rotary control: the player grabs the object and turns it around a centre with the mouse
// (or, with auto_track, it follows the mouse by itself). The rotation wraps at 360 or stays
// within limits, may move in steps, and raises "OnMarkerEnter", "OnMarker" and
// "OnMarkerLeave" with the transient flag "$<marker index>" set while it stands within snap
// degrees of a marker angle. Linked objects turn with it by a factor.
//
// Markers match across the 0/360 seam by circular distance: a marker m counts at angle a when
// min(|a - m|, 360 - |a - m|) <= snap (a marker at 358 with snap 5 matches at 355 and at 2).
// An explicit rotation pivot ("rotation_pivot_x"/"_y") is a screen point; without it the
// object's own pivot, through its world matrix, is the centre. Links are weak: a linked object
// that was destroyed is looked up again by name the next time the link is used.
class cSpinner : public cObject {
public:
    struct stLink {
        std::string name;
        cObjectHandle object;
        float rotation_factor = 0.0f;
        bool child_clipping = false;
        bool parent_clipping = false;
        // A route object moves along its route instead of turning: rotation_factor x t / 360
        // of its length for a turn t.
        bool is_route = false;
    };

    cSpinner();

    void Load(stXmlDoc* doc, TiXmlElement* element) override;
    void Update(float dt) override;
    void FireEvent(int eventType, bool recursive) override;
    void OnActivate() override;

    // The rotation in 0..360: reduced modulo 360 with wrap, clamped without.
    float GetNormalizedAngle() const;
    // The first marker, in list order, within snap degrees of the normalised angle; -1 none.
    int GetMarkerIndex() const;
    // Raises the marker events for the marker the spinner stands on now (see the class note).
    void CheckMarker();
    // angle kept within min_angle..max_angle (an arc through 0 when min_angle > max_angle);
    // an angle outside goes to the nearer limit, min_angle on a tie.
    float ApplyLimits(float angle) const;

    bool IsDragging() const { return mDragging; }
    int GetTurnDirection() const { return mTurnDirection; }
    const std::vector<float>& GetMarkers() const { return markers; }
    const std::vector<stLink>& GetLinks() const { return mLinks; }
    const GX50::TVec2& GetCentre() const { return mCentre; }

    bool auto_track = false;
    float min_angle = 0.0f;
    float max_angle = 360.0f;
    float angle_step = 1.0f;
    float marker_position = 0.0f;
    std::vector<float> markers;
    int snap = 0;
    bool wrap = true;
    float angle_range = 0.0f;

private:
    // Centre, mouse angles and grab offset taken at a grab (and with auto_track, the turn to
    // the mouse when turn is set).
    void Grab(bool turn);
    float MouseAngle() const;
    // The linked object, looked up again by name when it is gone.
    cObject* LinkObject(stLink& link);
    // Turns a plain link by value degrees.
    void TurnLink(stLink& link, float value, bool notify);

    bool mDragging = false;
    int mPreviousMarker = -1;
    float mCurrentMouseAngle = 0.0f;
    float mLastMouseAngle = 0.0f;
    float mGrabOffset = 0.0f;
    float mUnclampedAngle = 0.0f;
    GX50::TVec2 mCentre;
    GX50::TVec2 mRotationPivot;
    int mTurnDirection = 0;
    std::vector<stLink> mLinks;
};

} // namespace GUI
