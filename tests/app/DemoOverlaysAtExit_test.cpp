// The overlay screens over a game in play, the game ended with the screen still open (the window
// closed, a quit event and a SIGTERM all come to the program as one quit event): the shop with a
// purchase or with nothing done, the garden box's puzzle with its tile moved, the awards and the
// collections with nothing done. After a new start what was done there is kept and nothing else
// changed, read from the save on disk and from the screen.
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
#include "states/cShopState.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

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

class DemoOverlaysAtExit : public DemoProgramWays, public ::testing::WithParamInterface<stOverlayRow> {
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

} // namespace
