/*
 * Walks each location's root and the interface root depth-first, and has every graphic that
 * replaces text constants refresh them.
 */
#include "game/cGameController.h"

#include "scene/cGraphics.h"
#include "scene/cObject.h"

namespace {

void RefreshTree(cObject* object) {
    // A location whose root has not been loaded gives null here and is skipped.
    if (!object) return;
    for (cGraphics* g : object->GetGraphics())
        if (g->IsReplacingTextConstants()) g->RefreshTextConstants();
    for (cObject* child : object->GetChildren()) RefreshTree(child);
}

} // namespace

void cGameController::RefreshTextConstants() {
    for (auto& [name, record] : mLocations) RefreshTree(record.root.get());
    RefreshTree(mGuiRoot);
}
