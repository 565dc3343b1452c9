/*
 * Runs an automatic player. Update counts frame time and calls Step once every kStepPeriod
 * seconds, and each Step makes at most one move, chosen by the current application state.
 * Cutscenes and minigames are ended outright. Otherwise an object on the cursor is carried to its
 * user, and then the hint target (or a target kept from the previous step) is used, clicked, or
 * followed through PrepareUse to the object that uses what it gives. Step, PrepareUse and
 * ClickListedObject share mTarget, mUsedItemTarget and mItemName, and OnObjectDestroyed clears the
 * two pointers when their objects go away.
 */
#include "game/cAutoGame.h"

#include "app/cApplication.h"
#include "framework/TEvent.h"
#include "game/HintSearch.h"
#include "game/cGameController.h"
#include "media/cInputManager.h"
#include "scene/cObject.h"
#include "script/cEvent.h"
#include "script/cScriptBlock.h"
#include "script/EventNames.h"
#include "states/StateIds.h"
#include "states/cCutsceneState.h"
#include "states/cGameState.h"

#include <cstdlib>

namespace {

// True when part occurs anywhere in text, not only as a prefix: "ho_slot_3" contains "_slot".
bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Hidden at once: a used piece of a hidden-object scene goes out of play.
void HideAtOnce(cObject* object) {
    if (!object) return;
    // Opacity goes to zero in every case; SetVisible runs only while the visible flag is still
    // set, and it hides with no fade time.
    object->SetOpacity(0.0f);
    if (object->visible) object->SetVisible(false, 0.0f, false);
}

// True only when the object has a click event whose actions ClickOpensModal reports as opening a
// modal; an object with no click handler gives false.
bool ClickOpensCloseUp(cObject* object) {
    const auto& click = object->GetEvent(EventType::OnMouseClick);
    return click && ClickOpensModal(object, click->mActions, nullptr);
}

// False when there is no application, no input manager or no key index above zero; otherwise only
// the kPressed state of the key counts.
bool DebugKeyPressed() {
    const cInputManager* input = gApplication ? gApplication->mInputManager : nullptr;
    if (!input) return false;
    const int index = cInputManager::GetKeyIndex(GX50::TEvent::kFnBase + 8);  // F9
    return index > 0 && input->mKeyStates[index] == cInputManager::kPressed;
}

} // namespace

// The custom minigame, or any id from kFirstMinigame up to but not including kCount.
bool IsMinigameStateId(int id) { return id == StateId::kCustomMinigame || (id >= StateId::kFirstMinigame && id < StateId::kCount); }

// kNone when there is no application or it has no current state.
int GetCurrentStateId() {
    return gApplication && gApplication->mCurrentState ? gApplication->mCurrentState->GetId() : StateId::kNone;
}

namespace {

// On when the environment variable exists, is not empty and is not exactly "0": "1" and "00"
// switch it on, "" and "0" do not.
bool SettingOn(const char* name) {
    const char* setting = std::getenv(name);
    return setting && *setting && std::string(setting) != "0";
}

} // namespace

cAutoGame::cAutoGame(cGameController* controller) : mController(controller) {
    // A headless run can be played through by the engine itself.
    mEnabled = SettingOn("KV_AUTOPLAY");
    // A player who presses F9 must not find the game playing itself.
    mDebugKeys = SettingOn("KV_DEBUG_KEYS");
}

// The F9 toggle is checked even while switched off, so it can switch the player on; each toggle
// restarts the timer. Example: frames of 0.5 s reach 2.0 on the fourth frame and step there; any
// time beyond kStepPeriod is dropped by the reset to zero.
void cAutoGame::Update(float dt) {
    if (mDebugKeys && DebugKeyPressed()) {
        mEnabled = !mEnabled;
        mTimer = 0.0f;
    }
    if (!mEnabled) return;
    mTimer += dt;
    if (mTimer < kStepPeriod) return;
    // Step makes no move for an argument below 1, so this value lets the move go ahead.
    Step(5.0f);
    mTimer = 0.0f;
}

