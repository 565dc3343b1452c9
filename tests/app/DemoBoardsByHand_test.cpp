// Every board of the demo played by hand through the whole program, as a player does it:
// interrupted at some point (the reset button at the start, after a move, after a piece was put
// home or with something in hand; the board left with something in hand and entered again; Main
// menu then Play; Quit then a new start), then won by the shortest solution from where the
// interruption left it. The won board says so where its door is.
#include "app/RunApplication.h"
#include "app/StateTable.h"
#include "app/cApplication.h"

#include "DemoBoards.h"
#include "framework/TEvent.h"
#include "framework/TPathResolver.h"
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "framework/TWindowManager.h"
#include "game/cGameController.h"
#include "media/cSoundManager.h"
#include "minigames/cMinigameHandsPawns.h"
#include "minigames/cMinigamePuzzleBear.h"
#include "minigames/cMinigameRingBalls.h"
#include "minigames/cMinigameStones.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"
#include "states/cGameState.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace DemoBoards;

// One row: the board and what is played on it, steps separated by ";":
//   "c X Y [N]"        a click at (X, Y); the next step N frames after the mouse got there (32,
//                      time for a stone or a ring to move; at least the click's own 7). The
//                      next click or reset then takes effect N frames after this one.
//   "d X1 Y1 X2 Y2"    a drag
//   "r"                a right click, which lets go of what is held
//   "reset"            the interface's reset button
//   "leave"            the board's back arrow, then its door again (a thing held by the cursor
//                      is used on the arrow, so it is let go of first)
//   "menu"             the in-game menu's Main menu, then the title's Play
//   "quit"             the in-game menu's Quit, then the program started again and Play
//   "rub"              the brush, held, rubbed over the whole painting
//   "balls"            once things have settled, every ring ball is drawn on its slot's place
//   "parts"            once things have settled, every jigsaw part is drawn turned by its step
//   "pawns"            once things have settled, every pawn is drawn on its chip
//   "unselected"       no stone is selected: no ring on a stone, no place lit
// The steps after the interruption are the shortest solution from where it left the board.
struct stByHandCase {
    const char* name;
    const stBoard* board;
    const char* play;
};

void PrintTo(const stByHandCase& c, std::ostream* os) { *os << c.name; }

