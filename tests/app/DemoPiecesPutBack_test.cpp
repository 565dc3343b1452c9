// A piece in the hand put back on the demo's boards whose pieces change places: by a right
// click, by the back arrow, by Main menu then Play, by Quit then a new start. A jigsaw part is
// held taken loose, taken from a cell, or in exchange for a part lying loose or in a cell (the
// part exchanged having been taken loose or from a cell); the shields of the hall's wall are held
// in exchange, the staged board's tiles and the pawns taken and in exchange. Once put back, and
// again after the game is saved and loaded, no two pieces lie on one place and every piece lies
// where its board has it: a jigsaw part on a loose place of the board's start, or inside the cell
// that records it. A jigsaw part put back home and upright stays there and may win the board.
#include "DemoBoardRules.h"
#include "DemoBoards.h"

#include "framework/TEvent.h"
#include "game/cGameController.h"
#include "minigames/cMinigameHandsPawns.h"
#include "minigames/cMinigamePuzzleBear.h"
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

enum class PutBack { kRightClick, kBackArrow, kMainMenu, kQuit };

const char* Name(PutBack way) {
    switch (way) {
    case PutBack::kRightClick: return "ByARightClick";
    case PutBack::kBackArrow: return "ByTheBackArrow";
    case PutBack::kMainMenu: return "ByMainMenuThenPlay";
    case PutBack::kQuit: return "ByQuitThenANewStart";
    }
    return "?";
}

struct stHold {
    const char* name;
    const stBoard* board;
    // Clicks ("c X Y") and drags ("d X1 Y1 X2 Y2"), separated by ";".
    const char* steps;
    const char* held;  // in the hand then
    // The jigsaw: the part each cell records once the part in hand is put back, cells a and b
    // ("b-": the tree in cell a, cell b empty).
    const char* cells;
};

void PrintTo(const stHold& h, std::ostream* os) { *os << h.name; }

// The jigsaw's house lies loose at 300,400 and its tree at 490,400; cell a is centred on 350,200
// and cell b on 450,200. A part put into a cell where it does not belong lies by the cursor:
// here off the cell's centre, at 360,210 or 460,210.
const stHold kHolds[] = {
    {"AJigsawPartTakenLoose", &DemoBoards::kJigsaw, "c 300 400", "a_item", "--"},
    {"AJigsawPartTakenFromACell", &DemoBoards::kJigsaw, "c 300 400;c 360 210;c 360 210", "a_item", "a-"},
    // The house goes where the tree lay, the tree comes into the hand.
    {"AJigsawPartByTheLooseExchange", &DemoBoards::kJigsaw, "c 300 400;c 490 400", "b_item", "--"},
    // The tree goes into cell a, the house lying there comes into the hand.
    {"AJigsawPartByTheCellExchange", &DemoBoards::kJigsaw, "c 300 400;c 360 210;c 490 400;c 350 200", "a_item", "b-"},
    // The house, taken from cell a, goes where the tree lay: the tree goes back into cell a.
    {"AJigsawPartByTheLooseExchangeOfOneTakenFromACell", &DemoBoards::kJigsaw, "c 300 400;c 360 210;c 360 210;c 490 400",
     "b_item", "b-"},
    // The house, taken from cell a, goes into cell b: the tree lying there goes into cell a.
    {"AJigsawPartByTheCellExchangeOfOneTakenFromACell", &DemoBoards::kJigsaw,
     "c 300 400;c 360 210;c 490 400;c 460 210;c 360 210;c 450 200", "b_item", "ba"},
    // The red shield dragged onto the left frame: the blue one hanging there comes onto the cursor.
    {"AShieldOfTheWallByAnExchange", &DemoBoards::kArms, "d 580 260 220 260", "shield_blue", ""},
    // The moon hangs top left, the sun top right.
    {"AStagedTileTaken", &DemoBoards::kStaged, "c 280 190", "moon", ""},
    {"AStagedTileByAnExchange", &DemoBoards::kStaged, "c 280 190;c 520 190", "sun", ""},
    // The chips go clockwise from the top left; the pawn on the bottom right chip comes into the
    // hand (put down, it does not win either board).
    {"APawnTaken", &DemoBoards::kPawns, "c 250 170", "", ""},
    {"APawnByAnExchange", &DemoBoards::kPawns, "c 250 170;c 450 370", "", ""},
    {"APlanarPawnTaken", &DemoBoards::kPlanar, "c 250 170", "", ""},
    {"APlanarPawnByAnExchange", &DemoBoards::kPlanar, "c 250 170;c 450 370", "", ""},
};

