// The overlay screens over a game in play, the game ended with the screen still open (the window
// closed, a quit event and a SIGTERM all come to the program as one quit event): the shop with a
// purchase or with nothing done, the garden box's puzzle with its tile moved, the awards and the
// collections with nothing done. After a new start what was done there is kept and nothing else
// changed, read from the save on disk and from the screen. Then every kind of state the demo's
// locations run in, reached by its doors: each screen its buttons open there, ended by a quit,
// leaves the game the same walk leaves with the screen closed by its own button first; over a
// replayed room, where no game is in play, the end saves none.
#include "DemoLocationFiles.h"
#include "DemoProgramWays.h"

#include "core/cPrefs.h"
#include "core/cSaveDocument.h"
#include "framework/TEvent.h"
#include "framework/TPlatform.h"
#include "framework/TPrefsDB.h"
#include "framework/TTextGraphic.h"
#include "game/cGameController.h"
#include "gui/cStaticText.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "states/cAchievementsState.h"
#include "states/cCollectionsState.h"
#include "states/cShopState.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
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
      {"game_inventory/inv_lantern", "1"},
      {"game_flags/shop_lantern_bought", "true"}}},
    {"TheShopWithNothingDone", Screen::kShop, Deed::kNothing, {}},
    {"ThePuzzleWithItsTileMoved", Screen::kPuzzle, Deed::kTileMoved, {{"game_flags/puzzle_tile_placed", "true"}}},
    {"TheAwardsWithNothingDone", Screen::kAwards, Deed::kNothing, {}},
    {"TheCollectionsWithNothingDone", Screen::kCollections, Deed::kNothing, {}},
};

// The records of the game that the overlays and their deeds touch, and where the game goes on.
const char* const kRecords[] = {"game_shop",  "game_awards",   "game_collections", "game_inventory",
                                "game_flags", "game_int_vars", "game_goals",       "game_abilities"};

void Flatten(const std::string& prefix, const cSaveDocument::Value& value, std::map<std::string, std::string>& out) {
    if (value.IsObject()) {
        for (auto m = value.MemberBegin(); m != value.MemberEnd(); ++m)
            Flatten(prefix + "/" + m->name.GetString(), m->value, out);
        return;
    }
    std::string text;
    if (value.IsBool()) text = value.GetBool() ? "true" : "false";
    else if (value.IsInt()) text = std::to_string(value.GetInt());
    else if (value.IsNumber()) text = std::to_string(value.GetDouble());
    else if (value.IsString()) text = value.GetString();
    else text = "?";
    out[prefix] = text;
}

// The helpers of the overlay walks: the save read back, the screens opened, the deeds done.
class OverlayWalks : public DemoProgramWays {
protected:
    // The player's saved records as the next start reads them from disk.
    static std::map<std::string, std::string> Saved() {
        std::map<std::string, std::string> saved;
        cPrefs prefs;
        prefs.Load();
        const int index = prefs.FindProfile("Ada");
        if (index < 0 || !prefs.GetDatabase()->SetCurrentUser(index)) return saved;
        for (const char* key : kRecords) {
            cSaveDocument document;
            if (prefs.LoadDocument(key, &document) && document.GetCurrentObject())
                Flatten(key, *document.GetCurrentObject(), saved);
        }
        cSaveDocument controller;
        std::string location;
        if (prefs.LoadDocument("game_controller", &controller) && controller.GetString("current_location", &location))
            saved["game_controller/current_location"] = location;
        return saved;
    }

    cObject* Gui(const std::string& name) const { return Controller()->FindGuiObject(name); }
    static bool Seen(const cObject* object) { return object && object->visible && object->IsVisibleInHierarchy(); }
    std::string State() const { return app->mCurrentState ? app->mCurrentState->GetName() : std::string("none"); }
    void WaitForState(const std::string& state) {
        for (int i = 0; i < 300 && State() != state; ++i) Frame();
        ASSERT_EQ(State(), state);
        Frames(40);
    }

