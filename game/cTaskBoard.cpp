/*
 * Keeps the program's one list of tasks and draws it, page by page, onto a bound board object.
 * AddTask, CompleteTask and Load change only the list, and ShowPage writes the list onto the
 * board's rows, so callers redraw after a change. SetBoardObject activates a new board with the
 * sounds muted, counts its rows to set the tasks per page and shows page 0. OnObjectDestroyed
 * drops the pointer when the board dies. Save writes the tasks as numbered key pairs, and Load
 * appends them back while skipping texts already present.
 */
#include "game/cTaskBoard.h"

#include "app/cApplication.h"
#include "core/cSaveDocument.h"
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "game/cGameController.h"
#include "gui/cStaticText.h"
#include "media/cSoundManager.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

#include <cstdio>
#include <unordered_set>

namespace {

// A string-table id that has a real text.
bool HasText(const std::string& id) {
    // Without a string table no id counts as having text, so TaskTextId falls back to the bare id.
    GX50::TStringTable* table = GX50::TPlatform::GetStringTable();
    if (!table) return false;
    const std::string text = table->GetString(id);
    return !text.empty() && text != GX50::TStringTable::kMissing;
}

// Picks the id a row shows: a completed task prefers text+"_done", any task then prefers
// text+"_full", and otherwise the bare text is used. Example: an open task "key" with only
// "key_full" defined shows "key_full".
std::string TaskTextId(const cTaskBoard::stTask& task) {
    if (task.completed && HasText(task.text + "_done")) return task.text + "_done";
    if (HasText(task.text + "_full")) return task.text + "_full";
    return task.text;
}

// Changes visibility with no fade, and only when it differs from the wanted state.
void ShowAtOnce(cObject* object, bool show) {
    if (object && object->visible != show) object->SetVisible(show, 0.0f, false);
}

void ShowAtOnce(cGraphics* graphics, bool show) {
    if (graphics) graphics->SetVisible(show, 0.0f);
}

} // namespace

// A function-local static, built on the first call.
cTaskBoard& cTaskBoard::Instance() {
    static cTaskBoard board;
    return board;
}

void cTaskBoard::OnObjectDestroyed(const cObject* object) {
    // Only the bound board matters; the destruction of any other object leaves the binding alone.
    if (object && object == mBoard) mBoard = nullptr;
}

void cTaskBoard::SetBoardObject(cObject* board) {
    mBoard = board;
    if (!board) return;
    // Activation happens once per object, so an already active board is only rebound and redrawn.
    if (!board->IsActivated()) {
        cSoundManager* sounds = gApplication ? gApplication->mSoundManager : nullptr;
        const bool soundsWere = sounds && sounds->mEnabled;
        // The sounds are muted while the board's activation runs, and the former enabled state is
        // restored afterwards rather than forced on.
        if (sounds) sounds->mEnabled = false;
        // Only a shown object activates. A board that was shown keeps showing: the location
        // that holds it shows it with the location.
        if (board->visible) {
            board->Activate();
        } else {
            // A hidden board is shown only for the instant of activation and hidden again, so it
            // ends as it was.
            board->SetVisible(true, 0.0f, false);
            board->Activate();
            board->SetVisible(false, 0.0f, false);
        }
        if (sounds) sounds->mEnabled = soundsWere;
    }
    // The events above may have unbound it.
    if (mBoard != board) return;
    if (cObject* tasks = board->FindChild("tasks", true)) {
        // Each child of "tasks" is a row, so three rows give three tasks per page. A board without
        // "tasks" keeps the previous count and shows no page.
        mTasksPerPage = unsigned(tasks->GetChildren().size());
        ShowPage(0);
    }
}

unsigned cTaskBoard::GetPageCount() const {
    // An empty list, or a board without rows, still has one page, so page 0 is always in range.
    // Example: 7 tasks at 3 per page give (7-1)/3+1 = 3 pages.
    if (mTasksPerPage == 0 || mTasks.empty()) return 1;
    return unsigned((mTasks.size() - 1) / mTasksPerPage + 1);
}

