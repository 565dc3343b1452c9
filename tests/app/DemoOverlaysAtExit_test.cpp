// The overlay screens over a game in play, the game ended with the screen still open (the window
// closed, a quit event and a SIGTERM all come to the program as one quit event): the shop with a
// purchase or with nothing done, the garden box's puzzle with its tile moved, the awards and the
// collections with nothing done. After a new start what was done there is kept and nothing else
// changed, read from the save on disk and from the screen. Then every kind of state the demo's
// locations run in, reached by its doors: each screen its buttons open there, ended by a quit,
// leaves the game the same walk leaves with the screen closed by its own button first (the whole
// save alike); over a room replayed from its card the end saves the player's own game, as the
// in-game menu's Quit there does.
#include "DemoWalks.h"

#include "framework/TEvent.h"
#include "framework/TPlatform.h"
#include "game/cGameController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "states/cAchievementsState.h"
#include "states/cCollectionsState.h"
#include "states/cShopState.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

enum class Screen { kShop, kPuzzle, kAwards, kCollections };
enum class Deed { kNothing, kPurchase, kTileMoved };

struct stOverlayRow {
    const char* name;
    Screen screen;
    Deed deed;
    // What the save holds after the new start that it did not hold when the screen opened
    // (document/member -> value, "-" for a member gone); nothing else of the saved records differs.
    std::map<std::string, std::string> changes;
};

void PrintTo(const stOverlayRow& row, std::ostream* os) { *os << row.name; }

const stOverlayRow kRows[] = {
    {"TheShopWithAPurchase", Screen::kShop, Deed::kPurchase,
     {{"game_shop/money", "0"},
      {"game_shop/lantern", "true"},
      {"game_inventory/inv_lantern", "1"}}},
    {"TheShopWithNothingDone", Screen::kShop, Deed::kNothing, {}},
    {"ThePuzzleWithItsTileMoved", Screen::kPuzzle, Deed::kTileMoved, {{"game_flags/puzzle_tile_placed", "true"}}},
    {"TheAwardsWithNothingDone", Screen::kAwards, Deed::kNothing, {}},
    {"TheCollectionsWithNothingDone", Screen::kCollections, Deed::kNothing, {}},
};

// The records of the game that the overlays and their deeds touch, and where the game goes on.
const char* const kRecords[] = {"game_shop",  "game_awards",   "game_collections", "game_inventory",
                                "game_flags", "game_int_vars", "game_goals",       "game_abilities"};

// The helpers of the overlay walks: the records read back, the screens opened, the deeds done.
class OverlayWalks : public DemoWalks {
protected:
    // Those records of the player's save as the next start reads them from disk.
    static std::map<std::string, std::string> Records() {
        std::map<std::string, std::string> records;
        for (const auto& [key, value] : Saved()) {
            bool kept = key == "game_controller/current_location";
            for (const char* record : kRecords) kept = kept || key.rfind(std::string(record) + "/", 0) == 0;
            if (kept) records[key] = value;
        }
        return records;
    }
    // The game walked to the room of the screen (with the cellar's coin for the shop), the
    // screen opened over it.
    void OpenTheScreen(Screen screen) {
        switch (screen) {
        case Screen::kShop:
            ASSERT_NO_FATAL_FAILURE(Through({390, 530}, "cellar"));
            ASSERT_NO_FATAL_FAILURE(TakeTheCellarsCoin());
            ClickOn(Gui("shop_button"), 0);
            ASSERT_NO_FATAL_FAILURE(WaitForState("shop"));
            ASSERT_TRUE(Seen(cShopState::Get()->GetScreen()));
            break;
        case Screen::kPuzzle:
            ASSERT_NO_FATAL_FAILURE(Through({680, 300}, "garden"));
            ASSERT_NO_FATAL_FAILURE(Through({715, 240}, "puzzle"));
            ASSERT_EQ(State(), "collection_puzzle");
            break;
        case Screen::kAwards:
            ClickOn(Gui("awards_button"), 0);
            ASSERT_NO_FATAL_FAILURE(WaitForState("achievements"));
            ASSERT_TRUE(Seen(cAchievementsState::Get()->GetScreen()));
            break;
        case Screen::kCollections:
            ClickOn(Gui("collections_button"), 0);
            ASSERT_NO_FATAL_FAILURE(WaitForState("collections"));
            ASSERT_TRUE(Seen(Gui("collections_screen")));
            break;
        }
    }
    // What the player does on the screen, and sees done.
    void Do(Deed deed) {
        switch (deed) {
        case Deed::kNothing: Frames(20); break;
        case Deed::kPurchase: ASSERT_NO_FATAL_FAILURE(BuyTheLantern()); break;
        case Deed::kTileMoved:
            Drag(670, 270, 470, 370);
            Frames(20);
            ASSERT_TRUE(Controller()->GetFlag("puzzle_tile_placed"));
            ASSERT_TRUE(Seen(Find("puzzle", "tile_4")));
            break;
        }
    }
};

