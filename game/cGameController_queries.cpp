/*
 * Answers questions about the modal stack, the current location and the location table. Only
 * FlagLocationReload changes a record. The input receiver is the top modal object, or the location
 * root when the stack is empty. A location's name is found by matching its root against the
 * records.
 */
#include "game/cGameController.h"

#include "game/cMultiClick.h"
#include "game/cTutorial.h"
#include "scene/cObject.h"

cObject* cGameController::GetInputReceiver(bool skipItemMaker) const {
    cObject* locationRoot = GetCurrentLocationRoot();
    if (mModalObjects.empty()) return locationRoot;
    cObject* top = mModalObjects.back();
    // With the item maker skipped, a stack of [panel, maker] gives the panel, and [maker] alone
    // gives the location root.
    if (!skipItemMaker || top != GetItemMakerPanel() || !top) return top;
    // The item maker lets the player keep working on what lies below it.
    return mModalObjects.size() >= 2 ? mModalObjects[mModalObjects.size() - 2] : locationRoot;
}

bool cGameController::IsUnderModalWindow(const cObject* object) const {
    const cObject* top = GetInputReceiver(true);
    // A receiver that is the location, the interface root or the inventory strip blocks nothing.
    if (!object || !top || top == GetCurrentLocationRoot() || top == mGuiRoot || top == mInventory.GetStrip()) return false;
    return object != top && !object->IsDescendantOf(top);
}

bool cGameController::IsMultiClickPenaltyActive() const { return mMultiClick && mMultiClick->mActive; }

cObject* cGameController::GetCurrentLocationRoot() const {
    return mCurrentLocation ? mCurrentLocation->root.get() : nullptr;
}

std::string cGameController::GetCurrentLocationName() const {
    // Found from the root on screen, not from the saved name: a main-menu location does not
    // update that name, but it is the current location while it shows.
    cObject* root = GetCurrentLocationRoot();
    if (!root) return std::string();
    // A linear scan; a root not in the table gives an empty name.
    for (const auto& [id, record] : mLocations) {
        if (record.root.get() == root) return id;
    }
    return std::string();
}

cObject* cGameController::GetLocationRoot(const std::string& location) const {
    auto it = mLocations.find(location);
    return it == mLocations.end() ? nullptr : it->second.root.get();
}

cObject* cGameController::FindGuiObject(const std::string& name) const {
    // Roots are searched in this order and the first match wins; a root whose own name matches
    // counts.
    for (cObject* root : {mGuiRoot, mIngameMenu, mAbilitiesPanel, GetTutorial().message_object}) {
        if (!root) continue;
        if (root->name == name) return root;
        if (cObject* found = root->FindChild(name, true)) return found;
    }
    return nullptr;
}

void cGameController::FlagLocationReload(const std::string& location) {
    auto it = mLocations.find(location);
    if (it == mLocations.end()) return;
    // Both flags are set; unknown ids are ignored.
    it->second.save_also = true;
    it->second.visited = true;
}

int cGameController::GetLocationStateId(const std::string& location) const {
    auto it = mLocations.find(location);
    return it == mLocations.end() ? 27 : it->second.game_state;
}

int cGameController::GetLocationStateType(const std::string& location) const {
    auto it = mLocations.find(location);
    // Unknown locations give -1.
    return it == mLocations.end() ? -1 : it->second.type_state;
}
