/*
 * Runs the pairs hidden-object scene, in which pickable objects are grouped by pickable_group. A
 * set is found by choosing as many objects of one group as the list panel has silhouettes. Enter
 * locates the interface panels, reads the hog_pairs block of the game configuration, collects the
 * groups and decides completion. Leave, guarded by mLeaveOwed, restores the interface and frees
 * the flights. Groups whose name contains unique stay out of the counted sets and go to the end;
 * IsUniquePhase reports them once all sets are found. Static callbacks reach the scene through the
 * state table.
 */
#include "scenes/cHogPairsState.h"

#include "app/StateTable.h"
#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "framework/kvWriteDbg.h"
#include "game/cGameController.h"
#include "game/cHint.h"
#include "media/cMusicManager.h"
#include "scene/cAnimator.h"
#include "scene/cObject.h"
#include "scenes/HoHint.h"
#include "scenes/HoObjectHelpers.h"
#include "scenes/MatchThreeLevels.h"
#include "states/cMainMenuState.h"
#include "states/cPlayState.h"

namespace {

// The interface's panels of the scene: the list of pairs and the one shown when it is done.
constexpr const char* kListPanel = "ho_list_pairs";
constexpr const char* kFinalPanel = "ho_list_final";

// Callbacks use the instance held in the state table, or null when there is no application or that
// entry is of another type.
cHogPairsState* TablePairs() {
    if (!gApplication) return nullptr;
    return dynamic_cast<cHogPairsState*>(gApplication->mStates[StateId::kHogPairs]);
}

TiXmlNode* PairsBlock(cGameController* controller) {
    stXmlDoc* config = controller ? controller->mGameConfig : nullptr;
    // Null without a controller or configuration, or when the configuration did not load.
    return config && config->loaded ? XmlFindPath(config->document, "root/hog_pairs") : nullptr;
}

bool HasConfig(cGameController* controller) {
    return controller && controller->mGameConfig && controller->mGameConfig->loaded;
}

} // namespace

cHogPairsState::cHogPairsState() {
    RegisterGlobalCallback("ExitGame", &ExitGameCallback);
    RegisterGlobalCallback("PickObject", &cHogPairsState::PickObject);
    RegisterGlobalCallback("ShowHint", &cHogPairsState::ShowHint);
}

// Flights still held when the state is destroyed are freed here.
cHogPairsState::~cHogPairsState() { DeleteFlights(); }

bool& cHogPairsState::StopPlayingMusic() {
    // One flag shared by all instances and kept across visits.
    static bool stop = false;
    return stop;
}

void cHogPairsState::PreInit() {
    // The flag is read only before the first entry; every visit then pauses or keeps the music by
    // the stored value.
    if (!HasBeenEntered())
        if (TiXmlNode* block = PairsBlock(GetGameController())) XmlAttrBool(block, "stop_playing_music", &StopPlayingMusic());
    PauseHoMusic(StopPlayingMusic());
}

void cHogPairsState::FindInterfaceObjects() {
    cObject* gui = mGameController->mGuiRoot;
    if (!gui) return;
    // Handles already found are kept; Reset clears only the list and final panel handles.
    if (!mInventoryPanel) mInventoryPanel = cObjectHandle(gui->FindChild("inventory", true));
    if (!mListPanel) mListPanel = cObjectHandle(gui->FindChild(kListPanel, true));
    if (cObject* list = mListPanel.Get()) {
        // info is the text-typed descendant named info; the graphics of silhouets give the set
        // size.
        mInfo = cObjectHandle(list->FindDescendantByType("info", cObject::kTypeText));
        mSilhouettes = cObjectHandle(list->FindChild("silhouets", true));
    }
}

