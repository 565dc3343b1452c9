// Every board of the demo played by seeded random input through the whole program, as players
// play who do not wait: clicks and drags on its pieces and controls and on the interface (the
// reset, the back arrow then the door again, the in-game menu with Resume, Main menu then Play,
// Quit then a new start, the hint, right clicks), drags that end anywhere (on the bare board, on
// the interface, beyond the window), in bursts of one to four inputs 0 to 40
// frames apart, so that input lands inside the board's animations. Once each burst has come to
// rest, what must always hold is checked (DemoBoardRules.h): every piece drawn where the board's
// state puts it, nothing lost or doubled, nothing moved that the input did not move (besides
// what a save or a leave puts down), a win only on a solved layout and a win shown. At the end
// the board is won by hand from where it stands.
//
// Every choice of input comes from the seed alone, so that a seed replays the same input
// whatever the game makes of it; a failure names the board, the seed and the burst, and lists
// the input so far. A seed that found a fault is kept as a row of kFixedRows.
//
// Settings (environment): KV_BOARD_SEEDS, the seeds played per board beyond the fixed rows
// (default 2); KV_BOARD_FIRST_SEED, the first of them (default 1); KV_BOARD_BURSTS, the bursts
// of one seed (default 12); KV_BOARD_GO_ON=1 plays a seed on past a failure, to see what else it
// finds; KV_BOARD_LOG=1 prints the input of every seed played.
#include "DemoBoardRules.h"
#include "DemoBoards.h"

#include "framework/TEvent.h"
#include "framework/TPlatform.h"
#include "game/cGameController.h"
#include "media/cInputManager.h"
#include "scene/cObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace DemoBoards;
using BoardRules::stHeard;

struct stRandomCase {
    const stBoard* board;
    const char* name;
    unsigned seed;
    int bursts;
    // Drags end between board targets only, as they did when the row's fault was found; else
    // a drag may end anywhere (the bare board, the interface, beyond the window).
    bool targetsOnly = false;
};

void PrintTo(const stRandomCase& c, std::ostream* os) { *os << c.name << " seed " << c.seed; }

// One input of a burst, every number of it drawn from the seed whatever the input is, so that
// the stream of draws never depends on the game.
struct stInput {
    enum Kind { kClick, kDrag, kRight, kReset, kLeave, kResume, kMainMenu, kQuit, kHint, kAnywhere, kRub, kKinds };
    Kind kind = kClick;
    unsigned a = 0, b = 0;       // targets (indices of the rules' list)
    float ax = 0, ay = 0;        // where in target a (fractions of its rectangle), or anywhere
    float bx = 0, by = 0;
    int settle = 1;              // frames from the mouse's arrival to the press
    int hold = 0;                // frames the button stays down
    int segments = 1;            // mouse moves of a drag
    int gap = 0;                 // frames after the input
    // Where a drag ends (unless the row keeps drags between targets): 0 to 3 a board target,
    // 4 anywhere in the picture, 5 a control of the interface or the top edge, 6 beyond the
    // window; e is the point or the control.
    int end = 0;
    float ex = 0, ey = 0;
    unsigned e = 0;
};

// The draws of one input: where a drag ends comes from a generator of its own, so that the
// rows kept before drags could end anywhere draw the rest as they did.
stInput Draw(std::mt19937& random, std::mt19937& ends, const std::vector<int>& weights) {
    stInput in;
    int total = 0;
    for (int w : weights) total += w;
    int pick = int(random() % unsigned(total));
    for (size_t k = 0; k < weights.size(); ++k) {
        if (pick < weights[k]) {
            in.kind = stInput::Kind(k);
            break;
        }
        pick -= weights[k];
    }
    auto fraction = [&random] { return 0.25f + 0.5f * float(random() % 1000u) / 1000.0f; };
    in.a = random();
    in.b = random();
    in.ax = fraction();
    in.ay = fraction();
    in.bx = fraction();
    in.by = fraction();
    in.settle = 1 + int(random() % 3u);
    in.hold = int(random() % 4u);
    in.segments = 1 + int(random() % 8u);
    in.gap = int(random() % 41u);
    in.end = int(ends() % 7u);
    in.ex = float(ends() % 1000u) / 1000.0f;
    in.ey = float(ends() % 1000u) / 1000.0f;
    in.e = ends();
    return in;
}

