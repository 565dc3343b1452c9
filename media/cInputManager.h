#pragma once
#include <cstdint>
#include <string>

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
// Per frame the application copies the mouse position into the previous one, then calls
// UpdateKeyStates, UpdateMouseButtonStates and Update (dt); it hands every event to
// HandleEvent, calls ResetState when the window's activation changes and Draw last.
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
    void ResetState();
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
    static int NextState(int state, bool down);
    void PressMouseButton(int button);

    cInputHost* mHost = nullptr;
};
