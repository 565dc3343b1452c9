#include "states/cShopState.h"

#include "OverlayFixture.h"
#include "app/StateTable.h"
#include "core/cSaveDocument.h"
#include "framework/TTextGraphic.h"
#include "gui/cStaticText.h"
#include "scene/cAnimator.h"
#include "states/cAchievementsState.h"
#include "states/cCollectionsState.h"

#include <iterator>
#include <string>
#include <vector>

namespace {

using OverlayTest::cBelowState;

class Shop : public OverlayTest::Overlays {
protected:
    Shop() {
        play = Place(new cBelowState(StateId::kPlay, "play", true));
        achievements = Place(new cAchievementsState);
        shop = Place(new cShopState);
        EXPECT_TRUE(gc().LoadConfig());
        SwitchTo(StateId::kPlay);
    }

    cObject* Screen() { return shop->GetScreen(); }
    cObject* Item(const std::string& name) { return Screen()->FindChild(name, true); }
    cObject* Message() { return Gui("shop_money_message"); }
    cObject* MessageCounter() { return Message()->FindChild("shop_money_count", true); }
    static std::string CounterText(cObject* counter) {
        auto* label = dynamic_cast<GUI::cStaticText*>(counter);
        return label && label->GetTextGraphic() ? label->GetTextGraphic()->GetText() : std::string("<none>");
    }
    bool Buy(const std::string& name) { return shop->CallLocal("BuyItem", 0, Item(name), nullptr); }

    cBelowState* play = nullptr;
    cAchievementsState* achievements = nullptr;
    cShopState* shop = nullptr;
};

TEST_F(Shop, BuyingTakesThePriceOnceAndRefusesWhatCannotBePaid) {
    ASSERT_TRUE(Screen());
    ASSERT_EQ(shop->GetItems().size(), 2u);
    shop->IncMoneyValue(12, nullptr);

    ASSERT_TRUE(Buy("rope"));  // 3 of 12
    EXPECT_EQ(shop->GetMoney(), 9);
    ASSERT_TRUE(Buy("lamp_oil"));  // 10 of 9: refused
    EXPECT_EQ(gc().GetIntVar("oil_refused"), 1);
    EXPECT_EQ(shop->GetMoney(), 9);

    shop->IncMoneyValue(1, nullptr);
    ASSERT_TRUE(Buy("lamp_oil"));  // exactly the price: nothing left
    EXPECT_EQ(gc().GetIntVar("oil_bought"), 1);
    EXPECT_EQ(shop->GetMoney(), 0);
    EXPECT_EQ(shop->GetShownMoney(), 0);
    EXPECT_TRUE(shop->FindItem("lamp_oil")->bought);
    EXPECT_EQ(CounterText(Screen()->FindChild("shop_money_count", true)), "0");

    shop->IncMoneyValue(50, nullptr);
    ASSERT_TRUE(Buy("lamp_oil"));  // bought already: refused, nothing taken
    EXPECT_EQ(gc().GetIntVar("oil_refused"), 2);
    EXPECT_EQ(gc().GetIntVar("oil_bought"), 1);
    EXPECT_EQ(shop->GetMoney(), 50);

    // A target no item is named after buys nothing.
    cObject stranger;
    stranger.name = "stranger";
    ASSERT_TRUE(shop->CallLocal("BuyItem", 0, &stranger, nullptr));
    EXPECT_EQ(shop->GetMoney(), 50);
}

TEST_F(Shop, NoGainNoMessage) {
    for (int amount : {0, -4}) {
        shop->IncMoneyValue(amount, Item("rope"));
        EXPECT_FALSE(Message()->visible) << amount;
        EXPECT_EQ(MessageCounter()->mDrawHook, nullptr) << amount;
    }
    EXPECT_EQ(shop->GetMoney(), -4);
}

TEST_F(Shop, AGainOfTenCountsUpInTenStepsOfAFiftiethOfASecondOnceTheMessageShowsWhole) {
    shop->IncMoneyValue(10, nullptr);
    ASSERT_TRUE(Message()->visible);
    EXPECT_EQ(shop->GetCountUpStep(), 0.05f);
    EXPECT_EQ(shop->GetShownMoney(), 0);
    EXPECT_EQ(CounterText(MessageCounter()), "0");

    // Not while the message is faded.
    Message()->SetOpacity(0.5f);
    Message()->mUpdateHook(Message(), 0.05f);
    EXPECT_EQ(shop->GetShownMoney(), 0);
    Message()->SetOpacity(1.0f);

    for (int step = 1; step <= 10; ++step) {
        ASSERT_NE(Message()->mUpdateHook, nullptr) << step;
        Message()->mUpdateHook(Message(), 0.05f);
        EXPECT_EQ(shop->GetShownMoney(), step);
    }
    EXPECT_EQ(CounterText(MessageCounter()), "10");
    EXPECT_EQ(Message()->mUpdateHook, nullptr);
}

TEST_F(Shop, AGainThatLeavesTheBalanceBelowWhatIsShownDoesNotCount) {
    shop->IncMoneyValue(-5, nullptr);
    shop->IncMoneyValue(3, nullptr);  // -2, while 0 is shown
    EXPECT_TRUE(Message()->visible);
    EXPECT_EQ(shop->GetCountUpStep(), 0.0f);
    EXPECT_EQ(Message()->mUpdateHook, nullptr);
    EXPECT_EQ(shop->GetMoney(), -2);
}

TEST_F(Shop, TheDropEffectFliesFromTheSourceToTheCounterUntilItEnds) {
    ASSERT_TRUE(shop->GetDropEffect());
    shop->IncMoneyValue(2, nullptr);
    EXPECT_EQ(MessageCounter()->mDrawHook, nullptr);  // no source, no flight

    shop->IncMoneyValue(2, Item("lamp_oil"));
    ASSERT_NE(MessageCounter()->mDrawHook, nullptr);
    EXPECT_EQ(shop->GetDropEffect()->GetPositionCurve().points.size(), 4u);
    for (int i = 0; i < 40 && MessageCounter()->mUpdateHook; ++i) MessageCounter()->mUpdateHook(MessageCounter(), 0.05f);
    EXPECT_EQ(shop->GetDropEffect()->GetState(), cAnimator::kFinished);
    EXPECT_EQ(MessageCounter()->mUpdateHook, nullptr);
    EXPECT_EQ(MessageCounter()->mDrawHook, nullptr);
}

TEST_F(Shop, ASourceWithNothingShownSendsTheDropFromItsPlace) {
    cObject source;
    source.name = "coin";
    source.SetPosition(GX50::TVec2(150.0f, 60.0f));
    auto* picture = new cGraphics;
    picture->SetVisible(false, 0.0f);
    source.AddGraphics(picture, true);
    ASSERT_TRUE(source.GetBoundingRect(true).IsEmpty());
    shop->IncMoneyValue(2, &source);
    const std::vector<GX50::TVec2>& points = shop->GetDropEffect()->GetPositionCurve().points;
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0], GX50::TVec2(150.0f, 60.0f));
    EXPECT_EQ(points[1], GX50::TVec2(662.0f, 60.0f));
    for (int i = 0; i < 40 && MessageCounter()->mUpdateHook; ++i) MessageCounter()->mUpdateHook(MessageCounter(), 0.05f);
}

