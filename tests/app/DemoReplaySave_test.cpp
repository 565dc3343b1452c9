// Games of the demo saved while something is replayed from a replay screen (the coat-of-arms
// wall, the pairs room): the whole program in this process, played by clicks as a player does
// it. The save is the player's own game, continued at the replay screen, whichever way it was
// made, and a replay never outlives the game it was started in.
#include "app/RunApplication.h"
#include "app/StateTable.h"
#include "app/cApplication.h"

#include "DemoProgramFixture.h"
#include "core/cPrefs.h"
#include "core/cSaveDocument.h"
#include "framework/TEvent.h"
#include "framework/TPathResolver.h"
#include "framework/TPlatform.h"
#include "framework/TPrefsDB.h"
#include "framework/TStringTable.h"
#include "framework/TTextEdit.h"
#include "framework/TWindowManager.h"
#include "game/cGameController.h"
#include "game/cHint.h"
#include "gui/cEditbox.h"
#include "media/cSoundManager.h"
#include "minigames/cMinigameCoatOfArms.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "scene/cTextKindPart.h"
#include "states/cGameState.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

class DemoReplaySave : public DemoProgram {
protected:
    // The title's Play button, up to the game's location shown and taking input.
    void Play() {
        ClickOn(Controller()->GetLocationRoot("main_menu")->FindChild("play_btn", true), 0);
        for (int i = 0; i < 300 && (Controller()->IsLocationChangePending() || Controller()->GetCurrentLocationName() == "main_menu");
             ++i)
            Frame();
        ASSERT_NE(Controller()->GetCurrentLocationName(), "main_menu");
        Frames(40);
    }

    // A click at (x, y) that leads to location.
    void Through(int x, int y, const std::string& location) {
        Click(x, y);
        for (int i = 0; i < 400 && Controller()->GetCurrentLocationName() != location; ++i) Frame();
        ASSERT_EQ(Controller()->GetCurrentLocationName(), location);
        Frames(60);
    }
    // Moves on the wall: the right shield dragged onto the left frame, then the two clicks
    // that hang the shields left on the cursor.
    void PlayTheWall() {
        Drag(580, 260, 220, 260);
        Frames(20);
        Click(400, 260);
        Frames(20);
        Click(580, 260);
    }

