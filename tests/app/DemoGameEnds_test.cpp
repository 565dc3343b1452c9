// Every way the demo's game ends, in every state of the state table. Each state has a row: the
// states a location of the demo runs in are reached by that location's doors, the cutscene and
// the custom-minigame state by walks of their own; the overlays are screens over the other rows
// (covered by DemoOverlaysAtExit, and here over the replayed rooms), and the splash and loading
// screens are never met after Play. Each reachable row is ended by a quit event and by SIGTERM
// (taken by the main loop's own step), and the file each end leaves is the one the player's own
// way out of the same walk leaves: the in-game menu's Quit, on a replay screen that Quit in a
// room replayed from it, on the title and the credits their own Quit (the preferences only).
// Then the shop over a room or board replayed from its card, with the lantern bought, ended open,
// closed and back on the replay screen: the purchase is kept and the player's own room or board
// is left as it was. Then a dialog left open over the game (the options dialog on the title and
// in the in-game menu, the workshop's item maker), which the end closes as its own close would;
// and a full disk at the end, whose failed save is told as the game closes or by the next start.
#include "DemoReplayWalks.h"

#include "framework/TFile.h"
#include "framework/TPlatform.h"
#include "game/cGameController.h"
#include "minigames/cMinigameCoatOfArms.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "scenes/cHogPairsState.h"
#include "states/StateIds.h"
#include "states/cShopState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// How a state of the table is met after the title's Play, or why it is not.
enum class Reach {
    kLocation,      // a location of the demo runs in it: the first one listed, by its doors
    kWalk,          // a walk of its own (how)
    kScreenOver,    // a screen over the other rows, covered there (how: where)
    kNotReachable,  // not met after Play (how: why)
    kEmptySlot,     // the slot holds no state (how: why); the row's name is "slot <id>"
};

struct stStateRow {
    const char* state;  // its name in the table
    Reach reach;
    const char* how;
};

void PrintTo(const stStateRow& row, std::ostream* os) { *os << row.state; }

const char* const kOverlaysCovered =
    "DemoOverlaysAtExit ends it open over every kind of state; DemoGameEnds over the replayed rooms";

// In the order of the table's ids.
const stStateRow kStateRows[] = {
    {"play", Reach::kLocation, ""},
    {"hog", Reach::kLocation, ""},
    {"hog_by_form", Reach::kLocation, ""},
    {"hog_pairs", Reach::kLocation, ""},
    {"custom_mg_state", Reach::kWalk, "the ring vault from the games room"},
    {"achievements", Reach::kScreenOver, kOverlaysCovered},
    {"collections", Reach::kScreenOver, kOverlaysCovered},
    {"main_menu", Reach::kLocation, ""},
    {"cutscene", Reach::kWalk, "the hall's sign replays the intro cutscene"},
    {"splash_screen", Reach::kNotReachable, "shown once as the program starts, before the title"},
    {"mgcollector", Reach::kLocation, ""},
    {"hocollector", Reach::kLocation, ""},
    {"matchthree", Reach::kLocation, ""},
    {"shop", Reach::kScreenOver, kOverlaysCovered},
    {"credits", Reach::kLocation, ""},
    {"collection_puzzle", Reach::kLocation, ""},
    {"loading", Reach::kNotReachable, "loads the game between the splash screen and the title"},
    {"minigame_stones", Reach::kLocation, ""},
    {"minigame_coat_of_arms", Reach::kLocation, ""},
    {"minigame_erasing", Reach::kLocation, ""},
    {"minigame_devilslock", Reach::kLocation, ""},
    {"minigame_hands_pawns", Reach::kLocation, ""},
    {"minigame_hands_pawns_planarn", Reach::kLocation, ""},
    {"minigamestones_destroyable", Reach::kLocation, ""},
    {"minigame_coat_of_arms_multiple_stages", Reach::kLocation, ""},
    {"minigame_round_balls", Reach::kLocation, ""},
    {"minigame_puzzle_bear", Reach::kLocation, ""},
};

std::vector<stStateRow> ReachableRows() {
    std::vector<stStateRow> rows;
    for (const stStateRow& row : kStateRows)
        if (row.reach == Reach::kLocation || row.reach == Reach::kWalk) rows.push_back(row);
    return rows;
}

enum class End { kQuit, kTermination, kOwnWay };

