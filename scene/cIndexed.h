#pragma once

// A base holding the sort index that places children and graphics in their lists: an index n of
// 0 or more puts the element at position n, and elements with index -1 keep their document order
// around the placed ones.
class cIndexed {
public:
    cIndexed() = default;
    virtual ~cIndexed();

    int GetIndex() const { return index; }
    void SetIndex(int value) { index = value; }

    int index = -1;

protected:
    cIndexed(const cIndexed&) = default;
    cIndexed& operator=(const cIndexed&) = default;
};
