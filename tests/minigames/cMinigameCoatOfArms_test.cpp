// The coat-of-arms board: taking, putting and swapping by clicks, drops, completion on entering,
// on a click and on a drop (never on entering nor on a drop under the suppressed name), the
// skip that hangs every item, the hint on a misplaced item, and a save with an item held.
#include "MinigameFixture.h"
#include "SwapBoardFixture.h"

#include "core/XmlHelpers.h"
#include "core/cSaveDocument.h"
#include "game/cHint.h"
#include "minigames/cCustomMGState.h"
#include "minigames/cMinigameCoatOfArms.h"
#include "minigames/cMinigameCoatOfArmsMultipleStages.h"
#include "minigames/cMinigameStones.h"
#include "minigames/cMinigameStonesDestroyable.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"

#include <string>
#include <vector>

namespace {

using namespace MinigameTest;

class CoatOfArms : public Minigames {
protected:
    CoatOfArms() : Minigames("minigames/coat_of_arms.xml") {
        WatchedFlags() = {"$take", "$swap"};
        BuildRoom();
    }
    void BuildRoom() {
        int x = 100;
        for (const char* name : {"p1", "p2", "p3", "p4"}) {
            AddChild(Room(), name)->SetPosition(GX50::TVec2(float(x), 200.0f));
            x += 100;
        }
        AddChild(Room(), "wall");
        cObject* pieces = AddChild(Room(), "pieces");
        for (const char* name : {"d", "a", "b", "c"}) AddChild(pieces, name);
        Piece("c")->SetPosition(GX50::TVec2(700, 500));
        Room()->Activate();
    }
    cMinigameCoatOfArms* Make(const std::string& name = "minigame_coat_of_arms", bool started = false) {
        return MakeBoard<cMinigameCoatOfArms>(name, started);
    }
    cObject* Piece(const std::string& name) { return Room()->FindChild(name, true); }
    void Click(cMinigameCoatOfArms* board, const std::string& target) {
        board->CallLocal("ClickOnArea", EventType::OnMouseClick, Piece(target), nullptr);
    }
    std::string Held() const { return controller->mHeldObject ? controller->mHeldObject->name : "-"; }
    void Run(float seconds) { RunScene(Room(), seconds); }
};

TEST_F(CoatOfArms, TheBoardIsBuiltFromEveryCoupleAndItemsLieInTheirPlaces) {
    auto* board = Make();
    Switch(board);
    EXPECT_EQ(Currents(board), "b a - d");  // more couples than "items_count" reserves
    EXPECT_EQ(Piece("b")->GetPosition(), Piece("p1")->GetPosition());
    EXPECT_EQ(Piece("a")->GetPosition(), Piece("p2")->GetPosition());
    EXPECT_EQ(Piece("c")->GetPosition(), GX50::TVec2(700, 500));
    // Checked on entering: the wrong items hear "OnMessage", the right one succeeds; the places
    // show what they hold; the background piece is drawn first.
    EXPECT_EQ(Count("b:OnMessage"), 1);
    EXPECT_EQ(Count("d:OnSuccess"), 1);
    EXPECT_EQ(Count("p4:OnSuccess"), 1);
    EXPECT_EQ(Piece("p1")->cursor, "hand");
    EXPECT_EQ(Piece("p3")->cursor, "gears");
    EXPECT_EQ(Piece("pieces")->GetChild(0)->name, "d");
    EXPECT_FALSE(board->IsComplete());  // not started
}

TEST_F(CoatOfArms, ClicksTakePutAndSwap) {
    struct Case {
        const char* what;
        std::vector<std::string> clicks;
        const char* currents;
        const char* held;
    };
    const std::vector<Case> cases = {
        {"take leaves the item recorded in its place", {"p1"}, "b a - d", "b"},
        {"B from P1 onto P2 holding A: B in P2, P1 empty, A in hand", {"p1", "p2"}, "- b - d", "a"},
        {"then P1 takes A", {"p1", "p2", "p1"}, "a b - d", "-"},
        {"an item put back into its own place", {"p1", "p1"}, "b a - d", "-"},
        {"an empty place with nothing in hand changes nothing", {"p3"}, "b a - d", "-"},
        {"an item taken into an empty place", {"p2", "p3"}, "b - a d", "-"},
        {"no place: the taken item goes back", {"p1", "wall"}, "b a - d", "-"},
        {"no place: a displaced item goes into the first empty place", {"p1", "p2", "wall"}, "a b - d", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.DeleteStates();
        controller->SetHeldObject(nullptr, 0.0f);
        for (const char* name : {"a", "b", "c", "d"}) Piece(name)->SetController(nullptr, false);
        auto* board = Make();
        Switch(board);
        Journal().clear();
        for (const std::string& click : c.clicks) Click(board, click);
        EXPECT_EQ(Currents(board), c.currents);
        EXPECT_EQ(Held(), c.held);
    }
}

TEST_F(CoatOfArms, TheEventsOfATakeAndASwap) {
    auto* board = Make();
    Switch(board);
    Journal().clear();
    Click(board, "p3");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"p3:OnFail"}));
    Journal().clear();
    Click(board, "p1");
    EXPECT_EQ(Count("b:OnMessage"), 1);
    EXPECT_EQ(Count("pieces:OnMessage $take"), 1);
    EXPECT_EQ(Piece("pieces")->GetChildren().back()->name, "b");  // drawn on top while held
    EXPECT_FALSE(Piece("b")->enabled);
    Journal().clear();
    Click(board, "p2");
    // b is right in p2; a comes onto the cursor.
    EXPECT_EQ(Count("b:OnSuccess"), 1);
    EXPECT_EQ(Count("p2:OnSuccess"), 1);
    EXPECT_EQ(Count("pieces:OnMessage $swap"), 1);
    EXPECT_EQ(Count("a:OnMessage"), 1);
    EXPECT_TRUE(Piece("b")->enabled);  // put down, it can be taken again
    // b glides to its place over 0.1 s.
    ASSERT_NE(Piece("b")->GetController(), nullptr);
    Run(0.15f);
    EXPECT_EQ(Piece("b")->GetPosition(), Piece("p2")->GetPosition());
    Journal().clear();
    Click(board, "p3");  // a is wrong in p3
    EXPECT_EQ(Count("a:OnFail"), 1);
}

