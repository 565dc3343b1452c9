#include "media/cInputManager.h"

#include "framework/TEvent.h"
#include "framework/TEventTranslator.h"
#include "media/cInputHost.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using GX50::TEvent;

// The cursor half does nothing here; the calls the state machine makes into it are recorded.
class RecordingInputManager : public cInputManager {
public:
    void StartCursorAnimation() override { calls.push_back("start"); }
    void Update(float) override {}
    void RefreshSystemCursor() override { calls.push_back("refresh"); }
    void ShowSystemCursor(bool show) override { calls.push_back(show ? "show" : "hide"); }
    bool IsSystemCursorActive() override { return systemCursorActive; }
    void RestoreCursor() override {}
    void LoadCursors(const std::string&) override {}
    void SetCursor(const std::string&) override {}
    void Draw() override {}
    stIntPoint GetCursorAttachPoint() override { return {mMouseX, mMouseY}; }

    // One frame of the application: previous position, then the state updates.
    void Frame() {
        mPrevMouseX = mMouseX;
        mPrevMouseY = mMouseY;
        UpdateKeyStates();
        UpdateMouseButtonStates();
    }

    bool systemCursorActive = false;
    std::vector<std::string> calls;
};

class FakeHost : public cInputHost {
public:
    GX50::TMat4 GetDisplayMatrix() const override { return matrix; }
    bool IsWindowActive() const override { return active; }
    bool GetDrawDefaultPointer() const override { return true; }

    GX50::TMat4 matrix;
    bool active = true;
};

TEvent Mouse(int type, int button = 0, int x = 0, int y = 0) {
    TEvent e;
    e.mType = type;
    e.mButton = button;
    e.mX = x;
    e.mY = y;
    return e;
}

TEvent Key(int type, int key, unsigned modifiers = 0) {
    TEvent e;
    e.mType = type;
    e.mKey = key;
    e.mModifiers = modifiers;
    return e;
}

// A replayed input sequence: before each frame some events, after it the expected states.
struct Step {
    std::vector<TEvent> events;
    std::vector<int> afterEvents;  // states right after the events, before the frame
    std::vector<int> afterFrame;   // states after the frame
};

void Replay(RecordingInputManager& input, const std::vector<Step>& steps, const std::vector<int>& watched,
            bool keys) {
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(n++));
        for (const TEvent& e : step.events) input.HandleEvent(e);
        auto read = [&] {
            std::vector<int> states;
            for (int i : watched) states.push_back(keys ? input.mKeyStates[i] : input.mMouseButtonStates[i]);
            return states;
        };
        if (!step.afterEvents.empty()) {
            EXPECT_EQ(read(), step.afterEvents);
        }
        input.Frame();
        EXPECT_EQ(read(), step.afterFrame);
    }
}

} // namespace

TEST(cInputManager, KeyTableResolvesDuplicatesToTheLowerIndex) {
    const std::pair<int, int> cases[] = {
        {TEvent::kEscape, 1}, {'1', 2}, {'0', 11}, {'-', 12}, {'_', 12}, {'Q', 16}, {'A', 30},
        {TEvent::kEnter, 28}, {TEvent::kControlKey, 29}, {TEvent::kShiftKey, 42}, {TEvent::kAltKey, 56},
        {91, 26}, {92, 43}, {93, 27}, {44, 51}, {46, 52}, {32, 57}, {TEvent::kFnBase, 59},
        {TEvent::kFnBase + 9, 68}, {TEvent::kFnBase + 10, 85}, {TEvent::kFnBase + 14, 89},
        {TEvent::kUp, 98}, {TEvent::kDelete, 106}, {-124, 105}, {0, 0}, {'a', 0}, {1000, 0},
    };
    for (auto [code, index] : cases) EXPECT_EQ(cInputManager::GetKeyIndex(code), index) << code;
    // The duplicates are still in the table, only never chosen.
    EXPECT_EQ(cInputManager::GetKeyCode(54), TEvent::kShiftKey);
    EXPECT_EQ(cInputManager::GetKeyCode(109), 93);
    EXPECT_EQ(cInputManager::GetKeyCode(110), 0);
}

TEST(cInputManager, KeyStatesFollowTheFourStateRule) {
    RecordingInputManager input;
    const int a = cInputManager::GetKeyIndex('A');
    const int s = cInputManager::GetKeyIndex('S');
    const std::vector<Step> steps = {
        // Key events only move the raw flags; the states follow at the update. A held across
        // frames; S went down and up before the update: that update sees it pressed, the next
        // one released.
        {{Key(TEvent::kKeyDown, 'A'), Key(TEvent::kKeyDown, 'S'), Key(TEvent::kKeyUp, 'S')}, {0, 0}, {2, 2}},
        {{Key(TEvent::kKeyDown, 'A')}, {}, {3, 1}},  // a repeat changes nothing
        {{}, {}, {3, 0}},
        {{Key(TEvent::kKeyUp, 'A')}, {}, {1, 0}},
        {{}, {}, {0, 0}},
    };
    Replay(input, steps, {a, s}, true);
}

