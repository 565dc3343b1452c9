/*
 * Keeps the bestiary's page list and the indices found, on top of the diary's page display. Reset
 * rebuilds the page list from the page names while the pages receive OnMessage with "$lock" set.
 * UnlockPage records a found index and shows that page. Save and Load write and replay the found
 * indices in the order they were found, and Load always starts from Reset.
 */
#include "game/cBestiary.h"

#include "core/cSaveDocument.h"
#include "game/cGameController.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

#include <algorithm>

void cBestiary::Init(cObject* root) {
    cDiary::Init(root);
    Reset();
}

void cBestiary::Reset() {
    mFound.clear();
    mUnlockedPages.clear();
    if (mRoot && !mRoot->GetChildren().empty()) {
        cGameController* controller = GetGameController();
        // "$lock" is true only while the pages handle OnMessage and is cleared afterwards.
        if (controller) controller->SetFlag("$lock", true);
        // A copy: a page's script may change the container.
        const std::vector<cObject*> pages = mRoot->GetChildren().front()->GetChildren();
        for (cObject* page : pages) {
            page->FireEvent(EventType::OnMessage, false);
            mUnlockedPages.push_back(page->GetName());
        }
        if (controller) controller->SetFlag("$lock", false);
    }
    mCurrentPage = 0;
    TurnPage(0);
}

bool cBestiary::UnlockPage(const std::string& name) {
    const auto at = std::find(mUnlockedPages.begin(), mUnlockedPages.end(), name);
    // A name outside the page list would store an index past it.
    if (at == mUnlockedPages.end()) return false;
    // With duplicate page names the first index is used.
    const int index = int(at - mUnlockedPages.begin());
    if (std::find(mFound.begin(), mFound.end(), index) != mFound.end()) return false;
    cObject* page = FindPage(name);
    if (!page) return false;
    RaiseSignal(page, "$unlock");
    mFound.push_back(index);
    mCurrentPage = index;
    TurnPage(0);
    return true;
}

void cBestiary::Save(cSaveDocument& document) {
    // Example: found [2, 0] is written as found=2, "0"=2, "1"=0.
    document.PutInt("found", int(mFound.size()));
    for (size_t i = 0; i < mFound.size(); ++i) document.PutInt(std::to_string(i), mFound[i]);
}

void cBestiary::Load(cSaveDocument& document) {
    Reset();
    const unsigned members = MemberCount(document);
    int count = 0;
    document.GetInt("found", &count);
    // The count is also bounded by the document's member count, so a corrupt count cannot loop
    // long; a repeated index is refused by UnlockPage.
    for (int i = 0; i < count && unsigned(i) < members; ++i) {
        int index = -1;
        if (document.GetInt(std::to_string(i), &index) && index >= 0 && index < int(mUnlockedPages.size()))
            UnlockPage(mUnlockedPages[size_t(index)]);
    }
}
