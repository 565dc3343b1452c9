/*
 * Keeps the unlocked page names in unlock order, with mCurrentPage indexing them (-1 when there
 * are none). UnlockPage, TurnPage and ShowPage all end in one redraw pass that shows only the
 * current page, sets both buttons and rewrites the counter. Save writes the names under their
 * indices, and Load rebuilds them through UnlockPage, so a name no longer found below the root is
 * dropped. Pages are looked up by name on every pass and never held as pointers.
 */
#include "game/cDiary.h"

#include "core/cSaveDocument.h"
#include "game/cGameController.h"
#include "gui/cStaticText.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

#include <algorithm>
#include <cstdio>

void cDiary::Init(cObject* root) {
    mRoot = root;
    mNextButton = root ? root->FindChild("diary_next", true) : nullptr;
    mPrevButton = root ? root->FindChild("diary_prev", true) : nullptr;
    mPageCounter = root ? dynamic_cast<GUI::cStaticText*>(root->FindChild("page_counter", true)) : nullptr;
    HideAtOnce(mNextButton);
    HideAtOnce(mPrevButton);
    // A size hint only: pages are searched among all descendants, so more may be unlocked than the
    // root has children.
    if (root) mUnlockedPages.reserve(root->GetChildren().size());
}

cObject* cDiary::FindPage(const std::string& name) const {
    return mRoot && !name.empty() ? mRoot->FindChild(name, true) : nullptr;
}

void cDiary::HideAtOnce(cObject* object) {
    if (object) object->SetVisible(false, 0.0f, false);
}

void cDiary::RaiseSignal(cObject* object, const std::string& flag) {
    if (!object) return;
    if (cGameController* controller = GetGameController()) controller->SendMessage(object, flag, false);
    else object->FireEvent(EventType::OnMessage, false);
}

unsigned cDiary::MemberCount(cSaveDocument& document) {
    const cSaveDocument::Value* current = document.GetCurrentObject();
    return current && current->IsObject() ? current->MemberCount() : 0u;
}

std::string cDiary::GetName() const { return mRoot ? mRoot->GetName() : "#none"; }

bool cDiary::UnlockPage(const std::string& name) {
    if (!FindPage(name)) return false;
    if (std::find(mUnlockedPages.begin(), mUnlockedPages.end(), name) != mUnlockedPages.end()) return false;
    mUnlockedPages.push_back(name);
    // The new page becomes current, and TurnPage(0) redraws without moving.
    mCurrentPage = int(mUnlockedPages.size()) - 1;
    TurnPage(0);
    return true;
}

void cDiary::TurnPage(int delta) {
    // Widened so that mCurrentPage + delta cannot overflow int.
    const long long target = static_cast<long long>(mCurrentPage) + delta;
    // With 3 pages, current 2 and delta 1, the target is 3: rejected, and nothing changes.
    if (target < 0 || target >= static_cast<long long>(mUnlockedPages.size())) return;
    mCurrentPage = int(target);
    for (size_t i = 0; i < mUnlockedPages.size(); ++i) {
        // A page whose object is gone is skipped and keeps its place in the list.
        if (cObject* page = FindPage(mUnlockedPages[i])) page->SetVisible(int(i) == mCurrentPage, 0.0f, false);
    }
    // With 3 pages at index 0, next is shown and prev hidden; at index 2 the reverse holds.
    if (mNextButton) mNextButton->SetVisible(mCurrentPage + 1 < int(mUnlockedPages.size()), 0.0f, false);
    if (mPrevButton) mPrevButton->SetVisible(mCurrentPage >= 1, 0.0f, false);
    UpdatePageCounter();
}

void cDiary::ShowPage(int index) {
    if (index < 0 || index >= int(mUnlockedPages.size())) return;
    mCurrentPage = index;
    TurnPage(0);
}

void cDiary::UpdatePageCounter() {
    if (!mPageCounter) return;
    if (mUnlockedPages.empty()) {
        mPageCounter->SetText("", false);
        return;
    }
    const int count = int(mUnlockedPages.size());
    // A last page named "last_page", when current, shows "last_page_id" instead of a number.
    if (mCurrentPage == count - 1 && mUnlockedPages.back() == "last_page") {
        mPageCounter->SetText("last_page_id", true);
        return;
    }
    char text[32];
    // Shown one-based, as in "1 / 3" for the first of three.
    std::snprintf(text, sizeof text, "%d / %d", mCurrentPage + 1, count);
    mPageCounter->SetText(text, false);
}

void cDiary::Clear() {
    // Pages are hidden before the list is emptied, because their names are needed to find them.
    for (const std::string& name : mUnlockedPages) HideAtOnce(FindPage(name));
    HideAtOnce(mNextButton);
    HideAtOnce(mPrevButton);
    RaiseSignal(mRoot, "$clear");
    if (mPageCounter) mPageCounter->SetText("", false);
    mUnlockedPages.clear();
    mCurrentPage = -1;
}

void cDiary::Save(cSaveDocument& document) {
    // No count is stored: Load bounds its loop by the document's member count.
    for (size_t i = 0; i < mUnlockedPages.size(); ++i) document.PutString(std::to_string(i), mUnlockedPages[i]);
}

void cDiary::Load(cSaveDocument& document) {
    Clear();
    const unsigned count = MemberCount(document);
    // A missing or empty member is skipped. Since UnlockPage moves to each new page, the last one
    // stored ends up shown.
    for (unsigned i = 0; i < count; ++i) {
        std::string name;
        if (document.GetString(std::to_string(i), &name) && !name.empty()) UnlockPage(name);
    }
}

void cDiary::OnObjectDestroyed(const cObject* object) {
    if (mRoot == object) mRoot = nullptr;
    if (mNextButton == object) mNextButton = nullptr;
    if (mPrevButton == object) mPrevButton = nullptr;
    // The counter is compared as a cObject pointer, the type the destroyed object arrives as.
    if (mPageCounter && static_cast<const cObject*>(mPageCounter) == object) mPageCounter = nullptr;
}
