// Every board of the demo played by its replay and ended by the window's close while something
// is under way there: a piece moving by itself (a glide, a turn, a swap, a fall), or a piece in
// the hand (on the cursor, or dragged with the button down). After a new start and Play the game
// goes on at the board, every piece is drawn where the board holds it, the board answers the
// next click of its replay, and the rest of the replay wins it.
#include "DemoBoardPieces.h"
#include "DemoBoardRules.h"
#include "DemoBoards.h"
#include "DemoWalks.h"

#include "game/cGameController.h"
#include "gui/cDraggedObject.h"
#include "minigames/cMinigameHandsPawns.h"
#include "scene/cObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using DemoBoards::stBoard;

enum class Underway { kMoving, kInHand };

// How the board is won after the new start.
enum class Then {
    kReplay,    // the replay on from a frame (after clicks of the row's own, if any)
    kWon,       // the piece the save put down won it: it takes no more clicks
    kFindMoves  // the match-three board is dealt anew by chance: the moves found on it
};

struct stRow {
    const char* name;
    const stBoard* board;
    Underway what;
    const char* replay;  // in the demo folder; null: the tile box's walk below
    unsigned cut;        // the frame of the replay at which the window is closed
    Then then;
    const char* first;   // clicks ("c X Y", separated by ";") played before the replay goes on
    unsigned resume;     // the frame the replay goes on from
};

void PrintTo(const stRow& row, std::ostream* os) { *os << row.name; }

// The garden's tile box from the hall, as a player found its fault: the garden's door, the box,
// the loose tile dragged from 670,270 into the empty place at 470,370, then three clicks that
// turn it upright.
const char* const kTileBoxWalk =
    "5 move 671 268\n8 down 671 268\n10 up 671 268\n"
    "100 move 750 250\n103 down 750 250\n105 up 750 250\n"
    "200 move 670 270\n203 down 670 270\n206 move 650 280\n209 move 630 290\n212 move 610 300\n"
    "215 move 590 310\n218 move 570 320\n221 move 550 330\n224 move 530 340\n227 move 510 350\n"
    "230 move 490 360\n233 move 470 370\n236 up 470 370\n"
    "260 move 470 370\n263 down 470 370\n265 up 470 370\n"
    "290 move 470 370\n293 down 470 370\n295 up 470 370\n"
    "320 move 470 370\n323 down 470 370\n325 up 470 370\n";

// Every board, with a row for each thing that can be under way on it: a piece moving by itself
// (none on the pawns board, whose pawns are set down at once, the sliding blocks, which move only
// with the hand, the tile box, whose tile turns at once, and the painting), a piece in the hand
// (none on the stones boards, the rings, the vault and the match-three board). The boards that
// start again at a new start go on from their replay's first move on the board.
const stRow kRows[] = {
    // The blue stone glides to the right place.
    {"StonesGlide", &DemoBoards::kStones, Underway::kMoving, "replay_stones.txt", 218, Then::kReplay, "", 180},
    // The red stone glides to the red place.
    {"DStonesGlide", &DemoBoards::kDStones, Underway::kMoving, "replay_dstones.txt", 218, Then::kReplay, "", 180},
    // The left ring turns; the board keeps the turn.
    {"RingsTurn", &DemoBoards::kRings, Underway::kMoving, "replay_rings.txt", 190, Then::kReplay, "", 220},
    {"VaultTurn", &DemoBoards::kVault, Underway::kMoving, "replay_vault.txt", 190, Then::kReplay, "", 220},
    // The green pawn glides onto the bottom left chip, the blue one in the hand: the save puts
    // it down on the free chip, which solves the board.
    {"PlanarGlide", &DemoBoards::kPlanar, Underway::kMoving, "replay_planar.txt", 219, Then::kWon, "", 0},
    {"PlanarPawnInHand", &DemoBoards::kPlanar, Underway::kInHand, "replay_planar.txt", 200, Then::kReplay, "", 180},
    {"PawnsPawnInHand", &DemoBoards::kPawns, Underway::kInHand, "replay_pawns.txt", 200, Then::kReplay, "", 180},
    // The moon glides into the top right frame, the sun on the cursor.
    {"StagedGlide", &DemoBoards::kStaged, Underway::kMoving, "replay_staged.txt", 217, Then::kReplay, "", 180},
    {"StagedTileInHand", &DemoBoards::kStaged, Underway::kInHand, "replay_staged.txt", 200, Then::kReplay, "", 180},
    // The blue shield glides into the middle frame, the green one on the cursor: the save hangs
    // it in the free frame, which solves the wall.
    {"ArmsGlide", &DemoBoards::kArms, Underway::kMoving, "replay_arms.txt", 157, Then::kWon, "", 0},
    // The red shield dragged towards the left frame.
    {"ArmsShieldDragged", &DemoBoards::kArms, Underway::kInHand, "replay_arms.txt", 115, Then::kReplay, "", 100},
    // The house turns in the hand: put back where it was taken, it keeps the turn, so it is taken
    // again and put into its cell.
    {"JigsawTurn", &DemoBoards::kJigsaw, Underway::kMoving, "replay_jigsaw.txt", 230, Then::kReplay, "c 300 400", 260},
    {"JigsawPartInHand", &DemoBoards::kJigsaw, Underway::kInHand, "replay_jigsaw.txt", 200, Then::kReplay, "", 180},
    // The block across the bottom dragged left.
    {"LockBlockDragged", &DemoBoards::kLock, Underway::kInHand, "replay_lock.txt", 195, Then::kReplay, "", 180},
    // The loose tile dragged over the empty place, the button still down.
    {"TileBoxTileDragged", &DemoBoards::kTileBox, Underway::kInHand, nullptr, 235, Then::kReplay, "", 200},
    // The brush rubbing the dust.
    {"PaintingBrushInHand", &DemoBoards::kPainting, Underway::kInHand, "replay_erasing.txt", 260, Then::kReplay, "", 200},
    // Two chips swap, then the lines they make clear and chips fall.
    {"MatchThreeSwap", &DemoBoards::kMatchThree, Underway::kMoving, "replay_match3.txt", 222, Then::kFindMoves, "", 0},
};