// Looks for the user of the given name in this order: the target's own root, the hidden-object
// special panels, then the current location root when it differs from the target's root. mItemName
// and mTarget change together, and only on success.
bool cAutoGame::PrepareUse(bool skipItems) {
    if (!mController || !mTarget) return false;
    const std::string name = GetClickGivenName(mTarget, skipItems);
    if (name.empty()) return false;
    cObject* ownRoot = mTarget->GetRoot();
    cObject* locationRoot = mController->GetCurrentLocationRoot();
    cObject* user = FindObjectThatUses(ownRoot, name);
    if (!user && mController->mSpecialPanelsHos) user = FindObjectThatUses(mController->mSpecialPanelsHos, name);
    if (!user && locationRoot && locationRoot != ownRoot) user = FindObjectThatUses(locationRoot, name);
    if (!user) return false;
    mItemName = name;
    mTarget = user;
    return true;
}

void cAutoGame::UseItemOn(const std::string& item, cObject* target) {
    // The flag is true only while UseOnObject runs and is false again once it returns.
    mController->SetFlag(item, true);
    mController->UseOnObject(target);
    mController->SetFlag(item, false);
}

bool cAutoGame::Step(float arg) {
    // 1.
    if (arg < 1.0f || !mController) return false;
    const cObject::cRunGuard guard;
    const int state = GetCurrentStateId();
    // May stay null; every write to the pending state is guarded by this check.
    int* pending = gApplication ? &gApplication->mPendingStateId : nullptr;

    // 2. A cutscene is skipped: the play state comes back.
    if (state == StateId::kCutscene) {
        mController->UpdateGameplay(0.1f);
        cCutsceneState::RestoreGameAfterCutscene();
        // A pending cutscene is left in place; any other pending state becomes play.
        if (pending && *pending != StateId::kCutscene) *pending = StateId::kPlay;
        return false;
    }
    // 3. A minigame counts as won.
    if (IsMinigameStateId(state)) {
        if (gApplication && gApplication->mCurrentState)
            gApplication->mCurrentState->CallGlobal("CompleteMinigame", EventType::OnComplete, nullptr, nullptr);
        // Likewise a pending minigame is kept; anything else becomes play.
        if (pending && !IsMinigameStateId(*pending)) *pending = StateId::kPlay;
        return false;
    }

    // keep decides whether mTarget survives into the next step; acted turns false only when this
    // step did nothing.
    bool keep = false;
    bool acted = true;
    // 4. What is on the cursor goes where it is used.
    if (cObject* held = mController->mHeldObject) {
        const std::string name = held->GetName();
        cObject* locationRoot = mController->GetCurrentLocationRoot();
        // Same search order as PrepareUse, except that the location root is searched even when it
        // is the held object's own root. With no user found, the step goes on to the hint.
        cObject* user = FindObjectThatUses(held->GetRoot(), name);
        if (!user && mController->mSpecialPanelsHos) user = FindObjectThatUses(mController->mSpecialPanelsHos, name);
        if (!user && locationRoot) user = FindObjectThatUses(locationRoot, name);
        if (user) {
            mTarget = user;
            mItemName = name;
            UseItemOn(name, user);
            // The cursor is emptied and both targets are forgotten, so the next step starts from a
            // fresh hint.
            mController->SetHeldObject(nullptr, 0.1f);
            mTarget = mUsedItemTarget = nullptr;
            return true;
        }
    }

    // 5. A target a preparation moved is kept for this step only.
    if (!mTarget) mTarget = mController->FindHintTarget();
    // chosen keeps the hint target, because PrepareUse below may replace mTarget with the object
    // that uses what chosen gives.
    cObject* chosen = mTarget;

    // 6. A hidden-object list is worked through first, in list order.
    if (ClickListedObject(state, chosen)) {
        mTarget = mUsedItemTarget = nullptr;
        return true;
    }

    if (!mTarget) {
        // 7. Nothing to do here: out of the open close-up.
        acted = false;
        // Only the topmost close-up is closed, by clicking its close button; with no close-up or
        // no close button the step reports that nothing was done.
        if (!mController->mModalObjects.empty())
            if (cObject* top = mController->mModalObjects.back(); top && top->GetCloseButton()) {
                top->GetCloseButton()->FireEvent(EventType::OnMouseClick, false);
                acted = true;
            }
    } else if (mTarget->GetName().rfind("inv_slot", 0) == 0) {
        // 8.
        mTarget->FireEvent(EventType::OnMouseClick, true);
    } else if (state >= StateId::kHog && state <= StateId::kHogPairs) {
        // 9. Hidden-object scenes.
        std::string item;
        // A name containing "_slot" marks a place: what chosen gives is followed to its user, used
        // there, and chosen is hidden at once.
        if (Contains(mTarget->GetName(), "_slot")) {
            PrepareUse(false);
            mController->SetFlag(mItemName, true);
            mController->UseOnObject(mTarget);
            HideAtOnce(chosen);
        } else {
            const std::string oldItem = mItemName;
            // PrepareUse is called with skipItems set. A followed target whose name contains
            // "ho_lock" is used at once, and chosen is hidden.
            const bool prepared = PrepareUse(true);
            if (prepared && Contains(mTarget->GetName(), "ho_lock")) {
                mController->SetFlag(mItemName, true);
                mController->UseOnObject(mTarget);
                HideAtOnce(chosen);
            } else if (!prepared || (mTarget == chosen && mItemName == oldItem)) {
                if (FindUsableItemForObject(mTarget, &item) && !ClickOpensCloseUp(mTarget)) {
                    UseItemOn(item, mTarget);
                    if (gApplication && gApplication->mStates[StateId::kHog]) gApplication->mStates[StateId::kHog]->OnClick(0, nullptr);
                } else {
                    mTarget->FireEvent(EventType::OnMouseClick, true);
                }
            } else {
                // The follow led elsewhere, so the object named like chosen under the input
                // receiver (or the special panels) is clicked, and the moved target is kept for
                // the next step.
                cObject* receiver = mController->GetInputReceiver(false);
                cObject* named = receiver ? receiver->FindChild(chosen->GetName(), true) : nullptr;
                if (!named && mController->mSpecialPanelsHos) named = mController->mSpecialPanelsHos->FindChild(chosen->GetName(), true);
                mUsedItemTarget = named;
                if (named) named->FireEvent(EventType::OnMouseClick, true);
                keep = true;
            }
        }
    } else {
        // 10. Use what the target accepts; else click it. A click that gives something keeps
        // its user as the next step's target.
        std::string item;
        // An item the target accepts comes first; FindUsableItemForObject fills item.
        if (FindUsableItemForObject(mTarget, &item)) {
            UseItemOn(item, mTarget);
        } else if (PrepareUse(false) && mTarget != chosen) {
            chosen->FireEvent(EventType::OnMouseClick, false);
            keep = true;
        } else {
            chosen->FireEvent(EventType::OnMouseClick, false);
        }
    }
    // Every step ends without a kept target unless a preparation moved it: a player that kept
    // its first target for ever would click it for ever.
    if (!keep) mTarget = nullptr;
    mUsedItemTarget = nullptr;
    return acted;
}

