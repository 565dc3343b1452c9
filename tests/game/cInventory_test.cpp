/*
 * Tests the item inventory: loading item definitions from XML, holding, stacking and spending
 * items, parts that fill a parent item, when an item counts as complete, lookups through the
 * helper slot, script conditions, gathering item names from use-item events, and saving and
 * restoring held items. Most tests build a fresh cInventory, fill it through Load, then call
 * AddItem and RemoveItem and read each definition's count and used fields and mHeldItems directly.
 * In saves, an item's count and used share one integer, used times 65536 plus count, and restoring
 * ignores stored values it cannot use.
 */
#include "game/cInventory.h"

#include "app/cApplication.h"
#include "core/XmlHelpers.h"
#include "core/cSaveDocument.h"
#include "game/cGameController.h"
#include "scene/ObjectTestSupport.h"
#include "scene/cObject.h"
#include "script/cScriptBlock.h"
#include "support/LoadTiming.h"

#include <cstdio>
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Seven distinct item names survive loading; the repeated inv_key and the icon-only names
// inv_nothing and inv_ghost add no definition.
const char* kItems = R"(<root>
  <makingitems container="maker"/>
  <item name="inv_key"/>
  <item name="inv_key" max_count="9"/>
  <item name="inv_coin" max_count="3"/>
  <item name="inv_rope" max_count="4" split_available="false" offset_x="3" offset_y="-2" modify_group="knots"/>
  <item name="inv_lamp" max_count="2"/>
  <item name="inv_lamp_glass" parent_item="inv_lamp"/>
  <item name="inv_lamp_wick" parent_item="inv_lamp"/>
  <item name="subway_ticket"/>
  <icon name="inv_lamp_glass"/>
  <icon name="inv_lamp_wick"/>
  <icon name="inv_coin"/>
  <icon name="inv_nothing"/>
  <video_icon name="inv_key"/>
  <video_icon name="inv_ghost"/>
</root>)";

// Parses kItems into a temporary document and frees it once LoadItemsFromDocument has read it.
void Load(cInventory& inv) {
    stXmlDoc doc;
    XmlParseDocument(&doc, kItems);
    inv.LoadItemsFromDocument(&doc);
    XmlFreeDocument(&doc);
}

// A parent's parts map is keyed by each part's icon graphics, so the lookup goes through the
// part's definition; at() throws for anything that is not a part of inv_lamp.
bool PartCollected(const cInventory& inv, const std::string& part) {
    const stItemDef* parent = inv.FindItemDef("inv_lamp");
    const cGraphics* icon = inv.FindItemDef(part)->icon.get();
    return parent->parts.at(const_cast<cGraphics*>(icon));
}

TEST(InventoryLoad, ReadsDefinitionsAndDropsDuplicatesAndOrphans) {
    cInventory inv;
    Load(inv);
    EXPECT_EQ(inv.mDefinitions.size(), 7u);
    EXPECT_EQ(inv.FindItemDef("inv_key")->max_count, 1);  // the first definition wins
    EXPECT_EQ(inv.FindItemDef("inv_nothing"), nullptr);
    EXPECT_EQ(inv.FindItemDef("inv_ghost"), nullptr);
    const stItemDef* rope = inv.FindItemDef("inv_rope");
    EXPECT_FALSE(rope->split_available);
    EXPECT_EQ(rope->modify_group, "knots");
    // An item with no modify_group attribute gets "modify".
    EXPECT_EQ(inv.FindItemDef("inv_key")->modify_group, "modify");
    EXPECT_EQ(inv.FindItemDef("inv_lamp")->parts.size(), 2u);
    EXPECT_TRUE(inv.FindItemDef("inv_coin")->parts.empty());
    EXPECT_NE(inv.FindItemDef("inv_key")->videoIcon, nullptr);

    // Icons and offsets answer by name, held or not.
    EXPECT_EQ(inv.GetItemIconByName("inv_coin"), inv.FindItemDef("inv_coin")->icon.get());
    // inv_key has no icon element, so the lookup falls back to the item's own graphics.
    EXPECT_EQ(inv.GetItemIconByName("inv_key"), inv.FindItemDef("inv_key")->item.get());
    EXPECT_EQ(inv.GetItemIconByName("inv_ghost"), nullptr);
    GX50::TVec2 offset(7.0f, 7.0f);
    // Without offset attributes the call returns false and leaves the output alone, which the 7.0
    // preset proves.
    EXPECT_FALSE(inv.GetItemOffset(inv.FindItemDef("inv_key")->item.get(), &offset));
    EXPECT_EQ(offset.x, 7.0f);
    ASSERT_TRUE(inv.GetItemOffset(rope->item.get(), &offset));
    EXPECT_EQ(offset.x, 3.0f);
    EXPECT_EQ(offset.y, -2.0f);
}