TEST(cInputManager, ShiftModifierAndUnderscore) {
    RecordingInputManager input;
    input.HandleEvent(Key(TEvent::kKeyDown, '_', TEvent::kShiftModifier));
    input.HandleEvent(Key(TEvent::kKeyDown, 0));
    input.Frame();
    EXPECT_EQ(input.mKeyStates[12], cInputManager::kPressed);
    EXPECT_EQ(input.mKeyStates[42], cInputManager::kPressed);
    EXPECT_EQ(input.mKeyStates[0], cInputManager::kUp);
    // Any key going up clears the shift key.
    input.HandleEvent(Key(TEvent::kKeyUp, 'X'));
    input.Frame();
    EXPECT_EQ(input.mKeyStates[12], cInputManager::kHeld);
    EXPECT_EQ(input.mKeyStates[42], cInputManager::kReleased);
}

TEST(cInputManager, MouseButtonsPressAtOnceAndWheelIsMomentary) {
    RecordingInputManager input;
    using TE = TEvent;
    const std::vector<Step> steps = {
        // Left pressed: 2 at once, held after the frame; right pressed and released in one frame.
        {{Mouse(TE::kMouseDown), Mouse(TE::kMouseButton, TE::kRightDown), Mouse(TE::kMouseButton, TE::kRightUp)},
         {2, 2, 0, 0, 0}, {3, 1, 0, 0, 0}},
        // A wheel notch each way and the middle button: the wheel goes 2 -> 1 -> 0 by itself.
        {{Mouse(TE::kMouseButton, TE::kWheelUp), Mouse(TE::kMouseButton, TE::kMiddleDown)},
         {3, 1, 2, 2, 0}, {3, 0, 3, 1, 0}},
        {{Mouse(TE::kMouseUp), Mouse(TE::kMouseButton, TE::kWheelDown)}, {3, 0, 3, 1, 2}, {1, 0, 3, 0, 1}},
        {{Mouse(TE::kMouseButton, TE::kMiddleUp)}, {}, {0, 0, 1, 0, 0}},
        // Two notches in one frame are one press; a notch right after a release presses again.
        {{Mouse(TE::kMouseButton, TE::kWheelUp), Mouse(TE::kMouseButton, TE::kWheelUp)}, {0, 0, 1, 2, 0},
         {0, 0, 0, 1, 0}},
        {{Mouse(TE::kMouseButton, TE::kWheelUp)}, {0, 0, 0, 2, 0}, {0, 0, 0, 1, 0}},
        {{}, {}, {0, 0, 0, 0, 0}},
    };
    Replay(input, steps, {0, 1, 2, 3, 4}, false);
    EXPECT_FALSE(input.IsAnyMouseButtonPressed());
    input.HandleEvent(Mouse(TE::kMouseButton, TE::kWheelDown));
    EXPECT_TRUE(input.IsAnyMouseButtonPressed());
}

TEST(cInputManager, LeftButtonIgnoredWhileWindowInactive) {
    RecordingInputManager input;
    FakeHost host;
    input.SetHost(&host);
    host.active = false;
    input.HandleEvent(Mouse(TEvent::kMouseDown));
    input.HandleEvent(Mouse(TEvent::kMouseButton, TEvent::kRightDown));
    EXPECT_EQ(input.mMouseButtonStates[0], 0);
    EXPECT_EQ(input.mMouseButtonStates[1], 2);

    // A press while active whose release comes while inactive stays down until it is reset.
    host.active = true;
    input.HandleEvent(Mouse(TEvent::kMouseDown));
    host.active = false;
    input.HandleEvent(Mouse(TEvent::kMouseUp));
    input.Frame();
    EXPECT_EQ(input.mMouseButtonStates[0], 3);
    input.ResetState();
    input.Frame();
    for (int state : input.mMouseButtonStates) EXPECT_EQ(state, 0);
}

TEST(cInputManager, MousePositionGoesThroughTheInverseDisplayMatrix) {
    RecordingInputManager input;
    FakeHost host;
    input.SetHost(&host);
    struct Case {
        GX50::TMat4 matrix;
        int x, y;
        stIntPoint expected;
    };
    GX50::TMat4 scaled = GX50::TMat4::Scale(1.5f, 2.0f, 1.0f);
    scaled[12] = 100.0f;  // pillar-box offset
    scaled[13] = 10.0f;
    GX50::TMat4 singular = GX50::TMat4::Scale(0.0f, 0.0f, 1.0f);
    // The game pixel under the centre of the window pixel.
    const Case cases[] = {
        {GX50::TMat4(), 17, 23, {17, 23}},
        {scaled, 100 + 150, 10 + 200, {100, 100}},
        {scaled, 102, 11, {1, 0}},     // centre at 1.67, 0.75
        {scaled, 99, 9, {-1, -1}},     // -0.33, -0.25: outside the picture, not on its edge
        {scaled, 40, 10, {-40, 0}},
        {singular, 5, 6, {5, 6}},      // no inverse: the window position
    };
    for (const Case& c : cases) {
        host.matrix = c.matrix;
        input.HandleEvent(Mouse(TEvent::kMouseMove, 0, c.x, c.y));
        EXPECT_EQ((stIntPoint{input.mMouseX, input.mMouseY}), c.expected) << c.x << "," << c.y;
    }
    input.Frame();
    EXPECT_EQ(input.mPrevMouseX, 5);
}

