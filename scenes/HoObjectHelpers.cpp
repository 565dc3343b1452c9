#include "scenes/HoObjectHelpers.h"

#include "game/cGameController.h"
#include "scene/cObject.h"

void ShowAtOnce(cObject* object, bool show) {
    if (!object) return;
    object->SetVisible(show, 0.0f, false);
    object->SetOpacity(show ? 1.0f : 0.0f);
}

float DefaultFadeTime() {
    const cGameController* controller = GetGameController();
    return controller ? controller->mDefaultFadeTime : 0.0f;
}

cGraphics* FirstGraphics(cObject* object) {
    return object && !object->GetGraphics().empty() ? object->GetGraphics().front() : nullptr;
}

GX50::TVec2 WorldPosition(cObject* object) {
    const GX50::TMat3& m = object->UpdateMatrix();
    return GX50::TVec2(m.m[2][0], m.m[2][1]);
}
