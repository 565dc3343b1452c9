/*
 * Tests the controller's queue of deferred script calls: QueueDeferredAction stores a record of
 * target, event type and action, and RunDeferredActions hands each record to the current game
 * state's callbacks. The fixture adds a play state and the minigame cStones, which alone knows
 * "Rotate", and enters a location whose lever switches to the minigame and then calls Rotate, so
 * that call has to wait for the switch. Records added during a pass wait for the next one, records
 * of destroyed targets are dropped, and a record keeps the event its action belongs to alive.
 */
#include "GameFlowFixture.h"

#include "script/ActionNames.h"
#include "script/EventNames.h"
#include "script/cAction.h"

namespace {

using GameFlowTest::GameFlow;
using GameFlowTest::cScriptedState;

const char* kLocation = R"(
<object name="loc">
  <object name="a"/>
  <object name="b"/>
  <object name="c"/>
  <object name="bell"/>
  <object name="lever">
    <event type="OnMouseClick">
      <action type="SetGameState" state="minigame_stones"/>
      <action type="Rotate" object="bell" arguments="fast"/>
      <action type="SetFlag" flag="after_rotate"/>
    </event>
    <event type="OnMouseDown">
      <action type="SetGameState" state="minigame_stones"/>
      <action type="Rotate"/>
    </event>
  </object>
</object>)";

// The minigame knows "Rotate"; the play state does not.
class cStones : public cScriptedState {
public:
    // Minigame state that logs each Rotate call as the target's name, the call's arguments and
    // whether the state was active at the time.
    explicit cStones(std::vector<std::string>* journal)
        : cScriptedState(StateId::kFirstMinigame, "minigame_stones", journal, false) {
        RegisterLocalCallback("Rotate", &cStones::Rotate);
    }
    bool Rotate(int, cObject* target) {
        rotations.push_back((target ? target->name : "null") + " " + GetCallArguments() +
                            (IsActive() ? " active" : " inactive"));
        return true;
    }
    std::vector<std::string> rotations;
};

class Deferred : public GameFlow {
protected:
    Deferred() {
        play = AddState(StateId::kPlay, "play");
        stones = new cStones(&journal);
        // The state table takes the minigame, and DeleteStates later deletes it together with the
        // others.
        env.app.mStates[StateId::kFirstMinigame] = stones;
        root = EnterLocation("loc", kLocation);
    }

    // Builds a CallFunction action; the scripted states log such calls as "state.Function:target".
    static cAction Call(const std::string& function) {
        cAction action;
        action.type = ActionType::CallFunction;
        action.function = function;
        return action;
    }

    cScriptedState* play = nullptr;
    cStones* stones = nullptr;
    cObject* root = nullptr;
};

TEST_F(Deferred, RecordsRunOnceInOrderAndThoseQueuedDuringAPassWaitForTheNext) {
    cAction note = Call("Note");
    cAction run = Call("Run");
    // Play's Run callback queues a note on c during the pass, which must not run in that same
    // pass.
    play->mOnRun = [&](cObject*) { gc().QueueDeferredAction(Find("c"), 0, &note); };
    gc().QueueDeferredAction(Find("a"), 0, &note);
    gc().QueueDeferredAction(Find("b"), 0, &run);

    gc().RunDeferredActions();
    EXPECT_EQ(journal, (std::vector<std::string>{"play.Note:a", "play.Run:b"}));
    ASSERT_EQ(gc().mDeferredCalls.size(), 1u);
    EXPECT_EQ(gc().mDeferredCalls[0].target, Find("c"));

    // The second pass runs c's record; the third finds the queue empty and logs nothing.
    gc().RunDeferredActions();
    gc().RunDeferredActions();
    EXPECT_EQ(journal, (std::vector<std::string>{"play.Note:a", "play.Run:b", "play.Note:c"}));
    EXPECT_TRUE(gc().mDeferredCalls.empty());
}

TEST_F(Deferred, ACallDuringAPendingSwitchRunsAfterItAndTheRestOfItsListDoesNot) {
    // The click sets a pending switch to the minigame; Rotate, unknown to play, is queued for the
    // bell and the SetFlag after it is not run.
    Find("lever")->FireEvent(EventType::OnMouseClick, false);
    EXPECT_EQ(env.app.mPendingStateId, StateId::kFirstMinigame);
    ASSERT_EQ(gc().mDeferredCalls.size(), 1u);
    EXPECT_EQ(gc().mDeferredCalls[0].target, Find("bell"));
    EXPECT_EQ(gc().mDeferredCalls[0].eventType, EventType::OnMouseClick);
    EXPECT_FALSE(gc().GetFlag("after_rotate"));

    // A pass before the switch finds the name still missing: the record waits again.
    gc().RunDeferredActions();
    EXPECT_TRUE(stones->rotations.empty());
    ASSERT_EQ(gc().mDeferredCalls.size(), 1u);

    env.app.SwitchGameState();
    gc().RunDeferredActions();
    // After the switch the record runs once with its arguments "fast" while the minigame is
    // active.
    EXPECT_EQ(stones->rotations, (std::vector<std::string>{"bell fast active"}));
    EXPECT_FALSE(gc().GetFlag("after_rotate"));
    // A run record leaves the queue, so another pass repeats nothing.
    gc().RunDeferredActions();
    EXPECT_EQ(stones->rotations.size(), 1u);
}

