#include "scenes/cHogState.h"

#include "app/cApplication.h"
#include "game/cGameController.h"
#include "gui/cStaticText.h"
#include "media/cInputManager.h"
#include "scene/cAnimator.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "scenes/HoObjectHelpers.h"
#include "script/EventNames.h"

#include <algorithm>
#include <cmath>

namespace {

// The inventory holds the item (a piece of it).
bool InInventory(const cGameController* controller, const std::string& item) {
    return controller && !item.empty() && controller->mInventory.FindItem(item) != nullptr;
}

} // namespace

void cHogState::RemoveToolItem(const std::string& item) {
    cGameController* controller = mGameController ? mGameController : GetGameController();
    if (!controller || item.empty()) return;
    // The cursor keeps the item only while a piece of it is left.
    controller->RemoveInventoryItem(item, true);
}

bool cHogState::TakeOnCursor(cObject* object) {
    const char* item = object ? object->FindClickAddToInventoryArgs() : nullptr;
    if (!item) return false;
    mHeldObject.Clear();
    mHeldObject.source = cObjectHandle(object);
    mHeldObject.itemName = item;
    cObject* twin = object->ResolveActionTarget((object->name + "_on_cursor").c_str());
    mHeldObject.twin = cObjectHandle(twin);
    if (twin) {
        mHeldObject.startPosition = twin->GetPosition();
    } else if (cGraphics* graphic = FirstGraphics(object)) {
        graphic->AddRef();
        mHeldObject.graphic = graphic;
        const GX50::TRect& rect = graphic->GetScreenRect();
        mHeldObject.startPosition = GX50::TVec2(float(rect.left), float(rect.top));
    }
    mHeldObject.currentPosition = mHeldObject.startPosition;
    ShowAtOnce(object, false);
    ShowAtOnce(twin, true);
    return true;
}

void cHogState::UpdateCursorObject(float dt) {
    if (mHeldObject.IsHeld()) {
        stIntPoint attach;
        if (gApplication && gApplication->mInputManager) attach = gApplication->mInputManager->GetCursorAttachPoint();
        GX50::TVec2 offset;
        cObject* twin = mHeldObject.twin.Get();
        cGameController* controller = mGameController;
        GX50::TVec2 itemOffset;
        cGraphics* item = controller ? controller->mInventory.FindItem(mHeldObject.itemName) : nullptr;
        if (twin) offset = twin->GetPivot();
        else if (item && controller->mInventory.GetItemOffset(item, &itemOffset)) offset = itemOffset;
        else if (mHeldObject.graphic) {
            const GX50::TRect& rect = mHeldObject.graphic->GetScreenRect();
            offset = GX50::TVec2(float(rect.Width()) * 0.5f, float(rect.Height()) * 0.5f);
        }
        const GX50::TVec2 target(float(attach.x) - offset.x, float(attach.y) - offset.y);
        if (!mHeldObject.arrived) {
            mHeldObject.progress += 8.0f * dt;
            if (mHeldObject.progress > 1.0f) mHeldObject.arrived = true;
        }
        const GX50::TVec2& start = mHeldObject.startPosition;
        mHeldObject.currentPosition =
            mHeldObject.arrived ? target
                                : GX50::TVec2(start.x + (target.x - start.x) * mHeldObject.progress,
                                              start.y + (target.y - start.y) * mHeldObject.progress);
        if (twin) twin->SetPosition(mHeldObject.currentPosition);
    }
    for (size_t i = 0; i < mReturningObjects.size();) {
        stCursorObject& back = mReturningObjects[i];
        const GX50::TVec2 way(back.startPosition.x - back.currentPosition.x, back.startPosition.y - back.currentPosition.y);
        const float distance = std::sqrt(way.x * way.x + way.y * way.y);
        if (distance >= 5.0f) {
            const float step = std::min(distance, 12.0f * distance * dt);
            back.currentPosition = GX50::TVec2(back.currentPosition.x + way.x / distance * step,
                                               back.currentPosition.y + way.y / distance * step);
            if (cObject* twin = back.twin.Get()) twin->SetPosition(back.currentPosition);
            ++i;
            continue;
        }
        ShowAtOnce(back.source.Get(), true);
        if (cObject* twin = back.twin.Get()) twin->SetVisible(false, DefaultFadeTime(), false);
        mReturningObjects.erase(mReturningObjects.begin() + long(i));
    }
}

