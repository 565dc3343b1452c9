// Every piece of the demo a player takes onto the cursor or drags to a place, let go of
// anywhere: on the bare board, at the top edge of the picture, on the way out, on the
// interface's menu button, on another piece, beyond the edge of an 800 x 600 window and in the
// black bar beside the picture on a wide desktop. A piece on the cursor is let go of where the
// button comes up (the wall's shields, which go onto the cursor as it goes down) or by the next
// click (the pieces a click takes). Wherever it was let go of, once the game has come to rest
// each piece of the board lies on a place its board has it in, or back where it was taken, or
// is still in the hand; after a right click nothing is in the hand and every piece lies on a
// place. Pieces dragged freely by design (the lock's blocks, the tile box's loose tile, the
// hall's drawer) stay where they were let go of inside their bounds.
#include "DemoBoardRules.h"
#include "DemoFixture.h"

#include "core/MathHelpers.h"
#include "game/cGameController.h"
#include "minigames/cMinigameHandsPawns.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using DemoBoards::stBoard;
using DemoBoards::stPoint;

enum class Take {
    kPress,  // onto the cursor as the button goes down on it; let go of where it comes up
    kClick,  // onto the cursor by a click; let go of by the next click
    kSwap,   // dragged from one place onto another, whose piece comes onto the cursor; then as kClick
    kFree,   // follows the mouse by itself while the button is down, inside its bounds
    // Let go of by a right click at to as kSwap or kClick took it, it glides home; taken again
    // on its way there (by a press or a click), it is let go of as kPress or kClick.
    kPressAsItGlides,
    kClickAsItGlides,
};

struct stPiece {
    const char* name;
    const stBoard* board;  // its board; none for a piece of the hall
    const char* lead;      // for a piece of the hall: the demo's replay that leads to it, and its frames
    unsigned leadFrames;
    Take take;
    stPoint from;   // where it is taken (pressed or clicked)
    stPoint to;     // kSwap: the place it is dragged onto
    const char* piece;  // what is in the hand once it is taken
    stPoint bare;   // the board's bare surface
    stPoint other;  // another piece (or its place)
    stPoint out;    // the way out: the board's back arrow, or a door of the hall
    // As it glides home it is taken by a click on its place, as its board takes it, not on itself.
    bool takenAtItsPlace = false;
};

enum class Where { kBare, kEdge, kWayOut, kMenu, kOther, kBeyondTheWindow, kBar };

const char* Name(Where where) {
    switch (where) {
    case Where::kBare: return "OnTheBareBoard";
    case Where::kEdge: return "AtTheTopEdge";
    case Where::kWayOut: return "OnTheWayOut";
    case Where::kMenu: return "OnTheMenuButton";
    case Where::kOther: return "OnAnotherPiece";
    case Where::kBeyondTheWindow: return "BeyondTheWindow";
    case Where::kBar: return "InTheBarOfAWideDesktop";
    }
    return "?";
}

// The hall's pieces: the way out is the garden door, the way back the garden's arrow.
const stBoard kHall{"hall", "garden", {0, 0}, {60, 550}, "", nullptr};

