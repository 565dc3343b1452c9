#include "game/cGameController.h"

#include "app/cApplication.h"
#include "framework/kvWriteDbg.h"
#include "game/cGlintScheduler.h"
#include "game/cHint.h"
#include "gui/cMessage.h"
#include "media/cInputManager.h"
#include "media/cSoundChannel.h"
#include "media/cSoundManager.h"
#include "scene/cController.h"
#include "scene/cObject.h"
#include "scene/cRenderTargetManager.h"
#include "script/EventNames.h"
#include "states/cGameState.h"

#include <algorithm>

namespace {

constexpr size_t kRecentLocations = 4;

bool IsHiddenObjectState(int id) {
    return id == StateId::kHog || id == StateId::kHogByForm || id == StateId::kHogPairs;
}

cGameState* StateOf(int id) {
    if (!gApplication || !StateId::IsValid(id)) return nullptr;
    return gApplication->mStates[id];
}

// A root that a running controller drives (an auto zoom) holds the transition back.
bool HasRunningController(const cObject* root) {
    const cController* controller = root ? root->GetController() : nullptr;
    return controller && !controller->IsEmpty() && !controller->IsFinished();
}

// The looping sounds that leaving the location stopped play again (what entering does),
// without running the tree's entry scripts.
void RestartLoopingSounds(cObject* object) {
    const std::vector<cSoundChannel*>& sounds = object->GetPlayingSounds();
    for (size_t i = 0; i < sounds.size(); ++i)
        if (sounds[i]->IsLooping()) sounds[i]->Play();
    const std::vector<cObject*>& children = object->GetChildren();
    for (size_t i = 0; i < children.size(); ++i) RestartLoopingSounds(children[i]);
}

void HideAtOnce(cObject* object) {
    if (object && object->visible) object->SetVisible(false, 0.0f, false);
}

} // namespace

void cGameController::ChangeLocation(const std::string& requested, float fadeOut, float fadeIn, int slideDirection) {
    const std::string id = requested == "$prev_location" ? mPrevLocationName : requested;
    auto target = mLocations.find(id);
    // A change already under way stands: its leave phase has run (sounds suspended, input
    // locked), and cancelling it here would leave the game locked.
    if (IsLocationChangePending() && (target == mLocations.end() || &target->second == mCurrentLocation)) return;
    mPendingLocation = target;
    if (target == mLocations.end()) return;
    if (&target->second == mCurrentLocation) {
        mPendingLocation = mLocations.end();
        return;
    }

    mLocationFadeOutTime = slideDirection != 0 ? 0.0f : fadeOut;
    mTransitionDirection = slideDirection;
    mLocationFadeInTime = fadeIn;

    cObject* root = mCurrentLocation ? mCurrentLocation->root.get() : nullptr;
    if (!root) {
        mLocationFadeTimer = fadeOut;
    } else {
        mLocationFadeTimer = 0.0f;
        root->FireEvent(EventType::OnLeaveLocation, true);
        root->SuspendSounds();
        if (mGuiRoot) mGuiRoot->FireEvent(EventType::OnLeaveLocation, true);
        SetHeldObject(nullptr, 0.0f);
        // The scripts above may have unloaded the root.
        root = mCurrentLocation ? mCurrentLocation->root.get() : nullptr;
        if (mLocationFadeOutTime == 0.0f && root && !root->IsDestroyPending()) {
            mLocationFadeOutTime = 0.001f;
            cRenderTargetManager& targets = cRenderTargetManager::Get();
            // An earlier snapshot still held goes back first.
            if (mTransitionObject) targets.ReleaseObject(mTransitionObject);
            targets.ReleaseObject(root);
            targets.AddRenderedObject(root);
            targets.Render(root);
            targets.TakeTexture(root);
            mTransitionObject = root;
        }
    }

    ResetMessageWidgets(false);
    mAllowInput = false;
    mAutoUnlockFullTime = mAutoUnlockCurrentTime = 0.0f;
    mInputStateSet = false;
    HideAtOnce(mLocationTooltip);
}

void cGameController::StartLocationZoom(cObject* object) {
    cObject* root = mCurrentLocation ? mCurrentLocation->root.get() : nullptr;
    if (!root || !object || !mAutoZoomController) return;
    // An object with nothing to measure (its pictures hidden or not loaded) zooms from its place.
    const GX50::TVec2 centre = object->GetBoundingCentre();
    root->SetController(mAutoZoomController, false);
    mAutoZoomController->AddRef();
    root->SetPivot(centre);
    root->SetPosition(centre);
    root->InvalidateTransform();
    mAllowInput = false;
    mAutoUnlockFullTime = mAutoUnlockCurrentTime = 0.0f;
    mInputStateSet = false;
}

