// The message panels: item notices (picture, text, name) and goal notices shown one at a time
// in their panels, closed by a release or by the panel's own button, the item flying into the
// inventory afterwards and "OnNotifyMessageClose" on landing; and the pending notice in the save.
#include "LocationFixture.h"
#include "SaveFixture.h"

#include "framework/DisplayFixture.h"
#include "game/cGuide.h"
#include "game/cMessageQueue.h"
#include "scene/cAnimator.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"

#include <cmath>

namespace {

constexpr const char* kConfig = "game/messages/config.xml";

class MessagePanels : public LocationTest::Locations {
protected:
    MessagePanels() : Locations(kConfig) {
        EXPECT_TRUE(DisplayTest::Up());
        EXPECT_TRUE(gc().LoadConfig());
        gc().ChangeLocation("room", 0.0f, 0.0f, 0);
        Frames(2);
    }
    ~MessagePanels() override { GetGuide().Reset(); }

    cMessageQueue& queue() { return *gc().mMessageQueue; }
    cObject* ItemPanel() { return gc().mGuiRoot->FindChild("add_to_inventory", true); }
    cObject* GoalPanel() { return gc().mGuiRoot->FindChild("goal_completed", true); }
    static std::string Shown(cObject* panel, const char* graphics) {
        cGraphics* g = panel->FindGraphics(graphics);
        return g ? g->GetTextPart()->GetShownText() : "<none>";
    }
    cGraphics* Icon(const std::string& item) { return gc().mInventory.GetItemIconByName(item); }
    void Add(const std::string& item, const std::string& text, bool showName = false) {
        gc().AddInventoryItem(item, 1, text, false, showName, nullptr);
    }
    // A press and release of the left button where nothing is.
    // The notice closes in the frame that sees the release, its item starts flying in the next.
    void ReleaseAnywhere() {
        Click(700, 400);
        Frame();
    }
    // Draws the interface once: the panel's hook places the picture.
    void Draw() { gc().DrawGui(true); }
    int Closed() { return gc().GetIntVar("closed"); }
};

TEST_F(MessagePanels, AnItemNoticeShowsClosesOnAReleaseAndItsItemFliesIn) {
    ASSERT_NE(gc().mMessageQueue, nullptr);
    EXPECT_EQ(queue().GetPanel(0), ItemPanel());
    EXPECT_EQ(queue().GetPanel(1), GoalPanel());

    Click(70, 70);  // the key
    EXPECT_TRUE(ItemPanel()->visible);
    EXPECT_EQ(queue().icon, Icon("inv_key"));
    EXPECT_EQ(Shown(ItemPanel(), "message"), "found_key");
    EXPECT_EQ(Shown(ItemPanel(), "item_name"), "inv_key");
    EXPECT_TRUE(ItemPanel()->FindGraphics("item_name")->IsVisible());
    EXPECT_TRUE(gc().mNotifyMsgShown);
    EXPECT_FALSE(Icon("inv_key")->IsVisible());  // the slot shows it once it has landed
    EXPECT_TRUE(gc().mItemFlights.empty());
    Frames(5);
    EXPECT_TRUE(ItemPanel()->visible);  // no release since it showed

    Draw();
    EXPECT_EQ(queue().icon_pos, GX50::TVec2(330.0f, 215.0f));  // 40 x 20 centred in 100 x 50 at (300, 200)
    ReleaseAnywhere();
    EXPECT_FALSE(ItemPanel()->visible);
    ASSERT_EQ(gc().mItemFlights.size(), 1u);
    EXPECT_EQ(gc().mItemFlights[0]->GetGraphics(), Icon("inv_key"));
    EXPECT_EQ(queue().icon, nullptr);
    EXPECT_TRUE(gc().mNotifyMsgShown);
    EXPECT_EQ(Closed(), 0);

    Frames(20);
    EXPECT_TRUE(gc().mItemFlights.empty());
    EXPECT_TRUE(Icon("inv_key")->IsVisible());
    EXPECT_FALSE(gc().mNotifyMsgShown);
    EXPECT_EQ(Closed(), 1);
}

TEST_F(MessagePanels, NoticesShowOneAtATimeInTheOrderAsked) {
    Add("inv_key", "found_key");
    Add("inv_rod", "found_rod");
    gc().ShowNotifyMessage("goal_done");
    // The notice on screen asked again is not queued twice.
    EXPECT_TRUE(queue().ShowQueuedMessage(Icon("inv_key"), "found_key", false, 0));
    ASSERT_EQ(queue().queue.size(), 3u);
    EXPECT_TRUE(ItemPanel()->visible);
    EXPECT_FALSE(GoalPanel()->visible);
    EXPECT_EQ(Shown(ItemPanel(), "message"), "found_key");
    EXPECT_FALSE(ItemPanel()->FindGraphics("item_name")->IsVisible());

    // The rod waits until the key's panel is closed and the key is flying.
    ReleaseAnywhere();
    EXPECT_EQ(gc().mItemFlights.size(), 1u);
    EXPECT_TRUE(ItemPanel()->visible);
    EXPECT_EQ(Shown(ItemPanel(), "message"), "found_rod");
    EXPECT_EQ(queue().icon, Icon("inv_rod"));
    Frames(20);  // the key lands while the rod's notice is on screen: nothing closes yet
    EXPECT_EQ(Closed(), 0);
    EXPECT_TRUE(gc().mNotifyMsgShown);

    // Then the goal, in its own panel, which its button closes (a release does not).
    ReleaseAnywhere();
    EXPECT_FALSE(ItemPanel()->visible);
    EXPECT_TRUE(GoalPanel()->visible);
    EXPECT_EQ(Shown(GoalPanel(), "message"), "goal_done");
    EXPECT_TRUE(queue().has_ok_button);
    ReleaseAnywhere();
    EXPECT_TRUE(GoalPanel()->visible);
    GoalPanel()->SetVisible(false, 0.0f, false);  // what the button's scripts do
    Frames(2);
    EXPECT_FALSE(gc().mNotifyMsgShown);
    EXPECT_TRUE(queue().queue.empty());
    // The rod landed while the goal was shown: the item notices end without their event.
    Frames(20);
    EXPECT_EQ(Closed(), 0);
}

TEST_F(MessagePanels, AGoalPanelWithItsOwnButtonAllowsInputAtOnce) {
    gc().SetAllowInput(false, true, 5.0f);
    gc().ShowNotifyMessage("goal_done");
    EXPECT_TRUE(gc().mNotifyMsgShown);
    EXPECT_TRUE(gc().mAllowInput);
    EXPECT_EQ(gc().mAutoUnlockFullTime, 0.0f);
    // No text: nothing to show.
    gc().ShowNotifyMessage("");
    EXPECT_EQ(queue().queue.size(), 1u);
}

TEST_F(MessagePanels, AnUnregisteredPanelIsSkipped) {
    queue().SetPanel(nullptr, 1);
    gc().ShowNotifyMessage("goal_done");
    EXPECT_FALSE(gc().mNotifyMsgShown);
    EXPECT_TRUE(queue().queue.empty());

    // Between two item notices the goal is dropped when its turn comes.
    Add("inv_key", "found_key");
    EXPECT_TRUE(queue().ShowQueuedMessage(nullptr, "goal_done", false, 1));  // waits behind the key
    Add("inv_rod", "found_rod");
    ASSERT_EQ(queue().queue.size(), 3u);
    ReleaseAnywhere();
    EXPECT_EQ(queue().icon, Icon("inv_rod"));
    EXPECT_EQ(queue().queue.size(), 1u);
    EXPECT_TRUE(ItemPanel()->visible);

    // A panel index never registered is skipped the same way.
    EXPECT_TRUE(queue().ShowQueuedMessage(nullptr, "far", false, 7));  // behind the rod
    queue().HidePanel(true);
    EXPECT_TRUE(queue().queue.empty());
    EXPECT_FALSE(ItemPanel()->visible);
}

TEST_F(MessagePanels, LeavingBeforeTheItemLandsFiresNothingInTheNewLocation) {
    Click(70, 70);
    ReleaseAnywhere();
    ASSERT_EQ(gc().mItemFlights.size(), 1u);
    gc().ChangeLocation("hall", 0.0f, 0.0f, 0);
    Frames(25);
    EXPECT_EQ(Current(), "hall");
    EXPECT_TRUE(gc().mItemFlights.empty());
    EXPECT_FALSE(gc().mNotifyMsgShown);
    EXPECT_EQ(Closed(), 0);
    EXPECT_TRUE(gc().mAllowInput);
}

// The picture is scaled down uniformly into the panel's area and centred; never scaled up; a
// picture without size keeps scale 1 (no division by its zero width).
TEST_F(MessagePanels, ThePictureFitsTheAreaAndIsCentred) {
    struct Case {
        const char* item;
        float scale;
        GX50::TVec2 pos;
    };
    const Case cases[] = {
        {"inv_rod", 0.5f, {300.0f, 222.5f}},  // 200 x 10: the width decides
        {"inv_key", 1.0f, {330.0f, 215.0f}},  // 40 x 20 fits
        {"inv_blank", 1.0f, {350.0f, 225.0f}},  // no picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Add(c.item, "found");
        Draw();
        EXPECT_EQ(queue().icon, Icon(c.item));
        EXPECT_EQ(queue().icon_scale, GX50::TVec2(c.scale, c.scale));
        EXPECT_EQ(queue().icon_pos, c.pos);
        queue().HidePanel(true);
    }
    // Without an area: scale 1, placed on the panel's first picture, all finite.
    ItemPanel()->SetArea(GX50::TRect(), false);
    Add("inv_rod", "again");
    Draw();
    EXPECT_EQ(queue().icon_scale, GX50::TVec2(1.0f, 1.0f));
    EXPECT_TRUE(std::isfinite(queue().icon_pos.x) && std::isfinite(queue().icon_pos.y));
}

TEST_F(MessagePanels, ANewGameDropsTheOldGamesNotices) {
    Add("inv_key", "found_key");
    Add("inv_rod", "found_rod");
    env.app.mCurrentState = nullptr;  // a game starts from the menu or from nothing
    gc().StartGame(false, true, true);
    EXPECT_FALSE(gc().mNotifyMsgShown);
    EXPECT_TRUE(queue().queue.empty());
    EXPECT_EQ(queue().icon, nullptr);
    // The rebuilt interface's panels are the registered ones.
    EXPECT_EQ(queue().GetPanel(0), ItemPanel());
    EXPECT_FALSE(ItemPanel()->visible);
}

class MessagePanelsSave : public SaveTest::Save {
protected:
    MessagePanelsSave() : Save(kConfig) {}
    ~MessagePanelsSave() override { GetGuide().Reset(); }
    cMessageQueue& queue() { return *gc().mMessageQueue; }
    cObject* ItemPanel() { return gc().mGuiRoot->FindChild("add_to_inventory", true); }
};

TEST_F(MessagePanelsSave, APendingItemNoticeAndTheGuidePageComeBack) {
    Enter("room");
    gc().AddInventoryItem("inv_key", 1, "found_key", false, true, nullptr);
    ASSERT_EQ(GetGuide().GetPageCount(), 7);
    GetGuide().ShowPage(3);
    gc().Save();

    cSaveDocument controller;
    ASSERT_TRUE(Stored("game_controller", controller));
    std::string item, text;
    bool showName = false, shown = false;
    int page = -1;
    EXPECT_TRUE(controller.GetString("notify_msg_item", &item));
    EXPECT_TRUE(controller.GetString("notify_msg_text", &text));
    EXPECT_TRUE(controller.GetBool("notify_msg_show_name", &showName));
    EXPECT_TRUE(controller.GetBool("notify_msg_shown", &shown));
    EXPECT_TRUE(controller.GetInt("guide_page", &page));
    EXPECT_EQ(item, "inv_key");
    EXPECT_EQ(text, "found_key");
    EXPECT_TRUE(showName);
    EXPECT_TRUE(shown);
    EXPECT_EQ(page, 3);

    Restart();
    EXPECT_EQ(GetGuide().current_page, 0);
    EXPECT_FALSE(ItemPanel()->visible);
    gc().ContinueGame(false);
    Frames(20);
    EXPECT_EQ(Current(), "room");
    EXPECT_EQ(GetGuide().current_page, 3);
    EXPECT_TRUE(gc().mNotifyMsgShown);
    EXPECT_EQ(queue().queue.size(), 1u);
    EXPECT_EQ(queue().icon, gc().mInventory.GetItemIconByName("inv_key"));
    EXPECT_EQ(queue().text, "found_key");
    EXPECT_TRUE(queue().show_item_name);
    EXPECT_TRUE(ItemPanel()->visible);
}

TEST_F(MessagePanelsSave, WithoutAPendingItemNoticeTheKeysAreAbsent) {
    Enter("room");
    gc().ShowNotifyMessage("goal_done");  // a goal notice has no item
    gc().Save();
    cSaveDocument controller;
    ASSERT_TRUE(Stored("game_controller", controller));
    const std::vector<std::string> keys = Keys(controller);
    for (const char* key : {"notify_msg_item", "notify_msg_text", "notify_msg_show_name"})
        EXPECT_EQ(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
}

TEST_F(MessagePanelsSave, BadSavedValuesAreRefused) {
    Enter("room");
    GetGuide().ShowPage(2);
    gc().Save();
    cSaveDocument controller;
    controller.PutString("current_location", "room");
    controller.PutInt("current_state", StateId::kPlay);
    controller.PutInt("guide_page", -3);
    controller.PutBool("notify_msg_shown", true);
    controller.PutString("notify_msg_item", "inv_nowhere");
    controller.PutString("notify_msg_text", "found");

    Restart();
    ASSERT_TRUE(env.app.mPrefs.SaveDocument("game_controller", &controller));
    GetGuide().ShowPage(1);
    LogCapture log;
    gc().ContinueGame(false);
    EXPECT_EQ(GetGuide().current_page, 1);
    EXPECT_TRUE(log.Contains("\"guide_page\" -3"));
    EXPECT_TRUE(log.Contains("inv_nowhere"));
    EXPECT_TRUE(queue().queue.empty());
}

} // namespace