void cHogState::OnClick(int kind, cObject* object) {
    if (!mHeldObject.IsHeld()) return;
    cGameController* controller = mGameController;
    if (kind == 0) {
        cObject* source = mHeldObject.source.Get();
        if (object == source || (controller && controller->mKeepItemOnCursor)) return;
        if (InInventory(controller, mHeldObject.itemName)) {
            source->FireEvent(EventType::OnFail, false);
            RemoveToolItem(mHeldObject.itemName);
            mReturningObjects.push_back(mHeldObject);
        } else {
            // The item was used: the tool is found.
            Pick(source);
            if (cObject* twin = mHeldObject.twin.Get()) twin->SetVisible(false, DefaultFadeTime(), false);
        }
        mHeldObject.Clear();
    } else if (kind == 1) {
        if (InInventory(controller, mHeldObject.itemName)) {
            RemoveToolItem(mHeldObject.itemName);
            mReturningObjects.push_back(mHeldObject);
        }
        mHeldObject.Clear();
    }
}

bool cHogState::GetListEntryCenter(cObject* object, GX50::TVec2* out) {
    for (stCursorObject& back : mReturningObjects) {
        if (!object || back.source.Get() != object) continue;
        GX50::TVec2 half;
        if (back.graphic) {
            const GX50::TRect& rect = back.graphic->GetScreenRect();
            half = GX50::TVec2(float(rect.Width()) * 0.5f, float(rect.Height()) * 0.5f);
        }
        *out = GX50::TVec2(back.currentPosition.x + half.x, back.currentPosition.y + half.y);
        return true;
    }
    return false;
}

// --- Pick flights ---

bool cHogState::StartPickFlight(GUI::cStaticText* slot, cObject* object, float* totalTime) {
    cGraphics* graphic = FirstGraphics(object);
    if (!graphic) return false;
    auto* animator = new cAnimator;
    animator->Load(mPickEffectFile);
    animator->SetGraphics(graphic);
    animator->Start();
    animator->AddPositionPoint(WorldPosition(object));
    if (mEffectFly) {
        cGraphics* mark = FirstGraphics(slot);
        const GX50::TVec2 markSize = mark ? GX50::TVec2(float(mark->GetWidth()), float(mark->GetHeight())) : GX50::TVec2();
        const GX50::TVec2 target = WorldPosition(slot) + GX50::TVec2((float(slot->GetBoxWidth()) - markSize.x) * 0.5f,
                                                                     (float(slot->GetBoxHeight()) - markSize.y) * 0.5f);
        animator->AddPositionPoint(GX50::TVec2(1024.0f, 0.0f));
        animator->AddPositionPoint(GX50::TVec2(-100.0f, target.y));
        animator->AddPositionPoint(target);
    }
    stPickFlight flight;
    flight.animator = animator;
    if (cGraphics* mark = FirstGraphics(slot)) {
        mark->AddRef();
        flight.highlight = mark;
        flight.slotOwner = cObjectHandle(slot);
    }
    mPickFlights.push_back(flight);
    float total = animator->GetDuration();
    if (cController* c = animator->GetStartController()) total += c->GetDuration();
    if (cController* c = animator->GetEndController()) total += c->GetDuration();
    *totalTime = total;
    return true;
}

void cHogState::UpdatePickFlights(float dt) {
    for (size_t i = 0; i < mPickFlights.size();) {
        stPickFlight& flight = mPickFlights[i];
        flight.animator->Update(dt);
        cGraphics* highlight = flight.slotOwner ? flight.highlight : nullptr;
        if (flight.animator->GetState() != cAnimator::kFinished) {
            if (highlight && !highlight->IsVisible()) {
                highlight->SetVisible(true, DefaultFadeTime());
                if (highlight->GetKind() == cGraphics::kParticleSystem && highlight->IsEnabled() && !highlight->IsGlint())
                    highlight->Restart();
            }
            ++i;
            continue;
        }
        if (highlight) highlight->SetVisible(false, DefaultFadeTime());
        if (flight.highlight) flight.highlight->Release();
        delete flight.animator;
        mPickFlights.erase(mPickFlights.begin() + long(i));
        RefreshList(true);
    }
}

void cHogState::DeletePickFlights() {
    for (stPickFlight& flight : mPickFlights) {
        if (flight.highlight) {
            if (flight.slotOwner) flight.highlight->SetVisible(false, 0.0f);
            flight.highlight->Release();
        }
        delete flight.animator;
    }
    mPickFlights.clear();
}
