// The stones boards: one-way links, the shuffle, the start announcement, the limits of links
// and needs, the win reported through "ItemOnPlace", putting items back, sorting, a saved board
// built again, bad settings and saves; and the destroyable kind's served places.
#include "MinigameFixture.h"
#include "SwapBoardFixture.h"

#include "core/cSaveDocument.h"
#include "minigames/cMinigameStones.h"
#include "minigames/cMinigameStonesDestroyable.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace MinigameTest;

class Stones : public Minigames {
protected:
    Stones() : Minigames("minigames/stones.xml") {}
    // A fresh room for the next board of a test that plays both kinds.
    void RebuildRoom(int places, int items) {
        app.DeleteStates();
        if (Find("grid")) cObject::Destroy(Room()->RemoveChild(Find("grid")));
        if (Find("items")) cObject::Destroy(Room()->RemoveChild(Find("items")));
        BuildRoom(places, items);
    }
    // places place objects from x 100 every 100 pixels; items i0.. on the first places.
    void BuildRoom(int places, int items) {
        cObject* grid = AddChild(Room(), "grid");
        for (int i = 0; i < places; ++i)
            AddChild(grid, "slot_" + std::to_string(i))->SetPosition(GX50::TVec2(float(100 + 100 * i), 200.0f));
        cObject* row = AddChild(Room(), "items");
        for (int i = 0; i < items; ++i) AddChild(row, "i" + std::to_string(i));
        Room()->Activate();
    }
    template <class T = cMinigameStones>
    T* Make(const std::string& name, bool started = false) {
        return MakeBoard<T>(name, started);
    }
    cObject* Find(const std::string& name) { return Room()->FindChild(name, true); }
    static std::string Layout(const cMinigameStones* board) {
        std::string s;
        for (const stStonePlace& place : board->GetPlaces()) {
            const cObject* item = place.item.Get();
            s += (s.empty() ? "" : " ") + (item ? item->name : std::string("-"));
        }
        return s;
    }
    void Run(float seconds) { RunScene(Room(), seconds); }
};

TEST_F(Stones, ALinkLeadsOneWayOnly) {
    BuildRoom(3, 2);
    auto* board = Make("one_way", true);
    Switch(board);
    WatchedFlags() = {"$can_move", "$no_moves"};
    board->ClickOnItem(Find("i0"));
    EXPECT_EQ(board->GetSelectedPlace(), 0);
    EXPECT_TRUE(Find("slot_2")->enabled);
    EXPECT_FALSE(Find("slot_1")->enabled);
    EXPECT_EQ(Count("i0:OnMessage $can_move"), 1);
    EXPECT_TRUE(board->ClickOnSlot(Find("slot_2")));
    // Counted on its new place at once, before its move ends.
    EXPECT_EQ(Layout(board), "- i1 i0");
    EXPECT_EQ(board->GetSelectedPlace(), -1);
    EXPECT_FALSE(Find("slot_2")->enabled);
    // A moving item cannot be selected; at rest on place 2 it has no way back.
    board->ClickOnItem(Find("i0"));
    EXPECT_EQ(board->GetSelectedPlace(), -1);
    Run(0.6f);
    board->ClickOnItem(Find("i0"));
    EXPECT_EQ(Count("i0:OnMessage $no_moves"), 1);
    EXPECT_FALSE(Find("slot_0")->enabled);
    EXPECT_FALSE(board->ClickOnSlot(Find("slot_0")));
    EXPECT_EQ(Layout(board), "- i1 i0");
}