TEST_F(CoatOfArms, TheLastRightClickCompletesTheBoard) {
    auto* board = Make("minigame_coat_of_arms", true);
    Switch(board);
    EXPECT_FALSE(board->IsComplete());
    Click(board, "p1");
    Click(board, "p2");
    EXPECT_FALSE(board->IsComplete());
    Click(board, "p1");  // a into p1; c is still missing from p3
    EXPECT_FALSE(board->IsComplete());
    // c comes in by a drop: it lies in no place, so it takes the first empty one.
    board->CallLocal("OnDrop", EventType::OnDrop, Piece("c"), nullptr);
    EXPECT_EQ(Currents(board), "a b c d");
    EXPECT_TRUE(board->IsComplete());
    EXPECT_TRUE(controller->GetFlag("minigame_coat_of_arms_complete"));
}

TEST_F(CoatOfArms, ADropOfAnItemStillMovingOrHiddenDoesNothing) {
    auto* board = Make("minigame_coat_of_arms", true);
    Switch(board);
    Piece("c")->AnimateChannel(1, 0.5f, false, false, false, GX50::TVec2(0, 0));
    board->CallLocal("OnDrop", EventType::OnDrop, Piece("c"), nullptr);
    EXPECT_EQ(Currents(board), "b a - d");
    Piece("c")->SetController(nullptr, false);
    Piece("c")->SetVisible(false, 0.0f, false);
    board->CallLocal("OnDrop", EventType::OnDrop, Piece("c"), nullptr);
    EXPECT_EQ(Currents(board), "b a - d");
    // A dropped item that lies in a place goes back to it, raising its own flag for the place.
    WatchedFlags() = {"a"};
    board->CallLocal("OnDrop", EventType::OnDrop, Piece("a"), nullptr);
    EXPECT_EQ(Count("p2:OnDrop a"), 1);
    EXPECT_NE(Piece("a")->GetController(), nullptr);
}

TEST_F(CoatOfArms, ABoardRightOnEnteringCompletesUnlessItIsTheSuppressedName) {
    {
        auto* board = Make("arms_right", true);
        Switch(board);
        EXPECT_TRUE(board->IsComplete());
        EXPECT_TRUE(controller->GetFlag("arms_right_complete"));
        EXPECT_EQ(Count("a:OnSuccess"), 1);
    }
    app.DeleteStates();
    auto* springs = Make("minigame_springs", true);
    Switch(springs);
    EXPECT_FALSE(springs->IsComplete());
    EXPECT_EQ(Count("p1:OnSuccess"), 1);  // checked all the same, but nothing completes
    // Nor on a drop...
    springs->CallLocal("OnDrop", EventType::OnDrop, Piece("a"), nullptr);
    EXPECT_FALSE(springs->IsComplete());
    // ...but a click that leaves it right does.
    Click(springs, "p1");
    Click(springs, "p1");
    EXPECT_TRUE(springs->IsComplete());
}

