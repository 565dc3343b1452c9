#pragma once
#include "core/stItemBase.h"
#include "framework/TVec2.h"
#include "minigames/stCheckedItem.h"
#include "scene/cObjectHandle.h"

class cObject;

// A minigame piece that is one scene object: where it started and how many cells it covers.
// The object belongs to the scene; the record holds it weakly (a reloaded location takes it
// along) and the state that made it destroys it.
struct stItemObj : stItemBase<cObject>, stCheckedItem {
    cObjectHandle object;
    int length = -1;
    GX50::TVec2 startPosition;
    cObjectHandle expected;

    // The piece's object is the expected one.
    bool Check() const override { return object.Get() == expected.Get(); }
};