int Setting(const char* name, int fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end && !*end && value >= 0 && value < 100000 ? int(value) : fallback;
}

class DemoBoardsRandom : public DemoBoards::Fixture, public ::testing::WithParamInterface<stRandomCase> {
protected:
    void SetUp() override {
        DemoBoards::Fixture::SetUp();
        board = GetParam().board;
        rules = BoardRules::MakeRules(*board);
        ASSERT_NE(rules, nullptr) << board->location;
    }

    BoardRules::View View() const { return {app.get(), board}; }
    cObject* OnBoard(const std::string& name) const { return Find(board->location, name); }
    bool AtBoard() const {
        return Controller()->GetCurrentLocationName() == board->location && !Controller()->IsLocationChangePending();
    }
    bool Won() const { return Controller()->GetFlag(board->flag); }
    // The program's generators drawn from the seed: a start seeds them from the clock.
    void Reseed() {
        app->mRandom.Seed(GetParam().seed);
        Controller()->mRandom.Seed(GetParam().seed);
    }
    // The name of what the mouse is over, as the rules know it: the nearest of it and its
    // ancestors that the rules or the interface name.
    std::string Hovered() const {
        const cObject* object = Controller()->mHoverObject;
        static const std::set<std::string> interface{"minigame_reset", "hint", "minigame_skip", "menu_btn", "map_btn"};
        const std::vector<std::string> targets = rules->Targets(View());
        for (const cObject* o = object; o; o = o->GetParent())
            if (interface.count(o->name) || std::find(targets.begin(), targets.end(), o->name) != targets.end())
                return rules->Alias(View(), o->name);
        return object ? object->name : std::string();
    }
    static GX50::TVec2 PointIn(cObject* object, float fx, float fy) {
        object->InvalidateTransform();
        const GX50::TRect r = object->GetBoundingRect(true);
        return GX50::TVec2(float(r.left) + fx * float(r.right - r.left), float(r.top) + fy * float(r.bottom - r.top));
    }
    static bool Clickable(cObject* object) {
        if (!BoardRules::Shown(object)) return false;
        object->InvalidateTransform();
        return !object->GetBoundingRect(true).IsEmpty();
    }

    // Whether the game's pointer is on the window pixel (x, y), as the input maps it.
    bool PointerAt(int x, int y) const {
        const cInputManager* input = app->mInputManager;
        const GX50::TMat4& m = app->mDisplayMatrix;
        return input && input->mMouseX == int(std::floor((double(x) + 0.5 - m[12]) / m[0])) &&
               input->mMouseY == int(std::floor((double(y) + 0.5 - m[13]) / m[5]));
    }
    // n frames, and more until the update of the last one had the pointer at (x, y): a move
    // that follows a quick click reaches the game only once it has seen the click's release,
    // and what the mouse is over is read only where the game has seen it.
    void FramesSeeingPointerAt(int n, int x, int y) {
        bool seen = false;
        for (int i = 0; i < n || (!seen && i < n + 4); ++i) {
            seen = PointerAt(x, y);
            Frame();
        }
    }
    // A press at one point and a release at another, the mouse moved between them in segments.
    stHeard Press(GX50::TVec2 from, GX50::TVec2 to, const stInput& in, stHeard::Kind kind) {
        stHeard heard;
        heard.kind = kind;
        Send(GX50::TEvent::kMouseMove, int(from.x), int(from.y));
        FramesSeeingPointerAt(in.settle, int(from.x), int(from.y));
        heard.at = Hovered();
        Send(GX50::TEvent::kMouseDown, int(from.x), int(from.y));
        Frames(in.hold);
        const int segments = kind == stHeard::kDrag ? in.segments : 0;
        for (int i = 1; i <= segments; ++i) {
            const int x = int(from.x + (to.x - from.x) * float(i) / float(segments));
            const int y = int(from.y + (to.y - from.y) * float(i) / float(segments));
            Send(GX50::TEvent::kMouseMove, x, y);
            if (i < segments) Frames(1);
            else FramesSeeingPointerAt(1, x, y);
        }
        heard.to = Hovered();
        Send(GX50::TEvent::kMouseUp, int(to.x), int(to.y));
        return heard;
    }
    stHeard ClickOnObject(cObject* object, const stInput& in) {
        const GX50::TVec2 at = PointIn(object, 0.5f, 0.5f);
        return Press(at, at, in, stHeard::kClick);
    }
    // Frames until the in-game menu's button takes clicks; false when it never does.
    bool WaitForMenuButton(const char* name) {
        for (int i = 0; i < 120; ++i) {
            cObject* button = IngameMenuButton(name);
            if (button && Clickable(button) && button->enabled) return true;
            Frame();
        }
        return false;
    }