TEST_F(CoatOfArms, TheSkipHangsEveryItemOverAThirdOfASecondTheInternalCompletionDoesNot) {
    auto* board = Make("minigame_coat_of_arms", true);
    Switch(board);
    Click(board, "p1");  // b in hand when the skip comes
    Piece("c")->SetVisible(false, 0.0f, false);
    cObject* skip = Gui("minigame_skip");
    board->CallGlobal("CompleteMinigame", EventType::OnMouseClick, skip, nullptr);
    EXPECT_TRUE(board->IsComplete());
    EXPECT_EQ(Currents(board), "a b c d");
    EXPECT_EQ(Held(), "-");
    EXPECT_TRUE(Piece("c")->visible);
    ASSERT_NE(Piece("a")->GetController(), nullptr);
    EXPECT_FLOAT_EQ(Piece("a")->GetController()->GetDuration(), 0.3f);
    Run(0.25f);
    EXPECT_NE(Piece("a")->GetPosition(), Piece("p1")->GetPosition());
    Run(0.1f);
    for (const char* item : {"a", "b", "c"}) {
        SCOPED_TRACE(item);
        EXPECT_EQ(Piece(item)->GetPosition(), Piece(std::string("p") + char('1' + (item[0] - 'a')))->GetPosition());
    }

    app.DeleteStates();
    Piece("c")->SetController(nullptr, false);
    auto* other = Make("minigame_coat_of_arms", true);
    Switch(other);
    other->CompleteBoard(EventType::kNone, nullptr);
    EXPECT_TRUE(other->IsComplete());
    EXPECT_EQ(Currents(other), "b a - d");
}

TEST_F(CoatOfArms, TheHintPointsAtAMisplacedItemAndTheFrameItBelongsIn) {
    controller->mHint->mHintTime = 1.0f;
    controller->mHint->mCharge = 1.0f;
    auto* board = Make("minigame_coat_of_arms", true);
    Switch(board);
    Piece("p1")->SetEnabled(true, false);
    board->CallGlobal("ShowHint", EventType::OnMouseClick, nullptr, nullptr);
    EXPECT_EQ(controller->mHint->mSecondObject, Piece("p2"));  // b belongs in p2

    // Not started: the play state's hint runs instead (none here), nothing is started.
    app.DeleteStates();
    controller->mHint->Stop();
    controller->mHint->mSecondObject = nullptr;
    controller->mHint->mCharge = 1.0f;
    auto* idle = Make();
    Switch(idle);
    idle->CallGlobal("ShowHint", EventType::OnMouseClick, nullptr, nullptr);
    EXPECT_EQ(controller->mHint->mSecondObject, nullptr);
}

TEST_F(CoatOfArms, ASaveWithAnItemHeldRestoresTheExactPlacement) {
    auto* board = Make("minigame_coat_of_arms", true);
    Switch(board);
    Click(board, "p1");
    Click(board, "p2");  // b in p2, a in hand, p1 and p3 empty
    cSaveDocument document;
    board->Save(document);
    document.SetCurrentObject(document.GetRoot());
    // The held item went into the first empty place before the save.
    EXPECT_EQ(Held(), "-");
    EXPECT_EQ(Currents(board), "a b - d");
    unsigned count = 0;
    ASSERT_TRUE(document.GetUInt("PLACES_CNT", &count));
    EXPECT_EQ(count, 4u);
    std::string place;
    EXPECT_FALSE(document.GetString("item_02.place", &place));  // empty places are not written

    // A fresh board: the saved placement, not the settings', is put on it at its first Enter.
    app.DeleteStates();
    for (const char* name : {"a", "b", "c", "d"}) {
        Piece(name)->SetController(nullptr, false);
        Piece(name)->SetPosition(GX50::TVec2(0, 0));
    }
    auto* loaded = Make();
    loaded->Load(document);
    EXPECT_EQ(loaded->GetSavedPlacements().size(), 3u);
    // Saved again before it was entered: the placement is kept, not lost.
    cSaveDocument again;
    loaded->Save(again);
    again.SetCurrentObject(again.GetRoot());
    Switch(loaded);
    EXPECT_EQ(Currents(loaded), "a b - d");
    EXPECT_EQ(Piece("a")->GetPosition(), Piece("p1")->GetPosition());
    EXPECT_TRUE(loaded->GetSavedPlacements().empty());
    auto* third = new cMinigameCoatOfArms;
    third->Load(again);
    EXPECT_EQ(third->GetSavedPlacements(), (std::map<std::string, std::string>{{"p1", "a"}, {"p2", "b"}, {"p4", "d"}}));
    delete third;
}

