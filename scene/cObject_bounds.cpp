/*
 * Computes cached screen-space bounding rectangles, with and without children, each guarded by its
 * own valid flag. InvalidateTransform clears matrices and both caches down the whole tree, and
 * RefreshBounds rebuilds them from the leaves up. The result takes in each graphic's screen
 * rectangle and the object's area, transformed when it is relative.
 */
#include "scene/cObject.h"

#include "core/MathHelpers.h"
#include "scene/cGraphics.h"

#include <algorithm>
#include <climits>

namespace {

// Used with r starting at INT_MAX/-INT_MAX, so the first rectangle united replaces it outright.
void Unite(GX50::TRect& r, const GX50::TRect& add) {
    r.left = std::min(r.left, add.left);
    r.top = std::min(r.top, add.top);
    r.right = std::max(r.right, add.right);
    r.bottom = std::max(r.bottom, add.bottom);
}

bool NonEmpty(const GX50::TRect& r) { return r.right > r.left && r.bottom > r.top; }

} // namespace

GX50::TRect cObject::GetBoundingRect(bool includeChildren) {
    // One cache per variant: the clip rectangle (without children) and the hit-test bounds of
    // ancestors (with children) must not answer for each other.
    if (includeChildren ? !mBoundsValid : !mOwnBoundsValid) ComputeBoundingRect(includeChildren);
    return includeChildren ? mBounds : mOwnBounds;
}

void cObject::ComputeBoundingRect(bool includeChildren) {
    GX50::TRect& out = includeChildren ? mBounds : mOwnBounds;
    (includeChildren ? mBoundsValid : mOwnBoundsValid) = true;

    // Objects clipped by their own box leave their children out.
    const bool children = includeChildren && !mChildren.empty() && !clip_by_bbox;
    if (mGraphics.empty() && mArea.right == mArea.left && mArea.bottom == mArea.top && !children) {
        out = GX50::TRect(0, 0, 0, 0);
        return;
    }
    // If nothing visible or non-empty is found, r stays inverted (left greater than right), and
    // NonEmpty then keeps a parent from taking it in.
    GX50::TRect r(INT_MAX, INT_MAX, -INT_MAX, -INT_MAX);
    for (cGraphics* g : mGraphics) {
        if (!g->IsVisible() || g->IsIgnoredInBBox()) continue;
        const GX50::TRect& screen = g->GetScreenRect();
        if (NonEmpty(screen)) Unite(r, screen);
    }
    if (NonEmpty(mArea)) {
        GX50::TRect area;
        GetArea(area, true);
        Unite(r, area);
    }
    if (children) {
        for (cObject* child : mChildren) {
            if (!child->visible || child == mCloseButton || child->ignore_in_bbox) continue;
            // Frame children whose names start with '$' are left out of the frame's bounds.
            if (mTypeCode == kTypeFrame && !child->name.empty() && child->name[0] == '$') continue;
            const GX50::TRect childRect = child->GetBoundingRect(true);
            if (NonEmpty(childRect)) Unite(r, childRect);
        }
    }
    out = r;
}

void cObject::GetArea(GX50::TRect& out, bool transformed) {
    // A non-relative area, or a request for the untransformed one, is returned as stored.
    if (!mAreaRelative || !transformed) {
        out = mArea;
        return;
    }
    const GX50::TMat3& m = UpdateMatrix();
    const GX50::TVec2 corners[4] = {{float(mArea.left), float(mArea.top)},
                                    {float(mArea.right), float(mArea.top)},
                                    {float(mArea.right), float(mArea.bottom)},
                                    {float(mArea.left), float(mArea.bottom)}};
    // All four corners are transformed, so a rotated area gives the larger box that encloses them.
    out = Mat3BoundingRect(m, corners);
}

void cObject::InvalidateTransform() {
    mMatrixValid = false;
    InvalidateBounds();
    for (cGraphics* g : mGraphics) {
        g->InvalidateMatrix();
        g->InvalidateScreenRect();
    }
    for (cObject* child : mChildren) child->InvalidateTransform();
}

void cObject::RefreshBounds() {
    // Clears cached matrices and screen rectangles first, so the rebuild does not reuse stale
    // ones.
    InvalidateTransform();
    // Bottom-up: each child's rectangle is in place before its parent's takes it in.
    struct Walk {
        static void Compute(cObject* o) {
            for (cObject* child : o->mChildren) Compute(child);
            o->ComputeBoundingRect(true);
        }
    };
    Walk::Compute(this);
}

void cObject::CenterGraphicsPivots() {
    for (cGraphics* g : mGraphics) {
        if (g->GetKind() == cGraphics::kParticleSystem) {
            // Particle systems are placed at the first graphic's pivot; when the particle system
            // is itself first, it takes its own pivot.
            g->SetPosition(mGraphics.front()->GetPivot());
        } else {
            const GX50::TRect r = g->GetRect();
            // A 100×40 rectangle gets its pivot at (50, 20).
            g->SetPivot(GX50::TVec2(float(r.Width()) / 2.0f, float(r.Height()) / 2.0f));
        }
        g->InvalidateMatrix();
    }
}

GX50::TVec2 cObject::GetScreenOrigin() { return Mat3TransformPoint(GX50::TVec2(0.0f, 0.0f), UpdateMatrix()); }

GX50::TVec2 cObject::GetBoundingCentre() {
    const GX50::TRect r = GetBoundingRect(true);
    // An object with empty bounds is centred on its own transformed origin.
    if (r.IsEmpty()) return GetScreenOrigin();
    // Edges add up in double, where they cannot overflow.
    return GX50::TVec2(float((double(r.left) + double(r.right)) * 0.5), float((double(r.top) + double(r.bottom)) * 0.5));
}