    // Plays one input; what the board heard goes to heard (nothing when the input could not be
    // made, as a board target that is not shown). Composite inputs end where they started: on
    // the board, or where the game went instead.
    void PlayInput(const stInput& in, std::vector<stHeard>& heard, std::string& log) {
        const std::vector<std::string> targets = rules->Targets(View());
        auto add = [&](const stHeard& h) {
            heard.push_back(h);
            log += h.Text() + "; ";
        };
        if (!AtBoard()) {
            log += "(not at the board); ";
            return;
        }
        switch (in.kind) {
        case stInput::kClick:
        case stInput::kDrag: {
            if (targets.empty()) return;
            // Half the clicks after a click go near it (the rules say what is near), and every
            // drag ends near where it starts.
            size_t first = in.a % targets.size();
            if (in.kind == stInput::kClick && lastTarget < targets.size() && in.b % 2 == 0)
                first = rules->Next(View(), lastTarget, in.b / 2, targets.size());
            const size_t second = rules->Next(View(), first, in.b, targets.size());
            lastTarget = first;
            cObject* from = OnBoard(targets[first]);
            if (!from || !Clickable(from)) return;
            const GX50::TVec2 a = PointIn(from, in.ax, in.ay);
            GX50::TVec2 b = a;
            if (in.kind == stInput::kDrag && (GetParam().targetsOnly || in.end < 4)) {
                cObject* to = OnBoard(targets[second]);
                if (!to || !Clickable(to)) return;
                b = PointIn(to, in.bx, in.by);
            } else if (in.kind == stInput::kDrag) {
                b = DragEnd(in);
            }
            add(Press(a, b, in, in.kind == stInput::kDrag ? stHeard::kDrag : stHeard::kClick));
            break;
        }
        case stInput::kAnywhere: {
            const GX50::TVec2 at(800.0f * in.ax, 520.0f * in.ay);
            add(Press(at, at, in, stHeard::kClick));
            break;
        }
        case stInput::kRight: {
            Send(GX50::TEvent::kMouseButton, 0, 0, GX50::TEvent::kRightDown);
            Frames(in.hold);
            Send(GX50::TEvent::kMouseButton, 0, 0, GX50::TEvent::kRightUp);
            add({stHeard::kRight, Hovered(), Hovered(), {}});
            break;
        }
        case stInput::kReset:
        case stInput::kHint: {
            cObject* button = Controller()->FindGuiObject(in.kind == stInput::kReset ? "minigame_reset" : "hint");
            if (!button || !Clickable(button)) return;
            stHeard h = ClickOnObject(button, in);
            if (h.Clicked() == "minigame_reset") h.kind = stHeard::kReset;
            if (h.Clicked() == "hint") h.kind = stHeard::kHint;
            add(h);
            break;
        }
        case stInput::kLeave: {
            const bool allowed = Controller()->mAllowInput;
            const stHeard back = Press({60, 550}, {60, 550}, in, stHeard::kClick);
            for (int i = 0; i < 120 && Controller()->GetCurrentLocationName() == board->location; ++i) Frame();
            if (Controller()->GetCurrentLocationName() == board->location) {
                // A click on the way out that did not lead out.
                add(back);
                if (allowed && Controller()->mAllowInput && back.Clicked() == BackArrow())
                    stuckAtBackArrow = true;
                return;
            }
            WaitForInput();
            Frames(in.hold * 10);
            add({stHeard::kLeave, back.at, back.to, {}});
            if (Controller()->GetCurrentLocationName() != board->room) return;
            Click(board->door.x, board->door.y);
            for (int i = 0; i < 400 && !AtBoard(); ++i) Frame();
            break;
        }
        case stInput::kResume:
        case stInput::kMainMenu:
        case stInput::kQuit: {
            cObject* menu = Controller()->FindGuiObject("menu_btn");
            if (!menu || !Clickable(menu)) return;
            const stHeard opened = ClickOnObject(menu, in);
            const char* button = in.kind == stInput::kResume ? "resume_btn"
                                 : in.kind == stInput::kMainMenu ? "to_main_menu_btn"
                                                                 : "ingame_quit_btn";
            if (!WaitForMenuButton(button)) {
                add(opened);
                return;
            }
            Frames(in.hold * 10);
            ClickOnObject(IngameMenuButton(button), in);
            Frames(2);
            if (in.kind == stInput::kResume) {
                add({stHeard::kResume, opened.at, opened.to, {}});
            } else if (in.kind == stInput::kMainMenu) {
                for (int i = 0; i < 300 && !AtTitle(); ++i) Frame();
                ASSERT_TRUE(AtTitle()) << log;
                add({stHeard::kMainMenu, opened.at, opened.to, {}});
                Frames(in.hold * 10);
                ASSERT_NO_FATAL_FAILURE(Play());
            } else {
                ASSERT_TRUE(GX50::TPlatform::IsExiting()) << log;
                add({stHeard::kQuit, opened.at, opened.to, {}});
                Shutdown();
                ASSERT_NO_FATAL_FAILURE(Start());
                Reseed();
                ASSERT_NO_FATAL_FAILURE(Play());
            }
            break;
        }
        case stInput::kRub: {
            // The mouse along a line over the painting, a frame a step.
            cObject* dust = OnBoard("dust");
            if (!dust || !Clickable(dust)) return;
            const GX50::TVec2 a = PointIn(dust, in.ax, in.ay), b = PointIn(dust, in.bx, in.by);
            const int steps = 3 * in.segments;
            for (int i = 0; i <= steps; ++i) {
                Send(GX50::TEvent::kMouseMove, int(a.x + (b.x - a.x) * float(i) / float(steps)),
                     int(a.y + (b.y - a.y) * float(i) / float(steps)));
                Frame();
            }
            add({stHeard::kRub, "dust", "dust", {}});
            break;
        }
        case stInput::kKinds: break;
        }
    }
    // Where a drag that need not end on a board target ends: anywhere in the picture, on a
    // control of the interface (the menu button, the hint, the skip, the reset, the back arrow)
    // or at the top edge where the strip shows, or beyond an edge of the window.
    GX50::TVec2 DragEnd(const stInput& in) const {
        const GX50::TVec2 picture(800.0f * in.ex, 600.0f * in.ey);
        if (in.end == 5) {
            static const char* const kControls[] = {"menu_btn", "hint", "minigame_skip", "minigame_reset"};
            const unsigned pick = in.e % 6u;
            if (pick == 4) return GX50::TVec2(60.0f, 550.0f);
            if (pick == 5) return GX50::TVec2(picture.x, 1.0f);
            cObject* control = Controller()->FindGuiObject(kControls[pick]);
            return control && Clickable(control) ? PointIn(control, 0.5f, 0.5f) : picture;
        }
        if (in.end == 6) {
            const float out = 1.0f + 60.0f * in.ey;
            switch (in.e % 4u) {
            case 0: return GX50::TVec2(-out, picture.y);
            case 1: return GX50::TVec2(800.0f + out, picture.y);
            case 2: return GX50::TVec2(picture.x, -out);
            default: return GX50::TVec2(picture.x, 600.0f + out);
            }
        }
        return picture;
    }
    bool MenuShown() const { return BoardRules::Shown(Controller()->mIngameMenu); }
    std::string BackArrow() const { return OnBoard("back") ? "back" : "cellar"; }

