/*
 * Keeps an object following the mouse while it is held. SetHeldObject lets go of the previous
 * object, optionally firing OnDrop and sending it back (animated, or at once) to its saved
 * position or to a return target. It then takes the new object, disabling it, showing it and
 * setting the tool cursor. UpdateHeldObject moves the held object toward the mouse each frame in
 * its parent's space, and moves an optional companion to a scaled position. The held object, its
 * return position, follow time, clip and companion are state shared by these methods;
 * SyncCursorObjectWithTarget sets the companion only while something is held.
 */
#include "game/cGameController.h"

#include "app/cApplication.h"
#include "core/MathHelpers.h"
#include "media/cInputManager.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"
#include "states/cGameState.h"

#include <algorithm>
#include <cmath>

namespace {

cInputManager* Input() { return gApplication ? gApplication->mInputManager : nullptr; }

} // namespace

void cGameController::SetHeldObject(cObject* object, float time, bool dropOnClick, cObject* clip, bool fireDrop,
                                    bool dropOnRightClick, cObject* returnTarget) {
    if (object == mHeldObject) return;
    // Context cursors are used unless custom mode is on with contextCursors switched off.
    const bool contextCursors = !IsCustomMode(this) || mCustomMode.contextCursors;

    if (cObject* old = mHeldObject) {
        if (fireDrop) old->FireEvent(EventType::OnDrop, false);
        // The drop may have released it already (its script, or its destruction).
        if (mHeldObject && !mHeldObject->GetController()) {
            old = mHeldObject;
            if (time > 0.0f) {
                GX50::TVec2 goal = mHeldObjectPosition;
                if (mHeldObjectReturnTarget) {
                    const GX50::TVec2 p = mHeldObjectReturnTarget->GetPosition();
                    const GX50::TVec2 tp = mHeldObjectReturnTarget->GetPivot();
                    const GX50::TVec2 op = old->GetPivot();
                    // The goal is the target's position minus both pivots: a target at (100,50)
                    // with pivot (10,10) and an object pivot of (5,5) gives (85,35).
                    goal = GX50::TVec2(p.x - tp.x - op.x, p.y - tp.y - op.y);
                }
                old->AnimateChannel(1, time, false, false, false, goal);
                if (mHeldObjectCompanion) {
                    const float f = mHeldObjectCompanionFactor;
                    mHeldObjectCompanion->AnimateChannel(
                        1, time, false, false, false,
                        GX50::TVec2(mHeldObjectPosition.x * f, mHeldObjectPosition.y * f));
                }
            } else {
                old->SetPosition(mHeldObjectPosition);
                old->InvalidateTransform();
                if (mHeldObjectCompanion) {
                    const float f = mHeldObjectCompanionFactor;
                    mHeldObjectCompanion->SetPosition(
                        GX50::TVec2(mHeldObjectPosition.x * f, mHeldObjectPosition.y * f));
                    mHeldObjectCompanion->InvalidateTransform();
                }
                old->FireEvent(EventType::OnTransformEnd, false);
            }
        }
    }

    if (object) {
        if (object->enabled) object->SetEnabled(false, false);
        if (!object->visible) object->SetVisible(true, 0.0f, false);
        if (!mToolCursor.empty() && contextCursors)
            if (cInputManager* input = Input()) input->SetCursor(mToolCursor);
    } else {
        // Letting go clears mKeepItemOnCursor. The cursor is only touched if a tool cursor was in
        // use; it becomes the hovered object's cursor, or the restored one.
        mKeepItemOnCursor = false;
        if (!mToolCursor.empty()) {
            if (cInputManager* input = Input()) {
                if (mMouseTarget && !mMouseTarget->cursor.empty() && contextCursors) input->SetCursor(mMouseTarget->cursor);
                else input->RestoreCursor();
            }
        }
    }

    mHeldObjectClip = clip;
    mHeldObject = object;
    // Taken on its way somewhere (gliding home after a drop, or to a place), it goes back to
    // where it was going: where it was taken is a point of no place.
    mHeldObjectPosition = object ? object->GetRestingValue(cController::kPosition) : GX50::TVec2();
    // ... and its way ends where it was taken: from now on the hand moves it.
    if (object) object->StopMove(cController::kPosition);
    // The follow time is kept only while something is held; it sets how fast UpdateHeldObject
    // closes the gap to the mouse.
    mHeldObjectFollowTime = object ? time : 0.0f;
    mHeldObjectCompanionFactor = 1.0f;
    mHeldObjectDropOnRightClick = dropOnRightClick;
    mHeldObjectDropOnClick = dropOnClick;
    mHeldObjectCompanion = nullptr;
    mHeldObjectReturnTarget = returnTarget;

    // With no follow time the object is placed under the mouse at once rather than on the next
    // frame.
    if (object && time == 0.0f) UpdateHeldObject(0.0f);
}

