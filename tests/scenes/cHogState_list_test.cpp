// The list of the hidden-object scene: group lines and their string ids, struck-through lines
// giving way to waiting groups, the remaining-objects counter and the unique group's place.
#include "HogFixture.h"

#include "framework/TColor.h"

using namespace HogTest;

namespace {

std::string Groups(int count) {
    std::string xml;
    for (int i = 1; i <= count; ++i) xml += Pickable("thing_" + std::to_string(i));
    return xml;
}

} // namespace

TEST_F(HogScene, AGroupLineCountsDownAndIsStruckThroughWhenComplete) {
    EnterScene("study", Pickable("key_a", "keys") + Pickable("cup") + Pickable("key_b", "keys"));
    EXPECT_EQ(hog->GetTotalCount(), 3);
    ASSERT_EQ(hog->GetSlotCount(), 5u);
    EXPECT_EQ(SlotText(0), "keys_02");  // the string table lacks the id: the id itself
    EXPECT_EQ(SlotText(1), "cup");
    EXPECT_EQ(SlotText(2), "");
    EXPECT_FALSE(Slot(2)->visible);

    Click("key_b");
    EXPECT_TRUE(Find("key_b")->picked);
    EXPECT_FALSE(Find("key_b")->visible);
    EXPECT_EQ(SlotText(0), "keys_01");
    EXPECT_TRUE(hog->GetStrokes().empty());

    Click("key_a");
    EXPECT_EQ(SlotText(0), "keys_01");  // a finished line keeps its text under the stroke
    ASSERT_EQ(hog->GetStrokes().size(), 1u);
    EXPECT_EQ(hog->GetStrokes()[0].slot.Get(), Slot(0));
    const GX50::TColor picked = Slot(0)->GetTextGraphic()->GetColor();
    EXPECT_NEAR(picked.r, 120.0f / 255.0f, 1e-4);
    EXPECT_NEAR(picked.g, 0.0f, 1e-4);
    // Clicking a picked object again changes nothing.
    Click("key_a");
    EXPECT_EQ(hog->GetFoundCount(), 2);
}

TEST_F(HogScene, LinesOfOneObjectShowItsNameAndHiddenObjectsDimTheirLine) {
    EnterScene("study", Pickable("cup") + Pickable("pen", "", " visible=\"false\""));
    EXPECT_EQ(SlotText(0), "cup");
    EXPECT_EQ(SlotText(1), "pen");
    EXPECT_NEAR(Slot(0)->GetTextGraphic()->GetColor().r, 1.0f, 1e-4);
    EXPECT_NEAR(Slot(1)->GetTextGraphic()->GetColor().r, 80.0f / 255.0f, 1e-4);
    EXPECT_TRUE(Slot(0)->HasShadow());
    EXPECT_FALSE(Slot(1)->HasShadow());
}

TEST_F(HogScene, WaitingGroupsTakeAFinishedLineAfterItsStroke) {
    EnterScene("study", Groups(7));
    ASSERT_EQ(hog->GetShownGroups().size(), 7u);
    cObject* counter = gc().mGuiRoot->FindChild("ho_objects_cnt", true);
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->visible);
    EXPECT_EQ(static_cast<GUI::cStaticText*>(counter)->GetTextGraphic()->GetText(), "7");

    Click("thing_2");
    Frames(1, 0.0f);
    EXPECT_EQ(static_cast<GUI::cStaticText*>(counter)->GetTextGraphic()->GetText(), "6");
    // stroke_duration 2: the stroke grows for 2 s, then the line waits 0.4 s more.
    Frames(20, 0.1f);
    EXPECT_EQ(hog->GetStrokes().at(0).width, hog->GetStrokes().at(0).textureWidth);
    EXPECT_EQ(SlotText(1), "thing_2");
    Frames(3, 0.1f);
    EXPECT_EQ(SlotText(1), "thing_2");
    Frames(2, 0.1f);
    EXPECT_EQ(SlotText(1), "thing_7");  // the last waiting group moves in
    EXPECT_TRUE(hog->GetStrokes().empty());
    EXPECT_EQ(hog->GetShownGroups().size(), 6u);

    Click("thing_1");
    Frames(1, 0.0f);
    EXPECT_FALSE(counter->visible);  // 5 remaining fit the 5 slots
    Frames(30, 0.1f);
    EXPECT_EQ(SlotText(0), "thing_6");
    EXPECT_EQ(hog->GetShownGroups().size(), 5u);

    // Nothing waits any more: a finished line stays struck through.
    Click("thing_3");
    Frames(40, 0.1f);
    EXPECT_EQ(SlotText(2), "thing_3");
    EXPECT_EQ(hog->GetStrokes().size(), 1u);
}

TEST_F(HogScene, CompleteGroupsMakeRoomWhenTheSceneIsEnteredAgain) {
    EnterScene("study", Groups(6));
    Find("thing_1")->picked = true;
    Find("thing_1")->visible = false;
    env.app.mPendingStateId = StateId::kPlay;
    env.app.SwitchGameState();
    env.app.mPendingStateId = StateId::kHog;
    env.app.SwitchGameState();
    EXPECT_EQ(hog->GetFoundCount(), 1);
    ASSERT_EQ(hog->GetShownGroups().size(), 5u);
    EXPECT_EQ(SlotText(0), "thing_6");
}

TEST_F(HogScene, TheUniqueGroupWaitsForItsPlaceInTheLastSlot) {
    EnterScene("unique", Pickable("cup") + Pickable("pen") + Pickable("ring", "unique_ring") +
                                             "<event type=\"OnMessage\"><if condition=\"$only_unique\">"
                                             "<action type=\"SetVar\" expr=\"only_unique_seen += 1\"/></if></event>");
    EXPECT_EQ(SlotText(0), "cup");
    EXPECT_EQ(SlotText(1), "pen");
    EXPECT_EQ(SlotText(4), "");  // the last slot is kept for the unique group
    EXPECT_EQ(hog->GetShownGroups().size(), 2u);

    Click("cup");
    Click("pen");
    // Until "ShowOnlyUnique" the unique object stays off the list.
    EXPECT_EQ(SlotText(4), "");
    ASSERT_TRUE(cHogState::ShowOnlyUnique(0, nullptr));
    EXPECT_TRUE(gc().GetFlag("uniqueshow_only_unique"));
    Frames(2);
    EXPECT_EQ(SlotText(0), "");
    EXPECT_EQ(SlotText(1), "");
    EXPECT_EQ(SlotText(4), "unique_ring");
    EXPECT_EQ(gc().GetIntVar("only_unique_seen"), 1);  // sent once, however many frames

    // Once per run of the program, also on a later visit.
    env.app.mPendingStateId = StateId::kPlay;
    env.app.SwitchGameState();
    EXPECT_FALSE(hog->IsActive());
    env.app.mPendingStateId = StateId::kHog;
    env.app.SwitchGameState();
    EXPECT_TRUE(hog->IsShowOnlyUnique());  // from the location's flag
    Frames(2);
    EXPECT_EQ(SlotText(4), "unique_ring");
    EXPECT_EQ(gc().GetIntVar("only_unique_seen"), 1);

    Click("ring");
    EXPECT_TRUE(Find("ring")->picked);
}
