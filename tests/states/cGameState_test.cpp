/*
 * Tests cGameState's named callbacks, its pause counter, and how pausing silences and restores
 * sounds in the current location, along with its lifecycle and default answers. cTestState
 * registers local callbacks that append to gCalls the calling state and its call arguments as seen
 * during the call, so tests can check what a callback receives and that nothing remains
 * afterwards. The difficulty switches and the save and revert calls work on the shared edited
 * custom-mode record, which the fixture resets around each test. The sound tests attach
 * cSoundChannel objects to location objects and treat a channel's fade-out as the sign that it is
 * suspended. They step pauses, resets, close-ups and pending location changes through GameFlow.
 */
#include "states/cGameState.h"

#include "app/cApplication.h"
#include "game/GameFlowFixture.h"
#include "game/cGameController.h"
#include "media/cSoundChannel.h"
#include "media/stSoundDesc.h"
#include "scene/cObject.h"
#include "scenes/cMatchThreeState.h"
#include "states/cCutsceneState.h"
#include "support/VideoTestClips.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the test callbacks saw, in call order.
struct stCallRecord {
    std::string callback;
    int eventArgument;
    // The object the callback was called with, stored as given; null stays null.
    cObject* target;
    std::string arguments;
    // The state that cGameState reported as calling; the tests expect it to be the state the call
    // was made on.
    cGameState* callingState;
};
// Cleared in GameStateCallbacks::SetUp; the other fixtures never read it.
std::vector<stCallRecord> gCalls;

// The calling state is read at the moment of the record, so a nested call captures the arguments
// of the innermost call in progress. self is not used.
void Record(const char* callback, int eventArgument, cObject* target, const cGameState* self) {
    cGameState* calling = cGameState::GetCallingState();
    gCalls.push_back({callback, eventArgument, target, calling ? calling->GetCallArguments() : std::string("<none>"),
                      calling});
    (void)self;
}

// A global "HintOn" that one state registers for itself. It returns false, yet the dispatch still
// reports the name as found.
bool OwnHintOn(int eventArgument, cObject* target) {
    Record("OwnHintOn", eventArgument, target, nullptr);
    return false;  // the result is the callback's own; the call still counts as found
}

class cTestState : public cGameState {
public:
    // With ownHint set, this state's "HintOn" goes to OwnHintOn. The local "HintOff" is
    // registered, but the global name of the same spelling wins, as
    // AGlobalNameShadowsTheSameLocalName checks.
    explicit cTestState(int id = StateId::kPlay, bool ownHint = false) : mId(id) {
        if (ownHint) RegisterGlobalCallback("HintOn", &OwnHintOn);
        RegisterLocalCallback("Count", &cTestState::Count);
        RegisterLocalCallback("HintOff", &cTestState::Count);  // shadowed by the global one
        RegisterLocalCallback("CallInner", &cTestState::CallInner);
    }
    int GetId() const override { return mId; }
    std::string GetName() const override { return "test"; }

    bool Count(int eventArgument, cObject* target) {
        Record("Count", eventArgument, target, this);
        return true;
    }
    // A callback whose work runs another named call on the same state, as a script fired
    // from a callback would.
    bool CallInner(int eventArgument, cObject* target) {
        const std::string inner = "inner";
        // The inner call runs with its own arguments and eventArgument+1. The Record after it
        // checks that the outer arguments are back once it returns.
        CallLocal("Count", eventArgument + 1, target, &inner);
        Record("CallInner", eventArgument, target, this);
        return true;
    }

private:
    int mId;
};

class GameStateCallbacks : public ::testing::Test {
protected:
    void SetUp() override {
        gCalls.clear();
        EditedCustomModeSettings() = stCustomModeSettings();
    }
    void TearDown() override { EditedCustomModeSettings() = stCustomModeSettings(); }
};

