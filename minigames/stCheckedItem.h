#pragma once

// A minigame record that can tell whether it is in its solved place.
struct stCheckedItem {
    virtual ~stCheckedItem() = default;
    virtual bool Check() const = 0;
};