TEST_F(Shop, MoneyAndBoughtItemsRoundTripThroughTheSaveADebtIncluded) {
    shop->IncMoneyValue(10, nullptr);
    ASSERT_TRUE(Buy("lamp_oil"));
    shop->IncMoneyValue(-7, nullptr);
    cSaveDocument saved;
    shop->Save(saved);
    saved.SetCurrentObject(saved.GetRoot());

    shop->Reset();
    EXPECT_EQ(Screen(), nullptr);
    shop->LoadGui();
    EXPECT_EQ(shop->GetMoney(), 0);
    const int restoredBefore = gc().GetIntVar("oil_restored");
    shop->Load(saved);
    EXPECT_EQ(shop->GetMoney(), -7);
    EXPECT_EQ(shop->GetShownMoney(), -7);
    EXPECT_TRUE(shop->FindItem("lamp_oil")->bought);
    EXPECT_FALSE(shop->FindItem("rope")->bought);
    EXPECT_EQ(gc().GetIntVar("oil_restored"), restoredBefore + 1);
}

TEST_F(Shop, OpeningFromPlaySavesShowsTheAwardsAndReturnsWhenTheScreenHasFaded) {
    achievements->IncAwardValue("award_chest", 1, false);
    shop->IncMoneyValue(4, nullptr);
    ASSERT_TRUE(play->CallGlobal("ShowShop", 0, nullptr, nullptr));
    EXPECT_TRUE(Saved());
    EXPECT_EQ(shop->GetPreviousStateId(), StateId::kPlay);
    Frame();
    ASSERT_EQ(env.app.mCurrentState, shop);
    EXPECT_TRUE(Screen()->visible);
    EXPECT_TRUE(GraphicsShown(Screen()->FindChild("achievement_items", true)->FindChild("award_chest", true), "unlocked"));
    EXPECT_EQ(CounterText(Screen()->FindChild("shop_money_count", true)), "4");
    const int renders = play->mRenders;
    env.app.Draw();
    EXPECT_EQ(play->mRenders, renders + 1);

    // The price tooltip.
    ASSERT_TRUE(shop->CallLocal("ShowItemTooltip", 0, Item("lamp_oil"), nullptr));
    EXPECT_EQ(TextOf(Screen()->FindChild("tooltip", true), "count"), "10");

    Frames(8);
    Screen()->SetVisible(false, 0.2f, false);
    Frame();
    EXPECT_EQ(env.app.mCurrentState, shop);
    Frames(8);
    EXPECT_EQ(env.app.mCurrentState, play);
}

