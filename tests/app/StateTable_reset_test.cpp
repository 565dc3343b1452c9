// "ResetGameState" on the running scene or minigame, then a switch away: the interface comes
// back as after an Enter and a Leave with no reset between them.
#include "app/StateTable.h"
#include "app/cApplication.h"
#include "game/cGameController.h"
#include "game/cMultiClick.h"
#include "media/cMusicManager.h"
#include "minigames/cMinigameState.h"
#include "scene/ObjectTestSupport.h"
#include "scene/cObject.h"
#include "scenes/MatchThreeLevels.h"
#include "scenes/cHogByFormState.h"
#include "scenes/cHogPairsState.h"
#include "scenes/cHogState.h"
#include "scenes/cMatchThreeState.h"
#include "states/cPlayState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Every interface object the scenes and the minigame show, hide or disable.
const char* kInterface = R"(<root><object name="gui">
  <object name="panel"/>
  <object name="game_goals" visible="false"/>
  <object name="inventory"/>
  <object name="tools"/>
  <object name="clues"/>
  <object name="ho_list" visible="false">
    <object type="text" name="slot_0"><text width="120" height="20"/></object>
    <object type="text" name="slot_1"><transform><position x="0" y="20"/></transform><text width="120" height="20"/></object>
  </object>
  <object name="ho_list_pairs" visible="false">
    <object type="text" name="pairs_info"><text width="200" height="20"/></object>
    <object name="silhouets"><graphics name="one"/><graphics name="two"/></object>
  </object>
  <object name="ho_list_final" visible="false"/>
  <object name="hint"/>
  <object name="help" visible="false"/>
  <object name="minigame_reset" visible="false"/>
  <object type="cooldown" name="minigame_skip" visible="false"/>
</object></root>)";

std::string Pickable(const std::string& name, const std::string& group) {
    return "<object name=\"" + name + "\" pickable=\"true\" pickable_group=\"" + group + "\"><graphics name=\"look\"/></object>";
}

// A location of each kind of scene: something left to find, and the minigame's own skip.
const std::string kRoom = Pickable("cup_1", "cup") + Pickable("cup_2", "cup") + Pickable("key_1", "key") +
                          Pickable("key_2", "key") +
                          R"(<object type="cooldown" name="puzzle_skip" visible="false"/>)";

class cPuzzle : public cMinigameState {
public:
    cPuzzle() { SetName("puzzle"); }
    int GetId() const override { return StateId::kFirstMinigame; }
};

// One game: the play state, the state under test, a location "room" and the interface.
class Game {
public:
    explicit Game(cGameState* state) : env("scenes/reset_leave_config.xml"), state(state) {
        ResetMatchThreeLevels();
        savedHogMusic = cHogState::StopPlayingMusic();
        savedPairsMusic = cHogPairsState::StopPlayingMusic();
        env.app.mMusicManager = &music;
        cGameController& gc = *env.controller;
        gc.mGuiRoot = ObjectTest::Parse(kInterface).release();
        gc.mGuiRoot->Activate();
        stLocationRecord& record = gc.mLocations["room"];
        record.root = ObjectTest::Parse("<root><object name=\"room\">" + kRoom + "</object></root>");
        record.root->Activate();
        gc.mCurrentLocation = &record;
        env.app.mStates[StateId::kPlay] = new cPlayState;
        env.app.mStates[state->GetId()] = state;
        env.app.mPendingStateId = StateId::kPlay;
        env.app.SwitchGameState();
    }
    ~Game() {
        env.app.DeleteStates();
        env.controller->mCurrentLocation = nullptr;
        env.controller->mLocations.clear();
        env.app.mMusicManager = nullptr;
        cHogState::StopPlayingMusic() = savedHogMusic;
        cHogPairsState::StopPlayingMusic() = savedPairsMusic;
        ResetMatchThreeLevels();
    }

    // As a script's "SetGameState" does it.
    void SwitchTo(const std::string& name) {
        ASSERT_TRUE(SetGameStateByName(name)) << name;
        env.app.SwitchGameState();
    }
    void SwitchToPlay() {
        env.app.mPendingStateId = StateId::kPlay;
        env.app.SwitchGameState();
    }

    // What the player sees and hears of the interface: every object of the interface and of
    // the location shown or hidden, enabled or not, the miss-click penalty and the music.
    std::string Snapshot() const {
        std::string text;
        std::function<void(const cObject*)> walk = [&](const cObject* object) {
            text += object->name + (object->visible ? "+" : "-") + (object->enabled ? "" : "(off)") + " ";
            for (const cObject* child : object->GetChildren()) walk(child);
        };
        walk(env.controller->mGuiRoot);
        walk(env.controller->GetCurrentLocationRoot());
        text += env.controller->mMultiClick->mEnabled ? "penalty on" : "penalty off";
        text += music.IsPaused() ? ", music paused" : ", music playing";
        return text;
    }

    ObjectTest::Env env;
    cMusicManager music;
    cGameState* state;
    bool savedHogMusic = false;
    bool savedPairsMusic = false;
};

struct Row {
    const char* name;
    std::function<cGameState*()> make;
    // What is done while the state runs, before the reset.
    std::function<void(cGameState*)> play;
};

// Enters the row's state, plays it, resets it by name when asked, and switches to play; then
// visits it once more without a reset. Answers the interface while the state ran and after
// each switch away.
std::vector<std::string> Visit(const Row& row, bool reset) {
    Game game(row.make());
    std::vector<std::string> seen;
    for (int visit = 0; visit < 2; ++visit) {
        game.SwitchTo(row.name);
        if (row.play) row.play(game.state);
        seen.push_back(game.Snapshot());
        if (reset && visit == 0) {
            EXPECT_TRUE(ResetGameStateByName(row.name));
            EXPECT_FALSE(game.state->IsActive());
        }
        game.SwitchToPlay();
        seen.push_back(game.Snapshot());
    }
    return seen;
}

TEST(StateTableReset, AStateResetWhileItRunsIsStillLeftAtTheSwitch) {
    const Row rows[] = {
        {"matchthree", [] { return new cMatchThreeState; }, nullptr},
        {"hog", [] { return new cHogState; }, nullptr},
        {"hog_by_form", [] { return new cHogByFormState; }, nullptr},
        {"hog_pairs", [] { return new cHogPairsState; }, nullptr},
        // Started, so that its interface (the additional skip in the room among it) shows.
        {"puzzle", [] { return new cPuzzle; },
         [](cGameState* state) { static_cast<cPuzzle*>(state)->StartMinigame(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<std::string> plain = Visit(row, false);
        ASSERT_EQ(plain.size(), 4u);
        // The state's interface is its own while it runs.
        EXPECT_NE(plain[0], plain[1]);
        const std::vector<std::string> afterReset = Visit(row, true);
        ASSERT_EQ(afterReset.size(), 4u);
        for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(afterReset[i], plain[i]) << (i % 2 ? "left" : "running");
    }
}

} // namespace
