// The hint of the hidden-object scene: the recharge, the candidates of the list, the play
// screen's hint for an open close-up and, with nothing left on the list, with the tools' items
// lent to it; every started hint marks the location as hinted.
#include "HogFixture.h"

#include "game/cHint.h"
#include "scenes/HoHint.h"

#include <algorithm>

using namespace HogTest;

namespace {

// Item definitions for the inventory; the hammer's AddToInventory action and the nail's inv_hammer
// condition both name the one item defined here.
const char* kItems = R"(<root><item name="inv_hammer"/></root>)";

// An object at (x, y), 20 x 20 around that point.
std::string Area(int x, int y) {
    // Centres a 20 x 20 box on the point: Area(300, 300) gives x="290" y="290", and Area(2000,
    // 400) puts the hammer at x 1990.
    return "<area x=\"" + std::to_string(x - 10) + "\" y=\"" + std::to_string(y - 10) + "\" w=\"20\" h=\"20\"/>";
}

// A hammer out of view (the hint cannot point at taking it) and the nail that takes its item.
const std::string kHammer =
    "<object name=\"hammer\" pickable=\"true\" tool=\"true\">" + Area(2000, 400) +
    "<event type=\"OnMouseClick\"><action type=\"AddToInventory\" item=\"inv_hammer\"/>"
    "<action type=\"CallFunction\" function=\"PickObject\"/></event></object>"
    "<object name=\"nail\">" + Area(300, 300) +
    "<event type=\"OnUseItem\"><if condition=\"inv_hammer\"><action type=\"ShowObject\" object=\"nail_in\"/></if></event></object>"
    "<object name=\"nail_in\" visible=\"false\"/>";

class HogHint : public HogScene {
protected:
    HogHint() {
        LoadItems(kItems);
        // A charge equal to mHintTime lets the first Ask start a hint; the recharge test lowers it
        // to 3 of 8 so that nothing starts.
        hint().mHintTime = 8.0f;
        hint().mCharge = 8.0f;
    }
    // Clears the close-ups the tests push, so a window they opened does not stay modal after the
    // test.
    ~HogHint() override { gc().mModalObjects.clear(); }
    cHint& hint() { return *gc().mHint; }
    // Calls the scene's ShowHint callback with no arguments, as a script would; each test checks
    // the returned bool for its own case.
    bool Ask() { return cHogState::ShowHint(0, nullptr); }
    std::vector<std::string> CandidateNames() {
        std::vector<std::string> names;
        // Keeps the order CollectHintCandidates returns, so the EXPECT_EQ checks below compare
        // order as well as names.
        for (cObject* o : hog->CollectHintCandidates()) names.push_back(o->name);
        return names;
    }
};

} // namespace

TEST_F(HogHint, CandidatesAreTheListedObjectsTheHintMayPointAt) {
    EnterScene("study",
               Pickable("cup") + Pickable("key_a", "keys") + Pickable("key_b", "keys") +
                   Pickable("pin", "", " hint_priority=\"0\"") + Pickable("lamp", "", " enabled=\"false\"") +
                   Pickable("vase", "", " visible=\"false\"") + "<object name=\"box\" visible=\"false\">" +
                   Pickable("coin") + "</object>" +
                   // Pickable without the call that picks it: nothing the list can count.
                   "<object name=\"stone\" pickable=\"true\"><event type=\"OnMouseClick\">"
                   "<action type=\"SetFlag\" flag=\"x\"/></event></object>" +
                   kHammer);
    // With key_a picked, the keys group still holds key_b. The other objects are left out for
    // these reasons: pin has priority 0, lamp is disabled, vase and the box around coin are
    // hidden, stone never calls PickObject, the hammer stands out of view and nail is not
    // pickable.
    Find("key_a")->picked = true;
    EXPECT_EQ(CandidateNames(), (std::vector<std::string>{"cup", "key_b"}));
}

TEST_F(HogHint, AHintOnAListedObjectUsesTheChargeAndMarksTheLocationHinted) {
    cObject* root = EnterScene("study", Pickable("cup") + Pickable("bell"));
    EXPECT_FALSE(Ask());
    ASSERT_NE(hint().mTarget, nullptr);
    EXPECT_TRUE(hint().mTarget == Find("cup") || hint().mTarget == Find("bell"));
    // Starting a hint empties the charge, so the next Ask has to wait out the recharge again.
    EXPECT_EQ(hint().mCharge, 0.0f);
    EXPECT_TRUE(hog->GetHintedLocations().Contains(root));

    // The awards for a room done without a hint are withheld.
    Click("cup");
    Click("bell");
    // Lets the scene run its completion before the flag and the awards are read.
    Frames(10);
    EXPECT_TRUE(gc().GetFlag("complete_study"));
    EXPECT_EQ(std::count(Awards().begin(), Awards().end(), "award_ho_without_hint_1"), 0);
}

TEST_F(HogHint, NothingHappensWhileTheHintRecharges) {
    cObject* root = EnterScene("study", Pickable("cup"));
    hint().mCharge = 3.0f;
    // Baseline count: if Ask started a hint during the recharge, the count would grow.
    const int starts = hint().GetStartCount();
    EXPECT_TRUE(Ask());
    EXPECT_EQ(hint().GetStartCount(), starts);
    EXPECT_FALSE(hog->GetHintedLocations().Contains(root));
}

