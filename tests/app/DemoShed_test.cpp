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

// The row of outlines tells the player what to find: it shows in the shed whatever the
// inventory strip did before, also after the letter was taken in the hall and the strip slid down
// under the mouse at the top edge.
TEST_F(DemoShed, TheRowOfFormsShowsAfterTheInventoryStripHasOpened) {
    const struct {
        const char* name;
        bool takeLetter, openStrip;
    } cases[] = {{"nothing held", false, false}, {"the letter held", true, false}, {"the strip opened", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != &cases[0]) {  // each case a new game
            TearDown();
            SetUp();
        }
        unsigned f = 20;
        unsigned stripOpen = 0;
        std::string script;
        if (c.takeLetter) {
            script += ReplayClick(f, 236, 555, 3, 40);
            script += ReplayClick(f, 620, 585, 3, 80);
        }
        if (c.openStrip) {
            script += ReplayLine(f, "move", 400, 30) + ReplayLine(f + 2, "move", 400, 8);
            stripOpen = f + 50;
            f += 60;
        }
        script += ReplayClick(f, 680, 300, 3, 90);
        script += ReplayClick(f, 140, 305, 3, 90);
        const unsigned inShed = f;
        bool slotsShown = false;
        onFrame = [&](unsigned frame) {
            if (frame == stripOpen) slotsShown = controller->FindGuiObject("inv_slots")->visible;
        };
        const std::vector<std::string> where = Replay(script, inShed);
        ASSERT_EQ(where.back(), "shed");
        EXPECT_EQ(controller->mInventory.FindHeldItemByName("inv_letter") != nullptr, c.takeLetter);
        if (c.openStrip) {
            EXPECT_TRUE(slotsShown);
        }

        cObject* list = controller->FindGuiObject("ho_list");
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->IsVisibleInHierarchy());
        EXPECT_FLOAT_EQ(list->GetDrawAlpha(), 1.0f);
        EXPECT_EQ(Forms(), (std::vector<std::string>{"pots", "rake", "can", "lantern"}));
        // The rake, on the row, is found by a click and leaves the row once its flight ends.
        unsigned g = 5;
        script = ReplayClick(g, 720, 365, 3, 60);
        Replay(script, g);
        EXPECT_TRUE(controller->GetLocationRoot("shed")->FindChild("rake", true)->picked);
        EXPECT_EQ(Forms(), (std::vector<std::string>{"pots", "can", "lantern"}));
        EXPECT_TRUE(list->IsVisibleInHierarchy());
    }
}

// The arrow back to the garden shows from the first moment in the shed, clear of the interface,
// and a click on it leaves the unsolved shed.
TEST_F(DemoShed, TheWayBackShowsFromTheStartAndLeadsToTheGarden) {
    unsigned f = 5;
    std::string script = ReplayClick(f, 680, 300, 3, 90);
    script += ReplayClick(f, 140, 305, 3, 90);
    ASSERT_EQ(Replay(script, f).back(), "shed");
    cObject* back = controller->GetLocationRoot("shed")->FindChild("shed_back", true);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->IsVisibleInHierarchy());
    EXPECT_FLOAT_EQ(back->GetDrawAlpha(), 1.0f);
    const GX50::TRect door = ScreenRect(back);
    for (const char* name : {"map_btn", "hint", "ho_list", "guide_btn", "book", "menu_btn"}) {
        cObject* gui = controller->FindGuiObject(name);
        if (!gui || !gui->IsVisibleInHierarchy()) continue;
        EXPECT_FALSE(door.Overlaps(ScreenRect(gui))) << name;
    }
    EXPECT_FALSE(controller->GetFlag("shed_solved"));
    f = 5;
    const int x = (door.left + door.right) / 2, y = (door.top + door.bottom) / 2;
    script = ReplayClick(f, x, y, 3, 90);
    EXPECT_EQ(Replay(script, f).back(), "garden");
}

} // namespace
