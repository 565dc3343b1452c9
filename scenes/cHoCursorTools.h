#pragma once
#include "framework/TVec2.h"
#include "scene/cObjectHandle.h"

#include <functional>
#include <string>
#include <vector>

class cGameController;
class cGraphics;
class cObject;

// A tool of the scene taken on the cursor, or flying back to its place.
struct stCursorObject {
    GX50::TVec2 startPosition;
    GX50::TVec2 currentPosition;
    cGraphics* graphic = nullptr;  // one reference; the source's first graphic when there is no twin
    cObjectHandle twin;            // "<source>_on_cursor"
    cObjectHandle source;
    std::string itemName;  // the first AddToInventory of the source's click
    bool arrived = false;
    float progress = 0.0f;

    stCursorObject() = default;
    stCursorObject(const stCursorObject& other);
    stCursorObject& operator=(const stCursorObject& other);
    ~stCursorObject();
    // Empty again (the graphic's reference released).
    void Clear();
    bool IsHeld() const { return source.Get() != nullptr; }
};

// The tools of a hidden-object scene on the cursor: the one held (gliding to the cursor, then
// following it) and the ones flying back to their places after a click that did not use them.
// Shared by the scenes that have tools; the scene decides what a used tool counts for.
class cHoCursorTools {
public:
    // Takes object on the cursor: its item is its click's first AddToInventory; its twin
    // ("<name>_on_cursor") is shown at once and the object hidden. False (nothing held) when
    // its click adds no item.
    bool Take(cObject* object);
    // The glide of the held tool to the cursor and the flights back.
    void Update(float dt, cGameController* controller);
    // A click while a tool is held (kind 0 left, kind 1 right). A left click elsewhere while
    // the item is still in the inventory fires OnFail on the tool and sends it back; when the
    // item was used, used gets the tool (still held while it runs: the scene counts it) and the
    // twin fades out. A right click sends it back without OnFail.
    void OnClick(int kind, cObject* object, cGameController* controller, const std::function<void(cObject*)>& used);
    // Puts the held and returning tools back in place at once, the held item out of the
    // inventory (and off the cursor unless a piece is left).
    void Cancel(cGameController* controller);
    // Before the location is drawn: the held tool's twin is shown exactly while the cursor
    // shows items.
    void SyncTwin(cGameController* controller);
    // The held tool (when the cursor shows items) and the returning ones at their positions.
    void Draw(cGameController* controller);
    // The centre of the graphic of the returning tool whose source is object; false when none.
    bool GetReturningCenter(cObject* object, GX50::TVec2* out) const;
    // A tool is held or on its way back.
    bool IsBusy() const { return mHeld.IsHeld() || !mReturning.empty(); }

    const stCursorObject& GetHeld() const { return mHeld; }
    const std::vector<stCursorObject>& GetReturning() const { return mReturning; }

private:
    stCursorObject mHeld;
    std::vector<stCursorObject> mReturning;
};
