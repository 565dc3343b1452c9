#include "scene/cRenderTargetManager.h"

#include "app/cApplication.h"
#include "framework/TMat4.h"
#include "framework/TRenderer.h"
#include "framework/TTexture.h"
#include "framework/TURect.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

#include <utility>
#include <vector>

namespace {

// Draws drawn into texture as the given current object; false when the texture could not be
// drawn into.
template <class DrawFn>
void RenderInto(GX50::TRenderer& renderer, const std::shared_ptr<GX50::TTexture>& texture, DrawFn draw) {
    renderer.FillRect(GX50::TURect(0, 0, texture->GetWidth(), texture->GetHeight()), GX50::TColor(0, 0, 0, 0),
                      texture);
    if (!renderer.BeginRenderTarget(texture)) return;
    if (renderer.Begin2d()) {
        const float shift = cRenderTargetManager::GetSceneShift();
        if (shift != 0.0f) renderer.SetWorldMatrix(GX50::TMat4::Translate(shift, 0.0f, 0.0f));
        draw();
        renderer.SetWorldMatrix(GX50::TMat4::Identity());
        renderer.End2d();
    }
    renderer.EndRenderTarget();
}

} // namespace

float cRenderTargetManager::GetSceneShift() {
    if (!gApplication || !gApplication->mWideLayout) return 0.0f;
    return float(gApplication->mWidescreenWidth - gApplication->mVideoWidth) / 2.0f;
}

void cRenderTargetManager::Render(cObject* only) {
    GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
    if (renderer) {
        // Copies of the sets: drawing fires events whose actions may register or release
        // objects. An entry that left its set meanwhile is skipped.
        if (!mPerFrame.empty()) {
            mRendering = true;
            const std::vector<std::pair<cObject*, TextureRef>> entries(mPerFrame.begin(), mPerFrame.end());
            for (const auto& entry : entries) {
                // Plain names, not structured bindings: clang before 16 does not let lambdas capture those.
                cObject* object = entry.first;
                const TextureRef& texture = entry.second;
                if (only && object != only) continue;
                if (!texture || !mPerFrame.count(object)) continue;
                RenderInto(*renderer, texture, [&] {
                    mCurrentObject = object;
                    object->Draw();
                    mCurrentObject = nullptr;
                });
            }
            mRendering = false;
        }
        if (!mReserved.empty()) {
            mRendering = mRenderingReserved = true;
            const std::vector<std::pair<cObject*, TextureRef>> entries(mReserved.begin(), mReserved.end());
            for (const auto& entry : entries) {
                cObject* object = entry.first;
                const TextureRef& texture = entry.second;
                if (only && object != only) continue;
                if (!texture || !mReserved.count(object)) continue;
                // The whole scene behind the object, up to the object itself.
                cObject* root = object->GetRoot();
                const cObject::cRunGuard guard;
                RenderInto(*renderer, texture, [&] {
                    mCurrentObject = object;
                    root->Draw();
                    mCurrentObject = nullptr;
                });
                mDrawnThrough = false;
                root->FireEvent(EventType::OnRenderToTextureEnd, false);
            }
            mRendering = mRenderingReserved = false;
        }
    }
    // Each reserved object takes its picture once and gives its texture back.
    while (!mReserved.empty()) {
        auto it = mReserved.begin();
        if (only && !mReserved.count(only)) break;
        if (only) it = mReserved.find(only);
        cObject* object = it->first;
        TextureRef texture = it->second;
        mReserved.erase(it);
        ReturnToPool(texture);
        if (cGraphics* back = object->GetBackRenderTarget()) back->ApplyEffect(2, texture);
        if (only) break;
    }
    mDrawnThrough = false;
}