// During the call, the callback sees the event argument, the target, the argument string and the
// calling state. Afterwards the arguments and the calling state are both cleared.
TEST_F(GameStateCallbacks, LocalCallbackGetsEventTargetAndArguments) {
    cTestState state;
    cObject object;
    cObject* target = &object;
    const std::string args = "slider_1";
    EXPECT_TRUE(state.CallLocal("Count", 7, target, &args));
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].eventArgument, 7);
    EXPECT_EQ(gCalls[0].target, target);
    EXPECT_EQ(gCalls[0].arguments, "slider_1");
    EXPECT_EQ(gCalls[0].callingState, &state);
    // Nothing of the call is left behind.
    EXPECT_EQ(state.GetCallArguments(), "");
    EXPECT_EQ(cGameState::GetCallingState(), nullptr);
}

// "Count" exists only as a local and "HintOn" only as a global, so each lookup misses in the other
// table. Case, a trailing space and the empty name all miss as well. The hint switch keeps its
// default true, showing that no HintOff ran.
TEST_F(GameStateCallbacks, MissingNamesAreNotFoundAndTouchNothing) {
    cTestState state;
    const std::string args = "x";
    // Names match exactly; each table is asked only for its own names.
    for (const char* name : {"count", "Count ", "", "NoSuchCallback", "Count"})
        EXPECT_FALSE(state.CallGlobal(name, 0, nullptr, &args)) << name;
    for (const char* name : {"count", "Count ", "", "NoSuchCallback", "HintOn"})
        EXPECT_FALSE(state.CallLocal(name, 0, nullptr, &args)) << name;
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(state.GetCallArguments(), "");
    EXPECT_TRUE(EditedCustomModeSettings().hint);
}

// The state with its own HintOn runs OwnHintOn. The plain state runs the shared HintOn, which
// records nothing and turns the edited hint switch back on.
TEST_F(GameStateCallbacks, AStateReplacesAGlobalCallbackForItselfOnly) {
    cTestState own(StateId::kHog, true);
    cTestState plain(StateId::kPlay, false);

    EXPECT_TRUE(own.CallGlobal("HintOn", 3, nullptr, nullptr));
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].callback, "OwnHintOn");

    EditedCustomModeSettings().hint = false;
    EXPECT_TRUE(plain.CallGlobal("HintOn", 3, nullptr, nullptr));
    EXPECT_EQ(gCalls.size(), 1u);
    EXPECT_TRUE(EditedCustomModeSettings().hint);
}

TEST_F(GameStateCallbacks, AGlobalNameShadowsTheSameLocalName) {
    cTestState state;
    EXPECT_TRUE(state.HasLocalCallback("HintOff"));
    // The global HintOff runs instead of the local Count, so the switch turns off and nothing is
    // recorded.
    EXPECT_TRUE(state.CallGlobal("HintOff", 0, nullptr, nullptr));
    EXPECT_FALSE(EditedCustomModeSettings().hint);
    EXPECT_TRUE(gCalls.empty());
}

// The inner Count records eventArgument 11 (10+1) with "inner". CallInner then records "outer",
// and afterwards no arguments remain.
TEST_F(GameStateCallbacks, NestedCallsKeepTheOuterArguments) {
    cTestState state;
    const std::string outer = "outer";
    EXPECT_TRUE(state.CallLocal("CallInner", 10, nullptr, &outer));
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0].callback, "Count");
    EXPECT_EQ(gCalls[0].arguments, "inner");
    EXPECT_EQ(gCalls[0].eventArgument, 11);
    EXPECT_EQ(gCalls[1].callback, "CallInner");
    EXPECT_EQ(gCalls[1].arguments, "outer");
    EXPECT_EQ(state.GetCallArguments(), "");
}