TEST(InventoryItems, StacksSplitAndWholeItems) {
    cInventory inv;
    Load(inv);
    EXPECT_EQ(inv.AddItem("inv_ghost", 1, false), nullptr);
    EXPECT_EQ(inv.RemoveItem("inv_key"), nullptr);  // not held

    cGraphics* coin = inv.AddItem("inv_coin", 1, false);
    ASSERT_NE(coin, nullptr);
    // Adding to a held item returns the same handle and raises its count: 1 + 2 = 3, within
    // max_count 3.
    EXPECT_EQ(inv.AddItem("inv_coin", 2, false), coin);
    EXPECT_EQ(inv.mHeldItems.size(), 1u);  // a held item gets no second entry
    EXPECT_EQ(inv.GetItemCount(coin), 3);
    EXPECT_EQ(inv.FindHeldItemByName("inv_coin"), coin);

    // A splittable stack gives one piece at a time.
    EXPECT_EQ(inv.RemoveItem("inv_coin"), coin);
    // Each removal from a splittable stack moves one unit from count to used: 3/0 becomes 2/1.
    const stItemDef* def = inv.FindItemDef("inv_coin");
    EXPECT_EQ(def->count, 2);
    EXPECT_EQ(def->used, 1);
    inv.RemoveItem("inv_coin");
    inv.RemoveItem("inv_coin");
    // After three removals count is 0 and used is 3, and the item leaves the held list.
    EXPECT_EQ(def->count, 0);
    EXPECT_EQ(def->used, 3);
    EXPECT_EQ(inv.FindHeldItemByName("inv_coin"), nullptr);
    EXPECT_EQ(inv.GetItemCount(coin), 0);

    // A non-splittable item goes whole.
    inv.AddItem("inv_rope", 3, false);
    // inv_rope is not splittable, so one removal spends all of it; used becomes max_count 4
    // although only 3 were held.
    inv.RemoveItem("inv_rope");
    EXPECT_EQ(inv.FindItemDef("inv_rope")->count, 0);
    EXPECT_EQ(inv.FindItemDef("inv_rope")->used, 4);
    EXPECT_TRUE(inv.mHeldItems.empty());
}

TEST(InventoryItems, PartsAddTheirParentOnce) {
    cInventory inv;
    Load(inv);
    // Adding a part returns the part's handle, but the held list gets the parent lamp.
    cGraphics* glass = inv.AddItem("inv_lamp_glass", 1, false);
    EXPECT_EQ(glass, inv.FindItemDef("inv_lamp_glass")->item.get());  // the part's own handle
    ASSERT_EQ(inv.mHeldItems.size(), 1u);
    EXPECT_EQ(inv.mHeldItems[0], inv.FindItemDef("inv_lamp"));
    EXPECT_TRUE(PartCollected(inv, "inv_lamp_glass"));
    EXPECT_FALSE(PartCollected(inv, "inv_lamp_wick"));
    inv.AddItem("inv_lamp_wick", 1, false);
    EXPECT_EQ(inv.mHeldItems.size(), 1u);
    // The parent's count is the number of parts collected, here 2, and a part is never held under
    // its own name.
    EXPECT_EQ(inv.FindItemDef("inv_lamp")->count, 2);
    EXPECT_TRUE(PartCollected(inv, "inv_lamp_wick"));
    EXPECT_EQ(inv.FindHeldItemByName("inv_lamp_glass"), nullptr);

    // Clear empties the held list, clears every part flag and zeroes the parent's count.
    inv.Clear();
    EXPECT_TRUE(inv.mHeldItems.empty());
    EXPECT_FALSE(PartCollected(inv, "inv_lamp_glass"));
    EXPECT_EQ(inv.FindItemDef("inv_lamp")->count, 0);
}

