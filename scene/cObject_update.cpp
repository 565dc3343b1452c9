/*
 * Runs an object's per-frame work and holds its visibility, enabled, modal and timer state. Update
 * is the full frame step, in order: controller, mask objects, fade, timers, animation, voice-over,
 * delayed sounds, children from last to first, graphics and hit tests, the kind's hook, modal
 * reordering and render-target work. UpdateBackground is a reduced step that does nothing for the
 * object on top of the modal stack. SetVisible starts fades that AdvanceFade applies each frame,
 * fires show and hide events, and pushes or removes modal objects on the game controller;
 * ApplyModalOrder later mirrors that stack in the child order. SetVisible, SetEnabled and both
 * update paths return early once a destroy is pending.
 */
#include "scene/cObject.h"

#include "app/cApplication.h"
#include "framework/TRandom.h"
#include "game/cGameController.h"
#include "media/cInputManager.h"
#include "scene/cController.h"
#include "scene/cObjectAnimation.h"
#include "scene/cGraphics.h"
#include "scene/cRenderTargetManager.h"
#include "scene/cVoiceOverPlayer.h"
#include "script/EventNames.h"

#include <algorithm>
#include <cmath>

namespace {

// The fade of an object: a linear ramp of its opacity over fade_max_time.
void AdvanceFade(cObject& o, float dt) {
    // Runs only while fade_curr_time is below fade_max_time, so a zero fade_max_time never
    // divides. For example, with a max of 2, a current time of 1 and a dt of 0.5, the current time
    // becomes 1.5 and t is 0.75; a visible object gets opacity 0.75 and a hidden one 0.25.
    if (!(o.fade_curr_time < o.fade_max_time)) return;
    o.fade_curr_time = std::min(o.fade_curr_time + dt, o.fade_max_time);
    const float t = o.fade_curr_time / o.fade_max_time;
    o.SetOpacity(o.visible ? t : 1.0f - t);
}

} // namespace

void cObject::SetVisible(bool value, float fadeTime, bool recursive) {
    if (mDestroyPending) return;
    const cRunGuard guard;
    if (visible != value) {
        // A fade reversed half way goes on from the opacity it reached.
        const float o = value ? GetOpacity() : 1.0f - GetOpacity();
        visible = value;
        // For example, showing with fadeTime 2 from opacity 0.25 starts at 0.5 s, so the ramp
        // resumes at 0.25 and ends 1.5 s later. Hiding from 0.75 gives (1 - 0.75) * 2 = 0.5, and 1
        // - t also starts at 0.75.
        fade_curr_time = o * fadeTime;
        fade_max_time = fadeTime;
        // A zero fade sets the opacity at once, because AdvanceFade never runs while fade_max_time
        // is 0.
        if (fadeTime == 0.0f) SetOpacity(value ? 1.0f : 0.0f);
        // Activation happens on the first show, so a hidden object stays unactivated until it is
        // shown.
        if (value && !mActivated) Activate();
        // When shown, the object is added to the render target manager; when hidden, it stops
        // being the occlusion target if it was one.
        if (mBackRenderTarget) {
            if (value) cRenderTargetManager::Get().AddObject(this);
            else if (gOcclusionTarget == mBackRenderTarget) gOcclusionTarget = nullptr;
        }
        FireEvent(value ? EventType::OnShow : EventType::OnHide, false);
        // mDestroyPending is checked again because the show or hide event has just run.
        if (modal && !mDestroyPending) {
            if (cGameController* controller = GetGameController()) {
                if (value) {
                    controller->PushModalObject(this);
                    // The parent reorders its children to match the modal stack on its next
                    // update.
                    if (mParent) mParent->mModalOrderPending = true;
                } else {
                    controller->RemoveModalObject(this, true);
                }
            }
        }
    }
    // The recursion also covers children when this object already had the value.
    if (recursive) {
        for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->SetVisible(value, fadeTime, true);
    }
}

void cObject::SetEnabled(bool value, bool recursive) {
    if (mDestroyPending) return;
    const cRunGuard guard;
    if (enabled != value) {
        enabled = value;
        FireEvent(value ? EventType::OnEnabled : EventType::OnDisabled, false);
    }
    if (recursive) {
        for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->SetEnabled(value, true);
    }
}

// Graphics resources are unloaded depth first. Clearing the flag makes the next SetVisible(true)
// activate the object again.
void cObject::Deactivate() {
    for (cGraphics* g : mGraphics) g->UnloadResources();
    for (cObject* child : mChildren) child->Deactivate();
    mActivated = false;
}

// Visible modal children are pushed in child order, and the flag makes the next update reorder the
// children by the stack.
void cObject::PushVisibleModalChildren() {
    cGameController* controller = GetGameController();
    if (!controller) return;
    for (size_t i = 0; i < mChildren.size(); ++i) {
        cObject* child = mChildren[i];
        if (child->visible && child->modal) controller->PushModalObject(child);
    }
    mModalOrderPending = true;
}

