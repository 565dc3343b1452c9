#pragma once

// The fast-picking awards of the hidden-object scenes: picks that follow each other more than
// 100 ms and less than a window apart build a streak, and some streak lengths raise an award.
// The clock is the caller's (milliseconds of the platform clock; differences are taken
// unsigned, so a wrapped clock still measures the right gap).
class cFastPickLadder {
public:
    static constexpr unsigned kWindowMs = 2000;
    static constexpr unsigned kUniqueWindowMs = 1000;  // picks of the unique group
    static constexpr unsigned kMinGapMs = 100;

    // No pick yet.
    void Reset() {
        mLastPickTime = 0;
        mStreak = 0;
    }
    // A pick at now: the award the streak reaches ("award_ho_fast_picking" ...), or null when
    // this pick raises none. A gap outside the window ends the streak.
    const char* OnPick(unsigned now, unsigned windowMs);
    int GetStreak() const { return mStreak; }

private:
    unsigned mLastPickTime = 0;
    int mStreak = 0;
};