// Where the walk ended the game (and the location it came from, where a state that returns at
// the end goes back to), what the end left in the file, and where the next start's Play goes on.
struct stEnded {
    stPlace arrived;
    std::string cameFrom;
    bool returns = false;
    std::map<std::string, std::string> saved;
    stPlace next;
};

// The documents the player's own way out writes and the ends do not, by state. On the
// match-three board the in-game menu's Quit saves while the board is current, which stores the
// board's own location; the end (as the board's arrow) goes back to the cellar first, and the
// board, no game in play itself, is left unsaved.
const std::map<std::string, std::string> kOwnWayWritesAlso = {{"matchthree", "m3_cellar"}};

class DemoEndWalks : public DemoReplayWalks {
protected:
    void SetUp() override {
        DemoReplayWalks::SetUp();
        drawEvery = 8;
    }

    // From the title to the row's state, there taking input; the location passed last before it.
    void Arrive(const stStateRow& row, std::string* cameFrom) {
        const std::string state = row.state;
        if (state == "cutscene") {
            ASSERT_NO_FATAL_FAILURE(Play());
            ASSERT_EQ(Controller()->GetCurrentLocationName(), "hall");
            ClickOn(Find("hall", "sign"), 0);
            ASSERT_NO_FATAL_FAILURE(WaitForState("cutscene"));
            *cameFrom = "hall";
            return;
        }
        if (const stReplayScreen* screen = ReplayScreenOf(state)) {
            ASSERT_NO_FATAL_FAILURE(ToTheReplayScreen(*screen, false));
            *cameFrom = "wing";
            return;
        }
        const std::string location = state == "custom_mg_state" ? "ring_vault" : LocationOfEachKind()[state];
        ASSERT_FALSE(location.empty()) << "no location runs in " << state;
        const std::vector<std::string> way = WayTo(DemoDoors(), "main_menu", location);
        ASSERT_NO_FATAL_FAILURE(WalkTo(way, false));
        *cameFrom = way.size() > 1 ? way[way.size() - 2] : location;
        if (state == "custom_mg_state") {
            ASSERT_EQ(app->GetCurrentStateId(), StateId::kCustomMinigame);
        } else {
            ASSERT_EQ(State(), state);
        }
    }

    // The game ended by a quit event, by SIGTERM, or by the player's own way out (ownWay).
    void EndBy(End end, const std::function<void()>& ownWay) {
        if (end == End::kQuit) {
            ASSERT_NO_FATAL_FAILURE(Quit());
        } else if (end == End::kTermination) {
            ASSERT_NO_FATAL_FAILURE(Terminate());
        } else {
            ASSERT_NO_FATAL_FAILURE(ownWay());
        }
    }

    // The player's own way out of the row's state.
    void OwnWayOut(const stStateRow& row) {
        const std::string state = row.state;
        if (state == "main_menu" || state == "credits") {
            if (state == "credits") {
                ASSERT_NO_FATAL_FAILURE(Leave("back_btn", "main_menu"));
            }
            ClickOn(Find("main_menu", "quit_btn"), 0);
            ASSERT_TRUE(GX50::TPlatform::IsExiting());
            Shutdown();
            return;
        }
        if (const stReplayScreen* screen = ReplayScreenOf(state)) {
            ASSERT_NO_FATAL_FAILURE(LaunchTheCard(*screen));
        }
        ASSERT_TRUE(Seen(Gui("menu_btn"))) << "no in-game menu in " << State();
        ASSERT_NO_FATAL_FAILURE(MenuQuit());
    }

    // From the players made before the test: the walk to the row's state, the end, the file it
    // left, and where the next start's Play goes on. The program is ended again afterwards.
    void WalkAndEnd(const stStateRow& row, End end, stEnded* ended) {
        FromThePlayers();
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Arrive(row, &ended->cameFrom));
        ended->arrived = Here();
        ended->returns = app->mCurrentState->NeedsReturnOnExit();
        ASSERT_NO_FATAL_FAILURE(EndBy(end, [&] { OwnWayOut(row); }));
        ended->saved = Saved();
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Play());
        ended->next = Here();
        EXPECT_TRUE(Seen(Controller()->GetCurrentLocationRoot())) << ended->next << " not shown";
        Shutdown();
    }
};

// --- The table ---

class DemoGameEndsTable : public DemoEndWalks {};