void cTaskBoard::ShowPage(unsigned page) {
    cObject* board = mBoard;
    const unsigned pages = GetPageCount();
    // An out-of-range page leaves mCurrentPage unchanged.
    if (!board || page >= pages) return;
    mCurrentPage = page;
    if (cObject* tasks = board->FindChild("tasks", true)) {
        const size_t rows = tasks->GetChildren().size();
        // The row count here comes from the board itself, not from mTasksPerPage. With 3 rows, row
        // r of page 2 shows task 6+r.
        const size_t first = size_t(page) * rows;
        cObject* images = board->FindChild("tasks_images", true);
        cGameController* controller = GetGameController();
        for (size_t r = 0; r < rows; ++r) {
            // Rows are found by their index names, so a missing row leaves its task undrawn.
            cObject* row = tasks->FindChild(std::to_string(r), true);
            if (!row) continue;
            const size_t i = first + r;
            // Rows past the end of the list are hidden and fire their event with the open-task
            // flag.
            const bool exists = i < mTasks.size();
            const bool completed = exists && mTasks[i].completed;
            ShowAtOnce(row, exists);
            if (exists) {
                const stTask& task = mTasks[i];
                cGraphics* image = row->FindGraphics("image");
                cObject* source = images ? images->FindChild(task.text + "_image", true) : nullptr;
                if (image && source && !source->GetGraphics().empty()) {
                    // The image is unloaded before the source's graphics are copied in and loaded
                    // again afterwards. The name is reset to "image" so the next FindGraphics
                    // still finds it.
                    image->UnloadResources();
                    image->CopyFrom(*source->GetGraphics().front());
                    image->SetName("image");
                    image->SetVisible(true, 0.0f);
                    image->LoadResources();
                }
                if (cGraphics* text = row->FindGraphics("text")) text->SetText(TaskTextId(task), true, true);
            }
            // A row marks completion with "line" when it has one, and otherwise with "done".
            cGraphics* mark = row->FindGraphics("line");
            if (!mark) mark = row->FindGraphics("done");
            ShowAtOnce(mark, completed);
            // The row's scripts tell an open task from a completed one by the flag.
            const char* flag = completed ? "$completed" : "$";
            // The flag is set only for the row's own event and cleared right after it.
            if (controller) controller->SetFlag(flag, true);
            row->FireEvent(EventType::OnMessage, false);
            if (controller) controller->SetFlag(flag, false);
        }
    }
    // The page buttons show only where there is a page to go to: prev from page 1 on, next before
    // the last page.
    ShowAtOnce(board->FindChild("task_prev", true), page > 0);
    ShowAtOnce(board->FindChild("task_next", true), page + 1 < pages);
    if (auto* counter = dynamic_cast<GUI::cStaticText*>(board->FindChild("page_counter", true))) {
        char text[32];
        // Shown one-based: page 0 of 3 reads "1 / 3".
        std::snprintf(text, sizeof text, "%u / %u", page + 1, pages);
        counter->SetText(text, false);
    }
}

void cTaskBoard::AddTask(const std::string& text, bool completed) {
    // Empty texts and duplicates are ignored, so each text appears at most once.
    if (text.empty()) return;
    for (const stTask& task : mTasks)
        if (task.text == text) return;
    mTasks.push_back({text, completed});
}

bool cTaskBoard::CompleteTask(const std::string& text, bool notify) {
    for (stTask& task : mTasks) {
        // Completed tasks are skipped, so a second completion of the same text returns false and
        // gives no second notify.
        if (task.text != text || task.completed) continue;
        task.completed = true;
        // The notify message is given the task's id, not its resolved text.
        if (cGameController* controller = notify ? GetGameController() : nullptr) controller->ShowNotifyMessage(text);
        return true;
    }
    return false;
}

void cTaskBoard::Save(cSaveDocument& document) const {
    // Each task is written under its list index: task 0 becomes "0.text" and "0.completed".
    for (size_t i = 0; i < mTasks.size(); ++i) {
        const std::string index = std::to_string(i);
        document.PutString(index + ".text", mTasks[i].text);
        document.PutBool(index + ".completed", mTasks[i].completed);
    }
}

void cTaskBoard::Load(cSaveDocument& document) {
    const cSaveDocument::Value* current = document.GetCurrentObject();
    // A document whose current object is not an object is read as having no members.
    const unsigned count = current && current->IsObject() ? current->MemberCount() : 0;
    // As AddTask, without its search through every task per entry: a save's hundreds of
    // thousands of entries would make that quadratic.
    std::unordered_set<std::string> known(mTasks.size() + count / 2);
    for (const stTask& task : mTasks) known.insert(task.text);
    mTasks.reserve(mTasks.size() + count / 2);  // two members per task
    // Each index names members of its own: once every member was found, no later index can be.
    unsigned found = 0;
    for (unsigned i = 0; i < count && found < count; ++i) {
        const std::string index = std::to_string(i);
        std::string text;
        bool completed = false;
        // A missing member keeps its default. A text that is not a string leaves the entry empty,
        // so the entry is skipped.
        if (const cSaveDocument::Value* value = document.FindValue(index + ".text")) {
            ++found;
            if (value->IsString()) text = value->GetString();  // up to a NUL, as GetString
        }
        if (const cSaveDocument::Value* value = document.FindValue(index + ".completed")) {
            ++found;
            if (value->IsBool()) completed = value->GetBool();
        }
        // Texts already held, or read earlier in this load, are skipped, which keeps the list free
        // of duplicates as AddTask does.
        if (!text.empty() && known.insert(text).second) mTasks.push_back({std::move(text), completed});
    }
}
