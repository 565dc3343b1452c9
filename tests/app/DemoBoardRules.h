/*
 * Holds the per-board rules for the random-input test: each Rules subclass reads its live minigame
 * into a short layout text, checks what is drawn against that text, predicts the layouts each
 * heard input may lead to, and can name a move towards the win. MakeRules picks the subclass and
 * its variant from the board's location. Learn must run once, on first entering the board and
 * before any input, since it records the start layout and the positions that Drawn, WonView and
 * the reset branches of After compare against. Between inputs the test reads the layout, and After
 * lists the layouts allowed next. Matches compares each listed layout with what Read then gives,
 * and Drawn checks the screen at rest. The base class's Search walks After breadth first to find a
 * shortest winning move for boards that do not override NextMove.
 */
#pragma once
// What must always hold on each board of the demo, for the random-input test: how its minigame
// holds the layout (read into a short text of the rules' own, so that it prints in a failure),
// where that layout puts each piece on screen, which layouts each input a player can make may
// lead to, and the moves that win from any layout.
//
// A layout text is board-specific; "W" stands for a won board, after which nothing moves. The
// rules see the game through View, the program's objects and states as the test holds them.
#include "DemoBoards.h"

#include "app/cApplication.h"
#include "framework/TRect.h"
#include "framework/TVec2.h"
#include "game/cGameController.h"
#include "media/cInputManager.h"
#include "minigames/cCustomMGState.h"
#include "minigames/cMinigameCoatOfArms.h"
#include "minigames/cMinigameCoatOfArmsMultipleStages.h"
#include "minigames/cMinigameDevilsLock.h"
#include "minigames/cMinigameErasing.h"
#include "minigames/cMinigameHandsPawns.h"
#include "minigames/cMinigameHandsPawnsPlanarn.h"
#include "minigames/cMinigamePuzzleBear.h"
#include "minigames/cMinigameRingBalls.h"
#include "minigames/cMinigameStones.h"
#include "minigames/cMinigameStonesDestroyable.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "scenes/cMatchThreeState.h"
#include "states/StateIds.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace BoardRules {

// One input as the board heard it: what the mouse was over where the button went down (at)
// and where it came up (to).
struct stHeard {
    // kClick and kDrag carry real objects in at and to; the other kinds are whole-program actions
    // (menus, quitting, reset, hint, rubbing) whose meaning is fixed by Text and by each board's
    // After.
    enum Kind { kClick, kDrag, kRight, kReset, kLeave, kResume, kMainMenu, kQuit, kHint, kRub };
    Kind kind = kClick;
    std::string at, to;
    // A move of the solver: a drag from at by this much when to is empty.
    GX50::TVec2 by;

    // Builds the readable line a failing test prints; a click whose press and release landed on
    // different objects is spelled out as a press and a release, so the log shows where the button
    // came up.
    std::string Text() const {
        switch (kind) {
        // Example: at "chip_1" and to "chip_1" give "click chip_1"; at "chip_1" and to "" give
        // "press chip_1 release (nothing)".
        case kClick: return at == to ? "click " + Named(at) : "press " + Named(at) + " release " + Named(to);
        case kDrag: return "drag " + Named(at) + " to " + Named(to);
        case kRight: return "right click";
        case kReset: return "reset";
        case kLeave: return "leave and come back";
        case kResume: return "menu, resume";
        case kMainMenu: return "main menu, play";
        case kQuit: return "quit, start, play";
        case kHint: return "hint";
        case kRub: return "rub";
        }
        // Reached only for a value outside the enum; it keeps every path of the function returning
        // a string.
        return "?";
    }
    // An empty name means the mouse was over no named object; it is printed as "(nothing)" so a
    // log line never holds a bare gap.
    static std::string Named(const std::string& name) { return name.empty() ? "(nothing)" : name; }
    // The object a click on a board reached: what took the press and the release alike.
    // A drag released over the object that took the press is a click too.
    std::string Clicked() const { return (kind == kClick || kind == kDrag) && at == to ? at : std::string(); }
};

// Every After here returns no outcomes for this sentinel, so nothing follows a win, and Search
// stops its path there; Won swaps it in for any layout that Solved accepts.
inline const char* const kWon = "W";

// The program as the rules see it.
struct View {
    // Both pointers must be set before any member function is called: Controller dereferences app,
    // and Find also dereferences board.
    cApplication* app = nullptr;
    const DemoBoards::stBoard* board = nullptr;

    cGameController* Controller() const { return app->mGameController; }
    // Looks the name up under the root of the board's own location, so objects of other locations
    // are never reached; a location without a root yields null, which every caller here checks.
    cObject* Find(const std::string& name) const {
        cObject* root = Controller()->GetLocationRoot(board->location);
        return root ? root->FindChild(name, true) : nullptr;
    }
    // The id must be a valid index of the application's state table; each board's Board() then
    // narrows the state with dynamic_cast and gets null when the state is of another type.
    cGameState* State(int id) const { return app->mStates[size_t(id)]; }
    // The object the controller has taken onto the cursor; the coat-of-arms, jigsaw and painting
    // rules compare it with their own piece in hand.
    cObject* Held() const { return Controller()->mHeldObject; }
    // Falls back to the origin when there is no input manager; the pawn rules use this point, less
    // the pawn's pivot, as where a pawn in the hand must be drawn.
    GX50::TVec2 Mouse() const {
        const cInputManager* input = app->mInputManager;
        return input ? GX50::TVec2(float(input->mMouseX), float(input->mMouseY)) : GX50::TVec2();
    }
};

// A null object counts as not shown, so callers pass Find's result straight in; an object needs
// its own flag and a visible chain of parents to count.
inline bool Shown(const cObject* object) { return object && object->visible && object->IsVisibleInHierarchy(); }
// A per-axis box test rather than a distance: with the default tolerance, (10,10) is near
// (10.8,9.4), but not (11.5,10).
inline bool Near(const GX50::TVec2& a, const GX50::TVec2& b, float tolerance = 1.0f) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}
// Rounds each coordinate to the nearest whole number for messages: (249.6,210.2) prints as
// "(250,210)".
inline std::string At(const GX50::TVec2& p) {
    return "(" + std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y)) + ")";
}
// Degrees folded into 0..360.
inline float Fold(float degrees) { return std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f); }
// Compares through the folded difference, so angles a whole turn apart match: a = -90 and b = 270
// give a - b = -360, which folds to 0.
inline bool SameAngle(float a, float b) {
    const float d = Fold(a - b);
    // Half a degree either side of zero counts as the same: a difference folding to 359.7 passes,
    // one folding to 1.0 does not.
    return d < 0.5f || d > 359.5f;
}
// Whether an object's transform is still being animated.
inline bool Moving(const cObject* object) {
    // An object without a controller, or whose controller is empty or finished, counts as at rest.
    const cController* c = object ? object->GetController() : nullptr;
    return c && !c->IsEmpty() && !c->IsFinished();
}

// One instance serves one board for the whole run: Learn is the only member that changes state,
// and every other call reads the recorded places and start layout.
class Rules {
public:
    virtual ~Rules() = default;
    // The board's objects the input aims at: clicks on each, drags from one to another.
    virtual std::vector<std::string> Targets(const View& view) const = 0;
    // The target of an input that follows one on target `from`: the rules may keep it near.
    virtual size_t Next(const View& view, size_t from, unsigned draw, size_t count) const {
        (void)view;
        (void)from;
        // The default ignores where the last input went and draws any target; count must be above
        // zero, since it is the modulus.
        return draw % count;
    }
    // The name input on an object is heard under: the object's own, or what the rules call it.
    virtual std::string Alias(const View& view, const std::string& name) const {
        (void)view;
        // The default hears input under the object's own name; LockRules overrides it so its After
        // can match block names by order.
        return name;
    }
    // Learns the board's places from the board as it is entered first, before any input.
    virtual void Learn(const View& view) { (void)view; }
    // The layout the board's minigame holds.
    virtual std::string Read(const View& view) const = 0;
    // What is drawn other than the layout puts it, for a board at rest; "" when nothing is.
    virtual std::string Drawn(const View& view, const std::string& layout) const = 0;
    // Takes a layout text, never kWon; Won calls it to fold solved layouts into kWon.
    virtual bool Solved(const std::string& layout) const = 0;
    // The layouts an input may leave (besides the layout it found, which every input may leave
    // when it came while the board was busy). A solved layout is given as kWon.
    virtual std::vector<std::string> After(const std::string& layout, const stHeard& heard) const = 0;
    // Whether layout is one that possible (a layout After gave, which may stand for many)
    // allows.
    virtual bool Matches(const std::string& possible, const std::string& layout) const { return possible == layout; }
    // What a won board shows other than its solution and the words of its win; "" when it shows them.
    virtual std::string WonView(const View& view) const = 0;
    // Anything of the board still busy beyond its objects' own animations.
    virtual bool Busy(const View& view) const { (void)view; return false; }
    // The next move of a shortest way to win from layout; false when there is none.
    virtual bool NextMove(const View& view, const std::string& layout, stHeard* move) const {
        // Boards whose layouts are patterns or very many (lock, tile box, painting, match three)
        // override this with a fixed strategy instead of the search.
        return Search(view, layout, move);
    }

protected:
    // The inputs a search for the win tries.
    virtual std::vector<stHeard> Moves(const View& view) const {
        // Each target becomes a click with press and release on it, so stHeard::Clicked returns
        // the target and After treats it as a full click.
        std::vector<stHeard> moves;
        for (const std::string& target : Targets(view)) moves.push_back({stHeard::kClick, target, target, {}});
        return moves;
    }
    // Folding every solved layout into one kWon gives the search a single goal and lets the test
    // compare a win without knowing the board's solved texts.
    static std::string Won(const Rules& rules, const std::string& layout) { return rules.Solved(layout) ? kWon : layout; }
    // Breadth first over Moves and their first outcome.
    bool Search(const View& view, const std::string& from, stHeard* first) const {
        // came maps each layout reached to the layout it came from and the index of the move that
        // led there; from gets an empty predecessor so the walk back knows where to stop.
        const std::vector<stHeard> moves = Moves(view);
        std::map<std::string, std::pair<std::string, size_t>> came;
        std::deque<std::string> open{from};
        came[from] = {std::string(), 0};
        while (!open.empty()) {
            const std::string layout = open.front();
            open.pop_front();
            for (size_t m = 0; m < moves.size(); ++m) {
                // Only the first outcome of each move is followed, the one the rules list first
                // for that input.
                const std::vector<std::string> next = After(layout, moves[m]);
                // An empty outcome means the input changes nothing; a layout seen before is
                // skipped, so each layout enters the queue once and the search ends when the
                // reachable layouts are finite.
                if (next.empty() || came.count(next.front())) continue;
                came[next.front()] = {layout, m};
                // The first time kWon is reached is along a shortest path, since the queue is
                // worked in the order layouts were found.
                if (next.front() == kWon) {
                    std::string at = kWon;
                    while (came[at].first != from) at = came[at].first;
                    *first = moves[came[at].second];
                    return true;
                }
                open.push_back(next.front());
            }
        }
        // Also the answer when from is already kWon, since After gives nothing for it.
        return false;
    }
    // The words of a won board: "<location>_won" shown, "<location>_caption" not.
    static std::string WonWords(const View& view) {
        // A missing "_won" object is reported as not shown, while a missing caption counts as
        // hidden and passes.
        const std::string location = view.board->location;
        std::string wrong;
        if (!Shown(view.Find(location + "_won"))) wrong += "the words of the win are not shown; ";
        if (Shown(view.Find(location + "_caption"))) wrong += "the instructions are still shown; ";
        return wrong;
    }
};