void cHogPairsState::Enter() {
    // A second Enter while active does nothing.
    if (mActive) return;
    cGameState::Enter();
    // Set right after the base Enter, so the following Leave runs its clean-up even when Enter
    // stops early.
    mLeaveOwed = true;
    cGameController* controller = mGameController;
    if (!controller) return;
    cObject* root = controller->GetCurrentLocationRoot();
    FindInterfaceObjects();
    // The panels are switched at once only while no item flights run.
    if (controller->mItemFlights.empty()) {
        ShowAtOnce(mInventoryPanel.Get(), false);
        ShowAtOnce(mListPanel.Get(), true);
    }
    EnterHoInterface(*controller);
    if (HasConfig(controller)) {
        // The location's container is hidden and disabled only when the configuration loaded.
        if (cObject* container = root ? root->FindChild("container", true) : nullptr) {
            ShowAtOnce(container, false);
            container->SetEnabled(false, false);
        }
        if (TiXmlNode* block = PairsBlock(controller)) {
            if (!mFinalPanel && controller->mGuiRoot) mFinalPanel = cObjectHandle(controller->mGuiRoot->FindChild(kFinalPanel, true));
            if (TiXmlNode* effect = XmlFindPath(block, "pick_effect")) XmlAttrString(effect, "effect", &mPickEffectFile);
            if (TiXmlNode* effect = XmlFindPath(block, "pick_pair_object_effect"))
                XmlAttrString(effect, "effect", &mPairEffectFile);
        } else {
            kvWriteDbg("hog_pairs: the game configuration has no root/hog_pairs block; the scene runs with its defaults");
        }
        // Without this the scene never unlocks the input a judged choice locks.
        mEnteredOnce = true;
    }

    // The counters and the pending choice start fresh on every visit; CollectGroups then sets
    // mTotalSets.
    mFoundSets = 0;
    mTotalSets = 0;
    mRecountPending = true;
    mChosen.clear();
    mJudgeTimer = 0.0f;
    mInfoText.clear();
    CollectGroups(root);
    mFlights.reserve(mGroups.size());
    // With no countable sets, 0 equals 0: the scene starts complete and the penalty switch stays
    // off.
    mComplete = mFoundSets == mTotalSets;
    mCompletionRan = false;
    SetHoPenaltySwitch(controller, !mComplete);
    RefreshList();
    mFastPicks.Reset();
    if (root) PairsMatchThreeLevels().Register(*controller, root->name);
}

void cHogPairsState::CollectGroups(cObject* root) {
    mGroups.clear();
    // Grouped pickable objects only; nothing is counted on the way.
    struct Walk {
        static void Visit(cObject* object, std::vector<stHoGroup>& groups) {
            if (object->pickable && !object->pickable_group.empty()) {
                // Groups are matched by name with a linear search, so they keep the order in which
                // the depth-first walk first meets them.
                stHoGroup* group = nullptr;
                for (stHoGroup& g : groups)
                    if (g.name == object->pickable_group) group = &g;
                if (!group) {
                    groups.push_back(stHoGroup{object->pickable_group, {}});
                    group = &groups.back();
                }
                group->objects.emplace_back(object);
            }
            for (cObject* child : object->GetChildren()) Visit(child, groups);
        }
    };
    if (root) Walk::Visit(root, mGroups);

    // A set is judged once as many objects are chosen as there are silhouettes: a group of
    // another size could never be found and would keep the scene from completing, so it is
    // left out of the sets (and its objects out of the game).
    cObject* silhouettes = mSilhouettes.Get();
    if (!silhouettes || silhouettes->GetGraphics().empty())
        kvWriteDbg("hog_pairs: location '%s' has no \"silhouets\" graphics in the list panel; a set is judged at %d objects",
                   root ? root->name.c_str() : "", kDefaultSilhouettes);
    const int count = SilhouetteCount();
    std::vector<stHoGroup> kept;
    for (stHoGroup& group : mGroups) {
        // A group whose name contains unique is kept at any size and never counted as a set.
        const bool unique = group.name.find("unique") != std::string::npos;
        if (unique) {
            kept.push_back(std::move(group));
        } else if (group.CountUnpicked() >= 2) {
            if (int(group.objects.size()) != count) {
                kvWriteDbg("hog_pairs: location '%s': group '%s' has %d objects but a set is %d; left out of the sets",
                           root ? root->name.c_str() : "", group.name.c_str(), int(group.objects.size()), count);
                continue;
            }
            ++mTotalSets;
            kept.push_back(std::move(group));
        }
    }
    mGroups = std::move(kept);
    // Only the first unique group is moved behind the sets.
    for (size_t i = 0; i < mGroups.size(); ++i) {
        if (mGroups[i].name.find("unique") == std::string::npos) continue;
        stHoGroup unique = std::move(mGroups[i]);
        mGroups.erase(mGroups.begin() + long(i));
        mGroups.push_back(std::move(unique));
        break;
    }
}

int cHogPairsState::SilhouetteCount() const {
    cObject* silhouettes = mSilhouettes.Get();
    const int count = silhouettes ? int(silhouettes->GetGraphics().size()) : 0;
    // Without a panel or graphics the count falls back to kDefaultSilhouettes, so the set size is
    // never 0.
    return count > 0 ? count : kDefaultSilhouettes;
}

stHoGroup* cHogPairsState::UniqueGroup() {
    for (stHoGroup& group : mGroups)
        if (group.name.find("unique") != std::string::npos) return &group;
    return nullptr;
}

const stHoGroup* cHogPairsState::UniqueGroup() const { return const_cast<cHogPairsState*>(this)->UniqueGroup(); }

