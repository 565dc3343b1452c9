#include "app/StateTable.h"

#include "app/cApplication.h"
#include "framework/kvWriteDbg.h"
#include "game/AwardProgress.h"
#include "scenes/HoAwards.h"
#include "scenes/cHogByFormState.h"
#include "scenes/cHogPairsState.h"
#include "scenes/cHogState.h"
#include "game/cGameController.h"
#include "minigames/cCustomMGState.h"
#include "minigames/cMinigameCoatOfArms.h"
#include "minigames/cMinigameCoatOfArmsMultipleStages.h"
#include "minigames/cMinigameDevilsLock.h"
#include "minigames/cMinigameErasing.h"
#include "minigames/cMinigameHandsPawns.h"
#include "minigames/cMinigameHandsPawnsPlanarn.h"
#include "minigames/cMinigamePuzzleBear.h"
#include "minigames/cMinigameRingBalls.h"
#include "minigames/cMinigameState.h"
#include "minigames/cMinigameStones.h"
#include "minigames/cMinigameStonesDestroyable.h"
#include "scenes/cMatchThreeState.h"
#include "script/cAction.h"
#include "states/cAchievementsState.h"
#include "states/cCollectionPuzzle.h"
#include "states/cCollectionsState.h"
#include "states/cCreditsState.h"
#include "states/cCutsceneState.h"
#include "states/cGameState.h"
#include "states/cHOCollector.h"
#include "states/cMGCollector.h"
#include "states/cLoadingState.h"
#include "states/cMainMenuState.h"
#include "states/cPlayState.h"
#include "states/cShopState.h"
#include "states/cSplashScreenState.h"

namespace {

template <class T>
cGameState* Make() {
    return new T;
}

// The engine's states, in creation order. A state's factory takes its place here when its
// class exists.
const StateFactory kStateFactories[17] = {
    &Make<cPlayState>,          // play
    &Make<cHogState>,           // hog
    &Make<cHogByFormState>,     // hog_by_form
    &Make<cHogPairsState>,      // hog_pairs
    &Make<cAchievementsState>,  // achievements
    &Make<cCollectionsState>,   // collections
    &Make<cMainMenuState>,      // main_menu
    &Make<cCutsceneState>,      // cutscene
    &Make<cSplashScreenState>,  // splash_screen
    &Make<cLoadingState>,       // loading
    &Make<cMGCollector>,        // mgcollector
    &Make<cCustomMGState>,      // custom_mg_state
    &Make<cHOCollector>,        // hocollector
    &Make<cMatchThreeState>,    // matchthree
    &Make<cShopState>,          // shop
    &Make<cCreditsState>,       // credits
    &Make<cCollectionPuzzle>,   // collection_puzzle
};

// The minigames; position i makes the state of id 17 + i: stones, coat of arms, erasing,
// devil's lock, hands and pawns, hands and pawns planar, destroyable stones, coat of arms in
// several stages, ring balls, puzzle bear. The custom-minigame state makes its minigames
// from the same list.
const StateFactory kMinigameFactories[10] = {
    &Make<cMinigameStones>,      // stones
    &Make<cMinigameCoatOfArms>,  // coat of arms
    &Make<cMinigameErasing>,     // erasing
    &Make<cMinigameDevilsLock>,  // devil's lock
    &Make<cMinigameHandsPawns>,  // hands and pawns
    &Make<cMinigameHandsPawnsPlanarn>,  // hands and pawns planar
    &Make<cMinigameStonesDestroyable>,  // destroyable stones
    &Make<cMinigameCoatOfArmsMultipleStages>,  // coat of arms in several stages
    &Make<cMinigameRingBalls>,   // ring balls
    &Make<cMinigamePuzzleBear>,  // puzzle bear
};

cCustomMGState* GetCustomMinigameState() {
    if (!gApplication) return nullptr;
    return dynamic_cast<cCustomMGState*>(gApplication->mStates[StateId::kCustomMinigame]);
}

// Puts a new state into its slot, or deletes it. expectedId < 0: any id of the table.
void PlaceState(cApplication& application, cGameState* state, int expectedId) {
    if (!state) return;
    const int id = state->GetId();
    const char* problem = nullptr;
    if (!StateId::IsValid(id)) problem = "is outside the state table";
    else if (expectedId >= 0 && id != expectedId) problem = "does not match its minigame slot";
    else if (application.mStates[id]) problem = "is already taken";
    if (problem) {
        kvWriteDbg("BuildStateTable: state \"%s\" with id %d: the id %s; state deleted",
                   state->GetName().c_str(), id, problem);
        delete state;
        return;
    }
    application.mStates[id] = state;
}

} // namespace

// The scenes' awards go to the achievements state of the table.
static void RaiseAwardOfTable(const std::string& award, int amount, bool showMessage) {
    if (cAchievementsState* achievements = cAchievementsState::Get()) achievements->IncAwardValue(award, amount, showMessage);
}

