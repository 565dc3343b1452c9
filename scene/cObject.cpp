/*
 * Builds and tears down the scene tree: destruction, parent-child links, graphic ownership, deep
 * copying, sound-channel bookkeeping and the cached absolute matrix. The destructor works in a
 * fixed order. It clears the liveness token and outside references, deletes the animation set and
 * voice-over, and unlinks and releases the graphics. Then it releases the sound channels, deletes
 * the children, resets the events and finally leaves the parent's list. Tree edits keep mParent
 * and the parent's mChildren in step and mark bounds and child matrices stale.
 */
#include "scene/cObject.h"

#include "app/cApplication.h"
#include "game/cGameController.h"
#include "media/cInputManager.h"
#include "media/cSoundChannel.h"
#include "scene/cGraphics.h"
#include "scene/cObjectAnimation.h"
#include "scene/cRenderTargetManager.h"
#include "scene/cVoiceOverPlayer.h"
#include "script/cEvent.h"
#include "script/cScriptBlock.h"

#include <algorithm>

bool gGlintOnCollectables = false;

cObject::cObject() = default;

cObject::~cObject() {
    // Handles see the object gone before any event or child deletion below can use them.
    if (mLivenessToken) *mLivenessToken = nullptr;
    // No set of the render-target manager may keep a pointer to a dead object: its next
    // Render would draw it.
    cRenderTargetManager::Get().RemoveObjectEverywhere(this);
    // The game controller's pointers to this object are cleared before anything else runs.
    ForgetInController();
    // A marked object leaves the deletion queue because it is being deleted here.
    if (mDestroyPending) ForgetDestroyPending();
    // The set unbinds the graphics it drives while they still exist.
    delete mAnimationSet;
    // Setting null deletes the voice-over player held.
    SetVoiceOver(nullptr);

    // Each graphic loses its owner link before its reference is released, so a graphic still
    // referenced elsewhere no longer points here.
    for (cGraphics* g : mGraphics) {
        g->SetOwner(nullptr);
        g->InvalidateScreenRect();
        g->Release();
    }
    mGraphics.clear();

    // The channels stop calling back into this object once their owner link is gone.
    std::vector<cSoundChannel*> playing;
    // The list is swapped out before the loop, so a change to mPlayingSounds during Release cannot
    // disturb the iteration.
    playing.swap(mPlayingSounds);
    // Suspended channels hold no reference of their own; the same channels are released through
    // the playing list.
    mSuspendedSounds.clear();
    for (cSoundChannel* channel : playing) channel->Release(true);

    std::vector<cObject*> children;
    // Swapped out for the same reason. Nulling each child's mParent also stops its destructor from
    // editing this list.
    children.swap(mChildren);
    for (cObject* child : children) {
        child->mParent = nullptr;
        delete child;
    }
    for (auto& event : mEvents) event.reset();

    // An object deleted while still in a parent's list must not stay there.
    if (mParent) {
        auto& siblings = mParent->mChildren;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        mParent->InvalidateBounds();
        mParent = nullptr;
    }
}

std::shared_ptr<cObject* const> cObject::GetLivenessToken() {
    // Made on first request; every handle shares this one token.
    if (!mLivenessToken) mLivenessToken = std::make_shared<cObject*>(this);
    return mLivenessToken;
}

void cObject::ForgetInController() {
    cGameController* controller = GetGameController();
    if (!controller) return;
    if (controller->mMouseTarget == this) controller->mMouseTarget = nullptr;
    if (controller->mHoverObject == this) {
        controller->mHoverObject = nullptr;
        // The cursor this object set would otherwise stay.
        if (!cursor.empty() && gApplication && gApplication->mInputManager) gApplication->mInputManager->RestoreCursor();
    }
    if (controller->mPressedObject == this) controller->mPressedObject = nullptr;
    if (controller->mHeldObject == this) controller->mHeldObject = nullptr;
    // The modal stack, the deferred queue and every other pointer the game logic keeps.
    controller->OnObjectDestroyed(this);
}

const GX50::TMat3& cObject::UpdateMatrix() {
    // While valid, the cached absolute matrix is returned without touching descendants.
    if (mMatrixValid) return mAbsoluteMatrix;
    InvalidateTransform();
    cTransformation::UpdateMatrix();
    // Recurses up the chain, so each ancestor is brought up to date first; a root's local matrix
    // is its absolute one.
    mAbsoluteMatrix = mParent ? mMatrix * mParent->UpdateMatrix() : mMatrix;
    mMatrixValid = true;
    return mAbsoluteMatrix;
}

void cObject::AddChild(cObject* child, bool append) {
    // Null and self are ignored; a child already here keeps its position.
    if (!child || child == this) return;
    if (child->mParent != this) {
        // Leaving the old parent first keeps the child in exactly one list.
        if (child->mParent) child->mParent->RemoveChild(child);
        child->mParent = this;
        child->mMatrixValid = false;
        if (append) mChildren.push_back(child);
        else mChildren.insert(mChildren.begin(), child);
        InvalidateBounds();
    }
}

