/*
 * Draws a graphic in a fixed order: occlusion gate, opacity, shadow, matrix, blend adjustment,
 * texture, the kind part's extra drawing, and the glint. The shadow is drawn by calling Draw again
 * with the shadow switched off. Texture drawing goes to the kind part first and otherwise to
 * DrawPlainTexture. DrawPlainTexture picks a sprite or a repeating quad, and the quad gets its
 * corners and UVs from GetTextureRange. Alpha, colour and blend mode in mDrawParams are changed
 * for a draw and put back before returning.
 */
#include "scene/cGraphics.h"

#include "framework/TColor32.h"
#include "framework/TEffect.h"
#include "framework/TRenderer.h"
#include "framework/TTexture.h"
#include "framework/TVertexSet.h"
#include "scene/cGlintEffect.h"
#include "scene/cGraphicsKindPart.h"
#include "scene/cGraphicsOwner.h"
#include "scene/stGraphicsHooks.h"

#include <algorithm>
#include <cmath>

using GX50::TColor;
using GX50::TMat3;
using GX50::TRect;
using GX50::TTexture;
using GX50::TVec2;

void cGraphics::Draw(float alpha) {
    // 1. The occlusion skip.
    if (gOcclusionPass && gOcclusionTarget) {
        // During an occlusion pass every graphic ahead of the target is skipped. Reaching the
        // target clears it, so the target and every graphic after it draw.
        if (gOcclusionTarget != this) return;
        gOcclusionTarget = nullptr;
    } else if (gOcclusionTarget == this) {
        gOcclusionTarget = nullptr;
    }

    // 2-3.
    if (mExternalOpacity && mVisible) SetOpacity(std::clamp(*mExternalOpacity, 0.0f, 1.0f));
    // The negated test also turns away a NaN opacity or alpha.
    if (!(GetOpacity() > 0.0f && alpha > 0.0f)) return;

    // 4.
    if (mShadow) DrawShadow(alpha);

    // 5.
    GetMatrix();
    // For example, opacity 0.5 drawn at alpha 0.8 gives 0.4.
    mDrawParams.mAlpha = GetOpacity() * alpha;
    const int blend = mDrawParams.mBlendMode;
    if (blend == GX50::TEffect::kBlendNormal && gGraphicsHooks.isRenderingToTarget &&
        gGraphicsHooks.isRenderingToTarget())
        mDrawParams.mBlendMode = GX50::TEffect::kBlendNormalTarget;

    // 6-8.
    if (mTexture && !(mKindPart && mKindPart->DrawTexture(*this))) DrawPlainTexture();
    if (mKindPart) mKindPart->DrawExtra(*this, mDrawParams.mAlpha);

    // 9.
    if (mGlintEffect && !mGlintEffect->IsFinished()) {
        // The glint follows the matrix that GetMatrix built for this frame.
        mGlintEffect->SetMatrix(mDrawParams.mMatrix);
        mGlintEffect->Draw();
    }
    mDrawParams.mBlendMode = blend;
}

void cGraphics::DrawPlainTexture() {
    if (!mTexture) return;
    // A plain sprite is drawn only with no UV offset and no texture mode; anything else needs the
    // repeating quad.
    if (mUVOffset.x == 0.0f && mUVOffset.y == 0.0f && !mTextureMode)
        mTexture->DrawSprite(mDrawParams);
    else
        DrawTiledQuad();
}

bool cGraphics::GetTextureRange(const TRect& rect, TVec2& uv0, TVec2& uv1, TVec2* corners) {
    if (!mTexture) return false;
    // Works on a copy, so mDrawParams is left unchanged.
    stDrawParams params = mDrawParams;
    params.mMatrix = GetMatrix();
    params.mSourceRect = rect;
    params.mFlags |= stDrawParams::kExplicitRect;
    TVec2 unused[4];
    mTexture->GetDrawCorners(params, corners ? corners : unused, uv0, uv1);
    uv0 += mUVOffset;
    uv1 += mUVOffset;
    // uv0.y grows and uv1.y shrinks by 1/h. For a 64-pixel-high rect that is 0.015625 each. A
    // zero-height rect skips this to avoid dividing by zero.
    const float h = float(rect.Height());
    if (h != 0.0f) {
        uv0.y += 1.0f / h;
        uv1.y -= 1.0f / h;
    }
    return true;
}

void cGraphics::DrawTiledQuad() {
    GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
    TVec2 corners[4], uv0, uv1;
    // In texture mode the texture-mode rect gives the range instead of the source rect.
    if (!renderer || !GetTextureRange(mTextureMode ? mTextureModeRect : mDrawParams.mSourceRect, uv0, uv1, corners))
        return;

    GX50::TVertex verts[4];
    GX50::TRenderer::CreateVertsFromRect(verts, corners, uv0, uv1, mDrawParams.mColor, mDrawParams.mAlpha);
    GX50::TBasicEffect* effect = renderer->GetDefault2dEffect();
    effect->SetTexture(mTexture);
    // Repeat mode lets UVs past 0..1 tile the texture.
    effect->SetTextureMapMode(GX50::TBasicEffect::kRepeat, GX50::TBasicEffect::kRepeat);
    effect->SetBlendMode(mDrawParams.mBlendMode);
    renderer->DrawVertices(GX50::TRenderer::kTriangleFan, GX50::TVertexSet(verts, 4), 4);
    // The default effect is shared, so clamp mode, normal blending and no texture are put back for
    // the draws that follow.
    effect->SetTextureMapMode(GX50::TBasicEffect::kClamp, GX50::TBasicEffect::kClamp);
    effect->SetBlendMode(GX50::TEffect::kBlendNormal);
    effect->SetTexture(nullptr);
}

