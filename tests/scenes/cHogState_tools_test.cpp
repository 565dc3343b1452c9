// Tools of the hidden-object scene: taken on the cursor by their click, gliding there, flying
// back on a click elsewhere or a right click, found once their item was used, and put back when
// the game is saved.
#include "HogFixture.h"

#include "core/XmlHelpers.h"
#include "core/cSaveDocument.h"

using namespace HogTest;

namespace {

const char* kItems = R"(<root><item name="hammer"/></root>)";

const std::string kToolRoom =
    Pickable("cup") +
    "<object name=\"hammer\" pickable=\"true\" tool=\"true\">"
    "<transform><position x=\"400\" y=\"470\"/></transform>"
    "<event type=\"OnMouseClick\"><action type=\"AddToInventory\" item=\"hammer\"/>"
    "<action type=\"CallFunction\" function=\"PickObject\"/></event>"
    "<event type=\"OnFail\"><action type=\"SetVar\" expr=\"failed += 1\"/></event></object>"
    "<object name=\"hammer_on_cursor\" visible=\"false\" enabled=\"false\">"
    "<transform><position x=\"400\" y=\"470\"/><pivot x=\"30\" y=\"10\"/></transform></object>"
    "<object name=\"nail\"/>";

class HogTools : public HogScene {
protected:
    HogTools() {
        LoadItems(kItems);
    }
    bool HasItem() { return gc().mInventory.FindItem("hammer") != nullptr; }
    // The tool's click: its script puts the item into the inventory and picks the tool.
    void TakeHammer() {
        Click("hammer");
        if (!HasItem()) gc().mInventory.AddItem("hammer", 1, false);
    }
    cObject* Twin() { return Find("hammer_on_cursor"); }
};

} // namespace

TEST_F(HogTools, ATakenToolGlidesToTheCursorAndFliesBackOnAClickElsewhere) {
    EnterScene("study", kToolRoom);
    TakeHammer();
    ASSERT_TRUE(hog->GetHeldObject().IsHeld());
    EXPECT_EQ(hog->GetHeldObject().itemName, "hammer");
    EXPECT_FALSE(Find("hammer")->visible);
    EXPECT_FALSE(Find("hammer")->picked);
    EXPECT_TRUE(Twin()->visible);
    EXPECT_EQ(hog->GetFoundCount(), 0);
    // The line of the tool on the cursor takes the picked-tool colour.
    Frames(1, 0.0f);
    EXPECT_NEAR(Slot(1)->GetTextGraphic()->GetColor().g, 120.0f / 255.0f, 1e-4);
    EXPECT_TRUE(gc().GetFlag("hog_locked"));

    // The cursor stands at (0, 0): the twin glides toward it minus its pivot, in 0.125 s.
    Frames(1, 0.0625f);
    EXPECT_NEAR(Twin()->GetPosition().x, 400.0f + (-30.0f - 400.0f) * 0.5f, 1e-3);
    EXPECT_NEAR(Twin()->GetPosition().y, 470.0f + (-10.0f - 470.0f) * 0.5f, 1e-3);
    Frames(1, 0.07f);
    EXPECT_TRUE(hog->GetHeldObject().arrived);
    EXPECT_NEAR(Twin()->GetPosition().x, -30.0f, 1e-3);

    // A click elsewhere while the item is unused: OnFail, the item leaves, the twin flies back.
    hog->OnClick(0, Find("nail"));
    EXPECT_EQ(gc().GetIntVar("failed"), 1);
    EXPECT_FALSE(HasItem());
    EXPECT_FALSE(hog->GetHeldObject().IsHeld());
    ASSERT_EQ(hog->GetReturningObjects().size(), 1u);
    // 12 times the remaining distance a second: after 0.05 s 40 % of the way is left.
    const GX50::TVec2 from = Twin()->GetPosition();
    Frames(1, 0.05f);
    EXPECT_NEAR(Twin()->GetPosition().x, 400.0f + (from.x - 400.0f) * 0.4f, 1e-2);
    Frames(20, 0.05f);
    EXPECT_TRUE(hog->GetReturningObjects().empty());
    EXPECT_TRUE(Find("hammer")->visible);
    EXPECT_FALSE(Twin()->visible);
    EXPECT_FALSE(Find("hammer")->picked);
    Frames(1, 0.0f);
    EXPECT_FALSE(gc().GetFlag("hog_locked"));
}

TEST_F(HogTools, ARightClickReturnsTheToolWithoutOnFail) {
    EnterScene("study", kToolRoom);
    TakeHammer();
    hog->OnClick(1, nullptr);
    EXPECT_EQ(gc().GetIntVar("failed"), 0);
    EXPECT_FALSE(HasItem());
    EXPECT_EQ(hog->GetReturningObjects().size(), 1u);
    // A click on the tool itself keeps it.
    TakeHammer();
    hog->OnClick(0, Find("hammer"));
    EXPECT_TRUE(hog->GetHeldObject().IsHeld());
}

TEST_F(HogTools, AToolCountsAsFoundOnceItsItemWasUsed) {
    EnterScene("study", kToolRoom);
    TakeHammer();
    // The nail's script uses the hammer: the item leaves the inventory.
    gc().mInventory.RemoveItem("hammer");
    hog->OnClick(0, Find("nail"));
    EXPECT_TRUE(Find("hammer")->picked);
    EXPECT_EQ(hog->GetFoundCount(), 1);
    EXPECT_EQ(gc().GetIntVar("failed"), 0);
    EXPECT_FALSE(hog->GetHeldObject().IsHeld());
    EXPECT_TRUE(hog->GetReturningObjects().empty());
    ASSERT_EQ(hog->GetStrokes().size(), 1u);
    EXPECT_EQ(hog->GetStrokes()[0].slot.Get(), Slot(1));
}

TEST_F(HogTools, SavingPutsAHeldOrReturningToolBackInPlace) {
    EnterScene("study", kToolRoom);
    TakeHammer();
    cSaveDocument document;
    hog->Save(document);
    EXPECT_FALSE(HasItem());
    EXPECT_TRUE(Find("hammer")->visible);
    EXPECT_FALSE(hog->GetHeldObject().IsHeld());

    TakeHammer();
    hog->OnClick(1, nullptr);
    ASSERT_EQ(hog->GetReturningObjects().size(), 1u);
    hog->Save(document);
    EXPECT_TRUE(hog->GetReturningObjects().empty());
    EXPECT_TRUE(Find("hammer")->visible);
    EXPECT_FALSE(HasItem());
}

TEST_F(HogTools, AToolWhoseClickAddsNoItemIsPickedLikeAnyObject) {
    EnterScene("study", Pickable("cup") + "<object name=\"saw\" pickable=\"true\" tool=\"true\"><event type=\"OnMouseClick\">"
                                          "<action type=\"CallFunction\" function=\"PickObject\"/></event></object>"
                                          "<object name=\"file\" tool=\"true\"><event type=\"OnMouseClick\">"
                                          "<action type=\"CallFunction\" function=\"PickObject\"/></event></object>");
    Click("saw");
    EXPECT_FALSE(hog->GetHeldObject().IsHeld());
    EXPECT_TRUE(Find("saw")->picked);
    Click("file");
    EXPECT_FALSE(hog->GetHeldObject().IsHeld());
    EXPECT_FALSE(Find("file")->picked);
    EXPECT_TRUE(Find("file")->visible);
}