// Splits a layout at spaces and bars.
inline std::vector<std::string> Words(const std::string& text) {
    // Runs of separators give no empty words, so "ab-||-" splits into "ab-" and "-"; parsers
    // therefore rely on the count of words, not on which separator stood between them.
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '|') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// The ring balls and the vault: two rings of four slots, clockwise, sharing ring A's slots 1
// and 2 with ring B's 0 and 3. The layout is the ball of every slot of ring A, then of ring B,
// by short name ("g1" for gold_1): "r1 g1 b2 g2|g1 b1 r2 b2".
class RingRules : public Rules {
public:
    // The flag picks where the minigame lives: its own state for the plain board, or inside the
    // custom minigame state for the vault.
    explicit RingRules(bool vault) : mVault(vault) {}
    // The four arrows, two to each ring; After turns a ring only on a full click on one of them.
    std::vector<std::string> Targets(const View&) const override { return {"a_left", "a_right", "b_left", "b_right"}; }
    // Records where each slot draws its ball, at index ring * 4 + slot to match the layout's
    // order; a slot empty at the start keeps a default position.
    void Learn(const View& view) override {
        const cMinigameRingBalls* rings = Board(view);
        if (!rings) return;
        for (size_t c = 0; c < rings->GetCircles().size() && c < 2; ++c)
            for (size_t k = 0; k < rings->GetCircles()[c].slots.size() && k < 4; ++k)
                if (const cObject* ball = rings->GetCircles()[c].slots[k].ball.Get()) mPlace[c * 4 + k] = ball->GetPosition();
        // The start layout is what a reset returns to.
        mStart = Read(view);
    }
    std::string Read(const View& view) const override {
        const cMinigameRingBalls* rings = Board(view);
        if (!rings) return "(no board)";
        const auto& circles = rings->GetCircles();
        // Any other shape yields text that is no layout, which Drawn reports, since it does not
        // split into eight words.
        if (circles.size() != 2 || circles[0].slots.size() != 4 || circles[1].slots.size() != 4) return "(another board)";
        std::string layout;
        for (size_t c = 0; c < 2; ++c) {
            if (c) layout += "|";
            for (size_t k = 0; k < 4; ++k) {
                const cObject* ball = circles[c].slots[k].ball.Get();
                // The short name is the first and last letters of the ball's name: "gold_1" gives
                // "g1", "red_2" gives "r2"; an empty slot gives "--".
                layout += (k ? " " : "") + (ball ? ball->name.substr(0, 1) + ball->name.substr(ball->name.size() - 1) : "--");
            }
        }
        return layout;
    }
    // Checks the layout's own consistency first, then each named ball's drawn position and
    // visibility against the slot positions Learn recorded.
    std::string Drawn(const View& view, const std::string& layout) const override {
        const std::vector<std::string> balls = Words(layout);
        if (balls.size() != 8) return "no layout of two rings of four: " + layout;
        std::string wrong;
        // The shared slots appear twice in the layout: ring A's slot 1 is ring B's slot 0 (words 1
        // and 4), ring A's slot 2 is ring B's slot 3 (words 2 and 7).
        if (balls[1] != balls[4] || balls[2] != balls[7])
            wrong += "the rings disagree on the balls they share; ";
        // Leaving out the two shared copies leaves six slots, one per ball, so six distinct names
        // with no "--" mean every ball is there exactly once.
        const std::set<std::string> distinct{balls[0], balls[1], balls[2], balls[3], balls[5], balls[6]};
        if (distinct.size() != 6 || distinct.count("--")) wrong += "a ball is missing or in two places; ";
        for (size_t i = 0; i < 8; ++i) {
            // A shared ball is checked against both rings' records of its slot, so it must lie
            // within a pixel of where each ring drew it at the start.
            const cObject* ball = view.Find(Long(balls[i]));
            if (!ball) continue;
            if (!Near(ball->GetPosition(), mPlace[i]))
                wrong += Long(balls[i]) + " drawn at " + At(ball->GetPosition()) + ", its slot is at " + At(mPlace[i]) + "; ";
            if (!Shown(ball)) wrong += Long(balls[i]) + " hidden; ";
        }
        return wrong;
    }
    // Compares by colour only, so either ball of a colour fits: "g1 g2 r1 r2|g2 b1 b2 r1" gives
    // types 1 1 2 2 1 3 3 2 and is solved.
    bool Solved(const std::string& layout) const override {
        const std::vector<std::string> balls = Words(layout);
        if (balls.size() != 8) return false;
        for (size_t i = 0; i < 8; ++i)
            if (Type(balls[i]) != kNeeded[i]) return false;
        return true;
    }
    // Only a full click on an arrow turns a ring; a press on one arrow released elsewhere gives
    // Clicked() "", which matches no arrow.
    std::vector<std::string> After(const std::string& layout, const stHeard& heard) const override {
        if (layout == kWon) return {};
        const std::string clicked = heard.Clicked();
        // Ring 0 is named by 'a' and ring 1 by 'b'; left set picks the "_left" arrow.
        for (int ring = 0; ring < 2; ++ring)
            for (int left = 0; left < 2; ++left)
                if (clicked == std::string(1, char('a' + ring)) + (left ? "_left" : "_right"))
                    return {Won(*this, Turn(layout, ring, left != 0))};
        // Every other input leaves the rings as they are, which the empty list says.
        if (heard.kind == stHeard::kReset) return {mStart};
        return {};
    }
    // Goes by the drawn positions rather than the layout: for each recorded slot it looks for a
    // ball within a pixel, keeping the last one found, and checks that ball's colour from the
    // first letter of its name.
    std::string WonView(const View& view) const override {
        std::string wrong = WonWords(view);
        for (size_t i = 0; i < 8; ++i) {
            const cObject* there = nullptr;
            for (const char* name : {"gold_1", "gold_2", "red_1", "red_2", "blue_1", "blue_2"})
                if (const cObject* ball = view.Find(name); ball && Near(ball->GetPosition(), mPlace[i])) there = ball;
            if (!there) wrong += "no ball on slot " + std::to_string(i) + "; ";
            else if (Type(there->name.substr(0, 1)) != kNeeded[i]) wrong += there->name + " on slot " + std::to_string(i) + "; ";
        }
        return wrong;
    }

private:
    // The types the slots want, ring A's then ring B's: 1 gold, 2 red, 3 blue.
    static constexpr int kNeeded[8] = {1, 1, 2, 2, 1, 3, 3, 2};
    // Anything not starting with g, r or b, "--" included, is type 0, which no slot wants, so a
    // layout with an empty slot is never solved.
    static int Type(const std::string& ball) { return ball.empty() ? 0 : ball[0] == 'g' ? 1 : ball[0] == 'r' ? 2 : ball[0] == 'b' ? 3 : 0; }
    // Turns a short name back into the object's name: "b2" gives "blue_2".
    static std::string Long(const std::string& ball) {
        if (ball.size() != 2) return ball;
        const char* colour = ball[0] == 'g' ? "gold_" : ball[0] == 'r' ? "red_" : "blue_";
        return colour + ball.substr(1);
    }
    // Turning left fills each slot k with the ball from slot k + 1, turning right with the ball
    // from slot k - 1 (as k + 3 modulo 4). Example: ring A "r1 g1 b2 g2|g1 b1 r2 b2" turned left
    // gives "g1 b2 g2 r1|b2 b1 r2 g2".
    static std::string Turn(const std::string& layout, int ring, bool left) {
        std::vector<std::string> balls = Words(layout);
        // A malformed layout comes back unchanged, so a turn can never make it readable.
        if (balls.size() != 8) return layout;
        // Reading from a copy keeps slots already filled in this turn from being read again.
        const std::vector<std::string> before = balls;
        for (int k = 0; k < 4; ++k) balls[size_t(ring * 4 + k)] = before[size_t(ring * 4 + (left ? (k + 1) % 4 : (k + 3) % 4))];
        // After one ring turns, its copies of the shared slots are written into the other ring, so
        // both halves of the text agree again.
        if (ring == 0) {
            balls[4] = balls[1];
            balls[7] = balls[2];
        } else {
            balls[1] = balls[4];
            balls[2] = balls[7];
        }
        return balls[0] + " " + balls[1] + " " + balls[2] + " " + balls[3] + "|" + balls[4] + " " + balls[5] + " " + balls[6] + " " +
               balls[7];
    }
    // The plain board is the minigame state at offset 8; the vault is the minigame called
    // "ring_vault" inside the custom minigame host. Either gives null when the state is of another
    // type.
    const cMinigameRingBalls* Board(const View& view) const {
        if (!mVault) return dynamic_cast<const cMinigameRingBalls*>(view.State(StateId::kFirstMinigame + 8));
        const auto* host = dynamic_cast<const cCustomMGState*>(view.State(StateId::kCustomMinigame));
        return host ? dynamic_cast<const cMinigameRingBalls*>(host->FindMinigame("ring_vault")) : nullptr;
    }

    bool mVault;
    // Eight places, one per word of the layout, so each shared slot is recorded twice, once from
    // each ring.
    GX50::TVec2 mPlace[8];
    std::string mStart;
};