const stPiece kPieces[] = {
    // The wall behind the hall's crest: blue hangs left, green in the middle, red right.
    {"TheRedShield", &DemoBoards::kArms, nullptr, 0, Take::kPress, {580, 260}, {}, "shield_red", {400, 470}, {400, 260}, {60, 550}},
    {"TheBlueShield", &DemoBoards::kArms, nullptr, 0, Take::kPress, {220, 260}, {}, "shield_blue", {400, 470}, {580, 260}, {60, 550}},
    {"TheGreenShield", &DemoBoards::kArms, nullptr, 0, Take::kPress, {400, 260}, {}, "shield_green", {400, 470}, {220, 260}, {60, 550}},
    // The red shield dragged onto the left frame: the blue one comes onto the cursor.
    {"TheShieldASwapPutsInTheHand", &DemoBoards::kArms, nullptr, 0, Take::kSwap, {580, 260}, {220, 260}, "shield_blue",
     {400, 470}, {400, 260}, {60, 550}},
    {"TheShieldASwapPutsInTheHandTakenAsItGlides", &DemoBoards::kArms, nullptr, 0, Take::kPressAsItGlides, {580, 260},
     {220, 260}, "shield_blue", {400, 470}, {400, 260}, {60, 550}},
    // The moon hangs top left, the sun top right.
    {"AStagedTile", &DemoBoards::kStaged, nullptr, 0, Take::kClick, {280, 190}, {}, "moon", {400, 290}, {520, 190}, {60, 550}},
    {"AJigsawPart", &DemoBoards::kJigsaw, nullptr, 0, Take::kClick, {300, 400}, {}, "a_item", {150, 300}, {490, 400}, {60, 550}},
    {"APawn", &DemoBoards::kPawns, nullptr, 0, Take::kClick, {250, 170}, {}, "pawn_2", {350, 470}, {450, 170}, {60, 550}},
    {"APlanarPawn", &DemoBoards::kPlanar, nullptr, 0, Take::kClick, {250, 170}, {}, "pawn_1", {350, 470}, {450, 170}, {60, 550}},
    {"TheBrush", &DemoBoards::kPainting, nullptr, 0, Take::kClick, {650, 420}, {}, "brush", {150, 300}, {400, 240}, {60, 550}},
    {"TheBrushTakenAsItGlidesHome", &DemoBoards::kPainting, nullptr, 0, Take::kClickAsItGlides, {650, 420}, {150, 300},
     "brush", {150, 300}, {400, 240}, {60, 550}},
    // The key collected in the hall, taken from the strip; the lamp has no use for it.
    {"AnInventoryItem", nullptr, "replay_inventory.txt", 90, Take::kClick, {370, 28}, {}, "inv_key", {234, 515}, {505, 330},
     {680, 300}},
    {"TheLocksRedBlock", &DemoBoards::kLock, nullptr, 0, Take::kFree, {310, 240}, {}, "main_part", {150, 240}, {430, 240}, {60, 550}},
    {"ABlockTheLockBuilds", &DemoBoards::kLock, nullptr, 0, Take::kFree, {430, 360}, {}, "", {150, 360}, {460, 270}, {60, 550}},
    {"TheTileBoxsLooseTile", &DemoBoards::kTileBox, nullptr, 0, Take::kFree, {670, 270}, {}, "tile_loose", {400, 560},
     {330, 230}, {60, 550}},
    {"TheHallsDrawer", nullptr, "", 5, Take::kFree, {120, 335}, {}, "drawer", {560, 352}, {560, 440}, {680, 300}},
};

using Row = std::tuple<stPiece, Where>;

// A replay script up to (not including) the first line of frame or later.
std::string UntilFrame(const std::string& script, unsigned frame) {
    for (unsigned f = frame; f < frame + 5000; ++f) {
        const size_t at = script.find("\n" + std::to_string(f) + " ");
        if (at != std::string::npos) return script.substr(0, at + 1);
    }
    return script;
}

void PrintTo(const stPiece& p, std::ostream* os) { *os << p.name; }

class DemoLetGo : public DemoGameInEnglish, public ::testing::WithParamInterface<Row> {
protected:
    const stPiece& Piece() const { return std::get<0>(GetParam()); }
    Where At() const { return std::get<1>(GetParam()); }
    const stBoard& Board() const { return Piece().board ? *Piece().board : kHall; }

    void SetUp() override {
        DemoGameInEnglish::SetUp();
        if (At() == Where::kBar) {
            // Fullscreen on a wide desktop: the 800 x 600 picture stands between black bars.
            app.mConfig.widescreenDefault = false;
            OnADesktopOf(1920, 1080);
            GX50::TPlatform::SimulateWindowSize(1920, 1080);
            app.SetDisplayMode(true, true, false);
            ASSERT_GT(app.mDisplayMatrix[12], 0.0f) << "no bar beside the picture";
        }
    }
    void TearDown() override {
        if (At() == Where::kBar) {
            GX50::TPlatform::SimulateWindowSize(0, 0);
            GX50::TPlatform::SetDisplay(DisplayTest::kScreenW, DisplayTest::kScreenH, false);
            input.SetHost(nullptr);
        }
        DemoGameInEnglish::TearDown();
    }