TEST_F(Stones, TheShuffleNeverMovesAnItemOntoAPlaceNeedingItNorOneWithoutAWayOut) {
    for (int seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE(seed);
        app.DeleteStates();
        cObject::Destroy(Room()->RemoveChild(Find("grid")));
        cObject::Destroy(Room()->RemoveChild(Find("items")));
        BuildRoom(6, 4);
        app.mRandom.Seed(uint64_t(seed));
        auto* board = Make("shuffled");
        Switch(board);
        const auto& places = board->GetPlaces();
        for (size_t p = 0; p < places.size(); ++p) {
            const cObject* item = places[p].item.Get();
            if (!item) continue;
            // Place 3 has no links: its item never leaves.
            if (item->name == "i3") {
                EXPECT_EQ(p, 3u);
            }
            // An item away from its start lies on a place that does not need it.
            if (item->name != "i" + std::to_string(p)) {
                EXPECT_FALSE(places[p].Needs(item)) << item->name;
            }
            EXPECT_EQ(item->GetPosition(), places[p].placeObject.Get()->GetPosition());
        }
    }
}

TEST_F(Stones, TheStartAnnouncementFiresOnRightItemsWithoutCompleting) {
    BuildRoom(3, 2);
    auto* board = Make("one_way", true);
    Switch(board);
    EXPECT_EQ(Count("i0:OnComplete"), 1);
    EXPECT_EQ(Count("slot_0:OnComplete"), 1);
    EXPECT_EQ(Count("i1:OnComplete"), 1);
    EXPECT_TRUE(board->IsStarted());
    EXPECT_FALSE(board->IsComplete());
    // A reported arrival of a right item as none completes nothing either; a real one does.
    board->ItemOnPlace(EventType::kNone, Find("i1"));
    EXPECT_FALSE(board->IsComplete());
    board->CallGlobal("ItemOnPlace", EventType::OnTransformEnd, Find("i1"), nullptr);
    EXPECT_TRUE(board->IsComplete());
    EXPECT_EQ(Count("room:OnSliderMoves"), 1);
}

TEST_F(Stones, ASixteenthLinkOrNeedIsIgnoredAndBadSettingsAreLogged) {
    BuildRoom(17, 17);
    LogCapture log;
    auto* board = Make("crowded");
    Switch(board);
    const stStonePlace& first = board->GetPlaces()[0];
    EXPECT_EQ(first.links.size(), stStonePlace::kMaxSlots);
    EXPECT_EQ(first.links.back(), 15u);
    EXPECT_EQ(first.needed.size(), stStonePlace::kMaxSlots);
    EXPECT_EQ(first.needed.back().Get(), Find("i14"));
    // Negative and too large indices are skipped with a line each; nothing else changed.
    EXPECT_TRUE(log.Contains("link from -1 to 2", "skipped"));
    EXPECT_TRUE(log.Contains("link from 1 to -3", "skipped"));
    EXPECT_TRUE(log.Contains("link from 1 to 17", "skipped"));
    EXPECT_TRUE(log.Contains("place -2", "skipped"));
    EXPECT_TRUE(board->GetPlaces()[1].links.empty());
    EXPECT_TRUE(board->GetPlaces()[1].needed.empty());
    // A mask that cannot be formatted with one place index moves the links in straight lines.
    EXPECT_TRUE(log.Contains("effects_path_mask", "paths_%s.xml"));
    EXPECT_TRUE(board->GetEffectsPathMask().empty());
    EXPECT_EQ(first.linkPaths[0], nullptr);
}

TEST(StonesPathMask, OnlyOneIntegerConversionFormatsAPathFile) {
    struct Case {
        const char* mask;
        bool valid;
    };
    const Case cases[] = {
        {"paths_%d.xml", true},     {"paths_%02d.xml", true}, {"p%%_%u.xml", true},  {"paths.xml", false},
        {"paths_%s.xml", false},    {"%d_%d.xml", false},     {"%n.xml", false},     {"paths_%", false},
        {"%d%%%x.xml", false},      {"%-3i", true},           {"%p.xml", false},     {"%%d.xml", false},
    };
    for (const Case& c : cases) EXPECT_EQ(cMinigameStones::IsPathMaskValid(c.mask), c.valid) << c.mask;
}

