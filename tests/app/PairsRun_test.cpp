// A pairs room played by replayed clicks through the whole frame (a demo-style game of its own,
// in the application tests with the other replayed runs): a miss first, then both
// sets, then the unique plate on the final panel, and the room completing.
#include "app/DemoFixture.h"

#include "scenes/cHogPairsState.h"

#include <map>

namespace {

class PairsGame : public DemoGame {
protected:
    std::string GameFolder() const override { return TestEnv::DataDir() + "/scenes/pairs_game"; }
    void TearDown() override {
        app.DeleteStates();
        DemoGame::TearDown();
    }
    cHogPairsState* Pairs() { return dynamic_cast<cHogPairsState*>(app.mStates[StateId::kHogPairs]); }
};

// A click on thing n (1: cup_1, 2: key_1, 3: cup_2, 4: key_2, 5: the plate) at frame.
std::string ClickThing(int n, unsigned frame) {
    const std::string at = " " + std::to_string(70 + (n - 1) * 100) + " 220\n";
    return std::to_string(frame) + " move" + at + std::to_string(frame + 2) + " down" + at +
           std::to_string(frame + 4) + " up" + at;
}

TEST_F(PairsGame, AMissBothSetsAndThePlateAreFoundByClicks) {
    std::map<unsigned, int> missed, found, sets;
    std::map<unsigned, bool> input, finalShown;
    onFrame = [&](unsigned frame) {
        missed[frame] = controller->GetIntVar("missed");
        found[frame] = controller->GetIntVar("found");
        sets[frame] = Pairs()->GetFoundSets();
        input[frame] = controller->mAllowInput;
        cObject* final = controller->FindGuiObject("ho_list_final");
        finalShown[frame] = final && final->visible;
    };
    const std::string script = ClickThing(1, 10) + ClickThing(2, 30) + ClickThing(1, 80) + ClickThing(3, 100) +
                               ClickThing(2, 150) + ClickThing(4, 170) + ClickThing(5, 230);
    const std::vector<std::string> where = Replay(script, 300);
    EXPECT_EQ(where[5], "pairs");
    // cup_1 and key_1: a miss, heard after the pause, during which clicks are not taken.
    EXPECT_FALSE(input[40]);
    EXPECT_EQ(missed[40], 0);
    EXPECT_EQ(missed[70], 2);
    EXPECT_TRUE(input[70]);
    // The cups, then the keys.
    EXPECT_EQ(sets[110], 1);
    EXPECT_EQ(found[140], 2);
    EXPECT_EQ(sets[180], 2);
    EXPECT_EQ(found[220], 4);
    EXPECT_FALSE(finalShown[140]);
    EXPECT_TRUE(finalShown[220]);
    // The plate completes the room.
    EXPECT_TRUE(controller->GetFlag("complete_pairs"));
    EXPECT_EQ(controller->GetIntVar("completions"), 1);
    EXPECT_TRUE(controller->mAllowInput);
    cObject* root = controller->GetLocationRoot("pairs");
    for (const char* name : {"cup_1", "cup_2", "key_1", "key_2", "plate"})
        EXPECT_TRUE(root->FindChild(name, true)->picked) << name;
}

} // namespace