// Every id of the built table has a row, and every row names a state of it: a location of the
// demo runs in each location row's state and in no other row's.
TEST_F(DemoGameEndsTable, EveryStateOfTheTableHasARow) {
    std::set<std::string> kinds;
    for (const auto& [id, kind] : DemoLocationStates()) kinds.insert(kind);
    ASSERT_FALSE(kinds.empty());
    ASSERT_NO_FATAL_FAILURE(Start());
    std::set<std::string> named;
    for (int id = 0; id < StateId::kCount; ++id) {
        const cGameState* state = app->mStates[id];
        const std::string name = state ? state->GetName() : "slot " + std::to_string(id);
        named.insert(name);
        const stStateRow* row = nullptr;
        for (const stStateRow& r : kStateRows)
            if (name == r.state) row = &r;
        EXPECT_NE(row, nullptr) << "state " << id << " (" << name << ") has no row";
        if (!row) continue;
        EXPECT_EQ(row->reach == Reach::kEmptySlot, state == nullptr) << name;
        EXPECT_EQ(row->reach == Reach::kLocation, kinds.count(name) == 1)
            << name << (kinds.count(name) ? ": a location runs in it" : ": no location runs in it");
        EXPECT_TRUE(row->reach == Reach::kLocation || std::string(row->how) != "") << name << ": says not how";
    }
    for (const stStateRow& row : kStateRows) EXPECT_TRUE(named.count(row.state)) << row.state << ": no such state";
    for (const std::string& kind : kinds)
        EXPECT_TRUE(named.count(kind)) << kind << ": a location runs in it, the table has none";
}

// --- Every reachable state, ended each way ---

class DemoGameEnds : public DemoEndWalks, public ::testing::WithParamInterface<stStateRow> {};

// A quit event and SIGTERM leave the file the player's own way out of the same walk leaves (but
// for what depends on the moment), and the next start goes on where that one does: in the room
// or board, on the replay screen; a new game in the hall after the title and the credits, where
// the end writes the preferences only.
TEST_P(DemoGameEnds, AQuitAndSigtermLeaveWhatThePlayersOwnWayOutLeaves) {
    const stStateRow& row = GetParam();
    const std::string state = row.state;

    stEnded own, quit, term;
    const std::map<std::string, std::string> players = Saved();
    if (state == "cutscene") {
        // Input is locked: no way out of the player's own. The save the cutscene's start made
        // stands for it, and the next start plays the cutscene again over the hall.
        FromThePlayers();
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Arrive(row, &own.cameFrom));
        own.arrived = Here();
        own.saved = Saved();
        own.next = own.arrived;
        Shutdown();
        ASSERT_EQ(own.saved["game_controller/current_state"], std::to_string(StateId::kCutscene));
        ASSERT_EQ(own.saved["cutscene/cutscene"], "true");
        ASSERT_EQ(own.saved["cutscene/cutscene_time"], "0.000000");
    } else {
        SCOPED_TRACE("the player's own way out");
        ASSERT_NO_FATAL_FAILURE(WalkAndEnd(row, End::kOwnWay, &own));
    }
    {
        SCOPED_TRACE("a quit");
        ASSERT_NO_FATAL_FAILURE(WalkAndEnd(row, End::kQuit, &quit));
    }
    {
        SCOPED_TRACE("SIGTERM");
        ASSERT_NO_FATAL_FAILURE(WalkAndEnd(row, End::kTermination, &term));
    }
    const auto also = kOwnWayWritesAlso.find(state);
    if (also != kOwnWayWritesAlso.end()) {
        for (auto it = own.saved.begin(); it != own.saved.end();)
            it = it->first.rfind(also->second + "/", 0) == 0 ? own.saved.erase(it) : std::next(it);
    }
    for (const stEnded* ended : {&quit, &term}) {
        SCOPED_TRACE(ended == &quit ? "a quit" : "SIGTERM");
        EXPECT_EQ(ended->arrived, own.arrived);
        ExpectTheSameSave(ended->saved, own.saved);
        EXPECT_EQ(ended->next, own.next);
    }

    if (state == "main_menu" || state == "credits") {
        // The preferences only: no document of a game; Play then starts a new game.
        for (const auto& [key, value] : own.saved)
            EXPECT_TRUE(key.find('/') == std::string::npos || players.count(key)) << key << " saved";
        EXPECT_EQ(own.next, (stPlace{"hall", StateId::kPlay}));
    } else if (own.returns) {
        // A board or puzzle that goes back to its room at the end: the game goes on there.
        EXPECT_EQ(own.next, (stPlace{own.cameFrom, StateId::kPlay}));
    } else {
        // The game goes on where it ended.
        EXPECT_EQ(own.next, own.arrived);
    }

    if (state == "cutscene") {
        // The cutscene plays again from its start, input locked; Escape ends it in the hall,
        // where the game goes on as after the cutscene's first end.
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Play());
        ASSERT_EQ(State(), "cutscene");
        EXPECT_FALSE(Controller()->mAllowInput);
        Frames(30);  // Escape ends a cutscene once its bars are in
        GX50::TEvent escape;
        escape.mKey = GX50::TEvent::kEscape;
        for (const GX50::TEvent::Type type : {GX50::TEvent::kKeyDown, GX50::TEvent::kKeyUp}) {
            escape.mType = type;
            AppEvent(escape);
            Frames(3);
        }
        ASSERT_NO_FATAL_FAILURE(WaitForState("play"));
        WaitForInput();
        EXPECT_EQ(Controller()->GetCurrentLocationName(), "hall");
        EXPECT_TRUE(Controller()->mAllowInput);
        // The sign takes clicks again.
        ClickOn(Find("hall", "sign"), 0);
        EXPECT_NO_FATAL_FAILURE(WaitForState("cutscene"));
    }
}

