// The demo's games room (demo/locations/games) and its boards, each solved headless by its replay
// file (demo/replay_<board>.txt): the hall's green door leads to the room, a door of the room to
// each board, and every board solved (or skipped) leads back to the room.
#include "DemoFixture.h"

#include "core/cSaveDocument.h"
#include "framework/TTextGraphic.h"
#include "gui/cStaticText.h"
#include "minigames/cCustomMGState.h"
#include "minigames/cMinigameCoatOfArmsMultipleStages.h"
#include "minigames/cMinigameHandsPawns.h"
#include "minigames/cMinigameHandsPawnsPlanarn.h"
#include "minigames/cMinigamePuzzleBear.h"
#include "minigames/cMinigameRingBalls.h"
#include "minigames/cMinigameStones.h"
#include "minigames/cMinigameStonesDestroyable.h"
#include "scene/cGraphics.h"
#include "script/EventNames.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace {

class DemoGamesRoom : public DemoGame {
protected:
    // Replays demo/<file> for frames frames; the hall's door and the room's door have been
    // passed by frame 170.
    std::vector<std::string> ReplayFile(const std::string& file, unsigned frames) {
        const std::string script = ReadDemoFile(file);
        EXPECT_FALSE(script.empty()) << file;
        return Replay(script, frames);
    }
    template <class T>
    T* Board(int id) {
        return dynamic_cast<T*>(app.mStates[size_t(id)]);
    }
    cObject* Object(const std::string& location, const char* name) {
        cObject* root = controller->GetLocationRoot(location);
        return root ? root->FindChild(name, true) : nullptr;
    }
    static std::string ItemsOn(const cMinigameStones& board) {
        std::string names;
        for (const stStonePlace& place : board.GetPlaces()) {
            const cObject* item = place.item.Get();
            names += (names.empty() ? "" : " ") + (item ? item->name : std::string("-"));
        }
        return names;
    }
    // The board's state: its own, or for the vault the custom-minigame state hosting it.
    cGameState* BoardState(int id) { return app.mStates[size_t(id)]; }
    // What a game saved and loaded again makes of a board that was left: its state saved, built
    // afresh and loaded, and its location's objects where its file puts them.
    void AsAfterARestart(const std::string& location, int stateId) {
        cGameState* state = BoardState(stateId);
        cSaveDocument saved;
        state->Save(saved);
        state->Reset();
        saved.SetCurrentObject(saved.GetRoot());
        state->Load(saved);
        cObject* fresh = controller->LoadLocationCopy(location);
        ASSERT_NE(fresh, nullptr) << location;
        CopyLayout(fresh, controller->GetLocationRoot(location));
        cObject::Destroy(fresh);
    }
    static void CopyLayout(const cObject* from, cObject* to) {
        for (const cObject* child : from->GetChildren()) {
            cObject* live = to ? to->FindChild(child->name, true) : nullptr;
            if (!live) continue;
            live->SetPosition(child->GetPosition());
            live->SetRotation(child->GetRotation());
            live->visible = child->visible;
            live->SetOpacity(child->GetOpacity());
            live->enabled = child->enabled;
            for (const cGraphics* g : child->GetGraphics())
                if (cGraphics* mine = live->FindGraphics(g->GetName())) {
                    mine->SetScale(g->GetScale());
                    mine->SetRotation(g->GetRotation());
                    mine->SetVisible(g->IsVisible(), 0.0f);
                }
            CopyLayout(child, live);
        }
    }
    bool Shown(const std::string& location, const char* name) {
        cObject* object = Object(location, name);
        return object && object->visible && object->IsVisibleInHierarchy();
    }
    // "" when the object lies at (x, y), else what is wrong.
    std::string Off(const std::string& location, const char* name, float x, float y) {
        cObject* object = Object(location, name);
        if (!object) return std::string(name) + " missing; ";
        const GX50::TVec2 at = object->GetPosition();
        if (std::lround(at.x) == std::lround(x) && std::lround(at.y) == std::lround(y)) return "";
        return std::string(name) + " at " + std::to_string(std::lround(at.x)) + "," + std::to_string(std::lround(at.y)) + "; ";
    }
    // "" when the graphics of the object is turned by degrees (whole turns aside) and scaled
    // by scale.
    std::string Turned(const std::string& location, const char* name, const char* graphics, float degrees, float scale) {
        cObject* object = Object(location, name);
        const cTransformation* t = object ? (graphics ? static_cast<const cTransformation*>(object->FindGraphics(graphics)) : object) : nullptr;
        if (!t) return std::string(name) + " missing; ";
        const float off = std::fmod(std::fmod(t->GetRotation() - degrees, 360.0f) + 360.0f, 360.0f);
        if ((off < 0.5f || off > 359.5f) && std::fabs(t->GetScale().x - scale) < 1e-3f) return "";
        return std::string(name) + " turned " + std::to_string(t->GetRotation()) + " scaled " + std::to_string(t->GetScale().x) + "; ";
    }
    std::string BallsOnColour(const std::string& location) {
        return Off(location, "gold_1", 400, 200) + Off(location, "gold_2", 300, 200) + Off(location, "red_1", 300, 300) +
               Off(location, "red_2", 400, 300) + Off(location, "blue_1", 500, 200) + Off(location, "blue_2", 500, 300);
    }
    // What each board shows once solved: "" when it shows it.
    std::string Solution(const std::string& location) {
        if (location == "stones") return Off(location, "stone_a", 230, 330) + Off(location, "stone_b", 360, 150);
        if (location == "dstones")
            return Off(location, "stone_b", 360, 250) + (Shown(location, "stone_a") ? "stone_a shown; " : "");
        if (location == "rings" || location == "ring_vault") return BallsOnColour(location);
        if (location == "pawns")
            return Off(location, "pawn_1", 250, 170) + Off(location, "pawn_2", 450, 170) + Off(location, "pawn_3", 450, 370) +
                   Off(location, "pawn_4", 250, 370) + Turned(location, "12", "line", 0, 1) + Turned(location, "14", "line", 90, 1) +
                   Turned(location, "23", "line", 90, 1) + Turned(location, "34", "line", 180, 1);
        if (location == "planar") {
            std::string wrong = Off(location, "pawn_1", 250, 170) + Off(location, "pawn_2", 450, 170) +
                                Off(location, "pawn_3", 250, 370) + Off(location, "pawn_4", 450, 370) + Off(location, "13", 250, 170) +
                                Turned(location, "12", "line", 0, 1) + Turned(location, "13", "line", 90, 1) +
                                Turned(location, "24", "line", 90, 1);
            for (const char* pawn : {"pawn_1", "pawn_2", "pawn_3", "pawn_4"})
                if (Object(location, pawn)->FindGraphics("crossed")->IsVisible()) wrong += std::string(pawn) + " crossed; ";
            return wrong;
        }
        if (location == "staged") {
            std::string wrong = Off(location, "sun_gilded", 280, 390) + Off(location, "moon_gilded", 520, 390);
            for (const char* tile : {"sun_gilded", "moon_gilded"})
                if (!Shown(location, tile)) wrong += std::string(tile) + " hidden; ";
            for (const char* tile : {"sun", "moon"})
                if (Shown(location, tile)) wrong += std::string(tile) + " shown; ";
            return wrong;
        }
        if (location == "jigsaw")
            return Off(location, "a_item", 350, 200) + Off(location, "b_item", 450, 200) +
                   Turned(location, "a_item", nullptr, 0, 1) + Turned(location, "b_item", nullptr, 0, 1);
        if (location == "arms")
            return Off(location, "shield_red", 220, 260) + Off(location, "shield_blue", 400, 260) +
                   Off(location, "shield_green", 580, 260);
        return "no solution known for " + location;
    }
    // The controls of a board that a solved board must not offer: each hidden or disabled.
    std::string IdleControls(const std::string& location) {
        static const std::map<std::string, std::vector<const char*>> controls = {
            {"stones", {"stone_a", "stone_b"}},
            {"dstones", {"stone_a", "stone_b"}},
            {"rings", {"a_left", "a_right", "b_left", "b_right"}},
            {"ring_vault", {"a_left", "a_right", "b_left", "b_right"}},
            {"pawns", {"chip_1", "chip_2", "chip_3", "chip_4"}},
            {"planar", {"chip_1", "chip_2", "chip_3", "chip_4"}},
            {"staged", {"s0", "s1", "s2", "s3"}},
            {"jigsaw", {"turn", "a", "b", "a_item", "b_item"}},
            {"arms", {"shield_red", "shield_blue", "shield_green", "place_left", "place_middle", "place_right"}},
        };
        std::string offered;
        for (const char* name : controls.at(location)) {
            cObject* object = Object(location, name);
            if (object && object->enabled && object->visible) offered += std::string(name) + " ";
        }
        // The instructions speak of those controls: a solved board says it is solved instead.
        if (Shown(location, (location + "_caption").c_str())) offered += "caption ";
        if (!Shown(location, (location + "_won").c_str())) offered += "(no win message) ";
        return offered;
    }
    // The ball types of a ring, slot by slot.
    static std::string Types(const stRingCircle& circle) {
        std::string types;
        for (const stRingSlot& slot : circle.slots) types += std::to_string(slot.type);
        return types;
    }
};