using Row = std::tuple<stHold, PutBack>;

// The program at a board, a piece taken and put back.
class PutBackFixture : public DemoBoards::Fixture {
protected:
    const stHold& Hold() const { return *hold; }
    const stBoard& Board() const { return *Hold().board; }
    PutBack Way() const { return way; }
    BoardRules::View View() const { return {app.get(), &Board()}; }
    bool IsJigsaw() const { return Hold().board == &DemoBoards::kJigsaw; }

    void Take(const std::string& steps) {
        std::istringstream in(steps);
        for (std::string step; std::getline(in, step, ';');) {
            std::istringstream words(step);
            std::string what;
            int x = 0, y = 0, toX = 0, toY = 0;
            words >> what >> x >> y;
            if (what == "d") {
                words >> toX >> toY;
                Drag(x, y, toX, toY);
            } else {
                Click(x, y);
            }
            Frames(20);
        }
    }
    void PutItBack() {
        switch (Way()) {
        case PutBack::kRightClick: RightClick(400, 590); break;
        case PutBack::kBackArrow:
            ASSERT_NO_FATAL_FAILURE(Through(kBackArrow, Board().room));
            ASSERT_NO_FATAL_FAILURE(Through(Board().door, Board().location));
            break;
        case PutBack::kMainMenu: ASSERT_NO_FATAL_FAILURE(Interrupt(Board(), false)); break;
        case PutBack::kQuit: ASSERT_NO_FATAL_FAILURE(Interrupt(Board(), true)); break;
        }
        Frames(60);
    }

    // The board's pieces as drawn, but for a pawn its board holds in the hand.
    std::vector<const cObject*> Pieces() const {
        const std::string location = Board().location;
        std::vector<std::string> names;
        if (location == "jigsaw") names = {"a_item", "b_item"};
        else if (location == "arms") names = {"shield_red", "shield_blue", "shield_green"};
        else if (location == "staged") names = {"sun", "moon", "sun_gilded", "moon_gilded"};
        else names = {"pawn_1", "pawn_2", "pawn_3", "pawn_4"};
        const auto* pawns = dynamic_cast<const cMinigameHandsPawns*>(app->mCurrentState);
        const stHandsPawn* inHand = pawns ? pawns->GetHeldPawn() : nullptr;
        std::vector<const cObject*> pieces;
        for (const std::string& name : names) {
            const cObject* piece = Find(location, name);
            if (!piece || !BoardRules::Shown(piece) || (inHand && inHand->object.Get() == piece)) continue;
            pieces.push_back(piece);
        }
        return pieces;
    }
    // What lies wrong, "" when nothing does.
    std::string Wrong() const {
        std::string wrong;
        if (Controller()->mHeldObject) wrong += Controller()->mHeldObject->name + " still on the cursor; ";
        const std::vector<const cObject*> pieces = Pieces();
        for (size_t i = 0; i < pieces.size(); ++i)
            for (size_t k = i + 1; k < pieces.size(); ++k)
                if (const GX50::TVec2 at = pieces[i]->GetPosition(); BoardRules::Near(at, pieces[k]->GetPosition(), 2.0f))
                    wrong += pieces[i]->name + " and " + pieces[k]->name + " both at " + BoardRules::At(at) + "; ";
        if (Controller()->GetFlag(Board().flag)) return wrong + "the board won; ";
        if (IsJigsaw()) wrong += JigsawWrong();
        // The board's own rules: each piece drawn where its layout puts it (a jigsaw part inside
        // the cell that records it, or on a loose place).
        wrong += rules->Drawn(View(), rules->Read(View()));
        return wrong;
    }
    // The part each cell records, as the row expects (where each part lies, the rules check).
    std::string JigsawWrong() const {
        const auto* jigsaw = dynamic_cast<const cMinigamePuzzleBear*>(app->mCurrentState);
        if (!jigsaw) return "no jigsaw on screen; ";
        std::string cells;
        for (const cMinigamePuzzleBear::stPuzzleCell& cell : jigsaw->GetCells()) {
            const cObject* part = cell.part.Get();
            cells += part ? part->name.substr(0, 1) : "-";
        }
        return cells == Hold().cells ? std::string() : "the cells record " + cells + ", not " + Hold().cells + "; ";
    }