    // Frames until the board rests: no location change, nothing of it moving or changing, for
    // three frames in a row. False when it never rests.
    bool Settle() {
        std::string last;
        int still = 0;
        for (int i = 0; i < 900; ++i) {
            Frame();
            if (Controller()->IsLocationChangePending() || Controller()->mTransitionObject || !Controller()->mAllowInput) {
                still = 0;
                continue;
            }
            if (!AtBoard()) return true;
            const std::string now = Snapshot();
            still = now == last && !rules->Busy(View()) ? still + 1 : 0;
            last = now;
            if (still >= 3) return true;
        }
        return false;
    }
    // Where everything of the board is and how it shows; "moving" while anything animates.
    std::string Snapshot() const {
        std::ostringstream out;
        std::function<void(const cObject*)> walk = [&](const cObject* o) {
            if (BoardRules::Moving(o)) out << "moving ";
            out << o->name << BoardRules::At(o->GetPosition()) << o->GetRotation() << o->visible << o->GetOpacity();
            for (const cGraphics* g : o->GetGraphics()) out << g->IsVisible();
            for (const cObject* child : o->GetChildren()) walk(child);
        };
        if (cObject* root = Controller()->GetLocationRoot(board->location)) walk(root);
        if (const cObject* held = Controller()->mHeldObject) out << "held " << held->name;
        return out.str();
    }
    // Back to the board when the game left it: a won board closes by itself to its room, which
    // then shows the board won; a board over its room leaves the game in the room after a Play.
    void ComeBack(std::string& log) {
        WaitForInput();
        const std::string at = Controller()->GetCurrentLocationName();
        if (at == board->location) return;
        if (at == "hall" && std::string(board->room) != "hall") {
            ASSERT_NO_FATAL_FAILURE(Through(board->way, board->room)) << log;
        }
        ASSERT_EQ(Controller()->GetCurrentLocationName(), board->room) << log;
        if (Won() && board->solvedSign) {
            EXPECT_TRUE(SolvedSignShown(*board)) << board->solvedSign << "\n" << log;
        }
        log += "(back through the door); ";
        ASSERT_NO_FATAL_FAILURE(Through(board->door, board->location)) << log;
    }

