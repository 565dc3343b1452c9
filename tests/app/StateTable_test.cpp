/*
 * Tests the application's state table through a cApplication fixture. BuildStateTable fills slots
 * from factory lists, FindStateByName looks states up by name, SetGameStateByName and
 * ResetGameStateByName act on named states, and RunCallFunction sends script calls to the current
 * or a named state, queueing them on the game controller while a switch is pending. States write
 * what happens to them into the shared gJournal, and states made by Make count their deletions in
 * gDeleted. SetUp clears both before each test.
 */
#include "app/StateTable.h"

#include "RecordingState.h"
#include "app/cApplication.h"
#include "game/cGameController.h"
#include "scene/cObject.h"
#include "script/cAction.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Journal = std::vector<std::string>;

// Each cRecordingState appends lines such as "preinit x", "enter x" or "reset x" here, so tests
// compare the order of events across states.
Journal gJournal;
// Only states built by Make point their deletion counter here; states added through the fixture's
// Add leave it untouched.
int gDeleted = 0;

// A factory for BuildStateTable whose id is fixed at compile time. Ids 0 to 4 take a name from the
// table, and any other id is named "state_" plus the id, so Make<17> gives "state_17" and Make<-1>
// gives "state_-1".
template <int Id>
cGameState* Make() {
    static const char* const kNames[] = {"play", "hog", "hog_by_form", "hog_pairs", "custom_mg_state"};
    auto* state = new cRecordingState(Id, Id >= 0 && Id < 5 ? kNames[Id] : "state_" + std::to_string(Id), &gJournal);
    state->mDeleted = &gDeleted;
    return state;
}
// A factory that yields no state, which the table is expected to skip without a log line or a
// deletion.
cGameState* MakeNull() { return nullptr; }

class StateTable : public ::testing::Test {
protected:
    void SetUp() override {
        gJournal.clear();
        gDeleted = 0;
    }
    // Puts a named state straight into its slot, bypassing BuildStateTable, so each test sets up
    // only the states it needs.
    cRecordingState* Add(int id, const char* name) {
        auto* state = new cRecordingState(id, name, &gJournal);
        app.mStates[id] = state;
        return state;
    }
    // The cast holds only for slots filled through Add or Make.
    cRecordingState* At(int id) { return static_cast<cRecordingState*>(app.mStates[id]); }

    cApplication app;
};

TEST_F(StateTable, TheEngineTablePutsEachOfItsStatesInItsOwnSlot) {
    for (cGameState* state : app.mStates) EXPECT_EQ(state, nullptr);
    // After the build, an empty slot is allowed, but a filled slot must carry its own index as its
    // id.
    BuildStateTable(app);
    for (int id = 0; id < StateId::kCount; ++id) {
        if (app.mStates[id]) {
            EXPECT_EQ(app.mStates[id]->GetId(), id);
        }
    }
    EXPECT_EQ(FindStateByName("play"), app.mStates[StateId::kPlay]);
    EXPECT_EQ(FindStateByName("main_menu"), app.mStates[StateId::kMainMenu]);
    EXPECT_EQ(FindStateByName("splash_screen"), app.mStates[StateId::kSplashScreen]);
    EXPECT_EQ(FindStateByName("loading"), app.mStates[StateId::kLoading]);
    EXPECT_NE(FindStateByName("loading"), nullptr);
    ASSERT_NE(app.mStates[StateId::kCredits], nullptr);
    EXPECT_EQ(FindStateByName("credits"), app.mStates[StateId::kCredits]);
}