class DemoOverlaysAtExit : public OverlayWalks, public ::testing::WithParamInterface<stOverlayRow> {};

TEST_P(DemoOverlaysAtExit, WhatWasDoneOnTheScreenIsKeptAndNothingElseChanges) {
    const stOverlayRow& row = GetParam();
    Start();
    Play();
    ASSERT_EQ(Controller()->GetCurrentLocationName(), "hall");
    ASSERT_NO_FATAL_FAILURE(OpenTheScreen(row.screen));
    const std::string room = Controller()->GetCurrentLocationName() == "puzzle" ? "garden" : Controller()->GetCurrentLocationName();
    // The screen's opening saved the game: what the next start reads, but for what is done now.
    std::map<std::string, std::string> expected = Records();
    ASSERT_FALSE(expected.empty()) << "no saved game";
    ASSERT_EQ(expected["game_controller/current_location"], room);
    for (const auto& [key, value] : row.changes) {
        if (value == "-") expected.erase(key);
        else expected[key] = value;
    }
    ASSERT_NO_FATAL_FAILURE(Do(row.deed));
    ASSERT_NO_FATAL_FAILURE(Quit());

    // What the new start reads (its own play, a visit to the room counted, saves again).
    const std::map<std::string, std::string> saved = Records();
    for (const auto& [key, value] : expected) {
        const auto found = saved.find(key);
        EXPECT_TRUE(found != saved.end() && found->second == value)
            << key << ": saved " << (found == saved.end() ? std::string("nothing") : found->second) << ", expected " << value;
    }
    for (const auto& [key, value] : saved)
        EXPECT_TRUE(expected.count(key)) << key << ": saved " << value << ", not expected";

    // On the screen: the game goes on in the room below the screen, and shows what was done.
    Start();
    Play();
    EXPECT_EQ(Controller()->GetCurrentLocationName(), room);
    EXPECT_EQ(State(), "play");
    const bool bought = row.deed == Deed::kPurchase;
    EXPECT_EQ(Controller()->mInventory.FindHeldItemByName("inv_lantern") != nullptr, bought);
    if (row.screen == Screen::kShop) {
        ClickOn(Gui("shop_button"), 0);
        ASSERT_NO_FATAL_FAILURE(WaitForState("shop"));
        cObject* screen = cShopState::Get()->GetScreen();
        EXPECT_EQ(Counter(), bought ? "0" : "5");
        EXPECT_EQ(Seen(screen->FindChild("bought_words", true)), bought);
        EXPECT_EQ(screen->FindChild("lantern", false)->FindGraphics("sold")->IsVisible(), bought);
    }
    if (row.screen == Screen::kPuzzle) {
        ASSERT_NO_FATAL_FAILURE(Through({715, 240}, "puzzle"));
        const bool moved = row.deed == Deed::kTileMoved;
        EXPECT_EQ(Seen(Find("puzzle", "tile_4")), moved);
        EXPECT_EQ(Seen(Find("puzzle", "tile_loose")), !moved);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DemoOverlaysAtExit, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<stOverlayRow>& info) { return std::string(info.param.name); });

// --- Every kind of state the demo's locations run in ---

// The interface's three buttons and the screens they open, the shop first (its purchase is then
// part of the game the other two are opened over).
struct stScreenKind {
    const char* button;
    const char* state;  // the state of the screen
    const char* close;  // its close button: on the screen, or in the interface
};
const stScreenKind kScreenKinds[] = {
    {"shop_button", "shop", "close"},
    {"awards_button", "achievements", "close"},
    {"collections_button", "collections", "collections_close"},
};

