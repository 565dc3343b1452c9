#pragma once
#include "scene/cObjectHandle.h"

// One place of a coat-of-arms board: the place object, the item lying in it now (an item taken
// onto the cursor stays recorded here until it is put down elsewhere) and the item that
// belongs in it. The objects belong to the scene; a couple holds them weakly, so that a place
// or item deleted meanwhile counts as missing.
struct stCouple {
    virtual ~stCouple() = default;

    cObjectHandle place;
    cObjectHandle current;
    cObjectHandle item;
    // The current item stays behind its siblings whenever the board is checked or dropped on.
    bool background = false;
};