INSTANTIATE_TEST_SUITE_P(States, DemoGameEnds, ::testing::ValuesIn(ReachableRows()),
                         [](const ::testing::TestParamInfo<stStateRow>& info) { return std::string(info.param.state); });

// --- The shop over a room or board replayed from its card ---

// Where the player is when the game ends, the lantern bought in the shop over the replayed room.
enum class Left { kShopOpen, kShopClosed, kBackOnTheScreen };

struct stReplayedRow {
    const char* name;
    const char* screen;  // the replay screen's state
    Left left;
};

void PrintTo(const stReplayedRow& row, std::ostream* os) { *os << row.name; }

const stReplayedRow kReplayedRows[] = {
    {"TheParlourWithTheShopOpen", "hocollector", Left::kShopOpen},
    {"TheParlourWithTheShopClosed", "hocollector", Left::kShopClosed},
    {"TheParlourLeftForTheScreen", "hocollector", Left::kBackOnTheScreen},
    {"TheWallWithTheShopOpen", "mgcollector", Left::kShopOpen},
    {"TheWallWithTheShopClosed", "mgcollector", Left::kShopClosed},
    {"TheWallLeftForTheScreen", "mgcollector", Left::kBackOnTheScreen},
};

class DemoGameEndsReplayed : public DemoEndWalks, public ::testing::WithParamInterface<stReplayedRow> {
protected:
    // The card's room or board played again, the lantern bought in the shop over it, and the
    // player left where the row says.
    void BuyInTheReplay(const stReplayScreen& screen, Left left) {
        ASSERT_NO_FATAL_FAILURE(LaunchTheCard(screen));
        ClickOn(Gui("shop_button"), 0);
        ASSERT_NO_FATAL_FAILURE(WaitForState("shop"));
        // For sale, the mouse on it shows its price.
        ASSERT_NO_FATAL_FAILURE(Hover(cShopState::Get()->GetScreen()->FindChild("lantern", false)));
        ASSERT_TRUE(Seen(cShopState::Get()->GetScreen()->FindChild("tooltip", true)));
        ASSERT_NO_FATAL_FAILURE(BuyTheLantern());
        if (left == Left::kShopOpen) return;
        ClickOn(cShopState::Get()->GetScreen()->FindChild("close", true), 0);
        ASSERT_NO_FATAL_FAILURE(WaitUntilLeft("shop"));
        ASSERT_EQ(Controller()->GetCurrentLocationName(), screen.room);
        if (left == Left::kShopClosed) return;
        ASSERT_NO_FATAL_FAILURE(Leave("back", screen.location));
        ASSERT_EQ(State(), screen.state);
    }
    // From the screen into the wing, where the shop opens again: the lantern shows sold, the
    // mouse on it or on its name or price shows no price, a click says nothing of too few coins;
    // the parlour's door is still boarded where the parlour was solved. Back on the screen.
    void TheShopInTheWingShowsTheLanternSold(const stReplayScreen& screen) {
        ASSERT_NO_FATAL_FAILURE(Leave("back", "wing"));
        if (std::string(screen.room) == "pairs_room") {
            cObject* door = Find("wing", "pairs_room");
            EXPECT_FALSE(door->enabled);
            EXPECT_TRUE(door->FindGraphics("closed")->IsVisible()) << "the parlour's door is not boarded";
        }
        ClickOn(Gui("shop_button"), 0);
        ASSERT_NO_FATAL_FAILURE(WaitForState("shop"));
        cObject* shop = cShopState::Get()->GetScreen();
        EXPECT_TRUE(shop->FindChild("lantern", false)->FindGraphics("sold")->IsVisible());
        EXPECT_TRUE(Seen(shop->FindChild("bought_words", true)));
        EXPECT_EQ(Counter(), "0");
        for (const char* part : {"lantern", "lantern_name", "lantern_price"}) {
            SCOPED_TRACE(part);
            cObject* object = shop->FindChild(part, true);
            ASSERT_NO_FATAL_FAILURE(Hover(object));
            EXPECT_FALSE(Seen(shop->FindChild("tooltip", true))) << "a price box";
            ClickOn(object, 20);
            EXPECT_FALSE(Seen(shop->FindChild("too_few_words", true))) << "too few coins";
            Send(GX50::TEvent::kMouseMove, 400, 560);
            Frames(10);
        }
        EXPECT_EQ(cShopState::Get()->GetMoney(), 0);
        ClickOn(shop->FindChild("close", true), 0);
        ASSERT_NO_FATAL_FAILURE(WaitUntilLeft("shop"));
        ASSERT_NO_FATAL_FAILURE(Leave(screen.location, screen.location));
    }
    // The mouse come to rest on the object.
    void Hover(cObject* object) {
        ASSERT_NE(object, nullptr);
        object->InvalidateTransform();
        const GX50::TRect r = object->GetBoundingRect(true);
        ASSERT_FALSE(r.IsEmpty()) << object->GetName();
        Send(GX50::TEvent::kMouseMove, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Frames(20);
    }
    // The card plays its room or board again from its start.
    void TheCardPlaysItFromItsStart(const stReplayScreen& screen) {
        ASSERT_NO_FATAL_FAILURE(LaunchTheCard(screen));
        if (std::string(screen.room) == "pairs_room") {
            auto* pairs = dynamic_cast<cHogPairsState*>(app->mStates[StateId::kHogPairs]);
            ASSERT_NE(pairs, nullptr);
            ASSERT_EQ(app->mCurrentState, pairs);
            EXPECT_EQ(pairs->GetFoundSets(), 0);
            EXPECT_FALSE(pairs->IsComplete());
        } else {
            auto* arms = dynamic_cast<cMinigameCoatOfArms*>(app->mStates[IdOf("minigame_coat_of_arms")]);
            ASSERT_NE(arms, nullptr);
            ASSERT_EQ(app->mCurrentState, arms);
            EXPECT_FALSE(arms->IsComplete());
        }
    }

};

// The lantern bought in the shop over the replayed room or board is kept whichever way the game
// ends there, and the player's own room or board is saved as it was before the replay; the next
// start goes on at the screen, the shop offers the lantern no more, and the card plays its room
// or board from its start again.
TEST_P(DemoGameEndsReplayed, ThePurchaseIsKeptAndThePlayersOwnRoomLeftAsItWas) {
    const stReplayedRow& row = GetParam();
    const stReplayScreen& screen = *ReplayScreenOf(row.screen);
    ASSERT_NO_FATAL_FAILURE(WalkToTheScreenOnce(screen, true));
    ASSERT_EQ(beforeTheReplay["game_shop/money"], "5");

    if (row.left == Left::kBackOnTheScreen) {
        // No end yet: walked on into the wing, the shop already shows the lantern sold.
        SCOPED_TRACE("without a new start");
        ASSERT_NO_FATAL_FAILURE(FromTheScreen(screen));
        ASSERT_NO_FATAL_FAILURE(BuyInTheReplay(screen, row.left));
        ASSERT_NO_FATAL_FAILURE(TheShopInTheWingShowsTheLanternSold(screen));
        Shutdown();
    }
    for (const End end : {End::kQuit, End::kTermination}) {
        SCOPED_TRACE(end == End::kQuit ? "a quit" : "SIGTERM");
        ASSERT_NO_FATAL_FAILURE(FromTheScreen(screen));
        ASSERT_NO_FATAL_FAILURE(BuyInTheReplay(screen, row.left));
        if (end == End::kQuit) {
            ASSERT_NO_FATAL_FAILURE(Quit());
        } else {
            ASSERT_NO_FATAL_FAILURE(Terminate());
        }

        std::map<std::string, std::string> saved = Saved();
        EXPECT_EQ(saved["game_shop/money"], "0");
        EXPECT_EQ(saved["game_shop/lantern"], "true");
        EXPECT_EQ(saved["game_inventory/inv_lantern"], "1");
        EXPECT_EQ(saved["game_controller/current_location"], screen.location);
        for (const std::string& document : screen.own) {
            SCOPED_TRACE("the player's own " + document);
            const std::map<std::string, std::string> before = SavedUnder(beforeTheReplay, document);
            EXPECT_FALSE(before.empty());
            ExpectTheSameSave(SavedUnder(saved, document), before);
        }

        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Play());
        EXPECT_EQ(Here(), (stPlace{screen.location, IdOf(screen.state)}));
        EXPECT_NE(Controller()->mInventory.FindHeldItemByName("inv_lantern"), nullptr);
        EXPECT_TRUE(Controller()->GetFlag(screen.solvedFlag));
        ASSERT_NO_FATAL_FAILURE(TheShopInTheWingShowsTheLanternSold(screen));
        ASSERT_NO_FATAL_FAILURE(TheCardPlaysItFromItsStart(screen));
        Shutdown();
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DemoGameEndsReplayed, ::testing::ValuesIn(kReplayedRows),
                         [](const ::testing::TestParamInfo<stReplayedRow>& info) { return std::string(info.param.name); });

// --- A dialog left open over the game ---

// What the player leaves open when the game ends: the options dialog, on the title or in the
// in-game menu, with its three sliders moved; the workshop's item maker.
enum class Dialog { kTitlesOptions, kInGameOptions, kItemMaker };

struct stDialogRow {
    const char* name;
    Dialog dialog;
};

void PrintTo(const stDialogRow& row, std::ostream* os) { *os << row.name; }

const stDialogRow kDialogRows[] = {
    {"TheTitlesOptions", Dialog::kTitlesOptions},
    {"TheInGameMenusOptions", Dialog::kInGameOptions},
    {"TheWorkshopsItemMaker", Dialog::kItemMaker},
};

// What the next start shows of what the dialog changed.
struct stShown {
    stOptions options;
    float soundGroup = 0.0f, musicGroup = 0.0f;
    std::string location;
    bool makerShown = false;
};

class DemoGameEndsWithADialogOpen : public DemoEndWalks, public ::testing::WithParamInterface<stDialogRow> {
protected:
    // Each knob of the options dialog pressed and let go 40 pixels to its left.
    void MoveTheSliders(cObject* dialog) {
        ASSERT_TRUE(Seen(dialog));
        for (const char* name : {"sound_vol", "music_vol", "brightness_vol"}) {
            cObject* slider = dialog->FindChild(name, true);
            ASSERT_NE(slider, nullptr) << name;
            cGraphics* knob = slider->FindGraphics("knob");
            ASSERT_NE(knob, nullptr) << name;
            const GX50::TRect r = knob->GetScreenRect();
            const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
            Drag(x, y, x - 40, y);
        }
    }
    cObject* TitlesDialog() const { return Find("main_menu", "options_dlg"); }
    cObject* InGameDialog() const { return IngameMenuButton("options_dlg"); }

