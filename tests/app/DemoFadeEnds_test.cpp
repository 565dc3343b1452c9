// The demo's game ended while a change of location fades out: every kind of change that fades,
// each ended by a quit event and by SIGTERM at the first, a middle and the last frame of its
// fade-out (the change still pending). The next start's Play goes on where the change leads when
// it leads into the game, where the player was when it leads to the title (from a room replayed
// from its card, at the card's replay screen), and never on the title. Then a file left with the
// title or the credits as its place (as an earlier build wrote it): Play goes on at the first
// location with the rest of that game.
#include "DemoWalks.h"

#include "core/cSaveDocument.h"
#include "framework/TEvent.h"
#include "game/cGameController.h"
#include "scene/cObject.h"
#include "states/StateIds.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Where a row's walk starts.
enum class From {
    kNewGame,      // the title's Play for a new player
    kRoomsScreen,  // a game saved on the rooms' replay screen, the parlour solved (its card open)
};

struct stFadeRow {
    const char* name;
    From from;
    // Door by door from there ("main_menu" first: the title's Play) to where the change begins.
    std::vector<std::string> way;
    bool replayed;       // on the replay screen, its card first: the change begins in the replay
    const char* opener;  // an interface button that opens what the change is begun from, or ""
    // What a click on begins the change: an object of the in-game menu, of the interface or of
    // the current location; "" for the location's door to `to`.
    const char* object;
    const char* to;  // where the change leads
    // Where Play goes on after the end.
    const char* nextLocation;
    const char* nextState;
};

void PrintTo(const stFadeRow& row, std::ostream* os) { *os << row.name; }

const stFadeRow kFadeRows[] = {
    // The in-game menu's Main menu: to the title, so the game goes on where the player was.
    {"MainMenuFromARoom", From::kNewGame, {"main_menu", "hall"}, false, "menu_btn", "to_main_menu_btn", "main_menu",
     "hall", "play"},
    {"MainMenuFromTheWall", From::kNewGame, {"main_menu", "hall", "arms"}, false, "menu_btn", "to_main_menu_btn",
     "main_menu", "arms", "minigame_coat_of_arms"},
    // The match-three board goes back to its room at the end, as at rest: its way back takes the
    // place of the change to the title, and the game goes on in the cellar.
    {"MainMenuFromMatchThree", From::kNewGame, {"main_menu", "hall", "cellar", "m3_cellar"}, false, "menu_btn",
     "to_main_menu_btn", "main_menu", "cellar", "play"},
    {"MainMenuFromAReplayedRoom", From::kRoomsScreen, {}, true, "menu_btn", "to_main_menu_btn", "main_menu",
     "ho_screen", "hocollector"},
    // Into the game: it goes on where the change leads.
    {"TheMapToTheGarden", From::kNewGame, {"main_menu", "hall"}, false, "map_btn", "garden", "garden", "garden",
     "play"},
    {"ADoorIntoARoom", From::kNewGame, {"main_menu", "hall"}, false, "", "", "garden", "garden", "play"},
    {"ADoorIntoABoard", From::kNewGame, {"main_menu", "hall"}, false, "", "", "arms", "arms",
     "minigame_coat_of_arms"},
    {"ADoorIntoAReplayScreen", From::kNewGame, {"main_menu", "hall", "wing"}, false, "", "", "ho_screen",
     "ho_screen", "hocollector"},
    {"TheCellarsDoorIntoMatchThree", From::kNewGame, {"main_menu", "hall", "cellar"}, false, "", "", "m3_cellar",
     "m3_cellar", "matchthree"},
    // Into a replay or out of one: the game's own place is the replay screen.
    {"ACard", From::kRoomsScreen, {}, false, "", "complete_pairs_room", "pairs_room", "ho_screen", "hocollector"},
    {"TheBackArrowOutOfAReplayedRoom", From::kRoomsScreen, {}, true, "", "back", "ho_screen", "ho_screen",
     "hocollector"},
};

enum class Moment { kFirst, kMiddle, kLast };
const char* NameOf(Moment moment) {
    return moment == Moment::kFirst ? "the fade's first frame" : moment == Moment::kMiddle ? "a middle frame" : "its last frame";
}

