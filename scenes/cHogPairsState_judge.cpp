/*
 * Runs the pairs scene's round from click to verdict. Choose records the clicked object in mChosen
 * and judges it at once. A decisive verdict is first applied without finishing: found objects fly
 * off, mJudgeTimer starts and input is locked. Update counts the timer down and unlocks input,
 * then judges the unchanged mChosen again and finishes it, firing OnSuccess or OnFail and clearing
 * the choice. RefreshList, SwitchPanels and the owned flight animators follow mFoundSets, mChosen
 * and the timer each frame, and completion runs once the sets are found, the unique phase is over
 * and no flight remains.
 */
#include "scenes/cHogPairsState.h"

#include "framework/TPlatform.h"
#include "game/cGameController.h"
#include "gui/cStaticText.h"
#include "scene/cAnimator.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "scenes/HoObjectHelpers.h"
#include "script/EventNames.h"
#include "states/cPlayState.h"

#include <cstdio>

namespace {

// A group counts as the unique one when "unique" appears anywhere in its name.
bool IsUniqueName(const std::string& name) { return name.find("unique") != std::string::npos; }

// Shows or hides with the default fade, only on a change (a repeated call would restart it).
void FadeTo(cObject* object, bool show) {
    if (object && object->visible != show) object->SetVisible(show, DefaultFadeTime(), false);
}

} // namespace

// Prefers the controller this state was given and falls back to the global one.
void cHogPairsState::Choose(cObject* object) {
    cGameController* controller = mGameController ? mGameController : GetGameController();
    if (!object || !controller) return;
    int groupIndex = -1;
    int objectIndex = -1;
    // Linear search for the group and the index inside it; the outer condition stops it at the
    // first match.
    for (size_t g = 0; g < mGroups.size() && groupIndex < 0; ++g)
        for (size_t i = 0; i < mGroups[g].objects.size(); ++i)
            if (mGroups[g].objects[i].Get() == object) {
                groupIndex = int(g);
                objectIndex = int(i);
                break;
            }
    // An object of no listed group is not part of the game.
    if (groupIndex < 0) return;

    stHoGroup& group = mGroups[size_t(groupIndex)];
    unsigned window = 0;
    // A set object is disabled as it is chosen so a second click cannot add it again;
    // disabledByChoice remembers that a miss must enable it again. A unique object outside the
    // unique phase adds nothing and opens no fast-pick window.
    if (!IsUniqueName(group.name)) {
        stChosen chosen{groupIndex, objectIndex, false};
        if (object->enabled) {
            object->SetEnabled(false, false);
            chosen.disabledByChoice = true;
        }
        mChosen.push_back(chosen);
        controller->SendMessage(object, "$object_choosed", false);
        window = cFastPickLadder::kWindowMs;
    } else if (IsUniquePhase()) {
        ShowAtOnce(object, false);
        object->picked = true;
        controller->SendMessage(object, "$object_choosed", false);
        cObject* final = mFinalPanel.Get();
        StartFlight(object, mPickEffectFile, final ? final->FindChild("final_slot", true) : nullptr);
        window = cFastPickLadder::kUniqueWindowMs;
    }
    // A window of zero means nothing was picked, so the fast-pick ladder is not advanced.
    if (window)
        if (const char* award = mFastPicks.OnPick(GX50::TPlatform::GetTime(), window)) RaiseHoAward(award);
    // A decisive verdict is applied at once without finishing; Update finishes it after the judge
    // timer runs out.
    if (!mComplete) {
        const int verdict = Judge();
        if (verdict != kUndecided) ResolveChoice(verdict, false);
    }
}

int cHogPairsState::Judge() const {
    const int count = SilhouetteCount();
    const int entries = int(mChosen.size());
    // The entries == 0 test keeps front() below from reading an empty choice.
    if (entries < count || entries == 0) return kUndecided;
    // More entries than silhouettes can never become a set.
    if (entries > count) return kMiss;
    const int group = mChosen.front().group;
    for (const stChosen& chosen : mChosen)
        if (chosen.group != group) return kMiss;
    const int size = int(mGroups[size_t(group)].objects.size());
    if (size == entries) return group;
    // Example with 2 silhouettes: two objects of a 2-object group give that group; two of a
    // 3-object group stay undecided; two of a 1-object group are a miss.
    return size > entries ? kUndecided : kMiss;
}

