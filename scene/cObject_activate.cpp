#include "scene/cObject.h"

#include "scene/cGraphics.h"
#include "scene/cRenderTargetManager.h"

void cObject::Activate() {
    if (mActivated || !visible) return;
    for (cGraphics* g : mGraphics) g->LoadResources();
    // Hidden children wait for their own first showing.
    for (cObject* child : mChildren) child->Activate();
    if (mBackRenderTarget) cRenderTargetManager::Get().AddObject(this);
    // Sounds restored from a saved game start with the object.
    std::vector<std::string> pending;
    pending.swap(mPendingSounds);
    for (const std::string& id : pending) PlaySound(id, true, false, 0.0f, true);
    mActivated = true;
    OnActivate();
}

void cObject::OnActivate() {
    // Glints left at the origin sit in the middle of the object's own picture.
    bool any = false;
    for (cGraphics* g : mGraphics) any = any || ((g->IsGlint() || g->IsGlintHo()) && g->GetPosition() == GX50::TVec2());
    if (!any) return;
    // An object showing nothing has the empty rectangle, not a size: its glints stay put.
    const GX50::TRect r = GetBoundingRect(false);
    if (r.IsEmpty()) return;
    for (cGraphics* g : mGraphics) {
        if ((g->IsGlint() || g->IsGlintHo()) && g->GetPosition() == GX50::TVec2()) {
            g->SetPosition(GX50::TVec2(float(r.Width()) / 2.0f, float(r.Height()) / 2.0f));
            g->InvalidateMatrix();
        }
    }
}
