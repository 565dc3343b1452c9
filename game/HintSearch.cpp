/*
 * Answers hint and auto-play questions by walking trees of scene objects and reading their event
 * tables, without running any actions. CollectWalk drives both the location-wide search and the
 * close-up search, and asks ClassifyTarget whether a qualifying object's click or item use would
 * move the game forward; RankHintTargets then reorders the collected list by hint_kind. To learn
 * what a script block would do, the code asks the block which actions it selects under the current
 * flags. WithFlagSet turns on one item flag for that question, so the answer reflects that item
 * being in use. The Find* searches go depth first and return the first object whose actions show,
 * enable, give or use a named thing.
 */
#include "game/HintSearch.h"

#include "game/cGameController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"
#include "script/cEvent.h"
#include "script/cScriptBlock.h"

#include <algorithm>
#include <cstddef>

namespace {

// The progress a script block's chosen actions make (no cursor pick-up here).
bool BlockActionsProgress(const cActionList& list) {
    // These four action types count as progress. ShowObject and EnableObject count only when their
    // value is true, so hiding or disabling something is not progress.
    return ListHasActionOfType(list, ActionType::AddToInventory) || ListHasActionOfType(list, ActionType::ShowObject) ||
           ListHasActionOfType(list, ActionType::EnableObject) || ListHasActionOfType(list, ActionType::RemoveFromInventory);
}

// Callers treat a null result as "no handler of this type".
const cEvent* EventOf(const cObject* object, int type) { return object->GetEvent(type).get(); }

bool Qualifies(const cObject* object) { return object->visible && object->enabled; }

// Sets flag true for the length of fn and puts its old value back.
template <typename Fn>
void WithFlagSet(const std::string& flag, Fn fn) {
    // Without a controller there are no flags to set, so fn runs against the current state.
    cGameController* controller = GetGameController();
    if (!controller) {
        fn();
        return;
    }
    const bool old = controller->GetFlag(flag);
    controller->SetFlag(flag, true);
    // fn runs with the flag set; the old value is put back afterwards, even when it was already
    // true.
    fn();
    controller->SetFlag(flag, old);
}

// Flattens a condition tree: a term with sub-terms adds only its leaves, never its own name.
// notNegatedOnly drops negated leaves, but the negate of a term that has sub-terms is not looked
// at.
void CollectTermNames(const std::vector<stConditionTerm>& terms, std::vector<std::string>& names, bool notNegatedOnly) {
    for (const stConditionTerm& term : terms) {
        if (!term.subTerms.empty()) {
            CollectTermNames(term.subTerms, names, notNegatedOnly);
            continue;
        }
        if (notNegatedOnly && term.negate) continue;
        names.push_back(term.name);
    }
}

// Item names of the use blocks whose chosen actions make progress once the item is in use.
void CollectUsableNames(cScriptBlock& block, std::vector<std::string>& names) {
    std::vector<std::string> terms;
    CollectTermNames(block.mTerms, terms, false);
    for (const std::string& term : terms) {
        // Only condition names that start with "inv_" are treated as items; rfind at position 0 is
        // a prefix test.
        if (term.rfind("inv_", 0) != 0) continue;
        bool progress = false;
        WithFlagSet(term, [&] {
            const cActionList& chosen = block.SelectActions(nullptr);
            // Here a started timer also counts as progress, unlike BlockActionsProgress on its
            // own.
            progress = BlockActionsProgress(chosen) || ListHasActionOfType(chosen, ActionType::StartTimer);
        });
        // Each name is kept once across all blocks, in the order it was first found.
        if (progress && std::find(names.begin(), names.end(), term) == names.end()) names.push_back(term);
    }
    // Nested and elif blocks are searched under the same rules, so an item tested deep in the tree
    // still counts.
    for (auto& nested : block.mBlocks) CollectUsableNames(*nested, names);
    for (auto& elif : block.mElifBlocks) CollectUsableNames(*elif, names);
}

// kTargets is the location-wide walk and kModal the close-up walk; they differ in where priority
// objects go, in which objects qualify and in which children are visited.
enum class Walk { kTargets, kModal };

// Steps 1 and 2 of the location-wide walk: the kind of a qualifying object, or -1. viaItem
// tells that it qualified through an item the player can use.
int ClassifyTarget(cObject* context, cObject* object, bool* viaItem) {
    *viaItem = false;
    const cEvent* click = EventOf(object, EventType::OnMouseClick);
    const bool hasUse = EventOf(object, EventType::OnUseItem) != nullptr;
    if (click) {
        // A click that opens a close-up is not progress in itself. Such an object qualifies only
        // through an item the player can use on it; otherwise it is rejected outright, without
        // reaching the item test below.
        if (ClickOpensModal(context, click->mActions, nullptr)) {
            if (hasUse && FindUsableItemForObject(object, nullptr)) {
                *viaItem = true;
                return HintKind::kUseOrBlock;
            }
            return -1;
        }
        const cActionList& plain = click->mActions;
        // ShowObject counts only for objects without an item-use handler. Example: a box with
        // OnUseItem whose click shows a lid is not a click target, while the same box without
        // OnUseItem is kind 1.
        if (ListHasActionOfType(plain, ActionType::AddToInventory) ||
            (!hasUse && ListHasActionOfType(plain, ActionType::ShowObject)) ||
            ListHasActionOfType(plain, ActionType::EnableObject) ||
            ListHasActionOfType(plain, ActionType::RemoveFromInventory) ||
            ListHasActionOfType(plain, ActionType::SetObjectOnCursor))
            return HintKind::kClick;
        // Next come the click's blocks, each judged by the actions it selects under the current
        // flags, with no flag set.
        for (const auto& block : click->mBlocks)
            if (BlockActionsProgress(block->SelectActions(nullptr))) return HintKind::kUseOrBlock;
    }
    // An object whose click does nothing useful, or that has no click at all, can still qualify
    // through a usable item.
    if (hasUse && FindUsableItemForObject(object, nullptr)) {
        *viaItem = true;
        return HintKind::kUseOrBlock;
    }
    return -1;
}

void CollectWalk(Walk walk, cObject* context, cObject* object, std::vector<cObject*>& list, bool keepDescending,
                 bool ignoreVisibility) {
    if (!object) return;
    bool descend = true;
    // A priority above 100 skips classification. In the target walk each such object is inserted
    // at the front, so of A and then B (both 150) the list starts B, A. In the modal walk they are
    // appended.
    if (Qualifies(object) && object->hint_priority > 100) {
        object->hint_kind = HintKind::kPriority;
        if (walk == Walk::kTargets) {
            list.insert(list.begin(), object);
            // With keepDescending false, the subtree below a priority object is not searched.
            descend = keepDescending;
        } else {
            list.push_back(object);
        }
    } else if (Qualifies(object) && object->hint_priority >= 1 &&
               (walk == Walk::kTargets || object->GetTypeCode() == cObject::kTypePlain)) {
        bool viaItem = false;
        const int kind = ClassifyTarget(context, object, &viaItem);
        if (kind >= 0) {
            object->hint_kind = kind;
            list.push_back(object);
            // In the target walk, a click or block target hides its children unless keepDescending
            // is set; an item-use target still lets the walk go on down.
            if (walk == Walk::kTargets && !keepDescending && !viaItem) descend = false;
        }
    }
    if (!descend) return;
    // Hidden objects are not descended into. ignoreVisibility applies only to the top object,
    // because each recursive call passes false.
    if (!object->visible && !ignoreVisibility) return;
    for (cObject* child : object->GetChildren()) {
        // Close-ups below this point are left to CollectModalHintTargets.
        if (walk == Walk::kTargets && child->modal) continue;
        CollectWalk(walk, context, child, list, keepDescending, false);
    }
}

// Children of object that a walk of the kind of CollectZoomTargets visits (step 4 of the walk).
template <typename Fn>
void VisitChildren(cObject* object, bool ignoreVisibility, Fn fn) {
    // This uses the same visibility rule as CollectWalk: only the top call may ignore it.
    if (!object->visible && !ignoreVisibility) return;
    for (cObject* child : object->GetChildren())
        if (!child->modal) fn(child);
}

enum class Find { kShows, kEnables, kGives };

bool ListMatches(Find test, const cActionList& list, const std::string& name) {
    switch (test) {
    case Find::kShows: return ListShowsObject(list, name);
    case Find::kEnables: return ListEnablesObject(list, name);
    case Find::kGives: return ListGivesItem(list, name);
    }
    return false;
}

cObject* FindObjectThat(Find test, cObject* object, const std::string& name) {
    if (!object) return nullptr;
    // "OnCheat" is the last type and never searched.
    for (int type = 0; type < EventType::OnCheat; ++type) {
        const cEvent* event = EventOf(object, type);
        if (!event) continue;
        // Plain actions are matched before blocks. For a block, both its actions and its
        // else-actions are checked, without asking which of them the current flags would pick.
        if (ListMatches(test, event->mActions, name)) return object;
        for (const auto& block : event->mBlocks)
            if (ListMatches(test, block->mActions, name) || ListMatches(test, block->mElseActions, name)) return object;
    }
    // The object itself wins over its descendants. Children are tried in order, whether visible or
    // not, and the first match ends the search.
    for (cObject* child : object->GetChildren())
        if (cObject* found = FindObjectThat(test, child, name)) return found;
    return nullptr;
}

} // namespace

