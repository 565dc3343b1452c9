/*
 * Helpers for hints in hidden-object scenes: they check whether the controller's hint is ready,
 * filter target objects and pick one at random, start a hint and run the play state's hint. A
 * started hint is detected by comparing the hint's start count before and after the call. Only
 * then is the current location root added to the hinted list that RaiseHoCompletionAwards reads.
 * RunPlayStateHintLending puts missing items into the inventory around the play-state hint and
 * takes them back afterwards.
 */
#include "scenes/HoHint.h"

#include "framework/TPlatform.h"
#include "framework/TRandom.h"
#include "game/HintSearch.h"
#include "game/cGameController.h"
#include "game/cHint.h"
#include "scene/cObject.h"
#include "scenes/HoAwards.h"
#include "script/ActionNames.h"
#include "script/EventNames.h"
#include "script/cEvent.h"
#include "states/cPlayState.h"

namespace {

cHint* ControllerHint() {
    cGameController* controller = GetGameController();
    return controller ? controller->mHint : nullptr;
}

void RecordHinted(cHoLocationList& hinted) {
    cGameController* controller = GetGameController();
    cObject* root = controller ? controller->GetCurrentLocationRoot() : nullptr;
    if (root && !hinted.Contains(root)) hinted.Add(root);
}

float AbsoluteOpacity(const cObject* object) {
    float opacity = 1.0f;
    // The opacities are multiplied up the parent chain; for example, 0.5 under a parent at 0.4
    // gives 0.2.
    for (const cObject* o = object; o; o = o->GetParent()) opacity *= o->GetOpacity();
    return opacity;
}

} // namespace

bool IsHoHintReady() {
    const cHint* hint = ControllerHint();
    return hint && hint->IsReady();
}

bool IsHoHintCandidate(const cObject* object) {
    if (!object || object->picked || !object->enabled || !object->visible || object->tool) return false;
    // A hint priority of 0 excludes an object, and a candidate also needs a click event that calls
    // a function.
    if (object->hint_priority == 0 || !object->IsVisibleInHierarchy()) return false;
    const auto& click = object->GetEvent(EventType::OnMouseClick);
    return click && ListHasActionOfType(click->mActions, ActionType::CallFunction);
}

cObject* ChooseHoHintTarget(const std::vector<cObject*>& candidates) {
    if (candidates.empty()) return nullptr;
    if (candidates.size() == 1) return candidates.front();
    // The generator is seeded from the platform time, and RandRange gets both ends of the range, 0
    // and size - 1.
    GX50::TRandom random(GX50::TPlatform::GetTime());
    return candidates[size_t(random.RandRange(0, int(candidates.size()) - 1))];
}

bool StartHoHint(cObject* target, cHoLocationList& hinted) {
    cHint* hint = ControllerHint();
    if (!hint || !target) return false;
    const int before = hint->GetStartCount();
    hint->Start(target, true);
    // An unchanged start count means the hint did not start on this target, so the root is not
    // recorded.
    if (hint->GetStartCount() == before) return false;
    RecordHinted(hinted);
    return true;
}

bool RunPlayStateHint(int eventArgument, cObject* target, cHoLocationList& hinted) {
    const cHint* hint = ControllerHint();
    const int before = hint ? hint->GetStartCount() : 0;
    const bool result = cPlayState::ShowHint(eventArgument, target);
    if (hint && hint->GetStartCount() != before) RecordHinted(hinted);
    return result;
}

std::string HoToolHintItem(const cObject* tool) {
    if (!tool || tool->picked || !tool->enabled || tool->hint_priority == 0) return std::string();
    if (AbsoluteOpacity(tool) <= 0.0f) return std::string();
    const char* item = tool->FindClickAddToInventoryArgs();
    return item ? std::string(item) : std::string();
}

bool RunPlayStateHintLending(const std::vector<std::string>& items, int eventArgument, cObject* target,
                             cHoLocationList& hinted) {
    cGameController* controller = GetGameController();
    struct stLent {
        std::string name;
        int used = 0;
    };
    std::vector<stLent> lent;
    if (controller && controller->mModalObjects.empty()) {
        cInventory& inventory = controller->mInventory;
        for (const std::string& name : items) {
            // An item the player holds already is not lent: taking the loan back would take
            // the player's own piece with it.
            const stItemDef* def = inventory.FindItemDef(name);
            if (name.empty() || !def || inventory.FindHeldItemByName(name)) continue;
            // The item's used counter is saved so that the loan leaves it unchanged afterwards.
            lent.push_back({name, def->used});
            inventory.AddItem(name, 1, false);
        }
    }
    const bool result = RunPlayStateHint(eventArgument, target, hinted);
    // The modal check is made again after the hint. If a modal object is open by then, the lent
    // items are not taken back.
    if (controller && controller->mModalObjects.empty()) {
        cInventory& inventory = controller->mInventory;
        for (const stLent& item : lent) {
            // Only items still held are removed, so an item used up during the hint is left as it
            // is.
            if (!inventory.FindHeldItemByName(item.name)) continue;
            inventory.RemoveItem(item.name);
            if (stItemDef* def = inventory.FindItemDef(item.name)) def->used = item.used;
        }
    }
    return result;
}
