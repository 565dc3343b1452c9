#include "media/cInputManager.h"

#include "framework/TEvent.h"
#include "framework/TPlatform.h"
#include "framework/kvWriteDbg.h"
#include "media/cInputHost.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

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

bool cInputManager::IsDown(int state) { return state == kPressed || state == kHeld; }

int cInputManager::NextState(int state, bool down) {
    const bool wasDown = IsDown(state);
    if (down) return wasDown ? kHeld : kPressed;
    return wasDown ? kReleased : kUp;
}

void cInputManager::UpdateKeyStates() {
    bool waiting = false;
    for (int i = 0; i < kKeyCount; ++i) {
        bool down = mRawKeys[i] != 0;
        // More than one change since the last update: this one shows the first still unseen,
        // the next update the one after, so that a tap within a frame is seen pressed, then
        // released.
        if (mKeyChangesUnseen[i] > 1) {
            down = !IsDown(mKeyStates[i]);
            --mKeyChangesUnseen[i];
            waiting = waiting || mKeyChangesUnseen[i] > 1;
        } else {
            mKeyChangesUnseen[i] = 0;
        }
        mKeyStates[i] = NextState(mKeyStates[i], down);
    }
    if (!waiting) mKeyOverflowLogged = false;
}

void cInputManager::SetRawKey(int index, bool down) {
    if ((mRawKeys[index] != 0) == down) return;  // a repeat, or a key-up of a key not down
    mRawKeys[index] = down ? kDown : 0;
    if (mKeyChangesUnseen[index] < kMaxKeyChangesUnseen) {
        ++mKeyChangesUnseen[index];
        return;
    }
    // Past what a hand makes within a frame the newest tap goes whole, its press with its
    // release, so that the key still ends as the hand left it.
    --mKeyChangesUnseen[index];
    if (!mKeyOverflowLogged)
        kvWriteDbg("input: more than %d changes of a key wait for the game to see them; whole taps past them are dropped",
                   kMaxKeyChangesUnseen);
    mKeyOverflowLogged = true;
}

bool cInputManager::IsKeyPressUnseen(int index) const {
    if (index < 0 || index >= kKeyCount) return false;
    // The changes since the last update go by turns from what it saw: a press is among them
    // when the first is one, or when there are two or more. (A raw flag set directly counts as
    // one change.)
    const bool seenDown = IsDown(mKeyStates[index]);
    const int changes = mKeyChangesUnseen[index] > 0 ? mKeyChangesUnseen[index] : int((mRawKeys[index] != 0) != seenDown);
    return changes >= 2 || (changes == 1 && !seenDown);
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
    std::fill(std::begin(mKeyChangesUnseen), std::end(mKeyChangesUnseen), 0);
    for (const stHeldBackEvent& event : mHeldBack) {
        if (event.kind != stHeldBackEvent::kMove) continue;
        mMouseX = event.x;
        mMouseY = event.y;
    }
    mHeldBack.clear();
}

void cInputManager::ReleaseOnFocusChange() {
    // A key still down is forgotten without a release, and with it a press no update has shown
    // yet; what the hand did before (a tap, a release) is still to be seen.
    for (int i = 0; i < kKeyCount; ++i) {
        if (!mRawKeys[i]) continue;
        if (mKeyChangesUnseen[i] > 0) --mKeyChangesUnseen[i];
        else mKeyStates[i] = kUp;
        mRawKeys[i] = 0;
    }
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
    if (mHeldBack.size() < kMaxHeldBack) {
        mHeldBack.push_back(event);
        return;
    }
    if (!mHeldBackOverflowLogged)
        kvWriteDbg("input: more than %zu mouse events wait for the game to see a button change; whole clicks past them "
                   "are dropped",
                   kMaxHeldBack);
    mHeldBackOverflowLogged = true;
    HoldBackPastTheCap(event);
}

// Past the cap only what changes how the hand leaves the buttons is kept: a press (until its
// release comes, when the two go together), a release or a let-go of a press from before the
// cap, and the moves between them. So a release is never dropped alone, and the queue grows by a
// few events at most whatever comes.
void cInputManager::HoldBackPastTheCap(const stHeldBackEvent& event) {
    switch (event.kind) {
    case stHeldBackEvent::kMove:
        mHeldBack.push_back(event);  // not after a move: moves in a row were merged
        return;
    case stHeldBackEvent::kDown:
        if (IsDownAfterHeldBack(event.button)) return;  // changes nothing
        mHeldBack.push_back(event);
        mHeldBack.back().pastCap = true;
        return;
    case stHeldBackEvent::kUp:
        if (DropPressPastTheCap(event.button)) return;  // the whole click goes
        if (IsDownAfterHeldBack(event.button)) mHeldBack.push_back(event);
        return;
    case stHeldBackEvent::kLetGoAll: {
        bool anyDown = false;
        for (int b = 0; b < kTrackedButtons; ++b) {
            DropPressPastTheCap(b);
            anyDown = anyDown || IsDownAfterHeldBack(b);
        }
        if (anyDown) mHeldBack.push_back(event);
        return;
    }
    }
}

// The last event held back that sets the button, or none.
const cInputManager::stHeldBackEvent* cInputManager::LastHeldBackFor(int button) const {
    for (auto it = mHeldBack.rbegin(); it != mHeldBack.rend(); ++it) {
        if (it->kind == stHeldBackEvent::kLetGoAll) return &*it;
        if ((it->kind == stHeldBackEvent::kDown || it->kind == stHeldBackEvent::kUp) && it->button == button) return &*it;
    }
    return nullptr;
}

bool cInputManager::IsDownAfterHeldBack(int button) const {
    const stHeldBackEvent* last = LastHeldBackFor(button);
    return last ? last->kind == stHeldBackEvent::kDown : mRawMouseButtons[button] != 0;
}

bool cInputManager::DropPressPastTheCap(int button) {
    const stHeldBackEvent* last = LastHeldBackFor(button);
    if (!last || last->kind != stHeldBackEvent::kDown || !last->pastCap) return false;
    auto at = mHeldBack.begin() + (last - mHeldBack.data());
    at = mHeldBack.erase(at);
    // The moves on either side of it are now one.
    if (at != mHeldBack.begin() && at != mHeldBack.end() && at->kind == stHeldBackEvent::kMove &&
        std::prev(at)->kind == stHeldBackEvent::kMove)
        mHeldBack.erase(std::prev(at));
    return true;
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
        SetRawKey(index, true);
        if (event.mKey != TEvent::kShiftKey && (event.mModifiers & TEvent::kShiftModifier)) SetRawKey(kShiftIndex, true);
        break;
    }
    case TEvent::kKeyUp: {
        int index = GetKeyIndex(event.mKey);
        if (index != 0) SetRawKey(index, false);
        SetRawKey(kShiftIndex, false);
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
