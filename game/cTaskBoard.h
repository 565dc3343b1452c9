#pragma once
#include <string>
#include <vector>

class cObject;
class cSaveDocument;

// The paged record of every goal of a game, shown on a board object (typically a diary page):
// each task is a goal name (a string-table id) with a completed flag, kept in insertion order
// without duplicate texts. One board for the whole program (Instance).
//
// Board layout: a descendant "tasks" whose children are the rows "0", "1", ... (each with
// graphics "text", "line" or "done", and "image"), "tasks_images" holding <text>"_image"
// objects, the page buttons "task_prev" and "task_next", and the static text "page_counter".
// The board is not owned: the game controller binds it and clears it when the object dies.
class cTaskBoard {
public:
    struct stTask {
        std::string text;
        bool completed = false;
    };

    static cTaskBoard& Instance();

    // Binds the board (null unbinds). A board never activated is activated out of sight with
    // the sounds off; its row count becomes the tasks per page and page 0 is shown.
    void SetBoardObject(cObject* board);
    cObject* GetBoardObject() const { return mBoard; }
    void OnObjectDestroyed(const cObject* object);

    // (count - 1) / tasks per page + 1 when both are above 0, else 1.
    unsigned GetPageCount() const;
    unsigned GetCurrentPage() const { return mCurrentPage; }
    unsigned GetTasksPerPage() const { return mTasksPerPage; }
    // Fills the rows of page; pages at or past the page count, or without a board, do nothing.
    void ShowPage(unsigned page);

    // Appends a task unless text is empty or present already. The board is not redrawn.
    void AddTask(const std::string& text, bool completed);
    // Completes the first open task of text; true when one was completed (notify then asks
    // for the notify message). The board is not redrawn.
    bool CompleteTask(const std::string& text, bool notify);
    void Clear() { mTasks.clear(); }

    // "<i>.text" and "<i>.completed" for every task.
    void Save(cSaveDocument& document) const;
    // Adds the tasks of indices up to the member count (empty texts are skipped by AddTask).
    void Load(cSaveDocument& document);

    const std::vector<stTask>& GetTasks() const { return mTasks; }

private:
    cTaskBoard() = default;

    cObject* mBoard = nullptr;
    std::vector<stTask> mTasks;
    unsigned mCurrentPage = 0;
    unsigned mTasksPerPage = 0;
};
