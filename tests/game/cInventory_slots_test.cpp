// The inventory's slot strip, item flights, the item on the cursor and its use on scene objects,
// over the fixture game of tests/data/game/inventory (a strip 400 wide with a stride of 80).
#include "game/LocationFixture.h"

#include "core/XmlHelpers.h"
#include "framework/DisplayFixture.h"
#include "core/cSaveDocument.h"
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "scene/cAnimator.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"
#include "framework/TTextGraphic.h"
#include "gui/cFrame.h"
#include "gui/cStaticText.h"
#include "scene/ObjectTestSupport.h"

#include <limits>

using LocationTest::Journal;
using LocationTest::Locations;

namespace {

class Inventory : public Locations {
protected:
    Inventory() : Locations("game/inventory/config.xml") {}

    void SetUp() override {
        ASSERT_TRUE(DisplayTest::Up());
        ASSERT_TRUE(gc().LoadConfig());
        gc().ChangeLocation("room", 0.0f, 0.0f, 0);
        Frame();
        Journal().clear();
    }

    cInventory& inv() { return gc().mInventory; }
    cObject* Slot(size_t i) { return i < inv().GetSlots().size() ? inv().GetSlots()[i] : nullptr; }
    cObject* Gui(const std::string& name) { return gc().mGuiRoot->FindChild(name, true); }
    std::string CountText(size_t i) {
        cGraphics* count = Slot(i)->FindGraphics("count");
        if (!count->IsVisible()) return "hidden";
        return count->GetTextPart() ? count->GetTextPart()->GetShownText() : "?";
    }
    // Every slot at its place, every flight landed.
    void Settle() {
        inv().UpdateScroll(std::numeric_limits<float>::max());
        Frames(60);
    }
    // Clicks the middle of slot i (strip 100..500, 500..580).
    void ClickSlot(int i) { Click(100 + 80 * i + 30, 530); }
};

TEST_F(Inventory, StripCountsVisibleSlotsAndScrollsToANewItem) {
    EXPECT_EQ(inv().GetVisibleSlotCount(), 5);
    cObject* left = Gui("inv_left");
    cObject* right = Gui("inv_right");
    for (const char* name : {"inv_a", "inv_b", "inv_c", "inv_d", "inv_key"}) inv().AddItem(name, 1, false);
    EXPECT_EQ(inv().GetFirstVisibleIndex(), 0);
    EXPECT_FALSE(left->enabled);
    EXPECT_FALSE(right->enabled);
    // A sixth item scrolls the strip so that it shows.
    inv().AddItem("inv_coin", 1, false);
    ASSERT_EQ(inv().GetSlots().size(), 6u);
    EXPECT_EQ(inv().GetFirstVisibleIndex(), 1);
    EXPECT_TRUE(left->enabled);
    EXPECT_FALSE(right->enabled);
    EXPECT_EQ(inv().GetItemInSlot(Slot(5)), inv().FindHeldItemByName("inv_coin"));
    EXPECT_EQ(inv().GetSlotOfItem(inv().FindHeldItemByName("inv_a")), Slot(0));

    inv().ScrollLeft();
    EXPECT_EQ(inv().GetFirstVisibleIndex(), 0);
    EXPECT_FALSE(left->enabled);
    EXPECT_TRUE(right->enabled);
    inv().ScrollLeft();  // nothing further
    EXPECT_EQ(inv().GetFirstVisibleIndex(), 0);
    inv().ScrollRight();
    inv().ScrollRight();
    EXPECT_EQ(inv().GetFirstVisibleIndex(), 1);

    // Removing the first item while scrolled lowers the first index with it.
    gc().RemoveInventoryItem("inv_a", false);
    EXPECT_EQ(inv().GetFirstVisibleIndex(), 0);
    EXPECT_EQ(inv().GetSlots().size(), 5u);
    EXPECT_EQ(inv().GetItemInSlot(Slot(0)), inv().FindHeldItemByName("inv_b"));
}

TEST_F(Inventory, SlotsSlideWithoutOvershootAndSayWhenTheyComeAndGo) {
    for (const char* name : {"inv_a", "inv_b", "inv_c", "inv_d", "inv_key", "inv_coin"}) inv().AddItem(name, 1, false);
    Settle();
    gc().SetIntVar("appeared", 0);
    gc().SetIntVar("disappeared", 0);
    // Sliding one slot to the right: every slot moves by 80, the first comes into view.
    inv().ScrollLeft();
    const float before = Slot(1)->GetPosition().x;
    bool passed = false;
    for (int frame = 0; frame < 200; ++frame) {
        inv().UpdateScroll(0.016f);
        if (Slot(1)->GetPosition().x > 100.0f + 2 * 80.0f) passed = true;
    }
    EXPECT_FALSE(passed);
    EXPECT_EQ(Slot(1)->GetPosition().x, before + 80.0f);
    EXPECT_EQ(inv().GetSlotScrollOffset(Slot(1)).x, 0.0f);
    // The first slot came into view once, the sixth went out of it once.
    EXPECT_EQ(gc().GetIntVar("appeared"), 1);
    EXPECT_EQ(gc().GetIntVar("disappeared"), 1);
    EXPECT_TRUE(Slot(0)->enabled);
    EXPECT_FALSE(Slot(5)->enabled);
}

TEST_F(Inventory, CounterFollowsItsThreeRules) {
    inv().AddItem("inv_coin", 1, false);  // max_count 3
    EXPECT_EQ(CountText(0), "1/3");
    inv().AddItem("inv_coin", 2, false);
    EXPECT_EQ(CountText(0), "3/3");
    inv().RemoveItem("inv_coin");
    EXPECT_EQ(CountText(0), "2/2");
    inv().RemoveItem("inv_coin");
    EXPECT_EQ(CountText(0), "hidden");  // max_count - used is 1: one piece, no counter
    inv().AddItem("inv_a", 3, false);     // max_count 1 with three held
    EXPECT_EQ(CountText(1), "3");
    inv().AddItem("inv_key", 1, false);
    EXPECT_EQ(CountText(2), "hidden");
}

// An icon with an animation of its own keeps it at the fitted size: its scale keys carry the
// fit once, however often the item leaves its slot and comes back.
TEST_F(Inventory, SlotSignalFitsTheIconsOwnAnimation) {
    cGraphics* key = inv().AddItem("inv_key", 1, false);  // 40 x 20 into a box of 60: fit 1.5
    ASSERT_NE(key, nullptr);
    cController* pulse = cController::FromPool();
    pulse->AddKey(cController::kScale, 0.0f, 100.0f, 100.0f);
    pulse->AddKey(cController::kScale, 1.0f, 200.0f, 200.0f);
    key->SetController(pulse, false);
    pulse->SetTime(0.5f);
    auto keyAt = [&](int i) {
        float x = 0.0f, y = 0.0f, t = 0.0f;
        pulse->GetKey(cController::kScale, i, &x, &y, &t);
        return x;
    };
    for (int round = 0; round < 3; ++round) {
        inv().SendSlotSignal(key, true, false);
        inv().SendSlotSignal(key, false, false);
        EXPECT_FLOAT_EQ(keyAt(0), 150.0f) << round;
        EXPECT_FLOAT_EQ(keyAt(1), 300.0f) << round;
        // Applied at once at its current time: halfway between the fitted keys.
        EXPECT_FLOAT_EQ(key->GetScale().x, 2.25f) << round;
    }
}

TEST_F(Inventory, LockedItemShowsTheLockAndCannotBeTaken) {
    cGraphics* key = inv().AddItem("inv_key", 1, false);
    key->SetEnabled(false);
    inv().UpdateSlots();
    EXPECT_TRUE(Slot(0)->FindGraphics("lock")->IsVisible());
    EXPECT_EQ(Slot(0)->GetGraphics().back(), Slot(0)->FindGraphics("lock"));
    Settle();
    ClickSlot(0);
    EXPECT_EQ(gc().mActiveItem, nullptr);
    EXPECT_FALSE(gc().GetFlag("inv_key"));
    EXPECT_EQ(gc().GetIntVar("locked"), 1);
}

TEST_F(Inventory, AnAddedItemFliesIntoItsSlotAndLands) {
    Click(70, 70);  // the key adds itself with its drop effect
    cGraphics* key = inv().FindHeldItemByName("inv_key");
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(gc().mItemFlights.size(), 1u);
    EXPECT_EQ(gc().mItemFlightObjects[0], Slot(0));
    Frames(30);
    EXPECT_TRUE(gc().mItemFlights.empty());
    // "OnDrop", then "$put_to_slot".
    const std::vector<std::string> events = EventsOf({"slot"});
    auto drop = std::find(events.begin(), events.end(), "slot:OnDrop");
    ASSERT_NE(drop, events.end());
    EXPECT_NE(std::find(drop, events.end(), "slot:OnMessage"), events.end());
    EXPECT_EQ(gc().GetIntVar("put_to_slot"), 1);
    EXPECT_TRUE(Slot(0)->enabled);
    EXPECT_TRUE(Slot(0)->GetGraphics()[0]->IsVisible() || inv().GetItemIcon(key)->IsVisible());
}

TEST_F(Inventory, ItemDeletedMidFlightLeavesNoFlightBehind) {
    Click(70, 70);
    ASSERT_EQ(gc().mItemFlights.size(), 1u);
    // The slot goes with the strip while the key is in the air.
    cObject* strip = Gui("inv_slots");
    cObject::Destroy(strip);
    EXPECT_EQ(inv().GetStrip(), nullptr);
    EXPECT_EQ(Slot(0), nullptr);
    EXPECT_EQ(gc().mItemFlightObjects[0], nullptr);
    Frames(30);
    EXPECT_TRUE(gc().mItemFlights.empty());
    // And the item itself goes mid-flight.
    inv().AddItem("inv_coin", 1, false);
    gc().StartItemFlight(inv().FindHeldItemByName("inv_coin"), nullptr, GX50::TVec2(10, 10));
    gc().RemoveInventoryItem("inv_coin", false);
    EXPECT_TRUE(gc().mItemFlights.empty());
}

TEST_F(Inventory, SlotClickTakesTheItemAndAReleaseFliesItBack) {
    inv().AddItem("inv_key", 1, false);
    Settle();
    ClickSlot(0);
    cGraphics* key = inv().FindHeldItemByName("inv_key");
    EXPECT_EQ(gc().mActiveItem, key);
    EXPECT_TRUE(gc().GetFlag("inv_key"));
    // Released over nothing: back to the slot.
    Click(700, 400);
    EXPECT_EQ(gc().mActiveItem, nullptr);
    EXPECT_FALSE(gc().GetFlag("inv_key"));
    EXPECT_EQ(gc().mItemFlights.size(), 1u);
    Frames(30);
    EXPECT_TRUE(gc().mItemFlights.empty());
    // Taken again while it flies back: the flight ends and the slot shows its icon again.
    gc().SetActiveItem(nullptr, false);
    ClickSlot(0);
    Click(700, 400);
    ASSERT_EQ(gc().mItemFlights.size(), 1u);
    gc().SetActiveItem(key, false);
    EXPECT_TRUE(gc().mItemFlights.empty());
    EXPECT_TRUE(inv().GetItemIcon(key)->IsVisible());
    EXPECT_TRUE(Slot(0)->enabled);
    gc().SetActiveItem(nullptr, false);
    Frames(2);
    // Taking the item already held puts it back at once.
    gc().SetActiveItem(key, false);
    gc().SetActiveItem(key, false);
    EXPECT_EQ(gc().mActiveItem, nullptr);
    EXPECT_TRUE(gc().mItemFlights.empty());
}

TEST_F(Inventory, RemovingTheHeldItemKeepsItOnTheCursorOnlyWhilePiecesRemain) {
    cGraphics* coin = inv().AddItem("inv_coin", 3, false);
    inv().AddItem("inv_key", 1, false);
    Settle();
    gc().SetActiveItem(coin, false);
    // Two remain: released at once, without a flight, and back after the input dispatch.
    gc().RemoveInventoryItem("inv_coin", true);
    EXPECT_EQ(gc().mActiveItem, nullptr);
    EXPECT_FALSE(gc().GetFlag("inv_coin"));
    EXPECT_EQ(gc().mDeferredActiveItem, coin);
    EXPECT_TRUE(gc().mItemFlights.empty());
    Frame();
    EXPECT_EQ(gc().mActiveItem, coin);
    EXPECT_TRUE(gc().GetFlag("inv_coin"));
    // Without keepActive it stays released.
    gc().RemoveInventoryItem("inv_coin", false);
    EXPECT_EQ(gc().mDeferredActiveItem, nullptr);
    Frame();
    EXPECT_EQ(gc().mActiveItem, nullptr);
    // Removing another item leaves the held one alone.
    gc().SetActiveItem(coin, false);
    gc().RemoveInventoryItem("inv_key", true);
    EXPECT_EQ(gc().mActiveItem, coin);
    EXPECT_EQ(gc().mDeferredActiveItem, nullptr);
    // The last piece goes: released for good.
    gc().RemoveInventoryItem("inv_coin", true);
    EXPECT_EQ(gc().mDeferredActiveItem, nullptr);
    Frame();
    EXPECT_EQ(gc().mActiveItem, nullptr);
    EXPECT_EQ(inv().FindHeldItemByName("inv_coin"), nullptr);
}

TEST_F(Inventory, UsingTheRightItemRunsTheScriptWithItsFlag) {
    cObject* gui = gc().mGuiRoot;
    inv().AddItem("inv_key", 1, false);
    Settle();
    ClickSlot(0);
    Journal().clear();
    Click(250, 100);  // the chest
    EXPECT_TRUE(gc().GetFlag("chest_open"));
    EXPECT_EQ(inv().FindHeldItemByName("inv_key"), nullptr);  // used up
    EXPECT_EQ(gc().mActiveItem, nullptr);
    EXPECT_EQ(gc().GetIntVar("right_use"), 1);
    EXPECT_EQ(gc().GetIntVar("wrong_use"), 0);
    (void)gui;
}

TEST_F(Inventory, RightAndWrongUseSignalTheInterface) {
    inv().AddItem("inv_key", 1, false);
    Settle();
    ClickSlot(0);
    // The lamp tests another item: a wrong use, and the key stays.
    Click(400, 100);
    EXPECT_FALSE(gc().GetFlag("lamp_lit"));
    EXPECT_NE(inv().FindHeldItemByName("inv_key"), nullptr);
    EXPECT_EQ(gc().GetIntVar("wrong_use"), 1);
    EXPECT_EQ(gc().GetIntVar("right_use"), 0);
}

TEST_F(Inventory, IncompleteStackWhereItsNameIsAskedGivesOnFail) {
    inv().AddItem("inv_rope", 1, false);  // one of three, not splittable
    Settle();
    ClickSlot(0);
    ASSERT_NE(gc().mActiveItem, nullptr);
    Journal().clear();
    Click(250, 250);  // the rope post tests inv_rope
    EXPECT_TRUE(Fired("gui:OnFail"));
    EXPECT_FALSE(Fired("rope_post:OnUseItem"));
    EXPECT_FALSE(gc().GetFlag("rope_tied"));
}

TEST_F(Inventory, GroupItemOpensItsMakerPage) {
    cObject* maker = inv().GetItemMaker();
    ASSERT_NE(maker, nullptr);
    cObject* tools = maker->FindChild("tools", true);
    cObject* potions = maker->FindChild("potions", true);
    potions->SetVisible(true, 0.0f, false);
    inv().AddItem("inv_oil", 1, false);
    EXPECT_TRUE(Slot(0)->FindGraphics("modify")->IsVisible());
    Settle();
    ClickSlot(0);
    EXPECT_EQ(gc().mActiveItem, nullptr);
    EXPECT_TRUE(tools->visible);
    EXPECT_FALSE(potions->visible);
    EXPECT_TRUE(maker->visible);
    EXPECT_TRUE(gc().GetFlag("$inv_oil"));
}

TEST_F(Inventory, WithoutAMakerPanelAGroupItemIsNeitherTakenNorPrepared) {
    cObject::Destroy(inv().GetItemMaker());
    ASSERT_EQ(inv().GetItemMaker(), nullptr);
    inv().AddItem("inv_oil", 1, false);
    Settle();
    ClickSlot(0);
    EXPECT_EQ(gc().mActiveItem, nullptr);
    EXPECT_FALSE(gc().GetFlag("$inv_oil"));
    EXPECT_FALSE(gc().GetFlag("inv_oil"));
}

TEST_F(Inventory, SplitStackSurvivesSaveAndContinue) {
    inv().AddItem("inv_coin", 3, false);
    inv().RemoveItem("inv_coin");
    inv().RemoveItem("inv_coin");
    inv().AddItem("inv_coin", 2, false);  // count 3, used 2
    inv().AddItem("inv_key", 1, false);
    cSaveDocument doc;
    inv().SaveItems(&doc);
    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(doc.Serialize("game_inventory", &data, &size));
    cSaveDocument in;
    ASSERT_TRUE(in.Parse(data, size, "game_inventory"));

    inv().Clear();
    EXPECT_TRUE(inv().GetSlots().empty());
    inv().RestoreItems(&in);
    const stItemDef* coin = inv().FindItemDef("inv_coin");
    EXPECT_EQ(coin->count, 3);
    EXPECT_EQ(coin->used, 2);
    ASSERT_EQ(inv().GetSlots().size(), 2u);
    // Every slot stands at its place at once.
    EXPECT_EQ(inv().GetSlotScrollOffset(Slot(1)).x, 0.0f);
    EXPECT_EQ(Slot(1)->GetPosition().x, 180.0f);
}

} // namespace

