/*
 * Resolves an object name by searching the current location's tree first and then the caller's own
 * tree.
 */
#include "gui/LocationLookup.h"

#include "game/cGameController.h"
#include "scene/cObject.h"

cObject* FindLocationObject(cObject* self, const std::string& name) {
    if (name.empty()) return nullptr;
    const cGameController* controller = GetGameController();
    cObject* location = controller && controller->mCurrentLocation ? controller->mCurrentLocation->root.get() : nullptr;
    if (location)
        if (cObject* found = location->FindChild(name, true)) return found;
    // The second search is skipped when self's root is the location root, which was already
    // searched.
    cObject* own = self ? self->GetRoot() : nullptr;
    return own && own != location ? own->FindChild(name, true) : nullptr;
}
