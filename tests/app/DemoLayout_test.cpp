// The demo's layout: where the interface and a location are shown together, the things a player
// must see or click do not lie on top of each other. Each case enters the state in which the
// pair shows and compares their screen rectangles.
#include "DemoFixture.h"

#include "gui/cStaticText.h"
#include "minigames/cMinigameHandsPawns.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The rectangle an object covers on screen: a text object its box, any other its own and its
// shown children's graphics.
GX50::TRect ScreenRect(cObject* object) {
    if (auto* text = dynamic_cast<GUI::cStaticText*>(object)) {
        const GX50::TVec2 at = object->GetScreenOrigin();
        return GX50::TRect(int(at.x), int(at.y), int(at.x) + text->GetBoxWidth(), int(at.y) + text->GetBoxHeight());
    }
    object->RefreshBounds();
    return object->GetBoundingRect(true);
}

bool Empty(const GX50::TRect& r) { return r.right <= r.left || r.bottom <= r.top; }

std::string Describe(cObject* object) {
    const GX50::TRect r = ScreenRect(object);
    return object->GetName() + " [" + std::to_string(r.left) + "," + std::to_string(r.top) + " - " +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + "]";
}

class DemoLayout : public DemoGameInEnglish {
protected:
    cObject* Gui(const std::string& name) { return controller->FindGuiObject(name); }
    cObject* Room(const std::string& location, const std::string& name) {
        cObject* root = controller->GetLocationRoot(location);
        return root ? root->FindChild(name, true) : nullptr;
    }
    // Both shown, and apart on screen.
    static void ExpectApart(cObject* a, cObject* b) {
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(a->IsVisibleInHierarchy()) << a->GetName();
        ASSERT_TRUE(b->IsVisibleInHierarchy()) << b->GetName();
        const GX50::TRect ra = ScreenRect(a), rb = ScreenRect(b);
        ASSERT_FALSE(Empty(ra)) << Describe(a);
        ASSERT_FALSE(Empty(rb)) << Describe(b);
        EXPECT_FALSE(ra.Overlaps(rb)) << Describe(a) << " overlaps " << Describe(b);
    }
};

// The boards that show the skip, each entered from the games room as a player would.
const char* const kBoardsWithSkip[] = {"lock",       "arms",  "painting", "stones", "dstones", "rings",
                                       "ring_vault", "pawns", "planar",   "staged", "jigsaw"};

TEST_F(DemoLayout, TheSkipOfEveryBoardCoversNeitherTheMapNorTheResetNorTheBoard) {
    for (const char* board : kBoardsWithSkip) {
        SCOPED_TRACE(board);
        Enter("games");
        Enter(board);
        cObject* skip = Gui("minigame_skip");
        ExpectApart(skip, Gui("map_btn"));
        if (Gui("minigame_reset")->IsVisibleInHierarchy()) ExpectApart(skip, Gui("minigame_reset"));
        for (cObject* child : controller->GetLocationRoot(board)->GetChildren())
            if (child->IsVisibleInHierarchy() && !Empty(ScreenRect(child))) ExpectApart(skip, child);
    }
}

// A board shows its reset button only where a reset puts it back: rubbed dust and swapped
// shields have no way back.
TEST_F(DemoLayout, OnlyTheBoardsThatCanBePutBackShowAReset) {
    const struct {
        const char* board;
        bool reset;
    } cases[] = {{"painting", false}, {"arms", false}, {"lock", true}, {"stones", true}};
    for (const auto& c : cases) {
        Enter("games");
        Enter(c.board);
        EXPECT_EQ(Gui("minigame_reset")->IsVisibleInHierarchy(), c.reset) << c.board;
        EXPECT_TRUE(Gui("minigame_skip")->IsVisibleInHierarchy()) << c.board;
    }
}

// The name of where a door leads stands on the screen, however near its edge the door is.
TEST_F(DemoLayout, TheTooltipOfADoorStaysOnTheScreen) {
    app.mVideoWidth = 800;  // the demo's picture, as its configuration sets it
    for (int x : {745, 630}) {
        Replay(ReplayLine(1, "move", x, 300), 30);
        cObject* label = Gui("location_label");
        ASSERT_TRUE(label->IsVisibleInHierarchy()) << x;
        const GX50::TRect r = ScreenRect(label);
        EXPECT_GE(r.left, 0) << x << ": " << Describe(label);
        EXPECT_LE(r.right, 800) << x << ": " << Describe(label);
    }
}

TEST_F(DemoLayout, TheListsOfTheRoomsLeaveTheMapAndTheHintFree) {
    struct RoomList {
        const char* location;
        const char* list;
    };
    for (const RoomList& room : {RoomList{"study", "ho_list"}, RoomList{"shed", "ho_list"},
                                 RoomList{"pairs_room", "ho_list_pairs"}}) {
        SCOPED_TRACE(room.location);
        Enter(room.location);
        for (const char* button : {"map_btn", "hint"}) {
            ExpectApart(Gui(room.list), Gui(button));
            // The count of objects left, shown while more remain than the list has lines.
            if (Gui("ho_objects_cnt")->IsVisibleInHierarchy()) ExpectApart(Gui("ho_objects_cnt"), Gui(button));
        }
    }
    // The study lists more objects than lines from the start.
    Enter("study");
    EXPECT_TRUE(Gui("ho_objects_cnt")->IsVisibleInHierarchy());
}

