// The demo's shed (demo/locations/shed), a hidden-object room played by forms: its replay
// (demo/replay_shed.txt) solves it headless by clicks and walks back to the garden.
#include "DemoFixture.h"

#include "scenes/cHogByFormState.h"


namespace {

class DemoShed : public DemoGame {
protected:
    void TearDown() override {
        app.DeleteStates();
        DemoGame::TearDown();
    }
    cHogByFormState* Shed() { return dynamic_cast<cHogByFormState*>(app.mStates[StateId::kHogByForm]); }
    std::vector<std::string> Forms() {
        std::vector<std::string> names;
        for (cHogByFormState::stPickableObject* record : Shed()->ShownRecords()) names.push_back(record->name);
        return names;
    }
};

TEST_F(DemoShed, TheReplaySolvesTheShedAndGoesBackToTheGarden) {
    std::vector<std::string> atStart, afterOnePot, beforeCrate;
    std::vector<std::string> countersAtStart, countersAfterOnePot;
    bool heldHammer = false;
    onFrame = [&](unsigned frame) {
        if (frame == 165) {
            atStart = Forms();
            countersAtStart = Shed()->GetDrawnCounters();
        }
        if (frame == 185) {
            afterOnePot = Forms();
            countersAfterOnePot = Shed()->GetDrawnCounters();
        }
        if (frame == 270) {
            beforeCrate = Forms();
            heldHammer = Shed()->GetCursorTools().GetHeld().IsHeld();
        }
    };
    const std::string script = ReadDemoFile("replay_shed.txt");
    ASSERT_FALSE(script.empty());
    const std::vector<std::string> where = Replay(script, 470);
    EXPECT_EQ(where[60], "garden");
    EXPECT_EQ(where[160], "shed");
    EXPECT_EQ(atStart, (std::vector<std::string>{"pots", "rake", "can", "lantern"}));
    EXPECT_EQ(countersAtStart, (std::vector<std::string>{"x 2", "", "", ""}));
    // One pot left: the form stays, its counter goes.
    EXPECT_EQ(afterOnePot, (std::vector<std::string>{"pots", "rake", "can", "lantern"}));
    EXPECT_EQ(countersAfterOnePot, (std::vector<std::string>{"", "", "", ""}));
    EXPECT_EQ(beforeCrate, (std::vector<std::string>{"lantern"}));
    EXPECT_TRUE(heldHammer);
    EXPECT_TRUE(controller->GetFlag("crate_opened"));
    EXPECT_TRUE(controller->GetFlag("complete_shed"));
    EXPECT_TRUE(controller->GetFlag("shed_solved"));
    EXPECT_EQ(where[390], "shed");
    EXPECT_EQ(where.back(), "garden");
    cObject* shed = controller->GetLocationRoot("shed");
    ASSERT_NE(shed, nullptr);
    for (const char* name : {"pot_1", "pot_2", "rake", "can", "lantern"}) EXPECT_TRUE(shed->FindChild(name, true)->picked) << name;
    EXPECT_FALSE(shed->FindChild("shed_hammer", true)->visible);
    EXPECT_TRUE(controller->mAllowInput);
}

} // namespace