TEST_F(DemoGamesRoom, TheHallsGreenDoorLeadsToTheRoomAndItsArrowBack) {
    const std::vector<std::string> where = Replay(R"(
        5 move 256 221
        8 down 256 221
        10 up 256 221
        90 move 60 550
        93 down 60 550
        95 up 60 550
    )", 170);
    EXPECT_EQ(where[4], "hall");
    EXPECT_EQ(where[80], "games");
    EXPECT_EQ(where.back(), "hall");
}

// A board and the way to it: its door in the games room, or in the hall for the wall.
struct stSkippedBoard {
    const char* location;
    int stateId;
    int doorX, doorY;
    const char* door;  // the door's mark in the games room
};
class DemoGamesRoomSkip : public DemoGamesRoom, public ::testing::WithParamInterface<stSkippedBoard> {};

// Every board skipped once its skip is charged (the arms wall behind the hall's crest, the others
// behind the games room's doors): it shows its solution for more than a second before it closes,
// and entered again after a restart it still shows it, with nothing left to click.
TEST_P(DemoGamesRoomSkip, EverySkippedBoardShowsItsSolutionBeforeItClosesAndOnLaterVisits) {
    const stSkippedBoard& b = GetParam();
    const std::string board = b.location;
    const std::string home = b.door ? "games" : "hall";
    unsigned f = 5;
    std::string script;
    const std::string here = controller->GetCurrentLocationName();
    if (here == "games" && !b.door) script += ReplayClick(f, 60, 550, 3, 85);
    if (here != "games" && b.door) script += ReplayClick(f, 256, 221, 3, 85);
    script += ReplayClick(f, b.doorX, b.doorY, 3, 630);
    const unsigned skip = f + 5;
    script += ReplayClick(f, 755, 570, 3, 0);
    // 1.2 seconds after the skip.
    const unsigned shown = skip + 75;
    std::string solutionThen = "not seen", whereThen;
    bool wonThen = false;
    onFrame = [&](unsigned frame) {
        if (frame != shown) return;
        whereThen = controller->GetCurrentLocationName();
        solutionThen = Solution(board);
        wonThen = Shown(board, (board + "_won").c_str());
    };
    const std::vector<std::string> where = Replay(script, skip + 200);
    onFrame = nullptr;
    ASSERT_EQ(where[skip - 10], board);
    EXPECT_EQ(whereThen, board);
    EXPECT_EQ(solutionThen, "");
    EXPECT_TRUE(wonThen);
    ASSERT_EQ(where.back(), home);
    if (b.door) {
        EXPECT_TRUE(Shown("games", b.door));
    }

    AsAfterARestart(board, b.stateId);
    f = 5;
    const std::vector<std::string> again = Replay(ReplayClick(f, b.doorX, b.doorY, 3, 0), 100);
    ASSERT_EQ(again.back(), board);
    EXPECT_EQ(Solution(board), "");
    EXPECT_EQ(IdleControls(board), "");
    f = 5;
    EXPECT_EQ(Replay(ReplayClick(f, 60, 550, 3, 0), 90).back(), home);
}
INSTANTIATE_TEST_SUITE_P(Boards, DemoGamesRoomSkip,
                         ::testing::Values(stSkippedBoard{"stones", 17, 151, 165, "stones_solved"},
                                           stSkippedBoard{"dstones", 23, 319, 165, "dstones_solved"},
                                           stSkippedBoard{"rings", 25, 495, 165, "rings_solved"},
                                           stSkippedBoard{"ring_vault", StateId::kCustomMinigame, 685, 165,
                                                          "vault_solved"},
                                           stSkippedBoard{"pawns", 21, 151, 385, "pawns_solved"},
                                           stSkippedBoard{"planar", 22, 319, 385, "planar_solved"},
                                           stSkippedBoard{"staged", 24, 495, 385, "staged_solved"},
                                           stSkippedBoard{"jigsaw", 26, 685, 385, "jigsaw_solved"},
                                           stSkippedBoard{"arms", 18, 774, 328, nullptr}),
                         [](const ::testing::TestParamInfo<stSkippedBoard>& info) {
                             return std::string(info.param.location);
                         });

