// The goals list: its rows newest first, the panel's events, the goal actions that also keep
// the task board, the goals click, saving, and a panel that is deleted under it.
#include "SaveFixture.h"

#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"
#include "script/EventNames.h"
#include "support/LoadTiming.h"

#include <cstdio>

namespace {

// Compilation fails if these event type numbers change.
static_assert(EventType::OnSuccess == 35 && EventType::OnFail == 36 && EventType::OnRestored == 38);

class GoalsList : public SaveTest::Save {
protected:
    cGoalsList& goals() { return cGoalsList::Instance(); }
    cObject* Panel() { return goals().GetPanel(); }
    // What the rows show, "-" for a hidden row.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        // Rows reads each child of the panel's "container" in order. A visible row gives the shown
        // text of its "text" graphics, a hidden row gives "-".
        for (cObject* row : Panel()->FindChild("container", true)->GetChildren())
            rows.push_back(row->visible ? row->FindGraphics("text")->GetTextPart()->GetShownText() : "-");
        return rows;
    }
    std::vector<std::string> PanelEvents() {
        std::vector<std::string> events;
        for (const std::string& line : LocationTest::Journal())
            if (line.rfind("goals:", 0) == 0) events.push_back(line.substr(6));
        return events;
    }
    // Runs the actions of the XML text on the hall's lamp.
    void Run(const std::string& actions) {
        // The actions are wrapped in an OnMouseClick event of a parsed object named "script", and
        // firing that event runs them.
        auto object = ObjectTest::Parse("<root><object name='script'><event type='OnMouseClick'>" + actions +
                                        "</event></object></root>");
        object->FireEvent(EventType::OnMouseClick, false);
    }
};

TEST_F(GoalsList, RowsShowTheNewestGoalsFirstAndTheEventTellsWhatHappened) {
    ASSERT_NE(Panel(), nullptr);
    LocationTest::Journal().clear();
    for (const char* goal : {"g1", "g2", "g3", "g4", "g5"}) goals().AddGoal(goal, true);
    // Five goals but only three rows: the newest three are shown, newest first.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"g5", "g4", "g3"}));
    // Each new goal raises one OnSuccess on the panel.
    EXPECT_EQ(PanelEvents(), std::vector<std::string>(5, "OnSuccess"));

    LocationTest::Journal().clear();
    goals().AddGoal("g2", true);  // present: nothing at all
    EXPECT_TRUE(PanelEvents().empty());
    EXPECT_EQ(goals().GetGoals().size(), 5u);

    goals().RemoveGoal("g5");
    goals().RemoveGoal("g4");
    goals().RemoveGoal("g3");
    goals().RemoveGoal("g2");
    // After four removals only g1 is left, in the first row, and the other rows are hidden.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"g1", "-", "-"}));  // removed goals leave the screen
    goals().RemoveGoal("g1");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"-", "-", "-"}));
    // A removal that leaves goals raises OnRestored, and removing the last one raises OnFail.
    EXPECT_EQ(PanelEvents(), (std::vector<std::string>{"OnRestored", "OnRestored", "OnRestored", "OnRestored", "OnFail"}));

    // With refresh false the goal is stored, but the rows are not redrawn.
    goals().AddGoal("quiet", false);  // no refresh
    EXPECT_EQ(Rows(), (std::vector<std::string>{"-", "-", "-"}));
    LocationTest::Journal().clear();
    goals().Clear();
    // Clear raises OnFail even though the rows were not refreshed.
    EXPECT_EQ(PanelEvents(), (std::vector<std::string>{"OnFail"}));
}

TEST_F(GoalsList, TheActionsKeepTheGoalsAndTheTaskBoardTogether) {
    cTaskBoard& board = cTaskBoard::Instance();
    Run("<action type='AddGoal' goal='key'/><action type='AddGoal' goal='lamp'/>");
    EXPECT_EQ(goals().GetGoals(), (std::vector<std::string>{"key", "lamp"}));
    ASSERT_EQ(board.GetTasks().size(), 2u);
    // Each AddGoal action also adds a task to the board, not yet completed.
    EXPECT_FALSE(board.GetTasks()[0].completed);

    Run("<action type='RemoveGoal' goal='key' notify='true'/>");
    EXPECT_EQ(goals().GetGoals(), (std::vector<std::string>{"lamp"}));
    // RemoveGoal with notify marks the board's task completed and keeps it on the board.
    EXPECT_TRUE(board.GetTasks()[0].completed);

    Run("<action type='AddGoal' goal='chest' reset='true'/>");  // the list is cleared first
    EXPECT_EQ(goals().GetGoals(), (std::vector<std::string>{"chest"}));
    // Reset clears the goals list but not the board, which now holds three tasks.
    EXPECT_EQ(board.GetTasks().size(), 3u);

    Run("<action type='ClearGoalsList'/>");
    EXPECT_TRUE(goals().GetGoals().empty());
    // ClearGoalsList empties both the goals list and the board.
    EXPECT_TRUE(board.GetTasks().empty());
}

