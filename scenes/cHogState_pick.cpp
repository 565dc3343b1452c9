/*
 * Turns a click on an object into a pick. It finds the line the object belongs to, marks the
 * object found, updates or flies to that line, and strikes a finished line. The last find
 * completes the scene, and every find feeds the fast-pick ladder.
 */
#include "scenes/cHogState.h"

#include "framework/TPlatform.h"
#include "game/cGameController.h"
#include "gui/cStaticText.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "scenes/HoObjectHelpers.h"

void cHogState::Pick(cObject* object) {
    if (!object) return;
    const bool holding = mCursorTools.GetHeld().IsHeld();
    // A tool outside any list goes straight onto the cursor when nothing is held.
    if (object->tool && !object->pickable && !holding) {
        mCursorTools.Take(object);
        return;
    }
    stHoGroup* group = nullptr;
    long line = -1;
    unsigned window = cFastPickLadder::kWindowMs;
    stHoGroup* unique = FindUniqueHoGroup(mGroups);
    // The unique group is tried first and uses the last slot and its own window. Otherwise the
    // first unfinished shown group holding the object wins, and a waiting group past the slots has
    // no line.
    if (unique && !unique->IsComplete() && unique->Contains(object)) {
        group = unique;
        line = long(mSlots.size()) - 1;
        window = cFastPickLadder::kUniqueWindowMs;
    } else {
        for (size_t i = 0; i < mShownGroups.size(); ++i) {
            if (mShownGroups[i]->IsComplete() || !mShownGroups[i]->Contains(object)) continue;
            group = mShownGroups[i];
            if (i < mSlots.size()) line = long(i);
            break;
        }
    }
    if (!group) return;
    // A listed tool is only taken onto the cursor here; it counts once OnClick's callback picks it
    // again while it is held.
    if (object->tool && !holding && mCursorTools.Take(object)) return;

    object->picked = true;
    object->SetVisible(false, 0.0f, false);
    object->SetOpacity(0.0f);
    ++mFoundCount;
    if (mFoundCount >= mTotalCount) {
        if (cGameController* controller = mGameController ? mGameController : GetGameController())
            SetHoInputLocked(*controller, true);
        mComplete = true;
    }
    UpdatePenaltySwitch();

    float strokeDelay = 0.0f;
    GUI::cStaticText* slot = line >= 0 ? GetSlot(size_t(line)) : nullptr;
    if (slot) {
        if (mPickEffectFile.empty() || object->tool) {
            if (!slot->GetGraphics().empty()) slot->GetGraphics().front()->SetVisible(false, DefaultFadeTime());
            // Text is updated only while objects remain, so a finished line's stroke grows from
            // StartStroke below instead of appearing at once.
            LayoutSlot(size_t(line), group->CountUnpicked() > 0);
        } else {
            float total = 0.0f;
            // With a flight, the stroke waits out the whole flight.
            if (StartPickFlight(slot, object, &total)) strokeDelay = total;
        }
        if (group->IsComplete()) StartStroke(slot, false, strokeDelay);
    }

    if (const char* award = mFastPicks.OnPick(GX50::TPlatform::GetTime(), window)) RaiseHoAward(award);
}