class DemoFadeEnds : public DemoWalks, public ::testing::WithParamInterface<stFadeRow> {
protected:
    void SetUp() override {
        DemoWalks::SetUp();
        drawEvery = 8;
    }

    const stReplayScreen& RoomsScreen() const { return *ReplayScreenOf("hocollector"); }

    // The game saved on the rooms' replay screen with its card open, once for the whole row.
    void SaveOnTheRoomsScreen() {
        FromThePlayers();
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(ToTheReplayScreen(RoomsScreen(), false));
        ASSERT_EQ(Saved()["game_controller/current_location"], RoomsScreen().location);
        roomsScreenFile = TheFile();
        Shutdown();
    }

    // From the start to where the row's change begins, there taking clicks.
    void ToTheChange(const stFadeRow& row) {
        if (row.from == From::kNewGame) {
            FromThePlayers();
            ASSERT_NO_FATAL_FAILURE(Start());
        } else {
            ASSERT_NO_FATAL_FAILURE(StartFrom(roomsScreenFile));
            ASSERT_NO_FATAL_FAILURE(Play());
            ASSERT_EQ(Here(), (stPlace{RoomsScreen().location, IdOf(RoomsScreen().state)}));
        }
        if (!row.way.empty()) {
            ASSERT_NO_FATAL_FAILURE(WalkTo(row.way, false));
        }
        if (row.replayed) {
            ASSERT_NO_FATAL_FAILURE(LaunchTheCard(RoomsScreen()));
        }
        if (*row.opener) ClickOn(Gui(row.opener));
    }
    cObject* WhatBeginsIt(const stFadeRow& row) const {
        const std::string here = Controller()->GetCurrentLocationName();
        if (!*row.object) return Find(here, DemoDoors().at(here).at(row.to));
        if (std::string(row.opener) == "menu_btn") return IngameMenuButton(row.object);
        if (std::string(row.opener) == "map_btn") return Gui("map") ? Gui("map")->FindChild(row.object, true) : nullptr;
        return Find(here, row.object);
    }
    // A click on it, up to the frame at which the change is pending, then on to the moment.
    void BeginTheChange(const stFadeRow& row, Moment moment) {
        cObject* object = WhatBeginsIt(row);
        ASSERT_NE(object, nullptr) << "nothing to click in " << Controller()->GetCurrentLocationName();
        object->InvalidateTransform();
        const GX50::TRect r = object->GetBoundingRect(true);
        ASSERT_FALSE(r.IsEmpty()) << object->GetName();
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        Send(GX50::TEvent::kMouseMove, x, y);
        Frames(3);
        Send(GX50::TEvent::kMouseDown, x, y);
        Frames(2);
        Send(GX50::TEvent::kMouseUp, x, y);
        cGameController* c = Controller();
        for (int i = 0; i < 60 && !(c->IsLocationChangePending() && c->mLocationFadeTimer > 0.0f); ++i) Frame();
        ASSERT_TRUE(c->IsLocationChangePending()) << "no change begun by " << object->GetName();
        ASSERT_EQ(c->mPendingLocation->first, row.to);
        const float until = moment == Moment::kFirst ? 0.0f
                            : moment == Moment::kMiddle ? c->mLocationFadeOutTime / 2.0f
                                                        : c->mLocationFadeOutTime;
        for (int i = 0; i < 120 && c->mLocationFadeTimer < until; ++i) Frame();
        ASSERT_TRUE(c->IsLocationChangePending()) << "the change was carried out before the end";
        ASSERT_GE(c->mLocationFadeTimer, until);
    }

    // The walk, the change begun, the end at the moment; then a new start's Play. Where it goes
    // on (the location and its state's name), and the location the end's save holds.
    void EndDuringTheChange(const stFadeRow& row, Moment moment, bool bySignal, std::string* next, std::string* saved) {
        if (app) Shutdown();
        ASSERT_NO_FATAL_FAILURE(ToTheChange(row));
        ASSERT_NO_FATAL_FAILURE(BeginTheChange(row, moment));
        if (bySignal) {
            ASSERT_NO_FATAL_FAILURE(Terminate());
        } else {
            ASSERT_NO_FATAL_FAILURE(Quit());
        }
        *saved = Saved()["game_controller/current_location"];
        ASSERT_NO_FATAL_FAILURE(Start());
        // A Play that stays on the title fails here, and again in the place compared.
        Play();
        *next = Controller()->GetCurrentLocationName() + " in " + State();
        EXPECT_TRUE(Seen(Controller()->GetCurrentLocationRoot())) << *next << " not shown";
        Shutdown();
    }

