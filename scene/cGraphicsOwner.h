#pragma once
#include "framework/TMat3.h"
#include "framework/TRect.h"

// What a graphics element asks of the scene object that holds it. The scene object implements
// it; tests use small owners of their own. The graphic never owns its owner.
class cGraphicsOwner {
public:
    // Event types a graphic raises on its owner (indices into the shared event table).
    enum {
        kEventTransformEnd = 3,
        kEventAnimationEnd = 13,
        kEventParticlesEnd = 20,
        kEventVideoEnd = 21,
        kEventEffectEnd = 25,
        kEventTextChanged = 41,
    };

    virtual ~cGraphicsOwner() = default;

    // Runs the owner's event of that type (its actions and scripts).
    virtual void FireEvent(int eventType, bool recursive) = 0;
    // The owner's absolute matrix, rebuilt first when it is not valid. Rebuilding it invalidates
    // the matrices of the owner's graphics.
    virtual const GX50::TMat3& GetWorldMatrix() = 0;
    virtual bool IsWorldMatrixValid() const = 0;
    // The owner's parent (null for a root), for the clipping ancestors of a hit test.
    virtual cGraphicsOwner* GetOwnerParent() const = 0;
    // True when the owner clips by its bounding box ("clip_by_bbox").
    virtual bool IsClipByBBox() const = 0;
    // The owner's bounding rectangle on the screen (right and bottom exclusive).
    virtual GX50::TRect GetBoundingRect() = 0;
    // The owner's "area" rectangle; with transformed, a relative area through its matrix.
    virtual void GetArea(GX50::TRect& out, bool transformed) = 0;
    // Makes the owner the game controller's mouse target of this frame (a graphic of it was
    // hit by the mouse).
    virtual void SetAsMouseTarget() = 0;
};