// Every board solved by its replay says so: the message shows while the board is still on screen
// a second after the win, in place of its instructions, and the games room's door then shows the
// board solved while the doors of the boards not played yet do not.
TEST_F(DemoGamesRoom, EverySolvedBoardShowsAWinMessageAndItsDoorShowsItSolved) {
    const struct {
        const char* replay;
        const char* location;
        const char* door;
        const char* flag;
    } boards[] = {
        {"replay_stones.txt", "stones", "stones_solved", "minigame_stones_complete"},
        {"replay_dstones.txt", "dstones", "dstones_solved", "minigamestones_destroyable_complete"},
        {"replay_rings.txt", "rings", "rings_solved", "minigame_round_balls_complete"},
        {"replay_vault.txt", "ring_vault", "vault_solved", "ring_vault_complete"},
        {"replay_pawns.txt", "pawns", "pawns_solved", "minigame_hands_pawns_complete"},
        {"replay_planar.txt", "planar", "planar_solved", "minigame_hands_pawns_planarn_complete"},
        {"replay_staged.txt", "staged", "staged_solved", "minigame_coat_of_arms_multiple_stages_complete"},
        {"replay_jigsaw.txt", "jigsaw", "jigsaw_solved", "minigame_puzzle_bear_complete"},
    };
    std::vector<const char*> solved;
    for (const auto& b : boards) {
        SCOPED_TRACE(b.location);
        const std::string board = b.location;
        // Each replay starts in the hall.
        if (controller->GetCurrentLocationName() == "games") {
            unsigned f = 5;
            ASSERT_EQ(Replay(ReplayClick(f, 60, 550, 3, 0), 90).back(), "hall");
        }
        unsigned won = 0;
        std::map<unsigned, std::string> where;
        std::map<unsigned, bool> message, caption;
        onFrame = [&](unsigned frame) {
            where[frame] = controller->GetCurrentLocationName();
            if (!won && controller->GetFlag(b.flag)) won = frame;
            message[frame] = Shown(board, (board + "_won").c_str());
            caption[frame] = Shown(board, (board + "_caption").c_str());
        };
        const std::vector<std::string> path = ReplayFile(b.replay, 700);
        onFrame = nullptr;
        EXPECT_EQ(path.back(), "games");
        ASSERT_GT(won, 0u);
        EXPECT_FALSE(message[won - 1]);
        EXPECT_EQ(where[won + 62], board);
        EXPECT_TRUE(message[won + 62]);
        EXPECT_FALSE(caption[won + 62]);
        solved.push_back(b.door);
        for (const auto& other : boards) {
            const bool isSolved = std::find(solved.begin(), solved.end(), other.door) != solved.end();
            EXPECT_EQ(Shown("games", other.door), isSolved) << other.door;
        }
    }
}

// The solved vault entered again: its turn arrows are gone, so the mouse over where they were
// lights nothing, and its words no longer speak of them.
TEST_F(DemoGamesRoom, TheSolvedVaultShowsNoTurnArrows) {
    std::string script = ReadDemoFile("replay_vault.txt");
    ASSERT_FALSE(script.empty());
    unsigned f = 400;
    script += ReplayClick(f, 685, 165, 3, 100);  // the vault's door
    script += ReplayLine(f, "move", 294, 379);   // over the left ring's left arrow
    bool lit = true;
    onFrame = [&](unsigned frame) {
        if (frame != f + 20) return;
        lit = false;
        for (const char* arrow : {"a_left", "a_right", "b_left", "b_right"})
            if (Shown("ring_vault", arrow)) lit = true;
    };
    const std::vector<std::string> where = Replay(script, f + 20);
    EXPECT_EQ(where.back(), "ring_vault");
    EXPECT_TRUE(controller->GetFlag("ring_vault_complete"));
    EXPECT_FALSE(lit);
    EXPECT_EQ(IdleControls("ring_vault"), "");
}

