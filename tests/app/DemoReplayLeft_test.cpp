// A room or board played again from its card on one of the wing's replay screens, left each way
// the player can leave it: the back arrow to its screen, the map to each place the map offers,
// the in-game menu's Main menu then Play, and its Quit. Wherever the player goes, the replay is
// over: what the player then does there is the game's own, saved and there after a new start,
// while the replayed room or board, the game's flags and the player's own wall stay as they were
// before the replay.
#include "DemoReplayWalks.h"

#include "core/XmlHelpers.h"
#include "framework/TPlatform.h"
#include "framework/TTextGraphic.h"
#include "game/cGameController.h"
#include "gui/cStaticText.h"
#include "minigames/cMinigameCoatOfArms.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "states/StateIds.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

enum class Way { kBackArrow, kMap, kMainMenuThenPlay, kQuit };

struct stWayOut {
    std::string name;
    const stReplayScreen* screen;
    Way way;
    std::string place;  // the map's place (kMap only)
};
void PrintTo(const stWayOut& row, std::ostream* os) { *os << row.name; }

// The places the interface's map leads to, by its markers in the demo's interface file.
std::vector<std::string> MapPlaces() {
    std::vector<std::string> places;
    stXmlDoc config;
    XmlLoadDocument(&config, "game_config.xml");
    std::string gui;
    if (TiXmlNode* controller = config.loaded ? XmlFindPath(config.document, "root/game_controller") : nullptr)
        XmlAttrString(controller, "gui", &gui);
    XmlFreeDocument(&config);
    stXmlDoc doc;
    XmlLoadDocument(&doc, gui.c_str());
    TiXmlNode* root = doc.loaded ? XmlFindPath(doc.document, "root/object") : nullptr;
    for (TiXmlElement* e = root ? root->FirstChildElement("object") : nullptr; e; e = e->NextSiblingElement("object")) {
        if (!e->Attribute("name") || std::string(e->Attribute("name")) != "map") continue;
        DoorMap doors;
        DemoDoorsDetail::CollectDoors("map", e, &doors, 0);
        for (const auto& [to, marker] : doors["map"]) places.push_back(to);
    }
    XmlFreeDocument(&doc);
    return places;
}

// The places the map offers, as the demo's interface has them (a test below holds the list to
// the data).
const char* const kMapPlaces[] = {"cellar", "garden", "hall"};

// Each screen's card with each way out of what it plays again.
std::vector<stWayOut> Rows() {
    std::vector<stWayOut> rows;
    for (const stReplayScreen& screen : kReplayScreens) {
        const std::string of = std::string(screen.room) == "arms" ? "TheWall" : "TheParlour";
        rows.push_back({of + "ByTheBackArrow", &screen, Way::kBackArrow, ""});
        for (const char* place : kMapPlaces) rows.push_back({of + "ByTheMapTo_" + place, &screen, Way::kMap, place});
        rows.push_back({of + "ByMainMenuThenPlay", &screen, Way::kMainMenuThenPlay, ""});
        rows.push_back({of + "ByTheMenusQuit", &screen, Way::kQuit, ""});
    }
    return rows;
}

TEST(DemoReplayLeftRows, EveryPlaceTheMapOffersHasARow) {
    GX50::TPathResolver::SetGameFolder(TestEnv::DataDir() + "/../../demo");
    const std::vector<std::string> places = MapPlaces();
    GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
    EXPECT_EQ(places, std::vector<std::string>(std::begin(kMapPlaces), std::end(kMapPlaces)));
}

// What the player does in the place reached, and what of the game's flags and variables it
// changes ("game_flags/..." and "game_int_vars/..." as saved).
struct stDeed {
    std::string place;
    std::map<std::string, std::string> changes;
};

class DemoReplayLeft : public DemoReplayWalks, public ::testing::WithParamInterface<stWayOut> {
protected:
    void SetUp() override {
        DemoReplayWalks::SetUp();
        drawEvery = 8;
    }

    // The interface's map, and its marker of place, up to the place taking clicks.
    void ByTheMap(const std::string& place) {
        ClickOn(Gui("map_btn"), 20);
        ASSERT_TRUE(Seen(Gui("map"))) << "no map in " << State();
        ClickOn(Gui("map")->FindChild(place, false), 0);
        for (int i = 0; i < 400 && Controller()->GetCurrentLocationName() != place; ++i) Frame();
        ASSERT_EQ(Controller()->GetCurrentLocationName(), place);
        WaitForInput();
        Frames(25);
    }