void cHogPairsState::ResolveChoice(int verdict, bool finish) {
    cGameController* controller = mGameController ? mGameController : GetGameController();
    const bool found = verdict >= 0;
    for (const stChosen& chosen : mChosen) {
        cObject* object = ChosenObject(chosen);
        if (!object) continue;
        // Events fire only on the finishing pass, so each object hears one verdict per choice.
        if (finish) object->FireEvent(found ? EventType::OnSuccess : EventType::OnFail, false);
        if (found) {
            // Hidden or already picked objects are skipped, so a set is flown and counted once.
            if (object->visible && !object->picked) {
                object->picked = true;
                object->SetEnabled(false, false);
                ShowAtOnce(object, false);
                StartFlight(object, mPairEffectFile, nullptr);
            }
        } else {
            // Undoes an earlier pick: the object is shown and enabled again.
            if (object->picked) {
                object->picked = false;
                object->SetEnabled(true, false);
                ShowAtOnce(object, true);
            }
            // The choice disabled it; its OnFail script may have enabled it already.
            if (finish && chosen.disabledByChoice && !object->enabled) object->SetEnabled(true, false);
        }
    }
    // First pass: the verdict is applied, the list is refreshed, and input stays locked until the
    // timer runs out. mChosen is kept so the re-judge in Update reaches the same verdict.
    if (!finish) {
        RefreshList();
        if (found) {
            ++mFoundSets;
            const float fade = DefaultFadeTime();
            // Each silhouette bobs 8 pixels up and back; with a fade of 0.5 it is up at 0.5 s and
            // home at 0.8 s, which is also when the judge timer runs out.
            if (cObject* silhouettes = mSilhouettes.Get())
                for (cGraphics* graphic : silhouettes->GetGraphics()) {
                    const GX50::TVec2 place = graphic->GetPosition();
                    graphic->AnimatePath({{place.x, place.y, 0.0f},
                                          {place.x, place.y - 8.0f, fade},
                                          {place.x, place.y, fade + 0.3f}},
                                         true, false);
                }
        }
        mJudgeTimer = DefaultFadeTime() + 0.3f;
        if (controller) SetHoInputLocked(*controller, true);
        return;
    }
    mChosen.clear();
    // Only a miss unlocks input here; the timer's expiry in Update has already done so too.
    if (!found && controller) SetHoInputLocked(*controller, false);
}

void cHogPairsState::RefreshList() {
    auto* info = static_cast<GUI::cStaticText*>(mInfo.Get());
    cObject* silhouettes = mSilhouettes.Get();
    const bool allFound = mFoundSets == mTotalSets;
    // The scene is marked complete only once the last set's judge pause is over.
    if (allFound && mJudgeTimer <= 0.0f) {
        mComplete = true;
        SetHoPenaltySwitch(mGameController, false);
    }
    if (allFound) {
        FadeTo(info, true);
        FadeTo(silhouettes, false);
        if (info && !mInfoText.empty()) {
            mInfoText.clear();
            info->SetText("", false);
        }
    }
    if (mComplete) return;
    if (mChosen.empty()) {
        FadeTo(info, true);
        FadeTo(silhouettes, false);
        char left[32];
        // Example: location "garden", 3 sets, 1 found gives the string id "garden_pick_2".
        std::snprintf(left, sizeof left, "_pick_%d", mTotalSets - mFoundSets);
        const cGameController* controller = mGameController;
        const std::string id = (controller ? controller->GetCurrentLocationName() : std::string()) + left;
        // SetText runs only when the id changes; mInfoText caches the last one.
        if (info && id != mInfoText) {
            mInfoText = id;
            info->SetText(id, true);
        }
        return;
    }
    FadeTo(info, false);
    FadeTo(silhouettes, true);
    if (!silhouettes) return;
    const std::vector<cGraphics*>& places = silhouettes->GetGraphics();
    // Silhouette i shows the first graphic of the i-th chosen object; silhouettes with no chosen
    // object are cleared.
    for (size_t i = 0; i < places.size(); ++i) {
        cGraphics* chosenGraphic = i < mChosen.size() ? FirstGraphics(ChosenObject(mChosen[i])) : nullptr;
        if (chosenGraphic) {
            chosenGraphic->LoadResources();
            places[i]->SetTexture(chosenGraphic->GetTexture(), nullptr);
        } else {
            places[i]->SetTexture(nullptr, nullptr);
        }
    }
}

void cHogPairsState::SwitchPanels() {
    cGameController& controller = *mGameController;
    cObject* list = mListPanel.Get();
    cObject* final = mFinalPanel.Get();
    cObject* inventory = mInventoryPanel.Get();
    // An item flying to the inventory shows the inventory panel and hides both list panels.
    const bool itemFlight = !controller.mItemFlights.empty();
    if (itemFlight) {
        FadeTo(inventory, true);
        FadeTo(list, false);
        FadeTo(final, false);
    }
    const bool someHidden = (list && !list->visible) || (final && !final->visible);
    // Switching goes on only when no item is flying or one is active, and a list panel is hidden;
    // it waits for this scene's own flights.
    if (!(controller.mActiveItem || !itemFlight) || !someHidden) return;
    FadeTo(inventory, false);
    if (!mFlights.empty()) return;
    if (IsUniquePhase() && mJudgeTimer <= 0.0f) {
        FadeTo(list, false);
        FadeTo(final, true);
        // mRecountPending lets the final slot be built only the first time the final panel is
        // shown.
        if (mRecountPending) {
            mRecountPending = false;
            PrepareFinalSlot();
        }
    } else {
        FadeTo(list, true);
        FadeTo(final, false);
    }
}