TEST_F(DemoGamesRoom, TheStonesReplaySolvesTheBoard) {
    auto* board = Board<cMinigameStones>(17);
    ASSERT_NE(board, nullptr);
    std::string atStart, beforeLast;
    bool completeBeforeLast = true;
    onFrame = [&](unsigned frame) {
        if (frame == 175) atStart = ItemsOn(*board);
        if (frame == 325) {
            beforeLast = ItemsOn(*board);
            completeBeforeLast = board->IsComplete();
        }
    };
    const std::vector<std::string> where = ReplayFile("replay_stones.txt", 560);
    EXPECT_EQ(where[80], "games");
    EXPECT_EQ(where[174], "stones");
    EXPECT_EQ(atStart, "stone_b stone_a -");
    // The blue stone waits on the grey place for the last move.
    EXPECT_EQ(beforeLast, "stone_a - stone_b");
    EXPECT_FALSE(completeBeforeLast);
    EXPECT_EQ(ItemsOn(*board), "stone_a stone_b -");
    EXPECT_TRUE(board->IsComplete());
    EXPECT_TRUE(controller->GetFlag("minigame_stones_complete"));
    // The stones lie where their places are.
    EXPECT_EQ(Object("stones", "stone_b")->GetPosition(), GX50::TVec2(360, 150));
    EXPECT_EQ(where.back(), "games");
}

// The stones board skipped once its skip is charged: the stones move onto their places before
// the board closes.
TEST_F(DemoGamesRoom, ASkippedStonesBoardShowsItsStonesOnTheirPlacesBeforeItCloses) {
    auto* board = Board<cMinigameStones>(17);
    ASSERT_NE(board, nullptr);
    std::string onPlaces;
    GX50::TVec2 red, blue;
    onFrame = [&](unsigned frame) {
        if (frame != 790) return;
        onPlaces = ItemsOn(*board);
        red = Object("stones", "stone_a")->GetPosition();
        blue = Object("stones", "stone_b")->GetPosition();
    };
    const std::vector<std::string> where = Replay(R"(
        5 move 256 221
        8 down 256 221
        10 up 256 221
        90 move 115 165
        93 down 115 165
        95 up 115 165
        720 move 755 570
        723 down 755 570
        725 up 755 570
    )", 900);
    EXPECT_TRUE(board->IsComplete());
    EXPECT_EQ(where[790], "stones");
    EXPECT_EQ(onPlaces, "stone_a stone_b -");
    EXPECT_EQ(red, GX50::TVec2(230, 330));
    EXPECT_EQ(blue, GX50::TVec2(360, 150));
    EXPECT_EQ(where.back(), "games");

    // A game loaded from a save builds the board again at its start; the solved board still
    // shows its stones on their places.
    cSaveDocument saved;
    board->Save(saved);
    board->Reset();
    saved.SetCurrentObject(saved.GetRoot());
    board->Load(saved);
    const std::vector<std::string> again = Replay(R"(
        5 move 115 165
        8 down 115 165
        10 up 115 165
    )", 120);
    EXPECT_EQ(again.back(), "stones");
    EXPECT_TRUE(board->IsComplete());
    EXPECT_EQ(ItemsOn(*board), "stone_a stone_b -");
    EXPECT_EQ(Object("stones", "stone_b")->GetPosition(), GX50::TVec2(360, 150));
}

TEST_F(DemoGamesRoom, TheDestroyableStonesReplaySolvesTheBoard) {
    auto* board = Board<cMinigameStonesDestroyable>(23);
    ASSERT_NE(board, nullptr);
    std::vector<bool> doneAfterRed;
    bool redVisibleAfterItServed = true;
    onFrame = [&](unsigned frame) {
        if (frame != 245) return;
        doneAfterRed = board->GetPlaceDone();
        redVisibleAfterItServed = Object("dstones", "stone_a")->visible;
    };
    const std::vector<std::string> where = ReplayFile("replay_dstones.txt", 500);
    EXPECT_EQ(where[174], "dstones");
    // Place 1 wants nothing and is served from the start; the red stone served place 2.
    EXPECT_EQ(doneAfterRed, (std::vector<bool>{false, true, true}));
    EXPECT_FALSE(redVisibleAfterItServed);
    EXPECT_TRUE(board->IsComplete());
    EXPECT_TRUE(controller->GetFlag("minigamestones_destroyable_complete"));
    EXPECT_EQ(where.back(), "games");
}

TEST_F(DemoGamesRoom, TheRingsReplaySolvesTheBoard) {
    auto* board = Board<cMinigameRingBalls>(25);
    ASSERT_NE(board, nullptr);
    std::string atStart, afterFirstTurn;
    GX50::TVec2 goldAfterFirstTurn;
    onFrame = [&](unsigned frame) {
        if (board->GetCircles().size() != 2) return;
        if (frame == 175) atStart = Types(board->GetCircles()[0]) + " " + Types(board->GetCircles()[1]);
        if (frame == 215) {
            afterFirstTurn = Types(board->GetCircles()[0]) + " " + Types(board->GetCircles()[1]);
            goldAfterFirstTurn = Object("rings", "gold_1")->GetPosition();
        }
    };
    const std::vector<std::string> where = ReplayFile("replay_rings.txt", 360);
    EXPECT_EQ(where[174], "rings");
    EXPECT_EQ(atStart, "2131 1323");
    // The left ring turned left: the shared slots hand their new balls to the right ring.
    EXPECT_EQ(afterFirstTurn, "1312 3321");
    // The gold ball of the top shared slot moved one slot on, to the left ring's top left.
    EXPECT_EQ(goldAfterFirstTurn, GX50::TVec2(300, 200));
    ASSERT_EQ(board->GetCircles().size(), 2u);
    EXPECT_EQ(Types(board->GetCircles()[0]), "1122");
    EXPECT_EQ(Types(board->GetCircles()[1]), "1332");
    EXPECT_TRUE(board->IsComplete());
    EXPECT_TRUE(controller->GetFlag("minigame_round_balls_complete"));
    EXPECT_EQ(where.back(), "games");
}

