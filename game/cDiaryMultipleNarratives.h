#pragma once
#include "game/cDiary.h"

// A diary that also collects narratives: story pieces below the root that scripts unlock by
// name and that stay visible whatever page is turned to.
class cDiaryMultipleNarratives : public cDiary {
public:
    void Save(cSaveDocument& document) override;
    // Clears, then unlocks the stored pages and narratives. The stored counts are bounded by
    // the document's own size.
    void Load(cSaveDocument& document) override;
    // Hides the narratives too.
    void Clear() override;
    // False without a root, for a name not below it or one already unlocked; otherwise the
    // narrative is shown at once. The current page stays.
    virtual bool UnlockNarrative(const std::string& name);

    const std::vector<std::string>& GetUnlockedNarratives() const { return mUnlockedNarratives; }

private:
    std::vector<std::string> mUnlockedNarratives;
};