void cObject::ApplyModalOrder() {
    cGameController* controller = GetGameController();
    if (!controller) return;
    // Bottom of the stack first, so the top one ends last and draws over the others.
    const std::vector<cObject*> stack = controller->mModalObjects;
    for (cObject* stacked : stack) {
        auto it = std::find(mChildren.begin(), mChildren.end(), stacked);
        // rotate moves the found child to the end and keeps the others in order. For example,
        // children A, M1, B, M2 with the stack M2, M1 become A, M1, B, M2 and then A, B, M2, M1.
        // Stack entries that are not children are ignored.
        if (it != mChildren.end()) std::rotate(it, it + 1, mChildren.end());
    }
}

void cObject::RandomizeTimer(float spread) {
    // A local generator is used when there is no application.
    GX50::TRandom fallback;
    GX50::TRandom& random = gApplication ? gApplication->mRandom : fallback;
    // The same share is added to both the duration and the period.
    const float share = random.RandFloat() * spread;
    timer_duration += share;
    timer_period += share;
}

// The name is always stored, but it is applied only while this object is the controller's mouse
// target. An empty name calls RestoreCursor; in custom mode a name is shown only when context
// cursors are on.
void cObject::SetCursor(const std::string& name) {
    cursor = name;
    cGameController* controller = GetGameController();
    cInputManager* input = gApplication ? gApplication->mInputManager : nullptr;
    if (!controller || !input || controller->mMouseTarget != this) return;
    if (cursor.empty()) input->RestoreCursor();
    else if (!IsCustomMode(controller) || controller->mCustomMode.contextCursors) input->SetCursor(cursor);
}

void cObject::SetHintPriority(int priority) {
    // The action of that name refreshes the inventory's indicators after the change.
    hint_priority = priority;
}

// True when a visible, non-glint video graphic plays here or in any visible descendant; hidden
// children are not searched, and neither are their subtrees.
bool cObject::IsPlayingVideo() const {
    for (const cGraphics* g : mGraphics)
        if (g->IsVisible() && !g->IsGlint() && g->GetKind() == cGraphics::kVideo && g->IsPlaying()) return true;
    for (const cObject* child : mChildren)
        if (child->visible && child->IsPlayingVideo()) return true;
    return false;
}

// Walks up the parents. It is true when this object is the receiver and is modal or a root, or
// when this is the GUI root and the receiver is not inside the GUI tree. A hidden object on the
// way makes it false.
bool cObject::IsUnderInputReceiver() const {
    if (!visible) return false;
    const cGameController* controller = GetGameController();
    if (!controller) return false;
    const cObject* receiver = controller->GetInputReceiver(false);
    if (this == receiver && (modal || !mParent)) return true;
    if (controller->mGuiRoot && this == controller->mGuiRoot) {
        return !(receiver && const_cast<cObject*>(receiver)->GetRoot() == controller->mGuiRoot);
    }
    return mParent ? mParent->IsUnderInputReceiver() : false;
}

void cObject::UpdateTimer(float dt) {
    // A negative, zero or NaN duration means there is no timer.
    if (!(timer_duration > 0.0f)) return;
    timer_duration -= dt;
    // Reaching zero clamps the duration, fires OnTimerEnd once and skips the period on that frame;
    // later calls return at the check above.
    if (timer_duration <= 0.0f) {
        timer_duration = 0.0f;
        FireEvent(EventType::OnTimerEnd, false);
        return;
    }
    // Without a period the timer only counts down: a remainder by 0 is no time at all.
    if (!(timer_period > 0.0f)) return;
    timer_period_time += dt;
    if (timer_period_time > timer_period) {
        // For example, with a period of 1, a period time of 0.9 and a dt of 0.25, the total of
        // 1.15 wraps to 0.15 and OnTimer fires once. A dt spanning several periods still fires
        // only once.
        timer_period_time = std::fmod(timer_period_time, timer_period);
        FireEvent(EventType::OnTimer, false);
    }
}