TEST_F(Stones, TheMovedItemsArrivalWinsAndItemsGoBackOnReset) {
    BuildRoom(3, 2);
    auto* board = Make("swapped", true);
    Switch(board);
    EXPECT_EQ(Layout(board), "i1 i0 -");
    // Drawn in the z order of their places: place 0's item first, place 1's on top.
    const auto& row = Find("items")->GetChildren();
    EXPECT_EQ(row[0]->name, "i1");
    EXPECT_EQ(row[1]->name, "i0");

    board->ClickOnItem(Find("i1"));
    board->ClickOnSlot(Find("slot_2"));
    ASSERT_NE(Find("i1")->GetController(), nullptr);
    Run(0.3f);
    EXPECT_EQ(Find("i1")->GetPosition(), Find("slot_2")->GetPosition());
    // Back to the start at once: items, positions, and the events that tell the scripts.
    Journal().clear();
    board->CallGlobal("ResetMinigame", EventType::OnMouseClick, nullptr, nullptr);
    EXPECT_EQ(Layout(board), "i1 i0 -");
    EXPECT_EQ(Find("i1")->GetPosition(), Find("slot_0")->GetPosition());
    EXPECT_EQ(Count("i1:OnTransformEnd"), 1);
    EXPECT_EQ(Count("room:OnReset"), 1);

    board->ClickOnItem(Find("i1"));
    board->ClickOnSlot(Find("slot_2"));
    board->ClickOnItem(Find("i0"));
    board->ClickOnSlot(Find("slot_0"));
    board->ItemOnPlace(EventType::OnTransformEnd, Find("i0"));
    EXPECT_FALSE(board->IsComplete());
    Run(0.3f);
    board->ClickOnItem(Find("i1"));
    board->ClickOnSlot(Find("slot_1"));
    board->ItemOnPlace(EventType::OnTransformEnd, Find("i1"));
    EXPECT_TRUE(board->IsComplete());
    // Complete: the handlers that need a started board do nothing.
    board->ClickOnItem(Find("i0"));
    EXPECT_EQ(board->GetSelectedPlace(), -1);
    board->ResetItems();
    EXPECT_EQ(Layout(board), "i0 i1 -");
}

TEST_F(Stones, PlaceItemsOnPlacesPutsEachFirstNeededItemOnItsPlace) {
    BuildRoom(3, 2);
    auto* board = Make("swapped", true);
    Switch(board);
    board->CallGlobal("PlaceItemsOnPlaces", EventType::OnMouseClick, nullptr, nullptr);  // needs a target
    EXPECT_EQ(Layout(board), "i1 i0 -");
    board->CallGlobal("PlaceItemsOnPlaces", EventType::OnMouseClick, Room(), nullptr);
    EXPECT_EQ(Layout(board), "i0 i1 -");
    Run(0.6f);
    EXPECT_EQ(Find("i0")->GetPosition(), Find("slot_0")->GetPosition());
}

TEST_F(Stones, ASavedStartedBoardIsBuiltAndShuffledAgainShowingEveryItem) {
    BuildRoom(6, 4);
    app.mRandom.Seed(3);
    auto* board = Make("shuffled", true);
    Switch(board);
    Find("i2")->SetVisible(false, 0.0f, false);
    cSaveDocument document;
    board->Save(document);
    document.SetCurrentObject(document.GetRoot());
    int count = 0;
    ASSERT_TRUE(document.GetInt("items_num", &count));
    EXPECT_EQ(count, 6);

    app.DeleteStates();
    for (const char* name : {"i0", "i1", "i2", "i3"}) {
        Find(name)->SetVisible(false, 0.0f, false);
        Find(name)->SetEnabled(false, false);
    }
    app.mRandom.Seed(11);
    auto* loaded = Make("shuffled");
    loaded->Load(document);
    EXPECT_EQ(loaded->GetSavedVisibility().size(), 4u);
    EXPECT_FALSE(loaded->GetSavedVisibility().at("i2"));
    Switch(loaded);
    EXPECT_TRUE(loaded->IsStarted());
    // Started: every item is shown and can be clicked; the puzzle restarts from a new shuffle.
    for (const char* name : {"i0", "i1", "i2", "i3"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Find(name)->visible);
        EXPECT_TRUE(Find(name)->enabled);
    }
    EXPECT_FALSE(loaded->IsComplete());
}