// The stones and the destroyable stones: places in the order of the board's grid, each holding
// a stone ("a" for stone_a, in capitals once the scripts hid it) or none ("-"); then, for the
// destroyable stones, which places are served; then the selected place. "ba-|-", "ab-|010|-".
class StoneRules : public Rules {
public:
    // The flag picks the state index, the layout's middle part, the links between places and what
    // counts as solved.
    explicit StoneRules(bool destroyable) : mDestroyable(destroyable) {}
    std::vector<std::string> Targets(const View&) const override { return {"stone_a", "stone_b", "slot_0", "slot_1", "slot_2"}; }
    // Only the start layout is learnt; drawn positions are checked against the live board's own
    // place objects.
    void Learn(const View& view) override { mStart = Read(view); }
    // Each place gives the last letter of its stone's name, in capitals when the stone is hidden,
    // or "-". Example: stone_b on place 0, a hidden stone_a on place 1 and none on place 2 give
    // "bA-".
    std::string Read(const View& view) const override {
        const cMinigameStones* stones = Board(view);
        if (!stones || stones->GetPlaces().size() != 3) return "(no board)";
        std::string items;
        for (const stStonePlace& place : stones->GetPlaces()) {
            const cObject* item = place.item.Get();
            char c = item ? item->name.back() : '-';
            if (item && !item->visible) c = char(std::toupper(c));
            items += c;
        }
        std::string layout = items + "|";
        if (mDestroyable) {
            // The static cast is sound because mDestroyable made Board() read the destroyable
            // board's state.
            const auto* destroyable = static_cast<const cMinigameStonesDestroyable*>(stones);
            for (bool done : destroyable->GetPlaceDone()) layout += done ? '1' : '0';
            layout += "|";
        }
        const int selected = stones->GetSelectedPlace();
        return layout + (selected < 0 ? std::string("-") : std::to_string(selected));
    }
    // Compares the live places with the parsed layout; a place without an object is skipped, and a
    // missing graphic skips only that one check.
    std::string Drawn(const View& view, const std::string& layout) const override {
        const cMinigameStones* stones = Board(view);
        const stLayout l = Parse(layout);
        if (!stones || l.items.size() != 3) return "no layout of three places: " + layout;
        std::string wrong;
        const auto& places = stones->GetPlaces();
        for (size_t i = 0; i < 3; ++i) {
            const cObject* place = places[i].placeObject.Get();
            const cObject* item = places[i].item.Get();
            if (!place) continue;
            // Only shown stones, lower case in the layout, must sit on their place; one the
            // scripts hid may lie anywhere.
            if (item && std::islower(l.items[i]) && !Near(item->GetPosition(), place->GetPosition()))
                wrong += item->name + " drawn at " + At(item->GetPosition()) + ", its place at " + At(place->GetPosition()) + "; ";
            if (item && Shown(item) != bool(std::islower(l.items[i]))) wrong += item->name + (Shown(item) ? " shown; " : " hidden; ");
            // A place glows when a stone is selected, the place is free and the links lead from
            // the selected place to it: the places the selected stone could move to.
            const bool lit = l.selected >= 0 && Free(l, i) && Links(size_t(l.selected), i);
            const cGraphics* glow = place->FindGraphics("lit");
            if (glow && glow->IsVisible() != lit) wrong += place->name + (lit ? " not lit; " : " lit; ");
            const cGraphics* ring = item ? item->FindGraphics("selection") : nullptr;
            // The selection ring belongs to the stone on the selected place only.
            if (ring && ring->IsVisible() != (int(i) == l.selected))
                wrong += item->name + (ring->IsVisible() ? " shows a selection; " : " shows no selection; ");
        }
        // The same stone object listed by two places is reported once per extra place.
        std::set<const cObject*> items;
        for (const stStonePlace& place : places)
            if (place.item.Get() && !items.insert(place.item.Get()).second) wrong += place.item.Get()->name + " on two places; ";
        // A shown stone that no place lists is lying loose on the board.
        for (const char* name : {"stone_a", "stone_b"})
            if (const cObject* stone = view.Find(name); stone && Shown(stone) && !items.count(stone))
                wrong += std::string(name) + " shown on no place; ";
        return wrong;
    }
    // The destroyable board is won when every place is served; the plain one when stone a is on
    // place 0 and stone b on place 1.
    bool Solved(const std::string& layout) const override {
        const stLayout l = Parse(layout);
        if (mDestroyable) return l.done == "111";
        return l.items.size() == 3 && l.items[0] == 'a' && l.items[1] == 'b';
    }
    std::vector<std::string> After(const std::string& layout, const stHeard& heard) const override {
        if (layout == kWon) return {};
        stLayout l = Parse(layout);
        if (l.items.size() != 3) return {};
        const std::string clicked = heard.Clicked();
        // Clicking a stone only selects its place, and may replace an earlier selection. A hidden
        // stone is stored in capitals, so find misses it and the click changes nothing.
        if (clicked == "stone_a" || clicked == "stone_b") {
            const size_t place = l.items.find(clicked.back());
            if (place == std::string::npos) return {};
            l.selected = int(place);
            return {Text(l)};
        }
        // A place is clicked as "slot_" and one digit; to must then be 0 to 2.
        if (clicked.rfind("slot_", 0) == 0 && clicked.size() == 6) {
            const size_t to = size_t(clicked[5] - '0');
            // A move needs a selection, a free place and a link from the selected place to it;
            // anything else leaves the layout as it was.
            if (l.selected < 0 || to >= 3 || !Free(l, to) || !Links(size_t(l.selected), to)) return {};
            const char stone = l.items[size_t(l.selected)];
            l.items[to] = stone;
            l.items[size_t(l.selected)] = '-';
            // The selection always ends with a move.
            l.selected = -1;
            // A stone on the place that wants it serves it; the red one then crumbles away.
            if (mDestroyable && Wants(to) == stone && l.done[to] == '0') {
                l.done[to] = '1';
                // A capital marks the red stone hidden, so Free treats its place as empty again.
                // Example from "ab-|010|-": stone a to place 2 gives "-bA|011|-", then stone b to
                // place 0 gives "b-A|111|-", which Won turns into kWon.
                if (stone == 'a') l.items[to] = 'A';
            }
            return {Won(*this, Text(l))};
        }
        switch (heard.kind) {
        case stHeard::kReset:
        // A reset or a fresh start both bring back the layout learnt on entry.
        case stHeard::kQuit: return {mStart};
        case stHeard::kLeave:
        case stHeard::kMainMenu:
            // Leaving the board keeps the stones but drops the selection.
            l.selected = -1;
            return {Text(l)};
        default: return {};
        }
    }
    // Checks the drawn result directly: the destroyable board must show no red stone and the blue
    // one on slot_0; the plain board wants red on slot_0 and blue on slot_1.
    std::string WonView(const View& view) const override {
        std::string wrong = WonWords(view);
        const cObject* a = view.Find("stone_a");
        const cObject* b = view.Find("stone_b");
        const cObject* middle = view.Find("slot_0");
        const cObject* top = view.Find("slot_1");
        if (!a || !b || !middle || !top) return wrong + "a stone or a place is missing; ";
        if (mDestroyable) {
            if (Shown(a)) wrong += "the red stone still shown; ";
            if (!Near(b->GetPosition(), middle->GetPosition())) wrong += "the blue stone off the middle place; ";
        } else {
            if (!Near(a->GetPosition(), middle->GetPosition())) wrong += "the red stone off its place; ";
            if (!Near(b->GetPosition(), top->GetPosition())) wrong += "the blue stone off its place; ";
        }
        return wrong;
    }

private:
    // The parsed layout; items empty marks a layout that did not parse, which every caller checks
    // through its size.
    struct stLayout {
        std::string items;
        std::string done;
        int selected = -1;
    };
    // A layout must split into two words, or three for the destroyable board; the last word is the
    // selected place or "-".
    stLayout Parse(const std::string& layout) const {
        stLayout l;
        const std::vector<std::string> parts = Words(layout);
        if (parts.size() != (mDestroyable ? 3u : 2u)) return l;
        l.items = parts[0];
        if (mDestroyable) l.done = parts[1];
        l.selected = parts.back() == "-" ? -1 : std::stoi(parts.back());
        return l;
    }
    // The inverse of Parse: Text(Parse(t)) gives t back for any layout Read produced.
    std::string Text(const stLayout& l) const {
        return l.items + "|" + (mDestroyable ? l.done + "|" : "") + (l.selected < 0 ? std::string("-") : std::to_string(l.selected));
    }
    // A place takes a moving stone when it holds none, or one the scripts hid.
    static bool Free(const stLayout& l, size_t place) { return l.items[place] == '-' || std::isupper(l.items[place]); }
    // Each link runs one way only, so a stone cannot step straight back to the place it came from.
    bool Links(size_t from, size_t to) const {
        // Stones: 0 -> 2 -> 1 -> 0; destroyable stones: 1 -> 0 -> 2.
        if (mDestroyable) return (from == 0 && to == 2) || (from == 1 && to == 0);
        return (from == 0 && to == 2) || (from == 2 && to == 1) || (from == 1 && to == 0);
    }
    // The stone a destroyable place wants.
    static char Wants(size_t place) { return place == 2 ? 'a' : place == 0 ? 'b' : 0; }
    // The plain board is the minigame state at offset 0, the destroyable one at offset 6.
    const cMinigameStones* Board(const View& view) const {
        return dynamic_cast<const cMinigameStones*>(view.State(StateId::kFirstMinigame + (mDestroyable ? 6 : 0)));
    }

    bool mDestroyable;
    std::string mStart;
};

