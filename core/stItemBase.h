#pragma once

// The polymorphic base of the minigames' item records: only a virtual destructor, so that
// records of any kind are deleted through the base.
template <class T>
struct stItemBase {
    stItemBase() = default;
    virtual ~stItemBase() = default;
};