TEST_F(Stones, ASavedBoardNotStartedShowsOnlyTheItemsSavedVisible) {
    BuildRoom(3, 2);
    cSaveDocument document;
    document.PutInt("items_num", 2000000000);
    document.PutString("item_01.name", "i1");
    document.PutBool("item_01.visible", true);
    document.PutString("item_00.name", "i0");
    document.PutBool("item_00.visible", false);
    document.SetCurrentObject(document.GetRoot());
    Find("i0")->SetVisible(false, 0.0f, false);
    Find("i1")->SetVisible(false, 0.0f, false);
    LogCapture log;
    auto* board = Make("one_way");
    board->Load(document);
    EXPECT_TRUE(log.Contains("items_num", "4096"));
    Switch(board);
    EXPECT_FALSE(Find("i0")->visible);
    EXPECT_TRUE(Find("i1")->visible);
}

// The reset puts the start stones back whichever stone was selected: the selection goes with
// it, so that no ring stays on a stone and no lit place moves a stone the player never chose.
TEST_F(Stones, TheResetClearsTheSelectionOnEitherBoard) {
    for (const bool destroyable : {false, true}) {
        SCOPED_TRACE(destroyable ? "destroyable" : "stones");
        RebuildRoom(3, 2);
        for (const char* item : {"i0", "i1"}) {
            auto* ring = new cGraphics;
            ring->SetName("selection");
            ring->SetVisible(false, 0.0f);
            Find(item)->AddGraphics(ring, true);
        }
        for (const char* place : {"slot_0", "slot_1", "slot_2"}) Find(place)->AddGraphics(new cGraphics, true);
        cMinigameStones* board = destroyable ? Make<cMinigameStonesDestroyable>("destroy", true) : Make("destroy", true);
        Switch(board);
        // Round the links 0 -> 2 -> 1 -> 0 until the two stones have changed places.
        const std::pair<const char*, const char*> moves[] = {{"i0", "slot_2"}, {"i1", "slot_0"}, {"i0", "slot_1"}};
        for (const auto& [item, place] : moves) {
            board->ClickOnItem(Find(item));
            ASSERT_TRUE(board->ClickOnSlot(Find(place))) << item;
            Run(0.6f);
        }
        ASSERT_EQ(Layout(board), "i1 i0 -");
        board->ClickOnItem(Find("i1"));
        ASSERT_EQ(board->GetSelectedPlace(), 0);
        ASSERT_TRUE(Find("i1")->FindGraphics("selection")->IsVisible());
        ASSERT_TRUE(Find("slot_2")->enabled);

        board->CallGlobal("ResetMinigame", EventType::OnMouseClick, nullptr, nullptr);
        Run(0.6f);
        EXPECT_EQ(Layout(board), "i0 i1 -");
        EXPECT_EQ(board->GetSelectedPlace(), -1);
        for (const char* item : {"i0", "i1"}) EXPECT_FALSE(Find(item)->FindGraphics("selection")->IsVisible()) << item;
        for (const char* place : {"slot_0", "slot_1", "slot_2"}) {
            EXPECT_FALSE(Find(place)->enabled) << place;
            EXPECT_FALSE(Find(place)->GetGraphics()[0]->IsVisible()) << place;
        }
        // Place 0 now holds i0, which was never chosen: the place once lit moves nothing.
        EXPECT_FALSE(board->ClickOnSlot(Find("slot_2")));
        EXPECT_EQ(Layout(board), "i0 i1 -");
        // The board plays on from its start.
        board->ClickOnItem(Find("i0"));
        EXPECT_TRUE(board->ClickOnSlot(Find("slot_2")));
        EXPECT_EQ(Layout(board), "- i1 i0");
    }
}

