/*
 * Keeps the ordered list of unlocked video names and lays their thumbnails out in pages. Init
 * reads the grid settings and finds the thumbs container and subtitle object. UnlockVideo appends
 * a name, in grid mode moves to the page holding it, then calls Layout. Layout shows only the
 * current page, places thumbnails on a cell grid or on the container's slots, and updates buttons
 * and the count. StepPage and TurnToPage change the page only in round mode.
 */
#include "game/cVideoCollector.h"

#include "core/XmlHelpers.h"
#include "game/cGameController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "script/EventNames.h"

#include <algorithm>
#include <cstdio>

cVideoCollector& cVideoCollector::Instance() {
    // Never destroyed: a controller that outlives the statics (one of a static's own) still
    // unbinds it at exit.
    static cVideoCollector* collector = new cVideoCollector;
    return *collector;
}

void cVideoCollector::Forget() {
    // Resets the base-class GUI pointers and every own field to its declared start value, with no
    // page selected (-1).
    mRoot = mNextButton = mPrevButton = nullptr;
    mPageCounter = nullptr;
    mUnlockedPages.clear();
    mCurrentPage = -1;
    mTotalNumber = mPageCount = 0;
    mThumbsContainer = mSubtitleObject = nullptr;
    mRoundThumbs = false;
    mGridWidth = mGridHeight = 1;
    mCellWidth = mCellHeight = 0;
}

void cVideoCollector::Init(cObject* root) {
    cDiary::Init(root);
    cGameController* controller = GetGameController();
    stXmlDoc* config = controller ? controller->mGameConfig : nullptr;
    // The settings are read only when the configuration document is loaded.
    if (TiXmlNode* settings = config && config->loaded ? XmlFindPath(config->document, "root/video_collector") : nullptr) {
        XmlAttrInt(settings, "total_number", &mTotalNumber);
        XmlAttrInt(settings, "grid_width", &mGridWidth);
        XmlAttrInt(settings, "grid_height", &mGridHeight);
        XmlAttrInt(settings, "cell_width", &mCellWidth);
        XmlAttrInt(settings, "cell_height", &mCellHeight);
        XmlAttrBool(settings, "round_thumbs", &mRoundThumbs);
    }
    // A page of no entries would divide by zero; a huge grid must not overflow its size.
    mGridWidth = std::clamp(mGridWidth, 1, 4096);
    mGridHeight = std::clamp(mGridHeight, 1, 4096);
    mThumbsContainer = root ? root->FindChild("video_collector_thumbs", true) : nullptr;
    mSubtitleObject = root ? root->FindChild("subtitles_diary", true) : nullptr;
    // Capacity matches the slot count, one unlocked name per child.
    if (mThumbsContainer) mUnlockedPages.reserve(mThumbsContainer->GetChildren().size());
}

bool cVideoCollector::UnlockVideo(const std::string& name) {
    if (!FindPage(name)) return false;
    // A second unlock of the same name is refused, so each name appears at most once.
    if (std::find(mUnlockedPages.begin(), mUnlockedPages.end(), name) != mUnlockedPages.end()) return false;
    mUnlockedPages.push_back(name);
    const int n = int(mUnlockedPages.size());
    const int perPage = PageSize();
    // Grid mode jumps to the page of the newest thumbnail. With 6 per page, n=12 gives 12/6-1=1
    // (items 6 to 11), n=13 gives page 2, and n=6 stays on page 0. Round mode only sets page 0 on
    // the first unlock.
    if (!mRoundThumbs) mCurrentPage = n > perPage ? n / perPage - (n % perPage == 0 ? 1 : 0) : 0;
    else if (n == 1) mCurrentPage = 0;
    Layout();
    return true;
}

void cVideoCollector::Clear() {
    for (const std::string& name : mUnlockedPages) HideAtOnce(FindPage(name));
    mCurrentPage = 0;
    mUnlockedPages.clear();
}