// The solved rings entered again: a turn button takes no move, so the solved board stays solved.
TEST_F(DemoGamesRoom, TheSolvedRingsTakeNoMoreTurns) {
    auto* board = Board<cMinigameRingBalls>(25);
    ASSERT_NE(board, nullptr);
    std::string script = ReadDemoFile("replay_rings.txt");
    ASSERT_FALSE(script.empty());
    unsigned f = 380;
    script += ReplayClick(f, 495, 165, 3, 100);  // the rings' door of the games room
    script += ReplayClick(f, 294, 379, 3, 90);   // the left ring's left button
    GX50::TVec2 gold;
    onFrame = [&](unsigned frame) {
        if (frame == 470) gold = Object("rings", "gold_1")->GetPosition();
    };
    const std::vector<std::string> where = Replay(script, f);
    EXPECT_EQ(where.back(), "rings");
    ASSERT_EQ(board->GetCircles().size(), 2u);
    EXPECT_EQ(Types(board->GetCircles()[0]), "1122");
    EXPECT_EQ(Types(board->GetCircles()[1]), "1332");
    EXPECT_EQ(Object("rings", "gold_1")->GetPosition(), gold);
    EXPECT_TRUE(board->IsComplete());
}

// The rings and the vault (the same rings hosted by the custom-minigame state) skipped once the
// skip is charged: every ball moves onto a slot of its colour before the board closes.
TEST_F(DemoGamesRoom, ASkippedRingBoardShowsEveryBallOnItsColour) {
    // The slots of each colour: gold 1, red 2, blue 3, as the rings' "needed" strings ask.
    const std::map<std::string, std::set<std::pair<int, int>>> slots = {
        {"gold", {{300, 200}, {400, 200}}}, {"red", {{300, 300}, {400, 300}}}, {"blue", {{500, 200}, {500, 300}}}};
    const struct {
        const char* location;
        int doorX;
    } boards[] = {{"rings", 495}, {"ring_vault", 685}};
    for (const auto& b : boards) {
        SCOPED_TRACE(b.location);
        auto offColour = [&] {
            std::string wrong;
            for (const auto& [colour, places] : slots)
                for (const char* n : {"_1", "_2"}) {
                    const GX50::TVec2 at = Object(b.location, (colour + n).c_str())->GetPosition();
                    if (!places.count({int(std::lround(at.x)), int(std::lround(at.y))}))
                        wrong += colour + n + " at " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)) + " ";
                }
            return wrong;
        };
        std::string beforeClosing = "not seen";
        onFrame = [&](unsigned frame) {
            if (frame == 790) beforeClosing = offColour();
        };
        unsigned f = 5;
        std::string script;
        if (controller->GetCurrentLocationName() != "games") script += ReplayClick(f, 256, 221, 3, 85);
        else f = 90;
        script += ReplayClick(f, b.doorX, 165, 3, 630);
        script += ReplayClick(f, 755, 570, 3, 0);
        const std::vector<std::string> where = Replay(script, 900);
        EXPECT_EQ(where[790], b.location);
        EXPECT_EQ(beforeClosing, "");
        EXPECT_EQ(where.back(), "games");
    }
}

// The skipped rings entered again with their balls where a location loaded afresh puts them (as
// after a restart) show every ball on its colour.
TEST_F(DemoGamesRoom, TheSkippedRingsEnteredAgainShowTheirSolution) {
    auto* board = Board<cMinigameRingBalls>(25);
    ASSERT_NE(board, nullptr);
    Replay("5 move 256 221\n8 down 256 221\n10 up 256 221\n90 move 495 165\n93 down 495 165\n95 up 495 165\n"
           "720 move 755 570\n723 down 755 570\n725 up 755 570\n",
           900);
    ASSERT_TRUE(board->IsComplete());
    ASSERT_EQ(controller->GetCurrentLocationName(), "games");
    const struct {
        const char* ball;
        GX50::TVec2 start, solved;
    } balls[] = {{"red_1", {300, 200}, {300, 300}},  {"gold_1", {400, 200}, {400, 200}}, {"blue_2", {400, 300}, {500, 300}},
                 {"gold_2", {300, 300}, {300, 200}}, {"blue_1", {500, 200}, {500, 200}}, {"red_2", {500, 300}, {400, 300}}};
    for (const auto& b : balls) Object("rings", b.ball)->SetPosition(b.start);
    const std::vector<std::string> again = Replay("5 move 495 165\n8 down 495 165\n10 up 495 165\n", 120);
    EXPECT_EQ(again.back(), "rings");
    EXPECT_TRUE(board->IsComplete());
    for (const auto& b : balls) EXPECT_EQ(Object("rings", b.ball)->GetPosition(), b.solved) << b.ball;
}