// The diaries' and the video collector's award progress goes there too.
static void AdvanceAwardOfTable(const std::string& award, eAwardProgress kind) {
    cAchievementsState* achievements = cAchievementsState::Get();
    if (!achievements) return;
    if (kind == eAwardProgress::Increase) {
        achievements->IncAwardValue(award, 1, true);
        return;
    }
    stAwardRecord* record = achievements->FindAward(award);
    if (!record || record->value >= record->target) return;
    if (++record->value >= record->target) {
        record->value = record->target;
        achievements->ShowAwardMessage(record);
    }
}

void BuildStateTable(cApplication& application) {
    BuildStateTable(application, kStateFactories, kMinigameFactories);
    SetHoAwardSink(&RaiseAwardOfTable);
    SetAwardProgressSink(&AdvanceAwardOfTable);
}

void BuildStateTable(cApplication& application, std::span<const StateFactory> stateFactories,
                     std::span<const StateFactory> minigameFactories) {
    for (StateFactory factory : stateFactories)
        if (factory) PlaceState(application, factory(), -1);
    for (size_t i = 0; i < minigameFactories.size(); ++i)
        if (minigameFactories[i]) PlaceState(application, minigameFactories[i](), StateId::kFirstMinigame + int(i));
}

std::span<const StateFactory> GetMinigameFactories() { return kMinigameFactories; }

cGameState* FindStateByName(const std::string& name) {
    if (!gApplication) return nullptr;
    for (cGameState* state : gApplication->mStates) {
        if (!state) continue;
        // The custom-minigame state answers to the name of a minigame it hosts.
        if (state->GetId() == StateId::kCustomMinigame) {
            if (auto* custom = dynamic_cast<cCustomMGState*>(state)) {
                custom->CreateMinigame(name, std::string(), false);
                if (custom->AnswersToName(name)) return state;
                continue;
            }
        }
        if (state->GetName() == name) return state;
    }
    return nullptr;
}

cGameState* GetActiveState() {
    if (!gApplication) return nullptr;
    cGameState* current = gApplication->mCurrentState;
    if (auto* custom = dynamic_cast<cCustomMGState*>(current)) return custom->GetCurrentMinigame();
    return current;
}

cGameState* GetPreviousGameState() {
    if (!gApplication || gApplication->mStateHistory.empty()) return nullptr;
    return gApplication->mStateHistory.back();
}

bool SetGameStateByName(const std::string& name) {
    cGameState* state = FindStateByName(name);
    if (!state) return false;
    // Of all lookups, only this one asks the custom-minigame state for another minigame.
    if (auto* custom = dynamic_cast<cCustomMGState*>(state)) custom->RequestMinigame(name);
    state->PreInit();
    if (state != gApplication->mCurrentState) state->PrepareScriptEntry();
    gApplication->mPendingStateId = state->GetId();
    return true;
}

bool ResetGameStateByName(const std::string& name) {
    cGameState* state = FindStateByName(name);
    if (!state) return false;
    // The custom-minigame state found by a hosted minigame's name resets that minigame (which
    // need not be the running one).
    auto* custom = dynamic_cast<cCustomMGState*>(state);
    cMinigameState* hosted = custom ? custom->FindMinigame(name) : nullptr;
    if (custom && !hosted) hosted = custom->GetCurrentMinigame();
    if (hosted) hosted->Reset();
    else state->Reset();
    return true;
}

bool CreateCustomMinigame(const std::string& name, const std::string& templateName) {
    cCustomMGState* custom = GetCustomMinigameState();
    if (!custom) return false;
    custom->CreateMinigame(name, templateName, true);
    gApplication->mPendingStateId = StateId::kCustomMinigame;
    return true;
}

void ApplySkipSettingsToMinigames() {
    if (!gApplication) return;
    for (cGameState* state : gApplication->mStates)
        if (auto* minigame = dynamic_cast<cMinigameState*>(state)) minigame->ApplySkipSettings();
    if (cCustomMGState* custom = GetCustomMinigameState())
        for (const auto& [name, minigame] : custom->GetMinigames()) minigame->ApplySkipSettings();
}

bool RunCallFunction(cAction& action, cObject* target, int eventType, const cObject* context, bool* queued) {
    if (queued) *queued = false;
    if (action.function.empty()) return true;
    cGameState* state = action.state.empty() ? (gApplication ? gApplication->mCurrentState : nullptr)
                                            : FindStateByName(action.state);
    if (!state) return false;
    // A minigame the custom-minigame state hosts beside the running one runs its own callbacks.
    if (auto* custom = dynamic_cast<cCustomMGState*>(state); custom && !action.state.empty())
        state = custom->CallTarget(action.state);
    if (state->CallGlobal(action.function, eventType, target, &action.arguments)) return true;
    if (state->CallLocal(action.function, eventType, target, &action.arguments)) return true;
    // The state being switched to may know the name: try again once the switch is done.
    if (gApplication->mPendingStateId == StateId::kNone) return false;
    cGameController* controller = GetGameController();
    if (!controller) return false;
    controller->QueueDeferredAction(target, eventType, &action, context);
    if (queued) *queued = true;
    return true;
}