bool ListShowsObject(const cActionList& list, const std::string& name) {
    return std::any_of(list.begin(), list.end(), [&](const cAction* a) {
        // Only a ShowObject record whose value is true matches, so a record that hides name does
        // not.
        return a && a->type == ActionType::ShowObject && a->object == name && a->value;
    });
}

bool ListEnablesObject(const cActionList& list, const std::string& name) {
    // Any EnableObject record for name matches, whatever its value.
    return std::any_of(list.begin(), list.end(),
                       [&](const cAction* a) { return a && a->type == ActionType::EnableObject && a->object == name; });
}

bool ListGivesItem(const cActionList& list, const std::string& item) {
    return std::any_of(list.begin(), list.end(),
                       [&](const cAction* a) { return a && a->type == ActionType::AddToInventory && a->item == item; });
}

bool ListHasActionOfType(const cActionList& list, int type) {
    return std::any_of(list.begin(), list.end(), [type](const cAction* a) {
        // Null records never match.
        if (!a || a->type != type) return false;
        return (type == ActionType::ShowObject || type == ActionType::EnableObject) ? a->value : true;
    });
}

void CollectHintTargets(cObject* context, cObject* object, std::vector<cObject*>& list, bool keepDescending,
                        bool ignoreVisibility) {
    CollectWalk(Walk::kTargets, context, object, list, keepDescending, ignoreVisibility);
}

