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
        // Drawn back as far left as the scene was drawn right into it: the location left
        // stays where it stood.
        picture->DrawSprite(alpha, GX50::TVec2(-cRenderTargetManager::GetSceneShift(), 0.0f));
        return;
    }
    // The picture in game units, whatever the display's scale: the display's size in pixels
    // would leave a strip unfaded below scale one.
    if (!gApplication) return;
    GX50::TVec2 corner, size;
    gApplication->GetPictureArea(&corner, &size);
    static cQuadBatch painter;
    painter.SetColor(GX50::TColor32(0, 0, 0, uint8_t(alpha * 255.0f)));
    painter.FillRect(corner.x, corner.y, size.x, size.y);
}