// Only the two hidden-object states with a list take part; the list comes from the state object
// itself.
bool cAutoGame::ClickListedObject(int state, cObject* chosen) {
    if (state != StateId::kHog && state != StateId::kHogByForm) return false;
    const cGameState* scene = gApplication ? gApplication->mStates[state] : nullptr;
    if (!scene) return false;
    for (cObject* listed : scene->GetListedObjects()) {
        // Skips null, picked and disabled entries, and those with hint_priority of zero or less.
        if (!listed || listed->picked || !listed->enabled || listed->hint_priority <= 0) continue;
        if (state == StateId::kHog) {
            if (!listed->IsVisibleInHierarchy()) continue;
        } else {
            // In a form scene the entry's own visible flag must be set and its parent must be
            // visible in the hierarchy.
            const cObject* parent = listed->GetParent();
            if (!listed->visible || !parent || !parent->IsVisibleInHierarchy()) continue;
        }
        listed->FireEvent(EventType::OnMouseClick, false);
        // A form scene's pick may give what the hint's target takes: it is used at once.
        if (state == StateId::kHogByForm && mTarget && !mTarget->GetName().empty() && PrepareUse(false)) {
            mController->SetFlag(mItemName, true);
            mController->UseOnObject(mTarget);
            mController->SetFlag(mItemName, false);
            HideAtOnce(chosen);
        }
        // True after the first click, whether or not the follow-up use happened; later entries
        // wait for later steps.
        return true;
    }
    return false;
}

void cAutoGame::OnObjectDestroyed(const cObject* object) {
    // Compares addresses only and never dereferences object.
    if (mTarget == object) mTarget = nullptr;
    if (mUsedItemTarget == object) mUsedItemTarget = nullptr;
}