// Drags go by the distance between two mouse positions: at any scale of 1 or more, the window
// pixel nearest a game point (where the pointer lands when a person or a replay points at it)
// must give that game point back, or a drag comes up a pixel short at one end.
TEST(cInputManager, EveryGamePointComesBackFromTheWindowPixelNearestIt) {
    RecordingInputManager input;
    FakeHost host;
    input.SetHost(&host);
    struct Case {
        const char* what;
        float sx, sy, tx, ty;
    };
    const Case cases[] = {
        {"1024 x 768 fullscreen", 1.28f, 1.28f, 0, 0},
        {"1600 x 1200 fullscreen", 2.0f, 2.0f, 0, 0},
        {"pillar-boxed on 1920 x 1080", 1.8f, 1.8f, 240, 0},
        {"stretched wide desktop", 1.875f, 1.40625f, 0, 0},
        {"letterboxed 1.5", 1.5f, 1.5f, 0, 15},
        {"wide window", 1.0f, 1.0f, 171, 0},
    };
    for (const Case& c : cases) {
        host.matrix = GX50::TMat4::Scale(c.sx, c.sy, 1.0f);
        host.matrix[12] = c.tx;
        host.matrix[13] = c.ty;
        int wrong = 0;
        // From the bars beside the picture (negative game points) on: an axis whose pixel
        // would lie outside the window is not checked.
        for (int g = -20; g < 820; ++g) {
            const int x = int(std::lround(double(g) * c.sx + c.tx));
            const int y = int(std::lround(double(g) * c.sy + c.ty));
            if (x < 0 && y < 0) continue;
            input.HandleEvent(Mouse(TEvent::kMouseMove, 0, std::max(x, 0), std::max(y, 0)));
            if ((x >= 0 && input.mMouseX != g) || (y >= 0 && input.mMouseY != g)) {
                if (++wrong <= 3) ADD_FAILURE() << c.what << ": game " << g << " at window " << x << "," << y << " read as "
                                                << input.mMouseX << "," << input.mMouseY;
            }
        }
        EXPECT_EQ(wrong, 0) << c.what;
    }
}

TEST(cInputManager, CursorHooksRunOnlyWhileTheSystemCursorIsActive) {
    RecordingInputManager input;
    input.HandleEvent(Mouse(TEvent::kMouseMove, 0, 1, 1));
    input.HandleEvent(Mouse(TEvent::kMouseDown));
    EXPECT_TRUE(input.calls.empty());
    input.systemCursorActive = true;
    input.HandleEvent(Mouse(TEvent::kMouseMove, 0, 1, 1));
    input.HandleEvent(Mouse(TEvent::kMouseDown));
    input.HandleEvent(Mouse(TEvent::kMouseUp));
    input.HandleEvent(Mouse(TEvent::kMouseButton, TEvent::kWheelUp));
    input.HandleEvent(Key(TEvent::kKeyDown, 'A'));
    EXPECT_EQ(input.calls, (std::vector<std::string>{"refresh", "show", "start", "refresh", "refresh", "refresh"}));
}

TEST(cInputManager, CursorScaleIsClampedAndShowCursorActsOnChange) {
    RecordingInputManager input;
    const std::pair<float, float> cases[] = {{1.5f, 1.0f}, {-2.0f, 0.0f}, {0.25f, 0.25f}};
    for (auto [in, stored] : cases) {
        input.SetCursorScale(in);
        EXPECT_EQ(input.GetCursorScale(), stored);
    }
    input.mCustomCursors = true;
    input.ShowCursor(true);  // already visible
    EXPECT_TRUE(input.calls.empty());
    input.ShowCursor(false);
    input.ShowCursor(true);
    EXPECT_EQ(input.calls, (std::vector<std::string>{"hide", "show"}));
    EXPECT_TRUE(input.mCursorVisible);
}

namespace {

// A person's hand on the mouse and the window's focus, played into the input manager as the
// main loop does: events, then, while the window is active, one game update that reads the
// states and the pointer, then the input update. What each update sees is written down.
class FramePlayer {
public:
    FramePlayer() { input.SetHost(&host); }

