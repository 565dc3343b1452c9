// The game save: which documents and keys a save writes, in which game, at which moments, and
// that a save interrupted by a killed process or a failing disk leaves the previous one whole.
#include "SaveFixture.h"

#include "scene/cObjectFactory.h"
#include "scenes/cMatchThreeState.h"

#include <algorithm>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using SaveTest::cSavingState;

class GameSave : public SaveTest::Save {};

TEST_F(GameSave, WritesTheDocumentsAndKeysOfTheGameInPlay) {
    Enter("hall");
    ASSERT_EQ(env.app.mCurrentState, play);
    gc().SetFlag("found_key", true);
    gc().SetFlag("door_open", false);
    gc().SetFlag("$signal", true);
    gc().SetFlag("inv_key", true);
    gc().SetIntVar("coins", 3);
    gc().SetIntVar("zero", 0);
    gc().SetIntVar("$engine", 5);
    play->mValue = 42;
    SetMarker("save", 0);
    gc().Save();

    cSaveDocument controller;
    ASSERT_TRUE(Stored("game_controller", controller));
    std::string location;
    int state = -1;
    EXPECT_TRUE(controller.GetString("current_location", &location));
    EXPECT_TRUE(controller.GetInt("current_state", &state));
    EXPECT_EQ(location, "hall");
    EXPECT_EQ(state, StateId::kPlay);
    const std::vector<std::string> keys = Keys(controller);
    for (const char* key : {"gui_panel_can_hide", "allow_input", "gui_visibility", "notify_msg_shown", "auto_resume_input",
                            "auto_unlock_full_time", "auto_unlock_current_time", "custom_mode_glitters_on",
                            "custom_mode_hop_penalty_time", "diary_notifier"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;

    cSaveDocument flags, vars, playBlock, hall;
    ASSERT_TRUE(Stored("game_flags", flags));
    EXPECT_EQ(Keys(flags), (std::vector<std::string>{"found_key"}));
    ASSERT_TRUE(Stored("game_int_vars", vars));
    EXPECT_EQ(Keys(vars), (std::vector<std::string>{"coins", "hall_starts"}));
    ASSERT_TRUE(Stored("play", playBlock));
    int value = 0;
    EXPECT_TRUE(playBlock.GetInt("value", &value));
    EXPECT_EQ(value, 42);
    cSaveDocument unsaved;
    EXPECT_FALSE(Stored("main_menu", unsaved));  // not in game
    EXPECT_FALSE(Stored("cutscene", unsaved));   // in game, never entered
    ASSERT_TRUE(Stored("hall", hall));
    bool stored = false, started = false, loaded = false;
    int gameState = -1;
    EXPECT_TRUE(hall.GetBool("stored", &stored) && stored);
    EXPECT_TRUE(hall.GetBool("started", &started) && started);
    EXPECT_TRUE(hall.GetBool("loaded", &loaded) && loaded);
    EXPECT_TRUE(hall.GetInt("game_state", &gameState));
    EXPECT_EQ(gameState, StateId::kPlay);
    EXPECT_FALSE(Stored("garden", unsaved));  // never entered
    for (const char* key : {"game_goals", "game_goals_list", "special_ho_panel"}) EXPECT_TRUE(Stored(key, unsaved)) << key;

    // The marker and the documents reached the file in the one write.
    EXPECT_EQ(MarkerOnDisk("save"), 1);
    EXPECT_EQ(MarkerOnDisk("save_ce"), 0);
    EXPECT_TRUE(OnDisk("hall", unsaved));
}

TEST_F(GameSave, TheBonusGameWritesItsOwnKeysAndSharesTheOthers) {
    Enter("hall");
    gc().mBonusGame = true;
    gc().SetFlag("found_key", true);
    gc().Save();
    cSaveDocument doc;
    for (const char* key : {"game_controller_ce", "play_ce", "game_flags", "game_int_vars", "game_goals", "game_goals_list",
                            "special_ho_panel"})
        EXPECT_TRUE(Stored(key, doc)) << key;
    for (const char* key : {"game_controller", "play"}) EXPECT_FALSE(Stored(key, doc)) << key;
    EXPECT_EQ(Marker("save_ce"), 1);
    EXPECT_EQ(Marker("save"), 0);
}

TEST_F(GameSave, TheMenuAndRootsWithSavingDisabledAreNeverWritten) {
    Enter("menu");
    gc().PreloadLocation("garden");
    Record("garden").root->saving_enabled = false;
    Record("garden").save_also = true;
    gc().Save();
    cSaveDocument doc;
    EXPECT_FALSE(Stored("menu", doc));
    EXPECT_FALSE(Stored("garden", doc));
    EXPECT_FALSE(Record("garden").save_also);  // asked for once
    cSaveDocument controller;
    ASSERT_TRUE(Stored("game_controller", controller));
    int state = -1;
    controller.GetInt("current_state", &state);
    EXPECT_EQ(state, StateId::kMainMenu);
}

// During a fade the save belongs to the location being entered, unless the change leads out of
// the game (to the title or the credits, by the state its location plays in): a game continued
// there could not be played on, so a save made then (the end's, a script's) holds the location
// being left, in its state, as the change's own save does. Either way the left root is put back
// in place.
TEST_F(GameSave, DuringAFadeTheSaveHoldsWhereTheGameGoesOn) {
    Place(new cSavingState(StateId::kCredits, "credits", false));
    Record("closed").game_state = StateId::kCredits;
    struct stRow {
        const char* to;
        const char* location;  // saved
        int state;
    };
    const stRow rows[] = {
        {"shelf", "shelf", StateId::kAchievements},
        {"menu", "hall", StateId::kPlay},
        {"closed", "hall", StateId::kPlay},  // the credits
    };
    for (const stRow& row : rows) {
        SCOPED_TRACE(row.to);
        Enter("hall");
        cObject* hall = Root();
        gc().ChangeLocation(row.to, 1.0f, 1.0f, 0);
        hall->SetPosition(GX50::TVec2(30.0f, 40.0f));
        Frame(0.2f);
        ASSERT_TRUE(gc().IsLocationChangePending());
        gc().Save();
        cSaveDocument controller;
        ASSERT_TRUE(Stored("game_controller", controller));
        std::string location;
        int state = -1;
        controller.GetString("current_location", &location);
        controller.GetInt("current_state", &state);
        EXPECT_EQ(location, row.location);
        EXPECT_EQ(state, row.state);
        EXPECT_EQ(hall->GetPosition(), GX50::TVec2(0.0f, 0.0f));
        Frames(40);
        ASSERT_EQ(gc().mCurrentLocation, &Record(row.to));
    }
}

TEST_F(GameSave, AnObjectOnTheCursorIsPutBackBeforeTheLocationIsWritten) {
    Enter("hall");
    cObject* key = Find("key");
    gc().SetHeldObject(key, 0.0f);
    key->SetPosition(GX50::TVec2(300.0f, 300.0f));
    gc().Save();
    EXPECT_EQ(gc().mHeldObject, nullptr);
    key->SetPosition(GX50::TVec2(1.0f, 1.0f));
    cSaveDocument hall;
    ASSERT_TRUE(Stored("hall", hall));
    Root()->LoadState(hall, true);
    EXPECT_EQ(key->GetPosition(), GX50::TVec2(50.0f, 400.0f));
}

// A child of the root named like one of the document's own keys.
cObject* AddNamedChild(cObject* parent, const char* name) {
    auto* child = new cObject;
    child->name = name;
    parent->AddChild(child, true);
    return child;
}

int CountKey(const std::vector<std::string>& keys, const char* key) { return int(std::count(keys.begin(), keys.end(), key)); }

TEST_F(GameSave, ALocationsDocumentGoesByTheLocationIdWithTheRootsKeysBesideItsOwn) {
    Enter("hall");
    cObject* root = Root();
    root->name = "renamed";  // the id names the document, not the root's name
    root->id = 77;
    AddNamedChild(root, "stored");
    AddNamedChild(root, "game_state");
    LogCapture log;
    gc().Save();
    cSaveDocument hall, unsaved;
    EXPECT_FALSE(Stored("renamed", unsaved));
    ASSERT_TRUE(Stored("hall", hall));
    const std::vector<std::string> keys = Keys(hall);
    EXPECT_EQ(CountKey(keys, "renamed"), 0);
    EXPECT_EQ(CountKey(keys, "hall"), 0);
    int rootId = 0, gameState = -1;
    EXPECT_TRUE(hall.GetInt("id", &rootId));
    EXPECT_EQ(rootId, 77);
    ASSERT_NE(hall.FindValue("key"), nullptr);
    EXPECT_TRUE(hall.FindValue("key")->IsObject());
    // The document's keys win over the children named like them, and the clash is told.
    for (const char* key : {"loaded", "started", "game_state", "stored"}) EXPECT_EQ(CountKey(keys, key), 1) << key;
    bool stored = false;
    EXPECT_TRUE(hall.GetBool("stored", &stored) && stored);
    EXPECT_TRUE(hall.GetInt("game_state", &gameState));
    EXPECT_EQ(gameState, StateId::kPlay);
    EXPECT_TRUE(log.Contains("\"hall\"", "\"stored\""));
    EXPECT_TRUE(log.Contains("\"hall\"", "\"game_state\""));

    // Restored by the id, from the top level.
    root->id = 0;
    Find("key")->SetPosition(GX50::TVec2(1.0f, 1.0f));
    gc().RestoreLocationStates(true, true);
    EXPECT_EQ(root->id, 77);
    EXPECT_EQ(Find("key")->GetPosition(), GX50::TVec2(50.0f, 400.0f));
}

TEST_F(GameSave, TheSpecialPanelsDocumentHoldsItsOwnKeysAtTheTopLevel) {
    Enter("hall");
    cObject* special = gc().mSpecialPanelsHos;
    ASSERT_NE(special, nullptr);
    special->id = 5;
    AddNamedChild(special, "loaded");
    LogCapture log;
    gc().Save();
    cSaveDocument panel;
    ASSERT_TRUE(Stored("special_ho_panel", panel));
    const std::vector<std::string> keys = Keys(panel);
    EXPECT_EQ(CountKey(keys, "special"), 0);
    EXPECT_EQ(CountKey(keys, "loaded"), 1);
    int panelId = 0;
    EXPECT_TRUE(panel.GetInt("id", &panelId));
    EXPECT_EQ(panelId, 5);
    ASSERT_NE(panel.FindValue("slot"), nullptr);
    bool loaded = false;
    EXPECT_TRUE(panel.GetBool("loaded", &loaded));
    EXPECT_EQ(loaded, special->IsActivated());
    EXPECT_TRUE(log.Contains("special_ho_panel", "\"loaded\""));

    special->id = 0;
    EXPECT_TRUE(gc().LoadSave());
    EXPECT_EQ(special->id, 5);
}

TEST_F(GameSave, VariablesThatReturnedToZeroDoNotComeBackFromAnEarlierSave) {
    Enter("hall");
    gc().SetIntVar("coins", 3);
    gc().SetFlag("lamp_lit", true);
    gc().Save();
    gc().SetIntVar("coins", 0);
    gc().SetIntVar("hall_starts", 0);
    gc().SetFlag("lamp_lit", false);
    gc().Save();
    gc().LoadFlags();
    EXPECT_EQ(gc().GetIntVar("coins"), 0);
    EXPECT_FALSE(gc().GetFlag("lamp_lit"));
    cSaveDocument vars;
    ASSERT_TRUE(Stored("game_int_vars", vars));
    EXPECT_TRUE(Keys(vars).empty());
}

TEST_F(GameSave, EnteringALocationSavesUnlessAnOverlayOpens) {
    Enter("hall");
    Enter("garden");  // left the hall, played in the play state
    cSaveDocument controller;
    ASSERT_TRUE(Stored("game_controller", controller));
    std::string location;
    controller.GetString("current_location", &location);
    EXPECT_EQ(location, "garden");  // the save belongs to the location being entered
    EXPECT_EQ(Marker("save"), 1);

    SetMarker("save", 0);
    Enter("shelf");  // an overlay: no save
    EXPECT_EQ(Marker("save"), 0);

    Enter("garden");
    SetMarker("save", 0);
    gc().mAllowInput = false;  // a lock the save does not keep
    Enter("menu");  // the game's location, not the menu, and no change pending
    EXPECT_EQ(Marker("save"), 1);
    ASSERT_TRUE(Stored("game_controller", controller));
    int state = -1;
    bool input = false;
    controller.GetString("current_location", &location);
    controller.GetInt("current_state", &state);
    controller.GetBool("allow_input", &input);
    EXPECT_EQ(location, "garden");
    EXPECT_EQ(state, StateId::kPlay);
    EXPECT_TRUE(input);
    EXPECT_EQ(Current(), "menu");
}

TEST_F(GameSave, QuittingDuringAGameSavesIt) {
    Enter("hall");
    gc().SetFlag("lamp_lit", true);
    env.app.SaveAtExit(false);  // outside a game: the preferences only
    EXPECT_EQ(MarkerOnDisk("save"), 0);
    env.app.SaveAtExit(true);
    EXPECT_EQ(MarkerOnDisk("save"), 1);
    cSaveDocument flags;
    ASSERT_TRUE(OnDisk("game_flags", flags));
    EXPECT_EQ(Keys(flags), (std::vector<std::string>{"lamp_lit"}));
}

TEST_F(GameSave, ScriptsSaveTheGameAndTheFlags) {
    Enter("hall");
    cObject* lamp = Find("lamp");
    auto save = std::make_unique<cAction>();
    save->type = ActionType::SaveFlags;
    gc().SetFlag("lamp_lit", true);
    lamp->AddClickAction(save.release());
    lamp->FireEvent(EventType::OnMouseClick, false);
    cSaveDocument flags;
    ASSERT_TRUE(Stored("game_flags", flags));
    EXPECT_EQ(Keys(flags), (std::vector<std::string>{"lamp_lit"}));
    EXPECT_EQ(Marker("save"), 0);  // the flags alone are no save
    EXPECT_FALSE(OnDisk("game_flags", flags));

    auto game = std::make_unique<cAction>();
    game->type = ActionType::SaveGame;
    lamp->AddClickAction(game.release());
    lamp->FireEvent(EventType::OnMouseClick, false);
    EXPECT_EQ(MarkerOnDisk("save"), 1);
}

TEST_F(GameSave, AFailedWriteIsLoggedAndLeavesThePreviousSave) {
    Enter("hall");
    gc().SetFlag("first", true);
    gc().Save();
    gc().SetFlag("second", true);
    GX50::TFile::SimulateFullDiskAfter(64);
    LogCapture log;
    gc().Save();
    GX50::TFile::SimulateFullDiskAfter(-1);
    EXPECT_TRUE(log.Contains("game save:", "could not be written"));
    cSaveDocument flags;
    ASSERT_TRUE(OnDisk("game_flags", flags));
    EXPECT_EQ(Keys(flags), (std::vector<std::string>{"first"}));
    EXPECT_EQ(MarkerOnDisk("save"), 1);
}

// Ends the process while its location is being written, after the other documents of the save.
bool gTrapArmed = false;
class cSaveTrap : public cObject {
protected:
    void SaveKindState(cSaveDocument&) override {
        if (gTrapArmed) ::raise(SIGKILL);
    }
};

TEST_F(GameSave, AProcessKilledBeforeTheWriteLeavesThePreviousSave) {
    cObjectFactory::Register("save_trap", cObjectFactory::kNoTypeCode, [] { return static_cast<cObject*>(new cSaveTrap); });
    Enter("hall");
    cObject* trap = cObject::CreateByTypeName("save_trap");
    trap->SetName("trap");
    Root()->AddChild(trap, true);
    gc().SetFlag("first", true);
    gc().Save();

    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        gc().SetFlag("second", true);
        gTrapArmed = true;
        gc().Save();
        _exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    cObjectFactory::Unregister("save_trap");
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    cSaveDocument flags;
    ASSERT_TRUE(OnDisk("game_flags", flags));
    EXPECT_EQ(Keys(flags), (std::vector<std::string>{"first"}));
    EXPECT_EQ(MarkerOnDisk("save"), 1);
    EXPECT_TRUE(OnDisk("hall", flags));
}

} // namespace

namespace {

// A board is no game in play, but the counts collected on it belong to the game: its block is
// written with every save once the board was entered, and read back with the others.
TEST_F(GameSave, TheMatchThreeBlockGoesWithEveryGameOnceABoardWasEntered) {
    auto* board = new cMatchThreeState;
    delete env.app.mStates[StateId::kMatchThree];
    env.app.mStates[StateId::kMatchThree] = board;
    Enter("hall");
    gc().Save();
    cSaveDocument doc;
    EXPECT_FALSE(Stored("matchthree", doc));
    board->SetEnteredOnce();
    gc().Save();
    EXPECT_TRUE(Stored("matchthree", doc));
    EXPECT_FALSE(board->IsInGame());
}

} // namespace
