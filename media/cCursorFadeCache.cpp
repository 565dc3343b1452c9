/*
 * Rounds each requested factor to a step out of kSteps and either returns the source, a cached
 * faded copy, or a new copy made by the cursor itself; the cache list is kept in order of last
 * use, so eviction always takes the back.
 */
#include "media/cCursorFadeCache.h"

#include "framework/TOsCursor.h"

#include <algorithm>
#include <cmath>

int cCursorFadeCache::StepOf(float factor) {
    if (!(factor > 0.0f)) return 0;  // NaN as well
    if (factor >= 1.0f) return kSteps;
    // For example 0.49 gives lround(15.68) = 16, and 0.01 gives step 0, a fully transparent copy
    // that is cached like any other.
    return static_cast<int>(std::lround(factor * kSteps));
}

float cCursorFadeCache::Quantise(float factor) { return static_cast<float>(StepOf(factor)) / kSteps; }

std::shared_ptr<GX50::TOsCursor> cCursorFadeCache::Get(const std::string& name, float factor,
                                                       const std::shared_ptr<GX50::TOsCursor>& source) {
    if (!source) return nullptr;
    const int step = StepOf(factor);
    if (step == kSteps) return source;

    auto it = std::find_if(mEntries.begin(), mEntries.end(),
                           [&](const stEntry& e) { return e.step == step && e.name == name; });
    if (it != mEntries.end()) {
        // Brings the hit to the front and shifts those before it back one, keeping the order by
        // last use.
        std::rotate(mEntries.begin(), it, it + 1);
        return mEntries.front().cursor;
    }

    std::shared_ptr<GX50::TOsCursor> faded = source->Faded(static_cast<float>(step) / kSteps);
    if (!faded) return nullptr;
    // The back entry is the least recently used one.
    if (mEntries.size() >= kCapacity) mEntries.pop_back();
    mEntries.insert(mEntries.begin(), stEntry{name, step, faded});
    return faded;
}