void CollectModalHintTargets(cObject* context, cObject* object, std::vector<cObject*>& list, bool ignoreVisibility) {
    // Close-ups are searched to the bottom: a found object never hides what lies below it.
    CollectWalk(Walk::kModal, context, object, list, true, ignoreVisibility);
}

void CollectZoomTargets(cObject* context, cObject* object, std::vector<cObject*>& openers,
                        std::vector<cObject*>& modals, bool ignoreVisibility) {
    if (!object) return;
    // Any positive priority counts here, including priorities above 100.
    if (Qualifies(object) && object->hint_priority > 0) {
        if (const cEvent* click = EventOf(object, EventType::OnMouseClick)) {
            cObject* opened = nullptr;
            // opened receives the close-up the click opens. Both vectors grow together, so index i
            // pairs opener i with close-up i.
            if (ClickOpensModal(context, click->mActions, &opened)) {
                openers.push_back(object);
                modals.push_back(opened);
            }
        }
    }
    VisitChildren(object, ignoreVisibility,
                  [&](cObject* child) { CollectZoomTargets(context, child, openers, modals, false); });
}

void CollectLocationLinks(cObject* object, std::vector<cObject*>& list, bool ignoreVisibility) {
    if (!object) return;
    const cGameController* controller = GetGameController();
    // The object must have a click handler, and its name must be a key in the controller's
    // location registry.
    if (controller && Qualifies(object) && object->hint_priority > 0 && EventOf(object, EventType::OnMouseClick) &&
        controller->mLocations.count(object->GetName()))
        list.push_back(object);
    VisitChildren(object, ignoreVisibility, [&](cObject* child) { CollectLocationLinks(child, list, false); });
}