bool cHogPairsState::IsUniquePhase() const {
    const stHoGroup* unique = UniqueGroup();
    // True only after every counted set is found while a unique group is not complete; without a
    // unique group it is always false.
    return mFoundSets == mTotalSets && unique && !unique->IsComplete();
}

cObject* cHogPairsState::ChosenObject(const stChosen& chosen) const {
    // Negative or too large indices give null; the object index is cast to size_t, so a negative
    // one fails the check too.
    if (chosen.group < 0 || size_t(chosen.group) >= mGroups.size()) return nullptr;
    const stHoGroup& group = mGroups[size_t(chosen.group)];
    return size_t(chosen.object) < group.objects.size() ? group.objects[size_t(chosen.object)].Get() : nullptr;
}

void cHogPairsState::Leave() {
    // Runs once per Enter; a Leave without an Enter before it does nothing.
    if (!mLeaveOwed) return;
    mLeaveOwed = false;
    mJudgeTimer = 0.0f;
    if (cGameController* controller = mGameController) {
        // A reset while the scene ran forgot the panels, which the interface still shows.
        cObject* list = mListPanel.Get();
        cObject* finalPanel = mFinalPanel.Get();
        if (cObject* gui = controller->mGuiRoot) {
            // Looked up again by name when Reset cleared the handles.
            if (!list) list = gui->FindChild(kListPanel, true);
            if (!finalPanel) finalPanel = gui->FindChild(kFinalPanel, true);
        }
        LeaveHoInterface(*controller, list, mInventoryPanel.Get());
        ShowAtOnce(finalPanel, false);
    }
    // Flights and groups are dropped before the base Leave, and the music resumes by the same flag
    // that paused it.
    DeleteFlights();
    mGroups.clear();
    mChosen.clear();
    SetHoPenaltySwitch(mGameController, false);
    ResumeHoMusic(StopPlayingMusic());
    cGameState::Leave();
}

void cHogPairsState::Save(cSaveDocument& document) {
    (void)document;
    // Nothing is written; a pending choice is settled before the save, and without one there is
    // nothing to do.
    if (mChosen.empty()) return;
    // A found set under judgement stays found: its objects are already picked and counted.
    const int verdict = Judge();
    // A negative verdict is resolved as a miss.
    ResolveChoice(verdict >= 0 ? verdict : kMiss, true);
}

bool cHogPairsState::IsInGame() const { return !IsHoReplayRun(); }

void cHogPairsState::Reset() {
    cGameState::Reset();
    mHintedLocations.Clear();
    mMissClickedLocations.Clear();
    mChosen.clear();
    mJudgeTimer = 0.0f;
    mComplete = false;
    // mLeaveOwed is left unchanged, so a Leave after the reset still runs; the next Enter finds
    // the list panel again.
    mListPanel.Reset();
    mFinalPanel.Reset();
}

// --- Callbacks ---

bool cHogPairsState::PickObject(int, cObject* target) {
    // Always reports the event as handled, even when the state table holds no pairs scene.
    if (cHogPairsState* pairs = TablePairs()) pairs->Choose(target);
    return true;
}

bool cHogPairsState::ShowHint(int eventArgument, cObject* target) {
    cGameController* controller = GetGameController();
    cHogPairsState* pairs = TablePairs();
    // Without the scene or a ready hint, the event is consumed and nothing happens.
    if (!pairs || !IsHoHintReady()) return true;
    // While a modal object is open, the hint goes to the play state's handling.
    if (!controller->mModalObjects.empty()) {
        RunPlayStateHint(eventArgument, target, pairs->mHintedLocations);
        return true;
    }
    std::vector<cObject*> candidates;
    // With no choice, any unpicked object of any kept group is a candidate. With a choice, only
    // the objects of the first chosen object's group that are not yet chosen are candidates.
    if (pairs->mChosen.empty()) {
        for (const stHoGroup& group : pairs->mGroups)
            for (const cObjectHandle& handle : group.objects)
                if (cObject* object = handle.Get(); object && !object->picked) candidates.push_back(object);
    } else {
        const int first = pairs->mChosen.front().group;
        const stHoGroup& group = pairs->mGroups[size_t(first)];
        for (size_t i = 0; i < group.objects.size(); ++i) {
            cObject* object = group.objects[i].Get();
            if (!object) continue;
            bool chosen = false;
            for (const stChosen& c : pairs->mChosen) chosen = chosen || (c.group == first && size_t(c.object) == i);
            if (!chosen) candidates.push_back(object);
        }
    }
    // With no candidate left, the play state's hint is used instead.
    if (candidates.empty()) {
        RunPlayStateHint(eventArgument, target, pairs->mHintedLocations);
        return true;
    }
    // A hint on the scene's own objects counts as a hint too.
    StartHoHint(ChooseHoHintTarget(candidates), pairs->mHintedLocations);
    return true;
}
