#include "scene/cGraphics.h"

#include "core/MathHelpers.h"
#include "framework/TTexture.h"
#include "scene/cGraphicsOwner.h"

#include <algorithm>
#include <cmath>

using GX50::TMat3;
using GX50::TRect;
using GX50::TTexture;
using GX50::TVec2;

bool cGraphics::HitTest(const TVec2& point) {
    if (!mLoaded || !mTexture) return false;

    // A collapsed matrix (scale 0) has no inverse; mapping through a stand-in identity would
    // make the graphic catch the mouse at untransformed screen coordinates.
    const TMat3& world = GetMatrix();
    if (!Mat3IsInvertible(world)) return false;
    const TVec2 local = Mat3TransformPoint(point, Mat3Inverse(world));
    const TRect& r = mDrawParams.mSourceRect;
    if (!(local.x >= 0.0f && local.y >= 0.0f && local.x < float(r.Width()) && local.y < float(r.Height())))
        return false;

    for (cGraphicsOwner* a = mOwner ? mOwner->GetOwnerParent() : nullptr; a; a = a->GetOwnerParent()) {
        if (!a->IsClipByBBox()) continue;
        const TRect box = a->GetBoundingRect();
        if (!(point.x >= float(box.left) && point.y >= float(box.top) && point.x < float(box.right) &&
              point.y < float(box.bottom)))
            return false;
    }

    if (!mPickMask) return true;
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    if (!mTexture->Lock(TTexture::kLockRead, &pixels, &pitch)) return false;
    // Clamped after the rectangle's offset, so that a rectangle reaching past the texture
    // never reads outside it.
    const int w = int(mTexture->GetWidth());
    const int h = int(mTexture->GetHeight());
    const int x = std::clamp(int(std::trunc(local.x)) + r.left, 0, w - 1);
    const int y = std::clamp(int(std::trunc(local.y)) + r.top, 0, h - 1);
    const bool opaque = (pixels[size_t(y) * pitch + size_t(x)] >> 24) > 0;
    mTexture->Unlock();
    return opaque;
}