TEST_F(StateTable, EachStateGoesIntoTheSlotOfItsOwnId) {
    // The position in the state list does not matter, only each state's id. A null entry and
    // MakeNull both leave nothing behind.
    const StateFactory states[] = {&Make<StateId::kHog>, nullptr, &Make<StateId::kPlay>, &MakeNull,
                                   &Make<StateId::kLoading>};
    // A minigame at position i must carry id 17 + i. The null at position 1 leaves slot 18 empty,
    // and Make<19> lands at position 2.
    const StateFactory minigames[] = {&Make<17>, nullptr, &Make<19>};
    BuildStateTable(app, states, minigames);
    for (int id = 0; id < StateId::kCount; ++id) {
        // Slots 0, 1 and 16 take the three engine states. Slots 17 and 19 take the minigames.
        const bool filled = id == 0 || id == 1 || id == 16 || id == 17 || id == 19;
        ASSERT_EQ(app.mStates[id] != nullptr, filled) << id;
        if (filled) {
            EXPECT_EQ(app.mStates[id]->GetId(), id);
        }
    }
    EXPECT_TRUE(gJournal.empty());  // no LoadGui, no Enter
    EXPECT_EQ(gDeleted, 0);
}

TEST_F(StateTable, StatesThatDoNotFitAreDeletedWithALogLine) {
    struct Case {
        const char* what;
        std::vector<StateFactory> states;
        std::vector<StateFactory> minigames;
        const char* logged;
    };
    // Each case rejects exactly one state. In the long list, ids 17 to 26 fit, and the eleventh
    // entry, id 27, falls outside the table.
    const Case cases[] = {
        {"slot taken", {&Make<StateId::kPlay>, &Make<StateId::kPlay>}, {}, "already taken"},
        {"id 27", {&Make<StateId::kNone>}, {}, "outside the state table"},
        {"id -1", {&Make<-1>}, {}, "outside the state table"},
        {"minigame at the wrong position", {}, {&Make<18>}, "minigame slot"},
        {"minigame list too long", {}, {&Make<17>, &Make<18>, &Make<19>, &Make<20>, &Make<21>, &Make<22>,
                                        &Make<23>, &Make<24>, &Make<25>, &Make<26>, &Make<27>},
         "outside the state table"},
        {"minigame slot taken", {&Make<17>}, {&Make<17>}, "already taken"},
    };
    for (const Case& c : cases) {
        // A fresh application and log capture per case keep slots and log lines from earlier cases
        // out of the counts.
        cApplication local;
        gDeleted = 0;
        LogCapture log;
        BuildStateTable(local, c.states, c.minigames);
        EXPECT_EQ(gDeleted, 1) << c.what;
        EXPECT_TRUE(log.Contains("BuildStateTable", c.logged)) << c.what;
        EXPECT_EQ(log.Lines().size(), 1u) << c.what;
        int kept = 0;
        for (cGameState* state : local.mStates) kept += state != nullptr;
        // Everything except the one rejected state is kept, for example two play states give 2 - 1
        // = 1 filled slot.
        EXPECT_EQ(kept, int(c.states.size() + c.minigames.size()) - 1) << c.what;
    }
}

TEST_F(StateTable, FindStateByNameMatchesExactlyInIdOrder) {
    Add(StateId::kPlay, "play");
    Add(StateId::kHog, "hog");
    Add(StateId::kShop, "hog");  // a second state of the same name is never found
    EXPECT_EQ(FindStateByName("hog"), app.mStates[StateId::kHog]);
    EXPECT_EQ(FindStateByName("play"), app.mStates[StateId::kPlay]);
    // Matching is case-sensitive and does not trim spaces. An empty name, or a name with no state,
    // finds nothing.
    for (const char* name : {"Play", "play ", "", "credits"}) EXPECT_EQ(FindStateByName(name), nullptr) << name;
}

TEST_F(StateTable, ActiveAndPreviousStates) {
    Add(StateId::kPlay, "play");
    Add(StateId::kHog, "hog");
    EXPECT_EQ(GetActiveState(), nullptr);
    EXPECT_EQ(GetPreviousGameState(), nullptr);
    app.mPendingStateId = StateId::kPlay;
    app.SwitchGameState();
    app.mPendingStateId = StateId::kHog;
    app.SwitchGameState();
    EXPECT_EQ(GetActiveState(), app.mStates[StateId::kHog]);
    // The state that was left by the last switch becomes the previous state.
    EXPECT_EQ(GetPreviousGameState(), app.mStates[StateId::kPlay]);
}