class DemoBoardsByHand : public DemoBoards::Fixture, public ::testing::WithParamInterface<stByHandCase> {
protected:
    void Step(const stBoard& board, const std::string& step) {
        std::istringstream in(step);
        std::string what;
        in >> what;
        if (what == "c") {
            int x = 0, y = 0, frames = 32;
            in >> x >> y >> frames;
            Click(x, y);
            Frames(frames > 7 ? frames - 7 : 0);
        } else if (what == "r") {
            Send(GX50::TEvent::kMouseButton, 400, 590, GX50::TEvent::kRightDown);
            Frames(2);
            Send(GX50::TEvent::kMouseButton, 400, 590, GX50::TEvent::kRightUp);
            Frames(40);
        } else if (what == "d") {
            int x = 0, y = 0, toX = 0, toY = 0;
            in >> x >> y >> toX >> toY;
            Drag(x, y, toX, toY);
        } else if (what == "reset") {
            ClickOn(Controller()->FindGuiObject("minigame_reset"), 60);
        } else if (what == "leave") {
            Through({60, 550}, board.room);
            Through(board.door, board.location);
        } else if (what == "menu" || what == "quit") {
            Interrupt(board, what == "quit");
        } else if (what == "rub") {
            Rub();
        } else if (what == "balls") {
            ExpectBallsOnTheirPlaces();
        } else if (what == "parts") {
            ExpectPartsTurnedByTheirSteps();
        } else if (what == "pawns") {
            ExpectPawnsOnTheirChips();
        } else if (what == "unselected") {
            ExpectNoStoneSelected();
        } else {
            FAIL() << "unknown step \"" << step << "\"";
        }
    }
    // The demo's two rings, slot by slot clockwise from the top left (the vault's are the same).
    void ExpectBallsOnTheirPlaces() {
        static const stPoint kPlaces[2][4] = {{{300, 200}, {400, 200}, {400, 300}, {300, 300}},
                                              {{400, 200}, {500, 200}, {500, 300}, {400, 300}}};
        Frames(60);
        auto* rings = dynamic_cast<cMinigameRingBalls*>(cMinigameState::GetOnScreen());
        ASSERT_NE(rings, nullptr);
        const std::vector<stRingCircle>& circles = rings->GetCircles();
        ASSERT_EQ(circles.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            ASSERT_EQ(circles[i].slots.size(), 4u);
            for (size_t j = 0; j < 4; ++j) {
                const cObject* ball = circles[i].slots[j].ball.Get();
                ASSERT_NE(ball, nullptr);
                EXPECT_NEAR(ball->GetPosition().x, float(kPlaces[i][j].x), 0.5f) << ball->name << " in ring " << i << ", slot " << j;
                EXPECT_NEAR(ball->GetPosition().y, float(kPlaces[i][j].y), 0.5f) << ball->name << " in ring " << i << ", slot " << j;
            }
        }
    }
    // The demo's parts stand upright at step 0 and turn a quarter round clockwise per step.
    void ExpectPartsTurnedByTheirSteps() {
        Frames(60);
        auto* jigsaw = dynamic_cast<cMinigamePuzzleBear*>(cMinigameState::GetOnScreen());
        ASSERT_NE(jigsaw, nullptr);
        ASSERT_FALSE(jigsaw->GetParts().empty());
        for (const cMinigamePuzzleBear::stPuzzlePart& record : jigsaw->GetParts()) {
            const cObject* part = record.part.Get();
            ASSERT_NE(part, nullptr);
            const float angle = std::fmod(std::fmod(part->GetRotation(), 360.0f) + 360.0f, 360.0f);
            const float off = std::fabs(angle - 90.0f * float(record.step));
            EXPECT_TRUE(off < 0.5f || off > 359.5f) << part->name << " at " << part->GetRotation() << " degrees, step "
                                                    << record.step;
        }
    }
    void ExpectPawnsOnTheirChips() {
        Frames(30);
        auto* pawns = dynamic_cast<cMinigameHandsPawns*>(cMinigameState::GetOnScreen());
        ASSERT_NE(pawns, nullptr);
        ASSERT_FALSE(pawns->GetChips().empty());
        for (const auto& chip : pawns->GetChips()) {
            const cObject* pawn = chip->pawn ? chip->pawn->object.Get() : nullptr;
            const cObject* place = chip->object.Get();
            if (!pawn || !place) continue;
            EXPECT_EQ(pawn->GetPosition(), place->GetPosition()) << pawn->name << " on chip " << chip->id;
        }
    }
    void ExpectNoStoneSelected() {
        Frames(20);
        auto* stones = dynamic_cast<cMinigameStones*>(cMinigameState::GetOnScreen());
        ASSERT_NE(stones, nullptr);
        EXPECT_EQ(stones->GetSelectedPlace(), -1);
        for (const stStonePlace& place : stones->GetPlaces()) {
            const cObject* stone = place.item.Get();
            const cGraphics* ring = stone ? stone->FindGraphics("selection") : nullptr;
            EXPECT_FALSE(ring && ring->IsVisible()) << "a ring on " << stone->name;
            const cObject* object = place.placeObject.Get();
            const cGraphics* lit = object ? object->FindGraphics("lit") : nullptr;
            EXPECT_FALSE(lit && lit->IsVisible()) << object->name << " lit";
            EXPECT_FALSE(object && object->enabled) << object->name << " takes a stone";
        }
    }
};

TEST_P(DemoBoardsByHand, TheBoardIsWonByHandAfterTheInterruption) {
    const stByHandCase& c = GetParam();
    const stBoard& board = *c.board;
    Start();
    Play();
    ASSERT_EQ(Controller()->GetCurrentLocationName(), "hall");
    ToBoard(board);
    std::vector<std::string> steps;
    std::istringstream in(c.play);
    for (std::string step; std::getline(in, step, ';');) steps.push_back(step);
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i]);
        ASSERT_NO_FATAL_FAILURE(Step(board, steps[i]));
        // Only a layout left solved wins before the player's last move.
        if (i + 1 < steps.size()) {
            ASSERT_FALSE(Controller()->GetFlag(board.flag)) << "won before the solution was played";
        }
    }
    EXPECT_TRUE(Controller()->GetFlag(board.flag)) << "not won by hand";
    // Back in the room by the arrow while the win shows.
    Through({60, 550}, board.room);
    if (board.solvedSign) {
        EXPECT_TRUE(SolvedSignShown(board)) << board.solvedSign;
    }
}

