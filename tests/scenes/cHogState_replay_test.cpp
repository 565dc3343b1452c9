// A hidden-object room played by replayed clicks through the whole frame: seven things, five
// lines, waiting lines moving up after the strokes, and the room completing.
#include "app/DemoFixture.h"

#include "framework/TTextGraphic.h"
#include "gui/cStaticText.h"
#include "scenes/cHogState.h"

#include <map>

namespace {

class HogGame : public DemoGame {
protected:
    std::string GameFolder() const override { return TestEnv::DataDir() + "/scenes/game"; }
    void TearDown() override {
        app.DeleteStates();
        DemoGame::TearDown();
    }
    cHogState* Hog() { return dynamic_cast<cHogState*>(app.mStates[StateId::kHog]); }
    std::vector<std::string> Lines() {
        std::vector<std::string> texts;
        for (size_t i = 0; Hog() && i < Hog()->GetSlotCount(); ++i) {
            GUI::cStaticText* slot = Hog()->GetSlot(i);
            texts.push_back(slot->visible ? slot->GetTextGraphic()->GetText() : "");
        }
        return texts;
    }
    std::string Counter() {
        auto* counter = static_cast<GUI::cStaticText*>(controller->FindGuiObject("ho_objects_cnt"));
        return counter && counter->visible ? counter->GetTextGraphic()->GetText() : "";
    }
};

// A click on thing n at frame.
std::string ClickThing(int n, unsigned frame) {
    const std::string at = " " + std::to_string(70 + (n - 1) * 100) + " 220\n";
    return std::to_string(frame) + " move" + at + std::to_string(frame + 2) + " down" + at +
           std::to_string(frame + 4) + " up" + at;
}

TEST_F(HogGame, SevenThingsOnFiveLinesAreFoundByClicks) {
    std::map<unsigned, std::vector<std::string>> lines;
    std::map<unsigned, std::string> counter;
    onFrame = [&](unsigned frame) {
        lines[frame] = Lines();
        counter[frame] = Counter();
    };
    const int order[] = {2, 1, 3, 4, 5, 6, 7};
    std::string script;
    for (int i = 0; i < 7; ++i) script += ClickThing(order[i], 10 + 70 * unsigned(i));
    const std::vector<std::string> where = Replay(script, 520);
    EXPECT_EQ(where[5], "seven");

    const std::vector<std::string> start = {"thing_1", "thing_2", "thing_3", "thing_4", "thing_5"};
    EXPECT_EQ(lines[5], start);
    EXPECT_EQ(counter[5], "7");
    // thing_2 found at frame 14: struck through for 0.5 s, then 0.4 s more before the last
    // waiting thing takes its line.
    EXPECT_EQ(lines[60], start);
    EXPECT_EQ(counter[60], "6");
    EXPECT_EQ(lines[75], (std::vector<std::string>{"thing_1", "thing_7", "thing_3", "thing_4", "thing_5"}));
    EXPECT_EQ(lines[145], (std::vector<std::string>{"thing_6", "thing_7", "thing_3", "thing_4", "thing_5"}));
    EXPECT_EQ(counter[145], "");  // five remain for five lines
    EXPECT_TRUE(controller->GetFlag("complete_seven"));
    EXPECT_EQ(controller->GetIntVar("completions"), 1);
    EXPECT_TRUE(controller->mAllowInput);
    EXPECT_EQ(Hog()->GetFoundCount(), 7);
}

} // namespace