TEST_F(StateTable, SetGameStatePreparesAndRequestsTheNamedState) {
    Add(StateId::kPlay, "play");
    Add(StateId::kFirstMinigame, "minigame_stones");
    // Preparing the state happens at once, but entering it is only requested.
    EXPECT_TRUE(SetGameStateByName("minigame_stones"));
    EXPECT_EQ(gJournal, (Journal{"preinit minigame_stones"}));
    EXPECT_EQ(app.mPendingStateId, StateId::kFirstMinigame);
    EXPECT_EQ(app.mCurrentState, nullptr);  // entered at the next switch
    app.SwitchGameState();
    EXPECT_EQ(gJournal.back(), "enter minigame_stones");

    EXPECT_FALSE(SetGameStateByName("no_such_state"));
    EXPECT_FALSE(SetGameStateByName(""));
    // Failed lookups leave no pending id behind.
    EXPECT_EQ(app.mPendingStateId, StateId::kNone);
}

TEST_F(StateTable, ResetGameStateResetsTheNamedState) {
    Add(StateId::kHog, "hog");
    app.mPendingStateId = StateId::kHog;
    app.SwitchGameState();
    EXPECT_TRUE(ResetGameStateByName("hog"));
    EXPECT_EQ(gJournal.back(), "reset hog");
    // A reset clears the entered mark, so the next switch enters the state afresh.
    EXPECT_FALSE(At(StateId::kHog)->HasBeenEntered());
    EXPECT_FALSE(ResetGameStateByName("play"));
}

// "CallFunction" against the table.
class CallFunction : public StateTable {
protected:
    // Play is current and the minigame is registered but not entered. The controller gives
    // deferred calls a queue to land in.
    void SetUp() override {
        StateTable::SetUp();
        app.mGameController = &controller;
        play = Add(StateId::kPlay, "play");
        stones = Add(StateId::kFirstMinigame, "minigame_stones");
        app.mPendingStateId = StateId::kPlay;
        app.SwitchGameState();
    }
    // Detached because the member controller is destroyed before the base fixture's application.
    void TearDown() override { app.mGameController = nullptr; }
    // An empty state name targets the current state.
    static cAction Call(const char* function, const char* state = "", const char* arguments = "") {
        cAction action;
        action.type = ActionType::CallFunction;
        action.function = function;
        action.state = state;
        action.arguments = arguments;
        return action;
    }

    cGameController controller;
    cRecordingState* play = nullptr;
    cRecordingState* stones = nullptr;
    cObject target;
};

TEST_F(CallFunction, RunsTheCallbackOfTheCurrentOrTheNamedState) {
    cAction local = Call("Count", "", "3");
    EXPECT_TRUE(RunCallFunction(local, &target, 12));
    EXPECT_EQ(play->mCount, 1);
    EXPECT_EQ(play->mLastEvent, 12);
    EXPECT_EQ(play->mLastTarget, &target);
    EXPECT_EQ(play->mLastArguments, "3");
    // The arguments reach the callback, but the test expects nothing to be left behind afterwards.
    EXPECT_EQ(play->GetCallArguments(), "");

    cAction named = Call("Count", "minigame_stones", "x");
    EXPECT_TRUE(RunCallFunction(named, nullptr, 0));
    EXPECT_EQ(stones->mCount, 1);
    EXPECT_EQ(stones->mLastArguments, "x");
    EXPECT_EQ(play->mCount, 1);

    // GlittersOff belongs to no state. The settings are restored afterwards so later tests start
    // from the defaults.
    EditedCustomModeSettings().glitters = true;
    cAction global = Call("GlittersOff");
    EXPECT_TRUE(RunCallFunction(global, nullptr, 0));
    EXPECT_FALSE(EditedCustomModeSettings().glitters);
    EditedCustomModeSettings() = stCustomModeSettings();
    EXPECT_TRUE(controller.mDeferredCalls.empty());
}