// The shortest solutions from the start (the demo's replays play them too).
#define STONES "c 270 370;c 530 370;c 400 190;c 270 370;c 530 370;c 400 190"
#define DSTONES "c 400 290;c 600 290;c 200 290;c 400 290"
#define RINGS "c 295 380;c 505 380"
#define VAULT "c 355 380;c 445 380"
#define PAWNS "c 250 170;c 450 170;c 250 170"
#define PLANAR "c 450 370;c 250 370;c 450 370"
#define STAGED "c 280 190;c 520 190;c 280 190;c 280 190;c 280 390;c 520 190;c 520 390"
// A turn of a jigsaw part (TURN) takes half a second.
#define TURN "c 630 200 40"
#define JIGSAW "c 300 400;" TURN ";c 350 200;c 490 400;" TURN ";" TURN ";c 450 200"
#define HOUSE_HOME "c 300 400;" TURN ";c 350 200"
#define JIGSAW_TURNED "c 300 400;c 350 200;c 490 400;" TURN ";" TURN ";c 450 200"
#define LOCK "d 430 360 310 360;d 400 200 400 320;d 460 270 460 330;d 310 240 430 240"
#define TILE_TURNED_ONCE "d 670 270 470 370;c 470 370"
// Quick input (players do not wait): the rings' turn lasts 25 frames, a jigsaw part's 31. The
// left ring's left arrow clicked twice, or the reset clicked 7 (as soon as a click can follow),
// 12 and 20 frames into a turn.
#define LEFT_TWICE "c 295 380 10;c 295 380 7"
#define RESETS_INTO_TURNS "c 295 380 7;reset;balls;c 295 380 12;reset;balls;c 295 380 20;reset;balls"
// The house in hand turned five times, a quarter round in all: upright.
#define HOUSE_TURNED_QUICKLY "c 300 400;c 630 200 8;c 630 200 8;c 630 200 8;c 630 200 8;c 630 200 7"

