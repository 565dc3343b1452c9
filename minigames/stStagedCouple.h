#pragma once
#include "minigames/stCouple.h"

#include <vector>

// A place of a staged coat-of-arms board: it belongs to one stage and accepts any of a list of
// items (item is the one the solve puts there).
struct stStagedCouple : stCouple {
    cObjectHandle next;
    std::vector<cObjectHandle> neededItems;
    int stage = -1;  // -1: the element named none
};