    void Move(int x, int y) { input.HandleEvent(Mouse(TEvent::kMouseMove, 0, x, y)); }
    void Down() { input.HandleEvent(Mouse(TEvent::kMouseDown)); }
    void Up() { input.HandleEvent(Mouse(TEvent::kMouseUp)); }
    void RightDown() { input.HandleEvent(Mouse(TEvent::kMouseButton, TEvent::kRightDown)); }
    void RightUp() { input.HandleEvent(Mouse(TEvent::kMouseButton, TEvent::kRightUp)); }
    void KeyDown(int key) { input.HandleEvent(Key(TEvent::kKeyDown, key)); }
    void KeyUp(int key) { input.HandleEvent(Key(TEvent::kKeyUp, key)); }
    // As the application takes the activation event.
    void Focus(bool active) {
        host.active = active;
        input.ReleaseOnFocusChange();
    }
    // The game is frozen while the window is inactive: no update reads or moves the states.
    void Frame() {
        if (!host.active) return;
        for (int b = 0; b < 2; ++b) {
            const int state = input.mMouseButtonStates[b];
            if (state == cInputManager::kPressed || state == cInputManager::kReleased)
                seen[b] += std::string(state == cInputManager::kPressed ? "press" : "release") + "@" +
                           std::to_string(input.mMouseX) + "," + std::to_string(input.mMouseY) + " ";
        }
        for (const auto& [key, name] : kWatchedKeys) {
            const int state = input.mKeyStates[cInputManager::GetKeyIndex(key)];
            if (state == cInputManager::kPressed || state == cInputManager::kReleased)
                seenKeys += std::string(name) + (state == cInputManager::kPressed ? "-press " : "-release ");
        }
        input.Frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    // The keys that answer boxes, skip scenes and leave the title.
    static constexpr std::pair<int, const char*> kWatchedKeys[] = {
        {TEvent::kEnter, "Enter"}, {TEvent::kEscape, "Escape"}, {' ', "Space"}};
    static int KeyCode(const std::string& name) {
        for (const auto& [key, keyName] : kWatchedKeys)
            if (name == keyName) return key;
        ADD_FAILURE() << "no key " << name;
        return 0;
    }

    RecordingInputManager input;
    FakeHost host;
    std::string seen[2];   // left, right: each change an update saw, with where the pointer was
    std::string seenKeys;  // each change of a watched key an update saw
};

struct stTimingRow {
    const char* name;
    const char* play;  // m x y, d, u, D, U (right), k+ k- key (Enter, Escape, Space), f0 f1 (focus), | ends a frame
    const char* left;
    const char* right;
    stIntPoint pointer;  // where the pointer is once all has been seen
    const char* keys = "";
};

// Hands one word of a script (and the words it takes) to the player.
void PlayWord(FramePlayer& player, const std::string& w, std::istream& words) {
    if (w == "|") player.Frame();
    else if (w == "m") {
        int x = 0, y = 0;
        words >> x >> y;
        player.Move(x, y);
    } else if (w == "d") player.Down();
    else if (w == "u") player.Up();
    else if (w == "D") player.RightDown();
    else if (w == "U") player.RightUp();
    else if (w == "k+" || w == "k-") {
        std::string key;
        words >> key;
        w == "k+" ? player.KeyDown(FramePlayer::KeyCode(key)) : player.KeyUp(FramePlayer::KeyCode(key));
    } else if (w == "f0" || w == "f1") player.Focus(w == "f1");
    else ADD_FAILURE() << "bad word " << w;
}

void Play(FramePlayer& player, const std::string& script) {
    std::istringstream words(script);
    for (std::string w; words >> w;) PlayWord(player, w, words);
}

} // namespace

// However the events of a frame fall, every press is seen where it was pressed and every
// release where it was released, each by an update of its own; a pointer that moves on at once
// does not take a release with it (which lost the click on what it was released over). The
// focus going while a button is held lets it go there: the drag it holds ends, and the moves
// that came after wait until the game has seen that release.
TEST(cInputManager, EveryButtonChangeIsSeenWhereItHappened) {
    const stTimingRow rows[] = {
        {"a release, then the pointer away two frames later", "m 5 5 | d | | u | | m 90 90 |", "press@5,5 release@5,5 ",
         "", {90, 90}},
        {"a release, then the pointer away a frame later", "m 5 5 | d | | u | m 90 90 |", "press@5,5 release@5,5 ", "",
         {90, 90}},
        {"a release and the pointer away in one frame", "m 5 5 | d | | u m 90 90 |", "press@5,5 release@5,5 ", "",
         {90, 90}},
        {"onto it, press, release and away in one frame", "m 9 9 | m 5 5 d u m 90 90 |", "press@5,5 release@5,5 ", "",
         {90, 90}},
        {"a press and the pointer away in one frame", "m 5 5 | d m 90 90 | | u |", "press@5,5 release@90,90 ", "",
         {90, 90}},
        {"two clicks in one frame, the second elsewhere", "m 5 5 d u m 40 40 d u m 90 90 |",
         "press@5,5 release@5,5 press@40,40 release@40,40 ", "", {90, 90}},
        {"a right click and the pointer away in one frame", "m 5 5 | D U m 90 90 |", "", "press@5,5 release@5,5 ",
         {90, 90}},
        {"both buttons, released apart, the pointer between", "m 5 5 | d D | u m 20 20 U m 90 90 |",
         "press@5,5 release@5,5 ", "press@5,5 release@20,20 ", {90, 90}},
        {"the focus goes during a drag; the release and moves come later", "m 5 5 | d | m 30 30 | | f0 m 60 60 u | f1 m 90 90 |",
         "press@5,5 release@30,30 ", "", {90, 90}},
        {"the focus goes in the frame of a move of the drag", "m 5 5 | d | m 30 30 f0 | u f1 m 90 90 |",
         "press@5,5 release@30,30 ", "", {90, 90}},
        {"the focus goes before the release was seen", "m 5 5 | d | u f0 m 60 60 | f1 m 90 90 |",
         "press@5,5 release@5,5 ", "", {90, 90}},
        {"the focus goes and comes back in one frame during a drag", "m 5 5 | d | m 30 30 | f0 f1 m 90 90 |",
         "press@5,5 release@30,30 ", "", {90, 90}},
        {"a right drag loses the focus", "m 5 5 | D | m 30 30 | f0 | U f1 m 90 90 |", "", "press@5,5 release@30,30 ",
         {90, 90}},
        {"the focus goes with no button down: moves are not held", "m 5 5 | f0 m 60 60 | f1 | m 90 90 | d u |",
         "press@90,90 release@90,90 ", "", {90, 90}},
        // The left button is deaf while the window is inactive; a press that focuses the window
        // after its activation counts.
        {"a click while inactive", "f0 m 5 5 d u | f1 | m 7 7 d | u |", "press@7,7 release@7,7 ", "", {7, 7}},
        // A key is seen as a button is: a tap within a frame pressed by one update and released by
        // the next, every change by an update of its own. A key still down as the focus goes is
        // forgotten without a release (the window never hears it go up), but what the hand did
        // before stays to be seen.
        {"Enter tapped within a frame", "k+ Enter k- Enter |", "", "", {0, 0}, "Enter-press Enter-release "},
        {"Escape tapped within a frame with a click", "m 5 5 | k+ Escape d u k- Escape m 90 90 |",
         "press@5,5 release@5,5 ", "", {90, 90}, "Escape-press Escape-release "},
        {"Space tapped within a frame", "k+ Space k- Space | | |", "", "", {0, 0}, "Space-press Space-release "},
        {"Enter tapped twice within a frame", "k+ Enter k- Enter k+ Enter k- Enter |", "", "", {0, 0},
         "Enter-press Enter-release Enter-press Enter-release "},
        {"a held Space let go and pressed again within a frame", "k+ Space | | k- Space k+ Space | | k- Space |", "",
         "", {0, 0}, "Space-press Space-release Space-press Space-release "},
        {"Enter and Escape tapped across each other within a frame", "k+ Enter k+ Escape k- Enter k- Escape |", "", "",
         {0, 0}, "Enter-press Escape-press Enter-release Escape-release "},
        {"a tap, then the focus goes, within a frame", "k+ Escape k- Escape f0 | f1 |", "", "", {0, 0},
         "Escape-press Escape-release "},
        {"a key let go, then the focus goes, within a frame", "k+ Enter | | k- Enter f0 | f1 |", "", "", {0, 0},
         "Enter-press Enter-release "},
        {"a key held as the focus goes", "k+ Enter | | f0 | k- Enter f1 |", "", "", {0, 0}, "Enter-press "},
        {"a key pressed as the focus goes", "k+ Enter f0 | f1 k- Enter |", "", "", {0, 0}, ""},
    };
    int failed = 0;
    for (const stTimingRow& row : rows) {
        SCOPED_TRACE(row.name);
        FramePlayer player;
        Play(player, row.play);
        if (!player.host.active) player.Focus(true);
        player.Frames(4);
        const bool ok = player.seen[0] == row.left && player.seen[1] == row.right &&
                        player.input.mMouseX == row.pointer.x && player.input.mMouseY == row.pointer.y &&
                        player.seenKeys == row.keys;
        failed += !ok;
        EXPECT_EQ(player.seen[0], row.left);
        EXPECT_EQ(player.seen[1], row.right);
        EXPECT_EQ((stIntPoint{player.input.mMouseX, player.input.mMouseY}), row.pointer);
        EXPECT_EQ(player.seenKeys, row.keys);
    }
    EXPECT_EQ(failed, 0) << "rows failed of " << std::size(rows);
}

namespace {

// A hand played into a player word by word (the words of Play), writing down each change of the
// buttons the game is to see and where: the left button is deaf while the window is inactive,
// and the focus going lets a held button go where the pointer is.
struct stHand {
    explicit stHand(FramePlayer& p) : player(p) {}

