#pragma once
#include "framework/TVec2.h"
#include "scene/cGraphics.h"

#include <map>
#include <string>

// One defined inventory item. The held list points at these records: a held item has no
// record of its own. The graphics are owned (one reference each); the part icons in parts
// belong to the definitions of the parts.
struct stItemDef {
    cGraphicsRef item;       // the item handle; its name is the item's name
    cGraphicsRef icon;       // shown in the slot in place of the item graphic; may be null
    std::map<cGraphics*, bool> parts;  // part icon -> collected
    cGraphicsRef videoIcon;  // may be null
    int count = 0;           // 0: not held
    int used = 0;            // pieces taken out of a split stack
    int max_count = 1;
    GX50::TVec2 offset;      // (0, 0): no offset
    bool split_available = true;
    std::string parent_item;
    std::string modify_group = "modify";
    // The factor the shown graphic's own controller's scale keys already carry from fitting it
    // into the slot: a refit multiplies them by the change only, never again by the whole fit.
    float controller_fit = 1.0f;
};
