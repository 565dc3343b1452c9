/*
 * Lays out the hidden-object list and strikes its finished lines through. RefreshList lays out
 * every slot from the group GroupOfSlot gives it, styles it by that group's state, and shows the
 * remaining count only when more objects are left than there are slots. mStrokes holds at most one
 * stroke per slot. UpdateStrokes grows each stroke after its wait, then, while groups wait for a
 * line, drops it and hands the slot to the next group.
 */
#include "scenes/cHogState.h"

#include "app/cApplication.h"
#include "framework/TTexture.h"
#include "game/cGameController.h"
#include "gui/cStaticText.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "scenes/HoObjectHelpers.h"

#include <algorithm>

void cHogState::RebuildShownGroups() { mShownGroups = BuildShownHoGroups(mGroups, mSlots.size()); }

// Hands a slot to a waiting group. The slot is laid out anew only when ReplaceShownHoGroup reports
// a change.
void cHogState::RebuildShownGroups(size_t slot) {
    if (!ReplaceShownHoGroup(mShownGroups, slot)) return;
    LayoutSlot(slot, true);
}

// With the unique text place, the last slot belongs to the unique group and shows it only in
// show-only-unique mode, which leaves every other slot empty. Otherwise slot i shows shown group
// i, and a slot past the shown groups is empty.
stHoGroup* cHogState::GroupOfSlot(size_t i) {
    if (mUseUniqueTextPlace) {
        if (i + 1 == mSlots.size()) return mShowOnlyUnique ? FindUniqueHoGroup(mGroups) : nullptr;
        if (mShowOnlyUnique) return nullptr;
    }
    return i < mShownGroups.size() ? mShownGroups[i] : nullptr;
}

void cHogState::RefreshList(bool textUpdate) {
    for (size_t i = 0; i < mSlots.size(); ++i) LayoutSlot(i, textUpdate);
    cObject* panel = mListPanel.Get();
    cObject* counter = panel ? panel->FindChild("ho_objects_cnt", true) : nullptr;
    if (!counter) return;
    const int remaining = mTotalCount - mFoundCount;
    // The counter appears only when more objects remain than there are slots. With 6 slots, 20
    // objects and 10 found, it shows 10; with 6 left, it is hidden.
    const bool show = int(mSlots.size()) < remaining;
    if (counter->visible != show) counter->SetVisible(show, DefaultFadeTime(), false);
    if (show)
        if (auto* text = dynamic_cast<GUI::cStaticText*>(counter))
            text->SetText(std::to_string(remaining), false);
}

void cHogState::ApplyStyle(GUI::cStaticText* slot, const stHoTextStyle& style) {
    slot->SetColor(style.color);
    slot->SetShadow(style.shadowOffset, style.shadowColor);
}

void cHogState::LayoutSlot(size_t i, bool textUpdate) {
    GUI::cStaticText* slot = GetSlot(i);
    if (!slot) return;
    stHoGroup* group = GroupOfSlot(i);
    // An empty slot is hidden at once and loses its stroke.
    if (!group) {
        ShowAtOnce(slot, false);
        RemoveStroke(slot);
        return;
    }
    if (textUpdate) {
        const std::string text = group->LineText();
        if (mSlotTexts.size() < mSlots.size()) mSlotTexts.resize(mSlots.size());
        // A line that now names another object loses the stroke of the one before.
        if (group->objects.size() == 1 && mSlotTexts[i] != text) RemoveStroke(slot);
        mSlotTexts[i] = text;
        slot->SetText(text, true);
        ShowAtOnce(slot, true);
    }
    cGraphics* mark = FirstGraphics(slot);
    // A finished line keeps its stroke. A text update draws one at once, and StartStroke ignores a
    // slot that already has one.
    if (group->IsComplete()) {
        ApplyStyle(slot, mPickedStyle);
        if (textUpdate) StartStroke(slot, true, 0.0f);
        return;
    }
    // An unfinished line never shows a stroke. The slot's first graphic is hidden while a tool
    // line is still to be found, and shown while that tool is on the cursor.
    RemoveStroke(slot);
    cObject* first = group->First();
    const bool tool = first && first->tool;
    if (group->IsActive()) {
        ApplyStyle(slot, mVisibleStyle);
        if (mark && tool) mark->SetVisible(false, DefaultFadeTime());
    } else if (first && first == mCursorTools.GetHeld().source.Get()) {
        ApplyStyle(slot, mPickedToolStyle);
        if (mark) mark->SetVisible(true, DefaultFadeTime());
    } else {
        ApplyStyle(slot, mInvisibleStyle);
    }
}

