// The demo's coat-of-arms wall (demo/locations/arms), played headless by replayed input: the
// hall's crest leads to it, a shield dragged onto another frame swaps with the one hanging there,
// clicks on the frames hang the shield on the cursor, and the wall is solved once every shield
// hangs in its own frame.
#include "DemoFixture.h"

#include "framework/TTextGraphic.h"
#include "gui/cStaticText.h"
#include "minigames/cMinigameCoatOfArms.h"

#include <map>

namespace {

class DemoArms : public DemoGame {
protected:
    cMinigameCoatOfArms* Arms() { return dynamic_cast<cMinigameCoatOfArms*>(app.mStates[18]); }
    // The name of the shield recorded in each frame, left to right.
    std::vector<std::string> Hanging() {
        std::vector<std::string> names;
        for (const auto& couple : Arms()->GetCouples()) {
            const cObject* current = couple->current.Get();
            names.push_back(current ? current->name : std::string("-"));
        }
        return names;
    }
};

TEST_F(DemoArms, TheReplaySolvesTheWall) {
    const std::string script = TestEnv::ReadFile(TestEnv::DataDir() + "/../../demo/replay_arms.txt");
    ASSERT_FALSE(script.empty());
    std::vector<std::string> afterDrag, afterFirstClick;
    std::string heldAfterDrag, heldAfterFirstClick;
    onFrame = [&](unsigned frame) {
        const cObject* held = controller->mHeldObject;
        if (frame == 140) {
            afterDrag = Hanging();
            heldAfterDrag = held ? held->name : "";
        }
        if (frame == 170) {
            afterFirstClick = Hanging();
            heldAfterFirstClick = held ? held->name : "";
        }
    };
    const std::vector<std::string> where = Replay(script, 400);
    EXPECT_EQ(where[60], "arms");
    ASSERT_NE(Arms(), nullptr);
    // The drag: red into the left frame, the right frame empty, blue on the cursor.
    EXPECT_EQ(afterDrag, (std::vector<std::string>{"shield_red", "shield_green", "-", "crest_board"}));
    EXPECT_EQ(heldAfterDrag, "shield_blue");
    EXPECT_EQ(afterFirstClick, (std::vector<std::string>{"shield_red", "shield_blue", "-", "crest_board"}));
    EXPECT_EQ(heldAfterFirstClick, "shield_green");
    EXPECT_EQ(Hanging(), (std::vector<std::string>{"shield_red", "shield_blue", "shield_green", "crest_board"}));
    EXPECT_TRUE(controller->GetFlag("minigame_coat_of_arms_complete"));
    EXPECT_TRUE(Arms()->IsComplete());
    EXPECT_EQ(controller->mHeldObject, nullptr);
    // The shields hang where their frames are, and every one can be taken again.
    cObject* root = controller->GetLocationRoot("arms");
    for (const char* name : {"shield_red", "shield_blue", "shield_green"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(root->FindChild(name, true)->enabled);
    }
    EXPECT_EQ(root->FindChild("shield_green", true)->GetPosition(), GX50::TVec2(580, 260));
    // The crest board stays behind the shields.
    EXPECT_EQ(root->FindChild("shields", true)->GetChild(0)->name, "crest_board");
    EXPECT_EQ(where.back(), "hall");
}

// The wall says what to do; a shield on the cursor is held where the cursor holds it; the win
// shows a message over the wall for a while before the way leads back to the hall.
TEST_F(DemoArms, TheWallSaysWhatToDoHoldsTheShieldAtTheCursorAndShowsItsWin) {
    const std::string script = TestEnv::ReadFile(TestEnv::DataDir() + "/../../demo/replay_arms.txt");
    ASSERT_FALSE(script.empty());
    GX50::TRect held;
    std::string caption;
    bool captionFits = false;
    unsigned won = 0;
    std::map<unsigned, bool> message;
    std::map<unsigned, std::string> where;
    onFrame = [&](unsigned frame) {
        cObject* root = controller->GetLocationRoot("arms");
        where[frame] = controller->GetCurrentLocationName();
        if (frame == 100) {
            auto* text = root ? dynamic_cast<GUI::cStaticText*>(root->FindChild("arms_caption", true)) : nullptr;
            if (text && text->visible && text->GetTextGraphic()) {
                caption = text->GetTextGraphic()->GetText();
                captionFits = text->GetTextGraphic()->GetLineCount() * text->GetTextGraphic()->GetLineHeight() <=
                              int(text->GetBoxHeight());
            }
        }
        // Blue, taken from the middle frame by the drag, is on the cursor at (220, 260).
        if (frame == 140 && controller->mHeldObject) held = controller->mHeldObject->GetBoundingRect(true);
        if (!won && Arms() && Arms()->IsComplete()) won = frame;
        cObject* won = root ? root->FindChild("arms_won", true) : nullptr;
        message[frame] = won && won->visible && won->IsVisibleInHierarchy();
    };
    Replay(script, 400);
    EXPECT_FALSE(caption.empty());
    EXPECT_TRUE(captionFits) << caption;
    ASSERT_FALSE(held.IsEmpty());
    EXPECT_NEAR((held.left + held.right) / 2, 220, 6) << held.left << "," << held.top << " " << held.right << "," << held.bottom;
    EXPECT_NEAR((held.top + held.bottom) / 2, 260, 6);
    ASSERT_GT(won, 0u);
    EXPECT_FALSE(message[won - 1]);
    EXPECT_EQ(where[won + 75], "arms");
    EXPECT_TRUE(message[won + 75]);
    EXPECT_EQ(where[400], "hall");
}

// A solved wall stays solved: entered again, a shield dragged onto another frame stays in its own.
TEST_F(DemoArms, ASolvedWallEnteredAgainTakesNoMoves) {
    const std::string script = TestEnv::ReadFile(TestEnv::DataDir() + "/../../demo/replay_arms.txt");
    ASSERT_FALSE(script.empty());
    Replay(script, 400);
    ASSERT_EQ(controller->GetCurrentLocationName(), "hall");
    const std::vector<std::string> solved = Hanging();
    unsigned f = 5;
    std::string again = ReplayClick(f, 774, 328, 3, 100);
    again += ReplayLine(f, "move", 220, 260);
    f += 3;
    again += ReplayLine(f, "down", 220, 260);
    for (int x = 260; x <= 580; x += 40) again += ReplayLine(f += 3, "move", x, 260);
    again += ReplayLine(f + 3, "up", 580, 260);
    f += 30;
    again += ReplayClick(f, 400, 260, 3, 30);
    const std::vector<std::string> where = Replay(again, f + 30);
    EXPECT_EQ(where[90], "arms");
    EXPECT_EQ(Hanging(), solved);
    EXPECT_EQ(controller->mHeldObject, nullptr);
    EXPECT_TRUE(Arms()->IsComplete());
}

} // namespace
