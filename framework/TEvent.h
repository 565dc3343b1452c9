#pragma once
#include <string>

namespace GX50 {

// One input or window event, as the main loop hands it to the event callback.
//
// Types and the fields they fill:
//   kQuit (0)              the window was closed or the program asked to end.
//   kMouseDown (1)         button 0 (left) went down at (mX, mY).
//   kMouseButton (2)       another button, by mButton: 1 right down, 0 right up, 3 middle down,
//                          2 middle up, 6 wheel up, 7 wheel down (wheel codes have no release).
//   kMouseUp (3)           button 0 went up at (mX, mY).
//   kMouseMove (4)         the pointer moved to (mX, mY).
//   kKeyDown (7), kKeyUp (8)  mKey (key code below), mModifiers (bit 0 shift, 1 control, 2 alt);
//                          a key held down repeats its kKeyDown.
//   kActivate (12)         mValue 1 when the window became active, 0 when it lost focus.
//   kToggleFullscreen (13) Alt+Enter: sent for the press of Enter while Alt is down, in place of
//                          its kKeyDown; that Enter's repeats and release send nothing, whatever
//                          Alt does meanwhile. An Enter pressed before Alt sends its kKeyUp as
//                          any key's (its repeats under Alt send nothing).
//   kResize (14)           the window's size changed (the window system resized it, or gave
//                          it another size than a mode asked for): (mX, mY) the new size.
//   kTextInput (20)        mText: UTF-8 text typed (after keyboard layout and dead keys).
// Positions are window pixels (the renderer's output pixels), top-left origin.
//
// Key codes: letters are their upper-case ASCII codes, digits and punctuation their unshifted
// ASCII character, blank 32; the named constants below for the rest. Keys with no code here
// send no key events.
struct TEvent {
    enum Type {
        kQuit = 0,
        kMouseDown = 1,
        kMouseButton = 2,
        kMouseUp = 3,
        kMouseMove = 4,
        kKeyDown = 7,
        kKeyUp = 8,
        kActivate = 12,
        kToggleFullscreen = 13,
        kResize = 14,
        kTextInput = 20,
    };

    // Button codes of kMouseButton.
    enum Button {
        kRightUp = 0,
        kRightDown = 1,
        kMiddleUp = 2,
        kMiddleDown = 3,
        kWheelUp = 6,
        kWheelDown = 7,
    };

    enum Modifier { kShiftModifier = 1, kControlModifier = 2, kAltModifier = 4 };

    enum Key : int {
        kBackspace = 8,
        kTab = 9,
        kClear = 12,        // keypad 5 without Num Lock
        kEnter = 13,
        kShiftKey = 16,
        kControlKey = 17,
        kAltKey = 18,
        kPause = 4,
        kCapsLock = 20,
        kEscape = 27,
        kEnd = 35,
        kHome = 36,
        kPrintScreen = 44,
        kLeftWindows = 91,
        kRightWindows = 92,
        kMenu = 93,
        kNumLock = 144,
        kScrollLock = 145,
        kInsert = -124,
        // Function keys F1..F15 are kFnBase + 0 .. kFnBase + 14.
        kFnBase = 0x100,
        kUp = 0x120,
        kDown,
        kLeft,
        kRight,
        kPageUp,
        kPageDown,
        kDelete,
    };

    int mType = kQuit;
    int mX = 0;
    int mY = 0;
    int mButton = 0;
    int mKey = 0;
    unsigned mModifiers = 0;
    int mValue = 0;
    std::string mText;
};

} // namespace GX50
