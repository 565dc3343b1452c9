#include "states/cCollectionsState.h"

#include "OverlayFixture.h"
#include "app/StateTable.h"
#include "core/cSaveDocument.h"

namespace {

using OverlayTest::cBelowState;

class Collections : public OverlayTest::Overlays {
protected:
    Collections() {
        play = Place(new cBelowState(StateId::kPlay, "play", true));
        menu = Place(new cBelowState(StateId::kMainMenu, "main_menu", false));
        collections = Place(new cCollectionsState);
        EXPECT_TRUE(gc().LoadConfig());
        SwitchTo(StateId::kPlay);
        LocationTest::Journal().clear();
    }
    // Reloads the usual English strings, because the tooltip test loads other string tables into
    // the platform's shared table and they would otherwise stay for later tests.
    ~Collections() override { GX50::TPlatform::GetStringTable()->Load("states/overlays/strings.xml", "english"); }

    // Returns -999 for an unknown item, so that a missing item cannot pass a check that expects 0.
    int Value(const std::string& name) {
        const stCollectionItem* item = collections->FindItem(name);
        return item ? item->value : -999;
    }
    cObject* Screen() { return collections->GetScreen(); }
    cObject* Panel() { return Gui("collections_message"); }
    // Goes through whichever state is current, as a script running in it would; the function name
    // is added to the failure message.
    void Call(const std::string& name, cObject* target = nullptr) {
        ASSERT_TRUE(env.app.mCurrentState->CallGlobal(name, 0, target, nullptr)) << name;
    }
    // The tooltip callbacks belong to the collections state: its screen calls them.
    void CallOnCollections(const std::string& name, cObject* target = nullptr) {
        ASSERT_TRUE(collections->CallGlobal(name, 0, target, nullptr)) << name;
    }
    // Counts the journal lines "<object>:OnSuccess", that is, how many times that object's
    // OnSuccess fired since the journal was last cleared.
    int Successes(const std::string& object) {
        int count = 0;
        for (const std::string& line : LocationTest::Journal())
            if (line == object + ":OnSuccess") ++count;
        return count;
    }