TEST_F(DemoGamesRoom, TheVaultReplaySolvesTheRingsHostedUnderTheirScriptName) {
    std::string hostedAs;
    onFrame = [&](unsigned frame) {
        if (frame == 200 && app.mCurrentState) hostedAs = app.mCurrentState->GetName();
    };
    const std::vector<std::string> where = ReplayFile("replay_vault.txt", 360);
    EXPECT_EQ(where[174], "ring_vault");
    EXPECT_EQ(hostedAs, "ring_vault");
    auto* custom = dynamic_cast<cCustomMGState*>(app.mStates[StateId::kCustomMinigame]);
    ASSERT_NE(custom, nullptr);
    const auto& hosted = custom->GetMinigames();
    ASSERT_EQ(hosted.count("ring_vault"), 1u);
    auto* rings = dynamic_cast<cMinigameRingBalls*>(hosted.at("ring_vault").get());
    ASSERT_NE(rings, nullptr);
    // Its own settings ("ring_vault"), not the rings room's.
    ASSERT_EQ(rings->GetStartCircles().size(), 2u);
    EXPECT_EQ(Types(rings->GetStartCircles()[0]), "2321");
    EXPECT_TRUE(rings->IsComplete());
    EXPECT_TRUE(controller->GetFlag("ring_vault_complete"));
    // The table's own ring-balls state was never played.
    EXPECT_FALSE(Board<cMinigameRingBalls>(25)->HasBeenEntered());
    EXPECT_FALSE(controller->GetFlag("minigame_round_balls_complete"));
    EXPECT_EQ(where.back(), "games");
}