TEST(InventoryItems, CompleteItems) {
    struct Case {
        bool split;
        int maxCount, count, used;
        bool complete;
    };
    // Every non-splittable row reads as complete exactly when count plus used reaches max_count: 2
    // + 1 = 3 passes, 2 + 0 does not.
    const Case cases[] = {
        {true, 3, 1, 0, true},    // a splittable stack is always usable
        {false, 3, 3, 0, true},
        {false, 3, 2, 0, false},  // two of three collected
        {false, 3, 2, 1, true},   // one was spent: two is all there is
        {false, 3, 0, 0, false},  // not held
        {false, 1, 1, 0, true},
    };
    for (const Case& c : cases) {
        stItemDef def;
        def.split_available = c.split;
        def.max_count = c.maxCount;
        def.count = c.count;
        def.used = c.used;
        EXPECT_EQ(cInventory::IsItemComplete(def), c.complete)
            << c.split << " " << c.maxCount << " " << c.count << " " << c.used;
    }
}

// FindItem looks at the helper slot's graphics first, while the helper is enabled; with the helper
// disabled and the key not held it finds nothing.
TEST(InventoryItems, FindItemPrefersTheVisibleHelperSlot) {
    cInventory inv;
    Load(inv);
    std::unique_ptr<cObject> helper =
        ObjectTest::Parse(R"(<root><object name="helper"><graphics name="inv_key"/></object></root>)");
    inv.mHelperSlot = helper.get();
    EXPECT_EQ(inv.FindItem("inv_key"), helper->GetGraphics().front());
    helper->enabled = false;
    EXPECT_EQ(inv.FindItem("inv_key"), nullptr);
    inv.AddItem("inv_key", 1, false);
    EXPECT_EQ(inv.FindItem("inv_key"), inv.FindItemDef("inv_key")->item.get());
}

// Conditions on the inventory ask the controller's inventory for a complete held item.
TEST(InventoryCondition, AnswersFromHeldCompleteItems) {
    cApplication app;
    cGameController controller;
    // Conditions reach the inventory through the application's controller, so a local controller
    // is plugged in here.
    app.mGameController = &controller;
    Load(controller.mInventory);
    controller.mInventory.AddItem("inv_key", 1, false);
    // Two of four ropes, not splittable, so "inv.inv_rope" is false and its negation true.
    controller.mInventory.AddItem("inv_rope", 2, false);
    const struct {
        const char* condition;
        bool expected;
    } cases[] = {
        {"inv.inv_key", true},
        {"inventory.inv_key", true},
        {"inv.inv_coin", false},
        {"inv.inv_rope", false},  // two of four
        {"not inv.inv_rope", true},
        {"inv.inv_ghost", false},
    };
    for (const auto& c : cases) {
        cScriptBlock block;
        block.ParseCondition(c.condition);
        EXPECT_EQ(block.EvaluateCondition(nullptr), c.expected) << c.condition;
    }
    // The controller lives on this stack, so the application must not keep pointing at it.
    app.mGameController = nullptr;
}

