// What the hint asks of the inventory: the indicator of an item-maker group whose item holds
// work, the slot of such an item as the hint's target while the strip is hidden, and the slot
// of a needed item scrolled into view. Over the fixture game of tests/data/game/inventory (a
// strip of five slots; "inv_oil" belongs to the group "tools").
#include "game/LocationFixture.h"

#include "framework/DisplayFixture.h"
#include "game/cHint.h"
#include "script/ExecuteActions.h"

using LocationTest::Locations;

namespace {

class InventoryHint : public Locations {
protected:
    InventoryHint() : Locations("game/inventory/config.xml") {}

    void SetUp() override {
        ASSERT_TRUE(DisplayTest::Up());
        ASSERT_TRUE(gc().LoadConfig());
        gc().ChangeLocation("room", 0.0f, 0.0f, 0);
        Frame();
    }

    cInventory& inv() { return gc().mInventory; }
    cObject* Slot(size_t i) { return i < inv().GetSlots().size() ? inv().GetSlots()[i] : nullptr; }
    cObject* Strip() { return inv().GetStrip(); }
    // The oil held, and its object in the strip with a wick whose click lights it.
    cObject* HoldOilWithWork() {
        inv().AddItem("inv_oil", 1, false);
        auto parsed = ObjectTest::Parse(R"(<root><object name="inv_oil" visible="false">
  <object name="wick"><area x="0" y="0" w="20" h="20"/>
    <event type="OnMouseClick"><action type="ShowObject" object="flame"/></event>
  </object>
  <object name="flame" visible="false"/>
</object></root>)");
        cObject* oil = parsed.release();
        Strip()->AddChild(oil, true);
        return oil->FindChild("wick", false);
    }
    // Nothing to do in the room itself.
    void QuietRoom() {
        for (cObject* child : gc().GetCurrentLocationRoot()->GetChildren()) child->hint_priority = 0;
    }
    int On() { return gc().GetIntVar("modify_on"); }
    int Off() { return gc().GetIntVar("modify_off"); }
};

} // namespace

TEST_F(InventoryHint, TheGroupsFirstSlotShowsWhetherItsItemHoldsWork) {
    cObject* wick = HoldOilWithWork();
    const int on = On(), off = Off();
    inv().UpdateModifyIndicators();
    EXPECT_EQ(On(), on + 1);
    EXPECT_EQ(Off(), off);

    // The work done: the script lowers its priority and the indicator goes out at once.
    cAction lower;
    lower.type = ActionType::SetHintPriority;
    lower.hint_priority = 0;
    cActionList list{&lower};
    wick->hint_priority = 100;
    ExecuteActions(wick, list, EventType::OnMouseClick);
    EXPECT_EQ(wick->hint_priority, 0);
    EXPECT_EQ(Off(), off + 1);
    EXPECT_EQ(On(), on + 1);
}

TEST_F(InventoryHint, ItemsOutsideAGroupOrWithoutAnObjectInTheStripShowNothing) {
    inv().AddItem("inv_oil", 1, false);
    inv().AddItem("inv_key", 1, false);
    const int on = On(), off = Off();
    inv().UpdateModifyIndicators();
    EXPECT_EQ(On(), on);
    EXPECT_EQ(Off(), off);
}

TEST_F(InventoryHint, CustomModeWithoutItsIndicatorOptionShowsNoIndicator) {
    HoldOilWithWork();
    gc().SetFlag("custom_mode", true);
    gc().mCustomMode.plusIndicator = false;
    const int on = On();
    inv().UpdateModifyIndicators();
    EXPECT_EQ(On(), on);
}

TEST_F(InventoryHint, WhileTheStripIsHiddenTheHintGoesToTheSlotOfTheItemWithWork) {
    HoldOilWithWork();
    for (const char* item : {"inv_a", "inv_b", "inv_c", "inv_coin", "inv_key"}) inv().AddItem(item, 1, false);
    // Six items in five slots: the oil's slot has scrolled out of view.
    ASSERT_EQ(inv().GetFirstVisibleIndex(), 1);
    QuietRoom();
    Strip()->visible = false;
    cObject* panel = gc().mGuiRoot->FindChild("inventory", true);
    gc().mMainPanel = panel;
    EXPECT_EQ(gc().FindHintTarget(), Slot(0));
    EXPECT_EQ(inv().GetFirstVisibleIndex(), 0);
    EXPECT_TRUE(gc().mHint->mPanelLocked);
    EXPECT_FALSE(panel->enabled);
    gc().mHint->SetPanelLock(false);
    gc().mMainPanel = nullptr;
}

TEST_F(InventoryHint, AnItemWithoutWorkIsNoSlotTarget) {
    cObject* wick = HoldOilWithWork();
    wick->hint_priority = 0;
    EXPECT_EQ(gc().FindInventorySlotTarget(), nullptr);
    EXPECT_FALSE(gc().mHint->mPanelLocked);
}

TEST_F(InventoryHint, AHintOnAnItemsUseBringsTheItemsSlotIntoView) {
    inv().AddItem("inv_key", 1, false);
    for (const char* item : {"inv_a", "inv_b", "inv_c", "inv_coin", "inv_oil"}) inv().AddItem(item, 1, false);
    ASSERT_EQ(inv().GetFirstVisibleIndex(), 1);
    cHint* hint = gc().mHint;
    hint->mEffect = ObjectTest::Parse(R"(<root><object name="fx" enabled="false"><object name="target"/><object name="tool"/></object></root>)").release();
    hint->mTool = hint->mEffect->FindChild("tool", false);
    hint->mHintTime = 10.0f;
    hint->mCharge = 10.0f;
    hint->mDuration = 5.0f;
    hint->Start(gc().GetCurrentLocationRoot()->FindChild("chest", true), true);
    EXPECT_EQ(hint->mItemName, "inv_key");
    EXPECT_EQ(inv().GetFirstVisibleIndex(), 0);
    // Scrolled away again, the next frame of the hint brings it back.
    inv().ScrollToSlot(Slot(5));
    ASSERT_EQ(inv().GetFirstVisibleIndex(), 1);
    hint->Update(0.01f);
    EXPECT_EQ(inv().GetFirstVisibleIndex(), 0);
    hint->Stop();
}

TEST_F(InventoryHint, AChangedDifficultyPutsTheIndicatorsRightAgain) {
    HoldOilWithWork();
    for (const bool custom : {false, true}) {
        gc().SetFlag("custom_mode", custom);
        const int on = On(), off = Off();
        gc().ApplyDifficulty();
        // Every slot's indicator is reset, then the group with work shows it again.
        EXPECT_GE(Off(), off + 1) << custom;
        EXPECT_EQ(On(), on + 1) << custom;
    }
    gc().SetFlag("custom_mode", false);
}