TEST_F(DemoGamesRoom, ThePawnsReplaySolvesTheRing) {
    auto* board = Board<cMinigameHandsPawns>(21);
    ASSERT_NE(board, nullptr);
    GX50::TVec2 heldAt;
    onFrame = [&](unsigned frame) {
        // The gold pawn taken at frame 184 follows the mouse to the next chip.
        if (frame == 212 && board->GetPawns().size() == 4) heldAt = board->GetPawns()[1]->object.Get()->GetPosition();
    };
    const std::vector<std::string> where = ReplayFile("replay_pawns.txt", 400);
    EXPECT_EQ(where[174], "pawns");
    // Held by its pivot, 44 pixels below its origin: it shows above the cursor.
    EXPECT_EQ(heldAt, GX50::TVec2(450, 170 - 44));
    EXPECT_TRUE(board->IsComplete());
    EXPECT_TRUE(controller->GetFlag("minigame_hands_pawns_complete"));
    EXPECT_EQ(Object("pawns", "pawn_1")->GetPosition(), GX50::TVec2(250, 170));
    EXPECT_EQ(Object("pawns", "pawn_2")->GetPosition(), GX50::TVec2(450, 170));
    // The red pawn's hands reach right to the gold one: 200 pixels long, unturned.
    const cGraphics* hands = Object("pawns", "12")->FindGraphics("line");
    ASSERT_NE(hands, nullptr);
    EXPECT_NEAR(hands->GetScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(std::fmod(hands->GetRotation() + 360.0f, 360.0f), 0.0f, 1e-3f);
    EXPECT_EQ(where.back(), "games");
}

TEST_F(DemoGamesRoom, ThePlanarReplayUntanglesTheHands) {
    auto* board = Board<cMinigameHandsPawnsPlanarn>(22);
    ASSERT_NE(board, nullptr);
    bool crossedAtStart = false;
    bool completeBeforeLast = true;
    onFrame = [&](unsigned frame) {
        if (frame == 175) crossedAtStart = Object("planar", "pawn_1")->FindGraphics("crossed")->IsVisible();
        if (frame == 240) completeBeforeLast = board->IsComplete();
    };
    const std::vector<std::string> where = ReplayFile("replay_planar.txt", 400);
    EXPECT_EQ(where[174], "planar");
    EXPECT_TRUE(crossedAtStart);
    EXPECT_FALSE(completeBeforeLast);
    EXPECT_TRUE(board->IsComplete());
    EXPECT_TRUE(controller->GetFlag("minigame_hands_pawns_planarn_complete"));
    // The green pawn glided onto the bottom left chip; no pawn is marked crossed any more.
    EXPECT_EQ(Object("planar", "pawn_3")->GetPosition(), GX50::TVec2(250, 370));
    for (const char* pawn : {"pawn_1", "pawn_2", "pawn_3", "pawn_4"}) {
        SCOPED_TRACE(pawn);
        EXPECT_FALSE(Object("planar", pawn)->FindGraphics("crossed")->IsVisible());
    }
    EXPECT_EQ(where.back(), "games");
}

// On either pawn board the blue pawn taken and the green one clicked: the blue pawn stands on the
// green one's chip and the green one is in the hand, above the cursor resting on that chip. Both
// show almost whole, as each did at the start.
TEST_F(DemoGamesRoom, ThePawnInTheHandShowsBesideThePawnPutDownWhereItWasTaken) {
    // Pixels of the board of about the colour of a pawn (the demo's green and blue).
    auto count = [](GX50::TTexture& shot, int r, int g, int b) {
        uint32_t* pixels = nullptr;
        unsigned pitch = 0;
        int n = 0;
        if (!shot.Lock(GX50::TTexture::kLockRead, &pixels, &pitch)) return -1;
        for (unsigned y = 100; y < 500; ++y)
            for (unsigned x = 150; x < 550; ++x) {
                const uint32_t p = pixels[size_t(y) * pitch + x];
                n += std::abs(int((p >> 16) & 0xFF) - r) <= 12 && std::abs(int((p >> 8) & 0xFF) - g) <= 12 &&
                             std::abs(int(p & 0xFF) - b) <= 12
                         ? 1
                         : 0;
            }
        shot.Unlock();
        return n;
    };
    const struct {
        const char* location;
        int doorX;
    } boards[] = {{"pawns", 151}, {"planar", 319}};
    for (const auto& b : boards) {
        SCOPED_TRACE(b.location);
        unsigned f = 5;
        std::string script;
        if (controller->GetCurrentLocationName() != "games") script += ReplayClick(f, 256, 221, 3, 85);
        script += ReplayClick(f, b.doorX, 385, 3, 90);
        ASSERT_EQ(Replay(script, f).back(), b.location);
        auto start = Shoot(b.location, std::string(b.location) + "_start.png");
        ASSERT_TRUE(start);
        const int green = count(*start, 60, 160, 80), blue = count(*start, 60, 100, 200);
        ASSERT_GT(green, 800);
        ASSERT_GT(blue, 800);

        f = 1;
        script = ReplayClick(f, 250, 370, 4, 30);  // the blue pawn into the hand
        script += ReplayClick(f, 450, 370, 4, 30);  // onto the green one's chip, the green one into the hand
        Replay(script, f);
        auto swapped = Shoot(b.location, std::string(b.location) + "_swapped.png");
        ASSERT_TRUE(swapped);
        EXPECT_GT(count(*swapped, 60, 160, 80), green * 9 / 10) << "the green pawn in the hand";
        EXPECT_GT(count(*swapped, 60, 100, 200), blue * 9 / 10) << "the blue pawn on the green one's chip";

        f = 1;
        script = ReplayClick(f, 60, 550, 3, 90);
        ASSERT_EQ(Replay(script, f).back(), "games");
    }
}

TEST_F(DemoGamesRoom, TheStagedReplaySolvesBothStages) {
    auto* board = Board<cMinigameCoatOfArmsMultipleStages>(24);
    ASSERT_NE(board, nullptr);
    int stageThen = -1;
    bool gildedThen = false;
    std::string captionThen;
    onFrame = [&](unsigned frame) {
        if (frame != 275) return;
        stageThen = board->GetCurrentStage();
        gildedThen = Object("staged", "sun_gilded")->visible && !Object("staged", "sun")->visible;
        auto* caption = dynamic_cast<GUI::cStaticText*>(Object("staged", "staged_caption"));
        if (caption && caption->GetTextGraphic()) captionThen = caption->GetTextGraphic()->GetText();
    };
    const std::vector<std::string> where = ReplayFile("replay_staged.txt", 520);
    EXPECT_EQ(where[174], "staged");
    EXPECT_EQ(stageThen, 1);
    EXPECT_TRUE(gildedThen);
    EXPECT_EQ(captionThen, "Now hang the gilded sun and moon in the frames below.");
    EXPECT_TRUE(board->IsComplete());
    EXPECT_TRUE(controller->GetFlag("minigame_coat_of_arms_multiple_stages_complete"));
    EXPECT_EQ(Object("staged", "moon_gilded")->GetPosition(), GX50::TVec2(520, 390));
    EXPECT_EQ(controller->mHeldObject, nullptr);
    EXPECT_EQ(where.back(), "games");
}

// The marks beside the frames below show only while the second stage wants those frames; the
// reset, back at the first stage, takes them away again and gives back the first stage's words.
TEST_F(DemoGamesRoom, TheStagedBoardMarksTheFramesBelowOnlyInItsSecondStage) {
    auto* board = Board<cMinigameCoatOfArmsMultipleStages>(24);
    ASSERT_NE(board, nullptr);
    std::string script = ReadDemoFile("replay_staged.txt");
    script = script.substr(0, script.find("\n280 ") + 1);  // the first stage solved
    unsigned f = 280;
    script += ReplayClick(f, 595, 570, 3, 60);  // the reset
    auto caption = [&] {
        auto* text = dynamic_cast<GUI::cStaticText*>(Object("staged", "staged_caption"));
        return text && text->GetTextGraphic() ? text->GetTextGraphic()->GetText() : std::string();
    };
    auto marks = [&] {
        cObject* below = Object("staged", "marks_below");
        return below && below->visible && below->GetOpacity() > 0.99f;
    };
    std::map<unsigned, bool> marked;
    std::map<unsigned, std::string> words;
    std::map<unsigned, int> stage;
    onFrame = [&](unsigned frame) {
        marked[frame] = marks();
        words[frame] = caption();
        stage[frame] = board->GetCurrentStage();
    };
    const std::vector<std::string> where = Replay(script, f);
    onFrame = nullptr;
    EXPECT_EQ(where[174], "staged");
    EXPECT_EQ(stage[175], 0);
    EXPECT_FALSE(marked[175]);
    EXPECT_EQ(stage[278], 1);
    EXPECT_TRUE(marked[278]);
    EXPECT_NE(words[278], words[175]);
    EXPECT_EQ(stage[f], 0);
    EXPECT_FALSE(marked[f]);
    EXPECT_EQ(words[f], words[175]);
    EXPECT_EQ(where.back(), "staged");
}

// A tile taken from its frame is held by its middle, where the cursor took it.
TEST_F(DemoGamesRoom, TheStagedBoardHoldsATakenTileAtTheCursor) {
    GX50::TRect held;
    onFrame = [&](unsigned frame) {
        if (frame == 200 && controller->mHeldObject) held = controller->mHeldObject->GetBoundingRect(true);
    };
    ReplayFile("replay_staged.txt", 200);
    ASSERT_FALSE(held.IsEmpty());
    // The moon, taken from the top left frame by the click at (280, 190).
    EXPECT_NEAR((held.left + held.right) / 2, 280, 6) << held.left << "," << held.top << " " << held.right << "," << held.bottom;
    EXPECT_NEAR((held.top + held.bottom) / 2, 190, 6);
}

// Tiles hung in the frames below before their stage, then the reset: the frames still take the
// clicks (a tile put down takes clicks again) and the first stage can still be solved.
TEST_F(DemoGamesRoom, TheStagedBoardPutBackByItsResetCanStillBeSolved) {
    auto* board = Board<cMinigameCoatOfArmsMultipleStages>(24);
    ASSERT_NE(board, nullptr);
    Replay("5 move 256 221\n8 down 256 221\n10 up 256 221\n90 move 495 385\n93 down 495 385\n95 up 495 385\n", 175);
    ASSERT_EQ(controller->GetCurrentLocationName(), "staged");
    // The moon to the bottom right frame, the sun to the bottom left one; then the reset.
    Replay("5 move 280 190\n8 down 280 190\n10 up 280 190\n30 move 520 390\n33 down 520 390\n35 up 520 390\n"
           "60 move 520 190\n63 down 520 190\n65 up 520 190\n90 move 280 390\n93 down 280 390\n95 up 280 390\n"
           "130 move 600 570\n133 down 600 570\n135 up 600 570\n",
           170);
    EXPECT_EQ(board->GetCurrentStage(), 0);
    EXPECT_EQ(Object("staged", "moon")->GetPosition(), GX50::TVec2(280, 190));
    // The first stage's swap, as demo/replay_staged.txt makes it.
    Replay("5 move 280 190\n8 down 280 190\n10 up 280 190\n35 move 520 190\n38 down 520 190\n40 up 520 190\n"
           "65 move 280 190\n68 down 280 190\n70 up 280 190\n",
           100);
    EXPECT_EQ(board->GetCurrentStage(), 1);
}

TEST_F(DemoGamesRoom, TheJigsawReplayPutsBothPartsUprightInTheirCells) {
    auto* board = Board<cMinigamePuzzleBear>(26);
    ASSERT_NE(board, nullptr);
    const std::vector<std::string> where = ReplayFile("replay_jigsaw.txt", 560);
    EXPECT_EQ(where[174], "jigsaw");
    EXPECT_TRUE(board->IsComplete());
    EXPECT_TRUE(controller->GetFlag("minigame_puzzle_bear_complete"));
    const auto& cells = board->GetCells();
    ASSERT_EQ(cells.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const cObject* part = cells[i].part.Get();
        ASSERT_NE(part, nullptr);
        SCOPED_TRACE(part->name);
        EXPECT_EQ(part->name, cells[i].area.Get()->name + "_item");
        EXPECT_EQ(board->GetStep(part), 0);
        EXPECT_EQ(part->GetPosition(), cells[i].area.Get()->GetPosition());
        // Upright on screen too: a whole number of turns.
        EXPECT_NEAR(std::fmod(part->GetRotation(), 360.0f), 0.0f, 0.01f);
    }
    EXPECT_EQ(where.back(), "games");
}

TEST_F(DemoGamesRoom, TheResetButtonPutsTheJigsawsPartsBackAsTheyLay) {
    auto* board = Board<cMinigamePuzzleBear>(26);
    ASSERT_NE(board, nullptr);
    // The house part taken and put, still turned, into its cell; then the reset button.
    std::string script = ReadDemoFile("replay_jigsaw.txt");
    script = script.substr(0, script.find("\n180 ") + 1);
    unsigned f = 180;
    script += ReplayClick(f, 300, 400, 3, 40);
    script += ReplayClick(f, 350, 200, 3, 40);
    const unsigned beforeReset = f;
    script += ReplayClick(f, 595, 570, 3, 60);
    cObject* inCellBeforeReset = nullptr;
    GX50::TVec2 houseBeforeReset;
    onFrame = [&](unsigned frame) {
        if (frame != beforeReset || board->GetCells().size() != 2) return;
        inCellBeforeReset = board->GetCells()[0].part.Get();
        houseBeforeReset = Object("jigsaw", "a_item")->GetPosition();
    };
    const std::vector<std::string> where = Replay(script, f);
    cObject* house = Object("jigsaw", "a_item");
    EXPECT_EQ(inCellBeforeReset, house);
    // A part put where it does not belong lies by the cursor: on the cell, as the parts turn
    // about their positions.
    EXPECT_EQ(houseBeforeReset, GX50::TVec2(350, 200));
    EXPECT_EQ(where.back(), "jigsaw");
    EXPECT_FALSE(board->IsComplete());
    for (const auto& cell : board->GetCells()) EXPECT_EQ(cell.part.Get(), nullptr);
    EXPECT_EQ(board->GetStep(house), 3);
    EXPECT_EQ(house->GetPosition(), GX50::TVec2(300, 400));
    EXPECT_NEAR(house->GetRotation(), 270.0f, 0.01f);
}

TEST_F(DemoGamesRoom, TheSkipReplayChargesTheSkipAndSkipsTheJigsaw) {
    auto* board = Board<cMinigamePuzzleBear>(26);
    ASSERT_NE(board, nullptr);
    bool enabledEarly = true;
    bool completeAfterEarlyClick = true;
    onFrame = [&](unsigned frame) {
        cObject* skip = controller->mGuiRoot ? controller->mGuiRoot->FindChild("minigame_skip", true) : nullptr;
        if (frame == 300 && skip) enabledEarly = skip->enabled;
        if (frame == 320) completeAfterEarlyClick = board->IsComplete();
    };
    // The OnComplete of the jigsaw notes whether it ran as a skip.
    cObject::SetEventObserver([](const cObject* object, int type) {
        if (type == EventType::OnComplete && object->name == "jigsaw" && GetGameController()->GetFlag("$minigame_skipped"))
            GetGameController()->SetIntVar("test_skipped_during_complete", 1);
    });
    const std::vector<std::string> where = ReplayFile("replay_skip.txt", 860);
    cObject::SetEventObserver(nullptr);
    EXPECT_EQ(where[174], "jigsaw");
    EXPECT_FALSE(enabledEarly);
    EXPECT_FALSE(completeAfterEarlyClick);
    EXPECT_TRUE(board->IsComplete());
    EXPECT_TRUE(controller->GetFlag("minigame_puzzle_bear_complete"));
    EXPECT_EQ(controller->GetIntVar("test_skipped_during_complete"), 1);
    EXPECT_FALSE(controller->GetFlag("$minigame_skipped"));
    // Skipped, not solved: the board's cells hold none of the parts it shows in them.
    for (const auto& cell : board->GetCells()) EXPECT_EQ(cell.part.Get(), nullptr);
    EXPECT_EQ(where.back(), "games");
}

} // namespace