    // Plays one word; false when it reached nothing (the left button while inactive).
    bool Word(const std::string& w, std::istream& words) {
        if (w == "m") {
            words >> x >> y;
            player.Move(x, y);
            return true;
        }
        if (w == "d" || w == "u" || w == "D" || w == "U") {
            const int b = (w == "D" || w == "U") ? 1 : 0;
            const bool down = w == "d" || w == "D";
            const bool heard = b == 1 || active;
            if (heard && gameDown[b] != down) Change(b, down);
            std::istringstream none;
            PlayWord(player, w, none);
            return heard;
        }
        if (w == "f0" || w == "f1") {
            active = w == "f1";
            for (int b = 0; b < 2; ++b)
                if (gameDown[b]) Change(b, false);
        }
        PlayWord(player, w, words);
        return true;
    }
    void Play(const std::string& script) {
        std::istringstream words(script);
        for (std::string w; words >> w;) Word(w, words);
    }
    void Change(int b, bool down) {
        made[b] += std::string(down ? "press" : "release") + "@" + std::to_string(x) + "," + std::to_string(y) + " ";
        gameDown[b] = down;
    }

    FramePlayer& player;
    std::string made[2];  // left, right
    bool gameDown[2] = {};
    bool active = true;
    int x = 0, y = 0;
};

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Whether the changes seen are whole clicks (a press, then its release) taken in order from the
// changes made, each where it was made.
bool WholeClicksOf(const std::string& seen, const std::string& made) {
    const std::vector<std::string> s = Words(seen), m = Words(made);
    if (s.size() % 2 != 0) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].rfind(i % 2 == 0 ? "press@" : "release@", 0) != 0) return false;
    size_t at = 0;
    for (const std::string& w : m)
        if (at < s.size() && w == s[at]) ++at;
    return at == s.size();
}

