#pragma once
// The demo's boards as a player reaches them in the whole program: the room each one's door is
// in, the way there from the hall, the flag its win raises and what its room shows once it is
// won; and a fixture that walks to a board, interrupts the game by Main menu then Play or by Quit
// then a new start, and rubs the painting with the brush.
#include "DemoProgramWays.h"

#include "framework/TEvent.h"
#include "framework/TPlatform.h"
#include "game/cGameController.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"

#include <gtest/gtest.h>

#include <string>

namespace DemoBoards {

using stPoint = DemoProgramWays::stPoint;

// A board, the way to it from the hall and what says that it is solved.
struct stBoard {
    const char* location;
    const char* room;  // where its door is
    stPoint way;       // the hall's way to the room (none for the hall itself)
    stPoint door;      // the board's door in the room
    const char* flag;  // raised once the board is won
    // Shown in the room once the board is won ("object" or "object/graphics"); none where the
    // board itself is all that shows it.
    const char* solvedSign;
};

inline const stBoard kStones{"stones", "games", {256, 221}, {151, 165}, "minigame_stones_complete", "stones_solved"};
inline const stBoard kDStones{"dstones", "games", {256, 221}, {319, 165}, "minigamestones_destroyable_complete",
                              "dstones_solved"};
inline const stBoard kRings{"rings", "games", {256, 221}, {495, 165}, "minigame_round_balls_complete", "rings_solved"};
inline const stBoard kVault{"ring_vault", "games", {256, 221}, {685, 165}, "ring_vault_complete", "vault_solved"};
inline const stBoard kPawns{"pawns", "games", {256, 221}, {151, 385}, "minigame_hands_pawns_complete", "pawns_solved"};
inline const stBoard kPlanar{"planar", "games", {256, 221}, {319, 385}, "minigame_hands_pawns_planarn_complete",
                             "planar_solved"};
inline const stBoard kStaged{"staged", "games", {256, 221}, {495, 385}, "minigame_coat_of_arms_multiple_stages_complete",
                             "staged_solved"};
inline const stBoard kJigsaw{"jigsaw", "games", {256, 221}, {685, 385}, "minigame_puzzle_bear_complete", "jigsaw_solved"};
inline const stBoard kLock{"lock", "garden", {680, 300}, {660, 150}, "minigame_devilslock_complete", "lock_box_open"};
inline const stBoard kTileBox{"puzzle", "garden", {680, 300}, {715, 240}, "puzzle_solved", "puzzle_box/open"};
inline const stBoard kArms{"arms", "hall", {0, 0}, {774, 328}, "minigame_coat_of_arms_complete", nullptr};
inline const stBoard kPainting{"painting", "cellar", {390, 530}, {500, 100}, "painting_cleaned", "painting/clean"};
inline const stBoard kMatchThree{"m3_cellar", "cellar", {390, 530}, {740, 345}, "m3_cellar_won", nullptr};

// The program over the demo with one player, walked to the boards by clicks.
class Fixture : public DemoProgramWays {
protected:
    void ToBoard(const stBoard& board) {
        if (Controller()->GetCurrentLocationName() != board.room) Through(board.way, board.room);
        Through(board.door, board.location);
    }
    // Main menu then Play, or Quit then a new start and Play: the game goes on at the board.
    void Interrupt(const stBoard& board, bool quit) {
        ClickOn(Controller()->FindGuiObject("menu_btn"));
        if (quit) {
            ClickOn(IngameMenuButton("ingame_quit_btn"), 0);
            ASSERT_TRUE(GX50::TPlatform::IsExiting());
            Shutdown();
            Start();
        } else {
            ClickOn(IngameMenuButton("to_main_menu_btn"), 0);
            for (int i = 0; i < 300 && !AtTitle(); ++i) Frame();
            ASSERT_TRUE(AtTitle());
            Frames(10);
        }
        Play();
        // A board over its room (the garden's tile box) gives the game back to the room.
        if (Controller()->GetCurrentLocationName() == board.room) Through(board.door, board.location);
        ASSERT_EQ(Controller()->GetCurrentLocationName(), board.location);
    }
    // The brush taken from its shelf and rubbed over the painting row by row.
    void Rub() {
        Click(650, 420);
        Frames(10);
        for (int row = 0; row < 8; ++row) {
            const int y = 170 + 20 * row;
            for (int step = 0; step <= 19; ++step) {
                const int x = row % 2 == 0 ? 290 + 12 * step : 518 - 12 * step;
                Send(GX50::TEvent::kMouseMove, x, y);
                Frame();
            }
        }
        Frames(60);
    }
    bool SolvedSignShown(const stBoard& board) const {
        const std::string sign = board.solvedSign;
        const size_t slash = sign.find('/');
        cObject* object = Find(board.room, sign.substr(0, slash));
        if (!object || !object->visible || !object->IsVisibleInHierarchy()) return false;
        if (slash == std::string::npos) return true;
        const cGraphics* graphics = object->FindGraphics(sign.substr(slash + 1));
        return graphics && graphics->IsVisible();
    }
};

} // namespace DemoBoards
