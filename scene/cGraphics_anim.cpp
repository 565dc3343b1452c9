#include "scene/cGraphics.h"

#include "framework/TTexture.h"

#include <algorithm>
#include <cmath>

using GX50::TRect;

void cGraphics::SelectAnimationFrame(int i) {
    stGraphicsAnimation& a = mAnimation;
    if (a.frames.empty()) {
        mTexture.reset();
        return;
    }
    i = std::clamp(i, 0, int(a.frames.size()) - 1);
    a.currentFrame = i;
    const stAnimationFrame& f = a.frames[size_t(i)];
    // A frame whose texture is missing (or was never named) shows nothing.
    if (f.textureId >= 0 && size_t(f.textureId) < a.textures.size())
        mTexture = a.textures[size_t(f.textureId)];
    else
        mTexture.reset();
    mDrawParams.mSourceRect = TRect(f.left, f.top, f.right, f.bottom);
    mDrawParams.mFlags |= stDrawParams::kExplicitRect;
    mMatrixValid = false;
    mScreenRectValid = false;
}

bool cGraphics::AdvanceAnimation(float dt) {
    stGraphicsAnimation& a = mAnimation;
    const int n = int(a.frames.size());
    if (n == 0) return true;  // nothing to show and nothing that could end

    a.time += dt;
    if (a.time >= a.total) {
        if (a.loop && a.total > 0.0f) {
            a.time -= std::trunc(a.time / a.total) * a.total;
        } else {
            a.nextFrame = -1;
            SelectAnimationFrame(a.reverse ? 0 : n - 1);
            return false;
        }
    }

    // Rounding can bring time / total to 1 (or below 0 after a wrap): keep the frame in range.
    int frame = std::clamp(int(std::trunc(a.time / a.total * float(n))), 0, n - 1);
    if (a.reverse) frame = n - frame - 1;
    SelectAnimationFrame(frame);

    int next;
    if (!a.reverse)
        next = frame + 1 < n ? frame + 1 : (a.loop ? 0 : frame);
    else
        next = frame - 1 >= 0 ? frame - 1 : (a.loop ? n - 1 : frame);
    if (next == frame) {
        a.nextFrame = -1;
    } else {
        a.nextFrame = next;
        const int k = a.reverse ? n - frame - 1 : frame;
        a.blendFactor = (a.time - float(k) * a.frameDuration) / a.frameDuration;
    }
    return true;
}