TEST_F(HogHint, TheUniqueLineIsHintedOnlyWhenItStandsInItsOwnPlace) {
    // "unique" has use_unique_text_place in the test settings.
    EnterScene("unique", Pickable("cup") + Pickable("medal", "unique_medal"));
    // medal's group is the unique one and stays off the candidates until ShowOnlyUnique gives it
    // its place.
    EXPECT_EQ(CandidateNames(), std::vector<std::string>{"cup"});
    cHogState::ShowOnlyUnique(0, nullptr);
    EXPECT_EQ(CandidateNames(), (std::vector<std::string>{"cup", "medal"}));
}

TEST_F(HogHint, AnOpenCloseUpTakesThePlayScreensHint) {
    cObject* root = EnterScene("study", Pickable("cup") + "<object name=\"window\" modal=\"true\">"
                                                          "<object name=\"inside\">" + Area(300, 300) +
                                            "<event type=\"OnMouseClick\"><action type=\"ShowObject\" object=\"inside_done\"/>"
                                            "</event></object><object name=\"inside_done\" visible=\"false\"/></object>");
    // Opens the close-up by hand, so Ask takes the play screen's path instead of the list.
    gc().mModalObjects.push_back(Find("window"));
    EXPECT_TRUE(Ask());
    EXPECT_EQ(hint().mTarget, Find("inside"));
    EXPECT_TRUE(hog->GetHintedLocations().Contains(root));
}

TEST_F(HogHint, APlayScreenHintThatFindsNothingLeavesTheLocationUnhinted) {
    // The window has no children, so the play screen's hint has nothing to point at.
    cObject* root = EnterScene("study", Pickable("cup") + "<object name=\"window\" modal=\"true\"/>");
    gc().mModalObjects.push_back(Find("window"));
    EXPECT_TRUE(Ask());
    EXPECT_FALSE(hog->GetHintedLocations().Contains(root));
}

TEST_F(HogHint, WithTheListDoneTheToolsLendTheirItemsToThePlayScreensHint) {
    cObject* root = EnterScene("study", Pickable("cup") + kHammer);
    // With cup picked the list is done, which leaves only a tool's lent item to search with.
    Find("cup")->picked = true;
    ASSERT_TRUE(hog->CollectHintCandidates().empty());
    Ask();
    // The hammer lent for the search: the nail that takes it is the target.
    EXPECT_EQ(hint().mTarget, Find("nail"));
    EXPECT_TRUE(hog->GetHintedLocations().Contains(root));
    // The loan is back: not held, no use counted.
    EXPECT_EQ(gc().mInventory.FindHeldItemByName("inv_hammer"), nullptr);
    // A used count of 0 shows the lent item was not counted as used while it was lent.
    EXPECT_EQ(gc().mInventory.FindItemDef("inv_hammer")->used, 0);
}

TEST_F(HogHint, ToolsLendOnlyWhileTheyCanBeTaken) {
    struct Case {
        const char* what;
        void (*spoil)(cObject* hammer);
    };
    const Case cases[] = {
        {"picked", [](cObject* h) { h->picked = true; }},
        {"disabled", [](cObject* h) { h->enabled = false; }},
        {"transparent", [](cObject* h) { h->SetOpacity(0.0f); }},
        {"no hint", [](cObject* h) { h->hint_priority = 0; }},
    };
    for (const Case& c : cases) {
        EnterScene("study", Pickable("cup") + kHammer);
        Find("cup")->picked = true;
        // Each case breaks exactly one of the conditions for lending the tool.
        c.spoil(Find("hammer"));
        EXPECT_EQ(HoToolHintItem(Find("hammer")), "") << c.what;
        // Refills the charge, because the previous round's Ask may have used it up.
        hint().mCharge = hint().mHintTime;
        Ask();
        EXPECT_NE(hint().mTarget, Find("nail")) << c.what;
        hint().Stop();
        // Leaves for the play state, so the next EnterScene builds the room fresh with an
        // unspoiled hammer.
        env.app.mPendingStateId = StateId::kPlay;
        env.app.SwitchGameState();
    }
    EnterScene("study", Pickable("cup") + kHammer);
    // An unspoiled hammer lends its item, so each case above failed only because of its own spoil.
    EXPECT_EQ(HoToolHintItem(Find("hammer")), "inv_hammer");
}

TEST_F(HogHint, AnItemThePlayerHoldsIsNotLentAndStaysHeld) {
    EnterScene("study", Pickable("cup") + kHammer);
    Find("cup")->picked = true;
    // When the player already holds the item, Ask must find the nail without lending the item or
    // taking it away.
    gc().mInventory.AddItem("inv_hammer", 1, false);
    Ask();
    EXPECT_EQ(hint().mTarget, Find("nail"));
    EXPECT_NE(gc().mInventory.FindHeldItemByName("inv_hammer"), nullptr);
}

TEST_F(HogHint, TheSceneTakesTheInventoryCallbacksOfThePlayScreen) {
    EnterScene("study", Pickable("cup"));
    // Each of the four names must be handled by the scene itself, which shows as a true return.
    for (const char* name : {"GetItemFromInventory", "ScrollInventoryLeft", "ScrollInventoryRight", "ShowHint"})
        EXPECT_TRUE(hog->CallGlobal(name, 0, nullptr, nullptr)) << name;
}
