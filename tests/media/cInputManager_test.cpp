#include "media/cInputManager.h"

#include "framework/TEvent.h"
#include "media/cInputHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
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
        // frames; S went down and up before the update and so is not seen at all.
        {{Key(TEvent::kKeyDown, 'A'), Key(TEvent::kKeyDown, 'S'), Key(TEvent::kKeyUp, 'S')}, {0, 0}, {2, 0}},
        {{Key(TEvent::kKeyDown, 'A')}, {}, {3, 0}},  // a repeat changes nothing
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
        input.Frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    RecordingInputManager input;
    FakeHost host;
    std::string seen[2];  // left, right: each change an update saw, with where the pointer was
};

struct stTimingRow {
    const char* name;
    const char* play;  // m x y, d, u, D, U (right), f0 f1 (focus), | ends a frame
    const char* left;
    const char* right;
    stIntPoint pointer;  // where the pointer is once all has been seen
};

void Play(FramePlayer& player, const std::string& script) {
    std::istringstream words(script);
    for (std::string w; words >> w;) {
        if (w == "|") player.Frame();
        else if (w == "m") {
            int x = 0, y = 0;
            words >> x >> y;
            player.Move(x, y);
        } else if (w == "d") player.Down();
        else if (w == "u") player.Up();
        else if (w == "D") player.RightDown();
        else if (w == "U") player.RightUp();
        else if (w == "f0" || w == "f1") player.Focus(w == "f1");
        else ADD_FAILURE() << "bad word " << w;
    }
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
    };
    int failed = 0;
    for (const stTimingRow& row : rows) {
        SCOPED_TRACE(row.name);
        FramePlayer player;
        Play(player, row.play);
        if (!player.host.active) player.Focus(true);
        player.Frames(4);
        const bool ok = player.seen[0] == row.left && player.seen[1] == row.right &&
                        player.input.mMouseX == row.pointer.x && player.input.mMouseY == row.pointer.y;
        failed += !ok;
        EXPECT_EQ(player.seen[0], row.left);
        EXPECT_EQ(player.seen[1], row.right);
        EXPECT_EQ((stIntPoint{player.input.mMouseX, player.input.mMouseY}), row.pointer);
    }
    EXPECT_EQ(failed, 0) << "rows failed of " << std::size(rows);
}

// Random hands: moves, presses and releases of both buttons, the focus going and coming, and
// frames, in any mix. What must always hold: each button's changes are seen in the order they
// were made, each where the pointer was when it was made (the focus going counts as the release
// of a held button), and once the hand rests the pointer is where it was last moved to.
TEST(cInputManager, RandomHandsAreSeenChangeByChangeWhereTheyHappened) {
    int failedSeeds = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        auto roll = [&random](unsigned n) { return unsigned(random() % n); };
        FramePlayer player;
        std::string made[2];       // each change the game was told of, and where
        bool gameDown[2] = {};     // the game's idea of each button
        bool handDown[2] = {};
        bool active = true;
        int x = 0, y = 0;
        std::string trace;
        auto change = [&](int b, bool down) {
            made[b] += std::string(down ? "press" : "release") + "@" + std::to_string(x) + "," + std::to_string(y) + " ";
            gameDown[b] = down;
        };
        for (int step = 0; step < 160; ++step) {
            const unsigned what = roll(100);
            if (what < 35) {
                trace += "| ";
                player.Frame();
            } else if (what < 65) {
                x = int(roll(100));
                y = int(roll(100));
                trace += "m " + std::to_string(x) + " " + std::to_string(y) + " ";
                player.Move(x, y);
            } else if (what < 94) {
                const int b = what < 84 ? 0 : 1;
                handDown[b] = !handDown[b];
                trace += b == 0 ? (handDown[b] ? "d " : "u ") : (handDown[b] ? "D " : "U ");
                // The left button is deaf while the window is inactive.
                if ((b == 1 || active) && gameDown[b] != handDown[b]) change(b, handDown[b]);
                if (b == 0) handDown[b] ? player.Down() : player.Up();
                else handDown[b] ? player.RightDown() : player.RightUp();
            } else {
                active = !active;
                trace += active ? "f1 " : "f0 ";
                for (int b = 0; b < 2; ++b)
                    if (gameDown[b]) change(b, false);
                player.Focus(active);
            }
        }
        // The hand lets go and rests, the window active.
        if (!active) {
            player.Focus(true);
            for (int b = 0; b < 2; ++b)
                if (gameDown[b]) change(b, false);
        }
        if (handDown[0]) {
            if (gameDown[0]) change(0, false);
            player.Up();
        }
        if (handDown[1]) {
            if (gameDown[1]) change(1, false);
            player.RightUp();
        }
        // Each change held back takes a frame of its own to be seen.
        player.Frames(200);
        SCOPED_TRACE("played: " + trace);
        const bool ok = player.seen[0] == made[0] && player.seen[1] == made[1] && player.input.mMouseX == x &&
                        player.input.mMouseY == y;
        if (!ok && ++failedSeeds <= 3) {
            EXPECT_EQ(player.seen[0], made[0]);
            EXPECT_EQ(player.seen[1], made[1]);
            EXPECT_EQ((stIntPoint{player.input.mMouseX, player.input.mMouseY}), (stIntPoint{x, y}));
        }
    }
    EXPECT_EQ(failedSeeds, 0) << "of 300 seeds";
}