    // Checks the board at rest against the layouts the inputs since the last check could leave.
    void Check(const std::set<std::string>& possible, const std::string& where, const std::string& log) {
        const BoardRules::View view = View();
        if (Won()) {
            const std::string shown = rules->WonView(view);
            EXPECT_EQ(shown, "") << where << "a won board does not show its win\n" << log;
            EXPECT_TRUE(possible.count(BoardRules::kWon))
                << where << "won, but no input could have solved the board, which holds " << rules->Read(view) << "\n" << log;
            layout = BoardRules::kWon;
            return;
        }
        const std::string now = rules->Read(view);
        const std::string drawn = rules->Drawn(view, now);
        EXPECT_EQ(drawn, "") << where << "drawn other than the board's layout " << now << "\n" << log;
        EXPECT_FALSE(rules->Solved(now)) << where << "the layout " << now << " is solved but the board is not won\n" << log;
        if (!std::any_of(possible.begin(), possible.end(), [&](const std::string& p) { return rules->Matches(p, now); })) {
            std::string could;
            for (const std::string& p : possible) could += " " + p;
            ADD_FAILURE() << where << "the layout " << now << " is none the input could leave: it could leave" << could
                          << "\n" << log;
        }
        layout = now;
    }
    // The layouts heard could leave from layout.
    std::set<std::string> Closure(const std::vector<stHeard>& heard) const {
        std::set<std::string> possible{layout};
        for (const stHeard& h : heard) {
            std::set<std::string> next = possible;
            for (const std::string& from : possible)
                for (const std::string& to : rules->After(from, h)) next.insert(to);
            possible = next;
        }
        return possible;
    }

    const stBoard* board = nullptr;
    std::unique_ptr<BoardRules::Rules> rules;
    std::string layout;
    bool stuckAtBackArrow = false;
    // The target of the last click or drag of the burst.
    size_t lastTarget = size_t(-1);
};

// The weights of the kinds of input, in stInput's order: a click on a board target, a drag
// between two, a right click, the reset, leaving by the back arrow, the menu with Resume, Main
// menu then Play, Quit then a new start (slow), the hint, a click anywhere, a rub with the brush.
std::vector<int> Weights(const stBoard& board) {
    const bool painting = std::string(board.location) == "painting";
    return {40, 14, 6, 6, 4, 4, 3, 1, 4, 8, painting ? 10 : 0};
}