// Whether each kind of state of the demo's locations shows the interface's three buttons (the
// menus, the credits and the replay screens draw no interface).
const std::map<std::string, bool> kButtonsShown = {
    {"main_menu", false},
    {"credits", false},
    {"hocollector", false},
    {"mgcollector", false},
    {"play", true},
    {"hog", true},
    {"hog_by_form", true},
    {"hog_pairs", true},
    {"matchthree", true},
    {"collection_puzzle", true},
    {"minigame_devilslock", true},
    {"minigame_coat_of_arms", true},
    {"minigame_coat_of_arms_multiple_stages", true},
    {"minigame_erasing", true},
    {"minigame_stones", true},
    {"minigamestones_destroyable", true},
    {"minigame_round_balls", true},
    {"minigame_hands_pawns", true},
    {"minigame_hands_pawns_planarn", true},
    {"minigame_puzzle_bear", true},
};

std::vector<std::string> Kinds() {
    std::vector<std::string> kinds;
    for (const auto& [kind, shown] : kButtonsShown) kinds.push_back(kind);
    return kinds;
}

// What the save holds after a quit, and what the next start shows of the game: where it goes
// on, the lantern and the shop's count.
struct stAfterQuit {
    std::map<std::string, std::string> saved;
    std::string location, state, lantern, money;
};

class DemoOverlaysOverEveryState : public OverlayWalks, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        OverlayWalks::SetUp();
        drawEvery = 8;
    }
    bool ButtonsSeen() const {
        for (const stScreenKind& s : kScreenKinds)
            if (!Seen(Gui(s.button))) return false;
        return true;
    }
    cObject* CloseButton(const stScreenKind& s) const {
        const std::string state = s.state;
        if (state == "shop") return cShopState::Get()->GetScreen()->FindChild(s.close, true);
        if (state == "achievements") return cAchievementsState::Get()->GetScreen()->FindChild(s.close, true);
        return Gui(s.close);
    }
    // The screen opened (by its button, or as a script's "SetGameState" enters it), what can be
    // done there done (the shop's lantern bought), the screen closed by its own button first or
    // not, the game ended by a quit; then the save, and the game as the next start's Play shows
    // it. The program runs on into that game.
    void OpenAndQuit(const stScreenKind& s, bool closeFirst, bool byScript, stAfterQuit* after) {
        ASSERT_TRUE(ButtonsSeen());
        if (byScript) {
            ASSERT_TRUE(SetGameStateByName(s.state));
        } else {
            ClickOn(Gui(s.button), 0);
        }
        ASSERT_NO_FATAL_FAILURE(WaitForState(s.state));
        if (std::string(s.state) == "shop") {
            ASSERT_NO_FATAL_FAILURE(Do(Deed::kPurchase));
        } else {
            Frames(20);
        }
        if (closeFirst) {
            ClickOn(CloseButton(s), 0);
            ASSERT_NO_FATAL_FAILURE(WaitUntilLeft(s.state));
        }
        ASSERT_NO_FATAL_FAILURE(Quit());
        after->saved = Saved();
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Play());
        after->location = Controller()->GetCurrentLocationName();
        after->state = State();
        after->lantern = Controller()->mInventory.FindHeldItemByName("inv_lantern") ? "held" : "not held";
        after->money = std::to_string(cShopState::Get()->GetMoney());
    }
    // From the title to the location, then each screen in turn over it, each time with the game
    // ended and started again (and the way back to the location walked where the game goes on
    // elsewhere: a board and a puzzle return to their room).
    void EveryScreenOver(const std::string& location, bool closeFirst, std::vector<stAfterQuit>* afters) {
        const DoorMap doors = DemoDoors();
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(WalkTo(WayTo(doors, "main_menu", location), true));
        for (const stScreenKind& s : kScreenKinds) {
            SCOPED_TRACE(s.state);
            const std::string at = Controller()->GetCurrentLocationName();
            if (at != location) {
                ASSERT_NO_FATAL_FAILURE(WalkTo(WayTo(doors, at, location), false));
            }
            afters->emplace_back();
            ASSERT_NO_FATAL_FAILURE(OpenAndQuit(s, closeFirst, false, &afters->back()));
        }
        Shutdown();
    }
};

// Compares what the quit with the screen open left with what the same walk left with the screen
// closed first.
void ExpectTheSame(const stAfterQuit& open, const stAfterQuit& closed) {
    EXPECT_EQ(open.location, closed.location);
    EXPECT_EQ(open.state, closed.state);
    EXPECT_EQ(open.lantern, closed.lantern);
    EXPECT_EQ(open.money, closed.money);
    ExpectTheSameSave(open.saved, closed.saved);
}

TEST(DemoOverlaysOverEveryStateRows, EveryKindOfStateOfTheLocationsHasARow) {
    GX50::TPathResolver::SetGameFolder(TestEnv::DataDir() + "/../../demo");
    std::set<std::string> kinds;
    for (const auto& [id, kind] : DemoLocationStates()) kinds.insert(kind);
    GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
    ASSERT_FALSE(kinds.empty());
    for (const std::string& kind : kinds) EXPECT_TRUE(kButtonsShown.count(kind)) << kind << " has no row";
}

