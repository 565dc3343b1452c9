// The task board: pages of tasks with their texts, marks, pictures and page buttons, the page
// callbacks every state answers, completing, saving, and a board that is deleted under it.
#include "SaveFixture.h"

#include "framework/TTextGraphic.h"
#include "gui/cStaticText.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"
#include "support/LoadTiming.h"

#include <cstdio>

namespace {

// Each helper reads the board through the objects it drives rather than its task list, so the
// checks below see what the player would see after ShowPage.
class TaskBoard : public SaveTest::Save {
protected:
    cTaskBoard& board() { return cTaskBoard::Instance(); }
    cObject* Board() { return board().GetBoardObject(); }
    // Rows are found by their index as a name ("0", "1", ...) among the direct children of the
    // "tasks" object, which itself may sit at any depth below the board.
    cObject* Row(int i) { return Board()->FindChild("tasks", true)->FindChild(std::to_string(i), false); }
    // The shown text of the row's "text" graphics is what ShowPage chose for the task, which may
    // differ from the task's id.
    std::string Text(int i) { return Row(i)->FindGraphics("text")->GetTextPart()->GetShownText(); }
    bool Shown(const char* name) { return Board()->FindChild(name, true)->visible; }
    // ShowPage writes the page counter counting from 1, so page index 0 of 3 pages reads "1 / 3".
    std::string Counter() {
        return static_cast<GUI::cStaticText*>(Board()->FindChild("page_counter", true))->GetTextGraphic()->GetText();
    }
    // Runs a global script function by name with no arguments; the calls below are expected to
    // succeed even where the page cannot move or the board object is gone.
    bool Call(const std::string& name) { return play->CallGlobal(name, 0, nullptr, nullptr); }
};

TEST_F(TaskBoard, SevenTasksInThreeRowsMakeThreePages) {
    ASSERT_NE(Board(), nullptr);
    // Three rows per page: seven tasks fill pages t0-t2, t3-t5 and t6, so ceil(7 / 3) = 3 pages,
    // while an empty board still counts one page with row 0 hidden.
    ASSERT_EQ(board().GetTasksPerPage(), 3u);
    board().ShowPage(0);
    EXPECT_EQ(board().GetPageCount(), 1u);
    EXPECT_EQ(Counter(), "1 / 1");
    EXPECT_FALSE(Row(0)->visible);

    for (int i = 0; i < 7; ++i) board().AddTask("t" + std::to_string(i), false);
    EXPECT_EQ(board().GetPageCount(), 3u);
    board().ShowPage(0);
    EXPECT_EQ(Text(0), "t0");
    EXPECT_FALSE(Shown("task_prev"));
    EXPECT_TRUE(Shown("task_next"));
    EXPECT_EQ(Counter(), "1 / 3");

    // The last page is index 2, holding only t6, so rows 1 and 2 are hidden and only the previous
    // button is shown.
    EXPECT_TRUE(Call("GoalsLastPage"));
    EXPECT_EQ(board().GetCurrentPage(), 2u);
    EXPECT_EQ(Text(0), "t6");
    EXPECT_FALSE(Row(1)->visible);
    EXPECT_FALSE(Row(2)->visible);
    EXPECT_TRUE(Shown("task_prev"));
    EXPECT_FALSE(Shown("task_next"));
    EXPECT_EQ(Counter(), "3 / 3");
    EXPECT_TRUE(Call("GoalsNextPage"));  // on the last page: nothing
    EXPECT_EQ(board().GetCurrentPage(), 2u);
    EXPECT_TRUE(Call("GoalsPrevPage"));
    EXPECT_EQ(board().GetCurrentPage(), 1u);
    EXPECT_EQ(Text(0), "t3");
    EXPECT_TRUE(Call("GoalsPrevPage"));
    EXPECT_TRUE(Call("GoalsPrevPage"));  // on the first page: nothing
    EXPECT_EQ(board().GetCurrentPage(), 0u);
    EXPECT_TRUE(Call("GoalsNextPage"));
    EXPECT_EQ(board().GetCurrentPage(), 1u);

    // Index 3 is past the last index 2, so the board keeps page 1 from the step before.
    board().ShowPage(3);  // past the pages: refused
    EXPECT_EQ(board().GetCurrentPage(), 1u);
}

// The shown text is the done text for a completed task when it is not empty, otherwise the long
// text, otherwise the id itself.
TEST_F(TaskBoard, TextsFallBackFromDoneToFullToTheId) {
    struct stCase {
        const char* task;
        bool completed;
        const char* shown;
    };
    const stCase cases[] = {
        {"key", false, "Find the key of the chest"},
        {"key", true, "The key is found"},
        {"lamp", false, "Light the lamp"},
        {"lamp", true, "Light the lamp"},  // no done text: the long one
        {"empty", true, "empty"},          // an empty done text counts as none
    };
    for (const stCase& c : cases) {
        board().Clear();
        board().AddTask(c.task, c.completed);
        board().ShowPage(0);
        EXPECT_EQ(Text(0), c.shown) << c.task << " " << c.completed;
        // The "line" graphics marks completion: visible exactly when the task was added as
        // completed.
        cGraphics* mark = Row(0)->FindGraphics("line");
        EXPECT_EQ(mark->IsVisible(), c.completed) << c.task;
    }
}

TEST_F(TaskBoard, RowsGetTheirPictureMarkAndMessage) {
    board().AddTask("lamp", false);
    board().AddTask("key", true);
    cObject* row = Row(1);
    // Row "1" has no "line": its "done" graphics is the mark.
    LocationTest::Journal().clear();
    board().ShowPage(0);
    EXPECT_TRUE(row->FindGraphics("done")->IsVisible());
    EXPECT_FALSE(Row(0)->FindGraphics("line")->IsVisible());
    EXPECT_TRUE(Fired("1:OnMessage"));
    EXPECT_TRUE(Fired("0:OnMessage"));
    EXPECT_FALSE(gc().GetFlag("$completed"));  // raised for the message only
    // The row's picture is its "image" graphics, made visible together with the row by ShowPage.
    cGraphics* picture = row->FindGraphics("image");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetName(), "image");
    EXPECT_TRUE(picture->IsVisible());
}

