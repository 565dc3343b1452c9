/*
 * Drives the action interpreter through game-flow actions: flags, integer variables, cursor and
 * input switches, game-state requests, pause counting, state resets, named state callbacks and
 * message sending. The fixture registers a play state and a minigame state, enters the current
 * state, and loads a location whose child "switch" is the acting object for every list. Each test
 * builds an action list from XML text through Run, then reads the game controller, the
 * application's pending state or the fixture's journal of state callbacks.
 */
#include "game/GameFlowFixture.h"

#include "script/EventNames.h"
#include "script/ExecuteActions.h"
#include "script/cEvent.h"
#include "script/cScriptBlock.h"

namespace {

using GameFlowTest::GameFlow;
using GameFlowTest::cScriptedState;

class FlowActions : public GameFlow {
protected:
    // The current state is entered and marked entered before the location loads, so ResetGameState
    // later has an entered flag to clear.
    FlowActions() {
        play = AddState(StateId::kPlay, "play");
        stones = AddState(StateId::kFirstMinigame, "minigame_stones");
        env.app.mCurrentState->Enter();
        env.app.mCurrentState->SetEnteredOnce();
        root = EnterLocation("loc", R"(<object name="loc"><object name="switch"/></object>)");
    }

    // Runs the "action" elements of the text as one list on behalf of the object "switch".
    bool Run(const std::string& actions) {
        // The text is wrapped in one OnMouseClick event element. The parse tree is freed right
        // after Load, and only event.mActions is used afterwards. The result is ExecuteActions'
        // own return: true when the list ran to its end, false when it stopped.
        stXmlDoc doc;
        XmlParseDocument(&doc, ("<event type=\"OnMouseClick\">" + actions + "</event>").c_str());
        cEvent event;
        event.Load(doc.document->FirstChildElement());
        XmlFreeDocument(&doc);
        return ExecuteActions(Find("switch"), event.mActions, EventType::OnMouseClick);
    }

