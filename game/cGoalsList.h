#pragma once
#include <string>
#include <unordered_set>
#include <vector>

class cObject;
class cSaveDocument;

// The short list of the player's current objectives, shown in the interface's goals panel.
// Goals are string-table ids, kept in insertion order without duplicates; the panel's rows
// show them newest first. One list for the whole program (Instance); it lives across games.
//
// The panel is not owned: the game controller binds it and clears it when the object dies.
class cGoalsList {
public:
    static cGoalsList& Instance();

    // The goals panel (null: none). Binding does not refresh it.
    void SetPanel(cObject* panel) { mPanel = panel; }
    cObject* GetPanel() const { return mPanel; }
    // Forgets the panel when object is it.
    void OnObjectDestroyed(const cObject* object);

    // Appends name unless present (then nothing happens at all); with show the panel is
    // refreshed with "OnSuccess".
    void AddGoal(const std::string& name, bool show);
    // Removes every entry of name; refreshes with "OnRestored" while goals remain, else
    // "OnFail".
    void RemoveGoal(const std::string& name);
    // Empties the list; refreshes with "OnFail".
    void Clear();

    // The goals under "0", "1", ...
    void Save(cSaveDocument& document) const;
    // Adds the non-empty strings under "0" .. up to the member count (an empty or foreign
    // member is skipped), then refreshes once: "OnRestored" when goals were read, else "OnFail".
    void Load(cSaveDocument& document);

    // Refills the rows (children of the panel's descendant "container"): row i shows the
    // goal i from the newest in its "text" graphics; rows past the goals are hidden. Then the
    // panel's event of that type fires (not for EventType::kNone). Nothing without a panel.
    void RefreshPanel(int eventType);

    const std::vector<std::string>& GetGoals() const { return mGoals; }

private:
    cGoalsList() = default;

    cObject* mPanel = nullptr;
    std::vector<std::string> mGoals;
    // The same names, to refuse a duplicate without a search through the list.
    std::unordered_set<std::string> mGoalNames;
};