    // From the replayed room or board, the row's way out, up to the place it leads to.
    void TakeTheWayOut(const stWayOut& row) {
        const stReplayScreen& screen = *row.screen;
        switch (row.way) {
        case Way::kBackArrow:
            ASSERT_NO_FATAL_FAILURE(Leave("back", screen.location));
            break;
        case Way::kMap:
            ASSERT_NO_FATAL_FAILURE(ByTheMap(row.place));
            break;
        case Way::kMainMenuThenPlay:
        case Way::kQuit:
            // Both save the game first, which goes on at the screen.
            if (row.way == Way::kQuit) {
                ASSERT_NO_FATAL_FAILURE(MenuQuit());
            } else {
                ASSERT_NO_FATAL_FAILURE(ToTitle());
            }
            EXPECT_EQ(Saved()["game_controller/current_location"], screen.location);
            EXPECT_EQ(Saved().count("game_flags/arms_replay"), 0u) << "the menu saved the replay's flag";
            if (row.way == Way::kQuit) {
                ASSERT_NO_FATAL_FAILURE(Start());
            }
            ASSERT_NO_FATAL_FAILURE(Play());
            break;
        }
        const std::string reached = row.way == Way::kMap ? row.place : std::string(screen.location);
        EXPECT_EQ(Controller()->GetCurrentLocationName(), reached);
        EXPECT_FALSE(Controller()->GetFlag("arms_replay")) << "the wall's replay goes on";
        EXPECT_FALSE(Controller()->mUseReplayVariables) << "the parlour's replay goes on";
    }

    // Something of the game done where the way out led: in the hall its visit, counted as the
    // player enters (the caller's to tell); in the garden the tile box solved; in the cellar the
    // lever pulled to the end of its track. From the replay screen, the walk to the hall by its
    // doors.
    void DoSomethingThere(stDeed* deed) {
        const int visits = Controller()->GetIntVar("visits");
        std::string place = Controller()->GetCurrentLocationName();
        if (place != "hall" && place != "garden" && place != "cellar") {
            ASSERT_NO_FATAL_FAILURE(WalkTo(WayTo(DemoDoors(), place, "hall"), false));
            place = "hall";
            ASSERT_EQ(Controller()->GetIntVar("visits"), visits + 1) << "the hall's visit is not counted";
        }
        deed->place = place;
        if (place == "garden") {
            ASSERT_NO_FATAL_FAILURE(SolveTheTileBox());
            deed->changes = {{"game_flags/puzzle_tile_placed", "true"},
                             {"game_flags/puzzle_solved", "true"},
                             {"game_int_vars/puzzle_turns", "3"}};
        } else if (place == "cellar") {
            ASSERT_NO_FATAL_FAILURE(PullTheLever());
            deed->changes = {{"game_flags/hatch_opened", "true"}, {"game_flags/lever_just_opened", "true"}};
        }
    }
    // The garden's box: the loose tile carried into the empty place, three clicks turn it
    // upright; then the box's back arrow to the garden.
    void SolveTheTileBox() {
        ASSERT_NO_FATAL_FAILURE(Leave("puzzle_box", "puzzle"));
        Drag(670, 270, 470, 370);
        for (int turn = 0; turn < 3; ++turn) {
            Click(470, 370);
            Frames(20);
        }
        ASSERT_TRUE(Controller()->GetFlag("puzzle_solved"));
        ASSERT_TRUE(Seen(Find("puzzle", "puzzle_done")));
        ASSERT_NO_FATAL_FAILURE(Through(kBackArrow, "garden"));
    }
    // The cellar's lever pressed and carried along its track to the end.
    void PullTheLever() {
        Send(GX50::TEvent::kMouseMove, 240, 250);
        Frames(3);
        Send(GX50::TEvent::kMouseDown, 240, 250);
        Frames(3);
        for (const auto& [x, y] : {std::pair{340, 250}, {445, 250}, {441, 320}, {441, 380}}) {
            Send(GX50::TEvent::kMouseMove, x, y);
            Frames(3);
        }
        Send(GX50::TEvent::kMouseUp, 441, 380);
        Frames(30);
        ASSERT_TRUE(Controller()->GetFlag("hatch_opened"));
    }
    // What the deed left, as the next start shows it: the hall's count of visits; the tile box
    // open, and in it the picture whole; the hatch open.
    void ExpectTheDeedShown(const stDeed& deed) {
        for (const auto& [key, value] : deed.changes) {
            const std::string name = key.substr(key.find('/') + 1);
            if (key.rfind("game_flags/", 0) == 0) {
                EXPECT_EQ(Controller()->GetFlag(name), value == "true") << key;
            }
        }
        if (deed.place == "hall") {
            auto* count = dynamic_cast<GUI::cStaticText*>(Find("hall", "visit_count"));
            ASSERT_TRUE(count && count->GetTextGraphic());
            EXPECT_EQ(count->GetTextGraphic()->GetText(),
                      "Visits to the hall: " + std::to_string(Controller()->GetIntVar("visits")));
        } else if (deed.place == "garden") {
            EXPECT_TRUE(Find("garden", "puzzle_box")->FindGraphics("open")->IsVisible()) << "the tile box is shut";
            ASSERT_NO_FATAL_FAILURE(Leave("puzzle_box", "puzzle"));
            EXPECT_TRUE(Seen(Find("puzzle", "puzzle_done"))) << "the picture is not whole";
            EXPECT_TRUE(Seen(Find("puzzle", "tile_4")));
            EXPECT_NEAR(Find("puzzle", "tile_4")->GetRotation(), 0.0f, 0.01f);
            ASSERT_NO_FATAL_FAILURE(Through(kBackArrow, "garden"));
        } else {
            EXPECT_TRUE(Seen(Find("cellar", "hatch_open"))) << "the hatch is shut";
        }
    }
    // From anywhere in the game, the map to the hall, then the crest up to the player's own wall.
    void ToTheWallFromTheHall() {
        if (Controller()->GetCurrentLocationName() != "hall") {
            ASSERT_NO_FATAL_FAILURE(ByTheMap("hall"));
        }
        ASSERT_NO_FATAL_FAILURE(WalkTo({"hall", "arms"}, false));
    }
};