bool cObject::InsertChildBefore(cObject* existing, cObject* child) {
    if (!existing || !child || child == this) return false;
    // Unlike AddChild, a child already here is taken out and inserted again, so this also moves
    // it.
    if (child->mParent) child->mParent->RemoveChild(child);
    child->mParent = this;
    child->mMatrixValid = false;
    // When existing is not a child, find gives end and the child goes last.
    auto at = std::find(mChildren.begin(), mChildren.end(), existing);
    mChildren.insert(at, child);
    InvalidateBounds();
    return true;
}

cObject* cObject::RemoveChild(cObject* child) {
    // Nothing changes for a child of another parent.
    if (!child || child->mParent != this) return nullptr;
    child->mParent = nullptr;
    child->mMatrixValid = false;
    mChildren.erase(std::remove(mChildren.begin(), mChildren.end(), child), mChildren.end());
    InvalidateBounds();
    return child;
}

cObject* cObject::TakeOutChild(cObject* child) {
    if (!RemoveChild(child)) return nullptr;
    // A name is recorded once, however many children of that name leave.
    if (std::find(mTakenOut.begin(), mTakenOut.end(), child->name) == mTakenOut.end()) mTakenOut.push_back(child->name);
    return child;
}

void cObject::MoveChildOnTop(cObject* child) {
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it == mChildren.end()) return;
    // The child moves to the end and the others keep their order: [a, b, c] with b gives [a, c,
    // b].
    std::rotate(it, it + 1, mChildren.end());
}

void cObject::MoveChildOnBottom(cObject* child) {
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it == mChildren.end()) return;
    // The child moves to the front: [a, b, c] with c gives [c, a, b].
    std::rotate(mChildren.begin(), it, it + 1);
}

void cObject::AttachGraphics(cGraphics* g, bool append) {
    if (cGraphicsOwner* old = g->GetOwner(); old && old != this) {
        // Only objects own graphics; another owner kind keeps its own bookkeeping.
        if (cObject* oldObject = dynamic_cast<cObject*>(old)) {
            auto& list = oldObject->mGraphics;
            list.erase(std::remove(list.begin(), list.end(), g), list.end());
            oldObject->InvalidateBounds();
        }
    }
    g->SetOwner(this);
    g->InvalidateMatrix();
    g->InvalidateScreenRect();
    InvalidateBounds();
    if (append) mGraphics.push_back(g);
    else mGraphics.insert(mGraphics.begin(), g);
}

void cObject::AddGraphics(cGraphics* g, bool append) {
    // Null and duplicates are ignored, so each graphic appears once in the list.
    if (!g || std::find(mGraphics.begin(), mGraphics.end(), g) != mGraphics.end()) return;
    AttachGraphics(g, append);
}

bool cObject::RemoveGraphics(cGraphics* g) {
    auto it = std::find(mGraphics.begin(), mGraphics.end(), g);
    if (it == mGraphics.end()) return false;
    mGraphics.erase(it);
    // Otherwise the back render target would point at a graphic no longer in the list.
    if (mBackRenderTarget == g) mBackRenderTarget = nullptr;
    // The reference is handed to the caller, not released.
    g->SetOwner(nullptr);
    g->InvalidateMatrix();
    g->InvalidateScreenRect();
    InvalidateBounds();
    return true;
}

void cObject::CopyFrom(const cObject& source) {
    cTransformation::CopyFrom(source);
    name = source.name;
    visible = source.visible;
    enabled = source.enabled;
    mActivated = source.mActivated;
    cursor = source.cursor;
    mArea = source.mArea;
    mAreaRelative = source.mAreaRelative;
    for (cGraphics* g : source.mGraphics) {
        // Graphics are deep-copied: each copy is a new element attached in the source's order.
        cGraphics* copy = new cGraphics;
        copy->CopyFrom(*g);
        AttachGraphics(copy, true);
    }
    for (cObject* child : source.mChildren) {
        // Children are recreated from their type codes. A null result, which happens only when
        // memory runs out, is skipped.
        cObject* copy = CreateByTypeCode(child->mTypeCode);
        if (!copy) continue;
        // The parent is in place before the copy, as when loading.
        AddChild(copy, true);
        copy->CopyFrom(*child);
    }
    for (int i = 0; i < kEventCount; ++i) {
        // Events are cloned, not shared. A slot empty in the source leaves this object's slot as
        // it was.
        if (source.mEvents[i]) mEvents[i] = std::shared_ptr<cEvent>(source.mEvents[i]->Clone());
    }
    InvalidateBounds();
    mMatrixValid = false;
}

void cObject::SetAsMouseTarget() {
    if (cGameController* controller = GetGameController()) controller->SetMouseTarget(this);
}

void cObject::AdoptSoundChannel(cSoundChannel* channel) {
    if (!channel) return;
    channel->SetOwner(this);
    mPlayingSounds.push_back(channel);
}

void cObject::RemoveSoundChannel(cSoundChannel* channel) {
    // The channel is going away: no list may keep it.
    mPlayingSounds.erase(std::remove(mPlayingSounds.begin(), mPlayingSounds.end(), channel), mPlayingSounds.end());
    // Both lists drop the channel; the suspended list holds no reference to release.
    mSuspendedSounds.erase(std::remove(mSuspendedSounds.begin(), mSuspendedSounds.end(), channel),
                           mSuspendedSounds.end());
}