    // A point of the game's picture as the window system gives it.
    stPoint Window(stPoint p) const {
        const GX50::TMat4& m = app.mDisplayMatrix;
        return {int(float(p.x) * m[0] + m[12]), int(float(p.y) * m[5] + m[13])};
    }
    std::string Line(unsigned f, const char* event, stPoint p) const {
        const stPoint w = Window(p);
        return ReplayLine(f, event, w.x, w.y);
    }
    // The mouse carried from a to b in eight steps, three frames each; f moves past them.
    std::string Carry(unsigned& f, stPoint a, stPoint b) const {
        std::string s;
        for (int step = 1; step <= 8; ++step) s += Line(f += 3, "move", {a.x + (b.x - a.x) * step / 8, a.y + (b.y - a.y) * step / 8});
        return s;
    }
    // The mouse brought to p and the button pressed there.
    std::string Press(unsigned& f, stPoint p) const {
        const std::string s = Line(f, "move", p) + Line(f + 3, "down", p);
        f += 3;
        return s;
    }
    // A click that takes a piece; the strip shows while the mouse is at the top edge, a moment
    // before it takes clicks.
    std::string ClickToTake(unsigned& f, stPoint p) const {
        const std::string s = Line(f, "move", p) + Line(f + 15, "down", p) + Line(f + 17, "up", p);
        f += 57;
        return s;
    }
    // The held button carried from a to b and let go of there; letGo, when asked, is its frame.
    std::string CarryAndRelease(unsigned& f, stPoint a, stPoint b, unsigned* letGo) const {
        std::string s = Carry(f, a, b);
        s += Line(f += 3, "up", b);
        if (letGo) *letGo = f;
        return s;
    }
    // The mouse carried from a to b and a click there; letGo is the frame its button goes down.
    std::string CarryAndClick(unsigned& f, stPoint a, stPoint b, unsigned* letGo) const {
        std::string s = Carry(f, a, b);
        f += 3;
        *letGo = f + 3;
        s += ClickAt(f, b);
        return s;
    }
    std::string ClickAt(unsigned& f, stPoint p) const {
        std::string s = Line(f, "move", p) + Line(f + 3, "down", p) + Line(f + 5, "up", p);
        f += 5;
        return s;
    }
    stPoint Target() const {
        const stPiece& p = Piece();
        switch (At()) {
        case Where::kBare: return p.bare;
        case Where::kEdge: return {400, 1};
        case Where::kWayOut: return p.out;
        case Where::kMenu: return {26, 384};
        case Where::kOther: return p.other;
        case Where::kBeyondTheWindow: return {860, 300};
        case Where::kBar: return {-80, 300};
        }
        return {};
    }