TEST_F(GoalsList, AClickAnywhereReachesAShownPanel) {
    Enter("hall");
    LocationTest::Journal().clear();
    Click(700, 500);
    // A click at (700, 500) reaches the shown panel.
    EXPECT_EQ(PanelEvents(), (std::vector<std::string>{"OnMouseClick"}));

    Panel()->SetVisible(false, 0.0f, false);
    LocationTest::Journal().clear();
    Click(700, 500);
    // A hidden panel gets no click.
    EXPECT_TRUE(PanelEvents().empty());

    Panel()->SetVisible(true, 0.0f, false);
    gc().SetAllowInput(false, true, 0.0f);
    LocationTest::Journal().clear();
    Click(700, 500);
    // With input disallowed, the click reaches nothing.
    EXPECT_TRUE(PanelEvents().empty());
}

TEST_F(GoalsList, SavedGoalsComeBackInOrder) {
    for (const char* goal : {"a", "b", "c"}) goals().AddGoal(goal, false);
    cSaveDocument out;
    goals().Save(out);
    ASSERT_TRUE(env.app.mPrefs.SaveDocument("game_goals", &out));
    goals().Clear();
    goals().AddGoal("b", false);  // loading adds to what is there, without duplicates
    cSaveDocument in;
    ASSERT_TRUE(env.app.mPrefs.LoadDocument("game_goals", &in));
    LocationTest::Journal().clear();
    goals().Load(in);
    // Loading appends only the missing goals after those already present: b stays first, then a
    // and c.
    EXPECT_EQ(goals().GetGoals(), (std::vector<std::string>{"b", "a", "c"}));
    // A load that adds goals raises one OnRestored.
    EXPECT_EQ(PanelEvents(), (std::vector<std::string>{"OnRestored"}));

    cSaveDocument empty;
    ASSERT_TRUE(empty.ParseText("x", R"({"x":{"0":"","1":7}})"));
    goals().Clear();
    LocationTest::Journal().clear();
    goals().Load(empty);
    EXPECT_TRUE(goals().GetGoals().empty());
    // When the document gives no goals, Load raises OnFail.
    EXPECT_EQ(PanelEvents(), (std::vector<std::string>{"OnFail"}));
}

// 100,000 stored goals took minutes: a search of the document per entry and a search of the
// list per goal added.
TEST_F(GoalsList, LoadsOfDamagedSavesGrowLinearlyWithTheirEntries) {
    const double ratio = LoadTiming::Ratio([&](size_t n) {
        cSaveDocument doc;
        // Entry i stores "g<i>", except every i % 4 == 3, which stores "g0". Since "g0" is already
        // entry 0's value, those entries are duplicates.
        for (size_t i = 0; i < n; ++i) doc.PutString(std::to_string(i), i % 4 == 3 ? "g0" : "g" + std::to_string(i));
        doc.SetCurrentObject(doc.GetRoot());
        goals().Clear();
        return LoadTiming::Seconds([&] { goals().Load(doc); });
    });
    // At 100,000 entries, 25,000 repeat "g0", which leaves 75,000 goals.
    ASSERT_EQ(goals().GetGoals().size(), 75000u);  // every fourth repeats the first goal
    EXPECT_EQ(goals().GetGoals()[1], "g1");
    // Entry 99999 is a repeat, so the last new goal is g99998.
    EXPECT_EQ(goals().GetGoals().back(), "g99998");
    // Ten times the entries may cost at most twenty times the time, well below the hundredfold of
    // a quadratic load.
    EXPECT_LE(ratio, 20.0);
    std::printf("goals load time, 100,000 / 10,000 entries: %.1f\n", ratio);
    // Removing and adding again still refuses duplicates.
    goals().RemoveGoal("g1");
    goals().AddGoal("g1", false);
    // After the removal g1 is added once, at the end, and the second add is refused.
    goals().AddGoal("g1", false);
    EXPECT_EQ(goals().GetGoals().size(), 75000u);
    EXPECT_EQ(goals().GetGoals().back(), "g1");
}

TEST_F(GoalsList, ADeletedPanelIsForgotten) {
    cObject* panel = Panel();
    ASSERT_NE(panel, nullptr);
    // RemoveChild returns the detached panel, which is deleted at once.
    delete panel->GetParent()->RemoveChild(panel);
    EXPECT_EQ(Panel(), nullptr);
    // With no panel, adding and removing still keep the list.
    goals().AddGoal("key", true);  // nothing to refresh, nothing touched
    goals().RemoveGoal("key");
    EXPECT_TRUE(goals().GetGoals().empty());
}

} // namespace