TEST_F(CallFunction, StopsTheScriptForAMissingStateOrName) {
    cAction noState = Call("Count", "no_such_state");
    EXPECT_FALSE(RunCallFunction(noState, nullptr, 0));
    cAction noName = Call("NoSuchCallback");
    EXPECT_FALSE(RunCallFunction(noName, nullptr, 0));
    cAction empty = Call("");
    // Only an unknown state or callback name stops the script.
    EXPECT_TRUE(RunCallFunction(empty, nullptr, 0));  // nothing to call; the script goes on
    EXPECT_TRUE(controller.mDeferredCalls.empty());
    EXPECT_EQ(play->mCount + stones->mCount, 0);
}

TEST_F(CallFunction, WithoutACurrentStateAnUnnamedCallStops) {
    app.DeleteStates();
    cAction action = Call("Count");
    EXPECT_FALSE(RunCallFunction(action, nullptr, 0));
}

// The minigame knows a callback that play does not; a script in play requests the minigame
// and calls it in the same frame.
class cStonesOnly : public cRecordingState {
public:
    // Registers RotateStones on this state alone, so play cannot answer it.
    explicit cStonesOnly(Journal* journal) : cRecordingState(StateId::kFirstMinigame, "minigame_stones", journal) {
        RegisterLocalCallback("RotateStones", &cStonesOnly::Rotate);
    }
    // Records whether the minigame was active when called, to show that the queued call ran after
    // the switch.
    bool Rotate(int, cObject*) {
        mRotatedWhileActive = IsActive();
        ++mRotations;
        return true;
    }
    bool mRotatedWhileActive = false;
    int mRotations = 0;
};

TEST_F(CallFunction, ACallDuringAPendingSwitchIsQueuedAndRunsAfterIt) {
    // The old state is deleted before its slot is overwritten.
    delete app.mStates[StateId::kFirstMinigame];
    auto* minigame = new cStonesOnly(&gJournal);
    app.mStates[StateId::kFirstMinigame] = minigame;

    ASSERT_TRUE(SetGameStateByName("minigame_stones"));
    cAction call = Call("RotateStones", "", "fast");
    // The queued record keeps the address of call, so call must outlive the queue run.
    EXPECT_TRUE(RunCallFunction(call, &target, 5));  // queued: the script goes on
    EXPECT_EQ(minigame->mRotations, 0);
    ASSERT_EQ(controller.mDeferredCalls.size(), 1u);
    EXPECT_EQ(controller.mDeferredCalls[0].action, &call);
    EXPECT_EQ(controller.mDeferredCalls[0].target, &target);
    EXPECT_EQ(controller.mDeferredCalls[0].eventType, 5);

    app.SwitchGameState();
    // The queue runs its records at the start of the next gameplay update.
    std::vector<stDeferredCall> queued;
    // Runs the records from a local list, mirroring the queue being emptied before its records are
    // run.
    queued.swap(controller.mDeferredCalls);
    for (const stDeferredCall& record : queued)
        EXPECT_TRUE(RunCallFunction(*record.action, record.target, record.eventType));
    EXPECT_EQ(minigame->mRotations, 1);
    EXPECT_TRUE(minigame->mRotatedWhileActive);
    EXPECT_TRUE(controller.mDeferredCalls.empty());
}

TEST_F(CallFunction, ANamedStateThatLacksTheNameQueuesOnlyWhileASwitchIsPending) {
    cAction call = Call("Missing", "minigame_stones");
    // Without a pending switch, a missing callback on a named state stops the script. Once any id
    // is pending, the call is queued instead.
    EXPECT_FALSE(RunCallFunction(call, nullptr, 0));
    app.mPendingStateId = StateId::kFirstMinigame;
    EXPECT_TRUE(RunCallFunction(call, nullptr, 0));
    EXPECT_EQ(controller.mDeferredCalls.size(), 1u);
}

} // namespace