// A stone on its way is no stone to select, and the reset puts every stone on its start place
// at once, also one still moving: once settled, each stone lies on the place that holds it.
TEST_F(Stones, AResetWhileAStoneMovesLeavesEveryStoneOnItsPlace) {
    for (const bool destroyable : {false, true}) {
        SCOPED_TRACE(destroyable ? "destroyable" : "stones");
        RebuildRoom(3, 2);
        cMinigameStones* board = destroyable ? Make<cMinigameStonesDestroyable>("destroy", true) : Make("destroy", true);
        Switch(board);
        board->ClickOnItem(Find("i0"));
        ASSERT_TRUE(board->ClickOnSlot(Find("slot_2")));
        Run(0.1f);
        board->ClickOnItem(Find("i0"));  // still moving: not selected
        EXPECT_EQ(board->GetSelectedPlace(), -1);
        board->ClickOnItem(Find("i1"));
        ASSERT_TRUE(board->ClickOnSlot(Find("slot_0")));
        Run(0.05f);
        board->CallGlobal("ResetMinigame", EventType::OnMouseClick, nullptr, nullptr);
        Run(1.0f);
        ASSERT_EQ(Layout(board), "i0 i1 -");
        EXPECT_EQ(Find("i0")->GetPosition(), Find("slot_0")->GetPosition());
        EXPECT_EQ(Find("i1")->GetPosition(), Find("slot_1")->GetPosition());
    }
}

class StonesDestroyable : public Stones {};

