// The demo's main quest as a new game plays it: the goals panel names each step as it comes (the
// lamp, the key, the chest, the lantern), the lantern ends the quest with a closing panel, the
// hall's caption says so afterwards, and the game plays on.
#include "DemoNewGameFixture.h"

#include "game/cGoalsList.h"
#include "game/cTaskBoard.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"

#include <string>
#include <vector>

namespace {

class DemoQuest : public DemoNewGame {
protected:
    // The goals and the task board live across games: a new game starts them empty.
    void PrepareController() override {
        DemoNewGame::PrepareController();
        cGoalsList::Instance().Clear();
        cTaskBoard::Instance().Clear();
    }
    static std::vector<std::string> Goals() { return cGoalsList::Instance().GetGoals(); }
    // The first row of the goals panel: the newest goal's words, or "" when it shows none.
    std::string ShownGoal() {
        cObject* row = Gui("goals") ? Gui("goals")->FindChild("row_1", true) : nullptr;
        if (!row || !row->visible) return "";
        return row->FindGraphics("text")->GetTextPart()->GetShownText();
    }
    std::string Caption() {
        cGraphics* words = controller->GetLocationRoot("hall")->FindChild("caption", false)->FindGraphics("words");
        return words->GetTextPart()->GetShownText();
    }
    void Click(int x, int y, unsigned frames) {
        Play("1 move " + std::to_string(x) + " " + std::to_string(y) + "\n4 down " + std::to_string(x) + " " +
                 std::to_string(y) + "\n6 up " + std::to_string(x) + " " + std::to_string(y) + "\n",
             frames);
    }
    void LightTheLamp() { Click(505, 290, 30); }
    void TakeTheKey() { Click(590, 552, 60); }
    // The key from its slot in the strip at the top, used on the chest.
    void OpenTheChest() {
        Play("1 move 400 30\n8 move 310 28\n12 down 310 28\n14 up 310 28\n", 20);
        Click(130, 460, 120);
    }
    static bool Completed(const std::string& goal) {
        for (const cTaskBoard::stTask& task : cTaskBoard::Instance().GetTasks())
            if (task.text == goal) return task.completed;
        return false;
    }
};

TEST_F(DemoQuest, TheGoalsNameEachStepAndTheLanternEndsTheQuest) {
    Play("", 30);
    EXPECT_EQ(Goals(), std::vector<std::string>{"demo_goal_lamp"});
    EXPECT_EQ(ShownGoal(), "Light the lamp");
    LightTheLamp();
    EXPECT_EQ(Goals(), std::vector<std::string>{"demo_goal_key"});
    EXPECT_EQ(ShownGoal(), "Find the key");
    TakeTheKey();
    EXPECT_EQ(Goals(), std::vector<std::string>{"demo_goal_chest"});
    EXPECT_EQ(ShownGoal(), "Open the chest");
    OpenTheChest();
    ASSERT_TRUE(controller->GetFlag("chest_opened"));
    EXPECT_EQ(Goals(), std::vector<std::string>{"demo_goal_lantern"});
    EXPECT_EQ(ShownGoal(), "Light the lantern");
    // The caption is written out one letter at a time; the chest's award announcement, over the
    // trapdoor, closes by itself.
    Play("", 330);
    EXPECT_EQ(Caption(), "The chest is open. Light the cellar's lantern.");

    // Down the trapdoor to the lantern: lit, it ends the quest with a closing panel.
    Click(390, 530, 160);
    ASSERT_EQ(controller->GetCurrentLocationName(), "cellar");
    Click(490, 185, 60);
    EXPECT_TRUE(controller->GetFlag("demo_finished"));
    EXPECT_TRUE(Goals().empty());
    EXPECT_EQ(ShownGoal(), "");
    for (const char* goal : {"demo_goal_lamp", "demo_goal_key", "demo_goal_chest", "demo_goal_lantern"})
        EXPECT_TRUE(Completed(goal)) << goal;
    cObject* cellar = controller->GetLocationRoot("cellar");
    cObject* end = cellar->FindChild("end_panel", true);
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(end->visible);
    cGraphics* words = cellar->FindChild("end_words", true)->FindGraphics("text");
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->GetTextPart()->GetShownText(), "The lantern is lit. The demo is finished!");

    // The panel closes and the game plays on: back up to the hall, whose caption says so.
    Click(600, 360, 40);
    EXPECT_FALSE(end->visible);
    Click(220, 90, 160);  // the arrow up at the top left
    ASSERT_EQ(controller->GetCurrentLocationName(), "hall");
    Play("", 240);
    EXPECT_EQ(Caption(), "The lantern is lit. The demo is finished!");
    // Clicked again, the lantern stays lit and the panel stays shut.
    Click(390, 530, 160);
    ASSERT_EQ(controller->GetCurrentLocationName(), "cellar");
    Click(490, 185, 60);
    EXPECT_FALSE(end->visible);
    EXPECT_TRUE(cellar->FindChild("lantern_light", true)->visible);
}

// The key may be taken before the lamp is lit: the chest's step comes at once and the lamp's
// step stays until it is lit, without the key's step coming back.
TEST_F(DemoQuest, TheKeyTakenBeforeTheLampSkipsItsStep) {
    Play("", 30);
    TakeTheKey();
    EXPECT_EQ(Goals(), (std::vector<std::string>{"demo_goal_lamp", "demo_goal_chest"}));
    EXPECT_EQ(ShownGoal(), "Open the chest");
    LightTheLamp();
    EXPECT_EQ(Goals(), std::vector<std::string>{"demo_goal_chest"});
    EXPECT_FALSE(Completed("demo_goal_key")) << "a step never shown is not done either";
}

} // namespace