TEST_F(TaskBoard, ATaskIsAddedAndCompletedOnce) {
    // An empty id adds nothing, and a second "key", even added as completed, leaves the first
    // entry uncompleted; CompleteTask returns true only when it changes a known task.
    board().AddTask("", false);
    board().AddTask("key", false);
    board().AddTask("key", true);
    ASSERT_EQ(board().GetTasks().size(), 1u);
    EXPECT_TRUE(board().CompleteTask("key", true));
    EXPECT_FALSE(board().CompleteTask("key", true));
    EXPECT_FALSE(board().CompleteTask("lamp", true));
    EXPECT_TRUE(board().GetTasks()[0].completed);
}

TEST_F(TaskBoard, SavedTasksComeBack) {
    board().AddTask("key", true);
    board().AddTask("lamp", false);
    cSaveDocument out;
    // Clear empties the list before Load, so both tasks come back only through the document stored
    // under "game_goals_list", in their saved order and with their states.
    board().Save(out);
    ASSERT_TRUE(env.app.mPrefs.SaveDocument("game_goals_list", &out));
    board().Clear();
    cSaveDocument in;
    ASSERT_TRUE(env.app.mPrefs.LoadDocument("game_goals_list", &in));
    board().Load(in);
    ASSERT_EQ(board().GetTasks().size(), 2u);
    EXPECT_EQ(board().GetTasks()[0].text, "key");
    EXPECT_TRUE(board().GetTasks()[0].completed);
    EXPECT_EQ(board().GetTasks()[1].text, "lamp");
    EXPECT_FALSE(board().GetTasks()[1].completed);
}

// 200,000 stored members took minutes: two searches of the document and one of the tasks per
// entry.
TEST_F(TaskBoard, LoadsOfDamagedSavesGrowLinearlyWithTheirEntries) {
    // Ratio times the load at two sizes, 100,000 and 10,000 entries per the printout; ten times
    // the entries growing linearly gives about 10, which the bound of 20 lets through while
    // quadratic growth, about 100, does not.
    const double ratio = LoadTiming::Ratio([&](size_t n) {
        cSaveDocument doc;
        for (size_t i = 0; i < n; ++i) {
            const std::string index = std::to_string(i);
            // For 100,000 entries the 20,000 with i % 5 == 4 all repeat "t0" and are skipped, and
            // loaded "t1" repeats the task present before, so 1 + 80,000 - 1 = 80,000 tasks
            // remain, ending with i = 99,998.
            doc.PutString(index + ".text", i % 5 == 4 ? "t0" : "t" + index);  // every fifth repeats
            doc.PutBool(index + ".completed", i % 2 == 0);
        }
        // Points the document back at its root so Load reads the entries from the top.
        doc.SetCurrentObject(doc.GetRoot());
        board().Clear();
        board().AddTask("t1", false);  // present before: keeps its place and state
        return LoadTiming::Seconds([&] { board().Load(doc); });
    });
    const auto& tasks = board().GetTasks();
    ASSERT_EQ(tasks.size(), 80000u);
    EXPECT_EQ(tasks[0].text, "t1");
    EXPECT_FALSE(tasks[0].completed);
    EXPECT_EQ(tasks[1].text, "t0");
    EXPECT_TRUE(tasks[1].completed);
    EXPECT_EQ(tasks.back().text, "t99998");
    EXPECT_LE(ratio, 20.0);
    std::printf("task board load time, 100,000 / 10,000 entries: %.1f\n", ratio);
}

// Without a "tasks" child the rows per page keeps its earlier 3; an empty "tasks" gives 0 rows,
// and the five tasks still make one page, so page 1 is refused.
TEST_F(TaskBoard, WithoutRowsThereIsOnePage) {
    cObject bare;
    bare.SetName("bare");
    board().SetBoardObject(&bare);
    EXPECT_EQ(board().GetTasksPerPage(), 3u);  // unchanged without "tasks"
    // Both board objects live on the stack, so the board is unset before they go out of scope and
    // before tasks are added between them.
    board().SetBoardObject(nullptr);
    for (int i = 0; i < 5; ++i) board().AddTask("t" + std::to_string(i), false);
    cObject empty;
    auto tasks = std::make_unique<cObject>();
    tasks->SetName("tasks");
    empty.AddChild(tasks.release(), true);
    board().SetBoardObject(&empty);
    EXPECT_EQ(board().GetTasksPerPage(), 0u);
    EXPECT_EQ(board().GetPageCount(), 1u);
    board().ShowPage(1);
    EXPECT_EQ(board().GetCurrentPage(), 0u);
    board().SetBoardObject(nullptr);
}

// Once its object is deleted from under it, Board() returns null, and adding, showing and the page
// calls go on with no board to draw.
TEST_F(TaskBoard, ADeletedBoardIsForgotten) {
    cObject* object = Board();
    ASSERT_NE(object, nullptr);
    delete object->GetParent()->RemoveChild(object);
    EXPECT_EQ(Board(), nullptr);
    board().AddTask("key", false);
    board().ShowPage(0);
    EXPECT_TRUE(Call("GoalsLastPage"));
    EXPECT_TRUE(Call("GoalsNextPage"));
}

} // namespace
