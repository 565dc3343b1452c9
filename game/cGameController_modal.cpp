#include "game/cGameController.h"

#include "app/cApplication.h"
#include "game/cHint.h"
#include "scene/cObject.h"
#include "script/EventNames.h"
#include "states/cGameState.h"

#include <algorithm>

namespace {

// The object that receives input when the stack is as it is now: its top, else the location.
cObject* CurrentReceiver(const cGameController& controller) {
    if (!controller.mModalObjects.empty()) return controller.mModalObjects.back();
    return controller.mCurrentLocation ? controller.mCurrentLocation->root.get() : nullptr;
}

} // namespace

cObject* cGameController::GetItemMakerPanel() const { return mInventory.GetItemMaker(); }

void cGameController::PushModalObject(cObject* object) {
    if (!object) return;
    // Only the top of the stack plays its sounds.
    if (cObject* covered = CurrentReceiver(*this)) covered->SuspendSounds();
    object->ResumeSuspendedSounds();
    mModalObjects.push_back(object);
}

void cGameController::RemoveModalObject(cObject* object, bool retarget) {
    if (!object) return;
    for (size_t i = 0; i < mModalObjects.size();) {
        if (mModalObjects[i] != object) {
            ++i;
            continue;
        }
        mModalObjects.erase(mModalObjects.begin() + std::ptrdiff_t(i));
        if (retarget) {
            // With the stack empty the location is uncovered: it plays only when nothing else
            // (a pause, a change under way) still holds it.
            cObject* uncovered = CurrentReceiver(*this);
            if (uncovered && (!mModalObjects.empty() || MayLocationSoundsPlay())) uncovered->ResumeSuspendedSounds();
            object->SuspendSounds();
        }

        cObject* root = object->GetRoot();
        cObject* locationRoot = mCurrentLocation ? mCurrentLocation->root.get() : nullptr;
        // A close-up of the location gives input back; interface panels and other trees never do.
        if (mAutoResumeInput && !mAllowInput && root && root == locationRoot) {
            mAllowInput = true;
            mAutoUnlockFullTime = 0.0f;
            mInputStateSet = true;
            mAutoUnlockCurrentTime = 0.0f;
        }
        // Closing a close-up ends a hint that points into it; closing an interface panel does
        // not.
        if (IsHintInProgress() && root != mGuiRoot) mHint->Stop();
        // The group pages of a closing item maker hear it (the groups are kept in name order).
        if (object == GetItemMakerPanel()) {
            for (const auto& [group, unused] : mInventory.mModifyGroups) {
                cObject* page = object->FindChild(group, true);
                if (page && page->visible) page->FireEvent(EventType::OnHideModalObject, true);
            }
        }
    }
}

namespace {
bool AnyStatePaused() {
    if (gApplication)
        for (const cGameState* state : gApplication->mStates)
            if (state && state->IsPaused()) return true;
    return false;
}
} // namespace

bool cGameController::MayLocationSoundsPlay() const {
    return mModalObjects.empty() && !IsLocationChangePending() && !AnyStatePaused();
}

cObject* cGameController::GetReceiverAfterPause() const {
    if (IsLocationChangePending() || AnyStatePaused()) return nullptr;
    return CurrentReceiver(*this);
}

void cGameController::MoveModalObject(const std::string& name, bool toTop) {
    auto it = std::find_if(mModalObjects.begin(), mModalObjects.end(),
                           [&name](const cObject* object) { return object && object->name == name; });
    if (it == mModalObjects.end()) return;
    cObject* object = *it;
    mModalObjects.erase(it);
    if (toTop) mModalObjects.push_back(object);
    else mModalObjects.insert(mModalObjects.begin(), object);
}

bool cGameController::IsHintInProgress() const {
    return mHint && mHint->IsShown();
}

void cGameController::SetAllowInput(bool allow, bool stateSet, float autoUnlockTime) {
    mAllowInput = allow;
    mInputStateSet = stateSet;
    mAutoUnlockFullTime = allow ? 0.0f : autoUnlockTime;
    mAutoUnlockCurrentTime = 0.0f;
}