    const stHold* hold = nullptr;
    PutBack way = PutBack::kRightClick;
    std::unique_ptr<BoardRules::Rules> rules;
};

class DemoPiecesPutBack : public PutBackFixture, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override {
        PutBackFixture::SetUp();
        hold = &std::get<0>(GetParam());
        way = std::get<1>(GetParam());
    }
};

TEST_P(DemoPiecesPutBack, APiecePutBackLiesOnAPlaceOfItsOwnAlsoAfterASaveAndALoad) {
    const stHold& h = Hold();
    Start();
    Play();
    ASSERT_EQ(Controller()->GetCurrentLocationName(), "hall");
    ASSERT_NO_FATAL_FAILURE(ToBoard(Board()));
    rules = BoardRules::MakeRules(Board());
    ASSERT_NE(rules, nullptr);
    rules->Learn(View());
    ASSERT_NO_FATAL_FAILURE(Take(h.steps));
    if (*h.held) {
        ASSERT_EQ(Held(), h.held) << "not in the hand before it is put back";
    }
    ASSERT_NO_FATAL_FAILURE(PutItBack());
    ASSERT_EQ(Controller()->GetCurrentLocationName(), Board().location);
    EXPECT_EQ(Wrong(), "") << "put back";

    ASSERT_NO_FATAL_FAILURE(Interrupt(Board(), true));
    Frames(60);
    EXPECT_EQ(Wrong(), "") << "after a save and a load";
}

// The tree turned upright and put home; the house put into its cell unturned, taken out again
// and turned upright. Put back, it goes home and wins the board: the win shows, the games room
// says the board is won, and the board entered again shows its win and keeps the player there.
class DemoJigsawPartPutBackHome : public PutBackFixture, public ::testing::WithParamInterface<PutBack> {
protected:
    void SetUp() override {
        PutBackFixture::SetUp();
        hold = &kHolds[1];  // a part taken from a cell
        way = GetParam();
    }
};

TEST_P(DemoJigsawPartPutBackHome, APartPutBackHomeAndUprightWinsTheBoard) {
    const stBoard& board = Board();
    Start();
    Play();
    ASSERT_NO_FATAL_FAILURE(ToBoard(board));
    rules = BoardRules::MakeRules(board);
    rules->Learn(View());
    ASSERT_NO_FATAL_FAILURE(Take("c 490 400;c 630 200;c 630 200;c 450 200;c 300 400;c 360 210;c 360 210;c 630 200"));
    Frames(30);
    ASSERT_EQ(Held(), "a_item");
    ASSERT_FALSE(Controller()->GetFlag(board.flag));
    ASSERT_NO_FATAL_FAILURE(PutItBack());
    EXPECT_TRUE(Controller()->GetFlag(board.flag)) << "not won";
    if (Controller()->GetCurrentLocationName() == board.location) {
        EXPECT_EQ(rules->WonView(View()), "");
        EXPECT_FALSE(Find(board.location, "a_item")->enabled);
    }
    // Sent to the games room by the board once the win has shown, else by the way out.
    for (int i = 0; i < 200 && Controller()->GetCurrentLocationName() == board.location; ++i) Frame();
    WaitForInput();
    if (Controller()->GetCurrentLocationName() == board.location) {
        ASSERT_NO_FATAL_FAILURE(Through(kBackArrow, board.room));
    }
    ASSERT_EQ(Controller()->GetCurrentLocationName(), board.room);
    EXPECT_TRUE(SolvedSignShown(board));
    ASSERT_NO_FATAL_FAILURE(Through(board.door, board.location));
    Frames(200);
    EXPECT_EQ(Controller()->GetCurrentLocationName(), board.location) << "sent away from the won board";
    EXPECT_EQ(rules->WonView(View()), "");
}

INSTANTIATE_TEST_SUITE_P(Holds, DemoPiecesPutBack,
                         ::testing::Combine(::testing::ValuesIn(kHolds),
                                            ::testing::Values(PutBack::kRightClick, PutBack::kBackArrow, PutBack::kMainMenu,
                                                              PutBack::kQuit)),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(std::get<0>(info.param).name) + Name(std::get<1>(info.param));
                         });

INSTANTIATE_TEST_SUITE_P(Ways, DemoJigsawPartPutBackHome,
                         ::testing::Values(PutBack::kRightClick, PutBack::kBackArrow, PutBack::kMainMenu, PutBack::kQuit),
                         [](const ::testing::TestParamInfo<PutBack>& info) { return std::string(Name(info.param)); });

} // namespace