// --- Strokes ---

void cHogState::StartStroke(GUI::cStaticText* slot, bool drawnAtOnce, float delay) {
    if (!slot) return;
    // One stroke a line: a line struck through after its flight is not struck again.
    for (const stStrokeRecord& stroke : mStrokes)
        if (stroke.slot.Get() == slot) return;
    stStrokeRecord stroke;
    if (!mStrokeTextures.empty() && gApplication) {
        const int pick = gApplication->mRandom.RandRange(0, int(mStrokeTextures.size()) - 1);
        stroke.texture = mStrokeTextures[size_t(pick)];
        stroke.textureWidth = int(stroke.texture->GetWidth());
        stroke.textureHeight = int(stroke.texture->GetHeight());
    }
    stroke.slot = cObjectHandle(slot);
    // A stroke drawn at once starts full. Otherwise time starts at minus the delay, so with a
    // delay of 1.5 it waits 1.5 s before growing.
    stroke.time = drawnAtOnce ? mStrokeDuration : -delay;
    if (drawnAtOnce) stroke.width = stroke.textureWidth;
    mStrokes.push_back(std::move(stroke));
}

void cHogState::RemoveStroke(GUI::cStaticText* slot) {
    auto it = std::find_if(mStrokes.begin(), mStrokes.end(), [slot](const stStrokeRecord& s) { return s.slot.Get() == slot; });
    if (it != mStrokes.end()) mStrokes.erase(it);
}

void cHogState::UpdateStrokes(float dt) {
    for (size_t i = 0; i < mStrokes.size();) {
        stStrokeRecord& stroke = mStrokes[i];
        auto* slot = static_cast<GUI::cStaticText*>(stroke.slot.Get());
        if (!slot) {
            mStrokes.erase(mStrokes.begin() + long(i));
            continue;
        }
        // While growing, the width follows time: a 200 px texture with a 0.5 s duration is 100 px
        // wide at 0.25 s.
        if (stroke.time < mStrokeDuration) {
            stroke.time = std::min(stroke.time + dt, mStrokeDuration);
            // time > 0 here means the duration is above 0 too.
            stroke.width = stroke.time <= 0.0f ? 0 : int(float(stroke.textureWidth) * stroke.time / mStrokeDuration);
        } else if (mShownGroups.size() > mSlots.size()) {
            // A full stroke lingers only while groups wait for a line. 0.4 s after it is full, its
            // line passes to the next group.
            stroke.time += dt;
            if (stroke.time > mStrokeDuration + 0.4f) {
                // The record goes first: the line's new group lays the slot out afresh.
                const auto it = std::find_if(mSlots.begin(), mSlots.end(), [slot](const cObjectHandle& h) { return h.Get() == slot; });
                // Swapping in the last record reorders mStrokes. i is not advanced, so the moved
                // record is still visited.
                mStrokes[i] = std::move(mStrokes.back());
                mStrokes.pop_back();
                if (it != mSlots.end()) RebuildShownGroups(size_t(it - mSlots.begin()));
                continue;
            }
        }
        // The position is recomputed every frame to centre the texture on the slot's box.
        stroke.position = WorldPosition(slot) +
                          GX50::TVec2(float(slot->GetBoxWidth() - stroke.textureWidth) * 0.5f,
                                      float(slot->GetBoxHeight() - stroke.textureHeight) * 0.5f);
        ++i;
    }
}
