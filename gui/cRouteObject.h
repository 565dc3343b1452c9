#pragma once
#include "framework/TVec2.h"
#include "scene/cObject.h"
#include "scene/cObjectHandle.h"

#include <string>
#include <vector>

class cController;

// A marker that moves along a polyline ("route", type code 12, set once its XML is loaded):
// the player drags it, the marker following the hand along the route, or scripts set its
// place ("SetRoutePosition"). Its place (value) is a fraction 0..1 of the route's length. Marker
// bands along the route fire "OnMarkerEnter" on every evaluation inside them and
// "OnMarkerLeave" once on the way out (the flag "$<index>" is raised meanwhile); connected
// routes follow the drag by their coefficient; a percent indicator object shows the place in
// its "text" graphic.
//
// The first route point is the object's own position. A route with only that point has
// length 0: its value stays 0 and drags do nothing. A drag keeps the offset between the marker
// and the cursor at the press: the marker goes to the place of the route nearest that point, so
// that a cursor let go of past an end leaves the marker exactly at that end, however the cursor
// got there (where a route folds back, the marker may pass to the nearer arm). A place within a
// thousandth of a route unit of an end is that end. With a move time the value eases toward
// the dragged place (target) on every update until it gets there, also after the cursor has
// stopped; the drag moves the target. Connected routes are resolved by name at activation and
// held weakly. Saved: "cur_value" and "start_value" beside cObject's state.
class cRouteObject : public cObject {
public:
    struct stRoutePoint {
        GX50::TVec2 position;
        float length = 0.0f;  // from the first point
    };
    struct stMarker {
        float place = 0.0f;
        float halfWidth = 0.0f;
        bool inside = false;
    };
    struct stConnection {
        std::string name;
        cObjectHandle object;
        float coef = 0.0f;
        bool parentClipping = false;
    };

    cRouteObject();
    ~cRouteObject() override;

    void Load(stXmlDoc* doc, TiXmlElement* element) override;
    void LoadSettings(stXmlDoc* doc, TiXmlElement* element) override;
    void Update(float dt) override;
    void FireEvent(int eventType, bool recursive) override;
    void OnActivate() override;

    static cObject* Create();

    // The script action: the place becomes distance / length, or, relative, moves by distance
    // along the route; clamped to 0..1, both value and target. The object is placed, connected
    // routes follow by their coefficient and markers are evaluated.
    void SetRoutePosition(float distance, bool relative);
    // Moves the object to the fraction f of the route (clamped), evaluates the markers and
    // refreshes the percent indicator.
    void Place(float f);
    // Moves the place by fraction of the route (a spinner's turn), as SetRoutePosition does.
    void MoveByFraction(float fraction);
    // A route turned by a spinner follows the spinner only, not the cursor's own movement.
    void SetDrivenBySpinner(bool driven) { mDrivenBySpinner = driven; }
    bool IsDrivenBySpinner() const { return mDrivenBySpinner; }

    float GetValue() const { return mValue; }
    float GetTarget() const { return mTarget; }
    float GetStartValue() const { return mStartValue; }
    float GetTotalLength() const { return mTotalLength; }
    float GetMoveTime() const { return mMoveTime; }
    const std::vector<stRoutePoint>& GetPoints() const { return mPoints; }
    const std::vector<stMarker>& GetMarkers() const { return mMarkers; }
    const std::vector<stConnection>& GetConnections() const { return mConnections; }
    // The percent indicator's text for the current place: the format (a string-table id, or
    // the format itself when the table does not know it) filled with the place in whole
    // percent, cut down (100 only at the end), through the type-safe formatter.
    std::string FormatIndicator() const;

protected:
    void SaveKindState(cSaveDocument& block) override;
    void LoadKindState(cSaveDocument& block) override;

private:
    // The fraction f clamped to 0..1, and an end when it lies within reach of one: sums of
    // fractions must not leave a marker a rounding short of its end.
    float ToPlace(float f) const;
    // The distance along the route of its place nearest point (in the parent's space); of
    // places equally near, the one nearest the target. The target's own distance on a route
    // of length 0.
    float NearestPlace(const GX50::TVec2& point) const;
    // The cursor in the parent's space; false without input or when the parent's matrix has
    // no inverse (the output is not touched then).
    bool CursorInParent(GX50::TVec2* out) const;
    // Moves the target by distance along the route; the value follows at once without a move
    // time.
    void MoveTargetBy(float distance);
    // The target becomes the fraction f; the value follows at once without a move time.
    void SetTarget(float f);
    void EvaluateMarkers();
    void UpdateIndicator();

    std::vector<stRoutePoint> mPoints;
    cController* mRouteController = nullptr;  // one reference
    std::vector<stMarker> mMarkers;
    std::vector<stConnection> mConnections;
    int mDragMode = 0;
    bool mPressed = false;
    bool mResting = false;
    bool mNeedsPlacing = false;
    bool mDrivenBySpinner = false;
    float mValue = 0.0f;
    float mTarget = 0.0f;
    float mStartValue = 0.0f;
    float mMoveTime = 0.0f;
    float mTotalLength = 0.0f;
    GX50::TVec2 mGrabOffset;  // the marker's position minus the cursor at the press
    std::string mIndicatorName;
    std::string mIndicatorFormat;
};
