#pragma once
#include "scene/cObjectHandle.h"

#include <string>
#include <vector>

class cObject;

// One line of a hidden-object list: the pickable objects of a location that share a
// "pickable_group" (or, without one, an object's own name). Shared by the hidden-object scenes
// that show a list. The objects are held by weak handle: a location reloaded during a visit
// leaves gone objects out of every test.
struct stHoGroup {
    std::string name;
    std::vector<cObjectHandle> objects;  // in the order of the tree walk

    // Every object picked (true for a group whose objects are all gone).
    bool IsComplete() const;
    // At least one object visible and enabled.
    bool IsActive() const;
    bool Contains(const cObject* object) const;
    // The objects not picked yet.
    int CountUnpicked() const;
    // The group whose line waits at the end of the list ("unique_" in its name).
    bool IsUnique() const { return IsUniqueName(name); }
    // The first object, which decides whether the line belongs to a tool; null when gone.
    cObject* First() const { return objects.empty() ? nullptr : objects.front().Get(); }
    // The line's string id: the name for one object, "%s_%02d" of the name and the unpicked
    // count for several.
    std::string LineText() const;

    static bool IsUniqueName(const std::string& name) { return name.find("unique_") != std::string::npos; }
};

// The groups of a location: root and its subtree are walked (an object before its children,
// children in order); every pickable object joins the group of its "pickable_group" (its name
// when empty), a new group being appended when no name matches exactly. *total counts the
// pickable objects, *found the picked ones. Nothing is cleared first.
void CollectHoGroups(cObject* root, std::vector<stHoGroup>& groups, int* found, int* total);

// The tools of a subtree: every object whose "tool" flag is set, the object before its
// children, appended to tools.
void CollectHoTools(cObject* object, std::vector<cObjectHandle>& tools);

// The first group whose name marks it unique; null when none.
stHoGroup* FindUniqueHoGroup(std::vector<stHoGroup>& groups);

// The groups offered to a list of slotCount lines, in order: every group but the unique ones,
// then complete groups are dropped while more remain than the slots hold. A dropped entry
// takes the last entry in its place (the list is unordered past its first lines).
std::vector<stHoGroup*> BuildShownHoGroups(std::vector<stHoGroup>& groups, size_t slotCount);

// A finished line gives way: when entry slot is absent or complete, the last entry moves into
// its place. False (nothing changed) when entry slot is a group still being searched for.
bool ReplaceShownHoGroup(std::vector<stHoGroup*>& shown, size_t slot);
