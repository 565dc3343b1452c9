#pragma once
#include "framework/TRect.h"
#include "framework/TVec2.h"
#include "scene/cObject.h"
#include "scene/cObjectHandle.h"

#include <string>
#include <vector>

class cDraggedObject;

// An object the player drags with the mouse ("dragged", type code 10). Either it follows the
// cursor by itself (per-axis factors, kept inside a bounding object, stopped by its siblings,
// pulling connected dragged objects along), or, with "on_cursor_if_mousedown", it is handed to
// the game controller as the object held on the cursor. Releasing it over its complete area
// (or, on the cursor, over any object) fires that object's "OnUseItem" while a flag named after
// the dragged object is raised. Scripts hear "OnDragged" when it starts moving and
// "OnDraggingStop" when it rests or is released.
//
// The bounding, complete-area and connected objects are resolved by name at activation and
// held weakly: one deleted meanwhile counts as not found. Nothing beyond cObject's state is
// saved.
class cDraggedObject : public cObject {
public:
    struct stConnection {
        std::string name;
        GX50::TVec2 directions;  // factors of this object's step for the connected one
        cObjectHandle object;
    };

    cDraggedObject();

    void Load(stXmlDoc* doc, TiXmlElement* element) override;
    void LoadSettings(stXmlDoc* doc, TiXmlElement* element) override;
    void Update(float dt) override;
    void FireEvent(int eventType, bool recursive) override;
    void OnActivate() override;

    static cObject* Create();

    bool IsDragging() const { return mDragging; }
    // Ends a drag in progress as if it had never begun (the game saved with the button down):
    // the object and the objects it pulled go back where the press took them, "OnDraggingStop"
    // fires, and the release of that press uses nothing. On the cursor the game controller puts
    // the object back itself; only the drag ends here. Nothing happens when no drag is on.
    void PutBack();
    bool IsResting() const { return mResting; }
    const GX50::TVec2& GetDirections() const { return mDirections; }
    // A caller (a minigame) may lock an axis with 0.
    void SetDirections(const GX50::TVec2& directions) { mDirections = directions; }
    const std::vector<stConnection>& GetConnections() const { return mConnections; }
    cObject* GetBoundingObject() const { return mBounding.Get(); }
    cObject* GetCompleteAreaObject() const { return mCompleteArea.Get(); }

    // The bounding limit: the step s of rectangle r, limited by the bounding rectangle b (an
    // empty b limits nothing). A step that pushes no edge outward past b stands, so that an
    // object lying outside can come back; otherwise an object inside is clamped to b and one
    // outside does not move.
    static void LimitByBounds(int* sx, int* sy, const GX50::TRect& r, const GX50::TRect& b);

private:
    // Steps the object by (sx, sy) whole pixels: axes locked by the directions drop out, the
    // bounding object and collisions limit it, then the directions scale it. The vector the
    // position moved by.
    GX50::TVec2 Step(int sx, int sy);
    void LimitByCollisions(int* sx, int* sy);
    // Called on a connected object: moves it by amount along directions, as its own drag
    // would, with the cursor movement m of the object that pulls it.
    void FollowConnection(float amount, const GX50::TVec2& directions, int m);
    void ReportDragged();
    void ReportRest();
    void Press();
    void Release();
    // The object's and its connected objects' positions now, where a put-back returns them.
    void KeepPressPositions();

    bool mDraggedReported = false;
    std::string mBoundingName;
    std::string mCompleteAreaName;
    GX50::TVec2 mDirections{1.0f, 1.0f};
    GX50::TVec2 mGrabOffset;
    cObjectHandle mCompleteArea;
    GX50::TRect mStepRect;
    bool mDragging = false;
    bool mResting = false;
    bool mOnCursor = false;
    bool mAlwaysOnTop = false;
    bool mLeaveOnPlace = true;
    bool mCollisions = false;
    cObjectHandle mBounding;
    int mInsensitivity = 2;
    std::vector<stConnection> mConnections;
    // Where the press took the object and each connected object (parallel to mConnections).
    GX50::TVec2 mPressPosition;
    std::vector<GX50::TVec2> mConnectionPressPositions;
    // The drag of the press still held was put back: its release uses nothing.
    bool mPutBack = false;
    // On the cursor the game controller disables the object; it is enabled again at the
    // release when it was enabled at the press, so that it can be taken again.
    bool mEnabledAtPress = false;
};