void cGameController::SetHeldObjectReturn(const GX50::TVec2& position) {
    if (mHeldObject) mHeldObjectPosition = position;
}

void cGameController::UpdateHeldObject(float dt) {
    cObject* held = mHeldObject;
    if (!held) return;
    // An object hidden anywhere up its hierarchy is let go, with OnDrop fired, and put back at
    // once.
    if (!held->IsVisibleInHierarchy()) {
        SetHeldObject(nullptr, 0.0f, false, nullptr, true, true, nullptr);
        return;
    }
    cInputManager* input = Input();
    if (!input) return;

    GX50::TVec2 point(float(input->mMouseX), float(input->mMouseY));
    if (mHeldObjectClip) {
        const GX50::TRect r = mHeldObjectClip->GetBoundingRect(true);
        // The max keeps the clamp range valid for an inverted rectangle: left 200 with right 100
        // gives the range [200,200].
        point.x = std::clamp(point.x, float(r.left), float(std::max(r.left, r.right)));
        point.y = std::clamp(point.y, float(r.top), float(std::max(r.top, r.bottom)));
    }
    if (cObject* parent = held->GetParent()) {
        // The mouse point is moved into the parent's local space through the inverse of the
        // parent's matrix, so that SetPosition puts the object under the cursor.
        const GX50::TMat3& m = parent->UpdateMatrix();
        // A collapsed parent (scale 0) has no inverse: the object stays put this frame.
        const float det = m.Determinant();
        // The check also rejects a NaN or infinite determinant.
        if (!(std::fabs(det) > 1e-6f) || !std::isfinite(det)) return;
        point = Mat3TransformPoint(point, Mat3Inverse(m));
    }

    const GX50::TVec2 position = held->GetPosition();
    const GX50::TVec2 delta(point.x - position.x, point.y - position.y);
    GX50::TVec2 next = point;
    // Beyond 5 units (25 squared) and with a follow time set, the object covers dt/followTime of
    // the gap each frame; for example, dt 0.016 and time 0.2 cover 8%. Once it is within 5 units
    // the follow time is zeroed, and from then on it snaps to the mouse.
    if (delta.x * delta.x + delta.y * delta.y > 25.0f && mHeldObjectFollowTime > 0.0f) {
        const float step = std::clamp(dt / mHeldObjectFollowTime, 0.0f, 1.0f);
        next = GX50::TVec2(position.x + delta.x * step, position.y + delta.y * step);
    } else {
        mHeldObjectFollowTime = 0.0f;
    }
    held->SetPosition(next);
    held->InvalidateTransform();
    if (mHeldObjectCompanion) {
        const float f = mHeldObjectCompanionFactor;
        mHeldObjectCompanion->SetPosition(GX50::TVec2(next.x * f, next.y * f));
        mHeldObjectCompanion->InvalidateTransform();
    }
}

void cGameController::SyncCursorObjectWithTarget(cObject* companion, float factor) {
    if (!mHeldObject) return;
    // SetHeldObject clears the companion each time the held object changes, so it must be set
    // again after each one.
    mHeldObjectCompanion = companion;
    mHeldObjectCompanionFactor = factor;
}

GX50::TVec2 cGameController::GetHeldItemDrawPosition() const {
    GX50::TVec2 offset;
    // The item's own offset, else its centre.
    if (mActiveItem && !mInventory.GetItemOffset(mActiveItem, &offset))
        offset = GX50::TVec2(0.5f * float(mActiveItem->GetWidth()), 0.5f * float(mActiveItem->GetHeight()));
    stIntPoint attach;
    if (cInputManager* input = Input()) attach = input->GetCursorAttachPoint();
    // The result is the attach point minus the offset: attach (300,200) with a 64x32 item that has
    // no offset gives (268,184).
    return GX50::TVec2(float(attach.x) - offset.x, float(attach.y) - offset.y);
}

float cGameController::GetCursorScale() const {
    // In a cutscene the scale is 1. Otherwise it is 0.5 only while input is disallowed and no
    // location change is pending.
    if (gApplication && gApplication->mCurrentState && gApplication->mCurrentState->GetId() == StateId::kCutscene)
        return 1.0f;
    return !mAllowInput && !IsLocationChangePending() ? 0.5f : 1.0f;
}