void cHogPairsState::PrepareFinalSlot() {
    cObject* final = mFinalPanel.Get();
    cObject* slot = final ? final->FindChild("final_slot", true) : nullptr;
    const stHoGroup* unique = UniqueGroup();
    cObject* object = unique ? unique->First() : nullptr;
    if (!slot || !object) return;
    // Old graphics are removed and released before the unique object's graphics are copied in.
    while (!slot->GetGraphics().empty()) {
        cGraphics* old = slot->GetGraphics().back();
        slot->RemoveGraphics(old);
        old->Release();
    }
    for (cGraphics* source : object->GetGraphics()) {
        auto* copy = new cGraphics;
        copy->CopyFrom(*source);
        copy->LoadResources();
        copy->SetPosition(GX50::TVec2());
        // Copies sit at the slot origin with a centred pivot: a 64×40 graphic gets pivot (32, 20).
        copy->SetPivot(GX50::TVec2(float(copy->GetWidth()) * 0.5f, float(copy->GetHeight()) * 0.5f));
        slot->AddGraphics(copy, true);
    }
}

void cHogPairsState::StartFlight(cObject* object, const std::string& file, cObject* target) {
    cGraphics* graphic = FirstGraphics(object);
    // An object with no graphics gets no flight.
    if (!graphic) return;
    auto* animator = new cAnimator;
    animator->Load(file);
    animator->SetGraphics(graphic);
    animator->Start();
    // The path starts at the object; with no target it has just this one point.
    animator->AddPositionPoint(WorldPosition(object));
    if (target) animator->AddPositionPoint(WorldPosition(target));
    mFlights.push_back(animator);
}

void cHogPairsState::UpdateFlights(float dt) {
    for (size_t i = 0; i < mFlights.size();) {
        mFlights[i]->Update(dt);
        if (mFlights[i]->GetState() != cAnimator::kFinished) {
            ++i;
            continue;
        }
        delete mFlights[i];
        // Erasing shifts the next flight into slot i, so i is not advanced.
        mFlights.erase(mFlights.begin() + long(i));
    }
}

void cHogPairsState::DeleteFlights() {
    for (cAnimator* flight : mFlights) delete flight;
    mFlights.clear();
}

void cHogPairsState::Update(float dt) {
    cGameController* controller = mGameController;
    if (!controller) return;
    // While paused the game is updated in paused mode and nothing of this scene runs.
    if (IsPaused()) {
        cPlayState::UpdateGame(*controller, dt, true);
        return;
    }
    cPlayState::UpdateGame(*controller, dt, false);
    if (!HasBeenEntered()) return;
    UpdateFlights(dt);
    SwitchPanels();

    if (mJudgeTimer <= 0.0f) {
        RefreshList();
        if (!mChosen.empty()) {
            const int verdict = Judge();
            if (verdict != kUndecided) ResolveChoice(verdict, true);
        }
    } else {
        mJudgeTimer -= dt;
        if (mJudgeTimer <= 0.0f) {
            mJudgeTimer = 0.0f;
            SetHoInputLocked(*controller, false);
        }
    }

    // Completion waits for the flag, a first run, the end of the unique phase and the judge pause.
    if (!mComplete || mCompletionRan || IsUniquePhase() || mJudgeTimer > 0.0f) return;
    if (!mFlights.empty()) {
        // While flights remain, "hog_locked" is set and completion is tried again next frame.
        controller->SetFlag("hog_locked", true);
        return;
    }
    FinishCompletion();
}

void cHogPairsState::FinishCompletion() {
    cGameController& controller = *mGameController;
    // The root is captured before completion runs, and awards are raised against it.
    const cObjectHandle root(controller.GetCurrentLocationRoot());
    mCompletionRan = true;
    RunHoCompletion(controller, true);
    mComplete = false;
    // The next visit reads the settings again.
    mEnteredOnce = false;
    RaiseHoCompletionAwards(root.Get(), true, mHintedLocations, mMissClickedLocations);
}

void cHogPairsState::Render() {
    cGameController* controller = mGameController;
    if (!controller) return;
    cPlayState::DrawLocation(*controller);
    // Flights are drawn through the GUI draw's callback.
    controller->DrawGui(false, [this] {
        for (cAnimator* flight : mFlights) flight->Draw(false);
    });
}