// The replay is over wherever the player leaves for: the deed done there is saved and shown
// after a new start, which goes on where the player left the game; the replayed room's or board's
// own documents and the game's flags and variables are those saved before the replay but for the
// deed; the flag the wall's card sets is in no save; the player's own wall stays solved.
TEST_P(DemoReplayLeft, WhatThePlayerDoesAfterwardsIsTheGamesOwn) {
    const stWayOut& row = GetParam();
    const stReplayScreen& screen = *row.screen;
    ASSERT_NO_FATAL_FAILURE(WalkToTheScreenOnce(screen, false));
    ASSERT_EQ(beforeTheReplay.count("game_flags/arms_replay"), 0u);
    const int visitsBefore = std::stoi(beforeTheReplay["game_int_vars/visits"]);

    ASSERT_NO_FATAL_FAILURE(FromTheScreen(screen));
    ASSERT_NO_FATAL_FAILURE(LaunchTheCard(screen));
    ASSERT_NO_FATAL_FAILURE(TakeTheWayOut(row));
    stDeed deed;
    ASSERT_NO_FATAL_FAILURE(DoSomethingThere(&deed));
    // The hall is entered once after the replay where the deed is done there, else never.
    const int visits = visitsBefore + (deed.place == "hall" ? 1 : 0);
    deed.changes["game_int_vars/visits"] = std::to_string(visits);
    EXPECT_EQ(Controller()->GetIntVar("visits"), visits);
    ASSERT_NO_FATAL_FAILURE(Quit());

    const std::map<std::string, std::string> saved = Saved();
    EXPECT_EQ(saved.at("game_controller/current_location"), deed.place);
    EXPECT_EQ(saved.count("game_flags/arms_replay"), 0u) << "saved " << saved.at("game_flags/arms_replay");
    for (const std::string& document : screen.own) {
        SCOPED_TRACE("the player's own " + document);
        const std::map<std::string, std::string> before = SavedUnder(beforeTheReplay, document);
        EXPECT_FALSE(before.empty());
        ExpectTheSameSave(SavedUnder(saved, document), before);
    }
    for (const char* document : {"game_flags", "game_int_vars"}) {
        SCOPED_TRACE(document);
        std::map<std::string, std::string> expected = SavedUnder(beforeTheReplay, document);
        for (const auto& [key, value] : deed.changes)
            if (key.rfind(std::string(document) + "/", 0) == 0) expected[key] = value;
        ExpectTheSameSave(SavedUnder(saved, document), expected);
    }

    // A new start goes on where the deed was done, and shows it.
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Play());
    EXPECT_EQ(Controller()->GetCurrentLocationName(), deed.place);
    EXPECT_FALSE(Controller()->GetFlag("arms_replay"));
    EXPECT_EQ(Controller()->GetIntVar("visits"), visits + (deed.place == "hall" ? 1 : 0));
    ASSERT_NO_FATAL_FAILURE(ExpectTheDeedShown(deed));
    if (std::string(screen.room) == "arms") {
        // The player's own wall: solved, no shield to take down, its way back to the hall.
        ASSERT_NO_FATAL_FAILURE(ToTheWallFromTheHall());
        auto* arms = dynamic_cast<cMinigameCoatOfArms*>(app->mStates[IdOf("minigame_coat_of_arms")]);
        ASSERT_NE(arms, nullptr);
        EXPECT_TRUE(arms->IsComplete());
        EXPECT_TRUE(Seen(Find("arms", "arms_won"))) << "the crest is not whole";
        EXPECT_FALSE(Find("arms", "shield_red")->enabled);
        ASSERT_NO_FATAL_FAILURE(Leave("back", "hall"));
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, DemoReplayLeft, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<stWayOut>& info) { return info.param.name; });

} // namespace