    // What the hand holds: an inventory item, an object on the cursor, or a pawn the pawns
    // boards hold themselves.
    std::string Held() const {
        if (controller->mActiveItem) return controller->mActiveItem->GetName();
        if (controller->mHeldObject) return controller->mHeldObject->GetName();
        const auto* pawns = dynamic_cast<const cMinigameHandsPawns*>(app.mCurrentState);
        const stHandsPawn* pawn = pawns ? pawns->GetHeldPawn() : nullptr;
        const cObject* object = pawn ? pawn->object.Get() : nullptr;
        return object ? object->GetName() : std::string();
    }
    // A replay script of the game's 800 x 600 picture as the window system gives it.
    std::string ToWindow(const std::string& script) const {
        std::istringstream in(script);
        std::string out;
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            unsigned f = 0;
            std::string event;
            stPoint p{};
            if (words >> f >> event >> p.x >> p.y) out += Line(f, event.c_str(), p);
            else out += line + "\n";
        }
        return out;
    }
    BoardRules::View View() const { return {const_cast<cApplication*>(&app), &Board()}; }
    cObject* Find(const std::string& name) const {
        cObject* root = controller->GetLocationRoot(Board().location);
        return root ? root->FindChild(name, true) : nullptr;
    }

    // The board reached and learnt.
    void Reach() {
        const stPiece& p = Piece();
        if (p.lead && *p.lead) {
            const std::string script = ReadDemoFile(p.lead);
            ASSERT_FALSE(script.empty()) << p.lead;
            Replay(ToWindow(UntilFrame(script, p.leadFrames)), p.leadFrames);
        } else if (p.lead) {
            Replay("", p.leadFrames);
        } else {
            ASSERT_NO_FATAL_FAILURE(Enter(p.board->location));
        }
        ASSERT_EQ(controller->GetCurrentLocationName(), Board().location);
        if (p.board) {
            rules = BoardRules::MakeRules(*p.board);
            ASSERT_NE(rules, nullptr);
            rules->Learn(View());
        }
    }
    // A piece of a kPressAsItGlides or kClickAsItGlides row taken, carried to its to and let go
    // of by a right click; at is where it will be a frame and a half after this returns.
    void LetGoOnItsWayHome(stPoint* at) {
        const stPiece& p = Piece();
        const bool press = p.take == Take::kPressAsItGlides;
        unsigned f = 1;
        std::string script = press ? Press(f, p.from) : ClickToTake(f, p.from);
        script += press ? CarryAndRelease(f, p.from, p.to, nullptr) : Carry(f, p.from, p.to);
        f += 40;
        script += Line(f, "rdown", p.to) + Line(f + 2, "rup", p.to);
        Replay(script, f + 3);
        ASSERT_EQ(Held(), "");
        // Where the piece will be a frame and a half on, by its last step.
        cObject* piece = Find(p.piece);
        ASSERT_NE(piece, nullptr);
        const GX50::TVec2 before = piece->GetPosition();
        Replay("", 1);
        const GX50::TVec2 step = piece->GetPosition() - before;
        ASSERT_GT(step.Length(), 1.0f) << "not on its way home";
        piece->InvalidateTransform();
        const GX50::TRect r = piece->GetBoundingRect(true);
        *at = {int(float(r.left + r.right) * 0.5f + 1.5f * step.x), int(float(r.top + r.bottom) * 0.5f + 1.5f * step.y)};
        if (p.takenAtItsPlace) *at = p.from;
    }

    // The board reached and learnt, the piece taken and let go of; what the mouse was over as
    // the piece was let go of goes to over.
    void Play(std::string* over) {
        const stPiece& p = Piece();
        ASSERT_NO_FATAL_FAILURE(Reach());
        unsigned f = 1;
        std::string script;
        const stPoint to = Target();
        unsigned letGo = 0;
        switch (p.take) {
        case Take::kPress:
        case Take::kFree:
            script = Press(f, p.from);
            script += CarryAndRelease(f, p.from, to, &letGo);
            break;
        case Take::kSwap:
            script = Press(f, p.from);
            script += CarryAndRelease(f, p.from, p.to, nullptr);
            f += 40;
            script += CarryAndClick(f, p.to, to, &letGo);
            break;
        case Take::kClick:
            script = ClickToTake(f, p.from);
            script += CarryAndClick(f, p.from, to, &letGo);
            break;
        case Take::kPressAsItGlides:
        case Take::kClickAsItGlides: {
            stPoint at{};
            ASSERT_NO_FATAL_FAILURE(LetGoOnItsWayHome(&at));
            f = 1;
            if (p.take == Take::kPressAsItGlides) {
                script = Line(f, "move", at) + Line(f, "down", at);
                script += CarryAndRelease(f, at, to, &letGo);
            } else {
                // Down and up in one frame: the click ends a frame later, while the piece still
                // covers the mouse.
                script = Line(f, "move", at) + Line(f, "down", at) + Line(f, "up", at);
                f += 40;
                script += CarryAndClick(f, at, to, &letGo);
            }
            break;
        }
        }
        onFrame = [&](unsigned frame) {
            if (frame == letGo - 1) {
                held = Held();
                const cObject* hover = controller->mHoverObject;
                *over = hover ? hover->name : std::string();
            }
        };
        Replay(script, f + 90);
        onFrame = nullptr;
    }
    // The game back at the board when the way out took it away, the in-game menu closed when
    // the click opened it.
    void BackToTheBoard() {
        if (controller->mIngameMenu && controller->mIngameMenu->visible) {
            unsigned f = 1;
            const std::string resume = ClickAt(f, {400, 210});
            Replay(resume, f + 60);
        }
        if (controller->GetCurrentLocationName() == Board().location) return;
        ASSERT_EQ(controller->GetCurrentLocationName(), Board().room);
        unsigned f = 1;
        const std::string back = ClickAt(f, Board().door);
        Replay(back, f + 120);
        ASSERT_EQ(controller->GetCurrentLocationName(), Board().location);
    }
    // What lies other than its board has it, "" when nothing does.
    std::string Wrong() const {
        if (rules) return rules->Drawn(View(), rules->Read(View()));
        const stPiece& p = Piece();
        if (std::string(p.piece) == "drawer") {
            cObject* drawer = Find("drawer");
            cObject* track = Find("drawer_track");
            if (!drawer || !track) return "no drawer or no track; ";
            GX50::TRect r, bounds;
            drawer->GetArea(r, true);
            if (r.IsEmpty()) r = drawer->GetBoundingRect(true);
            track->GetArea(bounds, true);
            if (r.left < bounds.left || r.right > bounds.right || r.top < bounds.top || r.bottom > bounds.bottom)
                return "the drawer off its track at " + BoardRules::At(drawer->GetPosition()) + "; ";
            return "";
        }
        // An inventory item: back in the inventory once out of the hand.
        if (!controller->mInventory.FindItem(p.piece)) return std::string(p.piece) + " is no longer in the inventory; ";
        return "";
    }

    std::unique_ptr<BoardRules::Rules> rules;
    std::string held;  // in the hand just before it was let go of
};

