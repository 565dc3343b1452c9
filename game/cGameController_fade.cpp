#include "game/cGameController.h"

#include "app/cApplication.h"
#include "core/cQuadBatch.h"
#include "framework/TTexture.h"
#include "scene/cController.h"
#include "scene/cObject.h"
#include "scene/cRenderTargetManager.h"

#include <algorithm>

namespace {

// The share of a phase still to come or already done; a phase of no length is over. The
// guard also keeps NaN and infinity out of the colour and the slide.
float PhaseDone(float timer, float duration) {
    if (!(duration > 0.0f)) return 1.0f;
    return std::clamp(timer / duration, 0.0f, 1.0f);
}

} // namespace

float cGameController::GetLocationFadeAlpha() const {
    if (IsLocationChangePending()) return PhaseDone(mLocationFadeTimer, mLocationFadeOutTime);
    return 1.0f - PhaseDone(mLocationFadeTimer, mLocationFadeInTime);
}

void cGameController::DrawLocationFade() {
    cObject* root = mCurrentLocation ? mCurrentLocation->root.get() : nullptr;
    // A root flying in by its own controller (an auto zoom) is its own transition.
    if (root) {
        const cController* controller = root->GetController();
        if (controller && !controller->IsEmpty() && !controller->IsFinished()) return;
    }

    const float alpha = GetLocationFadeAlpha();

    if (mTransitionDirection != 0 && root && !IsLocationChangePending()) {
        if (mLocationFadeTimer < mLocationFadeInTime) {
            float x = 0.0f, y = 0.0f;
            GetTransitionOffset(&x, &y, mTransitionDirection);
            root->SetPosition(GX50::TVec2(x * alpha, y * alpha));
            root->InvalidateTransform();
        } else {
            root->SetPosition(GX50::TVec2(0.0f, 0.0f));
            root->InvalidateTransform();
            if (mTransitionObject) cRenderTargetManager::Get().ReleaseObject(mTransitionObject);
            mTransitionDirection = 0;
        }
    }

    if (!(alpha > 0.0f)) return;
    if (mTransitionObject) {
        std::shared_ptr<GX50::TTexture> picture = cRenderTargetManager::Get().TakeTexture(mTransitionObject);
        if (!picture) return;
        // The snapshot covers the whole window, whose corner lies half the widescreen margin
        // before the design origin.
        const GX50::TVec2 shift = gApplication ? gApplication->mWidescreenOffset : GX50::TVec2();
        picture->DrawSprite(alpha, GX50::TVec2(-shift.x, -shift.y));
        return;
    }
    float left = 0.0f, width = 0.0f, height = 0.0f;
    if (gApplication) {
        const float scale = gApplication->mDisplayMatrix[0];
        if (scale != 0.0f) left = -gApplication->mDisplayMatrix[12] / scale;
        width = float(gApplication->mDisplayWidth);
        height = float(gApplication->mDisplayHeight);
    }
    static cQuadBatch painter;
    painter.SetColor(GX50::TColor32(0, 0, 0, uint8_t(alpha * 255.0f)));
    painter.FillRect(left, 0.0f, width, height);
}
