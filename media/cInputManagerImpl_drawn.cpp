// The drawn kind: custom cursors are textures the engine draws over everything else.
#include "media/cInputManagerImpl.h"

#include "framework/TRenderer.h"
#include "framework/TTexture.h"

#include <algorithm>

using Texture = std::shared_ptr<GX50::TTexture>;

template <>
bool cDrawnInputManager::LoadImage(const std::string& source, Texture& out) {
    Texture texture = GX50::TTexture::Get(source);
    if (!texture) return false;
    out = std::move(texture);
    return true;
}

template <>
void cDrawnInputManager::AfterAnimationStep() {}

template <>
void cDrawnInputManager::RefreshSystemCursor() {}

template <>
void cDrawnInputManager::ShowSystemCursor(bool) {}

template <>
bool cDrawnInputManager::IsSystemCursorActive() {
    return false;
}

template <>
void cDrawnInputManager::SetCursorScale(float factor) {
    mCursorScale = std::clamp(factor, 0.0f, 1.0f);
}

template <>
void cDrawnInputManager::Draw() {
    if (!mCursorVisible || !mCustomCursors || !mShown) return;
    if (!GetDrawDefaultPointer() && mCurrentName == mDefaultCursor) return;
    GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
    if (!renderer) return;
    const GX50::TVec2 corner = GetDisplayMatrix().Transform(
        GX50::TVec2(static_cast<float>(mMouseX - mHotSpotX), static_cast<float>(mMouseY - mHotSpotY)));
    // The corner is already in screen pixels, and the cursor keeps its own size: drawn with
    // no world transform.
    const GX50::TMat4 world = renderer->GetWorldMatrix();
    renderer->SetWorldMatrix(GX50::TMat4());
    mShown->DrawSprite(mCursorScale, corner);
    renderer->SetWorldMatrix(world);
}
