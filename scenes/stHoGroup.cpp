/*
 * Evaluates hidden-object groups through weak handles and builds the list of lines a panel shows.
 * The collectors walk an object tree depth first and append to vectors the caller owns. The shown
 * list holds pointers into the groups vector, so that vector must not grow or be replaced while
 * the list is in use.
 */
#include "scenes/stHoGroup.h"

#include "core/StrFormat.h"
#include "scene/cObject.h"

#include <algorithm>

// A gone handle counts as picked, and an empty group counts as complete.
bool stHoGroup::IsComplete() const {
    return std::all_of(objects.begin(), objects.end(), [](const cObjectHandle& h) {
        const cObject* object = h.Get();
        return !object || object->picked;
    });
}

bool stHoGroup::IsActive() const {
    return std::any_of(objects.begin(), objects.end(), [](const cObjectHandle& h) {
        const cObject* object = h.Get();
        return object && object->visible && object->enabled;
    });
}

bool stHoGroup::Contains(const cObject* object) const {
    if (!object) return false;
    return std::any_of(objects.begin(), objects.end(), [object](const cObjectHandle& h) { return h.Get() == object; });
}

// Unlike IsComplete, gone objects are not counted here.
int stHoGroup::CountUnpicked() const {
    return int(std::count_if(objects.begin(), objects.end(), [](const cObjectHandle& h) {
        const cObject* object = h.Get();
        return object && !object->picked;
    }));
}

std::string stHoGroup::LineText() const {
    // A single-object line keeps its plain name even once it is picked. For several objects, "key"
    // with 3 unpicked gives "key_03".
    if (objects.size() == 1) return name;
    return StrFormatCStrInt("%s_%02d", name.c_str(), CountUnpicked()).c_str();
}

void CollectHoGroups(cObject* root, std::vector<stHoGroup>& groups, int* found, int* total) {
    if (!root) return;
    if (root->pickable) {
        const std::string& name = root->pickable_group.empty() ? root->name : root->pickable_group;
        auto it = std::find_if(groups.begin(), groups.end(), [&](const stHoGroup& g) { return g.name == name; });
        if (it == groups.end()) {
            groups.push_back(stHoGroup{name, {}});
            // it now points at the group just appended.
            it = groups.end() - 1;
        }
        it->objects.emplace_back(root);
        // found and total must be non-null; they are only incremented.
        ++*total;
        if (root->picked) ++*found;
    }
    for (cObject* child : root->GetChildren()) CollectHoGroups(child, groups, found, total);
}

void CollectHoTools(cObject* object, std::vector<cObjectHandle>& tools) {
    if (!object) return;
    if (object->tool) tools.emplace_back(object);
    for (cObject* child : object->GetChildren()) CollectHoTools(child, tools);
}

stHoGroup* FindUniqueHoGroup(std::vector<stHoGroup>& groups) {
    for (stHoGroup& group : groups)
        if (group.IsUnique()) return &group;
    return nullptr;
}

namespace {
// Removes entry i by moving the last entry into its place.
void TakeLastInto(std::vector<stHoGroup*>& shown, size_t i) {
    shown[i] = shown.back();
    shown.pop_back();
}
} // namespace

std::vector<stHoGroup*> BuildShownHoGroups(std::vector<stHoGroup>& groups, size_t slotCount) {
    std::vector<stHoGroup*> shown;
    shown.reserve(groups.size());
    for (stHoGroup& group : groups) shown.push_back(&group);
    // After a removal the index does not advance.
    for (size_t i = 0; i < shown.size();) {
        // The moved entry is examined next.
        if (shown[i]->IsUnique()) TakeLastInto(shown, i);
        else ++i;
    }
    // Stops as soon as the list fits: 7 entries and 5 slots drop complete groups only until 5
    // remain.
    for (size_t i = 0; i < shown.size() && shown.size() > slotCount;) {
        if (shown[i]->IsComplete()) TakeLastInto(shown, i);
        else ++i;
    }
    return shown;
}

bool ReplaceShownHoGroup(std::vector<stHoGroup*>& shown, size_t slot) {
    if (slot < shown.size() && !shown[slot]->IsComplete()) return false;
    if (slot < shown.size()) TakeLastInto(shown, slot);
    return true;
}
