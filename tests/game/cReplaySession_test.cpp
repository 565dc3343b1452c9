// The replay session: a location reloaded for a replay keeps the game's own root aside, and a
// minigame state, the hint's charge and the music are kept as they were at the launch; they come
// back when the player comes back to the replay screen, a location still on screen then as soon
// as it is left.
#include "LocationFixture.h"

#include "core/XmlHelpers.h"
#include "core/cSaveDocument.h"
#include "game/cHint.h"
#include "media/cMusicManager.h"
#include "scene/cRenderTargetManager.h"
#include "states/cGameState.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

// A minigame state that saves one number.
class cNumberState : public cGameState {
public:
    explicit cNumberState(int id = StateId::kFirstMinigame) : mId(id) {}
    int GetId() const override { return mId; }
    std::string GetName() const override { return "numbers"; }
    void Save(cSaveDocument& document) override { document.PutInt("value", mValue); }
    void Load(cSaveDocument& document) override { document.GetInt("value", &mValue); }
    void Reset() override {
        cGameState::Reset();
        mValue = 0;
    }
    int mValue = 0;
    int mId;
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
    // The snapshots of the location changes hold display textures, which must not outlive the
    // texture registry at exit.
    ~ReplaySession() override { cRenderTargetManager::Get().ReleaseAll(); }
    stLocationRecord& Garden() { return gc().mLocations.at("garden"); }

    cObject* gameRoot = nullptr;
};

TEST_F(ReplaySession, AReloadedLocationGetsItsOwnRootBackWithItsProgress) {
    gc().mReplaySession.Open(gc(), "hall");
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
    gc().mReplaySession.Open(gc(), "hall");
    gc().ReloadLocation("garden");
    gc().PreloadLocation("garden");
    state->mValue = 9;
    // Launched again from the screen before it was entered again.
    gc().mReplaySession.Open(gc(), "hall");
    gc().ReloadLocation("garden");
    state->Reset();
    gc().mReplaySession.Close(gc(), state);
    EXPECT_EQ(state->mValue, 5);
    EXPECT_EQ(Garden().root.get(), gameRoot);
}

// The replayed location is the current one at the close (a solved hidden-object scene hands
// the game back to the screen before the player walks out): it is not swapped under the player,
// a save meanwhile still writes the game's own, and once it is left the game's own root comes
// back with the record's fields, not the state the replay left it in.
TEST_F(ReplaySession, ALocationOnScreenAtTheCloseComesBackWhenItIsLeft) {
    auto* state = new cNumberState;
    env.app.mStates[StateId::kFirstMinigame] = state;
    state->mValue = 5;

    gc().mReplaySession.Open(gc(), "hall");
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
    EXPECT_FALSE(gc().mReplaySession.IsOpen());
    EXPECT_EQ(Garden().root.get(), replayRoot);
    EXPECT_EQ(state->mValue, 9);  // no minigame came back to the screen
    EXPECT_TRUE(gc().mReplaySession.IsParked("garden"));
    EXPECT_EQ(gc().mReplaySession.GetScreenLocation(), "hall");
    // A launch meanwhile keeps the game's own, not the replay's copy.
    gc().mReplaySession.Open(gc(), "hall");
    EXPECT_FALSE(gc().mReplaySession.Park("garden", Garden()));
    gc().mReplaySession.Close(gc(), nullptr);

    // The replay ran the garden in another state, which leaving it writes into its record.
    Garden().game_state = StateId::kHogCollector;
    gc().ChangeLocation("hall", 0.0f, 0.0f, 0);
    Frames(2);
    ASSERT_EQ(Current(), "hall");
    EXPECT_EQ(Garden().root.get(), gameRoot);
    EXPECT_TRUE(Garden().started);
    EXPECT_EQ(Garden().game_state, 5);
    EXPECT_EQ(Garden().linked_locations, (std::vector<std::string>{"cellar"}));
    EXPECT_FALSE(gc().mReplaySession.IsParked("garden"));
    EXPECT_TRUE(gc().mReplaySession.GetScreenLocation().empty());
}

// A game started or continued forgets what the session kept.
TEST_F(ReplaySession, ADroppedSessionForgetsWhatItKept) {
    auto* state = new cNumberState;
    env.app.mStates[StateId::kFirstMinigame] = state;
    state->mValue = 9;
    gc().mReplaySession.Open(gc(), "hall");
    gc().ReloadLocation("garden");
    gc().mReplaySession.Drop();
    EXPECT_FALSE(gc().mReplaySession.IsOpen());
    gc().PreloadLocation("garden");
    cObject* fresh = Garden().root.get();
    gc().mReplaySession.Close(gc(), state);
    EXPECT_EQ(Garden().root.get(), fresh);
    EXPECT_EQ(state->mValue, 9);
}