void cGraphics::DrawAnimationFrame() {
    const stGraphicsAnimation& a = mAnimation;
    // A cross-fade needs a next frame in range and additive blending; otherwise only the current
    // frame is drawn.
    const bool crossFade = a.nextFrame >= 0 && size_t(a.nextFrame) < a.frames.size() &&
                           mDrawParams.mBlendMode == GX50::TEffect::kBlendAdditive;
    if (!crossFade) {
        DrawPlainTexture();
        return;
    }
    const float alpha = mDrawParams.mAlpha;
    if (mTexture) {
        // For example, blendFactor 0.25 at alpha 0.8 draws the current frame at 0.6 and the next
        // frame at 0.2.
        mDrawParams.mAlpha = alpha * (1.0f - a.blendFactor);
        mTexture->DrawSprite(mDrawParams);
    }

    const stAnimationFrame& next = a.frames[size_t(a.nextFrame)];
    // When the next frame has no texture, only the faded current frame shows, and the alpha is
    // restored.
    if (next.textureId < 0 || size_t(next.textureId) >= a.textures.size() || !a.textures[size_t(next.textureId)]) {
        mDrawParams.mAlpha = alpha;
        return;
    }
    // The next frame sits where the current one would with its own offset: same base and owner
    // matrix as the world matrix.
    stDrawParams params = mDrawParams;
    const TMat3 base = mExternalMatrix ? *mExternalMatrix : cTransformation::GetMatrix();
    params.mMatrix = TMat3::Translation(next.offset.x, next.offset.y) * base;
    if (mOwner) params.mMatrix = params.mMatrix * mOwner->GetWorldMatrix();
    params.mSourceRect = TRect(next.left, next.top, next.right, next.bottom);
    params.mFlags |= stDrawParams::kExplicitRect;
    params.mAlpha = alpha * a.blendFactor;
    a.textures[size_t(next.textureId)]->DrawSprite(params);
    mDrawParams.mAlpha = alpha;
}

void cGraphics::DrawShadow(float alpha) {
    const TColor color = mDrawParams.mColor;
    const TVec2 position = GetPosition();
    mDrawParams.mColor = mShadowColor;
    mShadow = false;
    const float shadowAlpha = alpha * mShadowColor.a;

    if (!mStroke) {
        SetPosition(position + mShadowOffset);
        Draw(shadowAlpha);
    } else {
        // Copies at every step from -offset to +offset along each axis, the middle left out.
        // The steps are counted in whole numbers so that float sums never miss the middle.
        const float offsets[2] = {mShadowOffset.x, mShadowOffset.y};
        for (int axis = 0; axis < 2; ++axis) {
            const float o = offsets[axis];
            // A zero, negative or NaN offset on an axis gives no copies along it.
            if (!(o > 0.0f)) continue;
            // Example: offset 2.5 gives whole 2, count 4 and step 1.25, so copies at -2.5, -1.25,
            // 1.25 and 2.5. Offset 0.5 gives whole 0 and a single copy at -0.5.
            const int whole = int(std::trunc(o));
            const int count = whole > 0 ? 2 * whole : 0;
            const float step = whole > 0 ? o / float(whole) : 0.0f;
            for (int i = 0; i <= count; ++i) {
                if (whole > 0 && i == whole) continue;
                const float d = -o + float(i) * step;
                SetPosition(axis == 0 ? position + TVec2(d, 0.0f) : position + TVec2(0.0f, d));
                Draw(shadowAlpha);
            }
        }
    }

    // Colour, flag and position are restored so the main draw that follows uses the graphic's own
    // values.
    mDrawParams.mColor = color;
    mShadow = true;
    SetPosition(position);
}

void cGraphics::DrawAtPosition(const TVec2& position) {
    // The kind part can prepare its state before the plain positioned draw.
    if (mKindPart) mKindPart->BeforeDrawAtPosition(*this);
    stDrawParams params = mDrawParams;
    // Only a translation is used; the graphic's own transform, colour and opacity are left out.
    params.mMatrix = TMat3::Translation(position.x, position.y);
    params.mColor = TColor(1.0f, 1.0f, 1.0f, 1.0f);
    params.mAlpha = 1.0f;
    if (mTexture && !(mKindPart && mKindPart->DrawTextureWith(*this, params))) mTexture->DrawSprite(params);
    if (mKindPart) mKindPart->DrawAtMatrix(*this, params.mMatrix);
}

void cGraphics::DrawWithMatrix(const TMat3& matrix, unsigned color, float alpha, const int* rect) {
    // Nothing is drawn without a texture or with a non-positive or NaN alpha.
    if (!mTexture || !(alpha > 0.0f)) return;
    stDrawParams params = mDrawParams;
    params.mMatrix = matrix;
    params.mColor = GX50::TColor32(color).ToColor();
    params.mAlpha = alpha;
    if (rect) {
        // The array is read as left, top, right, bottom.
        params.mSourceRect = TRect(rect[0], rect[1], rect[2], rect[3]);
        params.mFlags |= stDrawParams::kExplicitRect;
    }
    mTexture->DrawSprite(params);
}