TEST_P(DemoLetGo, APieceLetGoOfAnywhereLiesWhereItsBoardHasItOrInTheHand) {
    const stPiece& p = Piece();
    std::string over;
    ASSERT_NO_FATAL_FAILURE(Play(&over));
    if (p.take != Take::kFree) {
        ASSERT_EQ(held, p.piece) << "not in the hand before it was let go of";
    }
    SCOPED_TRACE("let go of over \"" + over + "\"");
    // The row lets go of where it says: over nothing, the menu button, or a piece or a way.
    switch (At()) {
    case Where::kBare:
    case Where::kBeyondTheWindow:
    case Where::kBar: EXPECT_EQ(over, ""); break;
    case Where::kMenu: EXPECT_EQ(over, "menu_btn"); break;
    case Where::kOther:
    case Where::kWayOut: EXPECT_NE(over, ""); break;
    case Where::kEdge: break;
    }
    ASSERT_NO_FATAL_FAILURE(BackToTheBoard());
    EXPECT_EQ(Wrong(), "") << "as let go of";
    // The click that lets go of an inventory item takes it out of the hand wherever it lands.
    if (!p.board) {
        EXPECT_EQ(Held(), "");
    }

    // A right click lets go of what is still in the hand; the pawns boards keep a pawn there
    // until a chip takes it.
    unsigned f = 1;
    Replay(Line(f, "rdown", {400, 590}) + Line(f + 2, "rup", {400, 590}), 60);
    if (!dynamic_cast<const cMinigameHandsPawns*>(app.mCurrentState)) {
        EXPECT_EQ(Held(), "");
    }
    EXPECT_EQ(Wrong(), "") << "after a right click";
}

INSTANTIATE_TEST_SUITE_P(Pieces, DemoLetGo,
                         ::testing::Combine(::testing::ValuesIn(kPieces),
                                            ::testing::Values(Where::kBare, Where::kEdge, Where::kWayOut, Where::kMenu,
                                                              Where::kOther, Where::kBeyondTheWindow, Where::kBar)),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(std::get<0>(info.param).name) + Name(std::get<1>(info.param));
                         });


// The pieces that glide home once let go of by a right click (drop_object_time), taken again on
// their way there as their boards take them: the shields by a press, the brush by a click.
const stPiece kGliding[] = {
    {"AStagedTile", &DemoBoards::kStaged, nullptr, 0, Take::kClickAsItGlides, {280, 190}, {400, 290}, "moon", {400, 290},
     {}, {}, true},
    {"AJigsawPart", &DemoBoards::kJigsaw, nullptr, 0, Take::kClickAsItGlides, {300, 400}, {150, 300}, "a_item",
     {150, 300}, {}, {}},
    {"TheBlueShieldASwapPutsInTheHand", &DemoBoards::kArms, nullptr, 0, Take::kPressAsItGlides, {580, 260},
     {220, 260}, "shield_blue", {400, 470}, {}, {}},
    {"TheBrush", &DemoBoards::kPainting, nullptr, 0, Take::kClickAsItGlides, {650, 420}, {150, 300}, "brush",
     {150, 300}, {}, {}},
};

