#pragma once
#include "scene/cObjectHandle.h"

#include <cstddef>
#include <vector>

class cController;

// One place of a stones board: a child of "grid" that receives the clicks, the item lying on it,
// the items it accepts and the places its one-way links lead to, each link with an optional path
// and highlight. The objects belong to the scene and are held weakly; the link paths are
// counted references that the board releases.
struct stStonePlace {
    // At most this many needed items and links per place; further ones are ignored.
    static constexpr size_t kMaxSlots = 15;

    cObjectHandle item;
    std::vector<cObjectHandle> needed;
    cObjectHandle startItem;
    cObjectHandle placeObject;
    std::vector<size_t> links;               // indices of the places reachable in one move
    std::vector<cController*> linkPaths;     // parallel to links; null: a straight move
    std::vector<cObjectHandle> linkHighlights;  // parallel to links
    int zIndex = -1;                         // -1: not sorted

    // The slot of the link to place index, or -1.
    int LinkTo(size_t index) const {
        for (size_t k = 0; k < links.size(); ++k)
            if (links[k] == index) return int(k);
        return -1;
    }
    bool Needs(const cObject* object) const {
        if (!object) return false;
        for (const cObjectHandle& n : needed)
            if (n.Get() == object) return true;
        return false;
    }
};
