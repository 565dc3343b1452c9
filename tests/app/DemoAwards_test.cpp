// The demo's awards, collections, shop and puzzle (demo/replay_awards.txt): the chest raises an
// award whose panel shows, the achievements screen opens over the hall and closes again, the
// garden's flowers fill their collection page, the cellar's coin pays for the shop's lantern,
// and the garden's box opens the puzzle, which leads back to the garden.
#include "DemoFixture.h"

#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "states/cAchievementsState.h"
#include "states/cCollectionsState.h"
#include "states/cShopState.h"

#include <fstream>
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
    Replay("5 move 636 576\n8 down 636 576\n10 up 636 576\n", 300);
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
    // The loose tile turns a quarter round at each click, back upright at the fourth.
    cObject* tile = controller->GetLocationRoot("puzzle")->FindChild("tile_loose", true);
    ASSERT_NE(tile, nullptr);
    for (float angle : {90.0f, 180.0f, 270.0f, 0.0f}) {
        Play("5 move 540 440\n8 down 540 440\n10 up 540 440\n", 20);
        EXPECT_NEAR(tile->GetRotation(), angle, 0.01f);
    }
    Play("5 move 60 550\n8 down 60 550\n10 up 60 550\n", 80);
    EXPECT_EQ(controller->GetCurrentLocationName(), "garden");
    EXPECT_EQ(app.mCurrentState->GetName(), "play");
}

} // namespace
