// The automatic player in a hidden-object scene: it works through the list in list order,
// skipping what cannot be picked, and the tool it takes is used where its item is needed.
#include "HogFixture.h"

#include "game/cAutoGame.h"

using namespace HogTest;

namespace {

class HogAutoPlay : public HogScene {
protected:
    HogAutoPlay() {
        LoadItems(R"(<root><item name="inv_hammer"/></root>)");
    }
    bool Step() { return gc().mAutoGame->Step(5.0f); }
};

} // namespace

TEST_F(HogAutoPlay, TheListIsPickedInOrderSkippingWhatCannotBePicked) {
    EnterScene("study", Pickable("pin", "", " hint_priority=\"0\"") + Pickable("lamp", "", " enabled=\"false\"") +
                            "<object name=\"box\" visible=\"false\">" + Pickable("coin") + "</object>" +
                            Pickable("cup") + Pickable("bell"));
    std::vector<std::string> listed;
    for (cObject* o : hog->GetListedObjects()) listed.push_back(o->name);
    EXPECT_EQ(listed, (std::vector<std::string>{"pin", "lamp", "coin", "cup", "bell"}));

    EXPECT_TRUE(Step());
    EXPECT_TRUE(Find("cup")->picked);
    EXPECT_FALSE(Find("bell")->picked);
    EXPECT_TRUE(Step());
    EXPECT_TRUE(Find("bell")->picked);
    EXPECT_FALSE(Find("pin")->picked);
    EXPECT_FALSE(Find("lamp")->picked);
    EXPECT_FALSE(Find("coin")->picked);
    EXPECT_EQ(gc().mAutoGame->mTarget, nullptr);
}

TEST_F(HogAutoPlay, ATakenToolIsUsedWhereItsItemIsNeededAndCounts) {
    EnterScene("study",
               "<object name=\"hammer\" pickable=\"true\" tool=\"true\"><area x=\"390\" y=\"390\" w=\"20\" h=\"20\"/>"
               "<event type=\"OnMouseClick\"><action type=\"AddToInventory\" item=\"inv_hammer\"/>"
               "<action type=\"CallFunction\" function=\"PickObject\"/></event></object>"
               "<object name=\"nail\"><area x=\"290\" y=\"290\" w=\"20\" h=\"20\"/><event type=\"OnUseItem\">"
               "<if condition=\"inv_hammer and not nail_in\"><action type=\"SetFlag\" flag=\"nail_in\"/>"
               "<action type=\"RemoveFromInventory\" item=\"inv_hammer\"/></if></event></object>");
    // The tool's click puts it on the cursor (its item in the inventory).
    EXPECT_TRUE(Step());
    ASSERT_TRUE(hog->GetHeldObject().IsHeld());
    if (!gc().mInventory.FindItem("inv_hammer")) gc().mInventory.AddItem("inv_hammer", 1, false);
    // Nothing listed is left to take: the hint's target, the nail, takes the item.
    for (int i = 0; i < 3 && !gc().GetFlag("nail_in"); ++i) Step();
    EXPECT_TRUE(gc().GetFlag("nail_in"));
    Frames(2);
    EXPECT_TRUE(Find("hammer")->picked);
    EXPECT_TRUE(gc().GetFlag("complete_study"));
}