// The kind of event a word of a script is, as the input sees it.
std::string KindOf(const std::string& w) {
    if (w == "m") return "move";
    if (w == "d" || w == "D") return "press";
    if (w == "u" || w == "U") return "release";
    return "let-go";  // the focus going or coming lets the buttons go
}

// One click of a burst on the hall's drawer (x is 120 or 121 by turns), as script words.
using ClickShape = std::string (*)(int i, int n);
std::string X(int i, int dx = 0) { return std::to_string(120 + i % 2 + dx); }
std::string MovePressMoveRelease(int i, int) { return "m " + X(i) + " 335 d m " + X(i, 1) + " 335 u "; }
std::string PressMoveRelease(int i, int) { return "d m " + X(i) + " 335 u "; }
std::string MovePressRelease(int i, int) { return "m " + X(i) + " 335 d u "; }
std::string PressRelease(int, int) { return "d u "; }
std::string RightMovePressMoveRelease(int i, int) { return "m " + X(i) + " 335 D m " + X(i, 1) + " 335 U "; }
std::string LeftAndRightByTurns(int i, int n) {
    return i % 2 ? RightMovePressMoveRelease(i, n) : MovePressMoveRelease(i, n);
}
std::string BothButtons(int i, int) { return "m " + X(i) + " 335 d D m " + X(i, 1) + " 335 U u "; }
// The focus goes with the button down: the window never hears the release.
std::string LetGoByTheFocusAfterAMove(int i, int) { return "m " + X(i) + " 335 d m " + X(i, 1) + " 335 f0 u f1 "; }
std::string LetGoByTheFocus(int i, int) { return "m " + X(i) + " 335 d f0 u f1 "; }
std::string RightLetGoByTheFocus(int i, int) { return "m " + X(i) + " 335 D m " + X(i, 1) + " 335 f0 U f1 "; }
std::string AFocusLossInTheMiddle(int i, int n) {
    return i == n / 2 ? LetGoByTheFocus(i, n) : MovePressMoveRelease(i, n);
}

} // namespace

// Quick clicks all handed in before one update, as during a stalled frame, then the hand moves on
// with the buttons up. However many there are, no button is left held and no press is seen without
// its release: each click is seen, press and release at their own places, up to what a hand can
// make; past that whole clicks are left out (a log line says so), never a release alone, nor the
// release the focus going makes. The shapes put the first event past that limit after a press,
// after a move, after a release and on a let-go.
TEST(cInputManager, ABurstOfClicksBeforeOneUpdateLeavesNoButtonHeld) {
    const struct {
        const char* name;
        ClickShape click;
    } shapes[] = {
        {"a move, a press, a move of a pixel, a release", MovePressMoveRelease},
        {"a press, a move of a pixel, a release", PressMoveRelease},
        {"a move, a press, a release", MovePressRelease},
        {"a press and a release", PressRelease},
        {"the right button: a move, a press, a move, a release", RightMovePressMoveRelease},
        {"left and right clicks by turns", LeftAndRightByTurns},
        {"both buttons in each click", BothButtons},
        {"each let go by the focus going after a move", LetGoByTheFocusAfterAMove},
        {"each let go by the focus going", LetGoByTheFocus},
        {"each right press let go by the focus going", RightLetGoByTheFocus},
        {"the middle click let go by the focus going", AFocusLossInTheMiddle},
    };
    std::vector<int> counts;
    for (int n = 1; n <= 40; ++n) counts.push_back(n);
    for (int n : {50, 64, 100, 200, 500}) counts.push_back(n);
    std::set<std::string> cutAfter, cutOn;  // the kinds of event before the cut, and at it
    int failed = 0, rows = 0;
    for (const auto& shape : shapes) {
        for (int n : counts) {
            SCOPED_TRACE(std::string(shape.name) + ", " + std::to_string(n) + " clicks");
            ++rows;
            FramePlayer player;
            stHand hand(player);
            hand.Play("m 300 300 |");
            LogCapture log;
            bool cut = false;
            std::string last;
            for (int i = 0; i < n; ++i) {
                std::istringstream words(shape.click(i, n));
                for (std::string w; words >> w;) {
                    const bool heard = hand.Word(w, words);
                    if (!cut && log.Contains("input: more than")) {
                        cut = true;
                        cutAfter.insert(last);
                        cutOn.insert(KindOf(w));
                    }
                    if (heard) last = KindOf(w);
                }
            }
            // The hand moves right, the buttons up.
            hand.Play("m 200 335 |");
            player.Frames(250);
            hand.Play("m 280 335 | |");
            bool ok = player.input.mMouseX == 280 && player.input.mMouseY == 335;
            for (int b = 0; b < 3; ++b)
                ok = ok && player.input.mMouseButtonStates[b] == cInputManager::kUp && player.input.mRawMouseButtons[b] == 0;
            for (int b = 0; b < 2; ++b)
                ok = ok && (cut ? WholeClicksOf(player.seen[b], hand.made[b]) : player.seen[b] == hand.made[b]);
            if (!ok && ++failed <= 5) {
                EXPECT_EQ((stIntPoint{player.input.mMouseX, player.input.mMouseY}), (stIntPoint{280, 335}));
                for (int b = 0; b < 3; ++b) EXPECT_EQ(player.input.mMouseButtonStates[b], cInputManager::kUp) << "button " << b;
                for (int b = 0; b < 2; ++b) {
                    if (cut)
                        EXPECT_TRUE(WholeClicksOf(player.seen[b], hand.made[b]))
                            << player.seen[b] << "\nmade: " << hand.made[b];
                    else
                        EXPECT_EQ(player.seen[b], hand.made[b]);
                }
            }
        }
    }
    EXPECT_EQ(failed, 0) << "rows failed of " << rows;
    EXPECT_EQ(cutAfter, (std::set<std::string>{"let-go", "move", "press", "release"}));
    EXPECT_TRUE(cutOn.count("let-go")) << "no burst is cut at a let-go";
}