// The hint's charge and the music at the launch are what a save during the replay writes; the
// charge comes back at the close, whatever the replay spent.
TEST_F(ReplaySession, TheHintsChargeAndTheMusicAreTheGamesOwn) {
    auto music = std::make_unique<cMusicManager>();
    env.app.mMusicManager = music.get();
    music->PlayPlaylist("theme", true, true);
    gc().mHint->mHintTime = 8.0f;
    gc().mHint->mCharge = 6.0f;
    float charge = -1.0f;
    cSaveDocument kept;
    EXPECT_FALSE(gc().mReplaySession.GetKeptHintCharge(charge));
    EXPECT_FALSE(gc().mReplaySession.GetKeptMusic(kept));

    gc().mReplaySession.Open(gc(), "hall");
    gc().mHint->mCharge = 0.5f;
    music->PlayPlaylist("replay", true, false);
    EXPECT_TRUE(gc().mReplaySession.GetKeptHintCharge(charge));
    EXPECT_FLOAT_EQ(charge, 6.0f);
    ASSERT_TRUE(gc().mReplaySession.GetKeptMusic(kept));
    std::string playlist;
    EXPECT_TRUE(kept.GetString("playlist", &playlist));
    EXPECT_EQ(playlist, "theme");

    gc().mReplaySession.Close(gc(), nullptr);
    EXPECT_FLOAT_EQ(gc().mHint->mCharge, 6.0f);
    EXPECT_FALSE(gc().mReplaySession.GetKeptHintCharge(charge));
    cSaveDocument after;
    EXPECT_FALSE(gc().mReplaySession.GetKeptMusic(after));
    env.app.mMusicManager = nullptr;
}

// The board, the custom minigame and a minigame replayed from a screen each get back the
// state they had at the launch; a save meanwhile writes that one, not the replay's.
TEST_F(ReplaySession, EveryReplayableStateComesBackAsTheLaunchLeftIt) {
    for (const int id : {int(StateId::kMatchThree), int(StateId::kCustomMinigame), int(StateId::kFirstMinigame) + 1}) {
        SCOPED_TRACE(id);
        auto* state = new cNumberState(id);
        delete env.app.mStates[id];
        env.app.mStates[id] = state;
        state->SetEnteredOnce();
        state->mValue = 5;
        gc().mReplaySession.Open(gc(), "hall");
        state->Reset();
        state->mValue = 9;
        cSaveDocument kept;
        bool entered = false;
        ASSERT_TRUE(gc().mReplaySession.GetKeptState(id, kept, entered));
        EXPECT_TRUE(entered);
        int value = 0;
        EXPECT_TRUE(kept.GetInt("value", &value));
        EXPECT_EQ(value, 5);
        gc().mReplaySession.Close(gc(), state);
        EXPECT_EQ(state->mValue, 5);
    }
    // The play state is none of them.
    EXPECT_FALSE(cReplaySession::KeepsState(StateId::kPlay));
    EXPECT_FALSE(cReplaySession::KeepsState(StateId::kMinigameCollector));
}

// The player leaves the replayed garden (played in a minigame state, on the replay's flags):
// for another place the replay ends there, as the screen's entry would end it (the garden's
// own root back, the minigame given what it had at the launch once it has been left, the
// game's flags again); back to its screen, or into another location the replay loaded afresh,
// the replay goes on.
TEST_F(ReplaySession, AReplayLeftForAnotherPlaceEndsThere) {
    struct stRow {
        const char* name;
        const char* to;
        bool reloaded;  // the replay loaded it afresh too
        bool ends;
    };
    const stRow rows[] = {
        {"another place", "cellar", false, true},
        {"its screen", "hall", false, false},
        {"another place the replay loaded", "cellar", true, false},
    };
    auto* state = Place(new cNumberState);
    for (const char* id : {"hall", "cellar"}) gc().mLocations.at(id).game_state = StateId::kPlay;
    for (const stRow& row : rows) {
        SCOPED_TRACE(row.name);
        state->mValue = 5;
        gc().mReplaySession.Open(gc(), "hall");
        gc().mUseReplayVariables = true;
        gc().mReplayFlags.clear();
        gc().ReloadLocation("garden");
        if (row.reloaded) gc().ReloadLocation("cellar");
        Garden().game_state = state->GetId();
        gc().ChangeLocation("garden", 0.0f, 0.0f, 0);
        Frames(2);
        ASSERT_EQ(Current(), "garden");
        ASSERT_EQ(env.app.mCurrentState, state);
        state->mValue = 9;
        gc().SetFlag("replay_found", true);

        gc().ChangeLocation(row.to, 0.0f, 0.0f, 0);
        Frames(2);
        ASSERT_EQ(Current(), row.to);
        EXPECT_EQ(gc().mReplaySession.IsOpen(), !row.ends);
        EXPECT_EQ(gc().mUseReplayVariables, !row.ends);
        EXPECT_EQ(gc().GetFlag("replay_found"), !row.ends);
        EXPECT_EQ(Garden().root.get() == gameRoot, row.ends);
        EXPECT_EQ(state->mValue, row.ends ? 5 : 9);
        if (row.ends) {
            EXPECT_EQ(Garden().game_state, 5);
        }

        // Ended as its screen ends it, before the next row.
        gc().EndReplayBackFrom(state);
        ASSERT_EQ(Garden().root.get(), gameRoot);
        gc().ChangeLocation("hall", 0.0f, 0.0f, 0);
        Frames(2);
        ASSERT_EQ(Current(), "hall");
    }
}

