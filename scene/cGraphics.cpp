/*
 * Implements the graphic: a reference-counted drawable with its own transformation. It covers the
 * texture and source rectangle, a cached world matrix and screen rectangle, fades, a sparkle
 * effect and an attached controller, and it hands kind-specific work to a kind part. Update runs
 * its per-frame steps in a fixed order. Globals hold the occlusion target, chosen by
 * OfferAsOcclusionTarget and cleared when that graphic is destroyed, together with two drawing
 * flags.
 */
#include "scene/cGraphics.h"

#include "app/cApplication.h"
#include "core/MathHelpers.h"
#include "framework/TPlatform.h"
#include "framework/TTexture.h"
#include "media/cImageReloader.h"
#include "media/cInputManager.h"
#include "scene/cController.h"
#include "scene/cGlintEffect.h"
#include "scene/cGraphicsKindPart.h"
#include "scene/cGraphicsKindRegistry.h"
#include "scene/cGraphicsOwner.h"
#include "scene/stGraphicsHooks.h"

#include <algorithm>
#include <climits>
#include <cmath>

using GX50::TMat3;
using GX50::TRect;
using GX50::TTexture;
using GX50::TVec2;

cGraphics* gOcclusionTarget = nullptr;
bool gOcclusionPass = false;
bool gSceneDrawing = false;

cGraphics::cGraphics() {
    mDrawParams.mFlags = stDrawParams::kDefaultFlags;
    mDrawParams.mBlendMode = -1;
    // The part is made for the default kind; SetKind replaces it.
    mKindPart = cGraphicsKindRegistry::Create(mKind);
}

cGraphics::~cGraphics() {
    // The reloader keeps the address of mTexture; it must not outlive it.
    gImageReloader.Unregister(&mTexture);
    // The hook is called only when it is installed and this graphic has a glint.
    if (mGlint && gGraphicsHooks.removeGlint) gGraphicsHooks.removeGlint(this);
    if (gOcclusionTarget == this) gOcclusionTarget = nullptr;
    // A video graphic listens for texture refreshes; the platform must not call a dead one.
    GX50::TPlatform::OrphanTextureRefreshListener(this);
    mKindPart.reset();
    mGlintEffect.reset();
}

void cGraphics::Release() {
    // Deleting at zero or below requires the graphic to be heap-allocated.
    if (--mRefCount <= 0) delete this;
}

void cGraphics::SetKind(int kind) {
    mKind = kind;
    // Replacing the part discards any state the old part held.
    mKindPart = cGraphicsKindRegistry::Create(kind);
}

void cGraphics::FireOwnerEvent(int eventType) {
    if (mOwner) mOwner->FireEvent(eventType, false);
}

void cGraphics::SetShadow(const TVec2& offset, const GX50::TColor& color) {
    // A zero offset turns the shadow off and keeps the previous offset and colour.
    mShadow = offset.x * offset.x + offset.y * offset.y > 0.0f;
    if (mShadow) {
        mShadowOffset = offset;
        mShadowColor = color;
    }
}

void cGraphics::SetTextureMode(int width, int height) {
    mTextureModeRect = TRect(0, 0, width, height);
    mTextureMode = true;
}

void cGraphics::SetTexture(std::shared_ptr<TTexture> texture, const int* rect) {
    mTexture = std::move(texture);
    if (rect) {
        mDrawParams.mSourceRect = TRect(rect[0], rect[1], rect[2], rect[3]);
        // An explicit rectangle sets the flag and the texture's full size clears it. With neither
        // a rectangle nor a texture, both the rectangle and the flag stay as they were.
        mDrawParams.mFlags |= stDrawParams::kExplicitRect;
    } else if (mTexture) {
        mDrawParams.mSourceRect = TRect(0, 0, int(mTexture->GetWidth()), int(mTexture->GetHeight()));
        mDrawParams.mFlags &= ~stDrawParams::kExplicitRect;
    }
    // The screen rectangle depends on the source rectangle's size, so it is recomputed on the next
    // request.
    mScreenRectValid = false;
}

int cGraphics::GetWidth() const { return GetRect().Width(); }
int cGraphics::GetHeight() const { return GetRect().Height(); }
TRect cGraphics::GetRect() const { return mTextureMode ? mTextureModeRect : mDrawParams.mSourceRect; }

const TMat3& cGraphics::GetMatrix() {
    const bool ownerChanged = mOwner && !mOwner->IsWorldMatrixValid();
    // The cache is bypassed whenever an external matrix is set or the kind is animation; those
    // cases always recompute.
    if (mMatrixValid && !ownerChanged && !mExternalMatrix && mKind != kAnimation) return mDrawParams.mMatrix;

    const TMat3 base = mExternalMatrix ? *mExternalMatrix : cTransformation::GetMatrix();
    TMat3 world = base;
    if (mKind == kAnimation && !mAnimation.frames.empty()) {
        // The frame index is clamped: currentFrame 7 with 5 frames uses frame 4.
        const int frame = std::clamp(mAnimation.currentFrame, 0, int(mAnimation.frames.size()) - 1);
        const TVec2& offset = mAnimation.frames[size_t(frame)].offset;
        // The frame offset applies in local space before the base matrix, and the owner's world
        // matrix comes last.
        world = TMat3::Translation(offset.x, offset.y) * base;
    }
    if (mOwner) world = world * mOwner->GetWorldMatrix();
    mDrawParams.mMatrix = world;
    mScreenRectValid = false;
    mMatrixValid = true;
    return mDrawParams.mMatrix;
}