class DemoTakeAsItGlides : public DemoLetGo {};

// Taken again on its way home, a piece stops gliding there and is in the hand: it never moves
// away from the cursor, whether the mouse rests or carries it off at once. One a press puts onto
// the cursor (with no time) lies at the cursor from the frame it is taken; one taken with a time
// of its own (the brush's snap, a board's take) comes to the cursor and follows it exactly once
// there. Let go of, it lies where its board has it.
TEST_P(DemoTakeAsItGlides, TheTakeStopsTheGlideAndPutsThePieceInTheHand) {
    const stPiece& p = Piece();
    ASSERT_NO_FATAL_FAILURE(Reach());
    stPoint at{};
    ASSERT_NO_FATAL_FAILURE(LetGoOnItsWayHome(&at));
    cObject* piece = Find(p.piece);
    ASSERT_NE(piece, nullptr);
    const bool press = p.take == Take::kPressAsItGlides;

    // Taken; two frames on the mouse carries it to the bare board while its way home would
    // still run, and rests there before it lets go.
    unsigned f = 1;
    std::string script = Line(f, "move", at) + Line(f, "down", at);
    if (!press) script += Line(f, "up", at);
    f += 2;
    script += Carry(f, at, p.bare);
    const unsigned rested = f + 30;  // by then a piece taken with a time has reached the cursor
    f += 40;
    const unsigned letGo = f;
    script += press ? Line(f, "up", p.bare) : ClickAt(f, p.bare);

    struct stSeen {
        float gap = -1.0f;  // how far the piece lies from the cursor, in its parent's units
        GX50::TVec2 cursor;
    };
    unsigned took = 0;
    std::vector<stSeen> seen(f + 1);
    onFrame = [&](unsigned frame) {
        if (!took && Held() == p.piece) took = frame;
        if (!took || frame >= letGo) return;
        GX50::TVec2 cursor(float(input.mMouseX), float(input.mMouseY));
        if (cObject* parent = piece->GetParent()) cursor = Mat3TransformPoint(cursor, Mat3Inverse(parent->UpdateMatrix()));
        seen[frame] = {(piece->GetPosition() - cursor).Length(), cursor};
    };
    Replay(script, f + 90);
    onFrame = nullptr;

    ASSERT_GT(took, 0u) << "never in the hand";
    std::ostringstream trace;
    for (unsigned frame = took; frame < letGo; ++frame) trace << " " << frame << ":" << seen[frame].gap;
    SCOPED_TRACE("frame:gap from the take on:" + trace.str());
    unsigned away = 0;  // frames the piece went farther from the cursor than the cursor moved
    unsigned off = 0;   // frames off the cursor where it should lie at it
    for (unsigned frame = took; frame < letGo; ++frame) {
        if (frame > took) {
            const float moved = (seen[frame].cursor - seen[frame - 1].cursor).Length();
            if (seen[frame].gap > seen[frame - 1].gap + moved + 0.5f) ++away;
        }
        if ((press || frame >= rested) && seen[frame].gap > 0.5f) ++off;
    }
    EXPECT_EQ(away, 0u) << "going away from the cursor";
    EXPECT_EQ(off, 0u) << "off the cursor";
    EXPECT_EQ(Wrong(), "") << "as let go of";
    f = 1;
    Replay(Line(f, "rdown", {400, 590}) + Line(f + 2, "rup", {400, 590}), 60);
    EXPECT_EQ(Held(), "");
    EXPECT_EQ(Wrong(), "") << "after a right click";
}

INSTANTIATE_TEST_SUITE_P(Pieces, DemoTakeAsItGlides,
                         ::testing::Combine(::testing::ValuesIn(kGliding), ::testing::Values(Where::kBare)),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(std::get<0>(info.param).name); });

} // namespace