// What a launch's own scripts set in the game's flags and variables (the card marks the board as
// replayed) is written by a save as the game had it, and put back at the replay's end; what the
// replay sets afterwards, and the engine's "$" state, are no marks.
TEST_F(ReplaySession, WhatALaunchSetsInTheGamesFlagsIsTheReplays) {
    gc().SetFlag("own", true);
    gc().ModifyIntVar("count", 2, 0);
    gc().mReplaySession.Open(gc(), "hall");
    gc().mReplaySession.BeginLaunch(gc());
    gc().SetFlag("replayed", true);
    gc().SetFlag("own", false);
    gc().ModifyIntVar("count", 7, 0);
    gc().SetFlag("$signal", true);
    gc().mReplaySession.EndLaunch(gc());
    gc().SetFlag("later", true);

    const std::map<std::string, bool> flags{{"replayed", false}, {"own", true}};
    for (const auto& [name, kept] : flags) {
        bool value = !kept;
        EXPECT_TRUE(gc().mReplaySession.GetKeptFlag(name, value)) << name;
        EXPECT_EQ(value, kept) << name;
    }
    int count = 0;
    EXPECT_TRUE(gc().mReplaySession.GetKeptIntVar("count", count));
    EXPECT_EQ(count, 2);
    bool value = false;
    EXPECT_FALSE(gc().mReplaySession.GetKeptFlag("$signal", value));
    EXPECT_FALSE(gc().mReplaySession.GetKeptFlag("later", value));

    gc().mReplaySession.Close(gc(), nullptr);
    EXPECT_FALSE(gc().GetFlag("replayed"));
    EXPECT_TRUE(gc().GetFlag("own"));
    EXPECT_EQ(gc().GetIntVar("count"), 2);
    EXPECT_TRUE(gc().GetFlag("later"));
    EXPECT_FALSE(gc().mReplaySession.GetKeptFlag("replayed", value));
}

// A location reloaded for a replay takes the player's interface panel aside with its root: the
// replay plays with a fresh one, and the player's comes back in its place.
TEST_F(ReplaySession, TheLocationsInterfacePanelComesBackWithItsRoot) {
    gc().mGuiRoot = LoadObjectFile("game/locations/gui.xml");
    ASSERT_NE(gc().mGuiRoot, nullptr);
    gc().mGameConfig = new stXmlDoc;
    XmlLoadDocument(gc().mGameConfig, "game/locations/game_config.xml");
    cObject* own = gc().mGuiRoot->FindChild("hall_panel", true);
    ASSERT_NE(own, nullptr);
    own->hint_priority = 7;
    auto panels = [&] {
        size_t count = 0;
        for (cObject* child : gc().mGuiRoot->GetChildren()) count += child->GetName() == "hall_panel";
        return count;
    };
    const size_t place = size_t(std::find(gc().mGuiRoot->GetChildren().begin(), gc().mGuiRoot->GetChildren().end(), own) -
                                gc().mGuiRoot->GetChildren().begin());
    gc().ChangeLocation("garden", 0.0f, 0.0f, 0);
    Frames(2);
    cObject* hall = gc().GetLocationRoot("hall");
    ASSERT_NE(hall, nullptr);

    gc().mReplaySession.Open(gc(), "garden");
    gc().ReloadLocation("hall");
    cObject* fresh = gc().mGuiRoot->FindChild("hall_panel", true);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, own);
    EXPECT_EQ(fresh->hint_priority, 100);
    // Reloaded again by the replay: its own panel goes, the player's stays kept.
    gc().PreloadLocation("hall");
    gc().ReloadLocation("hall");
    gc().PreloadLocation("hall");
    EXPECT_EQ(panels(), 1u);

    gc().mReplaySession.Close(gc(), nullptr);
    EXPECT_EQ(gc().mGuiRoot->FindChild("hall_panel", true), own);
    EXPECT_EQ(own->hint_priority, 7);
    EXPECT_EQ(panels(), 1u);
    EXPECT_EQ(gc().mGuiRoot->GetChildren()[place], own);
    EXPECT_EQ(gc().GetLocationRoot("hall"), hall);
}

} // namespace
