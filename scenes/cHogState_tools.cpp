/*
 * Routes clicks to the cursor tools and runs pick flights. StartPickFlight builds an owned
 * animator that carries the picked object's graphic toward its line, and holds a reference to the
 * line's first graphic as a highlight. UpdatePickFlights shows that highlight while the flight
 * runs. When the flight ends, it releases the highlight, deletes the animator and relays the list.
 * DeletePickFlights releases and deletes every flight at once.
 */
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

void cHogState::OnClick(int kind, cObject* object) {
    // A tool whose item was used is found.
    mCursorTools.OnClick(kind, object, mGameController, [this](cObject* tool) { Pick(tool); });
}

bool cHogState::GetListEntryCenter(cObject* object, GX50::TVec2* out) {
    return mCursorTools.GetReturningCenter(object, out);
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
    // With flying on, the path bends through two fixed points and ends where the slot's first
    // graphic sits, centred in the slot's box.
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
    // slotOwner is set only together with a highlight. Once the slot is gone, the highlight is
    // still released but no longer shown or hidden.
    if (cGraphics* mark = FirstGraphics(slot)) {
        mark->AddRef();
        flight.highlight = mark;
        flight.slotOwner = cObjectHandle(slot);
    }
    mPickFlights.push_back(flight);
    // The reported time is the whole flight: the animator's duration plus its start and end
    // controllers' durations, when they exist.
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
        // A particle highlight that is enabled and not a glint restarts each time it is shown
        // again.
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
        // After the erase the next flight sits at i, so i is not advanced. The list is relaid with
        // text so the line shows its new state.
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
