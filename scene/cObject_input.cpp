/*
 * Decides whether the mouse is over an object. AreaHitTest tests its area once and makes it the
 * mouse target on a hit. TrackMouseBySelf keeps a per-object inside flag and fires enter or leave
 * only when that flag flips.
 */
#include "scene/cObject.h"

#include "app/cApplication.h"
#include "core/MathHelpers.h"
#include "game/cGameController.h"
#include "media/cInputManager.h"
#include "scene/cGraphics.h"
#include "script/EventNames.h"

namespace {

// The test is half-open: with left 0 and right 10, x 9.5 is inside and x 10 is not.
bool Inside(const GX50::TRect& r, const GX50::TVec2& p) {
    return p.x >= float(r.left) && p.y >= float(r.top) && p.x < float(r.right) && p.y < float(r.bottom);
}

bool MousePosition(GX50::TVec2* out) {
    const cInputManager* input = gApplication ? gApplication->mInputManager : nullptr;
    if (!input) return false;
    *out = GX50::TVec2(float(input->mMouseX), float(input->mMouseY));
    return true;
}

} // namespace

bool cObject::AreaHitTest() {
    GX50::TVec2 mouse;
    if (!MousePosition(&mouse)) return false;
    GX50::TVec2 point = mouse;
    if (mAreaRelative) {
        // A collapsed object (scale 0) has no inverse; it covers nothing on the screen.
        const GX50::TMat3& m = UpdateMatrix();
        if (!Mat3IsInvertible(m)) return false;
        // A relative area is in the object's own coordinates, so the mouse is mapped back through
        // the inverse matrix.
        point = Mat3TransformPoint(mouse, Mat3Inverse(m));
    }
    if (!Inside(mArea, point)) return false;
    // Clipping ancestors are tested with the unmapped screen position.
    for (cObject* a = mParent; a; a = a->mParent) {
        if (a->clip_by_bbox && !Inside(a->GetBoundingRect(true), mouse)) return false;
    }
    SetAsMouseTarget();
    return true;
}

void cObject::TrackMouseBySelf() {
    if (!tracking_mouse_by_self || !enabled) return;
    cGameController* controller = GetGameController();
    if (!controller || !IsUnderInputReceiver()) return;
    if (!controller->mAllowInput) {
        FireEvent(EventType::OnMouseLeave, false);
        mMouseInside = false;
        return;
    }
    GX50::TVec2 mouse;
    if (!MousePosition(&mouse)) return;
    bool inside = false;
    if (!mArea.IsEmpty()) {
        GX50::TRect area;
        GetArea(area, true);
        inside = Inside(area, mouse);
    }
    // Graphics are tried from the last one back, stopping at the first hit.
    for (size_t i = mGraphics.size(); !inside && i-- > 0;) {
        cGraphics* g = mGraphics[i];
        inside = g->IsVisible() && g->IsEnabled() && g->HitTest(mouse);
    }
    if (inside == mMouseInside) return;
    mMouseInside = inside;
    FireEvent(inside ? EventType::OnMouseEnter : EventType::OnMouseLeave, false);
}
