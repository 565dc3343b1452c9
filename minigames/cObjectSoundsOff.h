#pragma once

// Keeps objects from playing sounds while it lives: a board that fires a burst of events at
// once (a loaded board checked, a board solved for the skip, items put back) would otherwise
// start every sound of the burst together. The switch is put back as it was, so nested guards
// and a sound manager that was off already stay as they were. Nothing without a sound manager.
class cObjectSoundsOff {
public:
    cObjectSoundsOff();
    ~cObjectSoundsOff();
    cObjectSoundsOff(const cObjectSoundsOff&) = delete;
    cObjectSoundsOff& operator=(const cObjectSoundsOff&) = delete;

private:
    bool mWasEnabled = true;
    bool mHeld = false;
};