// Enter and Alt in every order a hand can press and let go of them, each SDL event translated as
// the main loop does and followed by an update, then a tap of Enter alone. Enter is seen pressed
// only where it went down without Alt (with Alt it switches the display mode instead), never
// stays held once let go of, whatever Alt did meanwhile; its release without a press seen changes
// nothing; and the next tap is seen.
TEST(cInputManager, EnterAndAltInAnyOrderLeaveEnterAsTheHandLeftIt) {
    struct Case {
        const char* hand;      // A/a Alt down/up, E/e Enter down/up
        const char* expected;  // Enter's state after each update, then after the tap's two and one more
    };
    const Case cases[] = {
        {"AEae", "0000 210"}, {"AEea", "0000 210"}, {"AaEe", "0021 210"},
        {"EAae", "2331 210"}, {"EAea", "2310 210"}, {"EeAa", "2100 210"},
    };
    const int enter = cInputManager::GetKeyIndex(TEvent::kEnter);
    const int alt = cInputManager::GetKeyIndex(TEvent::kAltKey);
    int failed = 0;
    for (const Case& c : cases) {
        RecordingInputManager input;
        bool altDown = false;
        std::string seen;
        const auto send = [&](bool down, int sym) {
            if (sym == SDLK_LALT) altDown = down;
            SDL_Event sdl{};
            sdl.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            sdl.key.keysym.sym = sym;
            sdl.key.keysym.mod = Uint16(altDown ? KMOD_LALT : KMOD_NONE);
            TEvent event;
            if (GX50::TEventTranslator::Translate(sdl, event) && event.mType != TEvent::kToggleFullscreen)
                input.HandleEvent(event);
            input.Frame();
            seen += std::to_string(input.mKeyStates[enter]);
        };
        for (const char* k = c.hand; *k; ++k)
            send(*k == 'A' || *k == 'E', *k == 'A' || *k == 'a' ? SDLK_LALT : SDLK_RETURN);
        seen += ' ';
        send(true, SDLK_RETURN);
        send(false, SDLK_RETURN);
        input.Frame();
        seen += std::to_string(input.mKeyStates[enter]);
        if (seen != c.expected || input.mKeyStates[alt] != cInputManager::kUp) {
            ++failed;
            ADD_FAILURE() << c.hand << ": Enter " << seen << ", expected " << c.expected << "; Alt "
                          << input.mKeyStates[alt];
        }
    }
    EXPECT_EQ(failed, 0) << "rows failed of " << std::size(cases);
}

// A key tapped over and over within one frame: each tap is seen, pressed by one update and
// released by the next, up to what a hand can make; past that whole taps are left out, never a
// release alone; a key held at the end is seen held.
TEST(cInputManager, KeyTapsWithinAFrameAreSeenTapByTap) {
    int failed = 0, rows = 0;
    for (const int key : {int(TEvent::kEnter), int(TEvent::kEscape), int(' ')}) {
        for (int taps = 1; taps <= 40; ++taps) {
            for (const bool heldAtTheEnd : {false, true}) {
                SCOPED_TRACE(std::to_string(key) + ": " + std::to_string(taps) + " taps" + (heldAtTheEnd ? ", then held" : ""));
                ++rows;
                RecordingInputManager input;
                LogCapture log;
                const int index = cInputManager::GetKeyIndex(key);
                for (int i = 0; i < taps; ++i) {
                    input.HandleEvent(Key(TEvent::kKeyDown, key));
                    input.HandleEvent(Key(TEvent::kKeyUp, key));
                }
                if (heldAtTheEnd) input.HandleEvent(Key(TEvent::kKeyDown, key));
                std::string seen;
                for (int frame = 0; frame < 100; ++frame) {
                    input.Frame();
                    seen += std::to_string(input.mKeyStates[index]);
                }
                // Pressed and released by turns, then up (or pressed and held).
                const size_t shown = seen.find_first_not_of("21");
                const std::string changes = seen.substr(0, shown);
                std::string expected;
                for (size_t i = 0; i < changes.size(); ++i) expected += i % 2 ? "1" : "2";
                const bool cut = log.Contains("input: more than");
                const size_t tapsShown = changes.size() / 2;
                const bool ok = changes == expected && !changes.empty() &&
                                seen.substr(shown) == std::string(seen.size() - shown, heldAtTheEnd ? '3' : '0') &&
                                (heldAtTheEnd ? changes.size() % 2 == 1 : changes.size() % 2 == 0) &&
                                (cut ? tapsShown >= 1 : tapsShown == size_t(taps));
                if (!ok && ++failed <= 3) ADD_FAILURE() << "states by update: " << seen << (cut ? " (logged)" : "");
            }
        }
    }
    EXPECT_EQ(failed, 0) << "rows failed of " << rows;
}