// The pawns and the planar pawns: the pawn on each chip, chips 1 to 4, then the pawn in the
// hand (0 for none): "2134|0".
class PawnRules : public Rules {
public:
    // The flag picks the planar board: its own state index, the crossing checks, its way of being
    // solved and how reset and quit behave.
    explicit PawnRules(bool planar) : mPlanar(planar) {}
    std::vector<std::string> Targets(const View&) const override { return {"chip_1", "chip_2", "chip_3", "chip_4"}; }
    // Chip positions are recorded from chip_1 to chip_4 at indices 0 to 3, the order of the
    // layout's digits.
    void Learn(const View& view) override {
        mStart = Read(view);
        for (int i = 0; i < 4; ++i)
            if (const cObject* chip = view.Find("chip_" + std::to_string(i + 1))) mChip[i] = chip->GetPosition();
    }
    // One digit per chip, the pawn's id or 0, then the id in the hand; ids are read as single
    // digits.
    std::string Read(const View& view) const override {
        const cMinigameHandsPawns* pawns = Board(view);
        if (!pawns || pawns->GetChips().size() != 4) return "(no board)";
        std::string layout;
        for (const auto& chip : pawns->GetChips()) layout += char('0' + (chip->pawn ? chip->pawn->id : 0));
        const stHandsPawn* held = pawns->GetHeldPawn();
        return layout + "|" + char('0' + (held ? held->id : 0));
    }
    std::string Drawn(const View& view, const std::string& layout) const override {
        const cMinigameHandsPawns* pawns = Board(view);
        // Six characters: four chips, a bar, the hand.
        if (!pawns || layout.size() != 6) return "no layout of four chips: " + layout;
        std::string wrong;
        // The chips and the hand together must hold each of the four pawns once and one 0:
        // "2034|1" sorts to "01234".
        std::string ids = layout.substr(0, 4) + layout[5];
        std::sort(ids.begin(), ids.end());
        // Four pawns on four chips: one place of the five, a chip or the hand, is empty.
        if (ids != "01234") wrong += "a pawn is missing or in two places; ";
        for (int i = 0; i < 4; ++i) {
            const int id = layout[size_t(i)] - '0';
            const cObject* pawn = id ? view.Find("pawn_" + std::to_string(id)) : nullptr;
            if (pawn && !Near(pawn->GetPosition(), mChip[i]))
                wrong += pawn->name + " drawn at " + At(pawn->GetPosition()) + ", its chip at " + At(mChip[i]) + "; ";
        }
        if (const int held = layout[5] - '0') {
            const cObject* pawn = view.Find("pawn_" + std::to_string(held));
            // A pawn in the hand follows the mouse offset by its pivot, with two pixels of leeway.
            const GX50::TVec2 hand = view.Mouse() - (pawn ? pawn->GetPivot() : GX50::TVec2());
            if (pawn && !Near(pawn->GetPosition(), hand, 2.0f))
                wrong += pawn->name + " in the hand drawn at " + At(pawn->GetPosition()) + ", the hand at " + At(hand) + "; ";
        }
        // Every pair of hands joins its two pawns where they are drawn.
        for (const stHandsLine& line : pawns->GetLines()) {
            const cObject* begin = view.Find("pawn_" + std::to_string(line.begin));
            const cObject* end = view.Find("pawn_" + std::to_string(line.end));
            const cObject* hands = line.object.Get();
            const cGraphics* graphics = hands ? hands->FindGraphics("line") : nullptr;
            if (!begin || !end || !graphics) continue;
            const GX50::TVec2 d = end->GetPosition() - begin->GetPosition();
            const float rotation = cMinigameHandsPawns::LineRotation(d);
            const float scale = cMinigameHandsPawns::LineScale(d, pawns->GetLineLength());
            if (!SameAngle(graphics->GetRotation(), rotation) || std::fabs(graphics->GetScale().x - scale) > 0.02f)
                wrong += "the hands " + hands->name + " do not join their pawns; ";
            // On the planar board the hands object itself must also stand on its first pawn.
            if (mPlanar && !Near(hands->GetPosition(), begin->GetPosition()))
                wrong += "the hands " + hands->name + " stand at " + At(hands->GetPosition()) + ", away from their pawn; ";
        }
        // Crossing marks are checked only while nothing is in the hand, since a pawn in the hand
        // stands on no chip.
        if (mPlanar && layout[5] == '0') {
            const std::vector<bool> crossed = CrossedPawns(layout);
            for (int id = 1; id <= 4; ++id) {
                const cObject* pawn = view.Find("pawn_" + std::to_string(id));
                const cGraphics* mark = pawn ? pawn->FindGraphics("crossed") : nullptr;
                if (mark && mark->IsVisible() != crossed[size_t(id)])
                    wrong += pawn->name + (crossed[size_t(id)] ? " shows no crossing of its hands; " : " shows a crossing of its hands; ");
            }
        }
        return wrong;
    }
    bool Solved(const std::string& layout) const override {
        // A win needs the hand empty and every chip full; find('0') below 4 means a chip is empty.
        if (layout.size() != 6 || layout[5] != '0' || layout.find('0') < 4) return false;
        if (!mPlanar) {
            std::vector<int> ids;
            for (int i = 0; i < 4; ++i) ids.push_back(layout[size_t(i)] - '0');
            return cMinigameHandsPawns::IsRightCircle(ids, {1, 2, 3, 4});
        }
        const std::vector<bool> crossed = CrossedPawns(layout);
        // The planar board is won when no pair of hands crosses.
        return std::none_of(crossed.begin(), crossed.end(), [](bool c) { return c; });
    }
    std::vector<std::string> After(const std::string& layout, const stHeard& heard) const override {
        if (layout == kWon || layout.size() != 6) return {};
        const std::string clicked = heard.Clicked();
        // A click on chip N swaps chip N with the hand: it takes a pawn, puts one down, exchanges
        // two, or changes nothing when both are empty. Example: "2134|0" with chip_2 clicked gives
        // "2034|1".
        if (clicked.rfind("chip_", 0) == 0 && clicked.size() == 6) {
            std::string next = layout;
            std::swap(next[size_t(clicked[5] - '1')], next[5]);
            return {Won(*this, next)};
        }
        switch (heard.kind) {
        case stHeard::kReset:
            // The planar board goes back to its start while nothing is in the hand.
            if (mPlanar && layout[5] == '0') return {mStart};
            return {};
        case stHeard::kLeave:
        // Leaving puts the pawn in the hand onto the first empty chip, which may complete the win.
        case stHeard::kMainMenu: return {Won(*this, PutDown(layout))};
        case stHeard::kQuit: {
            // The planar board keeps its arrangement; the pawns board starts again unless the
            // pawn put down at the save won it.
            const std::string down = Won(*this, PutDown(layout));
            return {down == kWon || mPlanar ? down : mStart};
        }
        default: return {};
        }
    }
    // Rebuilds a layout from the drawn pawns, each on the chip it lies within a pixel of, so the
    // check needs no layout from the test; the hands and crossings are then checked through Drawn
    // on that rebuilt layout.
    std::string WonView(const View& view) const override {
        std::string wrong = WonWords(view);
        std::string drawn = "0000|0";
        for (int id = 1; id <= 4; ++id) {
            const cObject* pawn = view.Find("pawn_" + std::to_string(id));
            for (int i = 0; i < 4 && pawn; ++i)
                if (Near(pawn->GetPosition(), mChip[i])) drawn[size_t(i)] = char('0' + id);
        }
        if (!Solved(drawn)) wrong += "the pawns stand as " + drawn + "; ";
        const std::string lines = Drawn(view, drawn);
        return wrong + lines;
    }

private:
    // Puts the pawn in the hand onto the first empty chip: "2034|1" gives "2134|0". With an empty
    // hand or no empty chip the layout is unchanged.
    static std::string PutDown(std::string layout) {
        const size_t free = layout.find('0');
        if (layout[5] != '0' && free < 4) std::swap(layout[free], layout[5]);
        return layout;
    }
    // Which pawns' hands cross other hands, by pawn id, the pawns standing where layout puts them.
    std::vector<bool> CrossedPawns(const std::string& layout) const {
        // Indexed by pawn id, 1 to 4; index 0 stays false.
        std::vector<bool> crossed(5, false);
        // The three pairs of hands are given by the pawns they join.
        static const int kLines[3][2] = {{1, 2}, {1, 3}, {2, 4}};
        auto chipOf = [&layout](int id) { return int(layout.find(char('0' + id))); };
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b) {
                const int* p = kLines[a];
                const int* q = kLines[b];
                // Pairs sharing a pawn meet at that pawn and are not tested; of the three only
                // {1,3} and {2,4} share none, so that is the one pair ever tested.
                if (p[0] == q[0] || p[0] == q[1] || p[1] == q[0] || p[1] == q[1]) continue;
                const int cp0 = chipOf(p[0]), cp1 = chipOf(p[1]), cq0 = chipOf(q[0]), cq1 = chipOf(q[1]);
                // A pawn not on a chip, in the hand at index 5 or absent, skips the test, as there
                // is no chip position for it.
                if (std::min({cp0, cp1, cq0, cq1}) < 0 || std::max({cp0, cp1, cq0, cq1}) > 3) continue;
                // The segments join the recorded chip positions the pawns stand on, not their
                // drawn positions, so the result follows the layout alone.
                if (!cMinigameHandsPawnsPlanarn::SegmentsCross(mChip[cp0], mChip[cp1], mChip[cq0], mChip[cq1])) continue;
                for (int id : {p[0], p[1], q[0], q[1]}) crossed[size_t(id)] = true;
            }
        return crossed;
    }
    // The pawns board is the minigame state at offset 4, the planar one at offset 5.
    const cMinigameHandsPawns* Board(const View& view) const {
        return dynamic_cast<const cMinigameHandsPawns*>(view.State(StateId::kFirstMinigame + (mPlanar ? 5 : 4)));
    }

    bool mPlanar;
    GX50::TVec2 mChip[4];
    std::string mStart;
};

