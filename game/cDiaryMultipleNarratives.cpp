/*
 * Adds to the diary a second list of narratives, kept apart from pages. A narrative is shown once
 * when it is unlocked, and TurnPage never touches it. Save writes both counts, then the names
 * under keys prefixed "p" and "n". Load clears, then restores pages before narratives, each
 * through its own unlock method, so names no longer found below the root are dropped.
 */
#include "game/cDiaryMultipleNarratives.h"

#include "core/cSaveDocument.h"
#include "scene/cObject.h"

#include <algorithm>

bool cDiaryMultipleNarratives::UnlockNarrative(const std::string& name) {
    cObject* narrative = FindPage(name);
    if (!narrative) return false;
    if (std::find(mUnlockedNarratives.begin(), mUnlockedNarratives.end(), name) != mUnlockedNarratives.end())
        return false;
    mUnlockedNarratives.push_back(name);
    // Shown without changing mCurrentPage or any page's visibility.
    narrative->SetVisible(true, 0.0f, false);
    return true;
}

void cDiaryMultipleNarratives::Clear() {
    for (const std::string& name : mUnlockedPages) HideAtOnce(FindPage(name));
    for (const std::string& name : mUnlockedNarratives) HideAtOnce(FindPage(name));
    HideAtOnce(mNextButton);
    HideAtOnce(mPrevButton);
    RaiseSignal(mRoot, "$clear");
    mUnlockedPages.clear();
    mUnlockedNarratives.clear();
    mCurrentPage = -1;
    // Unlike the base Clear, this empties the counter through UpdatePageCounter, which writes ""
    // because the list is now empty.
    UpdatePageCounter();
}

void cDiaryMultipleNarratives::Save(cSaveDocument& document) {
    // Counts are stored because the prefixed keys cannot be counted by member number.
    document.PutInt("unlocked_pages_size", int(mUnlockedPages.size()));
    document.PutInt("unlocked_narratives_size", int(mUnlockedNarratives.size()));
    for (size_t i = 0; i < mUnlockedPages.size(); ++i) document.PutString("p" + std::to_string(i), mUnlockedPages[i]);
    for (size_t i = 0; i < mUnlockedNarratives.size(); ++i)
        document.PutString("n" + std::to_string(i), mUnlockedNarratives[i]);
}

void cDiaryMultipleNarratives::Load(cSaveDocument& document) {
    Clear();
    // A stored count is not trusted: there cannot be more names than members.
    const unsigned members = MemberCount(document);
    unsigned pages = 0, narratives = 0;
    // A missing count leaves pages at 0, so no page is read.
    document.GetUInt("unlocked_pages_size", &pages);
    // For example, a stored count of 1000 in a document of 5 members tries only 5 names.
    for (unsigned i = 0; i < std::min(pages, members); ++i) {
        std::string name;
        if (document.GetString("p" + std::to_string(i), &name) && !name.empty()) UnlockPage(name);
    }
    document.GetUInt("unlocked_narratives_size", &narratives);
    for (unsigned i = 0; i < std::min(narratives, members); ++i) {
        std::string name;
        if (document.GetString("n" + std::to_string(i), &name) && !name.empty()) UnlockNarrative(name);
    }
}