    // The game walked to the room of the screen (with the cellar's coin for the shop), the
    // screen opened over it.
    void OpenTheScreen(Screen screen) {
        switch (screen) {
        case Screen::kShop:
            ASSERT_NO_FATAL_FAILURE(Through({390, 530}, "cellar"));
            Click(538, 570);  // the coin on the floor: five coins
            Frames(60);
            ASSERT_EQ(cShopState::Get()->GetMoney(), 5);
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
        case Deed::kPurchase: {
            cObject* screen = cShopState::Get()->GetScreen();
            ClickOn(screen->FindChild("lantern", false), 60);
            ASSERT_TRUE(Seen(screen->FindChild("bought_words", true)));
            ASSERT_EQ(Counter(), "0");
            break;
        }
        case Deed::kTileMoved:
            Drag(670, 270, 470, 370);
            Frames(20);
            ASSERT_TRUE(Controller()->GetFlag("puzzle_tile_placed"));
            ASSERT_TRUE(Seen(Find("puzzle", "tile_4")));
            break;
        }
    }
    // The shop's count of the player's money.
    static std::string Counter() {
        auto* counter = dynamic_cast<GUI::cStaticText*>(cShopState::Get()->GetScreen()->FindChild("shop_money_count", true));
        return counter && counter->GetTextGraphic() ? counter->GetTextGraphic()->GetText() : std::string("(no counter)");
    }
    // The quit event, then the program's end.
    void Quit() {
        Send(GX50::TEvent::kQuit, 0, 0);
        ASSERT_TRUE(GX50::TPlatform::IsExiting());
        Shutdown();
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
    std::map<std::string, std::string> expected = Saved();
    ASSERT_FALSE(expected.empty()) << "no saved game";
    ASSERT_EQ(expected["game_controller/current_location"], room);
    for (const auto& [key, value] : row.changes) {
        if (value == "-") expected.erase(key);
        else expected[key] = value;
    }
    ASSERT_NO_FATAL_FAILURE(Do(row.deed));
    ASSERT_NO_FATAL_FAILURE(Quit());

    // What the new start reads (its own play, a visit to the room counted, saves again).
    const std::map<std::string, std::string> saved = Saved();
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

// The doors of the demo: for each location, the objects a click on which goes to another
// location, read from the locations' files. The title's Play leads to the hall.
using DoorMap = std::map<std::string, std::map<std::string, std::string>>;  // from -> to -> object

// The location an event's actions go to whatever the game's flags say ("GotoLocation", or
// "OpenPuzzles" with the puzzle's location), leaving out those under a condition.
bool LeadsTo(TiXmlElement* node, std::string* target, int depth) {
    if (depth > 256) return false;
    for (TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement()) {
        // A child's own doors are its own; a conditional one need not open.
        if (e->ValueStr() == "object" || e->ValueStr() == "if") continue;
        const std::string type = e->Attribute("type") ? e->Attribute("type") : "";
        const char* function = e->Attribute("function");
        if (e->ValueStr() == "action" && type == "GotoLocation" && e->Attribute("location")) {
            *target = e->Attribute("location");
            return true;
        }
        if (e->ValueStr() == "action" && type == "CallFunction" && function && std::string(function) == "OpenPuzzles" &&
            e->Attribute("arguments")) {
            *target = e->Attribute("arguments");
            return true;
        }
        if (LeadsTo(e, target, depth + 1)) return true;
    }
    return false;
}

void CollectDoors(const std::string& location, TiXmlElement* node, DoorMap* doors, int depth) {
    if (depth > 256) return;
    for (TiXmlElement* e = node->FirstChildElement("object"); e; e = e->NextSiblingElement("object")) {
        std::string target;
        for (TiXmlElement* event = e->FirstChildElement("event"); event && target.empty(); event = event->NextSiblingElement("event"))
            if (const char* type = event->Attribute("type"); type && std::string(type) == "OnMouseClick") LeadsTo(event, &target, 0);
        if (!target.empty() && target != location && e->Attribute("name") && !(*doors)[location].count(target))
            (*doors)[location][target] = e->Attribute("name");
        CollectDoors(location, e, doors, depth + 1);
    }
}

DoorMap DemoDoors() {
    DoorMap doors;
    ForEachDemoLocationFile([&](const std::string& id, TiXmlDocument* document) {
        if (TiXmlElement* root = document->FirstChildElement("root")) CollectDoors(id, root, &doors, 0);
    });
    doors["main_menu"]["hall"] = "play_btn";
    return doors;
}

// The shortest way by doors from one location to another: the locations passed, from first.
// Empty when none leads there.
std::vector<std::string> WayTo(const DoorMap& doors, const std::string& from, const std::string& location) {
    std::map<std::string, std::string> cameFrom{{from, ""}};
    std::deque<std::string> open{from};
    while (!open.empty()) {
        const std::string at = open.front();
        open.pop_front();
        if (at == location) {
            std::vector<std::string> way;
            for (std::string step = at; !step.empty(); step = cameFrom[step]) way.insert(way.begin(), step);
            return way;
        }
        const auto found = doors.find(at);
        if (found == doors.end()) continue;
        for (const auto& [to, object] : found->second)
            if (cameFrom.emplace(to, at).second) open.push_back(to);
    }
    return {};
}

// The first listed location of each kind of state, by the list of the demo.
std::map<std::string, std::string> LocationOfEachKind() {
    std::map<std::string, std::string> first;
    for (const auto& [id, kind] : DemoLocationStates()) first.emplace(kind, id);
    return first;
}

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
    // Door by door along the way (from the title: its Play, then the cellar's coin picked up
    // when asked, for the shop).
    void WalkTo(const std::vector<std::string>& way, bool coin) {
        ASSERT_FALSE(way.empty()) << "no way";
        const DoorMap doors = DemoDoors();
        for (size_t i = 0; i + 1 < way.size(); ++i) {
            const std::string& from = way[i];
            const std::string& to = way[i + 1];
            if (from == "main_menu" && to == "hall") {
                ASSERT_NO_FATAL_FAILURE(Play());
                if (coin) {
                    ASSERT_NO_FATAL_FAILURE(ThroughDoor(doors, "hall", "cellar"));
                    Click(538, 570);  // the coin on the floor: five coins
                    Frames(60);
                    ASSERT_EQ(cShopState::Get()->GetMoney(), 5);
                    ASSERT_NO_FATAL_FAILURE(ThroughDoor(doors, "cellar", "hall"));
                }
                continue;
            }
            ASSERT_NO_FATAL_FAILURE(ThroughDoor(doors, from, to));
        }
    }
    void ThroughDoor(const DoorMap& doors, const std::string& from, const std::string& to) {
        const std::string door = doors.at(from).at(to);
        // A notice (an award reached, money gained) may stand over the door: clicked away first.
        for (const char* notice : {"award_message", "shop_money_message"})
            if (Seen(Gui(notice))) ClickOn(Gui(notice), 20);
        ClickOn(Find(from, door), 0);
        for (int i = 0; i < 400 && Controller()->GetCurrentLocationName() != to; ++i) Frame();
        ASSERT_EQ(Controller()->GetCurrentLocationName(), to) << "through " << from << "'s " << door;
        WaitForInput();
        Frames(25);
    }
    // The text of a file of the demo folder.
    static std::string ReadDemoText(const std::string& name) {
        std::ifstream in(TestEnv::DataDir() + "/../../demo/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The mouse lines of a replay script (docs/headless.md) before frame last, one frame of the
    // program a frame of the script.
    void PlayScript(const std::string& script, unsigned last) {
        std::istringstream lines(script);
        unsigned frame = 1;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            unsigned at = 0;
            std::string event;
            int x = 0, y = 0;
            if (!(words >> at >> event >> x >> y) || at >= last) continue;
            for (; frame < at; ++frame) Frame();
            if (event == "move") Send(GX50::TEvent::kMouseMove, x, y);
            else if (event == "down") Send(GX50::TEvent::kMouseDown, x, y);
            else if (event == "up") Send(GX50::TEvent::kMouseUp, x, y);
        }
        for (; frame < last; ++frame) Frame();
    }
    bool ButtonsSeen() const {
        for (const stScreenKind& s : kScreenKinds)
            if (!Seen(Gui(s.button))) return false;
        return true;
    }
    // Until the state is no longer the screen's, and a little more.
    void WaitUntilLeft(const std::string& state) {
        for (int i = 0; i < 300 && State() == state; ++i) Frame();
        ASSERT_NE(State(), state);
        Frames(40);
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
    // The program started again from the players made before the test.
    void FromThePlayers() {
        RemovePrefs();
        MakePlayers(Players());
    }
};

// Compares what the quit with the screen open left with what the same walk left with the screen
// closed first.
void ExpectTheSame(const stAfterQuit& open, const stAfterQuit& closed) {
    EXPECT_EQ(open.location, closed.location);
    EXPECT_EQ(open.state, closed.state);
    EXPECT_EQ(open.lantern, closed.lantern);
    EXPECT_EQ(open.money, closed.money);
    for (const auto& [key, value] : closed.saved) {
        const auto found = open.saved.find(key);
        EXPECT_TRUE(found != open.saved.end() && found->second == value)
            << key << ": saved " << (found == open.saved.end() ? std::string("nothing") : found->second)
            << ", closed first " << value;
    }
    for (const auto& [key, value] : open.saved)
        EXPECT_TRUE(closed.saved.count(key)) << key << ": saved " << value << ", nothing when closed first";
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

// The pairs room played again from its card on the wing's replay screen: no game is in play
// there, and a screen open over it at the game's end saves none.
TEST_F(DemoOverlaysOverEveryState, AScreenOverARoomReplayedFromItsCardSavesNoGameAtTheEnd) {
    Start();
    Play();
    // Up to the room started again from its card (the replay's lines before it is solved again).
    ASSERT_NO_FATAL_FAILURE(PlayScript(ReadDemoText("replay_ho_screen.txt"), 900));
    ASSERT_EQ(Controller()->GetCurrentLocationName(), "pairs_room");
    ASSERT_TRUE(Controller()->mUseReplayVariables);
    ASSERT_TRUE(ButtonsSeen());
    const std::map<std::string, std::string> before = Saved();
    ASSERT_FALSE(before.empty());
    ClickOn(Gui("awards_button"), 0);
    ASSERT_NO_FATAL_FAILURE(WaitForState("achievements"));
    ASSERT_NO_FATAL_FAILURE(Quit());
    EXPECT_EQ(Saved(), before);
}

} // namespace
