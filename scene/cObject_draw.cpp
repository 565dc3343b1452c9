#include "scene/cObject.h"

#include "framework/TRenderer.h"
#include "framework/TTexture.h"
#include "framework/TURect.h"
#include "scene/cGraphics.h"
#include "scene/cRenderTargetManager.h"

#include <algorithm>
#include <cmath>

using GX50::TRenderer;

GX50::TURect cObject::ScreenClipRect(const GX50::TRect& box, const GX50::TMat4& world, const GX50::TURect& within) {
    // The box's edges in pixels, in double: an edge far outside the screen (an empty box's
    // sentinel) stays a number, and the clip in force cuts it down.
    const double sx = world[0], sy = world[5], tx = world[12], ty = world[13];
    const auto map = [](double v, double s, double t) {
        const double p = std::trunc(v * s + t);
        return std::isnan(p) ? 0.0 : p;
    };
    const double left = std::max(map(box.left, sx, tx), double(within.x));
    const double top = std::max(map(box.top, sy, ty), double(within.y));
    const double right = std::min(map(box.right, sx, tx), double(within.x) + double(within.w));
    const double bottom = std::min(map(box.bottom, sy, ty), double(within.y) + double(within.h));
    // An inverted box, or one wholly outside the clip in force, clips everything away.
    if (!(right > left) || !(bottom > top)) return GX50::TURect(within.x, within.y, 0, 0);
    return GX50::TURect(unsigned(left), unsigned(top), unsigned(right - left), unsigned(bottom - top));
}

void cObject::Draw() {
    if (mDestroyPending) return;
    if (GetOpacity() <= 0.0f || !mActivated || DrawThroughRenderTarget()) return;
    const cRunGuard guard;
    TRenderer* renderer = TRenderer::GetInstance();

    // 2. Clipping by the object's own box, inside the clip in force (the picture's: a box across
    // its edge would draw into the bars).
    const bool clip = clip_by_bbox && renderer;
    GX50::TURect savedClip;
    if (clip) {
        savedClip = renderer->GetClippingRectangle();
        renderer->SetClippingRectangle(ScreenClipRect(GetBoundingRect(false), renderer->GetWorldMatrix(), savedClip));
    }

    // 3.
    const float alpha = GetDrawAlpha();

    if (mMaskSequence.active) {
        // 4. Only the masked picture of the first graphic shows.
        if (mMaskSequence.texture && !mGraphics.empty()) {
            stDrawParams params;
            params.mMatrix = mGraphics[0]->GetMatrix();
            params.mAlpha = alpha;
            mMaskSequence.texture->DrawSprite(params);
        }
    } else {
        // 5-6. Graphics, then children, first to last; the bounds are re-read because a
        // graphic's event may change the lists.
        for (size_t i = 0; i < mGraphics.size(); ++i) mGraphics[i]->Draw(alpha);
        DrawContent(alpha);
        for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->Draw();
    }

    if (clip) renderer->SetClippingRectangle(savedClip);
    if (!mMaskSequence.active && mDrawHook) mDrawHook(this);
}

float cObject::GetDrawAlpha() const {
    // An object rendered into its own texture draws at full opacity there; the texture
    // carries the fade.
    const cRenderTargetManager& targets = cRenderTargetManager::Get();
    if (use_render_target && targets.GetCurrentObject() == this) return 1.0f;
    if (targets.IsRendering() && !targets.IsRenderingReserved()) return GetOpacity();
    return GetAbsoluteAlpha();
}

bool cObject::DrawThroughRenderTarget() {
    cRenderTargetManager& targets = cRenderTargetManager::Get();
    if (use_render_target && !targets.IsRendering()) {
        if (std::shared_ptr<GX50::TTexture> texture = targets.RemoveRenderedObject(this)) {
            stDrawParams params;
            params.mAlpha = GetOpacity();
            params.mMatrix = GX50::TMat3::Translation(-cRenderTargetManager::GetSceneShift(), 0.0f);
            texture->DrawSprite(params);
            return true;
        }
    }
    if (targets.IsDrawnThrough()) return true;
    // The pass that renders the scene behind this object stops at the object itself.
    if (mBackRenderTarget && !use_render_target && targets.IsRendering() && targets.GetCurrentObject() == this) {
        targets.SetDrawnThrough(true);
        return true;
    }
    return false;
}

void cObject::UpdateMaskTexture() {
    if (mGraphics.empty()) return;
    const GX50::TRect rect = mGraphics[0]->GetRect();
    const int width = rect.Width();
    const int height = rect.Height();
    // Made once and again only when the first graphic changes size: a render target a frame
    // would churn video memory.
    if (mMaskSequence.texture && width == mMaskSequence.width && height == mMaskSequence.height) return;
    mMaskSequence.texture.reset();
    mMaskSequence.width = width;
    mMaskSequence.height = height;
    if (width <= 0 || height <= 0) return;
    mMaskSequence.texture = GX50::TTexture::Create(unsigned(width), unsigned(height), true, 1);
}

void cObject::RenderMaskSequence() {
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer || !mMaskSequence.texture || mGraphics.empty()) return;
    const std::shared_ptr<GX50::TTexture>& texture = mMaskSequence.texture;
    // The texture is reused from frame to frame: start from transparent.
    renderer->FillRect(GX50::TURect(0, 0, texture->GetWidth(), texture->GetHeight()), GX50::TColor(0, 0, 0, 0),
                       texture);
    if (!renderer->BeginRenderTarget(texture)) return;
    if (renderer->Begin2d()) {
        mGraphics[0]->DrawAtPosition(GX50::TVec2(0.0f, 0.0f));
        for (const cObjectHandle& handle : mMaskSequence.objects) {
            cObject* mask = handle.Get();
            if (!mask || !mask->enabled) continue;
            if (!mask->mGraphics.empty()) mask->mGraphics[0]->SetBlendMode(4);
            mask->SetVisible(true, 0.0f, false);
            mask->Draw();
            mask->SetVisible(false, 0.0f, false);
        }
        renderer->End2d();
    }
    renderer->EndRenderTarget();
}
