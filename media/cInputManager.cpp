#include "media/cInputManager.h"

#include "framework/TEvent.h"
#include "framework/TPlatform.h"
#include "framework/kvWriteDbg.h"
#include "media/cInputHost.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

using GX50::TEvent;

constexpr int kShiftIndex = 42;

// Index -> key code; 0 marks an unused index. Codes listed twice resolve to the lower index.
struct KeyTable {
    int codes[cInputManager::kKeyTableSize] = {};

    KeyTable() {
        auto put = [this](int index, const char* chars) {
            for (; *chars; ++chars) codes[index++] = static_cast<unsigned char>(*chars);
        };
        codes[1] = TEvent::kEscape;
        put(2, "1234567890-=");
        codes[14] = TEvent::kBackspace;
        codes[15] = TEvent::kTab;
        put(16, "QWERTYUIOP[]");
        codes[28] = TEvent::kEnter;
        codes[29] = TEvent::kControlKey;
        put(30, "ASDFGHJKL;");
        codes[40] = 39;  // apostrophe
        codes[41] = 96;  // backquote
        codes[42] = TEvent::kShiftKey;
        codes[43] = 92;  // backslash
        put(44, "ZXCVBNM,./");
        codes[54] = TEvent::kShiftKey;
        codes[55] = '*';
        codes[56] = TEvent::kAltKey;
        codes[57] = 32;
        codes[58] = 20;
        for (int i = 0; i < 10; ++i) codes[59 + i] = TEvent::kFnBase + i;
        codes[69] = 144;
        codes[70] = 145;
        codes[76] = 12;
        codes[78] = '+';
        codes[83] = 46;
        for (int i = 0; i < 5; ++i) codes[85 + i] = TEvent::kFnBase + 10 + i;
        codes[91] = TEvent::kEnter;
        codes[92] = TEvent::kControlKey;
        codes[94] = 44;
        codes[95] = TEvent::kAltKey;
        codes[96] = 4;
        codes[97] = 36;
        codes[98] = TEvent::kUp;
        codes[99] = TEvent::kPageUp;
        codes[100] = TEvent::kLeft;
        codes[101] = TEvent::kRight;
        codes[102] = 35;
        codes[103] = TEvent::kDown;
        codes[104] = TEvent::kPageDown;
        codes[105] = -124;
        codes[106] = TEvent::kDelete;
        codes[107] = 91;
        codes[108] = 92;
        codes[109] = 93;
    }
};

const KeyTable& GetKeyTable() {
    static const KeyTable table;
    return table;
}