    // The user folder's preferences file, as bytes, and written back.
    static std::string ReadPrefs() {
        std::ifstream in(Prefs(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void WritePrefs(const std::string& bytes) {
        std::ofstream out(Prefs(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // The player's document key as the next start reads it from disk.
    static bool StoredOnDisk(const std::string& player, const std::string& key, cSaveDocument& document) {
        cPrefs prefs;
        prefs.Load();
        const int index = prefs.FindProfile(player);
        return index >= 0 && prefs.GetDatabase()->SetCurrentUser(index) && prefs.LoadDocument(key, &document);
    }
    static bool StoredFlag(const std::string& player, const std::string& flag) {
        cSaveDocument flags;
        bool value = false;
        return StoredOnDisk(player, "game_flags", flags) && flags.GetBool(flag, &value) && value;
    }

    // The in-game menu's Main menu, up to the title.
    void ToTitle() {
        ClickOn(Controller()->FindGuiObject("menu_btn"));
        ClickOn(IngameMenuButton("to_main_menu_btn"), 0);
        for (int i = 0; i < 300 && !AtTitle(); ++i) Frame();
        ASSERT_TRUE(AtTitle());
        Frames(30);
    }
    // The in-game menu's Quit, then the program's end.
    void Quit() {
        ClickOn(Controller()->FindGuiObject("menu_btn"));
        ClickOn(IngameMenuButton("ingame_quit_btn"), 0);
        ASSERT_TRUE(GX50::TPlatform::IsExiting());
        Shutdown();
    }
    // Through the door object of the current location that leads there.
    void ThroughDoor(const std::string& door, const std::string& location) {
        ClickOn(Find(Controller()->GetCurrentLocationName(), door), 0);
        for (int i = 0; i < 400 && Controller()->GetCurrentLocationName() != location; ++i) Frame();
        ASSERT_EQ(Controller()->GetCurrentLocationName(), location);
        Frames(60);
    }
    // The garden's red flower found (the flag "flower_red_found"), its announcement gone.
    void FindTheRedFlower() {
        ClickOn(Find("garden", "flower_red"));
        for (int i = 0; i < 600 && Controller()->FindGuiObject("collections_message")->visible; ++i) Frame();
        for (int i = 0; i < 600 && Controller()->FindGuiObject("award_message")->visible; ++i) Frame();
    }
    // The pairs room found whole: the cups, the candles, the books, then the vase. Solved, it
    // leads to where (the wing, or the replay screen in a replay).
    void SolveThePairsRoom(const std::string& where) {
        ASSERT_EQ(Controller()->GetCurrentLocationName(), "pairs_room");
        Frames(120);
        for (const auto& [x, y] : {std::pair{170, 354}, {440, 354}, {240, 346}, {610, 346}, {348, 362}, {528, 362}}) {
            Click(x, y);
            Frames(55);
        }
        Frames(40);
        Click(402, 150);
        for (int i = 0; i < 600 && Controller()->GetCurrentLocationName() != where; ++i) Frame();
        ASSERT_EQ(Controller()->GetCurrentLocationName(), where);
        Frames(60);
    }
    // The preferences file of two players, made by play once for the whole suite: Bea found the
    // red flower in the garden; Ada, chosen in the title's Players (which starts her game), then
    // solved the pairs room, and stands in the wing. Empty when the play failed.
    const std::string& BeaAndAdaWhoSolvedThePairsRoom() {
        static std::string saved;
        if (!saved.empty()) return saved;
        if (app) Shutdown();
        RemovePrefs();
        MakePlayers({"Bea", "Ada"});
        Start();
        Play();
        ThroughDoor("garden", "garden");
        FindTheRedFlower();
        EXPECT_TRUE(Controller()->GetFlag("flower_red_found"));
        ToTitle();
        SwitchTo("Ada");
        Play();
        SolveThePairsRoomFromTheHall();
        ToTitle();
        Shutdown();
        if (!HasFailure() && StoredFlag("Bea", "flower_red_found") && StoredFlag("Ada", "complete_pairs_room"))
            saved = ReadPrefs();
        return saved;
    }
    // From the hall: the wing, the pairs room solved, back in the wing.
    void SolveThePairsRoomFromTheHall() {
        ASSERT_EQ(Controller()->GetCurrentLocationName(), "hall");
        Through(520, 484, "wing");
        Through(125, 330, "pairs_room");
        SolveThePairsRoom("wing");
        ASSERT_TRUE(Controller()->GetFlag("complete_pairs_room"));
    }
    // From the wing: the replay screen of hidden-object rooms, and its card of the pairs room,
    // up to the room replayed.
    void ReplayThePairsRoomFromTheWing() {
        Through(270, 330, "ho_screen");
        ReplayThePairsRoom();
    }
    void ReplayThePairsRoom() {
        ASSERT_EQ(Controller()->GetCurrentLocationName(), "ho_screen");
        Through(400, 260, "pairs_room");
        ASSERT_TRUE(Controller()->mUseReplayVariables);
    }

    cMinigameCoatOfArms* Arms() const { return dynamic_cast<cMinigameCoatOfArms*>(app->mStates[StateId::kFirstMinigame + 1]); }
    std::vector<std::string> Hanging() const {
        std::vector<std::string> names;
        if (!Arms()) return names;
        for (const auto& couple : Arms()->GetCouples()) {
            const cObject* current = couple->current.Get();
            names.push_back(current ? current->name : std::string("-"));
        }
        return names;
    }
};

// One way of a table, as its row is named and as its test reads it. Each way is a test case of
// its own: a case plays the whole program, and a few in one would make one long test.
struct stWay {
    const char* name;
    const char* way;
};
std::string WayName(const ::testing::TestParamInfo<stWay>& info) { return info.param.name; }

class DemoReplaySaveOfTheWall : public DemoReplaySave, public ::testing::WithParamInterface<stWay> {};
class DemoReplaySaveForAnotherGame : public DemoReplaySave, public ::testing::WithParamInterface<stWay> {};
class DemoReplaySaveOfTheRoom : public DemoReplaySave, public ::testing::WithParamInterface<stWay> {};

// Solve the wall, replay it from its card, then leave the replay by Main menu (then Play), by
// Quit or by the application's shutdown (then start again and Play): the game goes on at the
// replay screen, and the real wall is solved, takes no moves and leads back to the hall.
TEST_P(DemoReplaySaveOfTheWall, ASaveInsideAReplayKeepsThePlayersSolvedWall) {
    const std::vector<std::string> solved{"shield_red", "shield_blue", "shield_green", "crest_board"};
    const char* way = GetParam().way;
    if (app) Shutdown();
    RemovePrefs();
    {
        // A player who plays in a window.
        cPrefs prefs;
        prefs.Load();
        ASSERT_TRUE(prefs.CreateProfile("Ada"));
        prefs.SetFullscreenMode(false);
        ASSERT_TRUE(prefs.Save());
    }
    Start();
    Play();
    ASSERT_EQ(Controller()->GetCurrentLocationName(), "hall");
    Through(774, 328, "arms");
    PlayTheWall();
    ASSERT_EQ(Hanging(), solved);
    // The won wall leads back to the hall by itself.
    for (int i = 0; i < 400 && Controller()->GetCurrentLocationName() != "hall"; ++i) Frame();
    ASSERT_EQ(Controller()->GetCurrentLocationName(), "hall");
    Frames(40);
    Through(520, 484, "wing");
    Through(535, 330, "mg_screen");
    Through(400, 260, "arms");
    ASSERT_NE(Hanging(), solved);
    ASSERT_TRUE(Controller()->GetFlag("arms_replay"));

    ClickOn(Controller()->FindGuiObject("menu_btn"));
    if (std::string(way) == "Main menu") {
        ClickOn(IngameMenuButton("to_main_menu_btn"), 0);
        for (int i = 0; i < 300 && !AtTitle(); ++i) Frame();
        ASSERT_TRUE(AtTitle());
        Frames(30);
    } else {
        if (std::string(way) == "Quit") {
            ClickOn(IngameMenuButton("ingame_quit_btn"), 0);
            ASSERT_TRUE(GX50::TPlatform::IsExiting());
        }
        Shutdown();
        Start();
    }
    Play();
    EXPECT_EQ(Controller()->GetCurrentLocationName(), "mg_screen");
    EXPECT_EQ(app->GetCurrentStateId(), StateId::kMinigameCollector);
    EXPECT_FALSE(Controller()->GetFlag("arms_replay"));

    // From the screen back to the hall and up to the real wall.
    Through(65, 550, "wing");
    Through(65, 550, "hall");
    Through(774, 328, "arms");
    ASSERT_NE(Arms(), nullptr);
    EXPECT_TRUE(Arms()->IsComplete());
    EXPECT_EQ(Hanging(), solved);
    PlayTheWall();
    Frames(60);
    EXPECT_EQ(Hanging(), solved);
    EXPECT_EQ(Controller()->GetCurrentLocationName(), "arms");
    Through(65, 550, "hall");
}
INSTANTIATE_TEST_SUITE_P(Ways, DemoReplaySaveOfTheWall,
                         ::testing::Values(stWay{"MainMenu", "Main menu"}, stWay{"Quit", "Quit"},
                                           stWay{"Shutdown", "shutdown"}),
                         WayName);

// A replay left for the title is over once another game starts: the player chosen then (or made
// then) keeps the flags of their own game, as stored and as the next start reads them.
TEST_P(DemoReplaySaveForAnotherGame, AReplayLeftForTheTitleEndsWhenAnotherGameStarts) {
    const std::string& solved = BeaAndAdaWhoSolvedThePairsRoom();
    ASSERT_FALSE(solved.empty());
    const bool newPlayer = std::string(GetParam().way) == "a new player";
    if (app) Shutdown();
    WritePrefs(solved);
    Start();
    Play();
    ASSERT_EQ(Controller()->GetCurrentLocationName(), "wing");
    ReplayThePairsRoomFromTheWing();
    ToTitle();
    const std::string player = newPlayer ? "Cy" : "Bea";
    if (newPlayer) {
        NewPlayer(player);
        Play();
        ThroughDoor("garden", "garden");
        FindTheRedFlower();
    } else {
        SwitchTo(player);
        Play();
        EXPECT_EQ(Controller()->GetCurrentLocationName(), "garden");
    }
    EXPECT_FALSE(Controller()->mUseReplayVariables);
    EXPECT_TRUE(Controller()->GetFlag("flower_red_found"));
    ToTitle();
    Shutdown();
    EXPECT_TRUE(StoredFlag(player, "flower_red_found"));
    EXPECT_TRUE(StoredFlag("Ada", "complete_pairs_room"));
    Start();
    ASSERT_EQ(app->mPrefs.GetCurrentProfileName(), player);
    Play();
    EXPECT_TRUE(Controller()->GetFlag("flower_red_found"));
}
INSTANTIATE_TEST_SUITE_P(Ways, DemoReplaySaveForAnotherGame,
                         ::testing::Values(stWay{"AnotherPlayer", "another player"},
                                           stWay{"ANewPlayer", "a new player"}),
                         WayName);

// The pairs room solved, then replayed from its card and ended each way a player ends it: the
// room's stored state and the flag that lets the interface panel stay out are the player's own,
// and so is what the next replay, left by Main menu, saves: the player's room and the hint as
// charged at the launch.
TEST_P(DemoReplaySaveOfTheRoom, AHiddenObjectReplayLeavesThePlayersRoomAndValues) {
    const std::string& solved = BeaAndAdaWhoSolvedThePairsRoom();
    ASSERT_FALSE(solved.empty());
    auto storedRoomState = [] {
        cSaveDocument room;
        int state = -1;
        if (StoredOnDisk("Ada", "pairs_room", room)) room.GetInt("game_state", &state);
        return state;
    };
    auto panelCanHide = [](cSaveDocument& controller) {
        bool value = false;
        return controller.GetBool("gui_panel_can_hide", &value) && value;
    };
    WritePrefs(solved);
    ASSERT_EQ(storedRoomState(), int(StateId::kHogPairs));
    {
        cSaveDocument controller;
        ASSERT_TRUE(StoredOnDisk("Ada", "game_controller", controller));
        ASSERT_TRUE(panelCanHide(controller));
    }

    const char* way = GetParam().way;
    if (app) Shutdown();
    WritePrefs(solved);
    Start();
    Play();
    ASSERT_TRUE(Controller()->GetFlag("$gui_panel_can_hide"));
    Through(270, 330, "ho_screen");
    cObject* own = Controller()->GetLocationRoot("pairs_room");
    ReplayThePairsRoom();
    if (std::string(way) == "played to its end") {
        SolveThePairsRoom("ho_screen");
        EXPECT_EQ(Controller()->GetLocationRoot("pairs_room"), own);
    } else if (std::string(way) == "Main menu then Play") {
        ToTitle();
        Play();
    } else {
        Quit();
        Start();
        Play();
    }
    EXPECT_EQ(Controller()->GetCurrentLocationName(), "ho_screen");
    EXPECT_EQ(app->GetCurrentStateId(), StateId::kHogCollector);
    EXPECT_FALSE(Controller()->mUseReplayVariables);
    EXPECT_TRUE(Controller()->GetFlag("$gui_panel_can_hide"));
    EXPECT_EQ(Controller()->GetLocationStateId("pairs_room"), int(StateId::kHogPairs));
    EXPECT_TRUE(Controller()->GetFlag("complete_pairs_room"));

    // Once more, the hint spent inside, then Main menu.
    for (int i = 0; i < 700 && !Controller()->mHint->IsReady(); ++i) Frame();
    const float charge = Controller()->mHint->mCharge;
    ReplayThePairsRoom();
    ClickOn(Controller()->FindGuiObject("hint"));
    EXPECT_LT(Controller()->mHint->mCharge, charge);
    ToTitle();
    Shutdown();
    EXPECT_EQ(storedRoomState(), int(StateId::kHogPairs));
    cSaveDocument controller;
    ASSERT_TRUE(StoredOnDisk("Ada", "game_controller", controller));
    EXPECT_TRUE(panelCanHide(controller));
    float hint = -1.0f;
    EXPECT_TRUE(controller.GetFloat("hint_time", &hint));
    EXPECT_FLOAT_EQ(hint, charge);
}
INSTANTIATE_TEST_SUITE_P(Ways, DemoReplaySaveOfTheRoom,
                         ::testing::Values(stWay{"PlayedToItsEnd", "played to its end"},
                                           stWay{"MainMenuThenPlay", "Main menu then Play"},
                                           stWay{"QuitThenANewStart", "Quit then a new start"}),
                         WayName);

} // namespace