TEST_F(DemoLayout, TheAbilitiesPanelLeavesTheCellarGrateFree) {
    controller->mAbilities.Unlock("ability_lens");
    Gui("abilities_panel")->SetVisible(true, 0.0f, false);
    Enter("cellar");
    ExpectApart(Gui("abilities_panel"), Room("cellar", "grate"));
}

TEST_F(DemoLayout, TheStudysDoorAndMedalInTheHallStandClearOfTheHintAndTheMap) {
    controller->SetFlag("study_solved", true);
    Enter("garden");
    Enter("hall");
    ExpectApart(Room("hall", "study_medal"), Gui("hint"));
    ExpectApart(Room("hall", "study_medal"), Gui("map_btn"));
    ExpectApart(Room("hall", "door_study"), Gui("map_btn"));
}

TEST_F(DemoLayout, TheButtonsAtTheSidesLeaveTheGamesRoomsBoardsFree) {
    // The abilities' panel shows there too once the magnifier is found.
    controller->mAbilities.Unlock("ability_lens");
    Gui("abilities_panel")->SetVisible(true, 0.0f, false);
    Enter("games");
    for (const char* button : {"guide_btn", "book", "abilities_panel", "menu_btn", "awards_button",
                               "collections_button", "shop_button"}) {
        for (const char* door : {"to_stones", "to_dstones", "to_rings", "to_vault", "to_pawns", "to_planar",
                                 "to_staged", "to_jigsaw"}) {
            SCOPED_TRACE(std::string(button) + " / " + door);
            ExpectApart(Gui(button), Room("games", door));
        }
    }
}

TEST_F(DemoLayout, TheRollingCreditsPassBesideTheBackButton) {
    Enter("credits");
    cObject* content = Room("credits", "credits_content");
    cObject* back = Room("credits", "back_btn");
    ASSERT_NE(content, nullptr);
    ASSERT_NE(back, nullptr);
    const GX50::TRect roll = ScreenRect(content), button = ScreenRect(back);
    ASSERT_FALSE(Empty(roll));
    // The roll only rises, from below the screen to above it: it passes the button unless the
    // two keep apart across the screen.
    EXPECT_TRUE(roll.right <= button.left || roll.left >= button.right) << Describe(content) << " / " << Describe(back);
}

TEST_F(DemoLayout, TheGardensShellStripGoesOnceTheThreeShellsAreFound) {
    Enter("garden");
    cObject* strip = Room("garden", "shell_strip");
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->IsVisibleInHierarchy());
    Replay(ReplayLine(1, "move", 183, 558) + ReplayLine(3, "down", 183, 558) + ReplayLine(5, "up", 183, 558) +
               ReplayLine(20, "move", 493, 548) + ReplayLine(23, "down", 493, 548) + ReplayLine(25, "up", 493, 548) +
               ReplayLine(40, "move", 743, 518) + ReplayLine(43, "down", 743, 518) + ReplayLine(45, "up", 743, 518),
           120);
    ASSERT_TRUE(controller->GetFlag("shells_found"));
    EXPECT_FALSE(strip->IsVisibleInHierarchy());
    // Still gone when the garden is entered again.
    Enter("hall");
    Enter("garden");
    EXPECT_FALSE(strip->IsVisibleInHierarchy());
}

// The pawns and planar boards: every hands object is drawn before the pictures of both pawns it
// joins, so the hands pass under the pawns. Drawing runs depth-first, an object before its
// children.
void DrawOrder(cObject* object, std::vector<cObject*>* order) {
    order->push_back(object);
    for (cObject* child : object->GetChildren()) DrawOrder(child, order);
}

TEST_F(DemoLayout, EveryHandPassesUnderThePawnsItJoins) {
    for (const char* board : {"pawns", "planar"}) {
        SCOPED_TRACE(board);
        Enter("games");
        Enter(board);
        auto* state = dynamic_cast<cMinigameHandsPawns*>(GetActiveState());
        ASSERT_NE(state, nullptr);
        std::vector<cObject*> order;
        DrawOrder(controller->GetLocationRoot(board), &order);
        auto place = [&](const cObject* object) {
            return std::find(order.begin(), order.end(), object) - order.begin();
        };
        // The object that draws a pawn's picture: the pawn or one of its children.
        auto picture = [&](int id) -> cObject* {
            for (const auto& pawn : state->GetPawns()) {
                if (pawn->id != id || !pawn->object) continue;
                cObject* object = pawn->object.Get();
                if (object->FindGraphics("picture")) return object;
                for (cObject* child : object->GetChildren())
                    if (child->FindGraphics("picture")) return child;
            }
            return nullptr;
        };
        ASSERT_FALSE(state->GetLines().empty());
        for (const stHandsLine& line : state->GetLines()) {
            SCOPED_TRACE("hands of pawns " + std::to_string(line.begin) + " and " + std::to_string(line.end));
            ASSERT_NE(line.object.Get(), nullptr);
            ASSERT_NE(picture(line.begin), nullptr);
            ASSERT_NE(picture(line.end), nullptr);
            EXPECT_LT(place(line.object.Get()), place(picture(line.begin)));
            EXPECT_LT(place(line.object.Get()), place(picture(line.end)));
        }
    }
}

} // namespace