TEST(CollectUseItemNames, NamesOfEveryTestedTermInOrder) {
    std::unique_ptr<cObject> chest = ObjectTest::Parse(R"xml(<root><object name="chest">
        <event type="OnUseItem">
          <if condition="inv_key and not inv_coin"><if condition="(inv_rope or inv_lamp)"/>
            <elif condition="inv_wick"/></if>
          <if condition="inv_bar"/>
        </event>
        <event type="OnMouseClick"><if condition="inv_click"/></event></object></root>)xml");
    std::vector<std::string> names;
    // Only conditions inside OnUseItem events count, nested ifs and elifs included, in document
    // order; the OnMouseClick term is left out.
    CollectUseItemNames(chest.get(), &names);
    EXPECT_EQ(names, (std::vector<std::string>{"inv_key", "inv_rope", "inv_lamp", "inv_wick", "inv_bar"}));
    // A null object appends nothing and leaves the earlier names in place.
    CollectUseItemNames(nullptr, &names);
    EXPECT_EQ(names.size(), 5u);
}

// Saves into a section, stores and reads it back as the game save does, restores into a
// fresh inventory.
void RoundTrip(const cInventory& from, cInventory& to) {
    // Serializes under the "game_inventory" section and parses it back under the same name.
    cSaveDocument out;
    from.SaveItems(&out);
    const uint8_t* data = nullptr;
    size_t size = 0;
    // ASSERT inside a void helper returns only from the helper; the caller's later checks then
    // fail on an empty inventory.
    ASSERT_TRUE(out.Serialize("game_inventory", &data, &size));
    cSaveDocument in;
    ASSERT_TRUE(in.Parse(data, size, "game_inventory"));
    to.RestoreItems(&in);
}

TEST(InventorySave, RoundTripKeepsStacksPartsAndOrder) {
    cInventory saved;
    Load(saved);
    saved.AddItem("subway_ticket", 1, false);
    saved.AddItem("inv_coin", 3, false);
    saved.RemoveItem("inv_coin");
    // Starting from 3, two removals leave count 1, used 2; adding 2 gives count 3, used 2.
    saved.RemoveItem("inv_coin");  // count 1, used 2
    saved.AddItem("inv_coin", 2, false);  // count 3, used 2
    saved.AddItem("inv_lamp_wick", 1, false);

    // Keys follow the held order; a collected part is stored as "sub" plus its name, just before
    // its parent.
    cSaveDocument doc;
    saved.SaveItems(&doc);
    doc.SetCurrentObject(doc.GetRoot());
    EXPECT_EQ(doc.GetKeyAt(0), "subway_ticket");
    EXPECT_EQ(doc.GetKeyAt(1), "inv_coin");
    EXPECT_EQ(doc.GetKeyAt(2), "subinv_lamp_wick");
    EXPECT_EQ(doc.GetKeyAt(3), "inv_lamp");
    int value = 0;
    ASSERT_TRUE(doc.GetInt("inv_coin", &value));
    // used 2 in the high half, count 3 in the low half: 131072 + 3 = 131075.
    EXPECT_EQ(value, 2 * 65536 + 3);

    cInventory restored;
    Load(restored);
    RoundTrip(saved, restored);
    ASSERT_EQ(restored.mHeldItems.size(), 3u);
    // subway_ticket starts with "sub" yet comes back as an item, as the integer "subinv_coin" case
    // below also expects.
    EXPECT_EQ(restored.mHeldItems[0], restored.FindItemDef("subway_ticket"));  // an item, not a marker
    const stItemDef* coin = restored.FindItemDef("inv_coin");
    EXPECT_EQ(restored.mHeldItems[1], coin);
    EXPECT_EQ(coin->count, 3);
    EXPECT_EQ(coin->used, 2);
    EXPECT_EQ(restored.FindItemDef("inv_lamp")->count, 1);
    EXPECT_TRUE(PartCollected(restored, "inv_lamp_wick"));
    EXPECT_FALSE(PartCollected(restored, "inv_lamp_glass"));
}

