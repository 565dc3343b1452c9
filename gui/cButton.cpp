/*
 * Mouse and enable events fired on the button pick one of four states, and the matching picture
 * among graphics 0 to 3 (and 4 to 7) is shown, with an optional cross-fade. Load and save-restore
 * both end at rest through ShowRestingPictures. FireEvent changes pictures only when the state
 * differs from the last one shown, then lets the base object run its scripts for every event. On
 * first activation the first picture's size can become the hit area. The button is also registered
 * with the object factory during static initialisation.
 */
#include "gui/cButton.h"

#include "core/XmlHelpers.h"
#include "game/cGameController.h"
#include "scene/cGraphics.h"
#include "scene/cObjectFactory.h"
#include "script/EventNames.h"

#include <new>

namespace GUI {

cButton::cButton() { SetTypeCode(kTypeButton); }

// Each index from first to 3 is shown if it equals state and hidden otherwise. With first 1,
// picture 0 is left alone as the base layer. Example: state 2 with first 1 shows 2 and hides 1 and
// 3.
void cButton::ShowStatePictures(int state, float fadeTime, int first, int extendedFirst) {
    for (int i = first; i <= 3; ++i)
        if (size_t(i) < mGraphics.size()) mGraphics[size_t(i)]->SetVisible(i == state, fadeTime);
    if (!extended_graphics) return;
    for (int i = extendedFirst; i <= 3; ++i)
        if (size_t(i + 4) < mGraphics.size()) mGraphics[size_t(i + 4)]->SetVisible(i == state, fadeTime);
}

void cButton::ShowBaseLayer(size_t i) {
    if (i >= mGraphics.size()) return;
    cGraphics* g = mGraphics[i];
    // Hidden first, so that showing it with no fade restarts a particle picture as a fresh show.
    g->SetVisible(false, 0.0f);
    g->SetVisible(true, 0.0f);
}

void cButton::Load(stXmlDoc* doc, TiXmlElement* element) {
    if (element) {
        XmlAttrFloat(element, "state_switch_time", &state_switch_time);
        XmlAttrBool(element, "check_by_bbox", &check_by_bbox);
        XmlAttrBool(element, "extended_graphics", &extended_graphics);
    }
    cObject::Load(doc, element);

    // Both fields are set, so the next event is compared against the disabled state.
    if (!enabled) mState = mPreviousState = kDisabled;
    ShowRestingPictures();
}

void cButton::ShowRestingPictures() {
    // With a switch time, pictures 0 and 4 stay shown beneath and only the others are toggled.
    // Without one, every picture is toggled, so only the state's picture shows.
    const bool crossFade = state_switch_time > 0.0f;
    if (crossFade) {
        ShowBaseLayer(0);
        if (extended_graphics && mGraphics.size() >= 5) ShowBaseLayer(4);
    }
    const int first = crossFade ? 1 : 0;
    ShowStatePictures(mState, 0.0f, first, first);
}

void cButton::LoadKindState(cSaveDocument&) {
    mState = mPreviousState = enabled ? kNormal : kDisabled;
    ShowRestingPictures();
    // As a change of state leaves it: the base layer takes the mouse only at rest.
    if (state_switch_time > 0.0f && !check_by_bbox && !mGraphics.empty()) mGraphics[0]->SetEnabled(mState == kNormal);
}

void cButton::FireEvent(int eventType, bool recursive) {
    if (IsDestroyPending()) return;
    const cGameController* controller = GetGameController();
    // Events not listed keep the current state.
    int state = mState;
    switch (eventType) {
    case EventType::OnMouseEnter:
        // Re-entering while the controller still holds this button pressed returns to the pressed
        // picture, not hover.
        state = controller && controller->mPressedObject == this ? kPressed : kHover;
        break;
    case EventType::OnMouseDown:
        state = kPressed;
        break;
    case EventType::OnMouseUp:
        // A release over the button gives hover; a release elsewhere gives normal.
        state = controller && controller->mMouseTarget == this ? kHover : kNormal;
        break;
    case EventType::OnMouseLeave:
    case EventType::OnEnabled:
        state = kNormal;
        break;
    case EventType::OnDisabled:
        state = kDisabled;
        break;
    default:
        break;
    }
    // A disabled button stays disabled whatever the event, though the event still reaches the base
    // dispatch below.
    if (!enabled) state = kDisabled;
    mState = state;

    if (mState != mPreviousState) {
        const bool crossFade = state_switch_time > 0.0f;
        // The extended set always starts at graphics 4: its normal picture follows the state
        // also with a switch time.
        ShowStatePictures(mState, state_switch_time, crossFade ? 1 : 0, 0);
        // Kept in step after each change, as LoadKindState does on restore.
        if (crossFade && !check_by_bbox && !mGraphics.empty()) mGraphics[0]->SetEnabled(mState == kNormal);
        mPreviousState = mState;
    }
    // Runs after the pictures change, and also when the state did not change.
    cObject::FireEvent(eventType, recursive);
}

void cButton::CopyFrom(const cObject& source) {
    cObject::CopyFrom(source);
    // Button fields come only from another button; any other source copies just the base object.
    if (source.GetTypeCode() != GetTypeCode()) return;
    const auto& button = static_cast<const cButton&>(source);
    state_switch_time = button.state_switch_time;
    clip_by_bbox = button.clip_by_bbox;
    extended_graphics = button.extended_graphics;
}

void cButton::OnActivate() {
    cObject::OnActivate();
    if (!check_by_bbox || mGraphics.empty()) return;
    // An area set in data or by an earlier activation is kept.
    if (mArea.Width() != 0 || mArea.Height() != 0) return;
    // Example: a first picture 120 by 40 gives the hit rectangle (0, 0, 120, 40).
    SetArea(GX50::TRect(0, 0, mGraphics[0]->GetWidth(), mGraphics[0]->GetHeight()), true);
    const size_t last = extended_graphics ? 7 : 3;
    // The pictures stop taking the mouse themselves, so the area alone decides hits. Indexes past
    // the list are skipped.
    for (size_t i = 0; i <= last && i < mGraphics.size(); ++i) mGraphics[i]->SetEnabled(false);
}

} // namespace GUI

namespace {

cObject* MakeButton() { return new (std::nothrow) GUI::cButton; }
// The bool lets the registration call run at namespace scope during static initialisation.
const bool kRegistered = (cObjectFactory::Register("button", cObject::kTypeButton, &MakeButton), true);

} // namespace