// Each Off call clears only its own field of a default record, and the matching On call gives the
// default record back. Since On restores the default, every one of these eleven switches defaults
// to true.
TEST_F(GameStateCallbacks, DifficultySwitchesSetOneFieldOfTheEditedRecordEach) {
    struct Case {
        const char* on;
        const char* off;
        bool stCustomModeSettings::*field;
    };
    const Case cases[] = {
        {"ShowTutorialOn", "ShowTutorialOff", &stCustomModeSettings::tutorial},
        {"ShowMapObjectivesOn", "ShowMapObjectivesOff", &stCustomModeSettings::mapObjectives},
        {"ShowInterestAreasOn", "ShowInterestAreasOff", &stCustomModeSettings::interestAreas},
        {"ShowPlusIndicatorOn", "ShowPlusIndicatorOff", &stCustomModeSettings::plusIndicator},
        {"ShowSparklesHopOn", "ShowSparklesHopOff", &stCustomModeSettings::hoSparkles},
        {"ShowContextualCursorsOn", "ShowContextualCursorsOff", &stCustomModeSettings::contextCursors},
        {"ShowHelpMessagesOn", "ShowHelpMessagesOff", &stCustomModeSettings::helpMessages},
        {"HopPenaltyOn", "HopPenaltyOff", &stCustomModeSettings::hopPenalty},
        {"HintOn", "HintOff", &stCustomModeSettings::hint},
        {"GlittersOn", "GlittersOff", &stCustomModeSettings::glitters},
        {"SkipOn", "SkipOff", &stCustomModeSettings::skip},
    };
    // Gathers the eleven switches into a vector so a mismatch prints every field at once.
    const auto switches = [](const stCustomModeSettings& s) {
        return std::vector<bool>{s.tutorial,       s.mapObjectives, s.interestAreas, s.plusIndicator,
                                 s.hoSparkles,     s.contextCursors, s.helpMessages, s.hopPenalty,
                                 s.hint,           s.glitters,      s.skip};
    };
    cTestState state;
    stCustomModeSettings& page = EditedCustomModeSettings();
    for (const Case& c : cases) {
        page = stCustomModeSettings();
        stCustomModeSettings expected;
        expected.*c.field = false;
        EXPECT_TRUE(state.CallGlobal(c.off, 0, nullptr, nullptr)) << c.off;
        EXPECT_EQ(switches(page), switches(expected)) << c.off;
        EXPECT_TRUE(state.CallGlobal(c.on, 0, nullptr, nullptr)) << c.on;
        EXPECT_EQ(switches(page), switches(stCustomModeSettings())) << c.on;
    }
}

// Save copies the edited record into controller.mCustomMode. Revert copies it back over the page,
// undoing the reset made in between.
TEST_F(GameStateCallbacks, SaveCopiesThePageIntoTheControllerAndRevertCopiesItBack) {
    cApplication app;
    cGameController controller;
    app.mGameController = &controller;
    cTestState state;

    stCustomModeSettings& page = EditedCustomModeSettings();
    page.hint = false;
    page.skipRechargeTime = 12.0f;
    EXPECT_TRUE(state.CallGlobal("SaveDifficultySettings", 0, nullptr, nullptr));
    EXPECT_FALSE(controller.mCustomMode.hint);
    EXPECT_EQ(controller.mCustomMode.skipRechargeTime, 12.0f);

    page = stCustomModeSettings();
    EXPECT_TRUE(state.CallGlobal("RevertDifficultySettings", 0, nullptr, nullptr));
    EXPECT_FALSE(page.hint);
    EXPECT_EQ(page.skipRechargeTime, 12.0f);
    app.mGameController = nullptr;
}

// Without a controller both names are still found, and the edited record keeps hint off.
TEST_F(GameStateCallbacks, SaveAndRevertWithoutAControllerChangeNothing) {
    cTestState state;
    EditedCustomModeSettings().hint = false;
    EXPECT_TRUE(state.CallGlobal("SaveDifficultySettings", 0, nullptr, nullptr));
    EXPECT_TRUE(state.CallGlobal("RevertDifficultySettings", 0, nullptr, nullptr));
    EXPECT_FALSE(EditedCustomModeSettings().hint);
}

// A pause adds one and a resume takes one away, but never below 0. So "rrp" ends at 1, and "prrp"
// goes 1, 0, 0, 1.
TEST(GameStatePause, CounterFollowsPausesAndIgnoresUnmatchedResumes) {
    struct Case {
        const char* steps;  // p = pause, r = resume
        int counter;
    };
    const Case cases[] = {
        {"pp", 2}, {"ppr", 1}, {"pprr", 0}, {"r", 0}, {"rp", 1}, {"rrp", 1}, {"prrp", 1}, {"pprrr", 0},
    };
    for (const Case& c : cases) {
        cTestState state;
        for (const char* s = c.steps; *s; ++s) state.PauseGame(*s == 'p');
        EXPECT_EQ(state.GetPauseCounter(), c.counter) << c.steps;
        EXPECT_EQ(state.IsPaused(), c.counter > 0) << c.steps;
    }
}

