// Loading a saved game: the profile's half (LoadSave), continuing a track (ContinueGame), the
// profile dialog's readers, and a round trip across a restart of the program.
#include "SaveFixture.h"

namespace {

// Save fixture with one extra helper, used to store raw JSON values of types the game itself would
// never write, so a test can see how the readers treat them.
class GameLoad : public SaveTest::Save {
protected:
    // Stores the JSON object text as a document, as a hand-edited file would hold it.
    void StoreText(const std::string& key, const std::string& json) {
        cSaveDocument doc;
        // The caller's object is wrapped as the value of member "x", the name given to ParseText.
        // These ASSERTs sit in a void helper, so a failure returns from the helper only and the
        // calling test runs on.
        ASSERT_TRUE(doc.ParseText("x", ("{\"x\":" + json + "}").c_str()));
        ASSERT_TRUE(env.app.mPrefs.SaveDocument(key, &doc));
    }
};

// After the save, the marker is set to 0 and the flag and the hint setting are flipped. LoadSave
// still returns true but leaves both as they were flipped. Setting the bonus track's marker to 1
// then brings the saved values back.
TEST_F(GameLoad, WithoutASaveMarkerNothingIsRead) {
    Enter("hall");
    gc().SetFlag("lamp_lit", true);
    gc().mCustomMode.hint = false;
    gc().Save();
    SetMarker("save", 0);
    gc().SetFlag("lamp_lit", false);
    gc().mCustomMode.hint = true;
    EXPECT_TRUE(gc().LoadSave());
    EXPECT_FALSE(gc().GetFlag("lamp_lit"));
    EXPECT_TRUE(gc().mCustomMode.hint);

    SetMarker("save_ce", 1);  // either track's marker reads the profile's half
    EXPECT_TRUE(gc().LoadSave());
    // The true flag comes from the save made in the hall, not from anything set after it.
    EXPECT_TRUE(gc().GetFlag("lamp_lit"));
}

// Every piece of state changed before Save is reset by hand before LoadSave, so each check below
// can only pass on a value read from the save. The pieces are flags, int vars, custom settings,
// the root's and a panel child's visibility, goals and tasks.
TEST_F(GameLoad, TheProfilesHalfComesBack) {
    Enter("hall");
    gc().SetFlag("lamp_lit", true);
    gc().SetIntVar("coins", 7);
    gc().mCustomMode.hint = false;
    gc().mCustomMode.glittersTime = 9.5f;
    gc().mGuiRoot->SetVisible(false, 0.0f, false);
    gc().mSpecialPanelsHos->FindChild("slot", false)->visible = false;
    cGoalsList::Instance().AddGoal("key", false);
    cTaskBoard::Instance().AddTask("key", false);
    // The second task is added as completed, so index 1 on the restored board must carry that
    // mark.
    cTaskBoard::Instance().AddTask("lamp", true);
    gc().Save();

    gc().ClearFlags();
    gc().ClearIntVars();
    // Assigning a default-built struct resets every custom setting at once, glittersTime included.
    gc().mCustomMode = stCustomModeSettings();
    gc().mGuiRoot->SetVisible(true, 0.0f, false);
    gc().mSpecialPanelsHos->FindChild("slot", false)->visible = true;
    cGoalsList::Instance().Clear();
    cTaskBoard::Instance().Clear();
    EXPECT_TRUE(gc().LoadSave());

    EXPECT_TRUE(gc().GetFlag("lamp_lit"));
    EXPECT_EQ(gc().GetIntVar("coins"), 7);
    EXPECT_FALSE(gc().mCustomMode.hint);
    EXPECT_FLOAT_EQ(gc().mCustomMode.glittersTime, 9.5f);
    EXPECT_FALSE(EditedCustomModeSettings().hint);  // what the options dialog shows
    EXPECT_FALSE(gc().mGuiRoot->visible);
    EXPECT_FALSE(gc().mSpecialPanelsHos->FindChild("slot", false)->visible);
    EXPECT_EQ(cGoalsList::Instance().GetGoals(), (std::vector<std::string>{"key"}));
    // The size check guards the [1] below from reading past the end.
    ASSERT_EQ(cTaskBoard::Instance().GetTasks().size(), 2u);
    EXPECT_TRUE(cTaskBoard::Instance().GetTasks()[1].completed);
}

// Each stored object mixes members of the right JSON type with others. Only booleans become flags,
// and only "coins" becomes an int var; the number, string, boolean, fraction and 1e12 are all
// skipped.
TEST_F(GameLoad, MembersOfAnotherTypeAreIgnored) {
    StoreText("game_flags", R"({"lamp_lit": true, "count_as_flag": 1, "text": "yes", "door_open": false})");
    StoreText("game_int_vars", R"({"coins": 4, "flag_as_var": true, "half": 1.5, "big": 1e12})");
    // Set true beforehand, so the stored false must actively clear it; a loader that wrote only
    // true members would fail here.
    gc().SetFlag("door_open", true);
    gc().LoadFlags();
    EXPECT_TRUE(gc().GetFlag("lamp_lit"));
    EXPECT_FALSE(gc().GetFlag("count_as_flag"));
    EXPECT_FALSE(gc().GetFlag("text"));
    EXPECT_FALSE(gc().GetFlag("door_open"));
    EXPECT_EQ(gc().GetIntVar("coins"), 4);
    for (const char* name : {"flag_as_var", "half", "big"}) {
        // Starting at true means the check passes only if FindIntVar itself reports the name
        // missing.
        bool found = true;
        gc().FindIntVar(name, &found);
        EXPECT_FALSE(found) << name;
    }
}

// Saves in the garden with input locked, then goes to an overlay and zeroes both states' values.
// ContinueGame must queue a change with a 0.3 fade-out and put the play state's 5 back at once.
// After the frames the game stands in the garden, in the play state, with input still locked.
TEST_F(GameLoad, ContinuingWalksIntoTheSavedLocationWithItsStateAndInput) {
    Enter("hall");
    Enter("garden");
    gc().SetAllowInput(false, true, 0.0f);
    play->mValue = 5;
    // The cutscene gets a value and is marked entered; its later 0 shows its block is not read
    // while the saved state is play.
    cutscene->SetEnteredOnce();
    cutscene->mValue = 99;
    gc().Save();  // in the garden, input locked, play state

    Enter("shelf");  // an overlay: no save on the way
    play->mValue = 0;
    cutscene->mValue = 0;
    gc().ContinueGame(false);
    EXPECT_TRUE(gc().IsLocationChangePending());
    EXPECT_FLOAT_EQ(gc().mLocationFadeOutTime, 0.3f);
    EXPECT_EQ(play->mValue, 5);
    EXPECT_EQ(cutscene->mValue, 0);  // the saved state is not the cutscene
    Frames(20);
    EXPECT_EQ(Current(), "garden");
    EXPECT_EQ(env.app.mCurrentState, play);
    EXPECT_FALSE(gc().mAllowInput);
}

// The controller's document is written by hand with the cutscene as the current state, beside a
// cutscene block of value 8. ContinueGame reads that block exactly once (mLoads is 1) and queues
// the cutscene state.
TEST_F(GameLoad, TheCutscenesBlockIsReadOnlyWhenTheGameContinuesInIt) {
    cSaveDocument doc;
    doc.PutString("current_location", "hall");
    doc.PutInt("current_state", StateId::kCutscene);
    ASSERT_TRUE(env.app.mPrefs.SaveDocument("game_controller", &doc));
    cSaveDocument block;
    block.PutInt("value", 8);
    ASSERT_TRUE(env.app.mPrefs.SaveDocument("cutscene", &block));
    SetMarker("save", 1);
    gc().ContinueGame(false);
    EXPECT_EQ(cutscene->mLoads, 1);
    EXPECT_EQ(cutscene->mValue, 8);
    EXPECT_EQ(gc().mPendingStateId, StateId::kCutscene);
}

// On a profile with no bonus save, continuing the bonus track registers "vault" as a bonus record.
// It fades out over 0.3 toward it and sets the collector's edition flag.
TEST_F(GameLoad, ContinuingTheBonusGameTheFirstTimeStartsAtItsStart) {
    gc().ContinueGame(true);
    EXPECT_TRUE(gc().mLocations.count("vault"));
    EXPECT_TRUE(gc().mLocations.at("vault").bonus);
    EXPECT_FLOAT_EQ(gc().mLocationFadeOutTime, 0.3f);
    Frames(20);
    EXPECT_EQ(Current(), "vault");
    EXPECT_TRUE(gc().mBonusGame);
    EXPECT_TRUE(gc().GetFlag("$collectors_edition"));
}

TEST_F(GameLoad, TheProfileDialogReadsTheTrackItIsAskedAbout) {
    // Before any save both tracks read as no location and kNone.
    EXPECT_EQ(gc().ReadSavedLocation(true), "");
    EXPECT_EQ(gc().ReadSavedState(false), StateId::kNone);

    gc().ContinueGame(true);
    Frames(20);
    gc().Save();  // a bonus save only
    ASSERT_EQ(Marker("save_ce"), 1);
    // Clearing mBonusGame after the bonus save shows the readers follow their argument, true for
    // the bonus track, not the selected track.
    gc().mBonusGame = false;  // the main game is selected
    EXPECT_EQ(gc().ReadSavedLocation(true), "vault");
    EXPECT_EQ(gc().ReadSavedState(true), StateId::kPlay);
    EXPECT_EQ(gc().ReadSavedLocation(false), "");
    EXPECT_EQ(gc().ReadSavedState(false), StateId::kNone);

    gc().mBonusGame = true;
    cSaveDocument doc;
    doc.PutString("current_location", "hall");
    doc.PutInt("current_state", 300);  // no state id
    ASSERT_TRUE(env.app.mPrefs.SaveDocument("game_controller", &doc));
    SetMarker("save", 1);
    EXPECT_EQ(gc().ReadSavedLocation(false), "hall");
    // A stored 300 that matches no state reads as kNone, while the location stored beside it still
    // reads as "hall".
    EXPECT_EQ(gc().ReadSavedState(false), StateId::kNone);
}

// Changes objects in two locations, a flag, a var and a goal, saves in the garden, then restarts
// the program. The calls must run in this order: StartGame, LoadSave, ContinueGame. Re-entering
// the hall afterwards shows its start handler did not run a second time.
TEST_F(GameLoad, ARestartedProgramContinuesWhereTheGameWasSaved) {
    Enter("hall");
    // hall_starts counts runs of the hall's start handler: 1 after the first entry, and it must
    // still be 1 after the restart.
    ASSERT_EQ(gc().GetIntVar("hall_starts"), 1);
    Find("lamp")->SetVisible(false, 0.0f, false);
    gc().SetFlag("lamp_lit", true);
    gc().SetIntVar("coins", 12);
    cGoalsList::Instance().AddGoal("key", true);
    Enter("garden");
    Find("gate")->SetEnabled(false, false);
    gc().Save();

    Restart();
    // The flag is gone after Restart, so the true read later can only come from the file.
    EXPECT_FALSE(gc().GetFlag("lamp_lit"));
    gc().StartGame(true, true, true);
    EXPECT_TRUE(gc().LoadSave());
    gc().ContinueGame(false);
    Frames(20);
    EXPECT_EQ(Current(), "garden");
    EXPECT_EQ(env.app.mCurrentState, play);
    EXPECT_TRUE(gc().GetFlag("lamp_lit"));
    EXPECT_EQ(gc().GetIntVar("coins"), 12);
    EXPECT_FALSE(Find("gate")->enabled);
    EXPECT_EQ(cGoalsList::Instance().GetGoals(), (std::vector<std::string>{"key"}));

    Enter("hall");
    EXPECT_FALSE(Find("lamp")->visible);
    EXPECT_EQ(gc().GetIntVar("hall_starts"), 1);  // "OnStart" ran in the first run only
}

} // namespace