// The price stands right above its item on screen, also when the screen with the tooltip
// inside it stands away from the display's corner.
TEST_F(Shop, ThePriceStandsAboveItsItemWhereverTheScreenStands) {
    ASSERT_TRUE(play->CallGlobal("ShowShop", 0, nullptr, nullptr));
    Frame();
    cObject* tooltip = Screen()->FindChild("tooltip", true);
    for (const GX50::TVec2 at : {GX50::TVec2(0.0f, 0.0f), GX50::TVec2(190.0f, 150.0f)}) {
        SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.y));
        Screen()->SetPosition(at);
        Screen()->InvalidateTransform();
        ASSERT_TRUE(shop->CallLocal("ShowItemTooltip", 0, Item("lamp_oil"), nullptr));
        GX50::TRect area;
        Item("lamp_oil")->GetArea(area, Item("lamp_oil")->IsAreaRelative());
        const GX50::TRect tip = tooltip->GetBoundingRect(true);
        ASSERT_FALSE(tip.IsEmpty());
        EXPECT_EQ(tip.bottom, area.top);
        EXPECT_NEAR(double(tip.left) + double(tip.right), double(area.left) + double(area.right), 1.0);
    }
}

TEST_F(Shop, TheScriptActionPaysFromTheObjectThatGaveTheMoney) {
    stLocationRecord& record = gc().mLocations["room"];
    record.root = ObjectTest::Parse(R"(<root><object name="room">
        <object name="coin"><event type="OnMouseClick"><action type="IncMoneyValue" value="5"/></event></object>
        </object></root>)");
    record.root->FindChild("coin", true)->FireEvent(EventType::OnMouseClick, false);
    EXPECT_EQ(shop->GetMoney(), 5);
    EXPECT_TRUE(Message()->visible);
    EXPECT_NE(MessageCounter()->mDrawHook, nullptr);
}

// The game's end with an overlay open (the shop, the awards, the collections), however it was
// opened (its button's callback, a script's "SetGameState") and whatever stands below it: over a
// game in play, or over a board or a screen that returns to one at the game's end, every screen
// goes back as its close would, one after the other, until a game in play is current and is
// saved. Over a state out of the game (the menu, a replayed scene) no game is current at the
// end: only the preferences are saved.
class OverlaysAtExit : public OverlayTest::Overlays {
protected:
    OverlaysAtExit() {
        Place(new cBelowState(StateId::kPlay, "play", true));
        Place(new cBelowState(StateId::kHog, "hog", true));
        Place(new cBelowState(StateId::kHogPairs, "hog_pairs", false));  // a replay: not in the game
        Place(new cBelowState(StateId::kMainMenu, "main_menu", false));
        // A board and a puzzle: out of the game themselves, back to the play state at the end.
        Place(new cBelowState(StateId::kMatchThree, "matchthree", false))->mReturnTo = StateId::kPlay;
        Place(new cBelowState(StateId::kCollectionPuzzle, "collection_puzzle", false))->mReturnTo = StateId::kPlay;
        Place(new cAchievementsState);
        Place(new cShopState);
        Place(new cCollectionsState);
        EXPECT_TRUE(gc().LoadConfig());
    }
    // Opens the overlay by its button's callback, or by a script's "SetGameState".
    void Open(const std::string& opener, const std::string& name, bool byScript) {
        if (byScript) {
            ASSERT_TRUE(SetGameStateByName(name));
        } else {
            ASSERT_TRUE(env.app.mCurrentState->CallGlobal(opener, 0, nullptr, nullptr));
        }
        Frame();
        ASSERT_EQ(env.app.mCurrentState->GetName(), name);
    }
};

