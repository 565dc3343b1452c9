#pragma once
#include "scene/cObjectHandle.h"

// On a staged coat-of-arms board: when the stage is solved with item lying in a place of that
// stage, next takes its place.
struct stChangingItem {
    cObjectHandle item;
    cObjectHandle next;
    int stage = -1;
};
