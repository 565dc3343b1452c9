// The goal panel, the win test and the counts kept per level in saved games.
#include "scenes/cMatchThreeState.h"

#include "framework/kvStrFormat.h"
#include "core/cSaveDocument.h"
#include "game/cGameController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"

#include <algorithm>

namespace {

void SetText(cObject* object, const char* graphics, const std::string& text) {
    if (cGraphics* g = object ? object->FindGraphics(graphics) : nullptr) g->SetText(text, false, false);
}

void ShowGraphicsAtOnce(cObject* object, const char* name, bool show) {
    if (cGraphics* g = object ? object->FindGraphics(name) : nullptr) g->SetVisible(show, 0.0f);
}

// Reads past the end as 0, so slots beyond a level's goal or collected counts count as 0.
int At(const std::vector<int>& values, size_t i) { return i < values.size() ? values[i] : 0; }

// An object with nothing to show has empty bounds, which count as no width.
float WidthOf(const GX50::TRect& bounds) { return bounds.IsEmpty() ? 0.0f : float(bounds.Width()); }

} // namespace

// For type 1, slot i shows only when goal i is above 0, starting at "0/goal". For type 2, the
// panel shows its "goal" graphics and hides every slot. Other types leave the panel as it is.
void cMatchThreeState::SetupGoals() {
    cObject* goals = mCurrentLevel ? GameGoals() : nullptr;
    if (!goals) return;
    const std::vector<cObject*>& slots = goals->GetChildren();
    if (mCurrentLevel->type == 1) {
        float total = 0.0f;
        for (size_t i = 0; i < slots.size(); ++i) {
            const int goal = At(mCurrentLevel->goalCounts, i);
            slots[i]->SetVisible(goal > 0, 0.0f, false);
            if (goal > 0) {
                SetText(slots[i], "count", GX50::StrFormat("0/%d", goal).std_string());
                total += WidthOf(slots[i]->GetBoundingRect(true));
            }
        }
        // The shown slots in one row without gaps, centred in the panel.
        float x = (WidthOf(goals->GetBoundingRect(false)) - total) / 2.0f;
        for (cObject* slot : slots) {
            if (!slot->visible) continue;
            slot->SetPosition(GX50::TVec2(x, 0.0f));
            x += WidthOf(slot->GetBoundingRect(true));
        }
    } else if (mCurrentLevel->type == 2) {
        ShowGraphicsAtOnce(goals, "goal", true);
        for (cObject* slot : slots) slot->SetVisible(false, 0.0f, false);
    }
}

void cMatchThreeState::UpdateGoals() {
    cObject* goals = mCurrentLevel ? GameGoals() : nullptr;
    if (!goals) return;
    const std::vector<cObject*>& slots = goals->GetChildren();
    if (mCurrentLevel->type == 1) {
        ShowGraphicsAtOnce(goals, "goal", false);
        // Stops at the shortest of slots, goals and collected counts. The shown count stops at the
        // goal, so 7 collected of 5 reads "5/5".
        for (size_t i = 0; i < slots.size() && i < mCurrentLevel->goalCounts.size() && i < mCollected.size(); ++i) {
            const int goal = mCurrentLevel->goalCounts[i];
            if (goal > 0) SetText(slots[i], "count", GX50::StrFormat("%d/%d", std::min(mCollected[i], goal), goal).std_string());
        }
    } else if (mCurrentLevel->type == 2) {
        ShowGraphicsAtOnce(goals, "goal", true);
        for (cObject* slot : slots)
            if (slot->visible) slot->SetVisible(false, 0.0f, false);
    }
}

// Type 1 is complete when every goal count is reached and type 2 when no board code above 1
// remains. Type 3 is complete when no item kind (ChipKinds or above) is found in the checked
// indices. Any other type never completes.
bool cMatchThreeState::IsLevelComplete() const {
    if (!mCurrentLevel) return false;
    switch (mCurrentLevel->type) {
    case 1:
        for (size_t i = 0; i < mCurrentLevel->goalCounts.size(); ++i)
            if (mCurrentLevel->goalCounts[i] > At(mCollected, i)) return false;
        return true;
    case 2:
        for (int code : mBoard.Codes())
            if (code > 1) return false;
        return true;
    case 3: {
        const int w = int(mBoard.Width()), h = int(mBoard.Height());
        // Checks the first w*(h-1) indices, 0 to 55 on an 8x8 board. With h of 0 the bound is
        // negative and the loop is skipped.
        for (int i = 0; i < w * (h - 1); ++i)
            if (mBoard.Kind(i) >= mBoard.ChipKinds()) return false;
        return true;
    }
    default:
        return false;
    }
}

// The current level's progress is copied first. Then every level writes one integer per goal slot,
// keyed by its location plus "_00", "_01" and so on, with missing counts written as 0.
void cMatchThreeState::Save(cSaveDocument& document) {
    if (mCurrentLevel) mCurrentLevel->savedCounts = mCollected;
    cObject* goals = GameGoals();
    if (!goals) return;
    const size_t slots = goals->GetChildren().size();
    for (const auto& [name, level] : mLevels)
        for (size_t i = 0; i < slots; ++i)
            document.PutInt(level->boardLocation + GX50::StrFormat("_%02d", int(i)).std_string(), At(level->savedCounts, i));
}

// Without the goal panel nothing is read and earlier counts stay. Otherwise every level ends with
// exactly one count per slot, and keys not found read as 0.
void cMatchThreeState::Load(cSaveDocument& document) {
    cObject* goals = GameGoals();
    if (!goals) return;
    const size_t slots = goals->GetChildren().size();
    for (auto& [name, level] : mLevels) {
        // A load replaces what an earlier load or visit left.
        level->savedCounts.clear();
        for (size_t i = 0; i < slots; ++i) {
            int value = 0;
            if (!document.GetInt(level->boardLocation + GX50::StrFormat("_%02d", int(i)).std_string(), &value)) value = 0;
            level->savedCounts.push_back(value);
        }
    }
}