// A location whose fountain plays a sound; pausing a state stops it for the whole pause. The
// location has a close-up, and another location is registered (a change can be pending).
class GameStatePauseSounds : public GameFlowTest::GameFlow {
protected:
    // "elsewhere" is only inserted into mLocations, so that mPendingLocation can point at a
    // registered entry.
    GameStatePauseSounds() {
        EnterLocation("loc", R"(<object name="loc"><object name="fountain"/>
                                  <object name="closeup" modal="true" visible="false"/></object>)");
        gc().mLocations["elsewhere"];
        fountain = Find("fountain");
        closeup = Find("closeup");
        // The fountain adopts the channel. The destructor then drops the test's own reference.
        sound = new cSoundChannel(&desc, &id);
        fountain->AdoptSoundChannel(sound);
    }
    ~GameStatePauseSounds() override {
        env.controller->mLocations.clear();
        // The object released its reference; the other is the sound manager's, absent here.
        sound->DropReference();
    }
    // A channel without playback starts its fade-out when paused.
    bool Paused() const { return sound->IsFadingOut(); }

    stSoundDesc desc;
    std::string id = "splash";
    cObject* fountain = nullptr;
    cObject* closeup = nullptr;
    cSoundChannel* sound = nullptr;
};

// The counter goes 0 (resume ignored), 1 (suspended), 2, 1 (still suspended), 0 (resumed), 0
// (resume ignored), 1 (suspended again) and 0. The fountain's suspended list holds one entry
// exactly while it is silent.
TEST_F(GameStatePauseSounds, SoundsStopAtTheFirstPauseAndPlayAgainAtTheLastResume) {
    cTestState state;
    struct Step {
        bool pause;
        bool paused;  // the fountain's sound afterwards
    };
    // Nested pauses suspend once and resume once; a resume at 0 is ignored.
    const Step steps[] = {{false, false}, {true, true}, {true, true}, {false, true},
                          {false, false}, {false, false}, {true, true}, {false, false}};
    int n = 0;
    for (const Step& s : steps) {
        state.PauseGame(s.pause);
        EXPECT_EQ(Paused(), s.paused) << "step " << n;
        EXPECT_EQ(fountain->GetSuspendedSounds().size(), s.paused ? 1u : 0u) << "step " << n;
        ++n;
    }
}

// The counter never left 0, so the unmatched resume does not wake sounds that were suspended
// directly.
TEST_F(GameStatePauseSounds, AnUnmatchedResumeLeavesSoundsSuspendedByOthers) {
    cTestState state;
    fountain->SuspendSounds();  // covered by a close-up, say
    ASSERT_TRUE(Paused());
    state.PauseGame(false);
    EXPECT_TRUE(Paused());
    EXPECT_EQ(state.GetPauseCounter(), 0);
}

// A reset at counter 2 drops it to 0 and brings the sounds back, like the last resume. A reset at
// counter 0 resumes nothing.
TEST_F(GameStatePauseSounds, AResetEndsThePauseAndTheSoundsPlayAgain) {
    cTestState state;
    state.PauseGame(true);
    state.PauseGame(true);
    ASSERT_TRUE(Paused());
    state.Reset();
    EXPECT_EQ(state.GetPauseCounter(), 0);
    EXPECT_FALSE(Paused());
    EXPECT_TRUE(fountain->GetSuspendedSounds().empty());
    // A reset without a pause leaves sounds suspended by others alone.
    fountain->SuspendSounds();
    state.Reset();
    EXPECT_TRUE(Paused());
}