TEST_F(CoatOfArms, ABadSavedCountIsBoundedAndMissingKeysAreSkipped) {
    cSaveDocument document;
    document.PutUInt("PLACES_CNT", 4000000000u);
    document.PutString("item_01.place", "p2");
    document.PutString("item_01.item", "b");
    document.PutString("item_02.place", "p3");  // no item: skipped
    document.SetCurrentObject(document.GetRoot());
    LogCapture log;
    auto* board = Make();
    board->Load(document);
    EXPECT_TRUE(log.Contains("PLACES_CNT", "4096"));
    EXPECT_EQ(board->GetSavedPlacements(), (std::map<std::string, std::string>{{"p2", "b"}}));
    Switch(board);
    EXPECT_EQ(Currents(board), "- b - -");
}

TEST_F(CoatOfArms, AnInventoryItemOnTheCursorIsPutAsItsSceneObject) {
    stXmlDoc items;
    XmlParseDocument(&items, R"(<root><item name="c" max_count="3"/></root>)");
    controller->mInventory.LoadItemsFromDocument(&items);
    XmlFreeDocument(&items);
    cGraphics* stack = controller->mInventory.AddItem("c", 2, false);
    ASSERT_NE(stack, nullptr);
    Piece("c")->SetVisible(false, 0.0f, false);
    auto* board = Make("minigame_coat_of_arms", true);
    Switch(board);
    controller->mActiveItem = stack;
    Journal().clear();
    Click(board, "p1");
    // c appears in p1 at once; b comes onto the cursor; one c leaves the inventory and, with
    // one left, comes back to the cursor after the click.
    EXPECT_EQ(Currents(board), "c a - d");
    EXPECT_TRUE(Piece("c")->visible);
    EXPECT_EQ(Piece("c")->GetPosition(), Piece("p1")->GetPosition());
    EXPECT_EQ(Count("c:OnFail"), 1);
    EXPECT_EQ(Held(), "b");
    EXPECT_EQ(controller->mActiveItem, nullptr);
    EXPECT_EQ(controller->mDeferredActiveItem, stack);
    EXPECT_EQ(controller->mInventory.GetItemCount(stack), 1);
}

TEST_F(CoatOfArms, ABoardWhoseLocationWasReloadedKeepsItsPlacement) {
    auto* board = Make("minigame_coat_of_arms", true);
    Switch(board);
    Click(board, "p2");
    Click(board, "p3");
    board->Leave();
    // The location is unloaded with the board's objects in it, and loaded again.
    stLocationRecord& record = controller->mLocations["room"];
    record.root = std::make_unique<cObject>();
    record.root->name = "room";
    record.root->Activate();
    BuildRoom();
    board->Enter();
    EXPECT_EQ(Currents(board), "b - a d");
    EXPECT_EQ(board->GetCouples()[0]->place.Get(), Piece("p1"));
    EXPECT_EQ(Piece("a")->GetPosition(), Piece("p3")->GetPosition());
}

TEST_F(CoatOfArms, TheCustomMinigameStateHostsEveryBoardUnderItsScriptName) {
    BuildStateTable(app);
    auto* custom = dynamic_cast<cCustomMGState*>(app.mStates[StateId::kCustomMinigame]);
    ASSERT_NE(custom, nullptr);
    custom->CreateMinigame("stones_hosted", "minigame_stones", true);
    custom->CreateMinigame("dstones_hosted", "minigamestones_destroyable", true);
    custom->CreateMinigame("staged_hosted", "minigame_coat_of_arms_multiple_stages", true);
    // The name that never completes on entering: its board is right, and stays unfinished.
    custom->CreateMinigame("minigame_springs", "minigame_coat_of_arms", true);
    const auto& hosted = custom->GetMinigames();
    ASSERT_EQ(hosted.size(), 4u);
    EXPECT_NE(dynamic_cast<cMinigameStones*>(hosted.at("stones_hosted").get()), nullptr);
    EXPECT_NE(dynamic_cast<cMinigameStonesDestroyable*>(hosted.at("dstones_hosted").get()), nullptr);
    EXPECT_NE(dynamic_cast<cMinigameCoatOfArmsMultipleStages*>(hosted.at("staged_hosted").get()), nullptr);
    auto* springs = dynamic_cast<cMinigameCoatOfArms*>(hosted.at("minigame_springs").get());
    ASSERT_NE(springs, nullptr);
    EXPECT_EQ(Currents(springs), "a b");
    EXPECT_FALSE(springs->IsComplete());
}

TEST_F(CoatOfArms, LeavingPutsTheItemInHandDown) {
    auto* board = Make("minigame_coat_of_arms", true);
    Switch(board);
    Click(board, "p1");
    ASSERT_EQ(Held(), "b");
    board->Leave();
    EXPECT_EQ(Held(), "-");
    EXPECT_EQ(Currents(board), "- a b d");  // into the first empty place, and only there
}

} // namespace