// The coat-of-arms boards: the piece in each place, in the order of the board's couples ("-"
// for none; a piece taken onto the cursor stays in the place it came from until it is put down
// elsewhere), then the piece in the hand, then for the staged board its stage. The staged board:
// the sun "s", the moon "m", gilded "S" and "M" ("ms--|-|0"); the hall's wall: the red, blue and
// green shields and the crest board ("bgrc|-").
class ArmsRules : public Rules {
public:
    // The flag picks the staged board with its sun and moon, or the hall's wall with shields and
    // the crest board.
    explicit ArmsRules(bool staged) : mStaged(staged) {}
    // The staged board is played by clicking its places; the wall by clicking or dragging its
    // shields and places.
    std::vector<std::string> Targets(const View&) const override {
        if (mStaged) return {"s0", "s1", "s2", "s3"};
        return {"shield_red", "shield_blue", "shield_green", "place_left", "place_middle", "place_right"};
    }
    // Place names and positions are stored in the board's couple order, the order of the layout's
    // letters, so PlaceOf maps a heard name to its index.
    void Learn(const View& view) override {
        mStart = Read(view);
        const cMinigameCoatOfArms* arms = Board(view);
        if (!arms) return;
        for (const auto& couple : arms->GetCouples()) {
            const cObject* place = couple->place.Get();
            mPlaces.push_back(place ? place->name : std::string());
            mPlace.push_back(place ? place->GetPosition() : GX50::TVec2());
        }
    }
    // The hand is read from the controller's held object; an object with no letter counts as an
    // empty hand.
    std::string Read(const View& view) const override {
        const cMinigameCoatOfArms* arms = Board(view);
        if (!arms) return "(no board)";
        std::string layout;
        for (const auto& couple : arms->GetCouples()) layout += Letter(couple->current.Get());
        const cObject* held = view.Held();
        layout += std::string("|") + (held && Letter(held) != '?' ? Letter(held) : '-');
        if (mStaged) layout += "|" + std::to_string(static_cast<const cMinigameCoatOfArmsMultipleStages*>(arms)->GetCurrentStage());
        return layout;
    }
    // The piece in the hand stays recorded in its place, so it is left out of the position checks
    // and only counted for duplicates.
    std::string Drawn(const View& view, const std::string& layout) const override {
        const stLayout l = Parse(layout);
        if (l.places.size() != mPlace.size()) return "no layout of the board's places: " + layout;
        std::string wrong;
        std::set<char> placed;
        for (size_t i = 0; i < l.places.size(); ++i) {
            const char c = l.places[i];
            if (c == '-') continue;
            if (!placed.insert(c).second) wrong += Name(c) + " in two places; ";
            if (c == l.held) continue;
            const cObject* piece = view.Find(Name(c));
            if (!piece) continue;
            if (!Shown(piece)) wrong += Name(c) + " hidden in " + mPlaces[i] + "; ";
            if (!Near(piece->GetPosition(), mPlace[i]))
                wrong += Name(c) + " drawn at " + At(piece->GetPosition()) + ", its place " + mPlaces[i] + " at " + At(mPlace[i]) + "; ";
        }
        // A shown piece that no place records and that is not in the hand lies loose.
        for (const char c : Pieces()) {
            const cObject* piece = view.Find(Name(c));
            if (piece && Shown(piece) && !placed.count(c) && c != l.held) wrong += Name(c) + " shown in no place; ";
        }
        // The marks of the frames below belong to the second stage only.
        if (mStaged && Shown(view.Find("marks_below")) != (l.stage >= 1))
            wrong += std::string("the marks of the frames below ") + (l.stage >= 1 ? "hidden" : "shown") + "; ";
        return wrong;
    }
    // The staged board is won in stage 1 with the gilded sun in place 2 and the gilded moon in
    // place 3; the wall wants red, blue and green in its first three places and ignores the
    // fourth.
    bool Solved(const std::string& layout) const override {
        const stLayout l = Parse(layout);
        if (mStaged) return l.places.size() == 4 && l.stage == 1 && l.places[2] == 'S' && l.places[3] == 'M';
        return l.places.size() == 4 && l.places.substr(0, 3) == "rbg";
    }
    std::vector<std::string> After(const std::string& layout, const stHeard& heard) const override {
        if (layout == kWon) return {};
        stLayout l = Parse(layout);
        if (l.places.size() != mPlace.size()) return {};
        // The index of the place under the release, or -1 when the release was over no place.
        const int to = PlaceOf(heard.to);
        const std::string clicked = heard.Clicked();
        // A press on a shield with the hand empty may end three ways, all listed. Example:
        // "bgrc|-" with red pressed and released over place 0 gives hand 'r', then Put clears 'r'
        // to get "bg-c", sets place 0 and takes the displaced 'b', giving "rg-c|b".
        if (!mStaged && l.held == '-' && IsShield(heard.at)) {
            // A shield goes onto the cursor as the button goes down on it; released over a
            // frame it hangs there, anywhere else it may stay on the cursor or go back.
            stLayout taken = l;
            taken.held = Letter(heard.at);
            std::vector<std::string> after;
            if (to >= 0) after.push_back(Text(Put(taken, size_t(to))));
            after.push_back(Text(taken));
            after.push_back(Text(Drop(taken)));
            return after;
        }
        // A full click on a place puts the piece in the hand there, or takes the piece lying there
        // when the hand is empty.
        if (PlaceOf(clicked) >= 0) return {Text(Put(l, size_t(PlaceOf(clicked))))};
        switch (heard.kind) {
        case stHeard::kReset:
            // Reset only restarts the staged board; the wall ignores it.
            if (mStaged) return {mStart};
            return {};
        case stHeard::kRight:
        case stHeard::kResume:
            // Let go of, a piece goes back to the place that records it, or into the first
            // empty one.
            return {Text(Drop(l))};
        case stHeard::kLeave:
        // Leaving may either move the piece in hand to the first empty place or drop it back where
        // it is recorded; both are allowed.
        case stHeard::kMainMenu: return {Text(PutDown(l)), Text(Drop(l))};
        case stHeard::kQuit: {
            // A fresh start keeps the wall's pieces, with the one in the hand put down; the staged
            // board starts over unless that put-down won it.
            if (!mStaged) return {Text(PutDown(l))};
            const std::string down = Text(PutDown(l));
            return {down == kWon ? down : mStart};
        }
        default: return {};
        }
    }
    // Checks drawn positions directly: each named piece must be shown and within a pixel of its
    // place object.
    std::string WonView(const View& view) const override {
        std::string wrong = WonWords(view);
        const char* const staged[][2] = {{"sun_gilded", "s2"}, {"moon_gilded", "s3"}};
        const char* const arms[][2] = {{"shield_red", "place_left"}, {"shield_blue", "place_middle"}, {"shield_green", "place_right"}};
        const size_t n = mStaged ? 2 : 3;
        for (size_t i = 0; i < n; ++i) {
            const char* piece = mStaged ? staged[i][0] : arms[i][0];
            const char* place = mStaged ? staged[i][1] : arms[i][1];
            const cObject* p = view.Find(piece);
            const cObject* q = view.Find(place);
            if (!p || !q || !Shown(p) || !Near(p->GetPosition(), q->GetPosition())) wrong += std::string(piece) + " not in " + place + "; ";
        }
        if (mStaged)
            for (const char* piece : {"sun", "moon"})
                if (Shown(view.Find(piece))) wrong += std::string(piece) + " shown; ";
        return wrong;
    }

protected:
    // Adds a drag from every shield to every place to the plain clicks, so the search can use the
    // press-and-release path of After.
    std::vector<stHeard> Moves(const View& view) const override {
        std::vector<stHeard> moves = Rules::Moves(view);
        if (!mStaged)
            for (const char* shield : {"shield_red", "shield_blue", "shield_green"})
                for (const char* place : {"place_left", "place_middle", "place_right"}) moves.push_back({stHeard::kDrag, shield, place, {}});
        return moves;
    }

private:
    struct stLayout {
        std::string places;
        char held = '-';
        int stage = 0;
    };
    // Expects two words, or three on the staged board: the places, the hand's letter and the
    // stage. A layout of any other shape leaves places empty, which callers test against the
    // learnt places.
    stLayout Parse(const std::string& layout) const {
        stLayout l;
        const std::vector<std::string> parts = Words(layout);
        if (parts.size() != (mStaged ? 3u : 2u)) return l;
        l.places = parts[0];
        l.held = parts[1][0];
        if (mStaged) l.stage = std::stoi(parts[2]);
        return l;
    }
    // Any solved layout comes back as kWon, so every outcome of After built through here is
    // already folded.
    std::string Text(const stLayout& l) const {
        const std::string text = l.places + "|" + l.held + (mStaged ? "|" + std::to_string(l.stage) : std::string());
        return Solved(text) ? kWon : text;
    }
    // The piece in the hand put into place p; the piece lying there comes onto the cursor.
    stLayout Put(stLayout l, size_t p) const {
        if (l.held == '-') {
            if (l.places[p] != '-' && l.places[p] != 'c') l.held = l.places[p];
            return l;
        }
        for (char& c : l.places)
            if (c == l.held) c = '-';
        const char displaced = l.places[p];
        l.places[p] = l.held;
        l.held = displaced;
        // Setting a piece down is the one step that can finish the staged board's first stage.
        return NextStage(l);
    }
    // The staged board's first stage solved: its tiles turn gilded, and the second stage begins.
    stLayout NextStage(stLayout l) const {
        // Example: "sm--|-|0" becomes "SM--|-|1".
        if (mStaged && l.stage == 0 && l.places[0] == 's' && l.places[1] == 'm') {
            l.places[0] = 'S';
            l.places[1] = 'M';
            l.stage = 1;
        }
        return l;
    }
    // The piece in the hand let go of: its place keeps it, or the first empty place takes it.
    stLayout Drop(stLayout l) const {
        if (l.held == '-') return l;
        if (l.places.find(l.held) == std::string::npos) {
            const size_t free = l.places.find('-');
            if (free != std::string::npos) l.places[free] = l.held;
        }
        l.held = '-';
        return NextStage(l);
    }
    // A leave or a save: the piece in the hand goes into the first empty place, else back.
    stLayout PutDown(stLayout l) const {
        if (l.held == '-') return l;
        const size_t free = l.places.find('-');
        if (free != std::string::npos) {
            for (char& c : l.places)
                if (c == l.held) c = '-';
            l.places[free] = l.held;
        }
        l.held = '-';
        return l;
    }
    // An empty name never matches, so a place learnt without an object, stored as "", cannot be
    // hit by a release over nothing.
    int PlaceOf(const std::string& name) const {
        for (size_t i = 0; i < mPlaces.size(); ++i)
            if (!name.empty() && mPlaces[i] == name) return int(i);
        return -1;
    }
    static bool IsShield(const std::string& name) { return name == "shield_red" || name == "shield_blue" || name == "shield_green"; }
    // The letters Drawn checks for pieces shown outside any place.
    std::string Pieces() const { return mStaged ? "smSM" : "rbgc"; }
    char Letter(const cObject* object) const { return object ? Letter(object->name) : '-'; }
    // Names outside the table give '?', which Read treats as an empty hand.
    char Letter(const std::string& name) const {
        static const std::map<std::string, char> letters{{"sun", 's'},         {"moon", 'm'},         {"sun_gilded", 'S'},
                                                         {"moon_gilded", 'M'}, {"shield_red", 'r'},   {"shield_blue", 'b'},
                                                         {"shield_green", 'g'}, {"crest_board", 'c'}};
        const auto it = letters.find(name);
        return it == letters.end() ? '?' : it->second;
    }
    static std::string Name(char letter) {
        switch (letter) {
        case 's': return "sun";
        case 'm': return "moon";
        case 'S': return "sun_gilded";
        case 'M': return "moon_gilded";
        case 'r': return "shield_red";
        case 'b': return "shield_blue";
        case 'g': return "shield_green";
        case 'c': return "crest_board";
        default: return "?";
        }
    }
    // The wall is the minigame state at offset 1, the staged board at offset 7.
    const cMinigameCoatOfArms* Board(const View& view) const {
        return dynamic_cast<const cMinigameCoatOfArms*>(view.State(StateId::kFirstMinigame + (mStaged ? 7 : 1)));
    }

    bool mStaged;
    std::vector<std::string> mPlaces;
    std::vector<GX50::TVec2> mPlace;
    std::string mStart;
};