class DemoBoardsEndedMidMove : public DemoWalks, public ::testing::WithParamInterface<stRow> {
protected:
    BoardRules::View View() const { return {app.get(), GetParam().board}; }
    // Whether the thing of the row is under way.
    bool UnderwayNow() const {
        if (GetParam().what == Underway::kMoving) return !BoardAtRest(*app);
        if (Controller()->mHeldObject) return true;
        if (const auto* pawns = dynamic_cast<const cMinigameHandsPawns*>(cMinigameState::GetOnScreen()); pawns && pawns->GetHeldPawn())
            return true;
        std::vector<cObject*> open{Controller()->GetCurrentLocationRoot()};
        for (size_t i = 0; i < open.size(); ++i) {
            if (!open[i]) continue;
            if (const auto* dragged = dynamic_cast<const cDraggedObject*>(open[i]); dragged && dragged->IsDragging()) return true;
            for (cObject* child : open[i]->GetChildren()) open.push_back(child);
        }
        return false;
    }
    // The frame after the script's last line.
    static unsigned End(const std::string& script) {
        std::istringstream lines(script);
        unsigned last = 0;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            unsigned at = 0;
            if (words >> at) last = std::max(last, at);
        }
        return last + 1;
    }
    static unsigned FirstRelease(const std::string& script, unsigned from) {
        std::istringstream lines(script);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            unsigned at = 0;
            std::string event;
            if (words >> at >> event && event == "up" && at >= from) return at;
        }
        return from;
    }
    static std::string Lines(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += "\n  " + line;
        return text;
    }
};

TEST_P(DemoBoardsEndedMidMove, AfterANewStartThePiecesStandWhereTheBoardHoldsThemAndItsReplayWinsIt) {
    const stRow& row = GetParam();
    const stBoard& board = *row.board;
    const std::string script = row.replay ? ReadDemoFile(row.replay) : kTileBoxWalk;
    ASSERT_FALSE(script.empty()) << row.replay;
    // Drawing is nearly all of a frame's cost; what is looked at is the game's own state.
    drawEvery = 4;
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Play());
    ASSERT_EQ(Controller()->GetCurrentLocationName(), "hall");
    PlayScript(script, row.cut);
    ASSERT_EQ(Controller()->GetCurrentLocationName(), board.location);
    ASSERT_TRUE(UnderwayNow()) << "nothing under way at frame " << row.cut;
    ASSERT_NO_FATAL_FAILURE(Quit());

    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Play());
    // A board over its room (the tile box, the match-three board) gives the game back to the room.
    if (Controller()->GetCurrentLocationName() == board.room) {
        ASSERT_NO_FATAL_FAILURE(Through(board.door, board.location));
    }
    ASSERT_EQ(Controller()->GetCurrentLocationName(), board.location);
    for (int i = 0; i < 300 && !BoardAtRest(*app); ++i) Frame();
    EXPECT_TRUE(BoardAtRest(*app));
    EXPECT_EQ(Lines(BoardPiecesOffPlace(*app)), "");

    if (row.then == Then::kWon) {
        EXPECT_TRUE(Controller()->GetFlag(board.flag)) << "not won by the piece the save put down";
        return;
    }
    ASSERT_FALSE(Controller()->GetFlag(board.flag)) << "won before its replay went on";
    const std::unique_ptr<BoardRules::Rules> rules = BoardRules::MakeRules(board);
    ASSERT_NE(rules, nullptr);
    const std::string before = rules->Read(View());
    if (row.then == Then::kFindMoves) {
        for (int move = 0; move < 40 && !Controller()->GetFlag(board.flag); ++move) {
            BoardRules::stHeard next;
            ASSERT_TRUE(rules->NextMove(View(), rules->Read(View()), &next)) << "no move on " << rules->Read(View());
            ClickOn(Find(board.location, next.at), 0);
            for (int i = 0; i < 300 && (!BoardAtRest(*app) || rules->Busy(View())); ++i) Frame();
            if (move == 0) {
                EXPECT_NE(rules->Read(View()), before) << "the board did not answer";
            }
        }
    } else {
        std::istringstream first(row.first);
        for (std::string step; std::getline(first, step, ';');) {
            std::istringstream words(step);
            std::string what;
            int x = 0, y = 0;
            if (words >> what >> x >> y && what == "c") {
                Click(x, y);
                Frames(30);
            }
        }
        const unsigned answered = FirstRelease(script, row.resume) + 10;
        PlayScript(script, answered, row.resume);
        EXPECT_NE(rules->Read(View()), before) << "the board did not answer";
        PlayScript(script, End(script), answered);
    }
    Frames(60);
    EXPECT_TRUE(Controller()->GetFlag(board.flag)) << "not won; the board stands as " << rules->Read(View());
}

INSTANTIATE_TEST_SUITE_P(Rows, DemoBoardsEndedMidMove, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<stRow>& info) { return std::string(info.param.name); });

} // namespace
