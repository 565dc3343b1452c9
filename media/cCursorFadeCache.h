#pragma once
#include <memory>
#include <string>
#include <vector>

namespace GX50 {
class TOsCursor;
}

// Faded copies of OS cursors, by cursor name and opacity factor.
//
// A fade asks for a new factor every frame; keeping every copy would pile up OS cursors until
// the handles run out. Factors are therefore rounded to 1/kSteps and only the kCapacity most
// recently used copies are kept; a copy that leaves is released (its OS cursor is freed once it
// is no longer shown).
class cCursorFadeCache {
public:
    static constexpr int kSteps = 32;
    static constexpr size_t kCapacity = 8;

    // The factor as it is applied: clamped to 0..1 and rounded to 1/kSteps.
    static float Quantise(float factor);

    // The copy of source with every alpha times the quantised factor, made on first use. The
    // source itself when the factor rounds to 1; null when source is null or the copy cannot be
    // made (nothing is cached then).
    std::shared_ptr<GX50::TOsCursor> Get(const std::string& name, float factor,
                                         const std::shared_ptr<GX50::TOsCursor>& source);
    void Clear() { mEntries.clear(); }
    size_t GetSize() const { return mEntries.size(); }

private:
    struct stEntry {
        std::string name;
        int step = 0;
        std::shared_ptr<GX50::TOsCursor> cursor;
    };

    static int StepOf(float factor);

    std::vector<stEntry> mEntries;  // most recently used first
};