// Over each kind that shows the buttons, each screen ended by a quit while open (the shop with
// the lantern bought) leaves the game the same walk leaves with the screen closed first: the same
// save, and the next start goes on in the same room with the purchase kept. Where the buttons are
// not drawn, a click where they stand opens nothing.
TEST_P(DemoOverlaysOverEveryState, EachScreenEndedOpenLeavesTheGameAsClosedFirst) {
    const std::string kind = GetParam();
    const std::string location = LocationOfEachKind()[kind];
    ASSERT_FALSE(location.empty()) << kind;

    if (!kButtonsShown.at(kind)) {
        Start();
        ASSERT_NO_FATAL_FAILURE(WalkTo(WayTo(DemoDoors(), "main_menu", location), false));
        const std::string state = State();
        for (const stScreenKind& s : kScreenKinds) {
            ClickOn(Gui(s.button), 20);
            EXPECT_EQ(State(), state) << s.button << " at " << location;
            EXPECT_EQ(Controller()->GetCurrentLocationName(), location) << s.button;
        }
        return;
    }
    std::vector<stAfterQuit> closed, open;
    ASSERT_NO_FATAL_FAILURE(EveryScreenOver(location, true, &closed));
    FromThePlayers();
    ASSERT_NO_FATAL_FAILURE(EveryScreenOver(location, false, &open));
    ASSERT_EQ(open.size(), closed.size());
    for (size_t i = 0; i < open.size(); ++i) {
        SCOPED_TRACE(std::string(kScreenKinds[i].state) + " open at the quit");
        ExpectTheSame(open[i], closed[i]);
        EXPECT_EQ(open[i].saved["game_shop/lantern"], "true");
        EXPECT_EQ(open[i].lantern, "held");
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DemoOverlaysOverEveryState, ::testing::ValuesIn(Kinds()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// A script's "SetGameState" opens the shop over the hall: the game's end goes back through the
// history as the close button does, and the purchase is kept.
TEST_F(DemoOverlaysOverEveryState, TheShopEnteredByAScriptOverAGameInPlayGoesBackAtTheEnd) {
    const std::vector<std::string> way{"main_menu", "hall"};
    stAfterQuit closed, open;
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(WalkTo(way, true));
    ASSERT_NO_FATAL_FAILURE(OpenAndQuit(kScreenKinds[0], true, true, &closed));
    Shutdown();
    FromThePlayers();
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(WalkTo(way, true));
    ASSERT_NO_FATAL_FAILURE(OpenAndQuit(kScreenKinds[0], false, true, &open));
    ExpectTheSame(open, closed);
    EXPECT_EQ(open.saved["game_shop/lantern"], "true");
    EXPECT_EQ(open.lantern, "held");
}

// The pairs room played again from its card on the wing's replay screen: a screen open over it
// at the game's end saves the game as the in-game menu's Quit in that room saves it (the
// player's own game, going on at the replay screen).
TEST_F(DemoOverlaysOverEveryState, AScreenOverARoomReplayedFromItsCardSavesAsTheMenusQuitThere) {
    // Up to the room started again from its card (the replay's lines before it is solved again).
    auto toTheReplayedRoom = [&] {
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Play());
        ASSERT_NO_FATAL_FAILURE(PlayScript(ReadDemoFile("replay_ho_screen.txt"), 900));
        ASSERT_EQ(Controller()->GetCurrentLocationName(), "pairs_room");
        ASSERT_TRUE(Controller()->mUseReplayVariables);
        ASSERT_TRUE(ButtonsSeen());
    };
    ASSERT_NO_FATAL_FAILURE(toTheReplayedRoom());
    ASSERT_NO_FATAL_FAILURE(MenuQuit());
    const std::map<std::string, std::string> byTheMenu = Saved();
    ASSERT_EQ(byTheMenu.at("game_controller/current_location"), "ho_screen");

    FromThePlayers();
    ASSERT_NO_FATAL_FAILURE(toTheReplayedRoom());
    ClickOn(Gui("awards_button"), 0);
    ASSERT_NO_FATAL_FAILURE(WaitForState("achievements"));
    ASSERT_NO_FATAL_FAILURE(Quit());
    ExpectTheSameSave(Saved(), byTheMenu);
}

} // namespace
