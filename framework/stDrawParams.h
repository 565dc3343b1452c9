#pragma once
#include "TColor.h"
#include "TMat3.h"
#include "TRect.h"
#include "TVec2.h"

namespace GX50 {

// The sprite draw record a texture's sprite draw takes (TTexture::DrawSprite).
//  - mMatrix places the texture's source rectangle: a pixel (x, y) of the rectangle, counted from
//    its top-left corner and shifted by -mCenter, goes through mMatrix and then through the
//    renderer's world matrix.
//  - mColor tints (components above 1 are clamped: vertex colours cannot brighten); mAlpha
//    multiplies the tint's alpha.
//  - mSourceRect in texture pixels; all zero (or empty) means the whole texture.
//  - mFlags: kExplicitRect (4) marks a source rectangle chosen by the caller rather than the
//    whole texture; kDefaultFlags (8) is set by the graphics element. Drawing reads neither.
//  - mBlendMode: the blend numbering of TEffect; -1 takes the default 2-D effect's current mode.
struct stDrawParams {
    enum Flags { kExplicitRect = 4, kDefaultFlags = 8 };

    TMat3 mMatrix;
    TVec2 mCenter;
    TColor mColor{1.0f, 1.0f, 1.0f, 1.0f};
    float mAlpha = 1.0f;
    TRect mSourceRect;
    int mFlags = 0;
    int mBlendMode = -1;

    stDrawParams() = default;
    // Identity matrix (scaled only when scale is not exactly 1) translated to position; centre
    // (0, 0), white, the given alpha, the whole texture, flags 0, blend -1.
    stDrawParams(const TVec2& position, float alpha, float scale) : mAlpha(alpha) {
        if (scale != 1.0f) mMatrix = TMat3::Scale(scale);
        mMatrix.m[2][0] = position.x;
        mMatrix.m[2][1] = position.y;
        mMatrix.m[2][2] = 1.0f;
    }
};

} // namespace GX50

// The engine names the record without the namespace.
using stDrawParams = GX50::stDrawParams;
