// Starting a game from the main menu: what is cleared, which locations are reset, what a new
// game forgets of the profile's save, and the interface objects bound again.
#include "SaveFixture.h"

#include <algorithm>

namespace {

class StartGame : public SaveTest::Save {};

TEST_F(StartGame, DoesNothingWhileAStateOtherThanTheMenuRuns) {
    Enter("hall");
    ASSERT_EQ(env.app.mCurrentState, play);
    gc().SetFlag("lamp_lit", true);
    gc().StartGame(false, true, true);
    EXPECT_TRUE(gc().GetFlag("lamp_lit"));
    EXPECT_TRUE(Record("hall").started);
    EXPECT_EQ(Marker("save"), 0);
}

TEST_F(StartGame, ResetsTheVisitedLocationsOfTheChosenTracksOnly) {
    gc().ContinueGame(true);  // the bonus list is registered
    Frames(20);
    ASSERT_EQ(Current(), "vault");
    Enter("hall");
    Enter("menu");
    ASSERT_EQ(env.app.mCurrentState, menu);
    cObject* oldHall = Record("hall").root.get();
    Record("hall").linked_locations.push_back("garden");
    gc().SetFlag("lamp_lit", true);
    gc().SetIntVar("coins", 2);
    gc().mCustomMode.hint = false;
    cGoalsList::Instance().AddGoal("key", false);
    cTaskBoard::Instance().AddTask("key", false);

    gc().StartGame(false, true, false);
    EXPECT_FALSE(Record("hall").visited);
    EXPECT_FALSE(Record("hall").started);
    EXPECT_TRUE(Record("hall").linked_locations.empty());
    EXPECT_NE(Record("hall").root.get(), nullptr);  // loaded again, afresh
    EXPECT_NE(Record("hall").root.get(), oldHall);
    EXPECT_TRUE(Record("vault").started);  // the bonus game was not reset
    EXPECT_TRUE(Record("vault").visited);
    EXPECT_FALSE(gc().GetFlag("lamp_lit"));
    EXPECT_EQ(gc().GetIntVar("coins"), 0);
    EXPECT_TRUE(gc().GetFlag("$survey_version"));
    EXPECT_TRUE(gc().GetFlag("$gui_panel_can_hide"));
    EXPECT_TRUE(gc().mCustomMode.hint);
    EXPECT_FALSE(gc().mBonusGame);
    EXPECT_EQ(gc().mCurrentLocationName, "hall");
    EXPECT_TRUE(cGoalsList::Instance().GetGoals().empty());
    EXPECT_TRUE(cTaskBoard::Instance().GetTasks().empty());
    EXPECT_GE(play->mResets, 1);

    // The new game starts the hall again.
    Enter("hall");
    EXPECT_EQ(gc().GetIntVar("hall_starts"), 1);
}

TEST_F(StartGame, ANewGameOfOneTrackKeepsTheOtherTracksSave) {
    gc().ContinueGame(true);
    Frames(20);
    ASSERT_EQ(Current(), "vault");
    Find("gate")->SetVisible(false, 0.0f, false);
    Enter("menu");  // the bonus game is saved on the way
    ASSERT_EQ(Marker("save_ce"), 1);
    SetMarker("save", 1);

    gc().StartGame(false, true, false);
    EXPECT_EQ(Marker("save"), 0);
    EXPECT_EQ(Marker("save_ce"), 1);
    EXPECT_EQ(MarkerOnDisk("save"), 0);
    cSaveDocument hall, vault;
    bool stored = true;
    ASSERT_TRUE(Stored("hall", hall));
    EXPECT_TRUE(hall.GetBool("stored", &stored));
    EXPECT_FALSE(stored);
    ASSERT_TRUE(Stored("vault", vault));
    EXPECT_TRUE(vault.GetBool("stored", &stored));
    EXPECT_TRUE(stored);

    // The bonus game continues as it was saved.
    gc().StartGame(true, true, true);
    gc().ContinueGame(true);
    Frames(20);
    EXPECT_EQ(Current(), "vault");
    EXPECT_FALSE(Find("gate")->visible);

    // A track without a save is not given one.
    Enter("menu");
    SetMarker("save_ce", 0);
    gc().StartGame(false, true, false);
    EXPECT_EQ(Marker("save_ce"), 0);
}

// A replay left for the title (played on flags of its own, a room of the game set aside) ends
// with every way into a game, as the title's dialogs and Play make it: the player's flags are
// read into the game's own maps, the set-aside room comes back, and a save writes the flags.
TEST_F(StartGame, EveryWayIntoAGameEndsAReplayLeftForTheTitle) {
    enum class Way { kPlayerChosen, kNewPlayer, kPlay };
    const struct {
        const char* name;
        Way way;
        bool keepsFlags;
    } ways[] = {{"a player chosen", Way::kPlayerChosen, true},
                {"a new player", Way::kNewPlayer, false},
                {"Play", Way::kPlay, true}};
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        Enter("garden");
        Enter("hall");
        gc().SetFlag("lamp_lit", true);
        gc().SetIntVar("coins", 3);
        gc().Save();
        cObject* ownGarden = Record("garden").root.get();
        ASSERT_NE(ownGarden, nullptr);
        // Launched from the hall: the garden reloaded for the replay, its flags the replay's.
        gc().mReplaySession.Open(gc(), "hall");
        gc().mUseReplayVariables = true;
        gc().ReloadLocation("garden");
        gc().SetFlag("replayed", true);
        Enter("menu");
        ASSERT_EQ(env.app.mCurrentState, menu);

        switch (w.way) {
        case Way::kPlayerChosen:
            gc().StartGame(true, true, true);
            gc().LoadSave();
            gc().LoadFlags();
            break;
        case Way::kNewPlayer: gc().StartGame(false, true, true); break;
        case Way::kPlay:
            gc().ContinueGame(false);
            Frames(20);
            EXPECT_EQ(Record("garden").root.get(), ownGarden);
            break;
        }
        EXPECT_FALSE(gc().mReplaySession.IsOpen());
        EXPECT_FALSE(gc().mReplaySession.IsParked("garden"));
        EXPECT_FALSE(gc().mUseReplayVariables);
        EXPECT_TRUE(gc().mReplayFlags.empty());
        EXPECT_FALSE(gc().GetFlag("replayed"));
        EXPECT_EQ(gc().GetFlag("lamp_lit"), w.keepsFlags);
        EXPECT_EQ(gc().GetIntVar("coins"), w.keepsFlags ? 3 : 0);
        // What the title writes when it is left.
        gc().SaveFlags();
        cSaveDocument flags;
        ASSERT_TRUE(Stored("game_flags", flags));
        bool lit = false;
        flags.GetBool("lamp_lit", &lit);
        EXPECT_EQ(lit, w.keepsFlags);
        if (w.way != Way::kPlay) Enter("hall");
    }
}