    // From the title, the dialog opened by the player and, for the options, the sliders moved.
    void Open(Dialog dialog) {
        switch (dialog) {
        case Dialog::kTitlesOptions:
            ClickOn(Find("main_menu", "options_btn"));
            ASSERT_NO_FATAL_FAILURE(MoveTheSliders(TitlesDialog()));
            break;
        case Dialog::kInGameOptions:
            ASSERT_NO_FATAL_FAILURE(Play());
            ClickOn(Gui("menu_btn"));
            ClickOn(IngameMenuButton("ingame_options_btn"));
            ASSERT_NO_FATAL_FAILURE(MoveTheSliders(InGameDialog()));
            break;
        case Dialog::kItemMaker:
            // The workshop's parts taken, the lens's slot clicked.
            ASSERT_NO_FATAL_FAILURE(Play());
            ASSERT_NO_FATAL_FAILURE(PlayScript(ReadDemoFile("replay_workshop.txt"), 345));
            Frames(20);
            ASSERT_EQ(Controller()->GetCurrentLocationName(), "workshop");
            ASSERT_TRUE(Seen(Gui("item_maker")));
            break;
        }
    }
    // The player's own way out: the dialog's own close (the options' Ok), then Quit.
    void CloseAndQuit(Dialog dialog) {
        switch (dialog) {
        case Dialog::kTitlesOptions:
            ClickOn(Find("main_menu", "close_btn"));
            ASSERT_FALSE(Seen(TitlesDialog()));
            ClickOn(Find("main_menu", "quit_btn"), 0);
            break;
        case Dialog::kInGameOptions:
            ClickOn(IngameMenuButton("options_ok_btn"));
            ASSERT_FALSE(Seen(InGameDialog()));
            ClickOn(IngameMenuButton("ingame_quit_btn"), 0);
            break;
        case Dialog::kItemMaker:
            ClickOn(Gui("maker_close_btn"));
            ASSERT_FALSE(Seen(Gui("item_maker")));
            ClickOn(Gui("menu_btn"));
            ClickOn(IngameMenuButton("ingame_quit_btn"), 0);
            break;
        }
        ASSERT_TRUE(GX50::TPlatform::IsExiting());
        Shutdown();
    }
    // From the players made before the test: the dialog opened, the end, the file it left, and
    // what the next start shows (after its Play, in a game).
    void OpenAndEnd(Dialog dialog, End end, std::map<std::string, std::string>* saved, stShown* shown) {
        FromThePlayers();
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Open(dialog));
        ASSERT_NO_FATAL_FAILURE(EndBy(end, [&] { CloseAndQuit(dialog); }));
        *saved = Saved();
        ASSERT_NO_FATAL_FAILURE(Start());
        app->mPrefs.GetOptions(&shown->options);
        shown->soundGroup = app->mSoundManager->GetGroupVolume("sound");
        shown->musicGroup = app->mSoundManager->GetGroupVolume("music");
        if (dialog != Dialog::kTitlesOptions) {
            ASSERT_NO_FATAL_FAILURE(Play());
            shown->location = Controller()->GetCurrentLocationName();
            shown->makerShown = Seen(Gui("item_maker"));
        }
        Shutdown();
    }
};