// The jigsaw: the part in each cell, cells a and b ("a" for a_item, "-" for none), the turning
// step of each part, a_item's then b_item's, the part in the hand, and the cell it goes back
// into when it is let go of ("-" for a loose place, or none in the hand): "--|32|-|-".
class JigsawRules : public Rules {
public:
    // Both parts, both cells and the turn button.
    std::vector<std::string> Targets(const View&) const override { return {"a_item", "b_item", "a", "b", "turn"}; }
    // Records each cell's position and area, and where each part lies at the start, its loose
    // place.
    void Learn(const View& view) override {
        mStart = Read(view);
        for (int i = 0; i < 2; ++i) {
            if (cObject* cell = view.Find(std::string(1, char('a' + i)))) {
                mCell[i] = cell->GetPosition();
                cell->GetArea(mCellArea[i], true);
            }
            if (const cObject* part = view.Find(std::string(1, char('a' + i)) + "_item")) mLoose[i] = part->GetPosition();
        }
    }
    // Nine characters: cells a and b, a bar, the two steps, a bar, the part in hand, a bar, the
    // first letter of the origin cell's name or "-".
    std::string Read(const View& view) const override {
        const cMinigamePuzzleBear* bear = Board(view);
        if (!bear || bear->GetCells().size() != 2) return "(no board)";
        std::string layout;
        for (const auto& cell : bear->GetCells()) layout += Letter(cell.part.Get());
        layout += "|";
        for (const char* part : {"a_item", "b_item"}) layout += char('0' + bear->GetStep(view.Find(part)));
        const cObject* origin = bear->GetOriginCell();
        return layout + "|" + Letter(bear->GetSelectedPart()) + "|" + (origin ? origin->name.substr(0, 1) : "-");
    }
    std::string Drawn(const View& view, const std::string& layout) const override {
        if (layout.size() != 9) return "no layout of two cells: " + layout;
        std::string wrong;
        // A part may lie in one cell only, and never in a cell while it is in the hand.
        if (layout[0] != '-' && layout[0] == layout[1]) wrong += "a part in both cells; ";
        if (layout[6] != '-' && (layout[0] == layout[6] || layout[1] == layout[6])) wrong += "the part in the hand is in a cell too; ";
        // An origin is recorded only while a part is in the hand, and that cell must stand empty
        // for the part to go back into.
        if (layout[8] != '-' && (layout[6] == '-' || layout[size_t(layout[8] - 'a')] != '-'))
            wrong += std::string("cell ") + layout[8] + ", where the part in hand goes back, is taken; ";
        const cObject* parts[2] = {view.Find("a_item"), view.Find("b_item")};
        for (int p = 0; p < 2; ++p) {
            const char letter = char('a' + p);
            const cObject* part = parts[p];
            if (!part) continue;
            const int step = layout[size_t(3 + p)] - '0';
            const GX50::TVec2 at = part->GetPosition();
            // Each step is a quarter turn, so step 3 expects a rotation of 270 degrees, up to half
            // a degree.
            if (!SameAngle(part->GetRotation(), float(step) * 90.0f))
                wrong += part->name + " turned " + std::to_string(part->GetRotation()) + " at step " + std::to_string(step) + "; ";
            // A part home and upright is drawn exactly on its cell's position; otherwise it only
            // has to lie inside the cell.
            if (layout[size_t(p)] == letter && step == 0 && !Near(at, mCell[p]))
                wrong += part->name + " home but drawn at " + At(at) + "; ";
            if (!Shown(part)) wrong += part->name + " hidden; ";
            if ((layout[6] == letter) != (view.Held() == part))
                wrong += part->name + (layout[6] == letter ? " is the board's part in hand but not on the cursor; " : " on the cursor but not the board's part in hand; ");
            // A part in the hand follows the cursor, so no resting position is checked for it.
            if (layout[6] == letter) continue;
            // Out of the hand it lies inside the cell that records it, or on a loose place.
            const size_t cell = layout.substr(0, 2).find(letter);
            if (cell < 2) {
                const GX50::TRect& r = mCellArea[cell];
                if (at.x < float(r.left) || at.x > float(r.right) || at.y < float(r.top) || at.y > float(r.bottom))
                    wrong += part->name + " in cell " + char('a' + cell) + " drawn outside it at " + At(at) + "; ";
            } else if (!Near(at, mLoose[0]) && !Near(at, mLoose[1])) {
                wrong += part->name + " in no cell drawn at " + At(at) + ", on no loose place; ";
            }
        }
        // With the hand empty, two parts drawn within two pixels of each other lie on top of one
        // another.
        if (parts[0] && parts[1] && layout[6] == '-' && Near(parts[0]->GetPosition(), parts[1]->GetPosition(), 2.0f))
            wrong += "both parts drawn at " + At(parts[0]->GetPosition()) + "; ";
        return wrong;
    }
    // Solved only with both parts home in their own cells, upright and nothing in the hand.
    bool Solved(const std::string& layout) const override { return layout == "ab|00|-|-"; }
    std::vector<std::string> After(const std::string& layout, const stHeard& heard) const override {
        if (layout == kWon || layout.size() != 9) return {};
        std::string l = layout;
        const std::string clicked = heard.Clicked();
        char& held = l[6];
        char& origin = l[8];
        if (clicked == "a_item" || clicked == "b_item") {
            const char x = clicked[0];
            const int xp = x - 'a';
            // A part in its own cell and upright is fixed.
            if (l[size_t(xp)] == x && l[size_t(3 + xp)] == '0') return {};  // home: it takes no clicks
            // cell is 2 or npos when the part lies loose.
            const size_t cell = l.substr(0, 2).find(x);
            if (held == '-') {
                // Taken: it goes back where it lay, into its cell when it lay in one.
                origin = '-';
                if (cell < 2) {
                    l[cell] = '-';
                    origin = char('a' + cell);
                }
                held = x;
            } else if (held != x) {
                // Exchanged: the part in hand goes where x lay, x goes back where that one came from.
                if (cell < 2) l[cell] = held;
                held = x;
            }
            return {Won(*this, l)};
        }
        // A click on a cell swaps its content with the hand. Example: "--|32|a|-" with cell a
        // clicked gives "a-|32|-|-"; step 3 is not upright, so it is not won.
        if (clicked == "a" || clicked == "b") {
            char& lying = l[size_t(clicked[0] - 'a')];
            // Taking a part out of the cell records that cell as where it goes back.
            if (held == '-' && lying != '-') origin = clicked[0];
            std::swap(lying, held);
            if (held == '-') origin = '-';
            return {Won(*this, l)};
        }
        if (clicked == "turn") {
            // With nothing in the hand the turn button does nothing.
            if (held == '-') return {};
            char& step = l[size_t(3 + held - 'a')];
            // Steps wrap: 3 becomes 0.
            step = char('0' + (step - '0' + 1) % 4);
            // No fold to kWon is needed: a part is in the hand, and Solved wants an empty hand.
            return {l};
        }
        switch (heard.kind) {
        case stHeard::kReset: return {mStart};
        case stHeard::kRight:
        case stHeard::kResume:
        case stHeard::kLeave:
        case stHeard::kMainMenu:
        case stHeard::kQuit:
        case stHeard::kHint:
            // Put back: into the cell it came from, or onto its loose place.
            if (held == '-') return {};
            // With no origin the part goes back to its loose place, so no cell changes.
            if (origin != '-') l[size_t(origin - 'a')] = held;
            held = '-';
            origin = '-';
            return {Won(*this, l)};
        default: return {};
        }
    }
    // Each part must be drawn within a pixel of its cell and upright.
    std::string WonView(const View& view) const override {
        std::string wrong = WonWords(view);
        for (int p = 0; p < 2; ++p) {
            const cObject* part = view.Find(std::string(1, char('a' + p)) + "_item");
            if (!part || !Near(part->GetPosition(), mCell[p]) || !SameAngle(part->GetRotation(), 0.0f))
                wrong += std::string(1, char('a' + p)) + "_item not upright in its cell; ";
        }
        return wrong;
    }

private:
    // Anything other than the two parts gives '?', which makes Drawn's checks fail on that layout.
    static char Letter(const cObject* part) {
        if (!part) return '-';
        return part->name == "a_item" ? 'a' : part->name == "b_item" ? 'b' : '?';
    }
    // The minigame state at offset 9.
    static const cMinigamePuzzleBear* Board(const View& view) {
        return dynamic_cast<const cMinigamePuzzleBear*>(view.State(StateId::kFirstMinigame + 9));
    }

    // The cells' positions, where a part home and upright must lie.
    GX50::TVec2 mCell[2];
    // The cells' areas, inside which a part recorded in a cell must lie.
    GX50::TRect mCellArea[2];
    GX50::TVec2 mLoose[2];  // where the parts lie at the start
    std::string mStart;
};

// Splits a word of a layout at commas.
inline std::vector<std::string> Fields(const std::string& word) {
    // Unlike Words, empty fields are kept: "1,,2" gives "1", "" and "2", and "" gives one empty
    // field.
    std::vector<std::string> fields;
    std::string field;
    for (char c : word) {
        if (c == ',') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(field);
    return fields;
}

// A count of a layout as a pattern field that allows it and anything more.
inline std::string AtLeast(const std::string& count) { return count == "*" || count.rfind(">=", 0) == 0 ? count : ">=" + count; }

// Whether layout is one that pattern allows, word by word and field by field: "*" allows any
// field, ">=n" any number from n on.
inline bool MatchesPattern(const std::string& pattern, const std::string& layout) {
    // A plain layout given as a possibility matches by equality, so the patterns serve only where
    // a field holds "*" or ">=".
    if (pattern == layout) return true;
    const std::vector<std::string> p = Words(pattern), l = Words(layout);
    if (p.size() != l.size()) return false;
    for (size_t i = 0; i < p.size(); ++i) {
        // A "*" word allows the whole word, whatever fields it holds.
        if (p[i] == "*") continue;
        const std::vector<std::string> pf = Fields(p[i]), lf = Fields(l[i]);
        if (pf.size() != lf.size()) return false;
        for (size_t k = 0; k < pf.size(); ++k) {
            if (pf[k] == "*" || pf[k] == lf[k]) continue;
            // A ">=n" field allows a layout field starting with a digit whose number is at least
            // n. Example: "*|>=5120" allows "1|6000", but not "1|-".
            if (pf[k].rfind(">=", 0) == 0 && !lf[k].empty() && std::isdigit(static_cast<unsigned char>(lf[k][0])) &&
                std::stol(lf[k]) >= std::stol(pf[k].substr(2)))
                continue;
            return false;
        }
    }
    return true;
}

// The sliding blocks: where each block lies ("x,y" of its top left), in the order the board
// built them, the red block first: "250,210 370,150 430,210 370,330".
class LockRules : public Rules {
public:
    // Block objects in the board's own order, the red block first; After and NextMove rely on that
    // order.
    std::vector<std::string> Targets(const View& view) const override {
        std::vector<std::string> names;
        if (const cMinigameDevilsLock* lock = Board(view))
            for (const auto& block : lock->GetBlocks())
                if (const cObject* object = block->object.Get()) names.push_back(object->name);
        return names;
    }
    // Records each block's size, the frame's area and the exit's left edge; a block is horizontal
    // when it is wider than tall.
    void Learn(const View& view) override {
        mStart = Read(view);
        const cMinigameDevilsLock* lock = Board(view);
        if (!lock) return;
        for (const auto& block : lock->GetBlocks()) {
            cObject* object = block->object.Get();
            GX50::TRect r;
            if (object) object->GetArea(r, false);
            mSize.emplace_back(float(r.right - r.left), float(r.bottom - r.top));
        }
        if (cObject* frame = view.Find("board_frame")) frame->GetArea(mFrame, true);
        GX50::TRect exit;
        if (cObject* area = view.Find("exit")) area->GetArea(exit, true);
        mExitLeft = float(exit.left);
    }
    // Rounded top-left positions, one "x,y" word per block.
    std::string Read(const View& view) const override {
        const cMinigameDevilsLock* lock = Board(view);
        if (!lock) return "(no board)";
        std::string layout;
        for (const auto& block : lock->GetBlocks()) {
            const cObject* object = block->object.Get();
            const GX50::TVec2 p = object ? object->GetPosition() : GX50::TVec2();
            layout += (layout.empty() ? "" : " ") + std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y));
        }
        return layout;
    }
    // Checks the layout only: each block stays on the line it started on, inside the frame, and
    // clear of the others.
    std::string Drawn(const View& view, const std::string& layout) const override {
        (void)view;
        const std::vector<GX50::TVec2> at = Positions(layout);
        if (at.size() != mSize.size()) return "no layout of the board's blocks: " + layout;
        std::string wrong;
        for (size_t i = 0; i < at.size(); ++i) {
            const GX50::TVec2 start = Positions(mStart)[i];
            // A horizontal block keeps its start y, an upright one its start x; the compare is
            // exact because both sides come from rounded layout texts.
            if (Horizontal(i) ? at[i].y != start.y : at[i].x != start.x) wrong += "block " + std::to_string(i) + " left its line; ";
            if (at[i].x < float(mFrame.left) || at[i].y < float(mFrame.top) || at[i].x + mSize[i].x > float(mFrame.right) ||
                at[i].y + mSize[i].y > float(mFrame.bottom))
                wrong += "block " + std::to_string(i) + " outside the board; ";
            // Edges that only touch do not count: a block at x 250 and 120 wide ends at 370, where
            // a block at x 370 begins.
            for (size_t k = i + 1; k < at.size(); ++k)
                if (at[i].x < at[k].x + mSize[k].x && at[k].x < at[i].x + mSize[i].x && at[i].y < at[k].y + mSize[k].y &&
                    at[k].y < at[i].y + mSize[i].y)
                    wrong += "blocks " + std::to_string(i) + " and " + std::to_string(k) + " overlap; ";
        }
        return wrong;
    }
    bool Solved(const std::string& layout) const override {
        const std::vector<GX50::TVec2> at = Positions(layout);
        // Won once the red block's right edge is past the exit's left edge; a pattern parses to no
        // positions, so it never counts as won.
        return !at.empty() && !mSize.empty() && at[0].x + mSize[0].x > mExitLeft;
    }
    std::vector<std::string> After(const std::string& layout, const stHeard& heard) const override {
        if (layout == kWon) return {};
        std::vector<std::string> words = Words(layout);
        for (size_t i = 0; i < words.size(); ++i) {
            // Input is heard under Alias's "block<i>"; only a click or drag on block i moves it.
            if (heard.at != "block" + std::to_string(i) || (heard.kind != stHeard::kClick && heard.kind != stHeard::kDrag)) continue;
            // The block goes anywhere along its line; the red block may reach the exit.
            std::vector<std::string> fields = Fields(words[i]);
            // The block may stop anywhere along its line, so that coordinate becomes "*". Example:
            // if block 1 of "250,210 370,150 430,210 370,330" is upright, its pattern is "250,210
            // 370,* 430,210 370,330".
            fields[Horizontal(i) ? 0 : 1] = "*";
            words[i] = fields[0] + "," + fields[1];
            std::string pattern;
            for (const std::string& w : words) pattern += (pattern.empty() ? "" : " ") + w;
            // Only the red block can leave through the exit, so its move may also win.
            if (i == 0) return {pattern, kWon};
            return {pattern};
        }
        if (heard.kind == stHeard::kReset || heard.kind == stHeard::kQuit) return {mStart};
        return {};
    }
    bool Matches(const std::string& possible, const std::string& layout) const override { return MatchesPattern(possible, layout); }
    std::string WonView(const View& view) const override {
        std::string wrong = WonWords(view);
        const cObject* main = view.Find("main_part");
        const cObject* solution = view.Find("solution");
        const bool mainOut = main && Shown(main) && main->GetPosition().x + (mSize.empty() ? 0.0f : mSize[0].x) > mExitLeft;
        if (!mainOut && !Shown(solution)) wrong += "neither the red block at the exit nor the solution shown; ";
        return wrong;
    }
    // Plays a fixed plan for four blocks: clear the red block and the block below to the left,
    // move the upright blocks down, then take the red block out.
    bool NextMove(const View& view, const std::string& layout, stHeard* move) const override {
        const std::vector<GX50::TVec2> at = Positions(layout);
        const std::vector<std::string> names = Targets(view);
        if (at.size() != 4 || names.size() != 4) return false;
        // The red block first, then the blocks in its way: the one below moves to the far left,
        // so that the two upright ones can go down, and the red block out.
        size_t below = 0;
        std::vector<size_t> upright;
        for (size_t i = 1; i < 4; ++i) {
            // The block that lies across is the one below; if several did, the last wins. The
            // others are upright.
            if (Horizontal(i)) below = i;
            else upright.push_back(i);
        }
        // An upright block is in the way while its bottom is at least a pixel above the frame's
        // bottom.
        const bool inTheWay = std::any_of(upright.begin(), upright.end(), [&](size_t i) { return at[i].y + mSize[i].y <= float(mFrame.bottom) - 1.0f; });
        // Moves are drags by an offset with no release object, as stHeard allows for solver moves.
        auto drag = [&](size_t i, float dx, float dy) {
            *move = {stHeard::kDrag, names[i], std::string(), GX50::TVec2(dx, dy)};
            return true;
        };
        // Red first, only while it is not yet at the frame's left edge.
        if (inTheWay && at[0].x > float(mFrame.left)) return drag(0, -300.0f, 0.0f);
        if (inTheWay && below && at[below].x > float(mFrame.left)) return drag(below, -300.0f, 0.0f);
        for (size_t i : upright)
            if (at[i].y + mSize[i].y < float(mFrame.bottom)) return drag(i, 0.0f, 300.0f);
        // With the way clear, the red block is dragged towards the exit.
        return drag(0, 300.0f, 0.0f);
    }

    // The blocks the board makes are named by a count of the whole program: by their order.
    std::string Alias(const View& view, const std::string& name) const override {
        const std::vector<std::string> names = Targets(view);
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return "block" + std::to_string(i);
        return name;
    }

