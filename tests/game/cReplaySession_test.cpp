// The replay session: a location reloaded for a replay keeps the game's own root aside, and a
// minigame state gets back the saved state it had at the launch, when the player comes back to
// the replay screen; what a replay cannot give back is left as the replay left it.
#include "LocationFixture.h"

#include "core/cSaveDocument.h"
#include "states/cGameState.h"

namespace {

// A minigame state that saves one number.
class cNumberState : public cGameState {
public:
    int GetId() const override { return StateId::kFirstMinigame; }
    std::string GetName() const override { return "numbers"; }
    void Save(cSaveDocument& document) override { document.PutInt("value", mValue); }
    void Load(cSaveDocument& document) override { document.GetInt("value", &mValue); }
    void Reset() override {
        cGameState::Reset();
        mValue = 0;
    }
    int mValue = 0;
};

class ReplaySession : public LocationTest::Locations {
protected:
    ReplaySession() {
        gc().LoadLocationList("game/locations/locations.xml", false);
        gc().ChangeLocation("hall", 0.0f, 0.0f, 0);
        Frames(2);
        gc().PreloadLocation("garden");
        stLocationRecord& garden = Garden();
        garden.started = true;
        garden.game_state = 5;
        garden.linked_locations = {"cellar"};
        gameRoot = garden.root.get();
    }
    stLocationRecord& Garden() { return gc().mLocations.at("garden"); }

    cObject* gameRoot = nullptr;
};

TEST_F(ReplaySession, AReloadedLocationGetsItsOwnRootBackWithItsProgress) {
    gc().mReplaySession.Open();
    gc().ReloadLocation("garden");
    EXPECT_EQ(Garden().root, nullptr);
    // The replay plays on its copy, reloaded once more on the way.
    gc().PreloadLocation("garden");
    gc().ReloadLocation("garden");
    gc().PreloadLocation("garden");
    Garden().started = false;
    ASSERT_NE(Garden().root.get(), gameRoot);

    gc().mReplaySession.Close(gc(), nullptr);
    EXPECT_FALSE(gc().mReplaySession.IsOpen());
    EXPECT_EQ(Garden().root.get(), gameRoot);
    EXPECT_TRUE(Garden().started);
    EXPECT_EQ(Garden().game_state, 5);
    EXPECT_EQ(Garden().linked_locations, (std::vector<std::string>{"cellar"}));
    // Closed, a reload deletes the root as before.
    gc().ReloadLocation("garden");
    EXPECT_EQ(Garden().root, nullptr);
}

TEST_F(ReplaySession, ASecondLaunchKeepsTheGamesOwnStateNotTheFirstReplays) {
    auto* state = new cNumberState;
    env.app.mStates[StateId::kFirstMinigame] = state;
    state->mValue = 5;
    gc().mReplaySession.Open();
    gc().ReloadLocation("garden");
    gc().PreloadLocation("garden");
    state->mValue = 9;
    // Launched again from the screen before it was entered again.
    gc().mReplaySession.Open();
    gc().ReloadLocation("garden");
    state->Reset();
    gc().mReplaySession.Close(gc(), state);
    EXPECT_EQ(state->mValue, 5);
    EXPECT_EQ(Garden().root.get(), gameRoot);
}

TEST_F(ReplaySession, WhatCannotBeGivenBackStaysAsTheReplayLeftIt) {
    auto* state = new cNumberState;
    env.app.mStates[StateId::kFirstMinigame] = state;
    state->mValue = 5;

    // The replayed location is the current one at the close: not swapped under the player.
    gc().mReplaySession.Open();
    gc().ReloadLocation("garden");
    gc().ChangeLocation("garden", 0.0f, 0.0f, 0);
    Frames(2);
    ASSERT_EQ(Current(), "garden");
    cObject* replayRoot = Garden().root.get();
    state->mValue = 9;
    {
        LogCapture log;
        gc().mReplaySession.Close(gc(), nullptr);
        EXPECT_TRUE(log.Contains("\"garden\"", "current"));
    }
    EXPECT_EQ(Garden().root.get(), replayRoot);
    EXPECT_EQ(state->mValue, 9);  // no minigame came back to the screen

    // A game started or continued forgets what the session kept.
    gc().ChangeLocation("hall", 0.0f, 0.0f, 0);
    Frames(2);
    gc().mReplaySession.Open();
    gc().ReloadLocation("garden");
    gc().mReplaySession.Drop();
    EXPECT_FALSE(gc().mReplaySession.IsOpen());
    gc().PreloadLocation("garden");
    cObject* fresh = Garden().root.get();
    gc().mReplaySession.Close(gc(), state);
    EXPECT_EQ(Garden().root.get(), fresh);
    EXPECT_EQ(state->mValue, 9);
}

} // namespace
