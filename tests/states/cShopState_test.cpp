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
// game, or over a board or a screen that returns to one at the game's end, every screen goes back
// as its close would, one after the other, until a state the end saves the game from is current.
// A room replayed from its card is one: not in the game itself, the end saves the game's own
// rooms from there. Over a state out of the game (the menu) only the preferences are saved.
class OverlaysAtExit : public OverlayTest::Overlays {
protected:
    OverlaysAtExit() {
        Place(new cBelowState(StateId::kPlay, "play", true));
        Place(new cBelowState(StateId::kHog, "hog", true));
        // A room replayed from its card: out of the game, but the end saves the game from it.
        Place(new cBelowState(StateId::kHogPairs, "hog_pairs", false))->mSavesAtExit = true;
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
    void Open(const std::string& name, bool byScript = false) {
        if (byScript) {
            ASSERT_TRUE(SetGameStateByName(name));
        } else {
            ASSERT_TRUE(env.app.mCurrentState->CallGlobal(Opener(name), 0, nullptr, nullptr));
        }
        Frame();
        ASSERT_EQ(env.app.mCurrentState->GetName(), name);
    }
    static std::string Opener(const std::string& name) {
        if (name == "shop") return "ShowShop";
        if (name == "achievements") return "ShowAchievements";
        return "ShowCollections";
    }
    // A fresh walk: no history, the states entered in turn.
    void Walk(const std::vector<int>& path) {
        env.app.mStateHistory.clear();
        for (int id : path) SwitchTo(id);
    }
    // The returns of the game's end; then what is current, and whether the end saves the game.
    void ExpectTheEnd(const std::string& end, bool saves) {
        env.app.ReturnToGameAtExit();
        ASSERT_NE(env.app.mCurrentState, nullptr);
        EXPECT_EQ(env.app.mCurrentState->GetName(), end);
        EXPECT_EQ(env.app.mCurrentState->SavesGameAtExit(), saves);
        // What is current needs no further return.
        EXPECT_FALSE(env.app.mCurrentState->NeedsReturnOnExit());
        env.app.mPendingStateId = StateId::kNone;
    }
};

TEST_F(OverlaysAtExit, EveryScreenOverAGameGoesBackDownToTheGame) {
    const char* const overlays[] = {"shop", "achievements", "collections"};
    const struct {
        const char* what;
        std::vector<int> path;  // the states entered before the overlay, the last one below it
        bool byScript;
        const char* end;  // the state current once the returns are done (null: none saves a game)
    } belows[] = {
        {"the play state", {StateId::kPlay}, false, "play"},
        {"a hidden-object scene", {StateId::kPlay, StateId::kHog}, false, "hog"},
        {"the match-three board", {StateId::kPlay, StateId::kMatchThree}, false, "play"},
        {"the collection puzzle", {StateId::kPlay, StateId::kCollectionPuzzle}, false, "play"},
        {"a room replayed from its card", {StateId::kPlay, StateId::kHogPairs}, false, "hog_pairs"},
        {"the main menu", {StateId::kMainMenu}, false, nullptr},
        {"the play state, entered by a script", {StateId::kPlay}, true, "play"},
        {"the main menu, entered by a script", {StateId::kMainMenu}, true, nullptr},
    };
    for (const char* overlay : overlays)
        for (const auto& b : belows) {
            SCOPED_TRACE(std::string(overlay) + " over " + b.what);
            Walk(b.path);
            ASSERT_NO_FATAL_FAILURE(Open(overlay, b.byScript));
            cGameState* top = env.app.mCurrentState;
            // With no game below, the shop and the awards stay; the collections go back to the
            // state below all the same, which decides alone.
            const std::string below = env.app.mStates[b.path.back()]->GetName();
            const std::string stays = std::string(overlay) == "collections" ? below : std::string(overlay);
            ASSERT_NO_FATAL_FAILURE(ExpectTheEnd(b.end ? b.end : stays, b.end != nullptr));
            if (b.end) {
                EXPECT_FALSE(top->IsActive());
            }
        }
}

// Screens opened over each other by their callbacks, as scripts may open them (the demo's are
// modal): each close goes back to the screen it was opened over, which forgets its own state
// below once it has closed, so a screen reached again goes back through the history.
TEST_F(OverlaysAtExit, ScreensOverEachOtherCloseInTurnDownToTheGame) {
    const struct {
        const char* what;
        std::vector<int> path;
        std::vector<const char*> screens;  // opened in turn, each over the one before
        const char* end;
        bool saves;
    } rows[] = {
        {"two screens over the play state", {StateId::kPlay}, {"shop", "achievements"}, "play", true},
        {"two screens over the board", {StateId::kPlay, StateId::kMatchThree}, {"shop", "collections"}, "play", true},
        {"the shop over the awards over the shop, over the play state", {StateId::kPlay},
         {"shop", "achievements", "shop"}, "play", true},
        {"the awards over the shop over the awards, over the play state", {StateId::kPlay},
         {"achievements", "shop", "achievements"}, "play", true},
        {"the collections over the shop over the collections, over the play state", {StateId::kPlay},
         {"collections", "shop", "collections"}, "play", true},
        {"the shop over the collections over the shop, over a room replayed from its card",
         {StateId::kPlay, StateId::kHogPairs}, {"shop", "collections", "shop"}, "hog_pairs", true},
        // No game below: the screens above the first close only as far as a screen that stays.
        {"two screens over the main menu", {StateId::kMainMenu}, {"shop", "achievements"}, "achievements", false},
        {"the shop over the awards over the shop, over the main menu", {StateId::kMainMenu},
         {"shop", "achievements", "shop"}, "shop", false},
        {"the collections over the shop over the collections, over the main menu", {StateId::kMainMenu},
         {"collections", "shop", "collections"}, "main_menu", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Walk(row.path);
        for (const char* screen : row.screens) ASSERT_NO_FATAL_FAILURE(Open(screen));
        ASSERT_NO_FATAL_FAILURE(ExpectTheEnd(row.end, row.saves));
    }
}

// The state below a screen is forgotten only when a script's "SetGameState" enters the screen:
// not when the awards send their PreInit to the screen below them, nor when a script names the
// screen that is current already. The screen then still draws the room below it and its close
// goes back there.
TEST_F(OverlaysAtExit, OnlyAnEntryByAScriptForgetsTheStateBelow) {
    auto* play = static_cast<cBelowState*>(env.app.mStates[StateId::kPlay]);
    for (const char* screen : {"shop", "collections"}) {
        SCOPED_TRACE(std::string("the awards over the ") + screen + ", their PreInit sent below");
        Walk({StateId::kPlay});
        ASSERT_NO_FATAL_FAILURE(Open(screen));
        ASSERT_NO_FATAL_FAILURE(Open("achievements"));
        ASSERT_TRUE(env.app.mCurrentState->CallLocal("SendPreInitToPrevState", 0, nullptr, nullptr));
        cAchievementsState::Get()->GetScreen()->SetVisible(false, 0.0f, false);
        Frames(3);
        ASSERT_EQ(env.app.mCurrentState->GetName(), screen);
        const int renders = play->mRenders;
        env.app.Draw();
        EXPECT_EQ(play->mRenders, renders + 1) << "the room below is drawn";
        ASSERT_NO_FATAL_FAILURE(ExpectTheEnd("play", true));
    }
    for (const char* screen : {"shop", "achievements", "collections"}) {
        SCOPED_TRACE(std::string("a script names the ") + screen + ", current already");
        Walk({StateId::kPlay});
        ASSERT_NO_FATAL_FAILURE(Open(screen));
        ASSERT_TRUE(SetGameStateByName(screen));
        Frame();
        ASSERT_EQ(env.app.mCurrentState->GetName(), screen);
        const int renders = play->mRenders;
        env.app.Draw();
        EXPECT_EQ(play->mRenders, renders + 1) << "the room below is drawn";
        ASSERT_NO_FATAL_FAILURE(ExpectTheEnd("play", true));
    }
    // An entry by a script over another state forgets a state below kept from an earlier opening.
    Walk({StateId::kPlay});
    ASSERT_NO_FATAL_FAILURE(Open("shop"));
    SwitchTo(StateId::kMainMenu);  // left without its close: the shop still remembers the play state
    ASSERT_EQ(cShopState::Get()->GetPreviousStateId(), StateId::kPlay);
    Walk({StateId::kMainMenu});
    ASSERT_NO_FATAL_FAILURE(Open("shop", true));
    EXPECT_EQ(cShopState::Get()->GetPreviousStateId(), StateId::kNone);
    ASSERT_NO_FATAL_FAILURE(ExpectTheEnd("shop", false));
}

} // namespace