private:
    // Any word that is not two numbers, a pattern's "*" included, gives no positions at all, so
    // callers treat the text as no layout.
    static std::vector<GX50::TVec2> Positions(const std::string& layout) {
        std::vector<GX50::TVec2> at;
        for (const std::string& word : Words(layout)) {
            const std::vector<std::string> f = Fields(word);
            if (f.size() != 2 || f[0] == "*" || f[1] == "*") return {};
            at.emplace_back(std::stof(f[0]), std::stof(f[1]));
        }
        return at;
    }
    // An index beyond the learnt sizes counts as upright.
    bool Horizontal(size_t i) const { return i < mSize.size() && mSize[i].x > mSize[i].y; }
    static const cMinigameDevilsLock* Board(const View& view) {
        return dynamic_cast<const cMinigameDevilsLock*>(view.State(StateId::kFirstMinigame + 3));
    }

    std::vector<GX50::TVec2> mSize;
    GX50::TRect mFrame;
    float mExitLeft = 0.0f;
    std::string mStart;
};

// The garden box's tile puzzle: the loose tile and where it lies, or the tile in its place, and
// the quarter turns it has made there: "loose|670,270|0", "placed|-|2".
class TileBoxRules : public Rules {
public:
    // The loose tile, the tile in its place and the place it is dragged onto.
    std::vector<std::string> Targets(const View&) const override { return {"tile_loose", "tile_4", "place_4"}; }
    // The layout comes from the controller's flag and counter rather than from a minigame state:
    // whether the tile is placed, and its turns.
    std::string Read(const View& view) const override {
        const cGameController* controller = view.Controller();
        const int turns = controller->GetIntVar("puzzle_turns");
        if (controller->GetFlag("puzzle_tile_placed")) return "placed|-|" + std::to_string(turns);
        const cObject* tile = view.Find("tile_loose");
        const GX50::TVec2 p = tile ? tile->GetPosition() : GX50::TVec2();
        return "loose|" + std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y)) + "|" + std::to_string(turns);
    }
    std::string Drawn(const View& view, const std::string& layout) const override {
        const std::vector<std::string> w = Words(layout);
        if (w.size() != 3) return "no layout of the tile: " + layout;
        const bool placed = w[0] == "placed";
        cObject* loose = view.Find("tile_loose");
        const cObject* tile = view.Find("tile_4");
        cObject* table = view.Find("puzzle_table");
        if (!loose || !tile || !table) return "a tile or the table is missing; ";
        std::string wrong;
        // Exactly one of the two tiles is shown: the loose one before placing, the placed one
        // after.
        if (Shown(loose) == placed) wrong += std::string("the loose tile ") + (placed ? "shown" : "hidden") + "; ";
        // Dragged about freely, it stays on its table.
        GX50::TRect r, bounds;
        loose->InvalidateTransform();
        r = loose->GetBoundingRect(true);
        table->GetArea(bounds, true);
        // The loose tile's bounding rectangle must stay within the table's area.
        if (!placed && (r.left < bounds.left || r.right > bounds.right || r.top < bounds.top || r.bottom > bounds.bottom))
            wrong += "the loose tile off its table at " + At(loose->GetPosition()) + "; ";
        if (Shown(tile) != placed) wrong += std::string("the tile in its place ") + (placed ? "hidden" : "shown") + "; ";
        if (!placed && !SameAngle(loose->GetRotation(), 90.0f)) wrong += "the loose tile turned; ";
        // The placed tile starts a quarter turn round and each turn adds one: 0 turns expect 90
        // degrees, 3 expect 360, which is upright.
        if (placed && !SameAngle(tile->GetRotation(), 90.0f * float(std::stoi(w[2]) + 1)))
            wrong += "the tile turned " + std::to_string(tile->GetRotation()) + " after " + w[2] + " turns; ";
        return wrong;
    }
    // Never solved from a text: After itself returns kWon on the third turn.
    bool Solved(const std::string& layout) const override { (void)layout; return false; }
    std::vector<std::string> After(const std::string& layout, const stHeard& heard) const override {
        if (layout == kWon) return {};
        const std::vector<std::string> w = Words(layout);
        if (w.size() != 3) return {};
        // Pressing the loose tile may leave it anywhere on the table or set it in place.
        if (w[0] == "loose" && heard.at == "tile_loose" && (heard.kind == stHeard::kClick || heard.kind == stHeard::kDrag))
            return {"loose|*|" + w[2], "placed|-|" + w[2]};
        if (w[0] == "placed" && heard.Clicked() == "tile_4") {
            // Example: "placed|-|2" clicked gives 3 turns, the win.
            const int turns = std::stoi(w[2]) < 3 ? std::stoi(w[2]) + 1 : 0;
            return {turns == 3 ? std::string(kWon) : "placed|-|" + std::to_string(turns)};
        }
        return {};
    }
    bool Matches(const std::string& possible, const std::string& layout) const override { return MatchesPattern(possible, layout); }
    std::string WonView(const View& view) const override {
        std::string wrong;
        const cObject* tile = view.Find("tile_4");
        if (!tile || !Shown(tile) || !SameAngle(tile->GetRotation(), 0.0f)) wrong += "the tile not upright in its place; ";
        if (!Shown(view.Find("puzzle_done"))) wrong += "the words of the win are not shown; ";
        return wrong;
    }
    // Drags the loose tile onto its place, then clicks the placed tile until it is upright.
    bool NextMove(const View& view, const std::string& layout, stHeard* move) const override {
        (void)view;
        if (layout.rfind("loose", 0) == 0) *move = {stHeard::kDrag, "tile_loose", "place_4", {}};
        else *move = {stHeard::kClick, "tile_4", "tile_4", {}};
        return true;
    }
};

