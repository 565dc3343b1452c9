#pragma once
#include "game/cDiary.h"

// The screen where unlocked videos appear as thumbnails, a grid (or a ring of slots) per page,
// with page buttons and a count of found videos against the configured total. One for the
// whole program, not in the diary list. It plays nothing itself: a thumbnail whose object
// carries a video graphic plays the clip.
//
// The thumbs container and the subtitle mirror belong to the interface (not owned).
class cVideoCollector : public cDiary {
public:
    static cVideoCollector& Instance();

    // Binds the GUI and reads "root/video_collector" of the game configuration (the grid is at
    // least 1 x 1).
    void Init(cObject* root) override;
    // Unlocks a video (the diary list's slot): see UnlockVideo.
    bool UnlockPage(const std::string& name) override { return UnlockVideo(name); }
    // False without a root, for a name not below it or one already unlocked; otherwise the
    // thumbnail is appended and the page that holds it (grid) is laid out.
    bool UnlockVideo(const std::string& name);
    // Hides every thumbnail and forgets them; page 0.
    void Clear() override;
    void OnObjectDestroyed(const cObject* object) override;

    // Shows the thumbnails of the current page and places them; page count, buttons, "count".
    void Layout();
    // Round layout: steps one page at a time towards index; the grid layout does not turn.
    void TurnToPage(int index);
    // Round layout: one page forward or back within the pages; the grid layout does not turn.
    void StepPage(int delta);

    // The object whose "text" graphics mirrors the current cutscene subtitle; may be null.
    cObject* GetSubtitleObject() const { return mSubtitleObject; }
    int GetPageCount() const { return mPageCount; }
    bool IsRound() const { return mRoundThumbs; }
    int GetGridWidth() const { return mGridWidth; }
    int GetGridHeight() const { return mGridHeight; }

    // Back to the state of a program start (the tests' fresh collector).
    void Forget();

private:
    cVideoCollector() = default;
    int PageSize() const { return mGridWidth * mGridHeight; }

    int mTotalNumber = 0;
    int mPageCount = 0;
    cObject* mThumbsContainer = nullptr;
    cObject* mSubtitleObject = nullptr;
    bool mRoundThumbs = false;
    int mGridWidth = 1;
    int mGridHeight = 1;
    int mCellWidth = 0;
    int mCellHeight = 0;
};