TEST_F(StartGame, AFailedWriteOfTheNewGamesPreferencesIsLogged) {
    Enter("hall");
    Enter("menu");
    ASSERT_EQ(MarkerOnDisk("save"), 1);
    GX50::TFile::SimulateFullDiskAfter(64);
    LogCapture log;
    gc().StartGame(false, true, false);
    GX50::TFile::SimulateFullDiskAfter(-1);
    EXPECT_TRUE(log.Contains("new game:", "could not be written"));
    EXPECT_EQ(MarkerOnDisk("save"), 1);  // the file keeps the previous game
}

TEST_F(StartGame, RebuildsTheInterfaceAndBindsItsObjectsAgain) {
    cObject* oldGoals = cGoalsList::Instance().GetPanel();
    ASSERT_NE(oldGoals, nullptr);
    ASSERT_NE(cTaskBoard::Instance().GetBoardObject(), nullptr);
    ASSERT_EQ(oldGoals->GetParent(), gc().mGuiRoot);
    const std::vector<std::string> names = ObjectTest::ChildNames(*gc().mGuiRoot);
    // What a game did to the old interface: a changed panel, an unloaded one.
    oldGoals->FindChild("container", false)->visible = false;
    cObject* panel = gc().mMainPanel;
    delete gc().mGuiRoot->RemoveChild(panel);
    ASSERT_EQ(gc().mMainPanel, nullptr);

    gc().StartGame(false, true, true);
    cObject* goals = cGoalsList::Instance().GetPanel();
    cObject* board = cTaskBoard::Instance().GetBoardObject();
    ASSERT_NE(goals, nullptr);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(goals, gc().mGuiRoot->FindChild("goals", false));
    EXPECT_TRUE(goals->FindChild("container", false)->visible);
    EXPECT_TRUE(goals->IsActivated());
    EXPECT_EQ(board, gc().mGuiRoot->FindChild("tasks_board", false));
    EXPECT_EQ(cTaskBoard::Instance().GetTasksPerPage(), 3u);
    EXPECT_EQ(gc().mSpecialPanelsHos, gc().mGuiRoot->FindChild("special", false));
    ASSERT_NE(gc().mMainPanel, nullptr);  // back, at the end
    EXPECT_EQ(gc().mMainPanel, gc().mGuiRoot->FindChild("panel", false));
    std::vector<std::string> after = ObjectTest::ChildNames(*gc().mGuiRoot);
    std::sort(after.begin(), after.end());
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(after, expected);
}

class StartGameWithDiary : public SaveTest::Save {
protected:
    StartGameWithDiary() : Save("game/save/diary_config.xml") {}
};

TEST_F(StartGameWithDiary, GoalsAndTasksLiveInTheDiaryWhenTheInterfaceHasNone) {
    // The configuration looks for the goals in the interface only, for the board also in the diary.
    EXPECT_EQ(cGoalsList::Instance().GetPanel(), nullptr);
    cObject* board = cTaskBoard::Instance().GetBoardObject();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetRoot(), Record("diary").root.get());
    EXPECT_TRUE(board->IsActivated());  // activated out of sight
    EXPECT_FALSE(board->visible);
    EXPECT_EQ(cTaskBoard::Instance().GetTasksPerPage(), 2u);

    gc().StartGame(false, true, true);
    cObject* diary = Record("diary").root.get();
    ASSERT_NE(diary, nullptr);
    EXPECT_EQ(cGoalsList::Instance().GetPanel(), diary->FindChild("goals", true));
    EXPECT_EQ(cTaskBoard::Instance().GetBoardObject(), diary->FindChild("board", true));
}

} // namespace
