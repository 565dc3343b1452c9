/*
 * Keeps the program-wide goal list and mirrors it into the goals panel. AddGoal, RemoveGoal, Clear
 * and Load change mGoals together with the mGoalNames set. RefreshPanel then rewrites the panel's
 * rows newest first and fires a panel event naming the kind of change. Save and Load use each
 * goal's position as its key, so the order survives a round trip.
 */
#include "game/cGoalsList.h"

#include "core/cSaveDocument.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

#include <algorithm>

cGoalsList& cGoalsList::Instance() {
    static cGoalsList list;
    return list;
}

void cGoalsList::OnObjectDestroyed(const cObject* object) {
    if (object && object == mPanel) mPanel = nullptr;
}

void cGoalsList::AddGoal(const std::string& name, bool show) {
    // The set's insert reports whether the name was new. A duplicate leaves the list, the panel
    // and any event untouched.
    if (!mGoalNames.insert(name).second) return;
    mGoals.push_back(name);
    if (show) RefreshPanel(EventType::OnSuccess);
}

void cGoalsList::RemoveGoal(const std::string& name) {
    std::erase(mGoals, name);
    mGoalNames.erase(name);
    // The refresh and its event happen even when name was not in the list.
    RefreshPanel(mGoals.empty() ? EventType::OnFail : EventType::OnRestored);
}

void cGoalsList::Clear() {
    mGoals.clear();
    mGoalNames.clear();
    RefreshPanel(EventType::OnFail);
}

void cGoalsList::Save(cSaveDocument& document) const {
    // Example: goals [a, b] are stored as "0" = a and "1" = b.
    for (size_t i = 0; i < mGoals.size(); ++i) document.PutString(std::to_string(i), mGoals[i]);
}

void cGoalsList::Load(cSaveDocument& document) {
    const cSaveDocument::Value* current = document.GetCurrentObject();
    // The member count bounds the keys read. A current value that is not an object reads nothing.
    const unsigned count = current && current->IsObject() ? current->MemberCount() : 0;
    // The members are real (a stored count would not be): room for them all at once.
    mGoals.reserve(mGoals.size() + count);
    mGoalNames.reserve(mGoals.size() + count);
    bool read = false;
    for (unsigned i = 0; i < count; ++i) {
        std::string name;
        if (!document.GetString(std::to_string(i), &name) || name.empty()) continue;
        // With show false, the panel is refreshed once after the loop instead of once per goal.
        // Loaded names are appended after any goals already held, and duplicates are dropped.
        AddGoal(name, false);
        read = true;
    }
    RefreshPanel(read ? EventType::OnRestored : EventType::OnFail);
}

void cGoalsList::RefreshPanel(int eventType) {
    cObject* panel = mPanel;
    if (!panel) return;
    if (cObject* container = panel->FindChild("container", true)) {
        const std::vector<cObject*> rows = container->GetChildren();
        const size_t shown = std::min(mGoals.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            cObject* row = rows[i];
            // Rows past the goals are hidden too: a removed goal must not stay on screen.
            if (row->visible) row->SetVisible(false, 0.0f, false);
            if (i >= shown) continue;
            row->SetVisible(true, 0.0f, false);
            // Example: goals [a, b, c] with four rows give row 0 c, row 1 b and row 2 a, while row
            // 3 stays hidden.
            if (cGraphics* text = row->FindGraphics("text")) text->SetText(mGoals[mGoals.size() - 1 - i], true, true);
        }
    }
    if (eventType != EventType::kNone) panel->FireEvent(eventType, false);
}