void RankHintTargets(std::vector<cObject*>& list) {
    // The whole list is ranked, however long (no 8-bit count).
    for (cObject* target : list) {
        std::string item;
        if (!EventOf(target, EventType::OnUseItem) || !FindUsableItemForObject(target, &item)) continue;
        for (cObject* other : list) {
            const char* given = other->FindClickAddToInventoryArgs();
            if (given && item == given) other->hint_kind = HintKind::kGivesReadyItem;
        }
    }
    // The sort is ascending by kind, so kind 0 comes first and priority objects (kind 4) come
    // last. stable_sort keeps the collection order among equal kinds.
    std::stable_sort(list.begin(), list.end(),
                     [](const cObject* a, const cObject* b) { return a->hint_kind < b->hint_kind; });
}

bool FindUsableItemForObject(cObject* object, std::string* outName) {
    if (!object) return false;
    const cEvent* use = EventOf(object, EventType::OnUseItem);
    if (!use) return false;
    std::vector<std::string> names;
    // Candidate item names are gathered from every OnUseItem block, each one tested under its own
    // flag.
    for (const auto& block : use->mBlocks) CollectUsableNames(*block, names);

    const cGameController* controller = GetGameController();
    if (!controller) return false;
    // An item is ready when it is the first graphics of a visible, enabled helper slot, or when it
    // is a complete held item. Names are tried in collection order, and the first ready one is the
    // answer.
    const cObject* helper = controller->mInventory.mHelperSlot;
    for (const std::string& name : names) {
        const bool inHelper = helper && helper->visible && helper->enabled && !helper->GetGraphics().empty() &&
                              helper->GetGraphics().front()->GetName() == name;
        if (inHelper || controller->mInventory.IsHeldItemComplete(name)) {
            if (outName) *outName = name;
            return true;
        }
    }
    return false;
}

cObject* FindObjectThatShows(cObject* root, const std::string& name) { return FindObjectThat(Find::kShows, root, name); }

cObject* FindObjectThatEnables(cObject* root, const std::string& name) {
    return FindObjectThat(Find::kEnables, root, name);
}

cObject* FindObjectThatGives(cObject* root, const std::string& item) { return FindObjectThat(Find::kGives, root, item); }

cObject* FindObjectThatUses(cObject* object, const std::string& item) {
    if (!object) return nullptr;
    const cEvent* use = EventOf(object, EventType::OnUseItem);
    // A disabled object is not tested itself, but its visible children still are.
    if (use && object->enabled) {
        for (const auto& block : use->mBlocks) {
            std::vector<std::string> terms;
            // Negated leaves are skipped, so a block that tests for the item's absence does not
            // count as a use.
            CollectTermNames(block->mTerms, terms, true);
            for (const std::string& term : terms) {
                if (term != item) continue;
                bool progress = false;
                // Unlike FindUsableItemForObject, only each top-level block's own terms are read
                // here, and a started timer does not count.
                WithFlagSet(term, [&] { progress = BlockActionsProgress(block->SelectActions(nullptr)); });
                if (progress) return object;
            }
        }
    }
    for (cObject* child : object->GetChildren())
        if (child->visible)
            if (cObject* found = FindObjectThatUses(child, item)) return found;
    return nullptr;
}

std::string GetClickGivenName(cObject* object, bool skipItems) {
    if (!object) return std::string();
    const cEvent* click = EventOf(object, EventType::OnMouseClick);
    if (!click) return std::string();
    // Returns at the first AddToInventory or SetObjectOnCursor record in list order. With
    // skipItems, AddToInventory records are passed over, so a later cursor record can still
    // answer.
    auto first = [&](const cActionList& list, std::string* out) {
        for (const cAction* a : list) {
            if (!a) continue;
            if (a->type == ActionType::AddToInventory && !skipItems) {
                *out = a->item;
                return true;
            }
            if (a->type == ActionType::SetObjectOnCursor) {
                *out = a->object.empty() ? object->GetName() : a->object;
                return true;
            }
        }
        return false;
    };
    std::string name;
    // Plain actions come first, then each block's actions as selected under the current flags.
    if (first(click->mActions, &name)) return name;
    for (const auto& block : click->mBlocks)
        if (first(block->SelectActions(nullptr), &name)) return name;
    return std::string();
}