// The whole game pixel holding a coordinate, for the int fields: non-finite values (a
// degenerate matrix) and values beyond the int range would make the conversion undefined.
int FloorToInt(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(std::clamp(std::floor(value), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

} // namespace

cInputManager::cInputManager() = default;
cInputManager::~cInputManager() = default;

int cInputManager::GetKeyIndex(int keyCode) {
    if (keyCode == 95) keyCode = 45;  // "_" is the "-" key
    if (keyCode == 0) return 0;
    const KeyTable& table = GetKeyTable();
    for (int i = 1; i < kKeyTableSize; ++i)
        if (table.codes[i] == keyCode) return i;
    return 0;
}

int cInputManager::GetKeyCode(int index) {
    return index > 0 && index < kKeyTableSize ? GetKeyTable().codes[index] : 0;
}

void cInputManager::SetCursorScale(float factor) { mCursorScale = std::clamp(factor, 0.0f, 1.0f); }

int cInputManager::NextState(int state, bool down) {
    bool wasDown = state == kPressed || state == kHeld;
    if (down) return wasDown ? kHeld : kPressed;
    return wasDown ? kReleased : kUp;
}

void cInputManager::UpdateKeyStates() {
    for (int i = 0; i < kKeyCount; ++i) mKeyStates[i] = NextState(mKeyStates[i], mRawKeys[i] != 0);
}

void cInputManager::UpdateMouseButtonStates() {
    // The wheel sends no release: its notch counts as pressed until this update, so that a
    // wheel "button" never stays held (a held button would block every "no button down" test).
    mRawMouseButtons[3] = 0;
    mRawMouseButtons[4] = 0;
    for (int i = 0; i < kMouseButtonCount; ++i)
        mMouseButtonStates[i] = NextState(mMouseButtonStates[i], mRawMouseButtons[i] != 0);
    // The game has seen the changes the events held back were waiting for.
    ApplyHeldBack();
}

void cInputManager::ResetState() {
    std::fill(std::begin(mKeyStates), std::end(mKeyStates), 0);
    std::fill(std::begin(mMouseButtonStates), std::end(mMouseButtonStates), 0);
    std::fill(std::begin(mRawKeys), std::end(mRawKeys), 0);
    std::fill(std::begin(mRawMouseButtons), std::end(mRawMouseButtons), 0);
    for (const stHeldBackEvent& event : mHeldBack) {
        if (event.kind != stHeldBackEvent::kMove) continue;
        mMouseX = event.x;
        mMouseY = event.y;
    }
    mHeldBack.clear();
}

void cInputManager::ReleaseOnFocusChange() {
    std::fill(std::begin(mKeyStates), std::end(mKeyStates), 0);
    std::fill(std::begin(mRawKeys), std::end(mRawKeys), 0);
    // The button states stay: a release the game has not seen yet is still to be seen, and a
    // button held down goes up as a release does, so that a drag it holds ends here and now.
    ApplyOrHoldBack({stHeldBackEvent::kLetGoAll});
}

bool cInputManager::IsAnyMouseButtonPressed() const {
    return std::any_of(std::begin(mMouseButtonStates), std::end(mMouseButtonStates),
                       [](int state) { return state == kPressed; });
}

void cInputManager::PressMouseButton(int button) {
    mRawMouseButtons[button] = kDown;
    if (mMouseButtonStates[button] != kPressed && mMouseButtonStates[button] != kHeld)
        mMouseButtonStates[button] = kPressed;
}

// A press or a release of the button that no game update has seen yet: a press shows as
// pressed until the next update; a release shows as held until it, then as released until the
// one after.
bool cInputManager::ChangeUnseen(int button) const {
    const int state = mMouseButtonStates[button];
    return state == kPressed || state == kReleased || (state == kHeld && !mRawMouseButtons[button]);
}

bool cInputManager::ReleaseUnseen(int button) const {
    const int state = mMouseButtonStates[button];
    return state == kReleased || ((state == kPressed || state == kHeld) && !mRawMouseButtons[button]);
}

bool cInputManager::CanApply(const stHeldBackEvent& event) const {
    switch (event.kind) {
    case stHeldBackEvent::kMove:
        // A move now would put the unseen press or release where the pointer went.
        for (int b = 0; b < kTrackedButtons; ++b)
            if (ChangeUnseen(b)) return false;
        return true;
    case stHeldBackEvent::kDown:
        // A press now would hide the release before it: no click, and a drag that never ends.
        return !ReleaseUnseen(event.button);
    case stHeldBackEvent::kUp:
    case stHeldBackEvent::kLetGoAll:
        return true;
    }
    return true;
}

void cInputManager::Apply(const stHeldBackEvent& event) {
    switch (event.kind) {
    case stHeldBackEvent::kMove:
        mMouseX = event.x;
        mMouseY = event.y;
        break;
    case stHeldBackEvent::kDown:
        PressMouseButton(event.button);
        break;
    case stHeldBackEvent::kUp:
        mRawMouseButtons[event.button] = 0;
        break;
    case stHeldBackEvent::kLetGoAll:
        for (int b = 0; b < kTrackedButtons; ++b) mRawMouseButtons[b] = 0;
        break;
    }
}

void cInputManager::ApplyOrHoldBack(const stHeldBackEvent& event) {
    // In order: nothing passes what waits before it.
    if (mHeldBack.empty() && CanApply(event)) {
        Apply(event);
        return;
    }
    // Only the last of several moves in a row matters.
    if (event.kind == stHeldBackEvent::kMove && !mHeldBack.empty() && mHeldBack.back().kind == stHeldBackEvent::kMove) {
        mHeldBack.back() = event;
        return;
    }
    if (mHeldBack.size() >= kMaxHeldBack) {
        if (!mHeldBackOverflowLogged)
            kvWriteDbg("input: more than %zu mouse events wait for the game to see a button change; the rest are dropped",
                       kMaxHeldBack);
        mHeldBackOverflowLogged = true;
        return;
    }
    mHeldBack.push_back(event);
}

void cInputManager::ApplyHeldBack() {
    size_t done = 0;
    while (done < mHeldBack.size() && CanApply(mHeldBack[done])) Apply(mHeldBack[done++]);
    mHeldBack.erase(mHeldBack.begin(), mHeldBack.begin() + std::ptrdiff_t(done));
    if (mHeldBack.empty()) mHeldBackOverflowLogged = false;
}

void cInputManager::HandleEvent(const GX50::TEvent& event) {
    switch (event.mType) {
    case TEvent::kMouseMove: {
        // The game pixel under the window pixel's centre. Truncating the mapped corner read a
        // point up to a pixel low once the picture is scaled, so a drag came up a pixel short
        // (a sliding block stopped a pixel in another's way). Floor, not toward zero: the bars
        // left of and above the picture read as outside it, not as its edge.
        const GX50::TMat3 m = GetDisplayMatrix().To2d();
        double x = static_cast<double>(event.mX) + 0.5 - m.m[2][0];
        double y = static_cast<double>(event.mY) + 0.5 - m.m[2][1];
        const double det = double(m.m[0][0]) * m.m[1][1] - double(m.m[0][1]) * m.m[1][0];
        // A degenerate display matrix has no inverse; the window position is the best answer.
        if (det != 0.0 && std::isfinite(det)) {
            const double gx = (m.m[1][1] * x - m.m[1][0] * y) / det;
            const double gy = (m.m[0][0] * y - m.m[0][1] * x) / det;
            x = gx;
            y = gy;
        } else {
            x = static_cast<double>(event.mX);
            y = static_cast<double>(event.mY);
        }
        ApplyOrHoldBack({stHeldBackEvent::kMove, 0, FloorToInt(x), FloorToInt(y)});
        // The cursor shown follows the hand at once, whatever the game waits for.
        if (IsSystemCursorActive()) {
            RefreshSystemCursor();
            ShowSystemCursor(true);
        }
        break;
    }
    case TEvent::kMouseDown:
        if (IsWindowActive()) ApplyOrHoldBack({stHeldBackEvent::kDown, 0});
        if (IsSystemCursorActive()) {
            StartCursorAnimation();
            RefreshSystemCursor();
        }
        break;
    case TEvent::kMouseUp:
        if (IsWindowActive()) ApplyOrHoldBack({stHeldBackEvent::kUp, 0});
        if (IsSystemCursorActive()) RefreshSystemCursor();
        break;
    case TEvent::kMouseButton:
        switch (event.mButton) {
        case TEvent::kRightDown: ApplyOrHoldBack({stHeldBackEvent::kDown, 1}); break;
        case TEvent::kRightUp: ApplyOrHoldBack({stHeldBackEvent::kUp, 1}); break;
        case TEvent::kMiddleDown: ApplyOrHoldBack({stHeldBackEvent::kDown, 2}); break;
        case TEvent::kMiddleUp: ApplyOrHoldBack({stHeldBackEvent::kUp, 2}); break;
        case TEvent::kWheelUp: PressMouseButton(3); break;
        case TEvent::kWheelDown: PressMouseButton(4); break;
        default: break;
        }
        if (IsSystemCursorActive()) RefreshSystemCursor();
        break;
    case TEvent::kKeyDown: {
        int index = GetKeyIndex(event.mKey);
        if (index == 0) break;
        mRawKeys[index] = kDown;
        if (event.mKey != TEvent::kShiftKey && (event.mModifiers & TEvent::kShiftModifier))
            mRawKeys[kShiftIndex] = kDown;
        break;
    }
    case TEvent::kKeyUp: {
        int index = GetKeyIndex(event.mKey);
        if (index != 0) mRawKeys[index] = 0;
        mRawKeys[kShiftIndex] = 0;
        break;
    }
    default:
        break;
    }
}

void cInputManager::ShowCursor(bool show) {
    if (show == mCursorVisible) return;
    mCursorVisible = show;
    if (!mCustomCursors) {
        GX50::TPlatform::ShowCursor(show);
    } else {
        GX50::TPlatform::ShowCursor(false);
        ShowSystemCursor(show);
    }
}

GX50::TMat4 cInputManager::GetDisplayMatrix() const { return mHost ? mHost->GetDisplayMatrix() : GX50::TMat4(); }

bool cInputManager::IsWindowActive() const { return mHost ? mHost->IsWindowActive() : true; }

bool cInputManager::GetDrawDefaultPointer() const { return mHost ? mHost->GetDrawDefaultPointer() : true; }