bool cGameController::UpdateLocationFade(float dt) {
    if (HasRunningController(mCurrentLocation ? mCurrentLocation->root.get() : nullptr)) return false;
    if (dt == 0.0f) return IsLocationChangePending();
    if (IsLocationChangePending()) {
        const bool ready = mLocationFadeTimer >= mLocationFadeOutTime;
        if (mLocationFadeTimer < mLocationFadeOutTime)
            mLocationFadeTimer = std::min(mLocationFadeTimer + dt, mLocationFadeOutTime);
        return ready;
    }
    if (mLocationFadeTimer < mLocationFadeInTime)
        mLocationFadeTimer = std::min(mLocationFadeTimer + dt, mLocationFadeInTime);
    // The snapshot of the left location is done with once the new one has appeared, slide or
    // not: while it is held the dispatch gives the mouse to nobody.
    if (mTransitionObject && !(mLocationFadeTimer < mLocationFadeInTime)) {
        cRenderTargetManager::Get().ReleaseObject(mTransitionObject);
        mTransitionObject = nullptr;
    }
    return false;
}

void cGameController::ResetMessageWidgets(bool alsoLocation) {
    auto reset = [](cObject* root) {
        if (!root) return;
        for (cObject* child : root->GetChildren())
            if (child->GetTypeCode() == cObject::kTypeMessage) static_cast<GUI::cMessage*>(child)->Reset();
    };
    reset(mGuiRoot);
    if (alsoLocation) reset(GetCurrentLocationRoot());
}