// A quit and SIGTERM with the dialog open leave what its own close then Quit leave: the volumes
// moved are kept as the Ok keeps them (the brightness too, kept as it moves), and the item maker
// is closed as its close leaves it; the next start shows the same.
TEST_P(DemoGameEndsWithADialogOpen, TheEndClosesItAsItsOwnCloseWould) {
    const Dialog dialog = GetParam().dialog;
    std::map<std::string, std::map<std::string, std::string>> saved;
    std::map<std::string, stShown> shown;
    for (const auto& [name, end] : {std::pair{"own", End::kOwnWay}, std::pair{"a quit", End::kQuit},
                                    std::pair{"SIGTERM", End::kTermination}}) {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(OpenAndEnd(dialog, end, &saved[name], &shown[name]));
    }
    const stShown& own = shown["own"];
    if (dialog == Dialog::kItemMaker) {
        EXPECT_EQ(saved["own"]["inventory_objects/visible"], "false");
        // How the panel went: its close fades it out over 0.2 s, the end hides it at once. Hidden
        // either way, and the next opening starts a fade of its own.
        for (auto& [end, entries] : saved)
            for (const char* clock : {"fade_curr_time", "fade_max_time"})
                entries.erase(std::string("inventory_objects/item_maker/") + clock);
        EXPECT_EQ(own.location, "workshop");
        EXPECT_FALSE(own.makerShown);
    } else {
        // Each slider moved from where it stood.
        EXPECT_NE(own.options.sfx_volume, 50);
        EXPECT_NE(own.options.music_volume, 50);
        EXPECT_NE(own.options.brightness_volume, 50);
    }
    for (const char* end : {"a quit", "SIGTERM"}) {
        SCOPED_TRACE(end);
        ExpectTheSameSave(saved[end], saved["own"]);
        const stShown& ended = shown[end];
        EXPECT_EQ(ended.options.sfx_volume, own.options.sfx_volume);
        EXPECT_EQ(ended.options.music_volume, own.options.music_volume);
        EXPECT_EQ(ended.options.brightness_volume, own.options.brightness_volume);
        EXPECT_FLOAT_EQ(ended.soundGroup, own.soundGroup);
        EXPECT_FLOAT_EQ(ended.musicGroup, own.musicGroup);
        EXPECT_EQ(ended.location, own.location);
        EXPECT_EQ(ended.makerShown, own.makerShown);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DemoGameEndsWithADialogOpen, ::testing::ValuesIn(kDialogRows),
                         [](const ::testing::TestParamInfo<stDialogRow>& info) { return std::string(info.param.name); });

// --- A full disk at the end ---

// The disk full while the game goes on in the hall: the garden's save fails and is told, and the
// game goes on. The end's own save fails too and is told again, as the game closes. After a quit
// the player read that box; after SIGTERM nobody did, and the next start tells it. Either way the
// file is the last save that worked, whole, and Play goes on from it.
class DemoGameEndsOnAFullDisk : public DemoEndWalks {
protected:
    std::vector<std::string> Boxes() const {
        std::vector<std::string> boxes;
        for (const std::string& call : desktop->GetCalls())
            if (call.rfind("ErrorBox ", 0) == 0) boxes.push_back(call.substr(call.find(": ") + 2));
        return boxes;
    }
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(DemoGameEndsOnAFullDisk, TheEndsFailedSaveIsToldThenOrByTheNextStart) {
    struct FullDiskOff {
        ~FullDiskOff() { GX50::TFile::SimulateFullDiskAfter(-1); }
    } off;
    const std::string folder = TestEnv::UserDir();
    const std::string atTheEnd = "The game closes, and your progress could not be saved in the player folder\n" +
                                 folder +
                                 "\nCause: no room left on its disk.\nWhat you did since the last save that worked "
                                 "is not kept.";
    const std::string atTheNextStart = "When the game last closed, your progress could not be saved in the player "
                                       "folder\n" +
                                       folder +
                                       "\nCause: no room left on its disk.\nWhat you did since the last save that "
                                       "worked was lost.";
    const std::string goesOn = "Your progress could not be saved in the player folder\n" + folder +
                               "\nCheck that the folder exists, can be written and has room. The game goes on.";
    const std::string mark = Prefs() + ".not-saved-at-exit.no-room";
    for (const End end : {End::kQuit, End::kTermination}) {
        SCOPED_TRACE(end == End::kQuit ? "a quit" : "SIGTERM");
        FromThePlayers();
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(WalkTo({"main_menu", "hall"}, true));  // the cellar's coin: 5 for the shop
        const std::string lastSave = Bytes(Prefs()), copy = Bytes(Prefs() + ".prev");
        desktop->ClearCalls();
        GX50::TFile::SimulateFullDiskAfter(16);
        ASSERT_NO_FATAL_FAILURE(ThroughDoor(DemoDoors(), "hall", "garden"));
        ASSERT_EQ(Boxes(), std::vector<std::string>{goesOn});
        ASSERT_NO_FATAL_FAILURE(EndBy(end, {}));
        GX50::TFile::SimulateFullDiskAfter(-1);
        EXPECT_EQ(Boxes(), (std::vector<std::string>{goesOn, atTheEnd}));
        EXPECT_EQ(Bytes(Prefs()), lastSave);
        EXPECT_EQ(Bytes(Prefs() + ".prev"), copy);
        EXPECT_FALSE(std::filesystem::exists(Prefs() + ".tmp"));
        EXPECT_EQ(std::filesystem::exists(mark), end == End::kTermination);

        desktop->ClearCalls();
        ASSERT_NO_FATAL_FAILURE(Start());
        EXPECT_EQ(Boxes(), end == End::kTermination ? std::vector<std::string>{atTheNextStart}
                                                    : std::vector<std::string>{});
        EXPECT_FALSE(std::filesystem::exists(mark));
        ASSERT_NO_FATAL_FAILURE(Play());
        EXPECT_EQ(Controller()->GetCurrentLocationName(), "hall");
        EXPECT_EQ(cShopState::Get()->GetMoney(), 5);
        Shutdown();
    }
}

} // namespace