// Random hands: moves, presses and releases of both buttons, taps and holds of Enter, Escape and
// Space, bursts of quick clicks within a frame, the focus going and coming, and frames, in any
// mix. What must always hold: each button's and key's changes are seen in the order they were
// made, each button's where the pointer was when it was made (the focus going counts as the
// release of a held button), and once the hand rests the pointer is where it was last moved to.
// Past what a hand makes within a frame (a burst), whole clicks may be left out, only those.
TEST(cInputManager, RandomHandsAreSeenChangeByChangeWhereTheyHappened) {
    const ClickShape bursts[] = {MovePressMoveRelease, PressMoveRelease, RightMovePressMoveRelease, BothButtons,
                                 LetGoByTheFocusAfterAMove, RightLetGoByTheFocus, AFocusLossInTheMiddle};
    int failedSeeds = 0, cutSeeds = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        auto roll = [&random](unsigned n) { return unsigned(random() % n); };
        FramePlayer player;
        stHand hand(player);
        bool handDown[2] = {};
        bool keyDown[3] = {};
        std::string madeKeys[3];
        std::string trace;
        LogCapture log;
        auto play = [&](const std::string& words) {
            trace += words;
            hand.Play(words);
        };
        auto key = [&](int k, bool down) {
            const std::string name = FramePlayer::kWatchedKeys[k].second;
            keyDown[k] = down;
            madeKeys[k] += name + (down ? "-press " : "-release ");
            play((down ? "k+ " : "k- ") + name + " ");
        };
        for (int step = 0; step < 160; ++step) {
            const unsigned what = roll(100);
            if (what < 32) {
                play("| ");
            } else if (what < 58) {
                play("m " + std::to_string(roll(100)) + " " + std::to_string(roll(100)) + " ");
            } else if (what < 84) {
                const int b = what < 76 ? 0 : 1;
                handDown[b] = !handDown[b];
                play(b == 0 ? (handDown[b] ? "d " : "u ") : (handDown[b] ? "D " : "U "));
            } else if (what < 92) {
                // Keys reach a window only while it is active.
                const int k = int(roll(3));
                if (hand.active) key(k, !keyDown[k]);
            } else if (what < 94) {
                // Quick clicks, as a stalled frame gathers them, made with the buttons and keys up
                // (some let go by the focus going).
                if (!hand.active || handDown[0] || handDown[1] || keyDown[0] || keyDown[1] || keyDown[2]) continue;
                const ClickShape shape = bursts[roll(std::size(bursts))];
                const int n = 10 + int(roll(40));
                std::string words;
                for (int i = 0; i < n; ++i) words += shape(i, n);
                play(words);
            } else {
                // The keys go up as the focus goes (the hand on Alt and Tab aside).
                for (int k = 0; k < 3; ++k)
                    if (keyDown[k]) key(k, false);
                play(hand.active ? "f0 " : "f1 ");
            }
        }
        // The hand lets go and rests, the window active.
        for (int k = 0; k < 3; ++k)
            if (keyDown[k]) key(k, false);
        if (!hand.active) play("f1 ");
        if (handDown[0]) play("u ");
        if (handDown[1]) play("U ");
        // Each change held back takes a frame of its own to be seen.
        player.Frames(300);
        SCOPED_TRACE("played: " + trace);
        const bool cut = log.Contains("input: more than");
        cutSeeds += cut;
        bool ok = player.input.mMouseX == hand.x && player.input.mMouseY == hand.y;
        for (int b = 0; b < 2; ++b)
            ok = ok && (cut ? WholeClicksOf(player.seen[b], hand.made[b]) : player.seen[b] == hand.made[b]);
        std::string seenKeys[3];
        for (const std::string& w : Words(player.seenKeys))
            for (int k = 0; k < 3; ++k)
                if (w.rfind(std::string(FramePlayer::kWatchedKeys[k].second) + "-", 0) == 0) seenKeys[k] += w + " ";
        for (int k = 0; k < 3; ++k) ok = ok && seenKeys[k] == madeKeys[k];
        if (!ok && ++failedSeeds <= 3) {
            for (int b = 0; b < 2; ++b) {
                if (cut) EXPECT_TRUE(WholeClicksOf(player.seen[b], hand.made[b])) << player.seen[b] << "\nmade: " << hand.made[b];
                else EXPECT_EQ(player.seen[b], hand.made[b]);
            }
            for (int k = 0; k < 3; ++k) EXPECT_EQ(seenKeys[k], madeKeys[k]);
            EXPECT_EQ((stIntPoint{player.input.mMouseX, player.input.mMouseY}), (stIntPoint{hand.x, hand.y}));
        }
    }
    EXPECT_EQ(failedSeeds, 0) << "of 300 seeds";
    // The bursts reach past what a hand makes in some seeds, not in all.
    EXPECT_GT(cutSeeds, 0);
    EXPECT_LT(cutSeeds, 300);
}