void cGameController::EnterPendingLocation() {
    // 1. Idle.
    mIdleTimer = 0.0f;
    if (mPlayerIdle) {
        if (mCurrentLocation && mCurrentLocation->root)
            SendMessage(mCurrentLocation->root.get(), "$player_idle_stopped", false);
        mPlayerIdle = false;
    }

    // 2. The state of the location being left decides whether the game is saved.
    bool maySave = false;
    if (mCurrentLocation && gApplication) {
        cGameState* current = gApplication->mCurrentState;
        if (current && current->GetId() != StateId::kNone && current->IsLocationBound())
            mCurrentLocation->game_state = current->GetId();
        cGameState* recorded = StateOf(mCurrentLocation->game_state);
        maySave = recorded && recorded->IsInGame();
    }

    // 3. Not into an overlay (it returns here); the save stores input as allowed. A change to
    // the title is no location of the game: the save itself records the location left.
    if (maySave) {
        cGameState* target = IsLocationChangePending() ? StateOf(mPendingLocation->second.game_state) : nullptr;
        if (!(target && target->IsOverlayState())) {
            mAllowInput = true;
            mAutoUnlockFullTime = mAutoUnlockCurrentTime = 0.0f;
            mInputStateSet = true;
            Save();
        }
    }

    // 4. Without a change the call was a save point only.
    if (!IsLocationChangePending()) return;
    const std::string id = mPendingLocation->first;
    stLocationRecord& record = mPendingLocation->second;

    // 5-6.
    if (mHoverObject) mHoverObject->FireEvent(EventType::OnMouseLeave, false);
    if (!record.root) LoadLocationRoot(record, id);
    cObject* root = record.root.get();
    if (!root) {
        // Nothing to enter: the player stays where they are, with input and sounds back.
        kvWriteDbgLine("Can't load location " + id);
        mPendingLocation = mLocations.end();
        mAutoUnlockFullTime = mAutoUnlockCurrentTime = 0.0f;
        mAllowInput = mAllowInputAfterEntry;
        mInputStateSet = true;
        mAllowInputAfterEntry = true;
        if (mTransitionObject) {
            cRenderTargetManager::Get().ReleaseObject(mTransitionObject);
            mTransitionObject = nullptr;
        }
        mTransitionDirection = 0;
        // The location the player stays in appears again.
        mLocationFadeTimer = 0.0f;
        if (cObject* old = mCurrentLocation ? mCurrentLocation->root.get() : nullptr) {
            if (MayLocationSoundsPlay()) old->ResumeSuspendedSounds();
            RestartLoopingSounds(old);
        }
        return;
    }

    // 7. Leaving.
    std::string leftId;
    if (stLocationRecord* old = mCurrentLocation) {
        for (const auto& [key, value] : mLocations)
            if (&value == old) leftId = key;
        if (cObject* oldRoot = old->root.get()) {
            if (mKeepRecentLocations || old->game_state == StateId::kMainMenu || IsHiddenObjectState(old->type_state))
                oldRoot->Deactivate();
            HideAtOnce(oldRoot);
        }
        // A replayed room the player stood in when the replay ended is the game's own again.
        if (!leftId.empty()) mReplaySession.PutBackLeft(*this, leftId);
    }

    // 8. Ambience.
    if (gApplication && gApplication->mSoundManager) {
        if (cAmbientSet* set = gApplication->mSoundManager->FindAmbientSet(id)) set->Start();
        if (!leftId.empty())
            if (cAmbientSet* set = gApplication->mSoundManager->FindAmbientSet(leftId)) set->Stop();
    }

    // 9-11.
    mLoadFolder = record.folder;
    if (gApplication && gApplication->mCurrentState) gApplication->mCurrentState->OnLocationChanged();
    mCurrentLocation = &record;
    // Every entry that leaves a location remembers it for "$prev_location" (back buttons), not
    // only the entries that used a snapshot.
    if (!leftId.empty()) mPrevLocationName = leftId;

    // A replay left for a place of the game is over: the place's own scripts below already run
    // on the game's flags and variables, and the rest of the replay ends once the place's state
    // has been entered. Its screen ends it on its own entry; a location the replay loaded
    // afresh, and a screen over it, are still the replay's.
    if (mReplaySession.IsOpen() && !leftId.empty()) {
        const std::string& screen = mReplaySession.GetScreenLocation();
        cGameState* reached = StateOf(record.game_state);
        if (leftId != screen && id != screen && !mReplaySession.IsParked(id) && !(reached && reached->IsOverlayState())) {
            mUseReplayVariables = false;
            mReplaySession.GiveBackLaunchMarks(*this);
            mReplayLeft = true;
        }
    }

    // 12-13.
    if (!HasRunningController(root)) root->Reset();
    if (!root->visible) root->SetVisible(true, 0.0f, false);
    root->Activate();

    // 14-19.
    if (cGameState* state = StateOf(record.game_state)) state->PreInit();
    SetFlag("$on_hotkey", false);
    if (root->GetName() != "diary") mBonusGame = record.bonus;
    mLocationFadeTimer = 0.0f;
    if (cGameState* state = StateOf(record.game_state); state && !state->IsOverlayState())
        SetFlag("$collectors_edition", mBonusGame);
    SetLocationUnlockedOnMap(root->GetName(), true);

    // 20. Recent locations keep their roots loaded.
    if (record.game_state == StateId::kMainMenu) {
        for (stLocationRecord* recent : mRecentLocations)
            if (recent->root) recent->root->Deactivate();
    } else if (!mKeepRecentLocations && !IsHiddenObjectState(record.type_state)) {
        std::erase(mRecentLocations, &record);
        mRecentLocations.push_back(&record);
        while (mRecentLocations.size() > kRecentLocations) {
            if (cObject* oldest = mRecentLocations.front()->root.get()) oldest->Deactivate();
            mRecentLocations.erase(mRecentLocations.begin());
        }
    }

    // 21-24.
    if (mHint) mHint->Stop();
    if (gApplication && gApplication->mInputManager) gApplication->mInputManager->RestoreCursor();
    mAutoUnlockFullTime = mAutoUnlockCurrentTime = 0.0f;
    mAllowInput = mAllowInputAfterEntry;
    mInputStateSet = true;
    mAllowInputAfterEntry = true;
    SetActiveItem(nullptr, false);
    GetGlintScheduler().SetEnabled(!IsAdvancedMode(this) && !IsExpertMode(this) &&
                                   (!IsCustomMode(this) || mCustomMode.glitters));

    // 25-26.
    mKeepRecentLocations = false;
    mMouseTarget = mHoverObject = mPressedObject = nullptr;
    mModalObjects.clear();
    root->PushVisibleModalChildren();
    if (mGuiRoot) mGuiRoot->PushVisibleModalChildren();
    root->RefreshTexts();
    // 27. The main menu shows no inventory.
    if (cObject* strip = mInventory.GetStrip(); strip && strip->visible && record.game_state == StateId::kMainMenu)
        strip->SetVisible(false, 0.0f, false);

    // 28. The state switch: a state a loaded save asked for goes first. The id may come from
    // saved data and indexes the state table: anything outside 0..27 reads as none.
    if (!(mPendingStateId >= 0 && mPendingStateId <= StateId::kNone)) {
        kvWriteDbgLine("pending state " + std::to_string(mPendingStateId) + " is no state id; none used");
        mPendingStateId = StateId::kNone;
    }
    if (gApplication) {
        if (mPendingStateId == StateId::kNone || record.game_state == StateId::kMainMenu) {
            gApplication->mPendingStateId = record.game_state;
        } else {
            if (cGameState* state = StateOf(mPendingStateId)) state->PreInit();
            gApplication->mPendingStateId = mPendingStateId;
            mPendingStateId = StateId::kNone;
        }
    }

    // No switch to come: the place's state is the one entered.
    if (mReplayLeft && (!gApplication || gApplication->mPendingStateId == StateId::kNone)) AfterStateSwitch();

    // 29.
    if (record.game_state != StateId::kMainMenu) mCurrentLocationName = id;
    mPendingLocation = mLocations.end();

    // 30.
    if (record.game_state != StateId::kMainMenu) RestoreTutorialMessage();

    // 31.
    if (record.game_state != StateId::kMainMenu) ReshowNotifyMessage();

    // 32. The slide starts one screen away.
    if (mTransitionDirection != 0) {
        float x = 0.0f, y = 0.0f;
        GetTransitionOffset(&x, &y, mTransitionDirection);
        root->SetPosition(GX50::TVec2(x, y));
        root->InvalidateTransform();
    }

    // 33. A paused state, a close-up refilled above or a change its scripts began keeps the
    // sounds held; whatever lets go last gives them back.
    root->FireEvent(EventType::OnEnterLocation, true);
    if (!root->IsDestroyPending() && MayLocationSoundsPlay()) root->ResumeSuspendedSounds();
    if (mGuiRoot) mGuiRoot->FireEvent(EventType::OnEnterLocation, true);
}