TEST_F(OverlaysAtExit, EveryScreenOverAGameInPlayGoesBackDownToTheGame) {
    const struct {
        const char* opener;
        const char* name;
    } overlays[] = {{"ShowShop", "shop"}, {"ShowAchievements", "achievements"}, {"ShowCollections", "collections"}};
    const struct {
        const char* what;
        std::vector<int> path;  // the states entered before the overlay, the last one below it
        int under;              // another overlay opened between them: its index in overlays, or -1
        bool byScript;
        int end;  // the state current once the returns are done (kNone: the overlay itself)
    } belows[] = {
        {"the play state", {StateId::kPlay}, -1, false, StateId::kPlay},
        {"a hidden-object scene", {StateId::kPlay, StateId::kHog}, -1, false, StateId::kHog},
        {"the match-three board", {StateId::kPlay, StateId::kMatchThree}, -1, false, StateId::kPlay},
        {"the collection puzzle", {StateId::kPlay, StateId::kCollectionPuzzle}, -1, false, StateId::kPlay},
        {"a replayed scene", {StateId::kMainMenu, StateId::kHogPairs}, -1, false, StateId::kNone},
        {"the main menu", {StateId::kMainMenu}, -1, false, StateId::kNone},
        {"the play state, entered by a script", {StateId::kPlay}, -1, true, StateId::kPlay},
        {"the main menu, entered by a script", {StateId::kMainMenu}, -1, true, StateId::kNone},
        {"another screen over the board", {StateId::kPlay, StateId::kMatchThree}, 0, false, StateId::kPlay},
        {"another screen over the main menu", {StateId::kMainMenu}, 1, false, StateId::kNone},
    };
    for (size_t o = 0; o < std::size(overlays); ++o)
        for (const auto& b : belows) {
            const auto& overlay = overlays[o];
            // The other screen is never the overlay itself.
            const int under = b.under < 0 ? -1 : int((size_t(b.under) + (size_t(b.under) == o ? 1 : 0)) % std::size(overlays));
            SCOPED_TRACE(std::string(overlay.name) + " over " + b.what);
            env.app.mStateHistory.clear();
            for (int id : b.path) SwitchTo(id);
            if (under >= 0) {
                ASSERT_NO_FATAL_FAILURE(Open(overlays[under].opener, overlays[under].name, false));
            }
            ASSERT_NO_FATAL_FAILURE(Open(overlay.opener, overlay.name, b.byScript));
            cGameState* top = env.app.mCurrentState;

            env.app.ReturnToGameAtExit();
            ASSERT_NE(env.app.mCurrentState, nullptr);
            const bool gameEnds = b.end != StateId::kNone;
            EXPECT_EQ(env.app.mCurrentState->IsInGame(), gameEnds) << env.app.mCurrentState->GetName();
            if (gameEnds) {
                EXPECT_EQ(env.app.mCurrentState->GetId(), b.end);
                EXPECT_FALSE(top->IsActive());
            } else if (overlay.name != std::string("collections") && under < 0) {
                // Nothing to go back to: the screen stays (the collections go back to the state
                // below, which decides alone).
                EXPECT_EQ(env.app.mCurrentState, top);
            }
            // What is current needs no further return.
            EXPECT_FALSE(env.app.mCurrentState->NeedsReturnOnExit() && env.app.mCurrentState->IsInGame());
            env.app.mPendingStateId = StateId::kNone;
        }
}

TEST_F(OverlaysAtExit, ScreensThatNameEachOtherAsTheStateBelowEndTheReturns) {
    SwitchTo(StateId::kMainMenu);
    ASSERT_NO_FATAL_FAILURE(Open("ShowShop", "shop", false));
    ASSERT_NO_FATAL_FAILURE(Open("ShowAchievements", "achievements", false));
    ASSERT_NO_FATAL_FAILURE(Open("ShowShop", "shop", false));  // the shop over the awards over the shop
    EXPECT_FALSE(env.app.mCurrentState->NeedsReturnOnExit());
    env.app.ReturnToGameAtExit();
    ASSERT_NE(env.app.mCurrentState, nullptr);
    EXPECT_FALSE(env.app.mCurrentState->IsInGame());
}

} // namespace
