/*
 * Turns pick times into a streak count and maps certain streak lengths to award names.
 */
#include "scenes/cFastPickLadder.h"

const char* cFastPickLadder::OnPick(unsigned now, unsigned windowMs) {
    const unsigned gap = now - mLastPickTime;
    mLastPickTime = now;
    if (gap <= kMinGapMs || gap >= windowMs) {
        mStreak = 0;
        return nullptr;
    }
    // The streak counts close gaps, not picks: the first close gap makes it 1, so the first award
    // needs three picks in a row.
    switch (++mStreak) {
    case 2: return "award_ho_fast_picking";
    case 3: return "award_ho_fast_picking_2";
    case 4: return "award_ho_fast_picking_3";
    case 5: return "award_ho_fast_picking_4";
    case 10: return "award_ho_fast_picking_5";
    default: return nullptr;
    }
}