TEST_P(DemoBoardsRandom, TheBoardHoldsUnderRandomInputAndIsWonByHandFromWhereItStands) {
    const stRandomCase& c = GetParam();
    std::mt19937 random(c.seed);
    std::mt19937 ends(c.seed ^ 0x9e3779b9u);
    Start();
    Reseed();
    Play();
    ASSERT_EQ(Controller()->GetCurrentLocationName(), "hall");
    ToBoard(*board);
    ASSERT_TRUE(Settle());
    rules->Learn(View());
    layout = rules->Read(View());
    std::string log = std::string(board->location) + " seed " + std::to_string(c.seed) + ": ";
    Check({layout}, "at the start: ", log);
    ASSERT_FALSE(HasFailure()) << log;

    const std::vector<int> weights = Weights(*board);
    for (int burst = 1; burst <= c.bursts; ++burst) {
        const std::string where = "burst " + std::to_string(burst) + ": ";
        log += "\n" + where;
        std::vector<stHeard> heard;
        lastTarget = size_t(-1);
        const int inputs = 1 + int(random() % 4u);
        for (int i = 0; i < inputs; ++i) {
            const stInput in = Draw(random, ends, weights);
            ASSERT_NO_FATAL_FAILURE(PlayInput(in, heard, log));
            Frames(in.gap);
            log += "+" + std::to_string(in.gap) + " ";
        }
        // A click that opened the in-game menu by the way leaves it to the player to close.
        if (MenuShown()) {
            ASSERT_TRUE(WaitForMenuButton("resume_btn")) << log;
            ClickOn(IngameMenuButton("resume_btn"), 2);
            heard.push_back({stHeard::kResume, "resume_btn", "resume_btn", {}});
            log += "(resume); ";
        }
        ASSERT_TRUE(Settle()) << where << "the board never came to rest\n" << log;
        if (!AtBoard()) {
            // A won board closed by itself: its room says so, and the board shows its win again.
            ASSERT_NO_FATAL_FAILURE(ComeBack(log));
            ASSERT_TRUE(Settle()) << log;
        }
        EXPECT_FALSE(stuckAtBackArrow) << where << "the back arrow did not lead out\n" << log;
        stuckAtBackArrow = false;
        Check(Closure(heard), where, log);
        log += "= " + layout;
        if (!Setting("KV_BOARD_GO_ON", 0)) {
            ASSERT_FALSE(HasFailure());
        }
    }

    // Won by hand from where it stands.
    log += "\nby hand: ";
    for (int move = 0; move < 60 && !Won(); ++move) {
        WaitForInput();
        stHeard next;
        ASSERT_TRUE(rules->NextMove(View(), layout, &next)) << "no way to win from " << layout << "\n" << log;
        std::vector<stHeard> heard;
        stInput in;
        in.settle = 2;
        in.hold = 1;
        in.segments = 10;
        if (next.kind == stHeard::kRub) {
            // Row by row over the whole painting.
            cObject* dust = OnBoard("dust");
            ASSERT_TRUE(dust && Clickable(dust)) << log;
            for (int row = 0; row < 10; ++row)
                for (int step = 0; step <= 20; ++step) {
                    const float fx = float(row % 2 ? 20 - step : step) / 20.0f;
                    const GX50::TVec2 at = PointIn(dust, 0.05f + 0.9f * fx, 0.05f + 0.1f * float(row));
                    Send(GX50::TEvent::kMouseMove, int(at.x), int(at.y));
                    Frame();
                }
            heard.push_back(next);
            log += next.Text() + "; ";
        } else {
            cObject* from = OnBoard(next.at);
            cObject* to = next.to.empty() ? from : OnBoard(next.to);
            ASSERT_TRUE(from && to && Clickable(from) && Clickable(to)) << next.Text() << "\n" << log;
            const GX50::TVec2 a = PointIn(from, 0.5f, 0.5f);
            const GX50::TVec2 b = next.to.empty() ? a + next.by : PointIn(to, 0.5f, 0.5f);
            const stHeard h = Press(a, b, in, next.kind);
            heard.push_back(h);
            log += h.Text() + "; ";
        }
        ASSERT_TRUE(Settle()) << log;
        if (!AtBoard()) {
            ASSERT_NO_FATAL_FAILURE(ComeBack(log));
            ASSERT_TRUE(Settle()) << log;
        }
        Check(Closure(heard), "by hand: ", log);
        ASSERT_FALSE(HasFailure());
    }
    ASSERT_TRUE(Won()) << "not won by hand\n" << log;
    EXPECT_EQ(rules->WonView(View()), "") << log;
    // A won board may close by itself to its room a moment later; else the back arrow leads there.
    for (int i = 0; i < 150 && AtBoard(); ++i) Frame();
    WaitForInput();
    if (AtBoard()) Through({60, 550}, board->room);
    ASSERT_EQ(Controller()->GetCurrentLocationName(), board->room) << log;
    if (board->solvedSign) {
        EXPECT_TRUE(SolvedSignShown(*board)) << board->solvedSign << "\n" << log;
    }
    if (Setting("KV_BOARD_LOG", 0)) std::printf("%s\n", log.c_str());
}

