// The demo's pairs room (demo/locations/pairs_room), played headless by replayed input: the
// hall's arched door leads into the east wing, whose first door leads to the room; things are
// found in sets of two, a wrong couple is a miss, and the vase comes last from the final panel.
#include "DemoFixture.h"

#include "framework/TTextGraphic.h"
#include "gui/cStaticText.h"
#include "scenes/cHogPairsState.h"

#include <map>

namespace {

class DemoPairs : public DemoGame {
protected:
    void TearDown() override {
        app.DeleteStates();
        DemoGame::TearDown();
    }
    cHogPairsState* Pairs() { return dynamic_cast<cHogPairsState*>(app.mStates[StateId::kHogPairs]); }
};

TEST_F(DemoPairs, TheReplayFindsThePairsAndTheVaseAndGoesBackToTheWing) {
    std::map<unsigned, int> sets;
    std::map<unsigned, bool> finalShown, listShown;
    std::map<unsigned, std::string> info;
    onFrame = [&](unsigned frame) {
        if (controller->GetCurrentLocationName() == "pairs_room") sets[frame] = Pairs()->GetFoundSets();
        cObject* final = controller->FindGuiObject("ho_list_final");
        cObject* list = controller->FindGuiObject("ho_list_pairs");
        finalShown[frame] = final && final->visible;
        listShown[frame] = list && list->visible;
        auto* text = dynamic_cast<GUI::cStaticText*>(controller->FindGuiObject("pairs_info"));
        info[frame] = text && text->GetTextGraphic() ? text->GetTextGraphic()->GetText() : "";
    };
    const std::string script = ReadDemoFile("replay_pairs.txt");
    ASSERT_FALSE(script.empty());
    const std::vector<std::string> where = Replay(script, 720);
    EXPECT_EQ(where[70], "wing");
    EXPECT_EQ(where[160], "pairs_room");
    EXPECT_TRUE(listShown[160]);
    EXPECT_EQ(info[160], "Find 3 pairs: click two alike");
    // The cup and the candle: a miss, no set.
    EXPECT_EQ(sets[245], 0);
    // The cups, the candles, the books.
    EXPECT_EQ(sets[320], 1);
    EXPECT_EQ(info[320], "Find 2 pairs: click two alike");
    EXPECT_EQ(sets[400], 2);
    EXPECT_EQ(sets[500], 3);
    EXPECT_FALSE(finalShown[400]);
    EXPECT_TRUE(finalShown[500]);
    // The vase completes the room, which leads back to the wing.
    EXPECT_TRUE(controller->GetFlag("complete_pairs_room"));
    cObject* room = controller->GetLocationRoot("pairs_room");
    ASSERT_NE(room, nullptr);
    for (const char* name : {"cup_1", "cup_2", "candle_1", "candle_2", "book_1", "book_2", "vase"})
        EXPECT_TRUE(room->FindChild(name, true)->picked) << name;
    EXPECT_EQ(where.back(), "wing");
    EXPECT_FALSE(controller->FindGuiObject("ho_list_final")->visible);
}

// The three pairs found, the vase is shown on the list strip as the last thing to find, not as a
// second vase standing in the room; the solved room's door is closed.
TEST_F(DemoPairs, TheVaseIsListedOnTheStripAndTheSolvedRoomsDoorIsClosed) {
    std::string script = ReadDemoFile("replay_pairs.txt");
    ASSERT_FALSE(script.empty());
    unsigned f = 730;
    script += ReplayLine(f, "move", 125, 330);  // over the room's door
    f += 20;
    const unsigned hovered = f;
    script += ReplayClick(f, 125, 330, 3, 150);
    GX50::TRect slot, strip;
    bool listed = false;
    onFrame = [&](unsigned frame) {
        if (frame != 500) return;
        cObject* final = controller->FindGuiObject("ho_list_final");
        cObject* place = final ? final->FindChild("final_slot", true) : nullptr;
        if (!place) return;
        slot = place->GetBoundingRect(true);
        strip = final->FindGraphics("strip")->GetScreenRect();
        auto* text = dynamic_cast<GUI::cStaticText*>(final->FindChild("final_info", true));
        listed = text && text->GetTextGraphic() && !text->GetTextGraphic()->GetText().empty();
    };
    const std::vector<std::string> where = Replay(script, f);
    ASSERT_FALSE(slot.IsEmpty());
    EXPECT_GE(slot.top, strip.top) << "the vase stands above the strip";
    EXPECT_LE(slot.bottom, strip.bottom);
    EXPECT_TRUE(listed);
    EXPECT_EQ(where[hovered], "wing");
    cObject* door = controller->GetLocationRoot("wing")->FindChild("pairs_room", true);
    EXPECT_FALSE(door->enabled);
    EXPECT_FALSE(door->FindGraphics("hover")->IsVisible());
    EXPECT_TRUE(door->FindGraphics("closed")->IsVisible());
    EXPECT_EQ(where.back(), "wing");
}

} // namespace