    std::string roomsScreenFile;
};

// After each end the game goes on at the place the row names: the location the change leads to
// when it leads into the game, the location left (or its replay screen) when it leads to the
// title. Never on the title, whose Play would otherwise do nothing.
TEST_P(DemoFadeEnds, PlayGoesOnWhereTheChangeLeadsIntoTheGameOrWhereThePlayerWas) {
    const stFadeRow& row = GetParam();
    if (row.from == From::kRoomsScreen) {
        ASSERT_NO_FATAL_FAILURE(SaveOnTheRoomsScreen());
    }
    for (const Moment moment : {Moment::kFirst, Moment::kMiddle, Moment::kLast}) {
        for (const bool bySignal : {false, true}) {
            SCOPED_TRACE(std::string(bySignal ? "SIGTERM" : "a quit") + " at " + NameOf(moment));
            std::string next, saved;
            EndDuringTheChange(row, moment, bySignal, &next, &saved);
            if (app) Shutdown();
            EXPECT_EQ(next, std::string(row.nextLocation) + " in " + row.nextState) << "the end saved \"" << saved << "\"";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, DemoFadeEnds, ::testing::ValuesIn(kFadeRows),
                         [](const ::testing::TestParamInfo<stFadeRow>& info) { return std::string(info.param.name); });

// --- A file whose place is no place of play ---

struct stOutsideRow {
    const char* location;
    int state;
};

class DemoFileAtTheTitle : public DemoWalks, public ::testing::WithParamInterface<stOutsideRow> {
protected:
    // The saved game's place written over, as an earlier build left it.
    static void SavedPlaceBecomes(const stOutsideRow& row) {
        ASSERT_TRUE(EditSavedDocument("Ada", "game_controller", [&](cSaveDocument& controller) {
            // Put adds a member: the old ones go first, or a reader would find them.
            for (const char* key : {"current_location", "current_state"}) controller.GetCurrentObject()->RemoveMember(key);
            controller.PutString("current_location", row.location);
            controller.PutInt("current_state", row.state);
        }));
    }
};

// The lamp lit and the key taken in the hall, the game left by the in-game menu's Quit; the file's
// place then made the title's or the credits'. Play goes on in the hall with the key in the
// inventory, the lamp's flag set and the key gone from the floor, and the log says why.
TEST_P(DemoFileAtTheTitle, PlayGoesOnAtTheFirstLocationWithTheRestOfTheGame) {
    const stOutsideRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Play());
    ASSERT_EQ(Controller()->GetCurrentLocationName(), "hall");
    ClickOn(Find("hall", "lamp"));
    ClickOn(Find("hall", "key"), 60);
    ASSERT_TRUE(Controller()->GetFlag("lamp_note"));
    ASSERT_NE(Controller()->mInventory.FindHeldItemByName("inv_key"), nullptr);
    ASSERT_NO_FATAL_FAILURE(MenuQuit());
    ASSERT_NO_FATAL_FAILURE(SavedPlaceBecomes(row));
    ASSERT_EQ(Saved()["game_controller/current_location"], row.location);

    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(Start());
    Play();
    EXPECT_EQ(Here(), (stPlace{"hall", StateId::kPlay}));
    EXPECT_TRUE(Seen(Controller()->GetCurrentLocationRoot()));
    EXPECT_TRUE(Controller()->GetFlag("lamp_note"));
    EXPECT_NE(Controller()->mInventory.FindHeldItemByName("inv_key"), nullptr);
    EXPECT_FALSE(Find("hall", "key")->visible);
    EXPECT_TRUE(log.Contains("\"" + std::string(row.location) + "\"", "continues at \"hall\""));
}

INSTANTIATE_TEST_SUITE_P(Places, DemoFileAtTheTitle,
                         ::testing::Values(stOutsideRow{"main_menu", StateId::kMainMenu},
                                           stOutsideRow{"credits", StateId::kCredits}),
                         [](const ::testing::TestParamInfo<stOutsideRow>& info) {
                             return std::string(info.param.location);
                         });

} // namespace
