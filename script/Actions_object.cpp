/*
 * Runs the action records that work on a scene object, its named graphics or its transformation. A
 * first switch claims the types of this group and returns NotHandled for all others, so the
 * interpreter can offer them to the other groups. Every claimed type then resolves its target from
 * the context and dispatches to a branch or to a helper in the anonymous namespace. The move
 * actions also toggle the record's deffered flag, so the same record alternates between being
 * queued and being carried out. Every claimed record returns Next, including records that were
 * skipped.
 */
#include "script/ExecuteActions.h"

#include "app/cApplication.h"
#include "core/MathHelpers.h"
#include "framework/TColor.h"
#include "game/cGameController.h"
#include "gui/cEditbox.h"
#include "gui/cPagerObject.h"
#include "gui/cRouteObject.h"
#include "gui/cSlider.h"
#include "gui/cSpinner.h"
#include "gui/cStaticText.h"
#include "media/cInputManager.h"
#include "media/cParticleEffectInstance.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "scene/cObjectAnimation.h"
#include "script/EventNames.h"

namespace {

// The record's graphics on the target; null when absent.
cGraphics* Named(cObject* target, const cAction& action) { return target->FindGraphics(action.graphics); }

// The target as a static text; null for other kinds.
GUI::cStaticText* StaticText(cObject* target) {
    // The type code is checked first, and dynamic_cast still yields null if the object is not
    // really a cStaticText.
    return target->GetTypeCode() == cObject::kTypeText ? dynamic_cast<GUI::cStaticText*>(target) : nullptr;
}

// A named graphics shows the string-table text; without a name a static text or an edit box
// takes it (other kinds ignore it).
void ShowText(cObject* target, const cAction& action) {
    // A non-empty graphics name takes priority. If that name finds nothing, the text is dropped
    // and the static text or edit box paths are not tried.
    if (!action.graphics.empty()) {
        if (cGraphics* g = Named(target, action)) g->SetText(action.text, true, true);
    } else if (GUI::cStaticText* text = StaticText(target)) {
        text->SetText(action.text, true);
    } else if (target->GetTypeCode() == cObject::kTypeEditbox) {
        if (auto* edit = dynamic_cast<GUI::cEditbox*>(target)) edit->SetText(action.text);
    }
}

// The record's graphics when it names one, else the target itself; null (skip) when a name
// finds nothing.
cTransformation* GraphicsOrObject(cObject* target, const cAction& action) {
    // With no name, the object itself serves as the cTransformation for the pause, resume and
    // opacity branches.
    if (action.graphics.empty()) return target;
    return Named(target, action);
}

void StartTransform(cObject* target, const cAction& action) {
    // Loop, speed, spline and reverse are set before the controller is attached, so the first
    // update already uses them. A failed load changes nothing.
    cController* controller = LoadController(action.source, action.id);
    if (!controller) return;
    controller->SetLoop(action.loop);
    controller->SetSpeed(action.speed);
    controller->SetSpline(action.spline);
    controller->SetReverse(action.reverse);
    if (action.graphics.empty()) {
        target->SetController(controller, action.append);
        // A controller that animates the opacity takes over from a running fade.
        if (controller->GetKeyCount(cController::kOpacity) > 0 && target->fade_max_time > target->fade_curr_time)
            target->fade_curr_time = target->fade_max_time;
        // Only graphics still at blend mode 0 take the controller's mode, so graphics with an
        // explicit mode keep it.
        for (cGraphics* g : target->GetGraphics())
            if (g->GetBlendMode() == 0) g->SetBlendMode(controller->GetBlendMode());
        return;
    }
    if (cGraphics* g = Named(target, action)) {
        g->SetController(controller, action.append);
        // Unlike the object path, a named graphics always takes the controller's blend mode.
        g->SetBlendMode(controller->GetBlendMode());
    } else {
        // The name found nothing, so no owner took the controller; it is released here rather than
        // left attached to nothing.
        controller->Release();
    }
}

// Shows the pose of the target's controller at the share of its duration that the context's
// value gives (a slider's value, a spinner's angle in degrees, both x 0.01), and leaves it
// paused there.
void SyncTransform(cObject* context, cObject* target) {
    // Only a slider or a spinner context gives a value; any other context leaves the controller
    // untouched.
    float value;
    if (context->GetTypeCode() == cObject::kTypeSlider) value = float(static_cast<GUI::cSlider*>(context)->GetValue());
    else if (context->GetTypeCode() == cObject::kTypeSpinner) value = static_cast<GUI::cSpinner*>(context)->GetNormalizedAngle();
    else return;
    cController* controller = target->GetController();
    if (!controller) return;
    // For example, a slider value of 50 on a 4-second controller sets time 50 × 4 × 0.01 = 2.0. A
    // spinner at 90 degrees lands at 0.9 of the duration.
    controller->SetTime(value * controller->GetDuration() * 0.01f);
    // The controller is unpaused only to let a zero-length update apply the pose at the new time,
    // then paused again so it does not run on.
    controller->SetPaused(false);
    controller->Update(0.0f);
    controller->SetPaused(true);
}

void SetTransform(cObject* target, const cAction& action) {
    const GX50::TVec2 value(action.x, action.y);
    // If a name is given but finds no graphics, this falls through and animates the object itself.
    // Only the object path invalidates the transform.
    if (cGraphics* g = action.graphics.empty() ? nullptr : Named(target, action)) {
        g->AnimateChannel(action.prop_type, action.time, action.append, action.spline, action.reverse, value);
        return;
    }
    target->AnimateChannel(action.prop_type, action.time, action.append, action.spline, action.reverse, value);
    // Shown in the same frame.
    if (action.time == 0.0f) target->InvalidateTransform();
}

// The four moves: deferred to the next gameplay update unless the controller runs the queued
// record now (flag clear), after which the next firing defers again.
void Move(cObject* context, cObject* target, cAction& action, int eventType) {
    cGameController* controller = GetGameController();
    // Without a game controller the flag stays set, so the move never runs. The queue receives the
    // record's address, and the cleared flag is what sends the queued run into the move branch.
    if (action.deffered) {
        if (!controller) return;
        action.deffered = false;
        controller->QueueDeferredAction(target, eventType, &action, context);
        return;
    }
    switch (action.type) {
    case ActionType::MoveObjectOnTop:
    case ActionType::MoveObjectOnBottom:
        // An object without a parent is not moved. It is re-added with true for the top move and
        // false for the bottom move.
        if (cObject* parent = target->GetParent()) {
            parent->RemoveChild(target);
            parent->AddChild(target, action.type == ActionType::MoveObjectOnTop);
        }
        break;
    default:
        // Modal moves go through the game controller by object name, not by pointer.
        if (controller) controller->MoveModalObject(target->name, action.type == ActionType::MoveModalOnTop);
        break;
    }
    // Runs even when the controller or parent was missing, restoring the state that defers the
    // next firing.
    action.deffered = true;
}

} // namespace

