#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/TMat4.h"

namespace GX50 {
struct TEvent;
}
class cInputHost;

struct stIntPoint {
    int x = 0;
    int y = 0;
    bool operator==(const stIntPoint&) const = default;
};

// Turns the framework's input events into per-frame key and mouse-button states and a mouse
// position in game coordinates, and owns the cursor (which named cursor, visibility, opacity,
// attach point). Abstract: cInputManagerImpl brings the cursor to the screen either as an OS
// cursor or as a sprite the engine draws.
//
// The mouse position is the game pixel drawn under the centre of the pointer's window pixel:
// at any scale of 1 or more, the pixel nearest a game point reads back as that point, so a drag
// covers the same game distance at every scale.
//
// States, for keys and mouse buttons alike: 0 up, 1 released (went up since the previous
// update), 2 pressed (went down since the previous update), 3 held. Keys are indexed by the
// key table (GetKeyIndex); mouse buttons 0 left, 1 right, 2 middle, 3 wheel up, 4 wheel down.
// The wheel has no release: its buttons are momentary, reading 2, then 1, then 0 over the
// updates that follow a notch.
//
// Every change of a key is seen by an update of its own, as a button's is: a key pressed and
// released between two updates reads pressed after the first and released after the next.
// Reading the raw flags once an update, such a tap was never seen (Return at a name prompt in a
// stalled frame made no player).
//
// Per frame the application copies the mouse position into the previous one, then calls
// UpdateKeyStates, UpdateMouseButtonStates and Update (dt); it hands every event to
// HandleEvent, calls ReleaseOnFocusChange when the window's activation changes and Draw last.
//
// Every change of the left, right and middle buttons is seen by one game update at the place
// where it happened, however the events of a frame fall: a pointer move (or a press of a button
// whose release is not yet seen) that comes after a press or a release the game has not seen is
// held back, in order, and applied by UpdateMouseButtonStates once that change has been seen.
// Without this a release followed by a move within a frame was seen only where the pointer had
// gone, and the click on the object it was released over was lost. Past a cap (a burst of clicks
// in a stalled frame) whole clicks are dropped, never a release alone, so no button is left held.
class cInputManager {
public:
    static constexpr int kKeyCount = 256;
    static constexpr int kMouseButtonCount = 5;
    static constexpr int kKeyTableSize = 110;
    static constexpr uint8_t kDown = 0x80;

    enum State { kUp = 0, kReleased = 1, kPressed = 2, kHeld = 3 };

    cInputManager();
    virtual ~cInputManager();
    cInputManager(const cInputManager&) = delete;
    cInputManager& operator=(const cInputManager&) = delete;

    // --- The cursor, implemented by cInputManagerImpl ---
    virtual void StartCursorAnimation() = 0;
    virtual void Update(float dt) = 0;
    virtual void RefreshSystemCursor() = 0;
    virtual void ShowSystemCursor(bool show) = 0;
    virtual bool IsSystemCursorActive() = 0;
    // The cursor's opacity factor, clamped to 0..1.
    virtual void SetCursorScale(float factor);
    virtual float GetCursorScale() const { return mCursorScale; }
    virtual void RestoreCursor() = 0;
    virtual void LoadCursors(const std::string& fileName) = 0;
    virtual void SetCursor(const std::string& name) = 0;
    virtual void Draw() = 0;
    virtual stIntPoint GetCursorAttachPoint() = 0;

    // --- Input ---
    void HandleEvent(const GX50::TEvent& event);
    void UpdateKeyStates();
    void UpdateMouseButtonStates();
    // The key went down since the last update and no update has shown that press yet (it may be
    // up again: a tap within a frame).
    bool IsKeyPressUnseen(int index) const;
    // Clears every key and mouse-button state and raw flag; events held back are dropped, but the
    // pointer goes where they last moved it.
    void ResetState();
    // The window gained or lost the focus: a key held down is forgotten without a release (an
    // inactive window never hears it go up), while taps and releases made before are still seen;
    // a left, right or middle button held down is let go of where the pointer is, as its release
    // would be. The game sees that release at its next update, before any later move.
    void ReleaseOnFocusChange();
    bool IsAnyMouseButtonPressed() const;
    void ShowCursor(bool show);

    // The application; null reads as an identity display matrix, an active window and the
    // default pointer drawn. Not owned.
    void SetHost(cInputHost* host) { mHost = host; }
    cInputHost* GetHost() const { return mHost; }

    // The key table index of a key code (after "_" is taken as "-"), 0 when none.
    static int GetKeyIndex(int keyCode);
    // The key code at a table index, 0 for "none" entries and indices outside the table.
    static int GetKeyCode(int index);

    // Read directly by the game.
    int mKeyStates[kKeyCount] = {};
    int mMouseButtonStates[kMouseButtonCount] = {};
    uint8_t mRawKeys[kKeyCount] = {};
    uint8_t mRawMouseButtons[kMouseButtonCount] = {};
    int mHotSpotX = 0;
    int mHotSpotY = 0;
    int mMouseX = 0;
    int mMouseY = 0;
    int mPrevMouseX = 0;
    int mPrevMouseY = 0;
    float mCursorScale = 1.0f;
    bool mCursorVisible = true;
    bool mCustomCursors = false;

protected:
    GX50::TMat4 GetDisplayMatrix() const;
    bool IsWindowActive() const;
    bool GetDrawDefaultPointer() const;

private:
    // A pointer or button event that waits for the game to see the button change before it.
    struct stHeldBackEvent {
        enum Kind { kMove, kDown, kUp, kLetGoAll };
        Kind kind = kMove;
        int button = 0;
        int x = 0;  // kMove: the game pixel
        int y = 0;
        bool pastCap = false;  // kDown: came past the cap; dropped with its release
    };
    // More held back than any hand makes: past it whole clicks are dropped (logged once until it
    // drains), never a release alone.
    static constexpr size_t kMaxHeldBack = 64;
    // Changes of one key between two updates beyond any hand's: past it whole taps are dropped.
    static constexpr int kMaxKeyChangesUnseen = 16;
    // The buttons whose changes are held apart: left, right, middle (the wheel has no release).
    static constexpr int kTrackedButtons = 3;

    static bool IsDown(int state);
    static int NextState(int state, bool down);
    void SetRawKey(int index, bool down);
    void PressMouseButton(int button);
    bool ChangeUnseen(int button) const;
    bool ReleaseUnseen(int button) const;
    bool CanApply(const stHeldBackEvent& event) const;
    void Apply(const stHeldBackEvent& event);
    void ApplyOrHoldBack(const stHeldBackEvent& event);
    void HoldBackPastTheCap(const stHeldBackEvent& event);
    const stHeldBackEvent* LastHeldBackFor(int button) const;
    bool IsDownAfterHeldBack(int button) const;
    bool DropPressPastTheCap(int button);
    void ApplyHeldBack();

    cInputHost* mHost = nullptr;
    std::vector<stHeldBackEvent> mHeldBack;
    bool mHeldBackOverflowLogged = false;
    // Per key, how many times it went down or up since the last update (by turns from what that
    // update saw).
    uint8_t mKeyChangesUnseen[kKeyCount] = {};
    bool mKeyOverflowLogged = false;
};