void cObject::Update(float dt) {
    if (mDestroyPending) return;
    const cRunGuard guard;
    cGameController* controller = GetGameController();

    // 1. Controller; released before the event, so a controller its actions attach stays.
    if (mController && (visible || mControllerActive)) {
        if (!mController->Update(dt)) {
            ReleaseController();
            InvalidateTransform();
            FireEvent(EventType::OnTransformEnd, false);
        }
    }

    // 2. Mask objects are shown only long enough to be activated: the normal pass never draws
    // them.
    if (mMaskSequence.active) {
        // The handle list grows to match the names. Empty handles are resolved by name from the
        // current location's root, or from this object when there is no location, and an object
        // never becomes its own mask.
        mMaskSequence.objects.resize(mMaskSequence.names.size());
        cObject* root = nullptr;
        for (size_t i = 0; i < mMaskSequence.names.size(); ++i) {
            cObject* mask = mMaskSequence.objects[i].Get();
            if (!mask) {
                if (!root && controller && controller->mCurrentLocation) root = controller->mCurrentLocation->root.get();
                const char* maskName = mMaskSequence.names[i].c_str();
                mask = root ? root->ResolveActionTarget(maskName) : ResolveActionTarget(maskName);
                if (!mask || mask == this) continue;
                mMaskSequence.objects[i] = cObjectHandle(mask);
            }
            // Shown only for the moment of its activation: hidden mask objects would otherwise
            // never load their pictures.
            if (!mask->IsActivated()) {
                mask->SetVisible(true, 0.0f, false);
                mask->Activate();
                mask->SetVisible(false, 0.0f, false);
            }
        }
        UpdateMaskTexture();
    }

    // 3-4. Fade and timer.
    AdvanceFade(*this, dt);
    UpdateTimer(dt);

    // 5. Animation set.
    if (mAnimationSet && (visible || mControllerActive)) mAnimationSet->Update(dt);

    // 6. Voice-over player.
    if (mVoiceOver && !mVoiceOver->AdvanceVoiceOver(dt)) SetVoiceOver(nullptr);

    // 7. Delayed sounds.
    UpdateDelayedSounds(dt);

    // 8. Children, last to first: the reverse of drawing, so the topmost is hit-tested first.
    if (visible || (GetOpacity() > 0.0f && modal)) {
        // Counting down with a bounds check lets a child's update remove children: an index past
        // the new end is skipped instead of read.
        for (size_t i = mChildren.size(); i-- > 0;) {
            if (i < mChildren.size()) mChildren[i]->Update(dt);
        }
    }

    // 9. Graphics and hit tests.
    if (GetOpacity() > 0.0f && mActivated) {
        const bool hitAllowed = visible && enabled && controller && controller->mAllowInput;
        bool anyVisible = false;
        if (visible) {
            for (size_t i = mGraphics.size(); i-- > 0;) {
                if (i >= mGraphics.size()) continue;
                cGraphics* g = mGraphics[i];
                anyVisible = anyVisible || g->IsVisible();
                // Hit testing in graphics is off once a mouse target is set, for example by a
                // child updated above.
                g->Update(dt, hitAllowed && !controller->mMouseTarget);
            }
        }
        // When no graphic is visible, or the object is hidden but still has opacity, the matrix is
        // updated here directly.
        if (!anyVisible) UpdateMatrix();
        if (hitAllowed && !controller->mMouseTarget && !mArea.IsEmpty()) AreaHitTest();
        TrackMouseBySelf();
    }

    // 10. A hidden modal object that faded out gives its resources back.
    if (!visible && modal && GetOpacity() <= 0.0f && mActivated) Deactivate();

    // 11. The kind's hook.
    if (mUpdateHook) mUpdateHook(this, dt);

    // 12. Modal children move over their siblings in stack order.
    if (mModalOrderPending) {
        ApplyModalOrder();
        mModalOrderPending = false;
    }

    // 13. A fading object that draws through its render target is redrawn there every frame.
    if (use_render_target && GetOpacity() > 0.0f && GetOpacity() < 1.0f)
        cRenderTargetManager::Get().AddRenderedObject(this);

    // 14. Mask sequence.
    if (mMaskSequence.active) {
        RenderMaskSequence();
        mMaskSequence.rendered = true;
    }
}

// On other objects, the controller runs only for a hidden object whose controller is active and
// unpaused. Only visible objects offer their back render target and walk their children, from last
// to first.
void cObject::UpdateBackground(float dt) {
    if (mDestroyPending) return;
    cGameController* controller = GetGameController();
    if (controller && !controller->mModalObjects.empty() && controller->mModalObjects.back() == this) return;
    const cRunGuard guard;
    if (!visible && mController && mControllerActive && !mController->GetPaused()) {
        if (!mController->Update(dt)) {
            ReleaseController();
            InvalidateTransform();
            FireEvent(EventType::OnTransformEnd, false);
        }
    }
    AdvanceFade(*this, dt);
    UpdateTimer(dt);
    if (visible) {
        if (mBackRenderTarget) mBackRenderTarget->OfferAsOcclusionTarget(true, GetAbsoluteAlpha());
        for (size_t i = mChildren.size(); i-- > 0;) {
            if (i < mChildren.size()) mChildren[i]->UpdateBackground(dt);
        }
    }
    if (mModalOrderPending) {
        ApplyModalOrder();
        mModalOrderPending = false;
    }
}

// Text graphics are refreshed with a zero time step and no hit test; each child checks its own
// visibility.
void cObject::RefreshTexts() {
    if (!visible) return;
    for (cGraphics* g : mGraphics)
        if (g->IsVisible() && g->GetKind() == cGraphics::kText) g->Update(0.0f, false);
    for (size_t i = 0; i < mChildren.size(); ++i) mChildren[i]->RefreshTexts();
}