const TRect& cGraphics::GetScreenRect() {
    const TMat3& m = GetMatrix();
    // GetMatrix runs first, so a recomputed matrix has already cleared mScreenRectValid before
    // this check.
    if (mScreenRectValid) return mScreenRect;
    const float w = float(mDrawParams.mSourceRect.Width());
    const float h = float(mDrawParams.mSourceRect.Height());
    // The screen rectangle is the bounding box of the four transformed corners of the source
    // rectangle, in local pixels.
    const TVec2 corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    mScreenRect = Mat3BoundingRect(m, corners);
    mScreenRectValid = true;
    return mScreenRect;
}

void cGraphics::SetVisible(bool visible, float fadeTime) {
    if (mVisible == visible) return;
    // Starting the new fade where the old one stands makes a reversed fade continue smoothly.
    const float o = visible ? GetOpacity() : 1.0f - GetOpacity();
    mVisible = visible;
    if (fadeTime > 0.0f) {
        mFadeCurrentTime = o * fadeTime;
        mFadeMaxTime = fadeTime;
    } else {
        // A negative time would leave the fade unfinished forever and the opacity where it was.
        mFadeCurrentTime = 0.0f;
        mFadeMaxTime = 0.0f;
        SetOpacity(visible ? 1.0f : 0.0f);
    }
    // The kind part is told only when the graphic is shown, never when it is hidden.
    if (visible && mKindPart) mKindPart->OnShow(*this, fadeTime);
}

void cGraphics::SetEnabled(bool enabled) {
    if (mEnabled == enabled) return;
    mEnabled = enabled;
    if (enabled && mKindPart) mKindPart->OnEnable(*this);
}

void cGraphics::Play(bool reverse) {
    if (mKindPart) mKindPart->Play(*this, reverse);
}

void cGraphics::Stop() {
    if (mKindPart) mKindPart->Stop(*this);
}

void cGraphics::Restart() {
    if (mKindPart) mKindPart->Restart(*this);
    if (mGlintEffect) mGlintEffect->Start();
}

// A graphic without a kind part counts as playing.
bool cGraphics::IsPlaying() const { return mKindPart ? mKindPart->IsPlaying(*this) : true; }

bool cGraphics::OnTextureRefresh() { return mKindPart ? mKindPart->OnTextureRefresh(*this) : true; }

void cGraphics::Update(float dt, bool hitTest) {
    // 1. The controller; it is released before the event so that a controller the event's
    // actions attach is not released with it.
    if (mController && (mVisible || mControllerActive)) {
        if (!mController->Update(dt)) {
            ReleaseController();
            mMatrixValid = false;
            // The matrix is marked invalid so that the next GetMatrix drops the controller's last
            // values.
            FireOwnerEvent(cGraphicsOwner::kEventTransformEnd);
        }
    }

    // 2. The fade.
    if (mFadeCurrentTime < mFadeMaxTime) {
        mFadeCurrentTime = std::min(mFadeCurrentTime + dt, mFadeMaxTime);
        // mFadeMaxTime is above 0 here, because the current time starts at 0 or more and is below
        // it.
        const float r = mFadeCurrentTime / mFadeMaxTime;
        SetOpacity(mVisible ? r : 1.0f - r);
    }

    // 3. A transparent graphic stops here, unless it is a pick mask that must still be hit.
    if (GetOpacity() <= 0.0f && !(hitTest && mOwner && mEnabled && mPickMask)) return;

    // 4. The sparkle effect.
    if (mGlintEffect) {
        if (!mGlintEffect->IsFinished()) mGlintEffect->Update(dt);
        if (mGlintEffect->IsFinished()) {
            mGlintEffect.reset();
            // The effect is deleted before the event fires, so an action in the event can start a
            // new effect.
            FireOwnerEvent(cGraphicsOwner::kEventEffectEnd);
        }
    }

    // 5-6. The kind's own step (animation, particles, video, text).
    if (mKindPart) mKindPart->Update(*this, dt);

    // 7. Picking.
    if (hitTest && mOwner && mEnabled && (mVisible || mPickMask) && mTexture && gApplication &&
        gApplication->mInputManager) {
        const cInputManager* input = gApplication->mInputManager;
        if (HitTest(TVec2(float(input->mMouseX), float(input->mMouseY)))) mOwner->SetAsMouseTarget();
    }

    // 8. The UV scroll, kept within (-1, 1).
    mUVOffset.x += mUDirection * dt;
    mUVOffset.y += mVDirection * dt;
    // Example: 1.3 becomes 0.3 and -1.25 becomes -0.25; exactly 1.0 is kept.
    if (std::fabs(mUVOffset.x) > 1.0f) mUVOffset.x -= std::trunc(mUVOffset.x);
    if (std::fabs(mUVOffset.y) > 1.0f) mUVOffset.y -= std::trunc(mUVOffset.y);
}

void cGraphics::OfferAsOcclusionTarget(bool ownerHasBackRenderTarget, float ownerAbsoluteAlpha) {
    // The first graphic that qualifies takes the slot, which stays taken until it is cleared. A
    // graphic qualifies only when it is visible, its owner has a back render target and its blend
    // mode is 0.
    if (gOcclusionTarget || !mVisible || !ownerHasBackRenderTarget || mDrawParams.mBlendMode != 0) return;
    // The graphic must be fully opaque: the owner's alpha times its own opacity must reach 1.
    if (ownerAbsoluteAlpha * GetOpacity() >= 1.0f) gOcclusionTarget = this;
}