struct stBoardName {
    const stBoard* board;
    const char* name;
};
const stBoardName kBoardNames[] = {
    {&kStones, "Stones"},   {&kDStones, "DStones"}, {&kRings, "Rings"},       {&kVault, "Vault"},
    {&kPawns, "Pawns"},     {&kPlanar, "Planar"},   {&kStaged, "Staged"},     {&kJigsaw, "Jigsaw"},
    {&kArms, "Arms"},       {&kLock, "Lock"},       {&kTileBox, "TileBox"},   {&kPainting, "Painting"},
    {&kMatchThree, "MatchThree"},
};

// Seeds that found a fault, each played up to the burst that showed it, whatever the settings ask.
// The rows kept before drags could end anywhere keep their drags between board targets.
const stRandomCase kFixedRows[] = {
    // A second turn of a ring, or the reset, while a turn ran left balls between their places.
    {&kRings, "Rings", 3, 2, true},
    {&kVault, "Vault", 3, 2, true},
    // With a gem selected, the in-game menu's click swapped it.
    {&kMatchThree, "MatchThree", 3, 7, true},
    // The back arrow did nothing while a piece or the brush was in the hand.
    {&kStaged, "Staged", 5, 8, true},
    {&kJigsaw, "Jigsaw", 2, 7, true},
    {&kArms, "Arms", 4, 14, true},
    {&kPainting, "Painting", 6, 5, true},
    // Main menu then Play forgot the dust rubbed away.
    {&kPainting, "Painting", 10, 5, true},
    // The reset kept the selected stone.
    {&kStones, "Stones", 3, 25, true},
    {&kDStones, "DStones", 2, 13, true},
    // A new start read the pawns board from its start but drew the pawns where they stood.
    {&kPawns, "Pawns", 14, 6, true},
    // A tile let go of after a swap went back onto the tile that took its frame.
    {&kStaged, "Staged", 4, 23, true},
    // A shield dragged off the frames (here onto the menu button) stayed where it was let go of.
    {&kArms, "Arms", 3, 2},
    // A jigsaw part let go of after an exchange went back onto the part it was exchanged with;
    // one taken from a cell went back into the cell, which counted as empty.
    {&kJigsaw, "Jigsaw", 22, 2},
    {&kJigsaw, "Jigsaw", 7, 8},
};

std::vector<stRandomCase> Cases() {
    std::vector<stRandomCase> cases;
    for (const stRandomCase& row : kFixedRows)
        if (row.board) cases.push_back(row);
    const int seeds = Setting("KV_BOARD_SEEDS", 2);
    const int first = Setting("KV_BOARD_FIRST_SEED", 1);
    const int bursts = Setting("KV_BOARD_BURSTS", 12);
    for (const stBoardName& b : kBoardNames)
        for (int s = 0; s < seeds; ++s) {
            const stRandomCase row{b.board, b.name, unsigned(first + s), bursts};
            const bool kept = std::any_of(cases.begin(), cases.end(), [&row](const stRandomCase& k) {
                return k.board == row.board && k.seed == row.seed && k.bursts == row.bursts;
            });
            if (!kept) cases.push_back(row);
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Boards, DemoBoardsRandom, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<stRandomCase>& info) {
                             return std::string(info.param.name) + "_" + std::to_string(info.param.seed) + "_" +
                                    std::to_string(info.param.bursts);
                         });

} // namespace