eActionResult RunObjectAction(cObject* context, cAction& action, int eventType) {
    // This list must name every type the second switch handles. A type missing here returns
    // NotHandled and is offered to the flow and media groups instead.
    switch (action.type) {
    case ActionType::ShowObject:
    case ActionType::ShowGraphics:
    case ActionType::StartTransform:
    case ActionType::StopTransform:
    case ActionType::ResumeTransform:
    case ActionType::EnableObject:
    case ActionType::StartTimer:
    case ActionType::StopTimer:
    case ActionType::PlayAnim:
    case ActionType::StopAnim:
    case ActionType::ShowText:
    case ActionType::SetOpacity:
    case ActionType::SetColor:
    case ActionType::PlaySound:
    case ActionType::StopSounds:
    case ActionType::SendEvent:
    case ActionType::EnableGraphics:
    case ActionType::SetCursor:
    case ActionType::SyncTransform:
    case ActionType::SetTransform:
    case ActionType::SetUVDirection:
    case ActionType::SetHintPriority:
    case ActionType::RestartGraphics:
    case ActionType::MoveObjectOnTop:
    case ActionType::MoveModalOnTop:
    case ActionType::PauseSounds:
    case ActionType::SetShadowParams:
    case ActionType::SetPickable:
    case ActionType::MoveObjectOnBottom:
    case ActionType::MoveModalOnBottom:
    case ActionType::StartAnimation:
    case ActionType::StopAnimation:
    case ActionType::SetSliderPosition:
    case ActionType::ShowMessagePager:
    case ActionType::SetAirVector:
    case ActionType::SetRoutePosition:
    case ActionType::SetObjectOnMousePosition:
    case ActionType::SetSavingEnabledObject:
        break;
    default:
        return eActionResult::NotHandled;
    }
    // "SetTransform" of no channel skips before anything is looked up.
    if (action.type == ActionType::SetTransform && action.prop_type == 5) return eActionResult::Next;

    // Every type of this group works on a target; a missing one skips the record silently.
    cObject* target = context->ResolveActionTarget(action.object.c_str());
    // Unresolvable target names are skipped silently, like missing graphics below.
    if (!target) return eActionResult::Next;

    switch (action.type) {
    case ActionType::ShowObject:
        target->SetVisible(action.value, action.fade_time, action.recurent);
        break;
    case ActionType::ShowGraphics:
        if (cGraphics* g = Named(target, action)) g->SetVisible(action.value, action.fade_time);
        break;
    case ActionType::StartTransform:
        StartTransform(target, action);
        break;
    case ActionType::StopTransform:
    case ActionType::ResumeTransform:
        // StopTransform pauses and ResumeTransform unpauses. A missing graphics or a missing
        // controller does nothing.
        if (cTransformation* t = GraphicsOrObject(target, action)) {
            if (cController* c = t->GetController()) c->SetPaused(action.type == ActionType::StopTransform);
        }
        break;
    case ActionType::EnableObject:
        target->SetEnabled(action.value, action.recurent);
        break;
    case ActionType::StartTimer:
        target->timer_duration = action.duration;
        target->timer_period = action.period;
        // The elapsed period time is reset, so a restarted timer begins a fresh period.
        // Randomising happens only for a positive random value.
        target->timer_period_time = 0.0f;
        if (action.random > 0.0f) target->RandomizeTimer(action.random);
        break;
    case ActionType::StopTimer:
        // Zeroes the same three fields that StartTimer sets.
        target->timer_duration = 0.0f;
        target->timer_period = 0.0f;
        target->timer_period_time = 0.0f;
        break;
    case ActionType::PlayAnim:
        if (cGraphics* g = Named(target, action)) g->Play(action.reverse);
        break;
    case ActionType::StopAnim:
        if (cGraphics* g = Named(target, action)) g->Stop();
        break;
    case ActionType::SetOpacity:
        if (cTransformation* t = GraphicsOrObject(target, action)) t->SetOpacity(action.a);
        break;
    case ActionType::ShowText:
        ShowText(target, action);
        break;
    case ActionType::SetColor: {
        const GX50::TColor color(action.r, action.g, action.b, action.a);
        // A static text takes the color only when no graphics name is given; with a name, only the
        // named graphics is colored.
        if (GUI::cStaticText* text = action.graphics.empty() ? StaticText(target) : nullptr) text->SetColor(color);
        else if (cGraphics* g = Named(target, action)) g->SetColor(color);
        break;
    }
    case ActionType::SetShadowParams: {
        const GX50::TVec2 offset(action.x, action.y);
        const GX50::TColor color(action.r, action.g, action.b, action.a);
        if (GUI::cStaticText* text = action.graphics.empty() ? StaticText(target) : nullptr) text->SetShadow(offset, color);
        else if (cGraphics* g = Named(target, action)) g->SetShadow(offset, color);
        break;
    }
    case ActionType::PlaySound:
        target->PlaySound(action.sound_id, action.play, action.multiple, action.delay, action.restart);
        break;
    case ActionType::StopSounds:
        target->StopSounds();
        break;
    case ActionType::PauseSounds:
        target->PauseSounds(action.pause, false);
        break;
    case ActionType::SendEvent: {
        const int type = EventTypeFromName(action.event);
        // An unknown name yields kNone, which equals kCount, so the range check drops it instead
        // of firing an invalid event.
        if (type >= 0 && type < EventType::kCount) target->FireEvent(type, action.recurent);
        break;
    }
    case ActionType::EnableGraphics:
        if (cGraphics* g = Named(target, action)) g->SetEnabled(action.value);
        break;
    case ActionType::SetCursor:
        target->SetCursor(action.cursor);
        break;
    case ActionType::SetTransform:
        SetTransform(target, action);
        break;
    case ActionType::SetUVDirection:
        // One named graphics if the name finds it; otherwise, whether the name is empty or
        // unmatched, every graphics of the target.
        if (cGraphics* g = Named(target, action)) {
            g->SetUVDirection(action.u, action.v);
        } else {
            for (cGraphics* each : target->GetGraphics()) each->SetUVDirection(action.u, action.v);
        }
        break;
    case ActionType::SetHintPriority:
        target->SetHintPriority(action.hint_priority);
        // An item whose work is done (or newly open) changes its indicator at once.
        if (cGameController* controller = GetGameController()) controller->mInventory.UpdateModifyIndicators();
        break;
    case ActionType::RestartGraphics: {
        cGraphics* g = Named(target, action);
        // A found graphics with an empty name counts as no match, so every graphics of the target
        // restarts.
        if (g && !g->GetName().empty()) {
            g->Restart();
        } else {
            for (cGraphics* each : target->GetGraphics()) each->Restart();
        }
        break;
    }
    case ActionType::MoveObjectOnTop:
    case ActionType::MoveObjectOnBottom:
    case ActionType::MoveModalOnTop:
    case ActionType::MoveModalOnBottom:
        Move(context, target, action, eventType);
        break;
    case ActionType::SetPickable:
        target->pickable = action.value;
        break;
    case ActionType::SyncTransform:
        SyncTransform(context, target);
        break;
    case ActionType::SetSliderPosition:
        if (target->GetTypeCode() == cObject::kTypeSlider)
            static_cast<GUI::cSlider*>(target)->SetPosition(FloatToIntSaturated(action.position_float), false);
        break;
    case ActionType::SetObjectOnMousePosition:
        if (const cInputManager* input = gApplication ? gApplication->mInputManager : nullptr) {
            // Mouse coordinates come from the input manager, and the transform is invalidated so
            // the object shows there in the same frame.
            target->SetPosition(GX50::TVec2(float(input->mMouseX), float(input->mMouseY)));
            target->InvalidateTransform();
        }
        break;
    case ActionType::SetSavingEnabledObject:
        target->saving_enabled = action.saving_enabled;
        break;
    case ActionType::SetRoutePosition:
        if (target->GetTypeCode() == cObject::kTypeRoute)
            if (auto* route = dynamic_cast<cRouteObject*>(target)) route->SetRoutePosition(action.value_float, action.append);
        break;
    case ActionType::ShowMessagePager:
        if (target->GetTypeCode() == cObject::kTypePager)
            if (auto* pager = dynamic_cast<cPagerObject*>(target)) pager->HandleMessage(action.text, action.sender);
        break;
    case ActionType::StartAnimation:
        target->StartAnimation(action.name, action.loop, action.restart, action.speed);
        break;
    case ActionType::StopAnimation:
        // This only flags the object's animation set as paused. Without an animation set it does
        // nothing.
        if (cObjectAnimation* set = target->GetAnimationSet()) set->paused = true;
        break;
    case ActionType::SetAirVector:
        if (cGraphics* g = Named(target, action))
            if (cParticleEffectInstance* effect = g->GetParticleInstance()) effect->SetAirVector(action.x, action.y, action.z);
        break;
    default:
        break;
    }
    return eActionResult::Next;
}