    cBelowState* play = nullptr;
    cBelowState* menu = nullptr;
    cCollectionsState* collections = nullptr;
};

// Traced values: flower_blue needs 2, so raising it to 1 changes nothing. Raising flower_red by 3
// leaves it at 1 and reaches it, so page_messages becomes 1. The second raise of flower_blue
// reaches it, completes "flowers", sets all_pages_messages to 1 and fires that page's OnSuccess
// once.
TEST_F(Collections, AnItemCompletingItsPageAloneSaysSoAndTheLastOneCompletesThePage) {
    ASSERT_EQ(Screen(), Gui("collections_screen"));
    ASSERT_EQ(collections->GetItems().size(), 3u);

    collections->IncCollectionValue("flower_blue", 1, false);  // 1 of 2: nothing yet
    EXPECT_EQ(Value("flower_blue"), 1);
    EXPECT_FALSE(gc().GetFlag("$collections_new_item"));
    EXPECT_EQ(gc().GetIntVar("page_messages"), 0);

    collections->IncCollectionValue("flower_red", 3, false);  // reached, the page still misses one
    EXPECT_EQ(Value("flower_red"), 1);
    EXPECT_TRUE(gc().GetFlag("$collections_new_item"));
    EXPECT_EQ(gc().GetIntVar("page_messages"), 1);
    EXPECT_EQ(gc().GetIntVar("all_pages_messages"), 0);
    EXPECT_EQ(Successes("flowers"), 0);
    EXPECT_EQ(collections->GetLastCompletedGroup(), "");

    collections->IncCollectionValue("flower_blue", 1, false);  // the page's last item
    EXPECT_EQ(gc().GetIntVar("page_messages"), 1);
    EXPECT_EQ(gc().GetIntVar("all_pages_messages"), 1);
    EXPECT_EQ(Successes("flowers"), 1);
    EXPECT_EQ(collections->GetLastCompletedGroup(), "flowers");

    // A collected item is not raised again: no flag, no message, no announcement.
    gc().SetFlag("$collections_new_item", false);
    collections->IncCollectionValue("flower_blue", 1, true);
    collections->IncCollectionValue("nothing_of_the_kind", 1, true);
    EXPECT_EQ(Value("flower_blue"), 2);
    EXPECT_FALSE(gc().GetFlag("$collections_new_item"));
    EXPECT_EQ(gc().GetIntVar("all_pages_messages"), 1);
    EXPECT_FALSE(Panel()->visible);
}

// The second announcement waits in the queue while the first panel is up.
TEST_F(Collections, AnnouncementsShowThePageCountAndWaitForHideCollectionsMessage) {
    collections->IncCollectionValue("flower_red", 1, true);
    ASSERT_TRUE(Panel()->visible);
    EXPECT_EQ(TextOf(Panel(), "text"), "1 / 3");
    EXPECT_TRUE(GraphicsShown(Panel(), "flower_red"));
    EXPECT_FALSE(GraphicsShown(Panel(), "shell"));

    collections->IncCollectionValue("shell", 1, true);
    EXPECT_EQ(collections->GetQueuedMessageCount(), 1u);
    // The panel is hidden by hand first, so seeing it visible again after HideCollectionsMessage
    // proves that the queued shell announcement ("1 / 1") took its place.
    Panel()->SetVisible(false, 0.0f, false);
    Call("HideCollectionsMessage");
    EXPECT_TRUE(Panel()->visible);
    EXPECT_EQ(TextOf(Panel(), "text"), "1 / 1");
    EXPECT_TRUE(GraphicsShown(Panel(), "shell"));
    EXPECT_FALSE(GraphicsShown(Panel(), "flower_red"));
    EXPECT_EQ(collections->GetQueuedMessageCount(), 0u);
}

// The interface root starts hidden so the test can see ShowCollections show it and, once the
// screen closes, hide it again.
TEST_F(Collections, OpeningShowsTheLastCompletedPageAndTheInterfaceThenGivesItsVisibilityBack) {
    gc().mGuiRoot->SetVisible(false, 0.0f, false);
    gc().SetFlag("$collections_new_item", true);

    // Before any page is complete the first page opens.
    Call("ShowCollections");
    EXPECT_TRUE(Saved());
    EXPECT_TRUE(gc().mGuiRoot->visible);
    EXPECT_TRUE(Screen()->FindChild("flowers", false)->visible);
    EXPECT_FALSE(Screen()->FindChild("shells", false)->visible);
    Frame();
    ASSERT_EQ(env.app.mCurrentState, collections);
    EXPECT_FALSE(gc().GetFlag("$collections_new_item"));
    EXPECT_TRUE(Screen()->visible);
    // Drawing while the collections state is current also renders the play state below it once.
    const int renders = play->mRenders;
    env.app.Draw();
    EXPECT_EQ(play->mRenders, renders + 1);

    Frames(8);
    // A 0.2 s fade: after one frame the collections state is still current, and after eight more
    // frames play is current again.
    Screen()->SetVisible(false, 0.2f, false);
    Frame();
    EXPECT_EQ(env.app.mCurrentState, collections);
    Frames(8);
    EXPECT_EQ(env.app.mCurrentState, play);
    EXPECT_FALSE(gc().mGuiRoot->visible);

    // Once the shells are complete, their page opens.
    collections->IncCollectionValue("shell", 1, false);
    SwitchTo(StateId::kMainMenu);
    // The "save" entry is zeroed, so the opening from the main menu below can be checked for
    // making no save.
    GX50::TPrefsDB* db = env.app.mPrefs.GetDatabase();
    db->SetInt("save", 0);
    Call("ShowCollections");
    EXPECT_FALSE(Saved());  // opened from a menu
    EXPECT_FALSE(Screen()->FindChild("flowers", false)->visible);
    EXPECT_TRUE(Screen()->FindChild("shells", false)->visible);
}

TEST_F(Collections, EnteringShowsTheCollectedItemsAndCelebratesCompletePagesOnce) {
    collections->IncCollectionValue("flower_red", 1, false);
    collections->IncCollectionValue("flower_blue", 2, false);
    LocationTest::Journal().clear();
    Call("ShowCollections");
    Frame();
    EXPECT_TRUE(Screen()->FindChild("flower_red", true)->visible);
    EXPECT_TRUE(Screen()->FindChild("flower_blue", true)->visible);
    EXPECT_FALSE(Screen()->FindChild("shell", true)->visible);
    EXPECT_EQ(Successes("flower_red"), 1);
    EXPECT_EQ(Successes("shell"), 0);
    EXPECT_EQ(Successes("flowers"), 1);
    EXPECT_EQ(Successes("shells"), 0);
}

// Each string table is loaded in turn into the shared table, and the tooltip is opened over
// flower_red while flower_blue is at 1. When no translated format is present, the plain "1 / 3" is
// shown.
TEST_F(Collections, TheTooltipCountUsesTheTranslatedFormatWithItsTwoNumbersOnly) {
    cObject* tooltip = Screen()->FindChild("tooltip", true);
    cObject* red = Screen()->FindChild("flower_red", true);
    collections->IncCollectionValue("flower_blue", 1, false);
    struct stCase {
        const char* strings;
        const char* count;
    };
    const stCase cases[] = {
        {"states/overlays/strings.xml", "Found 1 of 3"},
        // Texts asked for get the numbers' own texts; the write-back gives nothing.
        {"states/overlays/strings_hostile.xml", "13"},
        {"states/overlays/strings_none.xml", "1 / 3"},
    };
    for (const stCase& c : cases) {
        GX50::TPlatform::GetStringTable()->Load(c.strings, "english");
        CallOnCollections("ShowCollectionsTooltip", red);
        EXPECT_TRUE(tooltip->visible) << c.strings;
        EXPECT_EQ(TextOf(tooltip, "count"), c.count) << c.strings;
        CallOnCollections("HideCollectionsTooltip");
        EXPECT_FALSE(tooltip->visible);
    }
    GX50::TPlatform::GetStringTable()->Load("states/overlays/strings.xml", "english");
    CallOnCollections("ShowCollectionsTooltip", red);
    EXPECT_EQ(TextOf(tooltip, "text"), "A red flower");
    // Placed over the item as the award tooltip is: centred above its area.
    EXPECT_EQ(tooltip->GetPosition().x, 20.0f);
    EXPECT_EQ(tooltip->GetPosition().y, 90.0f);
}

TEST_F(Collections, AnOpenTooltipIsKeptInsideTheDisplay) {
    Call("ShowCollections");
    Frames(2);
    cObject* tooltip = Screen()->FindChild("tooltip", true);
    Call("ShowCollectionsTooltip", Screen()->FindChild("flower_red", true));
    // Moved so that it would stick out past the 800 x 600 display. After one frame its bounds end
    // exactly at the right and bottom edges.
    tooltip->SetPosition(GX50::TVec2(700.0f, 595.0f));
    tooltip->InvalidateTransform();
    Frame();
    const GX50::TRect r = tooltip->GetBoundingRect(true);
    EXPECT_EQ(r.right, 800);
    EXPECT_EQ(r.bottom, 600);
}

TEST_F(Collections, ItemsRoundTripThroughTheSaveAndLoadingShowsTheirObjects) {
    collections->IncCollectionValue("flower_blue", 2, false);
    cSaveDocument saved;
    collections->Save(saved);
    // The saved document is rewound to its root before Load reads it.
    saved.SetCurrentObject(saved.GetRoot());

    // Reset and LoadGui rebuild the state, which brings flower_blue back to 0 before the saved
    // value is loaded.
    collections->Reset();
    collections->LoadGui();
    EXPECT_EQ(Value("flower_blue"), 0);
    collections->Load(saved);
    EXPECT_EQ(Value("flower_blue"), 2);
    EXPECT_TRUE(Screen()->FindChild("flower_blue", true)->visible);
    EXPECT_FALSE(Screen()->FindChild("flower_red", true)->visible);

    cSaveDocument bad;
    // Values of the wrong kind (a bool and a string) are not taken, and both items stay at 0.
    ASSERT_TRUE(bad.ParseText("game_collections", R"({"game_collections":{"flower_red":true,"shell":"1"}})"));
    collections->Load(bad);
    EXPECT_EQ(Value("flower_red"), 0);
    EXPECT_EQ(Value("shell"), 0);
}

// The interface root is hidden before opening. ReturnOnExit must bring it back to hidden, request
// play, and clear the stored previous state to kNone.
TEST_F(Collections, ReturnOnExitGoesBackToTheStateBelowAndRestoresTheInterface) {
    gc().mGuiRoot->SetVisible(false, 0.0f, false);
    Call("ShowCollections");
    Frame();
    ASSERT_EQ(env.app.mCurrentState, collections);
    ASSERT_TRUE(collections->NeedsReturnOnExit());
    collections->ReturnOnExit();
    EXPECT_FALSE(gc().mGuiRoot->visible);
    EXPECT_EQ(env.app.mPendingStateId, StateId::kPlay);
    EXPECT_EQ(collections->GetPreviousStateId(), StateId::kNone);
}

TEST_F(Collections, TheScriptActionCountsTheItem) {
    // A "room" location whose object runs the IncCollectionValue action on a click. Shell is the
    // only item of "shells", so one click completes that page, and notify="false" keeps the panel
    // hidden.
    stLocationRecord& record = gc().mLocations["room"];
    record.root = ObjectTest::Parse(R"(<root><object name="room">
        <object name="shell_in_grass"><event type="OnMouseClick">
          <action type="IncCollectionValue" collection="shell" notify="false"/>
        </event></object></object></root>)");
    record.root->FindChild("shell_in_grass", true)->FireEvent(EventType::OnMouseClick, false);
    EXPECT_EQ(Value("shell"), 1);
    EXPECT_EQ(collections->GetLastCompletedGroup(), "shells");
    EXPECT_FALSE(Panel()->visible);
}

} // namespace