TEST(InventorySave, BadStoredValuesChangeNothing) {
    const struct {
        const char* json;
        int count, used;
    } cases[] = {
        {R"({"inv_coin":-5})", 0, 0},                     // negative: ignored
        {R"({"inv_coin":-65536})", 0, 0},
        {R"({"inv_coin":"3"})", 0, 0},                    // not an integer
        {R"({"inv_coin":2.5})", 0, 0},
        {R"({"inv_coin":true})", 0, 0},
        {R"({"inv_coin":589826})", 2, 3},                  // used 9 clamped to max_count 3
        {R"({"inv_ghost":3,"inv_coin":1})", 1, 0},        // an unknown item is skipped
        {R"({"subinv_coin":2})", 0, 0},                   // an integer named "sub..." is an item name
    };
    for (const auto& c : cases) {
        cInventory inv;
        Load(inv);
        cSaveDocument doc;
        // Wraps each case's JSON in a section named "s" and parses it under that name.
        ASSERT_TRUE(doc.ParseText("s", (std::string(R"({"s":)") + c.json + "}").c_str()));
        inv.RestoreItems(&doc);
        const stItemDef* coin = inv.FindItemDef("inv_coin");
        EXPECT_EQ(coin->count, c.count) << c.json;
        EXPECT_EQ(coin->used, c.used) << c.json;
        EXPECT_GE(coin->count, 0);
    }
}

// One item stored 10,000 times at 65,535 each added 655 million units one call at a time:
// minutes per continue. A repeated name is logged once, its first copy counts, in one call.
TEST(InventorySave, ARepeatedItemCountsOnceAndLoadsGrowLinearly) {
    size_t logLines = 0;
    int coins = 0, lamps = 0;
    bool glass = false;
    // Ratio runs the lambda at two sizes, 10,000 and 100,000 repeats by the printed label, and
    // divides the larger run's time by the smaller's.
    const double ratio = LoadTiming::Ratio([&](size_t n) {
        cInventory inv;
        Load(inv);
        cSaveDocument doc;
        doc.PutInt("inv_lamp", 2);
        // Only the first copy holds exactly 65535; the later copies differ by i % 7, so the
        // expected count shows that the first copy is the one kept.
        for (size_t i = 0; i < n; ++i) doc.PutInt("inv_coin", i == 0 ? 65535 : 65535 - int(i % 7));
        doc.PutBool("subinv_lamp_glass", true);
        // A second inv_lamp after the part marker; the first value, 2, must be kept.
        doc.PutInt("inv_lamp", 5);
        // Restoring reads from the current object, so the cursor goes back to the root that PutInt
        // wrote into.
        doc.SetCurrentObject(doc.GetRoot());
        LogCapture log;
        const double seconds = LoadTiming::Seconds([&] { inv.RestoreItems(&doc); });
        // Reset on every run so the checks below see only the last run.
        logLines = 0;
        for (const std::string& line : log.Lines()) logLines += line.find("stored more than once") != std::string::npos;
        coins = inv.FindItemDef("inv_coin")->count;
        lamps = inv.FindItemDef("inv_lamp")->count;
        glass = PartCollected(inv, "inv_lamp_glass");
        return seconds;
    });
    EXPECT_EQ(coins, 65535);
    EXPECT_EQ(lamps, 2);
    EXPECT_TRUE(glass);
    // Two names repeat, inv_coin and inv_lamp, so two warnings however many copies there are.
    EXPECT_EQ(logLines, 2u);  // one per repeated name
    // Ten times the entries may cost at most twenty times the time, leaving room for noise while
    // still catching quadratic growth.
    EXPECT_LE(ratio, 20.0);
    std::printf("inventory load time, 100,000 / 10,000 entries: %.1f\n", ratio);
}

TEST(InventorySave, CountAboveSixteenBitsIsClampedWhenSaved) {
    cInventory saved;
    Load(saved);
    // AddItem takes 70000 here, above both max_count and the 16-bit half that count has in a save.
    saved.AddItem("inv_coin", 70000, false);
    saved.FindItemDef("inv_coin")->used = 1;
    cSaveDocument doc;
    saved.SaveItems(&doc);
    doc.SetCurrentObject(doc.GetRoot());
    int value = 0;
    ASSERT_TRUE(doc.GetInt("inv_coin", &value));
    // used 1 in the high half plus count clamped to 65535; an unclamped 70000 would carry one into
    // used.
    EXPECT_EQ(value, 65536 + 65535);  // the count does not spill into used
}

} // namespace