TEST_F(StonesDestroyable, ServedPlacesStayDoneAndTheLastServiceWins) {
    BuildRoom(3, 2);
    auto* board = Make<cMinigameStonesDestroyable>("destroy", true);
    Switch(board);
    EXPECT_EQ(board->GetPlaceDone(), (std::vector<bool>{false, true, false}));  // place 1 needs nothing
    board->ClickOnItem(Find("i0"));
    board->ClickOnSlot(Find("slot_2"));
    board->CallGlobal("ItemOnPlace", EventType::OnTransformEnd, Find("i0"), nullptr);
    EXPECT_EQ(board->GetPlaceDone(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(Count("slot_2:OnComplete"), 1);
    // Destroyed, the item frees its place; the place stays done.
    Find("i0")->SetVisible(false, 0.0f, false);
    board->ClickOnItem(Find("i1"));
    EXPECT_FALSE(Find("slot_2")->enabled);  // no link from place 1 to 2
    board->ClickOnSlot(Find("slot_0"));
    EXPECT_EQ(board->GetPlaceDone(), (std::vector<bool>{false, true, true}));
    EXPECT_FALSE(board->IsComplete());
    board->CallGlobal("ItemOnPlace", EventType::OnTransformEnd, Find("i1"), nullptr);
    EXPECT_TRUE(board->IsComplete());
    EXPECT_TRUE(controller->GetFlag("destroy_complete"));
}

TEST_F(StonesDestroyable, AHiddenItemsPlaceTakesAMoveAndResetOpensTheServedPlacesAgain) {
    BuildRoom(3, 2);
    auto* board = Make<cMinigameStonesDestroyable>("destroy", true);
    Switch(board);
    board->ClickOnItem(Find("i0"));
    board->ClickOnSlot(Find("slot_2"));
    board->ItemOnPlace(EventType::OnTransformEnd, Find("i0"));
    Find("i0")->SetVisible(false, 0.0f, false);
    // Place 2 holds the hidden i0 and counts as free: i1 reaches it by way of place 0.
    board->ClickOnItem(Find("i1"));
    board->ClickOnSlot(Find("slot_0"));
    Run(0.6f);
    board->ClickOnItem(Find("i1"));
    EXPECT_TRUE(Find("slot_2")->enabled);
    EXPECT_TRUE(board->ClickOnSlot(Find("slot_2")));
    EXPECT_EQ(Layout(board), "- - i1");  // i0 is off the board
    // Reset: start items back, served places with needs open again.
    Journal().clear();
    board->CallGlobal("ResetMinigame", EventType::OnMouseClick, nullptr, nullptr);
    EXPECT_EQ(Layout(board), "i0 i1 -");
    EXPECT_EQ(board->GetPlaceDone(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(Count("i0:OnReset"), 1);
    EXPECT_EQ(Count("room:OnReset"), 1);
}

// The served item hidden by the scripts (at once, half way through a fade-out, or hidden and
// disabled), then the reset: the item stands on its start place in sight and clickable before
// the reset events run, and the board can be won again.
TEST_F(StonesDestroyable, ResetBringsAHiddenServedItemBackSoTheBoardCanBeWonAgain) {
    const struct {
        const char* how;
        float fade;       // the hiding's fade time
        float runBefore;  // seconds run after hiding, before the reset
        bool disabled;
    } cases[] = {
        {"hidden at once", 0.0f, 0.0f, false},
        {"fading out", 0.4f, 0.2f, false},
        {"hidden and disabled", 0.0f, 0.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        app.DeleteStates();
        cObject::Destroy(Room()->RemoveChild(Find("grid")));
        cObject::Destroy(Room()->RemoveChild(Find("items")));
        BuildRoom(3, 2);
        auto* board = Make<cMinigameStonesDestroyable>("destroy", true);
        Switch(board);
        cObject* i0 = Find("i0");
        board->ClickOnItem(i0);
        board->ClickOnSlot(Find("slot_2"));
        board->ItemOnPlace(EventType::OnTransformEnd, i0);
        i0->SetVisible(false, c.fade, false);
        if (c.disabled) i0->SetEnabled(false, false);
        Run(c.runBefore);
        Journal().clear();
        cObject::SetEventObserver([](const cObject* object, int type) {
            Record(object, type);
            if (object->name == "i0" && type == EventType::OnReset && object->visible && object->enabled)
                Journal().push_back("i0 shown and enabled at OnReset");
        });
        board->CallGlobal("ResetMinigame", EventType::OnMouseClick, nullptr, nullptr);
        cObject::SetEventObserver(&Record);
        EXPECT_EQ(Count("i0 shown and enabled at OnReset"), 1);
        EXPECT_EQ(Layout(board), "i0 i1 -");
        EXPECT_EQ(board->GetPlaceDone(), (std::vector<bool>{false, true, false}));
        EXPECT_FLOAT_EQ(i0->GetOpacity(), 1.0f);
        // A fade still running would hide it again.
        Run(0.5f);
        EXPECT_TRUE(i0->visible);
        EXPECT_FLOAT_EQ(i0->GetOpacity(), 1.0f);
        // Served again by the same moves, then the other item: won.
        board->ClickOnItem(i0);
        ASSERT_TRUE(board->ClickOnSlot(Find("slot_2")));
        board->ItemOnPlace(EventType::OnTransformEnd, i0);
        i0->SetVisible(false, 0.0f, false);
        Run(0.6f);
        board->ClickOnItem(Find("i1"));
        ASSERT_TRUE(board->ClickOnSlot(Find("slot_0")));
        board->ItemOnPlace(EventType::OnTransformEnd, Find("i1"));
        EXPECT_TRUE(board->IsComplete());
        controller->SetFlag("destroy_complete", false);
    }
}

TEST_F(StonesDestroyable, ABoardAllDoneFromTheStartCompletesOnItsFirstMove) {
    BuildRoom(3, 2);
    auto* board = Make<cMinigameStonesDestroyable>("all_done", true);
    Switch(board);
    EXPECT_EQ(board->GetPlaceDone(), (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(board->IsComplete());
    board->ClickOnItem(Find("i0"));
    board->ClickOnSlot(Find("slot_2"));
    EXPECT_TRUE(board->IsComplete());
}

} // namespace