// A close-up playing a video is suspended with the location by a pause. When the pause ends
// the close-up plays again; the location it covers stays silent until it closes.
TEST_F(GameStatePauseSounds, TheCloseUpOnTopPlaysAgainWhenThePauseEnds) {
    VideoTest::ClipFolder folder("pause_closeup");
    stClipSpec spec;
    spec.frameWidth = spec.picWidth = 16;
    spec.frameHeight = spec.picHeight = 16;
    folder.Put("clips/film.ogv", VideoTest::FlatClip(spec, 50));
    cObject* root = EnterLocation("cinema", R"(<object name="cinema"><object name="fan"/>
        <object name="screen" modal="true"><graphics name="film" type="video" source="clips/film.ogv"/>
        <object name="voice"/></object></object>)");
    cObject* screen = root->FindChild("screen", true);
    std::string fanId = "fan", voiceId = "voice";
    auto* fan = new cSoundChannel(&desc, &fanId);
    auto* voice = new cSoundChannel(&desc, &voiceId);
    root->FindChild("fan", true)->AdoptSoundChannel(fan);
    root->FindChild("voice", true)->AdoptSoundChannel(voice);
    // The objects hold the channels from here on.
    fan->DropReference();
    voice->DropReference();
    ASSERT_TRUE(screen->IsPlayingVideo());

    GameFlowTest::cScriptedState* a = AddState(StateId::kPlay, "a");
    // Opening the screen as a close-up silences the fan behind it, but not the voice inside the
    // screen.
    gc().PushModalObject(screen);
    EXPECT_TRUE(fan->IsFadingOut());
    EXPECT_FALSE(voice->IsFadingOut());
    a->PauseGame(true);
    EXPECT_TRUE(voice->IsFadingOut());
    a->PauseGame(false);
    EXPECT_FALSE(voice->IsFadingOut()) << "the close-up plays again";
    EXPECT_TRUE(fan->IsFadingOut()) << "the covered location stays silent";
    gc().RemoveModalObject(screen, true);
    EXPECT_FALSE(fan->IsFadingOut());
}

TEST_F(GameStatePauseSounds, WithoutALocationOnlyTheCounterMoves) {
    cTestState state;
    gc().mCurrentLocation = nullptr;
    state.PauseGame(true);
    EXPECT_EQ(state.GetPauseCounter(), 1);
    EXPECT_FALSE(Paused());
    state.PauseGame(false);
    EXPECT_EQ(state.GetPauseCounter(), 0);
}

// The location plays again only when no state of the table is paused, no close-up is open and
// no location change is pending, whichever of them lets go last.
TEST_F(GameStatePauseSounds, TheLocationPlaysAgainOnlyWhenNothingHoldsIt) {
    struct Step {
        const char* op;  // A/B + pause, - resume, r reset, d deleted; C+ open, C- close, Cx stack
                         // cleared; L+ change pending, L- none
        bool silent;     // the fountain afterwards
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"A and B paused, A reset",
         {{"A+", true}, {"B+", true}, {"B+", true}, {"Ar", true}, {"B-", true}, {"B-", false}}},
        {"A's last resume while B is paused", {{"A+", true}, {"B+", true}, {"A-", true}, {"B-", false}}},
        {"paused, a close-up opened and closed", {{"A+", true}, {"C+", true}, {"C-", true}, {"A-", false}}},
        {"a close-up open, a pause and its resume", {{"C+", true}, {"A+", true}, {"A-", true}, {"C-", false}}},
        {"a close-up closed inside a pause", {{"C+", true}, {"A+", true}, {"C-", true}, {"A-", false}}},
        {"a resume while a change is pending", {{"A+", true}, {"L+", true}, {"A-", true}, {"L-", true}}},
        {"a close-up closed while a change is pending", {{"C+", true}, {"L+", true}, {"C-", true}}},
        // Nothing is counted apart: a deleted state or a cleared stack holds nothing.
        {"a paused state deleted", {{"A+", true}, {"B+", true}, {"Ad", true}, {"B-", false}}},
        {"the close-ups cleared", {{"C+", true}, {"Cx", true}, {"A+", true}, {"A-", false}}},
    };
    // Fresh states a and b are added for each case and deleted at its end.
    for (const Case& c : cases) {
        GameFlowTest::cScriptedState* a = AddState(StateId::kPlay, "a");
        GameFlowTest::cScriptedState* b = AddState(StateId::kHog, "b");
        int n = 0;
        for (const Step& s : c.steps) {
            const std::string op = s.op;
            // Every op not starting with 'A' selects b, including the C and L ops, which do not
            // use it.
            GameFlowTest::cScriptedState* state = op[0] == 'A' ? a : b;
            if (op == "C+") gc().PushModalObject(closeup);
            else if (op == "C-") gc().RemoveModalObject(closeup, true);
            else if (op == "Cx") gc().mModalObjects.clear();
            else if (op == "L+") gc().mPendingLocation = gc().mLocations.find("elsewhere");
            else if (op == "L-") gc().mPendingLocation = gc().mLocations.end();
            else if (op[1] == 'r') state->Reset();
            else if (op[1] == 'd') {
                // The table slot and the current-state pointer are cleared before the delete, so
                // the application keeps no pointer to the freed state.
                env.app.mStates[state->GetId()] = nullptr;
                if (env.app.mCurrentState == state) env.app.mCurrentState = nullptr;
                delete state;
            } else state->PauseGame(op[1] == '+');
            EXPECT_EQ(Paused(), s.silent) << c.name << ", step " << n << " (" << op << ")";
            ++n;
        }
        // Back to a playing location and an empty table for the next case.
        gc().mModalObjects.clear();
        gc().mPendingLocation = gc().mLocations.end();
        env.app.DeleteStates();
        fountain->ResumeSuspendedSounds();
        ASSERT_FALSE(Paused()) << c.name;
    }
}

