// The cutscene state: its start (return target, save, nesting), its end, the music it resumes,
// its saved block and the resumption of a reloaded cutscene, and its template.
#include "game/CutsceneFixture.h"
#include "game/SaveFixture.h"

#include "media/cSoundChannel.h"
#include "states/cCutsceneState.h"

#include <gtest/gtest.h>

namespace {

using CutsceneTest::Cutscenes;

class CutsceneState : public Cutscenes {
protected:
    // The kCutscene entry of the state table is deleted and replaced by a fresh cCutsceneState, so
    // the tests drive the same instance that the application switches to. Play starts current and
    // entered.
    CutsceneState() {
        play = AddState(StateId::kPlay, "play");
        menu = AddState(StateId::kMainMenu, "main_menu");
        delete env.app.mStates[StateId::kCutscene];
        state = new cCutsceneState;
        env.app.mStates[StateId::kCutscene] = state;
        env.app.mCurrentState = play;
        play->Enter();
    }
    // Carries out the pending switch as the frame does.
    void Switch() { env.app.SwitchGameState(); }

    GameFlowTest::cScriptedState* play = nullptr;
    GameFlowTest::cScriptedState* menu = nullptr;
    cCutsceneState* state = nullptr;
};

// Traced with duration 0.2: the first update saves, and the second reaches time 0.2 with the
// cutscene still loaded. The third update ends it, requests play and gives input back. Input and
// the glint scheduler are off from the start until the end.
TEST_F(CutsceneState, StartingRemembersWhereToReturnAndAsksForASave) {
    const std::string file = Write("short.xml", R"(<root duration="0.2"/>)");
    state->StartCutscene(file);
    EXPECT_EQ(env.app.mPendingStateId, StateId::kCutscene);
    EXPECT_EQ(state->GetPrevStateId(), StateId::kPlay);
    EXPECT_TRUE(state->IsInGame());  // the save of the first update is pending
    EXPECT_FALSE(gc().mAllowInput);
    EXPECT_FALSE(GetGlintScheduler().mEnabled);
    Switch();
    ASSERT_EQ(env.app.mCurrentState, state);
    state->Update(0.1f);
    EXPECT_FALSE(state->IsInGame());
    state->Update(0.1f);  // time 0.2 = duration: one more frame
    ASSERT_NE(state->GetCutscene(), nullptr);
    EXPECT_EQ(env.app.mPendingStateId, StateId::kNone);
    state->Update(0.1f);
    EXPECT_EQ(state->GetCutscene(), nullptr);
    EXPECT_EQ(env.app.mPendingStateId, StateId::kPlay);
    EXPECT_TRUE(gc().mAllowInput);
    Switch();
    EXPECT_EQ(env.app.mCurrentState, play);
    // Switching back leaves no entry of the cutscene state in the history.
    for (cGameState* s : env.app.mStateHistory) EXPECT_NE(s, state);
}

TEST_F(CutsceneState, ACutsceneFromTheMainMenuOrAPendingStateMakesNoSaveOrReturnsThere) {
    const std::string file = Write("short.xml", R"(<root duration="1"/>)");
    // Started from the main menu, the cutscene returns there and asks for no save.
    env.app.mCurrentState = menu;
    state->StartCutscene(file);
    EXPECT_EQ(state->GetPrevStateId(), StateId::kMainMenu);
    EXPECT_FALSE(state->IsInGame());

    // Reset clears the first start before the second one.
    state->Reset();
    env.app.mCurrentState = menu;
    env.app.mPendingStateId = StateId::kPlay;  // a request not carried out yet is the target
    state->StartCutscene(file);
    EXPECT_EQ(state->GetPrevStateId(), StateId::kPlay);
    EXPECT_TRUE(state->IsInGame());
}

// The hall's OnCutsceneEnd handler starts the second cutscene when the first ends. The "again"
// flag is cleared inside the handler, so the second end starts nothing.
TEST_F(CutsceneState, ANestedCutsceneKeepsTheFirstReturnTargetAndMakesNoSecondSave) {
    const std::string first = Write("first.xml", R"(<root duration="0.1"/>)");
    const std::string second = Write("second.xml", R"(<root duration="0.1"/>)");
    // The location answers the end of the first cutscene with the second, once.
    gc().SetFlag("again", true);
    stLocationRecord& record = gc().mLocations["hall"];
    record.root = ObjectTest::Parse(R"(<root><object name="hall"><event type="OnCutsceneEnd"><if condition="again">
        <action type="SetFlag" flag="again" value="false"/>
        <action type="StartCutscene" filename=")" + second + R"("/></if></event></object></root>)");
    // The record's root is activated before the cutscene starts; the test relies on this for the
    // hall's OnCutsceneEnd handler to run.
    record.root->Activate();
    state->StartCutscene(first);
    Switch();
    state->Update(0.1f);
    state->Update(0.1f);  // the first ends; the second starts in its place
    ASSERT_NE(state->GetCutscene(), nullptr);
    EXPECT_EQ(state->GetCutscene()->GetSource(), second);
    // The nested start makes no second save, keeps play as the return target and does not request
    // play while the second cutscene runs.
    EXPECT_FALSE(state->IsInGame());
    EXPECT_EQ(state->GetPrevStateId(), StateId::kPlay);
    EXPECT_NE(env.app.mPendingStateId, StateId::kPlay);
    Switch();
    EXPECT_EQ(env.app.mCurrentState, state);
    state->Update(0.1f);
    state->Update(0.1f);
    EXPECT_EQ(state->GetCutscene(), nullptr);
    EXPECT_EQ(env.app.mPendingStateId, StateId::kPlay);
}

TEST_F(CutsceneState, MusicAndAmbienceResumeAtEveryEnd) {
    cSoundChannel* tune = sounds->Play("tune", false);
    cSoundChannel* wind = sounds->Play("wind", false);
    ASSERT_TRUE(tune && wind);
    tune->Play();
    wind->Play();
    auto paused = [](const cSoundChannel* c) {
        bool p = false;
        c->GetFmodChannel().getPaused(&p);
        return p;
    };
    // In the "true" round the cutscene pauses the music itself. In the "false" round music and
    // ambience are paused beforehand. Either way, both channels must be playing again after the
    // end.
    for (const char* pauseMusic : {"true", "false"}) {
        if (std::string(pauseMusic) == "false") {
            sounds->PauseSounds(true, "music", true);
            sounds->PauseSounds(true, "ambient", true);
        }
        // Duration 0.05, so the first update of 0.1 ends the cutscene.
        state->StartCutscene(Write("music.xml", std::string(R"(<root duration="0.05" pause_music=")") + pauseMusic + "\"/>"));
        Switch();
        for (int i = 0; i < 10; ++i) sounds->Update(0.1f);
        EXPECT_TRUE(paused(tune)) << pauseMusic;
        state->Update(0.1f);
        ASSERT_EQ(state->GetCutscene(), nullptr);
        for (int i = 0; i < 10; ++i) sounds->Update(0.1f);
        EXPECT_FALSE(paused(tune)) << pauseMusic;
        EXPECT_FALSE(paused(wind)) << pauseMusic;
        Switch();
    }
    tune->Release(true);
    wind->Release(true);
}

TEST_F(CutsceneState, TheBlockHoldsTheCutsceneOnlyForStatesAGameReturnsTo) {
    const std::string file = Write("saved.xml", R"(<root duration="5"/>)");
    struct Case {
        int prev;
        bool saved;
    } cases[] = {{StateId::kPlay, true}, {StateId::kHog, true}, {StateId::kMatchThree, false},
                 {StateId::kFirstMinigame, true}, {StateId::kLoading, false}};
    for (const Case& c : cases) {
        state->Reset();
        env.app.mCurrentState = env.app.mStates[c.prev] ? env.app.mStates[c.prev] : AddState(c.prev, "s" + std::to_string(c.prev));
        env.app.mPendingStateId = StateId::kNone;
        state->StartCutscene(file);
        state->GetCutscene()->mTime = 1.5f;
        cSaveDocument doc;
        state->Save(doc);
        doc.SetCurrentObject(doc.GetRoot());
        // Starts opposite to the expected value, so the check proves that the bool was actually
        // read.
        bool playing = !c.saved;
        float time = 0.0f;
        int prev = -1;
        EXPECT_TRUE(doc.GetBool("cutscene", &playing));
        EXPECT_EQ(playing, c.saved) << c.prev;
        EXPECT_EQ(doc.GetFloat("cutscene_time", &time), c.saved) << c.prev;
        EXPECT_EQ(doc.GetInt("cutscene_prev_state", &prev), c.saved) << c.prev;
        if (c.saved) {
            EXPECT_FLOAT_EQ(time, 1.5f);
            EXPECT_EQ(prev, c.prev);
        }
    }
}

TEST_F(CutsceneState, AReloadedCutsceneResumesJustAfterItsSavedTime) {
    const std::string file = Write("saved.xml", R"(<root duration="5"/>)");
    cSaveDocument doc;
    doc.PutBool("cutscene", true);
    doc.PutString("cutscene_source", file);
    doc.PutFloat("cutscene_time", 1.5f);
    doc.PutInt("cutscene_prev_state", StateId::kHog);
    doc.SetCurrentObject(doc.GetRoot());
    state->Load(doc);
    ASSERT_NE(state->GetCutscene(), nullptr);
    // The saved 1.5 becomes 1.51, just past the saved time, and the hog return target is restored.
    EXPECT_FLOAT_EQ(state->GetCutscene()->mTime, 1.51f);
    EXPECT_EQ(state->GetPrevStateId(), StateId::kHog);

    // A block saying no cutscene was playing loads none.
    cSaveDocument none;
    none.PutBool("cutscene", false);
    none.SetCurrentObject(none.GetRoot());
    cCutsceneState other;
    other.Load(none);
    EXPECT_EQ(other.GetCutscene(), nullptr);
}

TEST_F(CutsceneState, ASavedReturnTargetOutsideTheTableOrItselfBecomesPlay) {
    const std::string file = Write("saved.xml", R"(<root duration="5"/>)");
    // -1, the cutscene state itself, 27 and 1000 are all turned into play on load; only the hog
    // target is kept.
    for (int prev : {-1, int(StateId::kCutscene), 27, 1000, int(StateId::kHog)}) {
        cSaveDocument doc;
        doc.PutBool("cutscene", true);
        doc.PutString("cutscene_source", file);
        doc.PutInt("cutscene_prev_state", prev);
        doc.SetCurrentObject(doc.GetRoot());
        cCutsceneState loaded;
        loaded.Load(doc);
        EXPECT_EQ(loaded.GetPrevStateId(), prev == StateId::kHog ? StateId::kHog : StateId::kPlay) << prev;
    }
}

TEST_F(CutsceneState, WithoutACutsceneTheStateUnlocksAndReturnsToPlay) {
    // With no cutscene loaded, a single update gives input back and requests play.
    gc().SetAllowInput(false, true, 0.0f);
    state->Update(0.1f);
    EXPECT_TRUE(gc().mAllowInput);
    EXPECT_EQ(env.app.mPendingStateId, StateId::kPlay);
}

// The template comes from the configuration; a game restart must not lose it.
class CutsceneTemplate : public SaveTest::Save {
protected:
    CutsceneTemplate() : Save("game/cutscenes/config.xml") {}
};

// The template read by LoadGui gives a bar height of 40. This holds for a started cutscene, for
// one started after Reset and a second LoadGui, and for one loaded from a save block. The 3 s
// duration comes from plain.xml.
TEST_F(CutsceneTemplate, TheTemplateOutlivesAResetAndReachesReloadedCutscenes) {
    auto* state = new cCutsceneState;
    delete env.app.mStates[StateId::kCutscene];
    env.app.mStates[StateId::kCutscene] = state;
    cutscene = nullptr;
    state->LoadGui();
    ASSERT_NE(state->GetTemplate(), nullptr);
    state->StartCutscene("game/cutscenes/plain.xml");
    EXPECT_EQ(state->GetCutscene()->mBarHeight, 40);
    state->Reset();
    state->LoadGui();
    state->StartCutscene("game/cutscenes/plain.xml");
    EXPECT_EQ(state->GetCutscene()->mBarHeight, 40);
    cSaveDocument doc;
    doc.PutBool("cutscene", true);
    doc.PutString("cutscene_source", "game/cutscenes/plain.xml");
    doc.PutFloat("cutscene_time", 0.0f);
    doc.PutInt("cutscene_prev_state", 0);
    doc.SetCurrentObject(doc.GetRoot());
    state->Load(doc);
    EXPECT_EQ(state->GetCutscene()->mBarHeight, 40);
    EXPECT_FLOAT_EQ(state->GetCutscene()->mDuration, 3.0f);
}

TEST_F(CutsceneTemplate, AGameStartedInPlaySavesTheCutsceneAtItsStart) {
    auto* state = new cCutsceneState;
    delete env.app.mStates[StateId::kCutscene];
    env.app.mStates[StateId::kCutscene] = state;
    cutscene = nullptr;
    Enter("hall");
    ASSERT_EQ(env.app.mCurrentState, play);
    state->StartCutscene("game/cutscenes/plain.xml");
    // The first frame carries out the switch into the cutscene state, and the second frame's
    // update writes the save.
    Frame(0.5f);  // the switch
    Frame(0.5f);  // the first update saves, then plays
    cSaveDocument block, controller;
    // The stored block holds the cutscene as playing at time 0, and the controller's block records
    // the cutscene state as current.
    ASSERT_TRUE(Stored("cutscene", block));
    bool playing = false;
    float time = -1.0f;
    EXPECT_TRUE(block.GetBool("cutscene", &playing) && playing);
    EXPECT_TRUE(block.GetFloat("cutscene_time", &time));
    EXPECT_FLOAT_EQ(time, 0.0f);
    ASSERT_TRUE(Stored("game_controller", controller));
    int current = -1;
    EXPECT_TRUE(controller.GetInt("current_state", &current));
    EXPECT_EQ(current, StateId::kCutscene);
}

} // namespace