    // Handles kept so tests can read play's pause counter and entered flag directly.
    cScriptedState* play = nullptr;
    cScriptedState* stones = nullptr;
    cObject* root = nullptr;
};

TEST_F(FlowActions, FlagsVariablesAndTheCursorSwitches) {
    gc().SetIntVar("bonus", 10);
    // score goes 5, then 5 + 10 = 15 with the preset bonus, then 15 - 3 = 12. lamp_on is stored as
    // an explicit false entry.
    EXPECT_TRUE(Run(R"(
        <action type="SetFlag" flag="door_open"/>
        <action type="SetFlag" flag="lamp_on" value="false"/>
        <action type="SetFlag" flag="elsewhere" object="nobody"/>
        <action type="SetVar" expr="score = 5"/>
        <action type="SetVar" expr="score += bonus"/>
        <action type="SetVar" expr="score -= 3"/>
        <action type="KeepItemOnCursor"/>
        <action type="ShowItemOnCursor" show="false"/>)"));
    EXPECT_TRUE(gc().GetFlag("door_open"));
    EXPECT_EQ(gc().mFlags.count("lamp_on"), 1u);
    EXPECT_FALSE(gc().GetFlag("lamp_on"));
    EXPECT_EQ(gc().mFlags.count("elsewhere"), 0u);  // a missing target skips the record
    EXPECT_EQ(gc().GetIntVar("score"), 12);
    EXPECT_TRUE(gc().mKeepItemOnCursor);
    EXPECT_FALSE(gc().mShowItemOnCursor);
}

// A bare AllowInput record falls back to allowing input, with no auto-resume and a zero unlock
// time, undoing every setting of the first record.
TEST_F(FlowActions, AllowInputLocksWithItsTimeAndAutoResume) {
    EXPECT_TRUE(Run(R"(<action type="AllowInput" allow="false" auto_resume="true" disable_time="4"/>)"));
    EXPECT_FALSE(gc().mAllowInput);
    EXPECT_TRUE(gc().mInputStateSet);
    EXPECT_TRUE(gc().mAutoResumeInput);
    EXPECT_EQ(gc().mAutoUnlockFullTime, 4.0f);
    EXPECT_TRUE(Run(R"(<action type="AllowInput"/>)"));
    EXPECT_TRUE(gc().mAllowInput);
    EXPECT_FALSE(gc().mAutoResumeInput);
    EXPECT_EQ(gc().mAutoUnlockFullTime, 0.0f);
}

TEST_F(FlowActions, StatesAreRequestedResetPausedAndPopped) {
    // Neither an unknown state name nor an empty one requests a change, and neither stops the
    // list.
    EXPECT_TRUE(Run(R"(<action type="SetGameState" state="no_such_state"/>
                       <action type="SetGameState" state=""/>)"));
    EXPECT_EQ(env.app.mPendingStateId, StateId::kNone);
    EXPECT_TRUE(Run(R"(<action type="SetGameState" state="minigame_stones"/>)"));
    EXPECT_EQ(env.app.mPendingStateId, StateId::kFirstMinigame);

    EXPECT_TRUE(Run(R"(<action type="PopGameState"/>)"));
    EXPECT_EQ(env.app.mPendingStateId, StateId::kPlay);  // empty history: back to play

    // Two unpauses after one pause leave the counter at 0, not below it.
    EXPECT_TRUE(Run(R"(<action type="PauseGame" pause="true"/>)"));
    EXPECT_EQ(play->GetPauseCounter(), 1);
    EXPECT_TRUE(Run(R"(<action type="PauseGame" pause="false"/><action type="PauseGame" pause="false"/>)"));
    EXPECT_EQ(play->GetPauseCounter(), 0);

    ASSERT_TRUE(play->HasBeenEntered());
    // The second record names no registered state; it is ignored and the list still ends with
    // true.
    EXPECT_TRUE(Run(R"(<action type="ResetGameState" state="play"/><action type="ResetGameState" state="nothing"/>)"));
    EXPECT_FALSE(play->HasBeenEntered());
}

TEST_F(FlowActions, NamedCallsRunGoOnStopOrWaitForTheSwitch) {
    // A type that names no action calls the current state's callback of that name.
    EXPECT_TRUE(Run(R"(<action type="Note" arguments="x"/><action type="CallFunction" function="Note" state="minigame_stones"/>
                       <action type="CallFunction" function=""/><action type="SetFlag" flag="went_on"/>)"));
    // Journal entries read state.callback:acting object. The empty function name is skipped, and
    // the list goes on to set went_on.
    EXPECT_EQ(journal, (std::vector<std::string>{"play.Note:switch", "minigame_stones.Note:switch"}));
    EXPECT_TRUE(gc().GetFlag("went_on"));

    struct Case {
        const char* what;
        const char* call;
    };
    const Case stops[] = {
        {"state naming none", R"(<action type="CallFunction" function="Note" state="nowhere"/>)"},
        {"unknown name, no switch pending", R"(<action type="Missing"/>)"},
    };
    // Each stopping call makes the run return false, keeps the SetFlag after it from running and
    // queues nothing.
    for (const Case& c : stops) {
        gc().SetFlag("after", false);
        EXPECT_FALSE(Run(std::string(c.call) + R"(<action type="SetFlag" flag="after"/>)")) << c.what;
        EXPECT_FALSE(gc().GetFlag("after")) << c.what;
        EXPECT_TRUE(gc().mDeferredCalls.empty()) << c.what;
    }

    // A call whose target is missing is skipped and the list goes on.
    EXPECT_TRUE(Run(R"(<action type="Missing" object="nobody"/><action type="SetFlag" flag="after"/>)"));
    EXPECT_TRUE(gc().GetFlag("after"));

    gc().SetFlag("after", false);
    // With a state change pending, the unknown name is queued instead. The rest of the list still
    // does not run, yet the run reports true, and the queued call keeps the acting object as its
    // target.
    env.app.mPendingStateId = StateId::kFirstMinigame;
    EXPECT_TRUE(Run(R"(<action type="Missing"/><action type="SetFlag" flag="after"/>)"));
    EXPECT_FALSE(gc().GetFlag("after"));
    ASSERT_EQ(gc().mDeferredCalls.size(), 1u);
    EXPECT_EQ(gc().mDeferredCalls[0].target, Find("switch"));
}

TEST_F(FlowActions, TheCursorCompanionTakesAMissingTargetAsNone) {
    // A held object is set first. Without an object attribute the companion is the acting object.
    gc().mHeldObject = root;
    EXPECT_TRUE(Run(R"(<action type="SyncCursorObjectWithTarget" scale="2"/>)"));
    EXPECT_EQ(gc().mHeldObjectCompanion, Find("switch"));
    // A missing target clears the companion but still stores the scale factor.
    EXPECT_TRUE(Run(R"(<action type="SyncCursorObjectWithTarget" object="nobody" scale="0.5"/>)"));
    EXPECT_EQ(gc().mHeldObjectCompanion, nullptr);
    EXPECT_EQ(gc().mHeldObjectCompanionFactor, 0.5f);
    // Cleared so the held pointer does not outlive this test.
    gc().mHeldObject = nullptr;
}

TEST_F(FlowActions, SendMessageNeedsATarget) {
    // The missing target skips the first record, and the second goes to the acting object. The
    // only trace checked is one "ping" entry in the controller's flags, left false.
    EXPECT_TRUE(Run(R"(<action type="SendMessage" object="nobody" message="ping"/>
                       <action type="SendMessage" message="ping"/>)"));
    EXPECT_FALSE(gc().GetFlag("ping"));
    EXPECT_EQ(gc().mFlags.count("ping"), 1u);  // sent once, to the acting object
}

} // namespace
