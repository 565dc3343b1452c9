#include "gui/LocationLookup.h"

#include "game/cGameController.h"
#include "scene/cObject.h"

cObject* FindLocationObject(cObject* self, const std::string& name) {
    if (name.empty()) return nullptr;
    const cGameController* controller = GetGameController();
    cObject* root = controller && controller->mCurrentLocation ? controller->mCurrentLocation->root.get() : nullptr;
    if (!root && self) root = self->GetRoot();
    if (!root) return nullptr;
    return root->FindChild(name, true);
}