void cVideoCollector::Layout() {
    const int perPage = PageSize();
    const int n = int(mUnlockedPages.size());
    // A page of -1, as left by Forget, is treated as page 0.
    const int page = std::max(0, mCurrentPage);
    std::vector<cObject*> shown;
    for (int i = 0; i < n; ++i) {
        cObject* video = FindPage(mUnlockedPages[size_t(i)]);
        if (!video) continue;
        // The product is taken as long long because perPage can reach 4096 x 4096. With page 1 and
        // perPage 6, the indices 6 to 11 are shown.
        const bool onPage = static_cast<long long>(page) * perPage <= i && i < static_cast<long long>(page + 1) * perPage;
        video->SetVisible(onPage, 0.0f, false);
        if (onPage) shown.push_back(video);
    }
    // Ceiling division with at least one page. For example, 13 items at 6 per page make 3 pages.
    mPageCount = std::max(1, (n + perPage - 1) / perPage);
    if (!mRoundThumbs) {
        if (mThumbsContainer) {
            int column = 0, row = 0;
            for (cObject* video : shown) {
                video->SetPosition(GX50::TVec2(float(mCellWidth * column), float(mCellHeight * row)));
                // Cells fill row by row, moving one cell width right per column.
                if (++column >= mGridWidth) {
                    column = 0;
                    if (++row >= mGridHeight) row = 0;
                }
            }
        }
        if (mNextButton) mNextButton->SetVisible(page + 1 < mPageCount, 0.0f, false);
        if (mPrevButton) mPrevButton->SetVisible(page >= 1, 0.0f, false);
        if (cGraphics* count = mRoot ? mRoot->FindGraphics("count") : nullptr) {
            char text[32];
            // Found videos against the configured total, for example "5 / 20".
            std::snprintf(text, sizeof text, "%d / %d", n, mTotalNumber);
            count->SetText(text, false, false);
        }
        return;
    }
    // Round mode places every unlocked thumbnail, not just the current page, on slot i modulo the
    // slot count, copying that slot's position and rotation.
    if (mThumbsContainer && !mThumbsContainer->GetChildren().empty()) {
        const std::vector<cObject*>& slots = mThumbsContainer->GetChildren();
        for (int i = 0; i < n; ++i) {
            cObject* video = FindPage(mUnlockedPages[size_t(i)]);
            if (!video) continue;
            const cObject* slot = slots[size_t(i) % slots.size()];
            video->SetPosition(slot->GetPosition());
            video->SetRotation(slot->GetRotation());
            if (!video->enabled) video->SetEnabled(true, false);
        }
    }
    // In round mode both buttons stay visible, and the page bounds only enable or disable them.
    for (cObject* button : {mNextButton, mPrevButton})
        if (button) button->SetVisible(true, 0.0f, false);
    if (mNextButton) mNextButton->SetEnabled(page + 1 < mPageCount, false);
    if (mPrevButton) mPrevButton->SetEnabled(page - 1 >= 0, false);
}

void cVideoCollector::StepPage(int delta) {
    if (!mRoundThumbs) return;
    // Only the sign of delta counts, and zero steps back.
    const int target = mCurrentPage + (delta > 0 ? 1 : -1);
    if (target < 0 || target >= mPageCount) return;
    mCurrentPage = target;
    Layout();
}

void cVideoCollector::TurnToPage(int index) {
    if (!mRoundThumbs) return;
    while (index != mCurrentPage) {
        const int before = mCurrentPage;
        StepPage(index > mCurrentPage ? 1 : -1);
        // Stops when StepPage refuses to move, whether the target is out of range or the layout is
        // a grid. Without this check the loop would never end.
        if (mCurrentPage == before) break;
    }
}

void cVideoCollector::OnObjectDestroyed(const cObject* object) {
    cDiary::OnObjectDestroyed(object);
    // Dropping the pointer keeps Layout and Init from using the destroyed object.
    if (mThumbsContainer == object) mThumbsContainer = nullptr;
    if (mSubtitleObject == object) mSubtitleObject = nullptr;
}