// The painting: whether the brush is in the hand and how many of the dust's pixels are rubbed
// away: "0|0", "1|5120".
class PaintingRules : public Rules {
public:
    // The brush, the dust and the frame and progress around them.
    std::vector<std::string> Targets(const View&) const override { return {"brush", "dust", "frame", "progress"}; }
    // Records where the brush lies at the start, its shelf, and how many erased pixels win;
    // without a board the target stays 0.
    void Learn(const View& view) override {
        if (const cObject* brush = view.Find("brush")) mShelf = brush->GetPosition();
        if (const cMinigameErasing* painting = Board(view)) mTarget = painting->GetTargetCount();
    }
    std::string Read(const View& view) const override {
        const cMinigameErasing* painting = Board(view);
        if (!painting) return "(no board)";
        // The brush is in the hand when the controller holds the board's own brush object.
        const bool held = painting->GetBrush() && view.Held() == painting->GetBrush();
        return std::string(held ? "1" : "0") + "|" + std::to_string(painting->GetErasedCount());
    }
    std::string Drawn(const View& view, const std::string& layout) const override {
        const cObject* brush = view.Find("brush");
        if (!brush) return "the brush is missing; ";
        std::string wrong;
        if (!Shown(brush)) wrong += "the brush hidden; ";
        // A brush out of the hand must lie back on its shelf.
        if (layout[0] == '0' && !Near(brush->GetPosition(), mShelf))
            wrong += "the brush let go of lies at " + At(brush->GetPosition()) + ", its shelf at " + At(mShelf) + "; ";
        // Drawn is checked before the win, so the dust must still show.
        if (!Shown(view.Find("dust"))) wrong += "the dust gone before the painting is clean; ";
        return wrong;
    }
    bool Solved(const std::string& layout) const override {
        const std::vector<std::string> w = Words(layout);
        // A target of 0 never wins, so a board never learnt is never solved.
        return w.size() == 2 && mTarget > 0 && std::stoul(w[1]) >= mTarget;
    }
    std::vector<std::string> After(const std::string& layout, const stHeard& heard) const override {
        if (layout == kWon) return {};
        const std::vector<std::string> w = Words(layout);
        if (w.size() != 2) return {};
        const bool held = w[0] != "0";
        // Rubbing never undoes erased pixels, so every later count is at least the current one.
        const std::string more = AtLeast(w[1]);
        switch (heard.kind) {
        // A fresh start brings back an untouched painting with the brush on its shelf.
        case stHeard::kQuit: return {"0|0"};
        case stHeard::kRight:
        case stHeard::kResume:
        case stHeard::kLeave:
        case stHeard::kMainMenu:
            if (!held) return {};
            // Letting go of the brush keeps the count and may win if the last rub reached the
            // target.
            return {"0|" + more, kWon};
        default: break;
        }
        if (!held) {
            // A press on the brush takes it up and may rub at once.
            if (heard.at == "brush") return {"*|" + more, kWon};
            return {};
        }
        // The brush in the hand rubs wherever the mouse goes.
        return {"*|" + more, kWon};
    }
    bool Matches(const std::string& possible, const std::string& layout) const override { return MatchesPattern(possible, layout); }
    std::string WonView(const View& view) const override {
        std::string wrong = WonWords(view);
        if (Shown(view.Find("dust"))) wrong += "the dust still shown; ";
        if (Shown(view.Find("brush"))) wrong += "the brush still shown; ";
        return wrong;
    }
    // Picks up the brush, then rubs the dust until the count reaches the target.
    bool NextMove(const View& view, const std::string& layout, stHeard* move) const override {
        (void)view;
        if (layout[0] == '0') *move = {stHeard::kClick, "brush", "brush", {}};
        else *move = {stHeard::kRub, "dust", "dust", {}};
        return true;
    }

private:
    static const cMinigameErasing* Board(const View& view) {
        return dynamic_cast<const cMinigameErasing*>(view.State(StateId::kFirstMinigame + 2));
    }

    GX50::TVec2 mShelf;
    unsigned mTarget = 0;
};

// The match-three board below the cellar: the kind of every cell's chip (one digit a cell, row
// by row), the counts collected and the selected cell: "0120...|1,2|-". What falls in is the
// board's own chance: only a move of the player's changes the chips.
class MatchThreeRules : public Rules {
public:
    // One target per cell object, in index order, so a target's index is its cell index, which
    // Next relies on.
    std::vector<std::string> Targets(const View& view) const override {
        std::vector<std::string> names;
        if (const cMatchThreeState* m3 = Board(view))
            for (int i = 0; i < m3->GetBoard().Size(); ++i)
                if (const cObject* cell = m3->GetCellObject(i)) names.push_back(cell->name);
        return names;
    }
    // A second click or a drag goes to a neighbour of the first cell: the moves a player tries.
    size_t Next(const View& view, size_t from, unsigned draw, size_t count) const override {
        const cMatchThreeState* m3 = Board(view);
        // Without a board the width is taken as 1, which keeps the division below from dividing by
        // zero.
        const int w = m3 ? int(m3->GetBoard().Width()) : 1;
        static const int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        const int x = int(from) % w + kSteps[draw % 4][0], y = int(from) / w + kSteps[draw % 4][1];
        if (x < 0 || x >= w || y < 0 || size_t(y * w + x) >= count) return from;
        return size_t(y * w + x);
    }
    // Drawn expects every chip at rest at this same position, that of the chip at (0,0).
    void Learn(const View& view) override {
        const cMatchThreeState* m3 = Board(view);
        const cObject* chip = m3 && m3->GetBoard().Size() ? m3->GetChipAt(0, 0) : nullptr;
        if (chip) mRest = chip->GetPosition();
    }
    std::string Read(const View& view) const override {
        const cMatchThreeState* m3 = Board(view);
        if (!m3) return "(no board)";
        const cMatchThreeBoard& board = m3->GetBoard();
        std::string kinds;
        // One digit per cell for its chip's kind, "." where the board has no cell.
        for (int i = 0; i < board.Size(); ++i) kinds += board.HasCell(i) ? char('0' + board.Kind(i)) : '.';
        std::string counts;
        for (int count : m3->GetCollected()) counts += (counts.empty() ? "" : ",") + std::to_string(count);
        // The selected cell's index, or "-" when none is selected.
        const int selected = m3->GetSelectedCell() ? m3->CellIndexOf(m3->GetSelectedCell()) : -1;
        return kinds + "|" + (counts.empty() ? "-" : counts) + "|" + (selected < 0 ? std::string("-") : std::to_string(selected));
    }
    std::string Drawn(const View& view, const std::string& layout) const override {
        (void)layout;
        const cMatchThreeState* m3 = Board(view);
        if (!m3) return "no board; ";
        const cMatchThreeBoard& board = m3->GetBoard();
        std::string wrong;
        for (int i = 0; i < board.Size(); ++i) {
            cObject* cell = m3->GetCellObject(i);
            if (!cell) continue;
            // Each cell must hold exactly one child besides its "dirt_container".
            int chips = 0;
            for (const cObject* child : cell->GetChildren())
                if (child->name != "dirt_container") ++chips;
            if (chips != 1) wrong += cell->name + " holds " + std::to_string(chips) + " chips; ";
            const cObject* chip = m3->GetChipAt(i % int(board.Width()), i / int(board.Width()));
            if (!chip) continue;
            if (m3->GetKindOf(chip) != board.Kind(i)) wrong += cell->name + " shows another kind than the board holds; ";
            if (!Near(chip->GetPosition(), mRest)) wrong += cell->name + "'s chip drawn at " + At(chip->GetPosition()) + "; ";
            if (!Shown(chip)) wrong += cell->name + "'s chip hidden; ";
        }
        return wrong;
    }
    // Won when each of the first two collected counts is at least 3.
    bool Solved(const std::string& layout) const override {
        const std::vector<std::string> w = Words(layout);
        if (w.size() != 3 || w[1] == "-") return false;
        const std::vector<std::string> counts = Fields(w[1]);
        return counts.size() >= 2 && std::stoi(counts[0]) >= 3 && std::stoi(counts[1]) >= 3;
    }
    std::vector<std::string> After(const std::string& layout, const stHeard& heard) const override {
        if (layout == kWon) return {};
        const std::vector<std::string> w = Words(layout);
        if (w.size() != 3) return {};
        std::string more;
        // Counts never go down, so each becomes an at-least field: "1,2" gives ">=1,>=2"; with no
        // counts the whole word is "*".
        for (const std::string& count : Fields(w[1])) more += (more.empty() ? "" : ",") + AtLeast(count);
        if (w[1] == "-") more = "*";
        const bool gem = IsCell(heard.at) || IsCell(heard.to);
        // Any click or drag touching a cell may swap chips, let new ones fall in and collect, so
        // every kind and selection is allowed. Example: "0120|1,2|-" allows "*|>=1,>=2|*" or the
        // win.
        if ((heard.kind == stHeard::kClick || heard.kind == stHeard::kDrag) && gem) return {"*|" + more + "|*", kWon};
        // A new start builds the board afresh; it keeps its counts.
        if (heard.kind == stHeard::kQuit) return {"*|" + w[1] + "|*"};
        // Any other input keeps the chips and counts but may clear or keep the selection.
        return {w[0] + "|" + w[1] + "|*"};
    }
    bool Matches(const std::string& possible, const std::string& layout) const override { return MatchesPattern(possible, layout); }
    std::string WonView(const View& view) const override {
        return Shown(view.Find("m3_won")) ? std::string() : "the words of the win are not shown; ";
    }
    // A pending swap, a clean-up, a refill request or any cell still moving makes the board busy.
    bool Busy(const View& view) const override {
        const cMatchThreeState* m3 = Board(view);
        if (!m3) return false;
        if (m3->IsSwapPending() || m3->IsCleaning() || m3->IsRefillRequested()) return true;
        for (int i = 0; i < m3->GetBoard().Size(); ++i)
            if (m3->GetBoard().IsMoving(i)) return true;
        return false;
    }
    bool NextMove(const View& view, const std::string& layout, stHeard* move) const override {
        (void)layout;
        const cMatchThreeState* m3 = Board(view);
        if (!m3) return false;
        // Searches a copy of the board, so the live one is not touched by the search.
        cMatchThreeBoard probe = m3->GetBoard();
        int cell = -1, neighbour = -1;
        if (!probe.FindFirstMove(&cell, &neighbour)) return false;
        const cObject* first = m3->GetCellObject(cell);
        const cObject* second = m3->GetCellObject(neighbour);
        if (!first || !second) return false;
        // Two calls make a swap: the first clicks the cell of the move, the next, with it
        // selected, clicks its neighbour.
        const cObject* target = m3->GetSelectedCell() == first ? second : first;
        *move = {stHeard::kClick, target->name, target->name, {}};
        return true;
    }

private:
    static bool IsCell(const std::string& name) { return name.rfind("cell_", 0) == 0; }
    static const cMatchThreeState* Board(const View& view) {
        return dynamic_cast<const cMatchThreeState*>(view.State(StateId::kMatchThree));
    }

    GX50::TVec2 mRest;
};

// Picks the rules by the board's location, passing a flag for the variant; any other location gets
// null.
inline std::unique_ptr<Rules> MakeRules(const DemoBoards::stBoard& board) {
    const std::string location = board.location;
    if (location == "rings" || location == "ring_vault") return std::make_unique<RingRules>(location == "ring_vault");
    if (location == "stones" || location == "dstones") return std::make_unique<StoneRules>(location == "dstones");
    if (location == "pawns" || location == "planar") return std::make_unique<PawnRules>(location == "planar");
    if (location == "staged" || location == "arms") return std::make_unique<ArmsRules>(location == "staged");
    if (location == "jigsaw") return std::make_unique<JigsawRules>();
    if (location == "lock") return std::make_unique<LockRules>();
    if (location == "puzzle") return std::make_unique<TileBoxRules>();
    if (location == "painting") return std::make_unique<PaintingRules>();
    if (location == "m3_cellar") return std::make_unique<MatchThreeRules>();
    return nullptr;
}

} // namespace BoardRules
