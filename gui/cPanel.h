#pragma once
#include "framework/TRect.h"
#include "scene/cObject.h"
#include "scene/cObjectHandle.h"

#include <memory>
#include <string>
#include <vector>

class cAnimator;

// A strip of slots ("panel"; it keeps the plain object's type code 0, so a copy made by type
// code is a plain object), such as the list of things to find in a hidden-object scene: the
// descendants whose names contain "_slot" are laid out one after another along the strip.
// Slots whose object is hidden shrink out over compress_time and slots shown again grow back
// (a slot hidden in the file is shown at the first update and grows in, firing "OnShow");
// content longer than the visible part scrolls while the cursor rests near either end (with a
// left or right scroll cursor), and content that fits is centred. When the last slot has
// shrunk away the panel fires "OnComplete". Items added by scripts (AddItem) come into view
// and may fly in through a one-shot animator.
//
// Coordinates: the panel rectangle, the clip rectangle ("clip" is "left,top,right,bottom"
// from the panel rectangle's top-left corner) and the strip are in screen units; each slot is
// placed so that its position lands on the strip point (x, middle of the clip), whatever its
// parents' transformations. The slot entries' two flag bytes stay 0: no drawing step uses
// them. The "Top" variant (align 0) gets only the first-update layout: no scrolling or strip.
//
// Ours: a flight carries a copy of the second named object when one is named, else the
// item's first graphic; it starts centred on the cursor and ends on the item's top-left
// corner; the item fires "OnAnimationEnd" when the flight reaches its end state. A "none"
// scroll's flight timer is the scroll distance over the eased scroll speed (factor 0.8).
// A zero visible length, compress_time or panel width switches scrolling, compression or the
// cursor band off, with one log line per panel.
//
// Saving: a save first completes every flight; the panel writes its block as any object does
// (its children inside), without the transformation, which its first layout sets from the
// file's area. A save of an earlier version, without that block, has the children's blocks
// beside the panel's siblings': they are read from there.
class cPanel : public cObject {
public:
    struct stSlot {
        cObjectHandle object;
        float width = 0.0f;
        float height = 0.0f;
        float timer = 0.0f;  // compression, seconds: 0 full, compress_time gone
        unsigned char flags[2] = {0, 0};
    };
    enum CursorState { kCursorNone = 0, kCursorLeft = 1, kCursorRight = 2 };

    cPanel();
    ~cPanel() override;

    void Load(stXmlDoc* doc, TiXmlElement* element) override;
    void Update(float dt) override;
    void Draw() override;
    void SaveState(cSaveDocument& parent, bool topLevel = false) override;
    void LoadState(cSaveDocument& parent, bool topLevel = false) override;

    static cObject* Create();

    // Brings the slot of the object named name (found below the panel) into view and, unless
    // mode is "none", flies it in with the animator file named by mode (the drop source when
    // mode is empty). A non-empty secondName names the object whose copy flies. False (logged)
    // when name finds nothing.
    bool AddItem(const std::string& name, const std::string& secondName, const std::string& mode);

    // The length the slots take now, each (width + padding) times how far it is grown.
    float ContentLength() const;
    const std::vector<stSlot>& GetSlots() const { return mSlots; }
    const GX50::TRect& GetClipRect() const { return mClip; }
    const GX50::TRect& GetPanelRect() const { return mPanelRect; }
    float GetVisibleLength() const { return mVisibleLength; }
    float GetScrollPosition() const { return mScrollPosition; }
    float GetScrollTarget() const { return mScrollTarget; }
    int GetCursorState() const { return mCursorState; }
    float GetMouseBorder() const { return mMouseBorder; }
    int GetAlign() const { return mAlign; }
    bool IsSettled() const { return mSettled; }
    bool IsLaidOut() const { return mLaidOut; }
    float GetFlightTimer() const { return mFlightTimer; }
    size_t GetFlightCount() const { return mFlights.size(); }
    const std::string& GetLeftCursor() const { return mLeftCursor; }
    const std::string& GetRightCursor() const { return mRightCursor; }

private:
    struct stFlight {
        cObjectHandle item;
        std::unique_ptr<cAnimator> animator;
    };

    void CollectSlots(cObject* object);
    void FirstLayout();
    void Scroll(float dt);
    void LayOut(float start, float dt);
    void PlaceSlot(cObject* slot, float x, float y);
    // The eased scroll step of depth d (0 at the band's inner edge, 1 at the panel's edge).
    float ScrollStep(float depth, float dt) const;
    float MaxScroll() const;
    void ShowScrollCursor(int state);
    // Ends every flight at once: each item fires "OnAnimationEnd" and "OnTransformEnd" and runs
    // its animations out.
    void FinishFlights();
    void LogOnce(bool* done, const std::string& what);

    std::vector<stSlot> mSlots;
    std::vector<stFlight> mFlights;
    std::string mDropSource;
    GX50::TRect mClip;
    float mScrollPosition = 0.0f;
    float mScrollTarget = 0.0f;
    bool mSettled = true;
    bool mFullSlots = true;
    bool mKeepSpace = false;
    int mCursorState = kCursorNone;
    int mScrollCursorCount = 0;
    std::string mLeftCursor;
    std::string mRightCursor;
    float mCompressTime = 0.5f;
    float mBorder = 50.0f;
    float mPadding = 15.0f;
    float mVisibleLength = 0.0f;
    float mStripLength = 0.0f;
    float mSpeed = 500.0f;
    float mScrollSpeedFactor = 0.0f;
    bool mLaidOut = false;
    bool mStateRestored = false;  // slots' visibility came from a save, not the file
    float mMouseBorder = 0.3f;
    int mAlign = 1;
    GX50::TRect mPanelRect;
    cObjectHandle mLastFlownItem;
    float mFlightTimer = 0.0f;
    // The content was longer than 0 at the previous update ("OnComplete" fires on the change).
    bool mHadContent = false;
    // A scroll cursor of ours is showing (the normal one comes back at state 0).
    bool mScrollCursorShown = false;
    bool mLoggedNoScroll = false;
    bool mLoggedNoCompression = false;
    bool mLoggedNoBand = false;
    bool mLoggedSharedBlock = false;
};