// Every state's reset ends its pause as the base's does, overriding or not.
TEST_F(GameStatePauseSounds, APausedStateThatIsResetLetsTheLocationPlay) {
    struct Case {
        const char* name;
        cGameState* (*make)();
    };
    const Case cases[] = {
        {"base", [] { return static_cast<cGameState*>(new cTestState(StateId::kPlay)); }},
        {"match-three", [] { return static_cast<cGameState*>(new cMatchThreeState); }},
        {"cutscene", [] { return static_cast<cGameState*>(new cCutsceneState); }},
    };
    // Each state is placed in mStates under its own id, so DeleteStates frees it and clears the
    // table for the next case.
    for (const Case& c : cases) {
        cGameState* state = c.make();
        env.app.mStates[state->GetId()] = state;
        state->PauseGame(true);
        state->PauseGame(true);
        ASSERT_TRUE(Paused()) << c.name;
        state->Reset();
        EXPECT_EQ(state->GetPauseCounter(), 0) << c.name;
        EXPECT_FALSE(Paused()) << c.name;
        env.app.DeleteStates();
        fountain->ResumeSuspendedSounds();
    }
}

// The controller is null before Enter and the application's controller after it. Leave keeps
// HasBeenEntered. Reset clears the active flag, the entered flag and the pause counter together.
TEST(GameStateLifecycle, EnterLeaveAndReset) {
    cApplication app;
    cGameController controller;
    app.mGameController = &controller;
    cTestState state;
    EXPECT_FALSE(state.IsActive());
    EXPECT_EQ(state.GetController(), nullptr);

    state.Enter();
    state.SetEnteredOnce();
    state.PauseGame(true);
    EXPECT_TRUE(state.IsActive());
    EXPECT_EQ(state.GetController(), &controller);

    state.Leave();
    EXPECT_FALSE(state.IsActive());
    EXPECT_TRUE(state.HasBeenEntered());

    state.Enter();
    state.Reset();
    EXPECT_FALSE(state.IsActive());
    EXPECT_FALSE(state.HasBeenEntered());
    EXPECT_EQ(state.GetPauseCounter(), 0);
    app.mGameController = nullptr;
}

// What the base class answers to each of these queries when a subclass leaves it unchanged.
TEST(GameStateDefaults, BaseAnswers) {
    cTestState state;
    EXPECT_TRUE(state.IsLocationBound());
    EXPECT_TRUE(state.IsInGame());
    EXPECT_FALSE(state.UpdatesWhenInactive());
    EXPECT_FALSE(state.IsOverlayState());
    EXPECT_FALSE(state.NeedsReturnOnExit());
}

} // namespace