// The record's action belongs to the lever's event; unloading the lever must not free it.
TEST_F(Deferred, TheQueueKeepsTheEventOfAQueuedActionAlive) {
    cObject* lever = Find("lever");
    lever->FireEvent(EventType::OnMouseClick, false);
    ASSERT_EQ(gc().mDeferredCalls.size(), 1u);
    // The record's owner is the lever's click event, not the lever itself.
    EXPECT_EQ(gc().mDeferredCalls[0].owner, lever->GetEvent(EventType::OnMouseClick));

    root->RemoveChild(lever);
    delete lever;
    ASSERT_EQ(gc().mDeferredCalls.size(), 1u);  // its target is the bell, which stays

    env.app.SwitchGameState();
    gc().RunDeferredActions();
    EXPECT_EQ(stones->rotations, (std::vector<std::string>{"bell fast active"}));
}

TEST_F(Deferred, RecordsOfADestroyedTargetNeverRun) {
    // Queued before the pass: purged with the object.
    cObject* lever = Find("lever");
    lever->FireEvent(EventType::OnMouseDown, false);
    ASSERT_EQ(gc().mDeferredCalls.size(), 1u);
    // This Rotate names no object, so the lever itself becomes the target.
    EXPECT_EQ(gc().mDeferredCalls[0].target, lever);
    root->RemoveChild(lever);
    delete lever;
    EXPECT_TRUE(gc().mDeferredCalls.empty());
    env.app.SwitchGameState();
    gc().RunDeferredActions();
    EXPECT_TRUE(stones->rotations.empty());

    // Destroyed by an earlier record of the same pass.
    cAction note = Call("Note");
    cAction run = Call("Run");
    // The minigame is now current, so its Run callback deletes b while the pass is still running.
    stones->mOnRun = [&](cObject*) {
        cObject* b = Find("b");
        root->RemoveChild(b);
        delete b;
    };
    gc().QueueDeferredAction(Find("a"), 0, &run);
    gc().QueueDeferredAction(Find("b"), 0, &note);
    gc().QueueDeferredAction(Find("c"), 0, &note);
    gc().RunDeferredActions();
    // b's record is skipped and c's still runs after it.
    EXPECT_EQ(journal, (std::vector<std::string>{"minigame_stones.Run:a", "minigame_stones.Note:c"}));
}

// Leaving a minigame not bound to a location records its id in the current location's game_state;
// a location-bound minigame or no current location leaves kNone.
TEST_F(Deferred, LeavingAMinigameForAnotherStateRecordsItInTheLocation) {
    struct Case {
        const char* what;
        bool minigameBound;
        bool withLocation;
        int expected;
    };
    const Case cases[] = {
        {"free minigame", false, true, StateId::kFirstMinigame},
        {"location-bound minigame", true, true, StateId::kNone},
        {"no current location", false, false, StateId::kNone},
    };
    for (const Case& c : cases) {
        // DeleteStates frees the previous states, the first time including stones, so each case
        // starts from a new table.
        env.app.DeleteStates();
        AddState(StateId::kPlay, "play");
        env.app.mStates[StateId::kFirstMinigame] =
            new cScriptedState(StateId::kFirstMinigame, "minigame_stones", &journal, c.minigameBound);
        env.app.mCurrentState = env.app.mStates[StateId::kFirstMinigame];
        stLocationRecord& record = gc().mLocations["loc"];
        record.game_state = StateId::kNone;
        gc().mCurrentLocation = c.withLocation ? &record : nullptr;

        env.app.mPendingStateId = StateId::kPlay;
        env.app.SwitchGameState();
        EXPECT_EQ(record.game_state, c.expected) << c.what;
    }
    stones = nullptr;  // deleted with the table above

    // Play is not a minigame: leaving it records nothing.
    stLocationRecord& record = gc().mLocations["loc"];
    gc().mCurrentLocation = &record;
    // The switch goes from play to the minigame.
    env.app.mPendingStateId = StateId::kFirstMinigame;
    env.app.SwitchGameState();
    EXPECT_EQ(record.game_state, StateId::kNone);
}

} // namespace