namespace {

TEST_F(Inventory, LocationTooltipOnlyForARegisteredNavigationObject) {
    ASSERT_TRUE(GX50::TPlatform::GetStringTable()->Load("game/inventory/strings.xml", "english"));
    cObject* tooltip = gc().mLocationTooltip;
    ASSERT_NE(tooltip, nullptr);
    Move(650, 100);  // the "garden" door, cursor "go_front"
    Frames(2);
    EXPECT_TRUE(tooltip->visible);
    // The label is wider than the screen: it starts 8 px clear of the screen's left edge (the
    // left bound wins) and nothing is undefined.
    cObject* label = tooltip->FindChild("label", false);
    const int width = label->GetBoundingRect(true).Width();
    ASSERT_GT(width, 1024);
    EXPECT_EQ(int(label->GetPosition().x), 8);
    // Not a location: hidden.
    Move(250, 100);
    Frames(2);
    EXPECT_FALSE(tooltip->visible);
    // A registered location without a text shows nothing either.
    Find("garden")->name = "room";
    Move(650, 100);
    Frames(2);
    EXPECT_FALSE(tooltip->visible);
    Find("room")->name = "garden";
    GX50::TPlatform::GetStringTable()->Load("strings.xml", "english");
}

// The item tooltip is a frame whose style has a background: the frame keeps its border behind
// its own children, and the text it shows is still its own first child, not the border.
TEST_F(Inventory, TheItemTooltipNamesTheItemUnderTheMouseInAFramedTooltip) {
    ASSERT_TRUE(GX50::TPlatform::GetStringTable()->Load("game/inventory/strings.xml", "english"));
    std::unique_ptr<cObject> holder = ObjectTest::Parse(
        R"(<root><object name="holder"><object type="frame" name="tooltip" style="gui/widgets/frame_style.xml")"
        R"( width="40" height="20" visible="false"><object type="text" name="words"><text width="200" height="20" size="14"/>)"
        R"(</object></object></object></root>)");
    auto* tooltip = dynamic_cast<GUI::cFrame*>(holder->FindChild("tooltip", false));
    ASSERT_NE(tooltip, nullptr);
    ASSERT_NE(tooltip->GetStyleObject(), nullptr);
    holder->RemoveChild(tooltip);
    gc().mGuiRoot->AddChild(tooltip, true);
    gc().mTooltip = tooltip;
    inv().AddItem("inv_key", 1, false);
    Settle();
    Move(130, 530);  // slot 0
    Frames(2);
    EXPECT_TRUE(tooltip->visible);
    auto* words = dynamic_cast<GUI::cStaticText*>(tooltip->FindChild("words", false));
    ASSERT_NE(words, nullptr);
    ASSERT_NE(words->GetTextGraphic(), nullptr);
    EXPECT_EQ(words->GetTextGraphic()->GetText(), "Old key");
    // Centred over the slot.
    EXPECT_NEAR(tooltip->GetPosition().x + tooltip->width / 2.0f, 130.0f, 2.0f);
    Move(700, 100);
    Frames(30);
    EXPECT_FALSE(tooltip->visible);
    GX50::TPlatform::GetStringTable()->Load("strings.xml", "english");
}

TEST(InventoryFaults, StrideOfZeroCountsNoVisibleSlotAndDividesNothing) {
    for (const char* stride : {"0", "-80", ""}) {
        cInventory inv;
        std::unique_ptr<cObject> gui = ObjectTest::Parse(
            R"(<root><object name="inventory"><object name="inv_slots"><area x="0" y="0" w="400" h="80"/></object></object></root>)");
        std::string slots = "<root><slot_template><object name=\"slot\"/></slot_template><geometry ";
        if (*stride) slots += std::string("slot_stride=\"") + stride + "\"";
        slots += "/></root>";
        stXmlDoc doc;
        XmlParseDocument(&doc, slots.c_str());
        inv.LoadSlotsFromDocument(&doc);
        XmlFreeDocument(&doc);
        LogCapture log;
        inv.BindGui(gui.get());
        inv.BindGui(gui.get());
        EXPECT_EQ(inv.GetVisibleSlotCount(), 0) << stride;
        int lines = 0;
        for (const std::string& line : log.Lines()) lines += line.find("slot_stride") != std::string::npos;
        EXPECT_EQ(lines, 1) << stride;  // once
        inv.UpdateScroll(0.5f);
        inv.Clear();
    }
}

TEST(InventoryFaults, GraphicWithoutSizeKeepsItsScale) {
    ASSERT_TRUE(DisplayTest::Up());
    cApplication app;
    cGameController controller;
    app.mGameController = &controller;
    stXmlDoc doc;
    XmlParseDocument(&doc, R"(<root><item name="inv_ghost"/><item name="inv_key" source="gui/widgets/normal.png"/></root>)");
    controller.mInventory.LoadItemsFromDocument(&doc);
    XmlFreeDocument(&doc);
    stXmlDoc slots;
    XmlParseDocument(&slots, R"(<root><slot_template><object name="slot"><area x="0" y="0" w="60" h="60"/></object></slot_template></root>)");
    controller.mInventory.LoadSlotsFromDocument(&slots);
    XmlFreeDocument(&slots);
    controller.mInventory.AddItem("inv_ghost", 1, false);
    const GX50::TVec2 ghost = controller.mInventory.FindItemDef("inv_ghost")->item->GetScale();
    EXPECT_EQ(ghost.x, 1.0f);
    EXPECT_EQ(ghost.y, 1.0f);
    controller.mInventory.AddItem("inv_key", 1, false);  // 40 x 20 into 60 x 60
    EXPECT_FLOAT_EQ(controller.mInventory.FindItemDef("inv_key")->item->GetScale().x, 1.5f);
    controller.mInventory.Clear();
    app.mGameController = nullptr;
}

} // namespace