INSTANTIATE_TEST_SUITE_P(
    Boards, DemoBoardsByHand,
    ::testing::Values(
        // The reset at each point, one after the other: at the start, after a move, after a stone
        // was put home, with a stone taken.
        stByHandCase{"StonesResetAtEachPoint", &kStones,
                     "reset;c 270 370;c 530 370;reset;c 270 370;c 530 370;c 400 190;c 270 370;reset;"
                     "c 270 370;reset;" STONES},
        stByHandCase{"StonesMainMenuWithAStoneTaken", &kStones, "c 270 370;menu;" STONES},
        stByHandCase{"StonesQuitWithAStoneTaken", &kStones, "c 270 370;quit;" STONES},
        // The reset takes the selection with it: the blue stone taken after the red one moved,
        // then the reset, which brings the red one back onto the place lit for the blue one.
        stByHandCase{"StonesResetWithAStoneTakenAfterAMove", &kStones,
                     "c 270 370;c 530 370;c 400 190;reset;unselected;" STONES},
        stByHandCase{"StonesResetWhileAStoneMoves", &kStones, "c 270 370;c 530 370 7;reset;" STONES},

        // At the start, with a stone taken, while the red stone goes to serve, while it crumbles,
        // once it has served (then the board left and entered again).
        stByHandCase{"DStonesResetAtEachPoint", &kDStones,
                     "reset;c 400 290;reset;c 400 290;c 600 290 8;reset;c 400 290;c 600 290 26;reset;"
                     "c 400 290;c 600 290 60;reset;leave;" DSTONES},
        // The destroyable stones keep no layout in a save: a new start plays the board afresh.
        stByHandCase{"DStonesMainMenuAfterTheRedStoneServed", &kDStones,
                     "c 400 290;c 600 290;menu;c 200 290;c 400 290"},
        stByHandCase{"DStonesQuitAfterTheRedStoneServed", &kDStones, "c 400 290;c 600 290;quit;" DSTONES},
        stByHandCase{"DStonesResetWithAStoneTakenAfterAMove", &kDStones,
                     "c 400 290;c 600 290;c 200 290;reset;unselected;" DSTONES},

        stByHandCase{"RingsResetAtEachPoint", &kRings, "reset;c 295 380;reset;" RINGS},
        stByHandCase{"RingsMainMenuAfterATurn", &kRings, "c 295 380;menu;c 505 380"},
        stByHandCase{"RingsQuitAfterATurn", &kRings, "c 295 380;quit;c 505 380"},

        stByHandCase{"VaultResetAtEachPoint", &kVault, "reset;c 355 380;reset;" VAULT},
        stByHandCase{"VaultQuitAfterATurn", &kVault, "c 355 380;quit;c 445 380"},

        // The second turn and the reset come while the balls still turn; the way away comes as
        // they turn. Every ball ends on its slot's place, also in the game saved on the way.
        stByHandCase{"RingsLeftArrowTwiceThenLeft", &kRings, LEFT_TWICE ";leave;balls;c 355 380;c 505 380"},
        stByHandCase{"RingsLeftArrowTwiceThenMainMenu", &kRings, LEFT_TWICE ";menu;balls;c 355 380;c 505 380"},
        stByHandCase{"RingsLeftArrowTwiceThenQuit", &kRings, LEFT_TWICE ";quit;balls;c 355 380;c 505 380"},
        stByHandCase{"RingsResetIntoTurnsThenLeft", &kRings, RESETS_INTO_TURNS ";leave;balls;" RINGS},
        stByHandCase{"RingsResetIntoTurnsThenMainMenu", &kRings, RESETS_INTO_TURNS ";menu;balls;" RINGS},
        stByHandCase{"RingsResetIntoTurnsThenQuit", &kRings, RESETS_INTO_TURNS ";quit;balls;" RINGS},
        // The vault's rings are the same board hosted by the custom-minigame state, saved in a
        // document of its own. Three left turns of ring A are one right turn.
        stByHandCase{"VaultLeftArrowTwiceThenQuit", &kVault, LEFT_TWICE ";quit;balls;c 295 380;c 445 380"},
        stByHandCase{"VaultResetIntoTurnsThenMainMenu", &kVault, RESETS_INTO_TURNS ";menu;balls;" VAULT},

        // The pawns board has no reset. On either pawn board the blue pawn taken, then the green
        // one, leaves the green one in the hand; put down on the free chip it solves the board.
        stByHandCase{"PawnsLeftWithThePawnThatSolvesItInHand", &kPawns, "c 250 370;c 450 370;leave"},
        stByHandCase{"PawnsMainMenuWithAPawnInHand", &kPawns, "c 250 170;menu;" PAWNS},
        stByHandCase{"PawnsQuitWithAPawnInHand", &kPawns, "c 250 170;quit;" PAWNS},
        stByHandCase{"PawnsQuickClicks", &kPawns, "c 250 170 7;c 450 170 7;pawns;c 250 170"},

        // At the start, after a swap, and with a pawn in the hand, when the reset does nothing.
        stByHandCase{"PlanarResetAtEachPoint", &kPlanar,
                     "reset;c 250 170;c 450 370;c 250 170;reset;c 450 370;reset;c 250 370;c 450 370"},
        stByHandCase{"PlanarLeftWithThePawnThatSolvesItInHand", &kPlanar, "c 250 370;c 450 370;leave"},
        stByHandCase{"PlanarMainMenuWithThePawnThatSolvesItInHand", &kPlanar, "c 250 370;c 450 370;menu"},
        stByHandCase{"PlanarQuitWithThePawnThatSolvesItInHand", &kPlanar, "c 250 370;c 450 370;quit"},

        // At the start, after a move, with a tile in the hand, after a tile was put home, in the
        // second stage.
        stByHandCase{"StagedResetAtEachPoint", &kStaged,
                     "reset;c 280 190;c 280 390;reset;c 280 190;reset;c 280 190;c 520 190;c 280 390;reset;"
                     "c 280 190;c 520 190;c 280 190;c 280 190;c 280 390;reset;" STAGED},
        // A tile taken from one frame for the other, the other's tile in the hand: the reset
        // puts both back in their frames, as at the start.
        stByHandCase{"StagedResetMidSwap", &kStaged, "c 280 190;c 520 190;reset;" STAGED},
        stByHandCase{"StagedLetGoOfThenLeft", &kStaged, "c 280 190;r;leave;" STAGED},
        // A tile taken from one frame for the other, the other's tile in the hand, let go of:
        // it goes into the frame the first one left, which solves the first stage.
        stByHandCase{"StagedLetGoOfMidSwap", &kStaged, "c 280 190;c 520 190;r;c 280 190;c 280 390;c 520 190;c 520 390"},
        // Left mid-swap, the tile in the hand goes into the frame the first one left: the first
        // stage is solved when the board is entered again.
        stByHandCase{"StagedLeftMidSwap", &kStaged, "c 280 190;c 520 190;leave;c 280 190;c 280 390;c 520 190;c 520 390"},
        stByHandCase{"StagedMainMenuMidSwap", &kStaged, "c 280 190;c 520 190;menu;c 280 190;c 280 390;c 520 190;c 520 390"},
        stByHandCase{"StagedMainMenuWithATileInHand", &kStaged, "c 280 190;menu;" STAGED},
        stByHandCase{"StagedQuitWithATileInHand", &kStaged, "c 280 190;quit;" STAGED},
        stByHandCase{"StagedQuickSwapsThenAResetAsTilesGlide", &kStaged, "c 280 190 7;c 520 190 7;c 280 190 7;reset;" STAGED},

        // At the start, after a move, after the house and after the tree was put home, with a part
        // in the hand.
        stByHandCase{"JigsawResetAtEachPoint", &kJigsaw,
                     "reset;c 300 400;" TURN ";c 450 200;reset;" HOUSE_HOME ";reset;c 490 400;" TURN ";" TURN
                     ";c 450 200;reset;c 300 400;" TURN ";reset;" JIGSAW},
        // The house in the hand, turned upright: the reset puts it back where it lay, turned as
        // at the start.
        stByHandCase{"JigsawResetWithATurnedPartInHand", &kJigsaw, "c 300 400;" TURN ";reset;" JIGSAW},
        stByHandCase{"JigsawResetAfterAPartPutHomeThenQuit", &kJigsaw, HOUSE_HOME ";reset;quit;" JIGSAW},
        // The house let go of lies where it was taken, already upright.
        stByHandCase{"JigsawLetGoOfThenLeft", &kJigsaw, "c 300 400;" TURN ";r;leave;" JIGSAW_TURNED},
        stByHandCase{"JigsawMainMenuWithAPartInHand", &kJigsaw, "c 300 400;" TURN ";menu;" JIGSAW_TURNED},
        stByHandCase{"JigsawQuitWithAPartInHand", &kJigsaw, "c 300 400;" TURN ";quit;" JIGSAW_TURNED},
        // Turns clicked while the part still turns, and the reset while it turns.
        stByHandCase{"JigsawQuickTurnsAndResetsWhileAPartTurns", &kJigsaw,
                     "c 300 400;c 630 200 8;c 630 200 8;parts;reset;parts;c 300 400;c 630 200 8;reset;parts;" JIGSAW},
        stByHandCase{"JigsawQuickTurnsThenMainMenu", &kJigsaw, HOUSE_TURNED_QUICKLY ";menu;parts;" JIGSAW_TURNED},
        stByHandCase{"JigsawQuickTurnsThenQuit", &kJigsaw, HOUSE_TURNED_QUICKLY ";quit;parts;" JIGSAW_TURNED},

        stByHandCase{"LockResetAtEachPoint", &kLock, "reset;d 430 360 310 360;reset;" LOCK},
        stByHandCase{"LockMainMenuAfterAMove", &kLock, "d 430 360 310 360;menu;" LOCK},
        stByHandCase{"LockQuitAfterAMove", &kLock, "d 430 360 310 360;quit;" LOCK},

        // The tile box has no reset; its tile keeps its place and turns.
        stByHandCase{"TileBoxMainMenuWithTheTileTurnedOnce", &kTileBox, TILE_TURNED_ONCE ";menu;c 470 370;c 470 370"},
        stByHandCase{"TileBoxQuitWithTheTileTurnedOnce", &kTileBox, TILE_TURNED_ONCE ";quit;c 470 370;c 470 370"},
        stByHandCase{"TileBoxQuickTurns", &kTileBox, "d 670 270 470 370;c 470 370 7;c 470 370 7;c 470 370"},

        // The blue shield in hand goes into the right frame, which the red one left; the green
        // one dragged there brings it back onto the cursor.
        stByHandCase{"ArmsMainMenuWithAShieldInHand", &kArms, "d 580 260 220 260;menu;d 400 260 580 260;c 400 260"},
        stByHandCase{"ArmsQuitWithAShieldInHand", &kArms, "d 580 260 220 260;quit;d 400 260 580 260;c 400 260"},
        // Shields dragged off the frames, onto the bare wall and onto the menu button, go back to
        // their frames, where the saved game keeps them.
        stByHandCase{"ArmsShieldsLetGoOfOffTheFramesThenMainMenu", &kArms,
                     "d 580 260 400 470;d 220 260 26 384;menu;d 580 260 220 260;c 400 260;c 580 260"},

        stByHandCase{"PaintingLetGoOfThenLeft", &kPainting, "c 650 420;r;leave;rub"},
        stByHandCase{"PaintingMainMenuWithTheBrushInHand", &kPainting, "c 650 420;menu;rub"},
        stByHandCase{"PaintingQuitWithTheBrushInHand", &kPainting, "c 650 420;quit;rub"}),
    [](const ::testing::TestParamInfo<stByHandCase>& info) { return std::string(info.param.name); });

} // namespace
