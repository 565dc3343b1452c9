// The demo's awards, collections, shop and puzzle (demo/replay_awards.txt): the chest raises an
// award whose panel shows, the achievements screen opens over the hall and closes again (as do
// the collections and the shop, each at its red button), the garden's flowers fill their
// collection page, the cellar's coin pays for the shop's lantern, and the garden's box opens
// the tile puzzle, which can be solved and leads back to the garden.
#include "DemoFixture.h"

#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"
#include "states/cAchievementsState.h"
#include "states/cCollectionsState.h"
#include "states/cShopState.h"

#include <fstream>
#include <functional>
#include <sstream>

namespace {

class DemoAwards : public DemoGameInEnglish {
protected:
    // Runs frames 1..last of the script; the state and location of every frame.
    std::vector<std::string> Play(const std::string& script, unsigned last) {
        std::vector<std::string> where;
        onFrame = [&](unsigned) {
            where.push_back((app.mCurrentState ? app.mCurrentState->GetName() : std::string("none")) + "@" +
                            controller->GetCurrentLocationName());
        };
        Replay(script, last);
        onFrame = nullptr;
        return where;
    }
    cObject* Gui(const std::string& name) { return controller->mGuiRoot->FindChild(name, true); }
};

TEST_F(DemoAwards, TheChestRaisesItsAwardAndTheScreenOpensOverTheHallAndCloses) {
    const std::vector<std::string> where = Play(ReadDemoFile("replay_awards.txt"), 240);
    cAchievementsState* achievements = cAchievementsState::Get();
    ASSERT_NE(achievements, nullptr);
    EXPECT_TRUE(achievements->FindAward("award_chest")->IsUnlocked());
    EXPECT_FALSE(achievements->FindAward("award_flowers")->IsUnlocked());
    EXPECT_EQ(where[120], "achievements@hall");
    EXPECT_EQ(where[239], "play@hall");
    EXPECT_TRUE(Gui("award_message")->visible);
    // Unclicked, the announcement closes by itself and leaves the hall's floor free.
    Play("", 330);
    EXPECT_FALSE(Gui("award_message")->visible);
}

// Each of the three screens opens at its button on the right edge and closes at its red button;
// then the game goes on underneath: a click on the garden door leads into the garden.
TEST_F(DemoAwards, EachScreenClosesAtItsCloseButtonAndTheGameGoesOn) {
    struct Case {
        const char* button;
        const char* state;
        std::function<cObject*()> close;
    };
    const Case cases[] = {
        {"awards_button", "achievements", [] { return cAchievementsState::Get()->GetScreen()->FindChild("close", true); }},
        {"collections_button", "collections", [this] { return Gui("collections_close"); }},
        {"shop_button", "shop", [] { return cShopState::Get()->GetScreen()->FindChild("close", true); }},
    };
    auto click = [&](cObject* object, unsigned frames) {
        const GX50::TRect r = ScreenRect(object);
        unsigned f = 5;
        return Play(ReplayClick(f, (r.left + r.right) / 2, (r.top + r.bottom) / 2, 3, 0), frames);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Enter("hall");
        EXPECT_EQ(click(Gui(c.button), 60).back(), std::string(c.state) + "@hall");
        cObject* close = c.close();
        ASSERT_NE(close, nullptr);
        ASSERT_TRUE(close->IsVisibleInHierarchy());
        EXPECT_EQ(click(close, 60).back(), "play@hall");
        EXPECT_EQ(Play("5 move 680 300\n8 down 680 300\n10 up 680 300\n", 90).back(), "play@garden");
    }
}

TEST_F(DemoAwards, TheGardenFlowersFillTheirPageAndRaiseTheGardenersAward) {
    Play(R"(
        5 move 680 300
        8 down 680 300
        10 up 680 300
        90 move 290 440
        93 down 290 440
        95 up 290 440
        110 move 390 470
        113 down 390 470
        115 up 390 470
        125 move 390 470
        128 down 390 470
        130 up 390 470
    )", 150);
    cCollectionsState* collections = cCollectionsState::Get();
    ASSERT_NE(collections, nullptr);
    EXPECT_EQ(collections->GetLastCompletedGroup(), "garden_flowers");
    EXPECT_EQ(cAchievementsState::Get()->FindAward("award_flowers")->value, 2);
    EXPECT_TRUE(Gui("collections_message")->visible);
}

// The cellar's coin: the money notice shows the gain on its plate and closes by itself, so that
// it stays over no room.
TEST_F(DemoAwards, TheMoneyNoticeClosesByItself) {
    Enter("cellar");
    bool shownAfterTheCoin = false;
    onFrame = [&](unsigned frame) {
        if (frame == 40) shownAfterTheCoin = Gui("shop_money_message")->visible;
    };
    Replay("5 move 538 570\n8 down 538 570\n10 up 538 570\n", 300);
    onFrame = nullptr;
    EXPECT_TRUE(shownAfterTheCoin);
    EXPECT_FALSE(Gui("shop_money_message")->visible);
}

TEST_F(DemoAwards, TheCellarCoinPaysAndTheGardenBoxOpensThePuzzle) {
    cShopState* shop = cShopState::Get();
    ASSERT_NE(shop, nullptr);
    shop->IncMoneyValue(5, nullptr);
    EXPECT_EQ(shop->GetMoney(), 5);
    const std::vector<std::string> where = Play(R"(
        5 move 680 300
        8 down 680 300
        10 up 680 300
        90 move 750 250
        93 down 750 250
        95 up 750 250
    )", 160);
    EXPECT_EQ(where[60], "play@garden");
    EXPECT_EQ(where[159], "collection_puzzle@puzzle");
    cObject* puzzle = controller->GetLocationRoot("puzzle");
    cObject* loose = puzzle->FindChild("tile_loose", true);
    cObject* placed = puzzle->FindChild("tile_4", true);
    ASSERT_NE(loose, nullptr);
    ASSERT_NE(placed, nullptr);
    // The loose tile lies beside the board, a quarter turned; dragged only part way into the
    // empty place (400, 300) it stays where it is dropped.
    auto drag = [&](int x0, int y0, int x1, int y1) {
        std::string script = "5 move " + std::to_string(x0) + " " + std::to_string(y0) + "\n8 down " + std::to_string(x0) + " " +
                             std::to_string(y0) + "\n";
        for (int i = 1; i <= 10; ++i)
            script += std::to_string(9 + i) + " move " + std::to_string(x0 + (x1 - x0) * i / 10) + " " +
                      std::to_string(y0 + (y1 - y0) * i / 10) + "\n";
        script += "22 up " + std::to_string(x1) + " " + std::to_string(y1) + "\n";
        Play(script, 40);
    };
    EXPECT_NEAR(loose->GetRotation(), 90.0f, 0.01f);
    drag(670, 270, 570, 410);
    EXPECT_TRUE(loose->visible);
    EXPECT_FALSE(placed->visible);
    EXPECT_FALSE(controller->GetFlag("puzzle_tile_placed"));
    // Dropped into it, the tile is put in its place, still turned.
    drag(570, 410, 470, 370);
    EXPECT_TRUE(controller->GetFlag("puzzle_tile_placed"));
    EXPECT_FALSE(loose->visible);
    EXPECT_TRUE(placed->visible);
    EXPECT_NEAR(placed->GetRotation(), 90.0f, 0.01f);
    // Each click turns it a quarter round; upright, the picture is whole and the box opens.
    for (float angle : {180.0f, 270.0f, 0.0f}) {
        EXPECT_FALSE(controller->GetFlag("puzzle_solved")) << angle;
        Play("5 move 470 370\n8 down 470 370\n10 up 470 370\n", 20);
        EXPECT_NEAR(placed->GetRotation(), angle, 0.01f);
    }
    EXPECT_TRUE(controller->GetFlag("puzzle_solved"));
    Play("", 40);
    EXPECT_TRUE(puzzle->FindChild("puzzle_done", true)->visible);
    // Solved, it turns no more.
    Play("5 move 470 370\n8 down 470 370\n10 up 470 370\n", 20);
    EXPECT_NEAR(placed->GetRotation(), 0.0f, 0.01f);
    Play("5 move 60 550\n8 down 60 550\n10 up 60 550\n", 80);
    EXPECT_EQ(controller->GetCurrentLocationName(), "garden");
    EXPECT_EQ(app.mCurrentState->GetName(), "play");
    cObject* box = controller->GetLocationRoot("garden")->FindChild("puzzle_box", true);
    EXPECT_TRUE(box->FindGraphics("open")->IsVisible());
    EXPECT_FALSE(box->FindGraphics("picture")->IsVisible());
}

// The shop: the mouse on the lantern shows what a click does and what it costs; bought with the
// cellar's coin, the lantern goes into the inventory and the screen says so (and keeps saying so),
// and the mouse on it offers it no more. The award badges beside it are named.
TEST_F(DemoAwards, TheShopSaysWhatItSellsAndWhereTheBoughtLanternWent) {
    Enter("cellar");
    auto click = [&](int x, int y, unsigned frames) {
        Play(ReplayLine(1, "move", x, y) + ReplayLine(4, "down", x, y) + ReplayLine(6, "up", x, y), frames);
    };
    auto textOf = [](cObject* object, const char* graphics) {
        cGraphics* g = object ? object->FindGraphics(graphics) : nullptr;
        return g && g->GetTextPart() ? g->GetTextPart()->GetShownText() : std::string();
    };
    auto seen = [](cObject* object) { return object && object->visible && object->IsVisibleInHierarchy(); };
    click(538, 570, 60);  // the coin on the floor: five coins
    click(772, 182, 60);  // the shop's round button
    cShopState* shop = cShopState::Get();
    ASSERT_NE(shop, nullptr);
    cObject* screen = shop->GetScreen();
    ASSERT_TRUE(screen && screen->IsVisibleInHierarchy());
    cObject* lantern = screen->FindChild("lantern", false);
    cObject* tooltip = screen->FindChild("tooltip", true);
    ASSERT_NE(lantern, nullptr);
    ASSERT_NE(tooltip, nullptr);
    EXPECT_NE(textOf(screen->FindChild("awards_label", true), "text").find("awards"), std::string::npos);

    const GX50::TRect ware = ScreenRect(lantern);
    const int x = (ware.left + ware.right) / 2, y = (ware.top + ware.bottom) / 2;
    Play(ReplayLine(1, "move", x, y), 20);
    ASSERT_TRUE(seen(tooltip));
    EXPECT_EQ(textOf(tooltip, "label") + " " + textOf(tooltip, "count") + " " + textOf(tooltip, "unit"), "Buy it for 5 coins");

    cObject* bought = screen->FindChild("bought_words", true);
    ASSERT_NE(bought, nullptr);
    EXPECT_FALSE(seen(bought));
    click(x, y, 60);
    EXPECT_EQ(shop->GetMoney(), 0);
    EXPECT_NE(controller->mInventory.FindItem("inv_lantern"), nullptr) << "the lantern is not in the inventory";
    ASSERT_TRUE(seen(bought));
    EXPECT_NE(textOf(bought, "text").find("inventory"), std::string::npos) << textOf(bought, "text");
    // The mouse leaves and comes back: the lantern is sold, no price shows.
    Play(ReplayLine(1, "move", 20, 20) + ReplayLine(10, "move", x, y), 30);
    EXPECT_FALSE(seen(tooltip));
    EXPECT_TRUE(seen(bought));
}

} // namespace
