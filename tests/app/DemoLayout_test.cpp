// The demo's layout: where the interface and a location are shown together, the things a player
// must see or click do not lie on top of each other. Each case enters the state in which the
// pair shows and compares their screen rectangles. Last, a table over every screen the demo has.
#include "DemoFixture.h"
#include "ScreenThings.h"

#include "app/StateTable.h"
#include "core/cPrefs.h"
#include "framework/TDisplayModeList.h"
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "framework/TRenderer.h"
#include "framework/TTextGraphic.h"
#include "framework/TTexture.h"
#include "game/cHint.h"
#include "game/cGoalsList.h"
#include "game/cTaskBoard.h"
#include "game/cTutorial.h"
#include "gui/cFrame.h"
#include "gui/cStaticText.h"
#include "minigames/cMinigameHandsPawns.h"
#include "scene/cGraphics.h"
#include "scene/cSurface.h"
#include "scene/cTextKindPart.h"
#include "scenes/cHogByFormState.h"
#include "scenes/cHogState.h"
#include "script/EventNames.h"
#include "states/cAchievementsState.h"
#include "states/cShopState.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

bool Empty(const GX50::TRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// What draw() puts on a transparent 800 x 600 target, its pixels row by row (empty on failure).
template <class Draw>
std::vector<uint32_t> Render(Draw draw) {
    std::vector<uint32_t> out;
    auto shot = GX50::TTexture::Create(800, 600, true, GX50::TTexture::kTypeRenderTarget);
    if (!shot) return out;
    GX50::TRenderer* renderer = GX50::TRenderer::GetInstance();
    renderer->FillRect(GX50::TURect(0, 0, 800, 600), GX50::TColor(0, 0, 0, 0), shot);
    if (!renderer->BeginRenderTarget(shot)) return out;
    draw();
    renderer->EndRenderTarget();
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    if (!shot->Lock(GX50::TTexture::kLockRead, &pixels, &pitch)) return out;
    out.resize(800 * 600);
    for (unsigned y = 0; y < 600; ++y)
        for (unsigned x = 0; x < 800; ++x) out[y * 800 + x] = pixels[size_t(y) * pitch + x];
    shot->Unlock();
    return out;
}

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

// A board shows its reset button only where a reset puts it back: rubbed dust, swapped shields
// and the pawns on chips have no way back.
TEST_F(DemoLayout, OnlyTheBoardsThatCanBePutBackShowAReset) {
    const struct {
        const char* board;
        bool reset;
    } cases[] = {{"painting", false}, {"arms", false}, {"pawns", false}, {"lock", true}, {"stones", true}, {"planar", true}};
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

// Every way out of the hall says where it leads while the mouse rests on it, in words written
// whole in the label: the garden door and the trapdoor, the shield, the small green door, the
// arched door and the study's door.
TEST_F(DemoLayout, EveryDoorOfTheHallSaysWhereItLeads) {
    const struct {
        int x, y;  // a point of the door, in game pixels
        const char* words;
    } doors[] = {{685, 280, "To the garden"},     {390, 535, "To the cellar"},    {774, 328, "To the coat-of-arms wall"},
                 {256, 221, "To the games room"}, {520, 484, "To the east wing"}, {707, 465, "To the study"}};
    cObject* label = Gui("location_label");
    ASSERT_NE(label, nullptr);
    auto* text = dynamic_cast<GUI::cStaticText*>(label);
    ASSERT_TRUE(text && text->GetTextGraphic());
    for (const auto& door : doors) {
        SCOPED_TRACE(door.words);
        Replay(ReplayLine(1, "move", door.x, door.y), 30);
        EXPECT_TRUE(label->IsVisibleInHierarchy());
        EXPECT_EQ(text->GetTextGraphic()->GetText(), door.words);
        // On one line, also as a 1024 x 768 screen draws it: the font 1.28 times as big (truncated)
        // in the same box.
        GX50::TTextGraphic* graphic = text->GetTextGraphic();
        for (unsigned size : {16u, 20u}) {
            int height = 0;
            const float first = graphic->GetCaretPosition(0, size, &height).y;
            const float last = graphic->GetCaretPosition(graphic->GetText().size(), size, &height).y;
            EXPECT_EQ(first, last) << "at size " << size;
        }
        // Off the door, the words go.
        Replay(ReplayLine(1, "move", 150, 470), 30);
        EXPECT_FALSE(Gui("location_tooltip")->visible);
    }
}

// The round buttons at the right edge say what they open while the mouse rests on one: its
// words stand whole on the screen beside the button, leaving it in sight, and go when the mouse
// leaves.
TEST_F(DemoLayout, TheRoundButtonsAtTheRightEdgeSayWhatTheyOpen) {
    // The screen rectangles of the shown texts of the interface that read words.
    auto shownWords = [&](const std::string& words) {
        std::vector<GX50::TRect> found;
        std::function<void(cObject*)> walk = [&](cObject* object) {
            if (!object->IsVisibleInHierarchy()) return;
            for (cGraphics* g : object->GetGraphics())
                if (g->IsVisible() && g->GetTextPart() && g->GetTextPart()->GetShownText() == words)
                    found.push_back(g->GetScreenRect());
            for (cObject* child : object->GetChildren()) walk(child);
        };
        walk(controller->mGuiRoot);
        return found;
    };
    const struct {
        const char* button;
        const char* words;
    } cases[] = {{"awards_button", "Awards"}, {"collections_button", "Collections"}, {"shop_button", "Shop"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(shownWords(c.words).empty());
        const GX50::TRect button = ScreenRect(Gui(c.button));
        Replay(ReplayLine(1, "move", (button.left + button.right) / 2, (button.top + button.bottom) / 2), 30);
        const std::vector<GX50::TRect> tips = shownWords(c.words);
        ASSERT_EQ(tips.size(), 1u);
        const GX50::TRect& tip = tips.front();
        EXPECT_GE(tip.left, 0);
        EXPECT_GE(tip.top, 0);
        EXPECT_LE(tip.right, 800);
        EXPECT_LE(tip.bottom, 600);
        EXPECT_FALSE(tip.Overlaps(button));
        // Beside the button: level with it, within a few pixels of it.
        EXPECT_LT(tip.top, button.bottom);
        EXPECT_GT(tip.bottom, button.top);
        EXPECT_LE(button.left - tip.right, 12);
        Replay(ReplayLine(1, "move", 400, 300), 30);
        EXPECT_TRUE(shownWords(c.words).empty());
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
    // The study's list has a line for each of its objects, so no demo room shows the count; it
    // stands where a room with more objects than lines would show it.
    Enter("study");
    EXPECT_FALSE(Gui("ho_objects_cnt")->IsVisibleInHierarchy());
    Gui("ho_objects_cnt")->SetVisible(true, 0.0f, false);
    for (const char* button : {"map_btn", "hint"}) ExpectApart(Gui("ho_objects_cnt"), Gui(button));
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
    ExpectApart(Room("hall", "study"), Gui("map_btn"));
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
               ReplayLine(40, "move", 713, 502) + ReplayLine(43, "down", 713, 502) + ReplayLine(45, "up", 713, 502),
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

// The task board stands in the top left corner, as does the garden's strip of shells: nothing
// the board shows (its rows with the first goal) lies over the strip.
TEST_F(DemoLayout, TheTaskBoardLeavesTheGardensShellStripFree) {
    cTaskBoard& board = cTaskBoard::Instance();
    board.Clear();
    board.AddTask("demo_goal_key", false);
    Enter("garden");
    board.ShowPage(0);
    cObject* strip = Room("garden", "shell_strip");
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->IsVisibleInHierarchy());
    std::vector<cObject*> shown;
    std::function<void(cObject*)> walk = [&](cObject* object) {
        if (!object->IsVisibleInHierarchy()) return;
        if (object->GetChildren().empty() && !Empty(ScreenRect(object))) shown.push_back(object);
        for (cObject* child : object->GetChildren()) walk(child);
    };
    walk(Gui("tasks_board"));
    EXPECT_GE(shown.size(), 1u);  // the first row
    for (cObject* part : shown)
        EXPECT_FALSE(ScreenRect(part).Overlaps(ScreenRect(strip))) << Describe(part) << " overlaps " << Describe(strip);
    board.Clear();
}

// The inventory strip opens at the top of the screen while the mouse is over its band; the
// hall's caption is written below it.
TEST_F(DemoLayout, TheOpenInventoryLeavesTheHallsCaptionFree) {
    controller->mInventory.AddItem("inv_key", 1, false);
    Replay(ReplayLine(1, "move", 420, 20), 60);
    ASSERT_EQ(controller->GetCurrentLocationName(), "hall");
    ExpectApart(Room("hall", "caption"), Gui("inv_slots"));
}

// In the cellar: the round buttons at the right edge pass beside the porthole, the small chest
// stands above the map and hint buttons, and the money notice of the coin leaves the lever's
// gauge readable.
TEST_F(DemoLayout, TheCellarsThingsStandClearOfTheInterface) {
    Enter("cellar");
    for (const char* button : {"awards_button", "collections_button", "shop_button"}) {
        SCOPED_TRACE(button);
        ExpectApart(Gui(button), Room("cellar", "porthole_rim"));
    }
    for (const char* button : {"hint", "map_btn"}) {
        SCOPED_TRACE(button);
        ExpectApart(Room("cellar", "cellar_chest"), Gui(button));
    }
    Replay(ReplayLine(1, "move", 538, 570) + ReplayLine(4, "down", 538, 570) + ReplayLine(6, "up", 538, 570), 40);
    ExpectApart(Gui("shop_money_message"), Room("cellar", "lever_gauge"));
}

// The cellar's bar of calendar steps, stepped by the calendar's button: at every count its
// number is drawn whole beside the bar, where the fill never reaches, and clear of the task
// board's page count.
TEST_F(DemoLayout, TheCellarsStepCountStandsBesideItsFill) {
    Enter("cellar");
    cObject* bar = Room("cellar", "steps_bar");
    cObject* next = Room("cellar", "next_day");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(next, nullptr);
    cGraphics* fill = bar->FindGraphics("front");
    cGraphics* number = bar->FindGraphics("back_text");
    ASSERT_TRUE(fill && number && number->GetTextPart());
    const GX50::TRect button = ScreenRect(next);
    const int x = (button.left + button.right) / 2, y = (button.top + button.bottom) / 2;
    for (int steps = 1; steps <= 6; ++steps) {
        SCOPED_TRACE(steps);
        Replay(ReplayLine(1, "move", x, y) + ReplayLine(4, "down", x, y) + ReplayLine(6, "up", x, y), 20);
        ASSERT_EQ(number->GetTextPart()->GetShownText(), std::to_string(steps));
        const GX50::TRect at = number->GetScreenRect(), bounds = fill->GetScreenRect();
        EXPECT_FALSE(at.Overlaps(bounds)) << "number [" << at.left << "," << at.top << " - " << at.right << ","
                                          << at.bottom << "] under the fill [" << bounds.left << "," << bounds.top
                                          << " - " << bounds.right << "," << bounds.bottom << "]";
        if (cObject* pages = Gui("page_counter"); pages && pages->IsVisibleInHierarchy()) {
            EXPECT_FALSE(at.Overlaps(ScreenRect(pages))) << Describe(pages);
        }
        // Drawn: light strokes of the number in its box.
        const std::vector<uint32_t> pixels = Render([&] { bar->Draw(); });
        ASSERT_FALSE(pixels.empty());
        int strokes = 0;
        for (int py = std::max(at.top, 0); py < std::min(at.bottom, 600); ++py)
            for (int px = std::max(at.left, 0); px < std::min(at.right, 800); ++px)
                strokes += DisplayTest::Near(pixels[size_t(py) * 800 + size_t(px)], DisplayTest::Argb(255, 230, 230, 220), 40);
        EXPECT_GT(strokes, 6);
    }
}

// The porthole's water and fish are drawn through a disc, and its brass rim over that disc: the
// rim covers the disc's edge all round, so the fish swims in and out under the brass and is
// never drawn over it. Checked along the disc's edge over one whole swim.
TEST_F(DemoLayout, TheFishSwimsUnderThePortholesRim) {
    Enter("cellar");
    auto* porthole = dynamic_cast<cSurface*>(Room("cellar", "porthole"));
    ASSERT_NE(porthole, nullptr);
    const GX50::TVec2 at = porthole->GetPosition();
    const float rx = float(porthole->GetSurfaceWidth()) / 2.0f, ry = float(porthole->GetSurfaceHeight()) / 2.0f;
    const uint32_t brass = DisplayTest::Argb(255, 180, 140, 60);
    for (int step = 0; step < 16; ++step) {
        Replay("", 24);  // the swim takes 6 seconds
        const std::vector<uint32_t> pixels = Render([&] { controller->GetLocationRoot("cellar")->Draw(); });
        ASSERT_FALSE(pixels.empty());
        for (int k = 0; k < 72; ++k) {
            const float a = float(k) * 3.14159265f / 36.0f;
            // Just inside the disc's edge.
            const int x = int(std::lround(at.x + rx + (rx - 2.0f) * std::cos(a)));
            const int y = int(std::lround(at.y + ry + (ry - 2.0f) * std::sin(a)));
            const uint32_t p = pixels[size_t(y) * 800 + size_t(x)];
            EXPECT_TRUE(DisplayTest::Near(p, brass, 12)) << "step " << step << " at (" << x << ", " << y << "): " << std::hex << p;
        }
    }
}

// The shed's forms stand on a row of frames; as found forms leave, the others slide together
// toward the middle of the row. No border of a frame runs through a form on its way or where it
// stops, the lantern, found last, included.
TEST_F(DemoLayout, NoFrameBorderRunsThroughAFormOfTheShedsRow) {
    const uint32_t border = DisplayTest::Argb(255, 200, 160, 90);
    unsigned checked = 0;
    onFrame = [&](unsigned frame) {
        if (frame < 165 || frame % 15 != 0) return;
        auto* shed = dynamic_cast<cHogByFormState*>(GetActiveState());
        if (!shed || controller->GetCurrentLocationName() != "shed") return;
        const std::vector<uint32_t> pixels = Render([&] { Gui("ho_list")->Draw(); });
        ASSERT_FALSE(pixels.empty());
        for (cHogByFormState::stPickableObject* record : shed->ShownRecords()) {
            cGraphics* form = record->formGraphic;
            if (!form || form->GetWidth() <= 0) continue;
            const float scale = shed->GetFormSize() / float(std::max(form->GetWidth(), form->GetHeight())) * record->appear;
            const int halfW = int(float(form->GetWidth()) * scale / 2.0f), halfH = int(float(form->GetHeight()) * scale / 2.0f);
            const int cx = int(record->position.x), cy = int(record->position.y);
            int crossing = 0;
            // The rows inside the form, clear of the strip's and the frames' top and bottom.
            for (int y = cy - halfH + 3; y < cy + halfH - 3; ++y)
                for (int x = cx - halfW; x < cx + halfW; ++x)
                    if (DisplayTest::Near(pixels[size_t(y) * 800 + size_t(x)], border, 24)) ++crossing;
            EXPECT_EQ(crossing, 0) << "frame " << frame << ", form " << record->name << " at " << cx;
            ++checked;
        }
    };
    Replay(ReadDemoFile("replay_shed.txt"), 300);
    EXPECT_GT(checked, 10u);
}

// The shed's row of forms stands clear of the picture's bottom edge, as every word and button of
// the interface does, and the count beside a form that is to be found more than once ("x 2")
// lies beside its outline, not over it.
TEST_F(DemoLayout, TheShedsRowStandsClearOfTheEdgeAndItsCountsBesideTheirForms) {
    Enter("garden");
    Enter("shed");
    auto* shed = dynamic_cast<cHogByFormState*>(GetActiveState());
    ASSERT_NE(shed, nullptr);
    Replay("", 30);
    const std::vector<uint32_t> row = Render([&] { Gui("ho_list")->Draw(); });
    ASSERT_FALSE(row.empty());
    // The lowest drawn pixel of the row.
    int bottom = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (row[size_t(y) * 800 + size_t(x)] >> 24) bottom = std::max(bottom, y + 1);
    EXPECT_LE(bottom, 592) << "the row's lowest pixel";
    // Each count's letters against its form's outline: the outline's colour under the letters,
    // drawn without the count.
    const std::vector<std::string>& counts = shed->GetDrawnCounters();
    cObject* counters = Gui("ho_form_counters");
    ASSERT_NE(counters, nullptr);
    std::vector<cGraphics*> copies;
    for (cGraphics* g : counters->GetGraphics())
        if (g->GetName() != "ho_form_counter_") copies.push_back(g);
    size_t checked = 0;
    for (size_t k = 0; k < counts.size() && k < copies.size(); ++k) {
        if (counts[k].empty()) continue;
        SCOPED_TRACE(counts[k]);
        // Drawn: the letters are where the count is drawn now, at scale 1.
        const std::vector<uint32_t> with = Render([&] { Gui("ho_list")->Draw(); });
        copies[k]->SetText("", false, false);
        const std::vector<uint32_t> without = Render([&] { Gui("ho_list")->Draw(); });
        copies[k]->SetText(counts[k], false, false);
        ASSERT_FALSE(with.empty() || without.empty());
        int letters = 0, onOutline = 0;
        for (size_t i = 0; i < with.size(); ++i) {
            if (DisplayTest::Near(with[i], without[i], 24)) continue;
            ++letters;
            // The outline is drawn in a pale cream.
            if (DisplayTest::Near(without[i], DisplayTest::Argb(255, 250, 240, 210), 40)) ++onOutline;
        }
        EXPECT_GT(letters, 10);
        EXPECT_EQ(onOutline, 0) << "letters on the form's outline";
        ++checked;
    }
    EXPECT_GT(checked, 0u);
}

// Each word of the study's list is struck through when its thing is found: the stroke covers the
// word and ends a few pixels past it, never running far beyond a short word into its neighbours.
TEST_F(DemoLayout, EachStrokeOfTheStudysListFitsItsWord) {
    // The four things of the list found, before the casket opens.
    Replay(ReadDemoFile("replay_study.txt"), 205);
    auto* hog = dynamic_cast<cHogState*>(app.mStates[StateId::kHog]);
    ASSERT_NE(hog, nullptr);
    ASSERT_GE(hog->GetStrokes().size(), 4u);
    for (const stStrokeRecord& stroke : hog->GetStrokes()) {
        auto* slot = dynamic_cast<GUI::cStaticText*>(stroke.slot.Get());
        ASSERT_NE(slot, nullptr);
        const std::string word = slot->GetTextGraphic()->GetText();
        SCOPED_TRACE(word);
        const GX50::TRect ink = ScreenThings::InkOf(slot, nullptr, word);
        ASSERT_FALSE(Empty(ink));
        const int left = int(stroke.position.x), right = int(stroke.position.x) + stroke.textureWidth;
        EXPECT_LE(left, ink.left + 2) << "the stroke starts inside the word";
        EXPECT_GE(right, ink.right - 2) << "the stroke ends inside the word";
        EXPECT_LE(ink.left - left, 14) << "the stroke runs far before the word";
        EXPECT_LE(right - ink.right, 14) << "the stroke runs far past the word";
    }
}

// The garden box's loose tile, dragged as far as it goes toward each side of the screen, never
// comes to lie on the instruction, on the hint's word that it has nothing to point at, or on a
// button of the interface.
TEST_F(DemoLayout, TheLooseTileKeepsClearOfTheWordsAndTheButtons) {
    const struct {
        const char* toward;
        int x, y;
    } drags[] = {{"the top left", 0, 0},      {"the top right", 799, 0}, {"the bottom left", 0, 599},
                 {"the bottom right", 799, 599}, {"the top", 400, 0},     {"the bottom", 400, 599},
                 {"the left", 0, 300},        {"the right", 799, 300}};
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.toward);
        Enter("garden");
        Enter("puzzle");
        cObject* tile = Room("puzzle", "tile_loose");
        ASSERT_NE(tile, nullptr);
        ASSERT_TRUE(tile->IsVisibleInHierarchy());
        const GX50::TRect from = ScreenRect(tile);
        const int x0 = (from.left + from.right) / 2, y0 = (from.top + from.bottom) / 2;
        std::string script = ReplayLine(1, "move", x0, y0) + ReplayLine(4, "down", x0, y0);
        for (int i = 1; i <= 10; ++i)
            script += ReplayLine(4 + 3 * i, "move", x0 + (drag.x - x0) * i / 10, y0 + (drag.y - y0) * i / 10);
        script += ReplayLine(40, "up", drag.x, drag.y);
        Replay(script, 60);
        ASSERT_TRUE(tile->IsVisibleInHierarchy());
        const GX50::TRect at = ScreenRect(tile);
        cObject* caption = Room("puzzle", "puzzle_caption");
        const GX50::TRect words = ScreenThings::InkOf(caption, nullptr, ScreenThings::WholeText(caption, nullptr));
        EXPECT_FALSE(at.Overlaps(words)) << Describe(tile) << " lies on the instruction " << ScreenThings::Text(words);
        cObject* nothing = Gui("hint_nothing");
        cGraphics* text = nothing->FindGraphics("text");
        const GX50::TRect nothingWords = ScreenThings::InkOf(nothing, text, ScreenThings::WholeText(nothing, text));
        EXPECT_FALSE(at.Overlaps(nothingWords)) << Describe(tile) << " lies on the hint's word " << ScreenThings::Text(nothingWords);
        for (const char* button : {"hint", "map_btn", "guide_btn", "book", "menu_btn", "awards_button",
                                   "collections_button", "shop_button"})
            if (Gui(button)->IsVisibleInHierarchy()) {
                EXPECT_FALSE(at.Overlaps(ScreenRect(Gui(button)))) << button;
            }
        cObject* back = Room("puzzle", "back");
        ASSERT_NE(back, nullptr);
        EXPECT_FALSE(at.Overlaps(ScreenRect(back))) << "the way back";
        Enter("garden");
    }
}

// The name of what lies under the mouse in the abilities' panel, at the left edge of the screen,
// stands whole on the screen.
TEST_F(DemoLayout, TheNameOfAnAbilityStaysOnTheScreen) {
    app.mVideoWidth = 800;  // the demo's picture, as its configuration sets it
    controller->mAbilities.Unlock("ability_lens");
    Gui("abilities_tab")->SetVisible(true, 0.0f, false);
    Enter("cellar");
    // The mouse resting on the tab opens the panel under it.
    const GX50::TRect tab = ScreenRect(Gui("abilities_tab"));
    Replay(ReplayLine(1, "move", (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2), 40);
    cObject* tooltip = Gui("tooltip");
    ASSERT_TRUE(tooltip->IsVisibleInHierarchy());
    const GX50::TRect r = ScreenRect(tooltip);
    EXPECT_GE(r.left, 0) << Describe(tooltip);
    EXPECT_LE(r.right, 800) << Describe(tooltip);
}

// The demo on a wide 1280 x 720 desktop, where the widescreen option is on: the 800 x 600
// picture fills a window of its own size, or stands between black bars in fullscreen (the demo
// has no wide picture: the bars are clipped, nothing shows in them). Replayed mouse positions
// are display pixels, as the window system gives them.
class DemoLayoutOnAWideDesktop : public DemoLayout {
protected:
    void SetUp() override {
        DemoLayout::SetUp();
        // As the demo's configuration sets the picture: 800 x 600, no widescreen picture of its own.
        app.mConfig.widescreenDefault = false;
        OnADesktopOf(1280, 720);
    }
    void TearDown() override {
        GX50::TPlatform::SetDisplay(DisplayTest::kScreenW, DisplayTest::kScreenH, false);
        input.SetHost(nullptr);
        DemoLayout::TearDown();
    }
    // The mouse moved onto object, at the fraction (fx, fy) of its size (the middle unless
    // told), and left there for a while.
    void RestOn(cObject* object, float fx = 0.5f, float fy = 0.5f) {
        const GX50::TRect r = ScreenRect(object);
        const float x = float(r.left) + float(r.Width()) * fx, y = float(r.top) + float(r.Height()) * fy;
        Replay(ReplayLine(1, "move", int(x * app.mDisplayMatrix[0] + app.mDisplayMatrix[12]),
                          int(y * app.mDisplayMatrix[5] + app.mDisplayMatrix[13])),
               40);
    }
    // Inside the picture, the only part of the display drawn on.
    static void ExpectInsideThePicture(int left, int right, const std::string& what) {
        EXPECT_GE(left, 0) << what << " from " << left << " to " << right;
        EXPECT_LE(right, 800) << what << " from " << left << " to " << right;
    }
    static void ExpectInsideThePicture(const GX50::TRect& r, const std::string& what) {
        const std::string where = what + " [" + std::to_string(r.left) + "," + std::to_string(r.top) + " - " +
                                  std::to_string(r.right) + "," + std::to_string(r.bottom) + "]";
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= 800 && r.bottom <= 600) << where;
    }
};

// The magnifier's name at its tab on the left edge, and the name of where a door leads at each
// edge of the picture, stand whole in the picture: in a window, where no margin is drawn, and in
// fullscreen, where the margins are black bars.
TEST_F(DemoLayoutOnAWideDesktop, TooltipsAtTheEdgesStayInThePicture) {
    controller->mAbilities.Unlock("ability_lens");
    Gui("abilities_tab")->SetVisible(true, 0.0f, false);
    // A door at an edge, and where the mouse rests on it. A door's cursor says on which side of
    // the mouse the name stands (above for "go_back", below for "go_front", left of it for
    // "go_right", right of it for "go_left"); the rows give the ones that lead out of the picture.
    struct Edge {
        const char* edge;
        const char* location;
        const char* door;
        const char* cursor;  // the door's own when null
        int y;               // where the door is moved to; its own place when 0
        float fx, fy;        // where on the door the mouse rests, from its top-left
    };
    const Edge edges[] = {
        {"left, the garden's back arrow in the bottom-left corner", "garden", "hall", nullptr, 0, 0.5f, 0.5f},
        {"left, a way to the right", "garden", "hall", "go_right", 0, 0.2f, 0.5f},
        {"top, the cellar's back arrow", "cellar", "hall", nullptr, 0, 0.5f, 0.5f},
        {"right, a way to the left", "hall", "garden", "go_left", 0, 0.95f, 0.5f},
        {"bottom, the trapdoor moved down to the edge", "hall", "cellar", nullptr, 530, 0.5f, 0.9f},
    };
    for (const bool fullscreen : {false, true}) {
        SCOPED_TRACE(fullscreen ? "fullscreen" : "window");
        app.SetDisplayMode(fullscreen, true, false);
        ASSERT_TRUE(app.mWidescreen);
        // The picture stands between bars in fullscreen only (headless, fullscreen covers the
        // test screen).
        ASSERT_EQ(app.mDisplayMatrix[12] > 0.0f, fullscreen);

        Enter("cellar");
        RestOn(Gui("abilities_tab"));
        cObject* tooltip = Gui("tooltip");
        ASSERT_TRUE(tooltip->IsVisibleInHierarchy());
        const GX50::TRect frame = ScreenRect(tooltip);
        ExpectInsideThePicture(frame.left, frame.right, Describe(tooltip));

        for (const Edge& e : edges) {
            SCOPED_TRACE(e.edge);
            Enter(e.location);
            cObject* door = Room(e.location, e.door);
            ASSERT_NE(door, nullptr);
            const std::string cursor = door->cursor;
            const GX50::TVec2 place = door->GetPosition();
            if (e.cursor) door->cursor = e.cursor;
            if (e.y) {
                door->SetPosition(GX50::TVec2(place.x, float(e.y)));
                door->InvalidateTransform();
            }
            RestOn(door, e.fx, e.fy);
            auto* label = dynamic_cast<GUI::cStaticText*>(Gui("location_label"));
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(label->IsVisibleInHierarchy());
            ASSERT_NE(label->GetTextGraphic(), nullptr);
            GX50::TRect text;
            label->GetTextGraphic()->GetTextBounds(&text);
            EXPECT_GT(text.Width(), 0);
            const GX50::TVec2 origin = label->GetScreenOrigin();
            ExpectInsideThePicture(GX50::TRect(int(origin.x) + text.left, int(origin.y) + text.top,
                                               int(origin.x) + text.right, int(origin.y) + text.bottom),
                                   "\"" + label->GetTextGraphic()->GetText() + "\"");
            door->cursor = cursor;
            door->SetPosition(place);
            door->InvalidateTransform();
            Replay(ReplayLine(1, "move", 400, 300), 5);
        }
    }
}

// Every item's picture in the inventory strip stands inside the frame of its slot, the wide
// spyglass and tube too.
TEST_F(DemoLayout, EveryItemStandsInsideTheFrameOfItsSlot) {
    const char* const items[] = {"inv_spyglass", "inv_tube", "inv_glass", "inv_key", "inv_coin"};
    for (const char* item : items) controller->mInventory.AddItem(item, 1, false);
    Replay(ReplayLine(1, "move", 420, 20), 60);
    for (const char* item : items) {
        SCOPED_TRACE(item);
        cGraphics* icon = controller->mInventory.GetItemIconByName(item);
        ASSERT_NE(icon, nullptr);
        cObject* slot = controller->mInventory.GetSlotOfItem(icon);
        ASSERT_NE(slot, nullptr);
        ASSERT_TRUE(slot->IsVisibleInHierarchy());
        cGraphics* frame = slot->FindGraphics("frame");
        ASSERT_NE(frame, nullptr);
        // The frame's picture has a border three pixels wide.
        const GX50::TRect f = frame->GetScreenRect();
        const GX50::TRect inside(f.left + 3, f.top + 3, f.right - 3, f.bottom - 3);
        const GX50::TRect r = icon->GetScreenRect();
        EXPECT_TRUE(r.left >= inside.left && r.top >= inside.top && r.right <= inside.right && r.bottom <= inside.bottom)
            << item << " [" << r.left << "," << r.top << " - " << r.right << "," << r.bottom << "] in [" << inside.left
            << "," << inside.top << " - " << inside.right << "," << inside.bottom << "]";
    }
}

// The hall's pinned note tells where the dimmer lies from the lamp: each side it names is one
// where the dimmer stands wholly beyond the lamp's edge, and no such side goes unnamed.
TEST_F(DemoLayout, TheHallsNoteNamesEverySideWhereTheDimmerLies) {
    Replay(ReplayLine(1, "move", 448, 448) + ReplayLine(4, "down", 448, 448) + ReplayLine(6, "up", 448, 448), 40);
    auto* words = dynamic_cast<GUI::cStaticText*>(Room("hall", "note_words"));
    ASSERT_NE(words, nullptr);
    ASSERT_TRUE(words->IsVisibleInHierarchy());
    const std::string text = words->GetTextGraphic()->GetText();
    // Written whole inside the note's box.
    GX50::TRect block;
    words->GetTextGraphic()->GetTextBounds(&block);
    EXPECT_LE(block.bottom, words->GetBoxHeight()) << text;
    const GX50::TRect lamp = ScreenRect(Room("hall", "lamp")), dimmer = ScreenRect(Room("hall", "dimmer"));
    const struct {
        const char* word;
        bool lies;
    } sides[] = {{"below", dimmer.top >= lamp.bottom},
                 {"above", dimmer.bottom <= lamp.top},
                 {"left", dimmer.right <= lamp.left},
                 {"right", dimmer.left >= lamp.right}};
    for (const auto& side : sides)
        EXPECT_EQ(text.find(side.word) != std::string::npos, side.lies)
            << side.word << ": \"" << text << "\", " << Describe(Room("hall", "lamp")) << ", " << Describe(Room("hall", "dimmer"));
}

// Nothing of the game stands over a window opened above it: the hint's marks drawn over the map
// or a note would show through the window. Each window drawn last, over everything else of its
// frame, gives the same pixels wherever it draws.
// The windows opened over something drawn above the scene: how each opens, which it is.
struct stUnderWindow {
    const char* what;
    void (*open)(class DemoLayoutUnderWindows&);
    cObject* (*window)(DemoLayoutUnderWindows&);
};

class DemoLayoutUnderWindows : public DemoLayout, public ::testing::WithParamInterface<stUnderWindow> {
public:
    using DemoGame::app;
    using DemoGame::controller;
    using DemoGame::Enter;
    using DemoLayout::Gui;
    using DemoLayout::Room;

    void TearDown() override {
        input.SetHost(nullptr);
        DemoLayout::TearDown();
    }
    // A click at (x, y) in game pixels.
    void Press(int x, int y, unsigned frames) {
        const int dx = int(std::lround(float(x) * app.mDisplayMatrix[0])), dy = int(std::lround(float(y) * app.mDisplayMatrix[5]));
        Replay(ReplayLine(1, "move", dx, dy) + ReplayLine(4, "down", dx, dy) + ReplayLine(6, "up", dx, dy), frames);
    }
    // The hint pressed once charged (the player waited for it), left to reach what it points at.
    void Hint() {
        // The picture fills the test screen, as the display mode makes it fill the window: the
        // hint looks only at what is on the screen. Replayed positions are display pixels.
        const GX50::TURect vp = GX50::TRenderer::GetInstance()->GetViewport();
        app.mDisplayMatrix[0] = float(vp.w) / 800.0f;
        app.mDisplayMatrix[5] = float(vp.h) / 600.0f;
        input.SetHost(&app);
        controller->mHint->mCharge = controller->mHint->mHintTime;
        Press(760, 560, 120);
        ASSERT_TRUE(controller->mHint->IsShown());
    }
};

TEST_P(DemoLayoutUnderWindows, NothingOfTheGameStandsOverTheWindow) {
    GetParam().open(*this);
    if (HasFatalFailure()) return;
    cObject* window = GetParam().window(*this);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsVisibleInHierarchy());
    const std::vector<uint32_t> alone = Render([&] { window->Draw(); });
    const std::vector<uint32_t> frame = Render([&] { app.mCurrentState->Render(); });
    window->visible = false;
    const std::vector<uint32_t> windowLast = Render([&] {
        app.mCurrentState->Render();
        window->visible = true;
        window->Draw();
    });
    window->visible = true;
    ASSERT_FALSE(alone.empty() || frame.empty() || windowLast.empty());
    size_t covered = 0, differing = 0;
    for (size_t i = 0; i < alone.size(); ++i) {
        if (!(alone[i] >> 24)) continue;
        ++covered;
        if (!DisplayTest::Near(frame[i], windowLast[i], 2)) ++differing;
    }
    EXPECT_GT(covered, 10000u);
    EXPECT_EQ(differing, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, DemoLayoutUnderWindows,
    ::testing::Values(
        stUnderWindow{"TheHintsMarksInTheHallUnderTheMap",
                      [](DemoLayoutUnderWindows& t) {
                          t.Hint();
                          t.Press(682, 564, 30);
                      },
                      [](DemoLayoutUnderWindows& t) { return t.Gui("map"); }},
        stUnderWindow{"TheHintsMarksInTheHallUnderThePinnedNote",
                      [](DemoLayoutUnderWindows& t) {
                          t.Hint();
                          t.Press(448, 448, 30);
                      },
                      [](DemoLayoutUnderWindows& t) { return t.Room("hall", "note_panel"); }},
        stUnderWindow{"TheHintsCupInThePairsRoomUnderTheInGameMenu",
                      [](DemoLayoutUnderWindows& t) {
                          t.Enter("wing");
                          t.Enter("pairs_room");
                          t.Hint();
                          const GX50::TRect r = t.Gui("menu_btn")->FindGraphics("picture")->GetScreenRect();
                          t.Press((r.left + r.right) / 2, (r.top + r.bottom) / 2, 30);
                      },
                      [](DemoLayoutUnderWindows& t) { return t.controller->mIngameMenu; }}),
    [](const ::testing::TestParamInfo<stUnderWindow>& info) { return std::string(info.param.what); });

// The words of a board's win stay as readable while the solved board closes as while it shows:
// the picture fades out under them until the room it leads to takes its place. Every board,
// skipped once its skip is charged, and the match-three board won by its replay.
class DemoLayoutWins : public DemoLayout {
protected:
    // The seed a headless run with a fixed frame time gets, which the match-three replay needs.
    void PrepareController() override { controller->mRandom.Seed(0); }
    // The brightest pixel (the sum of its colours) of the frame within area.
    int Brightest(const GX50::TRect& area) {
        const std::vector<uint32_t> frame = Render([&] { app.mCurrentState->Render(); });
        int best = 0;
        for (int y = std::max(area.top, 0); y < std::min(area.bottom, 600); ++y)
            for (int x = std::max(area.left, 0); x < std::min(area.right, 800); ++x) {
                const uint32_t p = frame.empty() ? 0 : frame[size_t(y) * 800 + size_t(x)];
                best = std::max(best, int((p >> 16) & 0xff) + int((p >> 8) & 0xff) + int(p & 0xff));
            }
        return best;
    }
};

TEST_F(DemoLayoutWins, EveryBoardKeepsItsWinWordsReadableUntilItIsGone) {
    const struct {
        const char* from;
        const char* board;
        const char* words;
    } boards[] = {{nullptr, "m3_cellar", "m3_won"}, {"games", "stones", "stones_won"}, {"games", "dstones", "dstones_won"},
                  {"games", "rings", "rings_won"},  {"games", "ring_vault", "ring_vault_won"},
                  {"games", "pawns", "pawns_won"},  {"games", "planar", "planar_won"},
                  {"games", "staged", "staged_won"}, {"games", "jigsaw", "jigsaw_won"},
                  {"hall", "arms", "arms_won"},     {"garden", "lock", "lock_won"}};
    for (const auto& b : boards) {
        SCOPED_TRACE(b.board);
        if (b.from) {
            Enter(b.from);
            Enter(b.board);
            // The skip charged (the player waited for it), then pressed.
            app.mTimeScale = 10.0f;
            Replay("", 60);
            app.mTimeScale = 1.0f;
            cObject* skip = Gui("minigame_skip");
            ASSERT_TRUE(skip->enabled);
            const GX50::TRect r = skip->FindGraphics("charged")->GetScreenRect();
            const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
            Replay(ReplayLine(1, "move", x, y) + ReplayLine(4, "down", x, y) + ReplayLine(6, "up", x, y), 40);
        } else {
            std::string script = ReadDemoFile("replay_match3.txt");
            Replay(script, 330);
        }
        ASSERT_EQ(controller->GetCurrentLocationName(), b.board);
        cObject* words = Room(b.board, b.words);
        ASSERT_NE(words, nullptr);
        ASSERT_TRUE(words->IsVisibleInHierarchy());
        // Where its letters are.
        cGraphics* text = words->FindGraphics("text");
        const GX50::TRect area = ScreenThings::InkOf(words, text, ScreenThings::WholeText(words, text));
        ASSERT_FALSE(Empty(area));
        const int shown = Brightest(area);
        // The board closes: its last frames before the room takes its place.
        int frames = 0;
        while (!(controller->IsLocationChangePending() && controller->GetLocationFadeAlpha() >= 0.75f) && frames++ < 400)
            Replay("", 1);
        ASSERT_EQ(controller->GetCurrentLocationName(), b.board);
        ASSERT_TRUE(controller->IsLocationChangePending());
        const int closing = Brightest(area);
        EXPECT_GE(closing * 10, shown * 9) << "brightest " << shown << " while shown, " << closing << " while closing";
        Replay("", 120);
        EXPECT_NE(controller->GetCurrentLocationName(), b.board);
    }
}

// The quest's closing panel, opened by the lantern, is opaque: nothing of the cellar shows
// through its paper.
TEST_F(DemoLayout, TheQuestsClosingPanelIsOpaque) {
    controller->SetFlag("chest_opened", true);
    Enter("cellar");
    Replay(ReplayLine(1, "move", 490, 185) + ReplayLine(4, "down", 490, 185) + ReplayLine(6, "up", 490, 185), 60);
    cObject* panel = Room("cellar", "end_panel");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsVisibleInHierarchy());
    EXPECT_FLOAT_EQ(panel->GetDrawAlpha(), 1.0f);
    const std::vector<uint32_t> pixels = Render([&] { panel->Draw(); });
    ASSERT_FALSE(pixels.empty());
    // Where the panel draws anything at all: its frame's outer edge.
    GX50::TRect r(800, 600, 0, 0);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (pixels[size_t(y) * 800 + size_t(x)] >> 24) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    ASSERT_FALSE(Empty(r));
    size_t seeThrough = 0, checked = 0;
    // Inside the frame's border, where the paper is.
    for (int y = r.top + 18; y < r.bottom - 18; ++y)
        for (int x = r.left + 18; x < r.right - 18; ++x, ++checked)
            if ((pixels[size_t(y) * 800 + size_t(x)] >> 24) != 0xff) ++seeThrough;
    EXPECT_GT(checked, 40000u);
    EXPECT_EQ(seeThrough, 0u) << r.left << "," << r.top << " - " << r.right << "," << r.bottom;
}

// The shop names what it sells and its price while the mouse is elsewhere; bought, the lantern
// shows it sold, and nothing the screen shows (a price box under the mouse included) covers the
// award badges or the name and price.
TEST_F(DemoLayout, TheShopNamesItsWareAndItsPriceAndLeavesTheBadgesFree) {
    Enter("cellar");
    auto click = [&](int x, int y, unsigned frames) {
        Replay(ReplayLine(1, "move", x, y) + ReplayLine(4, "down", x, y) + ReplayLine(6, "up", x, y), frames);
    };
    click(538, 570, 60);  // the coin on the floor: five coins
    click(772, 182, 60);  // the shop's round button
    auto* shop = dynamic_cast<cShopState*>(app.mStates[StateId::kShop]);
    ASSERT_NE(shop, nullptr);
    cObject* screen = shop->GetScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->IsVisibleInHierarchy());
    cObject* name = screen->FindChild("lantern_name", true);
    cObject* price = screen->FindChild("lantern_price", true);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(price, nullptr);
    auto shown = [](cObject* object) {
        auto* text = dynamic_cast<GUI::cStaticText*>(object);
        return text ? text->GetTextGraphic()->GetText() : std::string();
    };
    EXPECT_EQ(shown(name), "Lantern");
    EXPECT_NE(shown(price).find("5"), std::string::npos) << shown(price);
    cObject* lantern = screen->FindChild("lantern", false);
    ExpectApart(name, lantern);
    ExpectApart(price, lantern);
    ExpectApart(name, price);

    // Bought, with the mouse still resting on the lantern.
    const GX50::TRect ware = ScreenRect(lantern);
    click((ware.left + ware.right) / 2, (ware.top + ware.bottom) / 2, 40);
    ASSERT_TRUE(lantern->FindGraphics("sold")->IsVisible());
    std::vector<cObject*> parts = {name, price};
    if (screen->FindChild("tooltip", true)->IsVisibleInHierarchy()) parts.push_back(screen->FindChild("tooltip", true));
    for (cObject* badge : screen->FindChild("achievement_items", true)->GetChildren()) {
        for (cObject* part : parts) {
            SCOPED_TRACE(badge->GetName() + " / " + part->GetName());
            ExpectApart(badge, part);
        }
    }
    const GX50::TRect sold = lantern->FindGraphics("sold")->GetScreenRect();
    for (cObject* part : parts)
        EXPECT_FALSE(sold.Overlaps(ScreenRect(part))) << Describe(part);
}

} // namespace

// The announcements of an award, a collection item and money close at a click on their plate;
// their click area lies on the plate wherever it stands, and nowhere else on the screen.
TEST_F(DemoLayout, EachAnnouncementTakesItsClickOnItsPlate) {
    for (const char* name : {"award_message", "collections_message", "shop_money_message"}) {
        SCOPED_TRACE(name);
        cObject* message = Gui(name);
        ASSERT_NE(message, nullptr);
        message->SetVisible(true, 0.0f, false);
        Replay("", 2);
        cGraphics* plate = message->FindGraphics("back");
        ASSERT_NE(plate, nullptr);
        const GX50::TRect onScreen = plate->GetScreenRect();
        GX50::TRect area;
        message->GetArea(area, true);
        ASSERT_FALSE(Empty(onScreen));
        EXPECT_TRUE(area.left >= onScreen.left && area.top >= onScreen.top && area.right <= onScreen.right &&
                    area.bottom <= onScreen.bottom)
            << "area [" << area.left << "," << area.top << " - " << area.right << "," << area.bottom << "] plate ["
            << onScreen.left << "," << onScreen.top << " - " << onScreen.right << "," << onScreen.bottom << "]";
        message->SetVisible(false, 0.0f, false);
    }
}

// Every screen of the demo, as a player meets it at 800 x 600 and on a wide desktop: no text,
// tooltip or button lies over another, no text over a picture that is not its own plate, and
// none stands within a few pixels of the picture's edge. Each row opens its screen by the
// player's clicks; the walk then measures whatever the screen shows (not a list of names), rests
// the mouse on everything that takes the mouse to see the tooltips, and lays out every word the
// screen keeps hidden for later (a result, a warning) at its place, each string a script may put
// there.
namespace {
namespace screens {

using namespace ScreenThings;

// "A few pixels" from the picture's edge: closer than this, a word or a button looks cut.
constexpr int kEdge = 8;

enum class Kind { kText, kButton, kPicture };

struct stThing {
    Kind kind;
    cObject* owner = nullptr;
    cGraphics* graphics = nullptr;
    GX50::TRect rect;
    std::string words;  // a text's
    int order = 0;      // drawn after every thing of a lower order

    std::string Describe() const {
        static const char* const kinds[] = {"text", "button", "picture"};
        std::string s = std::string(kinds[int(kind)]) + " " + PathOf(owner);
        if (graphics) s += " (" + graphics->GetName() + ")";
        if (!words.empty()) s += " \"" + words + "\"";
        return s + " " + Text(rect);
    }
    bool Is(const stThing& o) const { return kind == o.kind && owner == o.owner && graphics == o.graphics; }
};

std::vector<cObject*> gDrawn;
void NoteDrawn(cObject* object) { gDrawn.push_back(object); }

std::string Lookup(const std::string& id) { return GX50::TPlatform::GetStringTable()->GetString(id).std_string(); }

// A widget that looks like a button (a scene thing is clickable by its cursor alone).
bool IsWidget(const cObject* object) {
    const int type = object->GetTypeCode();
    return type == cObject::kTypeButton || type == cObject::kTypeCooldown || type == cObject::kTypeSlider;
}


// The colour a text's letters are drawn in.
GX50::TColor InkColour(cObject* owner, cGraphics* g) {
    if (g) return g->GetDrawParams().mColor;
    auto* label = dynamic_cast<GUI::cStaticText*>(owner);
    return label && label->GetTextGraphic() ? label->GetTextGraphic()->GetColor() : GX50::TColor(1.0f, 1.0f, 1.0f, 1.0f);
}

// Two buttons closer than this read as one.
constexpr int kButtonGap = 4;
// A thing this near a button stands right beside it.
constexpr int kNear = 8;

class DemoLayoutOfEveryScreen;

// A screen of the demo and how a player opens it. The screen's layer is what the player looks
// at: the top modal window when one is open, else the given object, else everything drawn.
struct stScreen {
    const char* name;
    std::function<void(DemoLayoutOfEveryScreen&)> open;
    std::function<cObject*(DemoLayoutOfEveryScreen&)> layer;
};

class DemoLayoutOfEveryScreen : public DemoGameInEnglish, public ::testing::WithParamInterface<std::tuple<int, bool>> {
public:
    static const std::vector<stScreen>& Screens();
    // For the screens' openers.
    using DemoGame::app;
    using DemoGame::controller;
    using DemoGame::Enter;
    using DemoGame::Replay;

    bool Wide() const { return std::get<1>(GetParam()); }
    const stScreen& Row() const { return Screens()[size_t(std::get<0>(GetParam()))]; }

    void PrepareController() override {
        // A first run meets the name prompt; every other screen is played by "Ada", who shares
        // the game with "Bob".
        for (const char* suffix : {"", ".prev", ".bak", ".corrupt"})
            std::filesystem::remove(TestEnv::UserDir() + "/prefsdb.dat" + suffix);
        // The goals and the task board live across games: each screen starts them as a new game.
        cGoalsList::Instance().Clear();
        cTaskBoard::Instance().Clear();
        if (std::string(Row().name) != "name prompt of a first run") {
            cPrefs prefs;
            prefs.Load();
            prefs.CreateProfile("Ada");
            prefs.CreateProfile("Bob");
            prefs.Save();
        }
        app.mPrefs.Load();
    }
    void PrepareStart() override {
        const std::string row = Row().name;
        if (row == "tutorial") controller->SetFlag("show_tutorial_request", true);
        // As a new game: every location loaded, so that the hint looks into them all, and the
        // picture filling the test screen, as the hint counts only what is on the screen.
        if (row == "teleport window") {
            controller->RestoreLocationStates(false, true);
            const GX50::TURect vp = GX50::TRenderer::GetInstance()->GetViewport();
            app.mDisplayMatrix[0] = float(vp.w) / 800.0f;
            app.mDisplayMatrix[5] = float(vp.h) / 600.0f;
        }
    }
    void SetUp() override {
        DemoGameInEnglish::SetUp();
        app.mVideoWidth = app.mWidescreenWidth = 800;  // the demo's picture, as its configuration sets it
        app.mVideoHeight = app.mWidescreenHeight = 600;
        // Replayed mouse positions are display pixels, as the window system gives them.
        input.SetHost(&app);
        if (Wide()) {
            // A wide 1280 x 720 desktop in fullscreen: the picture stands between black bars.
            app.mConfig.widescreenDefault = false;
            OnADesktopOf(1280, 720);
            app.SetDisplayMode(true, true, false);
            ASSERT_GT(app.mDisplayMatrix[12], 0.0f);
        }
    }
    void TearDown() override {
        if (Wide()) GX50::TPlatform::SetDisplay(DisplayTest::kScreenW, DisplayTest::kScreenH, false);
        input.SetHost(nullptr);
        DemoGameInEnglish::TearDown();
        for (const char* suffix : {"", ".prev", ".bak", ".corrupt"})
            std::filesystem::remove(TestEnv::UserDir() + "/prefsdb.dat" + suffix);
        // The goals and the task board live across games: each screen starts them as a new game.
        cGoalsList::Instance().Clear();
        cTaskBoard::Instance().Clear();
    }

    // --- A player's input, in game pixels ---

    cObject* Gui(const std::string& name) { return controller->FindGuiObject(name); }
    cObject* Room(const std::string& name) {
        cObject* root = controller->GetCurrentLocationRoot();
        return root ? root->FindChild(name, true) : nullptr;
    }
    int DisplayX(float x) const { return int(std::lround(x * app.mDisplayMatrix[0] + app.mDisplayMatrix[12])); }
    int DisplayY(float y) const { return int(std::lround(y * app.mDisplayMatrix[5] + app.mDisplayMatrix[13])); }
    void MoveTo(float x, float y, unsigned frames) { Replay(ReplayLine(1, "move", DisplayX(x), DisplayY(y)), frames); }
    // The mouse moved to (x, y) and left there for frames frames, only the last of them drawn:
    // what stands beside the mouse is placed by the frames' updates.
    void RestAt(float x, float y, unsigned frames) {
        GX50::TEventReplay replay;
        replay.Parse(ReplayLine(1, "move", DisplayX(x), DisplayY(y)), "rest");
        for (unsigned frame = 1; frame <= frames; ++frame) {
            std::vector<GX50::TEvent> events;
            replay.TakeEvents(frame, events);
            for (const GX50::TEvent& e : events) input.HandleEvent(e);
            app.Update(0.016f);
            if (frame == frames) app.Draw();
        }
    }
    void ClickAt(float x, float y, unsigned frames = 40) {
        const int dx = DisplayX(x), dy = DisplayY(y);
        Replay(ReplayLine(1, "move", dx, dy) + ReplayLine(4, "down", dx, dy) + ReplayLine(6, "up", dx, dy), frames);
    }
    // A click in the middle of the object's own pictures (its children may reach far beside
    // them, as the hint's words do).
    void Click(cObject* object, unsigned frames = 40) {
        ASSERT_NE(object, nullptr);
        GX50::TRect r;
        for (cGraphics* g : object->GetGraphics())
            if (g->IsVisible() && IsPicture(g)) r = r.United(g->GetScreenRect());
        if (Empty(r)) r = ScreenRect(object);
        ClickAt(float(r.left + r.right) / 2.0f, float(r.top + r.bottom) / 2.0f, frames);
    }
    void Key(const char* key) { Replay(std::string("1 keydown ") + key + "\n3 keyup " + key + "\n", 10); }
    // A replay of the demo folder up to (not including) frame, its positions on this display.
    void PlayDemoReplay(const std::string& file, unsigned until) {
        std::istringstream in(ReadDemoFile(file));
        std::string line, script;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            unsigned frame = 0;
            std::string event;
            int x = 0, y = 0;
            if (!(words >> frame >> event >> x >> y) || frame >= until) continue;
            script += ReplayLine(frame, event.c_str(), DisplayX(float(x)), DisplayY(float(y)));
        }
        Replay(script, until);
    }

    // --- What is drawn ---

    // The roots a frame may draw.
    std::vector<cObject*> Candidates() {
        std::vector<cObject*> candidates = {controller->GetCurrentLocationRoot(), controller->mGuiRoot,
                                            GetTutorial().message_object, controller->mIngameMenu};
        if (cAchievementsState::Get()) candidates.push_back(cAchievementsState::Get()->GetScreen());
        if (cShopState::Get()) candidates.push_back(cShopState::Get()->GetScreen());
        return candidates;
    }
    // The roots drawn in one frame, in their order.
    std::vector<cObject*> DrawnRoots() {
        const std::vector<cObject*> candidates = Candidates();
        std::vector<cObject*> hooked;
        for (cObject* root : candidates)
            if (root && !root->mDrawHook) {
                root->mDrawHook = &NoteDrawn;
                hooked.push_back(root);
            }
        gDrawn.clear();
        Replay("", 1);
        for (cObject* root : hooked) root->mDrawHook = nullptr;
        std::vector<cObject*> drawn;
        for (cObject* root : gDrawn)
            if (std::find(drawn.begin(), drawn.end(), root) == drawn.end()) drawn.push_back(root);
        return drawn;
    }

    // The frame as the player sees it with every text taken out: what lies under the letters
    // (800 x 600 game pixels, empty when it cannot be drawn).
    std::vector<uint32_t> Backdrop() {
        std::vector<std::pair<cGraphics*, float>> graphics;
        std::vector<std::pair<GX50::TTextGraphic*, std::string>> labels;
        std::function<void(cObject*, int)> walk = [&](cObject* object, int depth) {
            if (depth > 256) return;
            for (cGraphics* g : object->GetGraphics())
                if (g->GetTextPart()) {
                    graphics.push_back({g, g->GetOpacity()});
                    g->SetOpacity(0.0f);
                }
            if (auto* label = dynamic_cast<GUI::cStaticText*>(object))
                if (GX50::TTextGraphic* t = label->GetTextGraphic()) {
                    labels.push_back({t, t->GetText()});
                    t->SetText("");
                }
            for (cObject* child : object->GetChildren()) walk(child, depth + 1);
        };
        for (cObject* root : Candidates())
            if (root) walk(root, 0);
        std::vector<uint32_t> frame = Render([&] { app.mCurrentState->Render(); });
        for (auto& [g, opacity] : graphics) g->SetOpacity(opacity);
        for (auto& [t, text] : labels) t->SetText(text);
        return frame;
    }

    // The texts, buttons and pictures drawn under object, in drawing order.
    void CollectShown(cObject* object, std::vector<stThing>& out, bool last = false, int depth = 0) {
        if (depth > 256 || !Drawn(object) || (object == drawnLast && !last)) return;
        GX50::TRect button;
        for (cGraphics* g : object->GetGraphics()) {
            if (!Drawn(object, g)) continue;
            if (g->GetTextPart()) {
                const std::string words = WholeText(object, g);
                const GX50::TRect ink = InkOf(object, g, words);
                if (!Empty(ink)) out.push_back({Kind::kText, object, g, ink, words, ++order});
            } else if (IsPicture(g) && g->GetBlendMode() == 0) {
                const GX50::TRect opaque = OpaqueRect(pixels, g);
                if (Empty(opaque)) continue;
                button = button.United(opaque);
                // A picture as large as a good part of the screen is a background or a dimming.
                if (int64_t(opaque.Width()) * opaque.Height() < 800 * 600 * 2 / 5)
                    out.push_back({Kind::kPicture, object, g, opaque, "", ++order});
            }
        }
        if (auto* label = dynamic_cast<GUI::cStaticText*>(object)) {
            const std::string words = WholeText(object, nullptr);
            const GX50::TRect ink = InkOf(object, nullptr, words);
            if (!Empty(ink)) out.push_back({Kind::kText, object, nullptr, ink, label->GetTextGraphic()->GetPlainText(), ++order});
        }
        const bool takesClicks = IsWidget(object) || (object->enabled && !object->cursor.empty());
        if (takesClicks && !Empty(button)) out.push_back({Kind::kButton, object, nullptr, button, "", ++order});
        for (cObject* child : object->GetChildren()) CollectShown(child, out, false, depth + 1);
    }
    std::vector<stThing> Shown(const std::vector<cObject*>& roots) {
        std::vector<stThing> shown;
        order = 0;
        // The open abilities' panel has its tooltip drawn once more over the whole interface.
        cObject* panel = controller->mAbilitiesPanel;
        drawnLast = panel && panel->IsVisibleInHierarchy() ? controller->mTooltip : nullptr;
        for (cObject* root : roots) CollectShown(root, shown);
        if (drawnLast && std::find(roots.begin(), roots.end(), controller->mGuiRoot) != roots.end())
            CollectShown(drawnLast, shown, true);
        return shown;
    }

    // --- The checks ---

    // Of the scene entered, or of the interface (or a screen of its own) over it.
    bool OfScene(cObject* object) const { return object->GetRoot() == controller->GetCurrentLocationRoot(); }
    // A tooltip the engine places beside the mouse: an item's name, where a door leads.
    bool FollowsTheMouse(cObject* object) const {
        for (const cObject* o = object; o; o = o->GetParent())
            if (o == controller->mTooltip || o == controller->mLocationTooltip) return true;
        return false;
    }
    // A word or a panel of the interface that shows itself for a while (its timer hides it
    // again), or a tooltip the engine places by the mouse: it passes over whatever scene is
    // entered.
    bool Passing(cObject* object) const {
        if (OfScene(object)) return false;
        for (const cObject* o = object; o; o = o->GetParent())
            if (o->GetEvent(EventType::OnTimerEnd) || o == controller->mTooltip || o == controller->mLocationTooltip)
                return true;
        return false;
    }

    void Fail(const std::string& what) {
        if (failures.insert(what).second) ADD_FAILURE() << screen << ": " << what;
    }
    void CheckEdge(const stThing& t, const std::string& what) {
        const GX50::TRect& r = t.rect;
        if (r.left < kEdge || r.top < kEdge || r.right > 800 - kEdge || r.bottom > 600 - kEdge)
            Fail(what + " stands within " + std::to_string(kEdge) + " px of the picture's edge");
    }
    // The picture a text stands on as on its plate: one drawn before it that covers nearly all
    // of its ink (a panel, a frame's paper); every picture drawn before the plate is hidden.
    int PlateOrder(const stThing& text, const std::vector<stThing>& shown) {
        int plate = 0;
        const int area = text.rect.Width() * text.rect.Height();
        for (const stThing& p : shown)
            if (p.kind == Kind::kPicture && p.order < text.order && p.order > plate && p.rect.Overlaps(text.rect) &&
                OpaquePixelsIn(pixels, p.graphics, text.rect) * 10 >= area * 9)
                plate = p.order;
        return plate;
    }
    // A text on a picture that is not its plate: more than a few clearly opaque pixels under its
    // ink, from a picture drawn above the plate. The interface's words float over whatever
    // scene is entered: they keep clear of its words and buttons, not of its pictures.
    void CheckOnPictures(const stThing& text, const std::vector<stThing>& shown, const std::string& what) {
        const int plate = PlateOrder(text, shown);
        const bool floating = !OfScene(text.owner);
        for (const stThing& p : shown) {
            if (p.kind != Kind::kPicture || p.order <= plate || !text.rect.Overlaps(p.rect)) continue;
            if ((floating && OfScene(p.owner)) || p.owner == text.owner || text.owner->IsDescendantOf(p.owner)) continue;
            const int covered = OpaquePixelsIn(pixels, p.graphics, text.rect);
            if (covered > 12) Fail(what + " lies over " + p.Describe() + " (" + std::to_string(covered) + " px)");
        }
    }
    // A text whose letters are near the brightness of what lies under them (a pale word on pale
    // paper): looked at along the line in windows of a letter or two, so that a few letters lost
    // on a pale thing count too.
    void CheckContrast(const stThing& text, const std::vector<uint32_t>& backdrop, const std::string& what) {
        if (backdrop.size() != size_t(800 * 600)) return;
        const GX50::TColor ink = InkColour(text.owner, text.graphics);
        const double letters = Luminance(ink.r, ink.g, ink.b);
        const GX50::TRect r = Intersection(text.rect, GX50::TRect(0, 0, 800, 600));
        if (Empty(r)) return;
        constexpr int kWindow = 12, kStep = 6;
        for (int x0 = r.left; x0 < r.right; x0 += kStep) {
            const int x1 = std::min(r.right, x0 + kWindow);
            std::vector<double> contrasts;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = x0; x < x1; ++x)
                    contrasts.push_back(Contrast(letters, Luminance(backdrop[size_t(y) * 800 + size_t(x)])));
            std::nth_element(contrasts.begin(), contrasts.begin() + long(contrasts.size() / 2), contrasts.end());
            const double median = contrasts[contrasts.size() / 2];
            if (median < kMinContrast) {
                std::ostringstream ratio;
                ratio.precision(2);
                ratio << median;
                Fail(what + " is hard to read on what lies under it at x " + std::to_string(x0) + ".." + std::to_string(x1) +
                     " (contrast " + ratio.str() + ")");
                return;
            }
            if (x1 == r.right) break;
        }
    }

    // Two shown things that must lie apart.
    void CheckPair(const stThing& a, const stThing& b) {
        // Two buttons side by side keep a gap: touching, they read as one. (Things of a scene may
        // touch, as a drawer its cabinet.)
        if (a.kind == Kind::kButton && b.kind == Kind::kButton && !Kin(a.owner, b.owner) &&
            !(OfScene(a.owner) && OfScene(b.owner)) && !a.rect.Overlaps(b.rect)) {
            const GX50::TRect grown(a.rect.left - kButtonGap, a.rect.top - kButtonGap, a.rect.right + kButtonGap,
                                    a.rect.bottom + kButtonGap);
            if (grown.Overlaps(b.rect)) Fail(a.Describe() + " nearly touches " + b.Describe());
        }
        if (a.kind == Kind::kPicture || b.kind == Kind::kPicture || a.Is(b) || !a.rect.Overlaps(b.rect)) return;
        if (a.kind == Kind::kText && b.kind == Kind::kText) {
            // One word drawn twice in its place (a gauge's number over its fill).
            if (a.owner == b.owner && a.words == b.words && a.rect == b.rect) return;
        } else if (Kin(a.owner, b.owner)) {
            return;  // a button's label, a button on its panel
        } else if (a.kind == Kind::kButton && b.kind == Kind::kButton && !IsWidget(a.owner) && !IsWidget(b.owner) &&
                   OfScene(a.owner) && OfScene(b.owner)) {
            return;  // two things of a scene (a drawer in its cabinet)
        }
        for (const auto& [word, button] : {std::make_pair(a, b), std::make_pair(b, a)})
            if (Passing(word.owner) && button.kind == Kind::kButton && OfScene(button.owner)) return;
        Fail(a.Describe() + " overlaps " + b.Describe());
    }

    // Texts that moved between two looks are on their way (a roll of credits): their place at
    // the edge is no place of rest.
    std::set<std::pair<cObject*, cGraphics*>> Moving(const std::vector<stThing>& before, const std::vector<cObject*>& layer) {
        Replay("", 2);
        std::set<std::pair<cObject*, cGraphics*>> moving;
        for (const stThing& now : Shown(layer))
            for (const stThing& then : before)
                if (now.Is(then) && !(now.rect == then.rect)) moving.insert({now.owner, now.graphics});
        return moving;
    }

    void CheckShown(const std::vector<stThing>& shown, const std::vector<cObject*>& layer, const std::vector<uint32_t>& backdrop) {
        const auto moving = Moving(shown, layer);
        for (size_t i = 0; i < shown.size(); ++i) {
            const stThing& t = shown[i];
            // The interface's pictures stand clear of the edge as its words do (a strip along the
            // bottom), unless they hang on it (a tab, a band); a scene's pictures may run off it.
            const bool onTheEdge = t.rect.left <= 0 || t.rect.top <= 0 || t.rect.right >= 800 || t.rect.bottom >= 600;
            const bool edgeCounts = t.kind != Kind::kPicture || (!OfScene(t.owner) && !onTheEdge);
            if (edgeCounts && !moving.count({t.owner, t.graphics})) CheckEdge(t, t.Describe());
            if (t.kind == Kind::kText) CheckOnPictures(t, shown, t.Describe());
            if (t.kind == Kind::kText && !moving.count({t.owner, t.graphics})) CheckContrast(t, backdrop, t.Describe());
            for (size_t j = i + 1; j < shown.size(); ++j) CheckPair(t, shown[j]);
        }
    }

    // The tooltips: what each thing that takes the mouse shows while the mouse rests on it.
    void CheckTooltips(const std::vector<stThing>& shown, const std::vector<cObject*>& layer) {
        std::vector<cObject*> targets;
        std::function<void(cObject*, int)> walk = [&](cObject* object, int depth) {
            if (depth > 256 || !Drawn(object)) return;
            const bool mouse = IsWidget(object) || !object->cursor.empty() || object->tracking_mouse_by_self ||
                               object->GetEvent(EventType::OnMouseEnter);
            if (mouse && object->enabled) targets.push_back(object);
            for (cObject* child : object->GetChildren()) walk(child, depth + 1);
        };
        for (cObject* root : layer) walk(root, 0);
        const std::vector<cObject*> everything = DrawnRoots();
        const std::vector<stThing> before = Shown(everything);
        // A window's ground: the largest picture of its own.
        GX50::TRect ground;
        if (layer.size() == 1 && layer.front() != controller->GetCurrentLocationRoot() && layer.front() != controller->mGuiRoot)
            for (cGraphics* g : layer.front()->GetGraphics()) {
                const GX50::TRect r = OpaqueRect(pixels, g);
                if (!Empty(r) && (Empty(ground) || int64_t(r.Width()) * r.Height() > int64_t(ground.Width()) * ground.Height()))
                    ground = r;
            }
        for (cObject* target : targets) {
            std::vector<uint32_t> backdrop;
            GX50::TRect at;
            for (const stThing& t : shown)
                if (t.owner == target && t.kind == Kind::kButton) at = t.rect;
            if (Empty(at)) target->GetArea(at, true);
            if (Empty(at)) at = ScreenRect(target);
            if (Empty(at)) continue;
            RestAt(float(at.left + at.right) / 2.0f, float(at.top + at.bottom) / 2.0f, 8);
            const std::vector<stThing> now = Shown(everything);
            for (const stThing& t : now) {
                if (t.kind != Kind::kText) continue;
                // New words: not drawn before, or other words in their place (a moving roll of
                // credits is no tooltip).
                bool old = false;
                for (const stThing& b : before) old = old || (b.Is(t) && b.words == t.words);
                if (old || Kin(t.owner, target)) continue;
                // The tooltip: the new words and the new plate under them.
                stThing tip = t;
                for (const stThing& p : now) {
                    bool plate = false;
                    for (const stThing& b : before) plate = plate || b.Is(p);
                    if (!plate && p.kind == Kind::kPicture && (p.owner == t.owner || t.owner->IsDescendantOf(p.owner)) &&
                        p.rect.Overlaps(t.rect))
                        tip.rect = tip.rect.United(p.rect);
                }
                const std::string what = "the tooltip " + t.Describe() + " of " + PathOf(target) + ", plate and all " + Text(tip.rect);
                CheckEdge(tip, what);
                // The picture is the same on the wide desktop: its letters are looked at once.
                if (backdrop.empty() && !Wide()) backdrop = Backdrop();
                CheckContrast(t, backdrop, what);
                // A tooltip the engine places beside the mouse floats over the scene; it hides no
                // words and no button of the interface. One that stands in its own place hides
                // no word, no button and no picture of the screen it belongs to (a room's tooltip
                // the room's things, a window's the window's, the interface's the interface's),
                // and lies on no thing of the scene right beside what it names: standing between
                // the two, it would seem to name that thing.
                const bool besideTheMouse = FollowsTheMouse(t.owner);
                GX50::TRect named;
                for (const stThing& b : shown)
                    if (b.kind != Kind::kText && (b.owner == target || b.owner->IsDescendantOf(target))) named = named.United(b.rect);
                if (Empty(named)) named = at;
                const GX50::TRect near(named.left - kNear, named.top - kNear, named.right + kNear, named.bottom + kNear);
                for (const stThing& b : shown) {
                    if (Kin(b.owner, target) || Kin(b.owner, t.owner) || !b.rect.Overlaps(tip.rect)) continue;
                    const bool ownScreen = b.owner->GetRoot() == t.owner->GetRoot();
                    const bool fixedOver = !besideTheMouse && (ownScreen || (b.kind == Kind::kButton && b.rect.Overlaps(near)));
                    const bool covers = b.kind == Kind::kText || (b.kind == Kind::kButton && (fixedOver || !OfScene(b.owner)));
                    if (covers) Fail(what + " overlaps " + b.Describe());
                    if (b.kind != Kind::kPicture || !fixedOver) continue;
                    // The window or the panel it lies on is its ground, not a thing under it.
                    const int area = tip.rect.Width() * tip.rect.Height();
                    const int covered = OpaquePixelsIn(pixels, b.graphics, tip.rect);
                    if (covered > 12 && covered * 10 < area * 9)
                        Fail(what + " lies over " + b.Describe() + " (" + std::to_string(covered) + " px)");
                }
                // A window's tooltip stands on the window, clear of its frame.
                if (!Empty(ground) && t.owner->IsDescendantOf(layer.front()) &&
                    (tip.rect.left < ground.left + kEdge || tip.rect.top < ground.top + kEdge ||
                     tip.rect.right > ground.right - kEdge || tip.rect.bottom > ground.bottom - kEdge))
                    Fail(what + " runs onto the frame of its window " + Text(ground) + " or past it");
            }
        }
        RestAt(400.0f, 300.0f, 8);
    }

    // The words a screen keeps hidden until something happens: every text of the layer not
    // shown now, whose hidden parents hold no picture of their own (a panel opens as a screen of
    // its own), laid out with each string it may show, where it would stand. Words that take the
    // place of others in turn (the pages of a book) are not compared with those.
    void CheckHiddenWords(const std::vector<stThing>& shown, const std::vector<cObject*>& layer,
                          const std::vector<uint32_t>& backdrop) {
        // shownAs: the hidden object highest above object that a script shows.
        std::function<void(cObject*, cObject*, int)> walk = [&](cObject* object, cObject* shownAs, int depth) {
            if (depth > 256) return;
            if (!shownAs && !object->visible) shownAs = object;
            if (shownAs) {
                if (object->modal) return;
                // Loaded or not yet (a hidden object may load its pictures when shown).
                for (cGraphics* g : object->GetGraphics())
                    if ((g->GetKind() == cGraphics::kImage || g->GetKind() == cGraphics::kAnimation) && !g->GetSource().empty())
                        return;
            }
            std::vector<std::pair<cGraphics*, bool>> boxes;
            if (dynamic_cast<GUI::cStaticText*>(object)) boxes.push_back({nullptr, shownAs != nullptr});
            for (cGraphics* g : object->GetGraphics())
                if (g->GetTextPart()) boxes.push_back({g, shownAs || !g->IsVisible()});
            cObject* turn = shownAs ? shownAs->GetParent() : object;
            const bool inTurn = turn && turn->GetParent();
            std::vector<stThing> others;
            for (const stThing& b : shown)
                if (!(inTurn && b.owner->IsDescendantOf(turn))) others.push_back(b);
            for (const auto& [g, unseen] : boxes) {
                if (!unseen) continue;
                std::vector<std::string> strings = {WholeText(object, g)};
                for (const std::string& id : words.For(object, g)) strings.push_back(Lookup(id));
                for (const std::string& s : strings) {
                    const stThing t{Kind::kText, object, g, InkOf(object, g, s), s, ++order};
                    if (Empty(t.rect)) continue;
                    const std::string what = "the hidden " + t.Describe();
                    CheckEdge(t, what);
                    const bool floating = !OfScene(object);
                    for (const stThing& b : others) {
                        if (b.kind == Kind::kPicture || Kin(b.owner, object) || !b.rect.Overlaps(t.rect)) continue;
                        if (floating && b.kind == Kind::kButton && OfScene(b.owner)) continue;
                        Fail(what + " overlaps " + b.Describe());
                    }
                    CheckOnPictures(t, others, what);
                    CheckContrast(t, backdrop, what);
                }
            }
            for (cObject* child : object->GetChildren()) walk(child, shownAs, depth + 1);
        };
        for (cObject* root : layer) walk(root, nullptr, 0);
    }

    std::string screen;
    cPixels pixels;
    cScriptWords words;
    std::set<std::string> failures;
    int order = 0;
    cObject* drawnLast = nullptr;
};

// --- The screens ---

void EnterFrom(DemoLayoutOfEveryScreen& t, const char* from, const char* location) {
    t.Enter(from);
    t.Enter(location);
}
// The board solved before: entered again, it shows its win and its solution.
std::function<void(DemoLayoutOfEveryScreen&)> Solved(const char* from, const char* board, const char* flag) {
    return [=](DemoLayoutOfEveryScreen& t) {
        t.controller->SetFlag(flag, true);
        EnterFrom(t, from, board);
    };
}
// The board as it opens, its skip charged once the player has waited for it (so that it answers
// the mouse and names itself).
std::function<void(DemoLayoutOfEveryScreen&)> Board(const char* from, const char* board) {
    return [=](DemoLayoutOfEveryScreen& t) {
        EnterFrom(t, from, board);
        t.app.mTimeScale = 10.0f;
        t.Replay("", 60);
        t.app.mTimeScale = 1.0f;
    };
}
std::function<void(DemoLayoutOfEveryScreen&)> At(const char* location) {
    return [=](DemoLayoutOfEveryScreen& t) { t.Enter(location); };
}
cObject* TitleDialog(DemoLayoutOfEveryScreen& t, const char* name) { return t.controller->GetLocationRoot("main_menu")->FindChild(name, true); }
std::function<cObject*(DemoLayoutOfEveryScreen&)> Dialog(const char* name) {
    return [=](DemoLayoutOfEveryScreen& t) { return TitleDialog(t, name); };
}

const std::vector<stScreen>& DemoLayoutOfEveryScreen::Screens() {
    static const std::vector<stScreen> screens = {
        // The rooms of the main quest, with a goal and the study's medal.
        {"hall",
         [](DemoLayoutOfEveryScreen& t) {
             t.controller->SetFlag("study_solved", true);
             EnterFrom(t, "garden", "hall");
         },
         nullptr},
        {"garden", At("garden"), nullptr},
        // The calendar stepped once: its bar shows.
        {"cellar",
         [](DemoLayoutOfEveryScreen& t) {
             t.Enter("cellar");
             t.Click(t.Room("next_day"));
         },
         nullptr},
        // Every board solved: each door reads "Solved".
        {"games room",
         [](DemoLayoutOfEveryScreen& t) {
             for (const char* flag : {"minigame_stones_complete", "minigamestones_destroyable_complete",
                                      "minigame_round_balls_complete", "ring_vault_complete", "minigame_hands_pawns_complete",
                                      "minigame_hands_pawns_planarn_complete",
                                      "minigame_coat_of_arms_multiple_stages_complete", "minigame_puzzle_bear_complete"})
                 t.controller->SetFlag(flag, true);
             EnterFrom(t, "hall", "games");
         },
         nullptr},
        {"east wing", At("wing"), nullptr},
        {"workshop", At("workshop"), nullptr},
        {"study", At("study"), nullptr},
        {"shed", At("shed"), nullptr},
        {"pairs room", At("pairs_room"), nullptr},
        // The boards, as they open and solved.
        {"sliding lock", Board("garden", "lock"), nullptr},
        {"sliding lock solved", Solved("garden", "lock", "minigame_devilslock_complete"), nullptr},
        {"coat-of-arms wall", Board("hall", "arms"), nullptr},
        {"coat-of-arms wall solved", Solved("hall", "arms", "minigame_coat_of_arms_complete"), nullptr},
        {"painting", Board("cellar", "painting"), nullptr},
        {"match-three", Board("cellar", "m3_cellar"), nullptr},
        {"match-three won", Solved("cellar", "m3_cellar", "m3_cellar_won"), nullptr},
        {"stones", Board("games", "stones"), nullptr},
        {"stones solved", Solved("games", "stones", "minigame_stones_complete"), nullptr},
        {"destroyable stones", Board("games", "dstones"), nullptr},
        {"destroyable stones solved", Solved("games", "dstones", "minigamestones_destroyable_complete"), nullptr},
        {"rings", Board("games", "rings"), nullptr},
        {"rings solved", Solved("games", "rings", "minigame_round_balls_complete"), nullptr},
        {"vault", Board("games", "ring_vault"), nullptr},
        {"vault solved", Solved("games", "ring_vault", "ring_vault_complete"), nullptr},
        {"pawns", Board("games", "pawns"), nullptr},
        {"pawns solved", Solved("games", "pawns", "minigame_hands_pawns_complete"), nullptr},
        {"planar pawns", Board("games", "planar"), nullptr},
        {"planar pawns solved", Solved("games", "planar", "minigame_hands_pawns_planarn_complete"), nullptr},
        {"staged coat of arms", Board("games", "staged"), nullptr},
        {"staged coat of arms solved", Solved("games", "staged", "minigame_coat_of_arms_multiple_stages_complete"), nullptr},
        {"jigsaw", Board("games", "jigsaw"), nullptr},
        {"jigsaw solved", Solved("games", "jigsaw", "minigame_puzzle_bear_complete"), nullptr},
        {"tile box", Board("garden", "puzzle"), nullptr},
        // The replay screens with their cards open.
        {"hidden-object replays",
         [](DemoLayoutOfEveryScreen& t) {
             t.controller->SetFlag("complete_pairs_room", true);
             EnterFrom(t, "wing", "ho_screen");
         },
         nullptr},
        {"minigame replays",
         [](DemoLayoutOfEveryScreen& t) {
             t.controller->SetFlag("minigame_coat_of_arms_complete", true);
             EnterFrom(t, "wing", "mg_screen");
         },
         nullptr},
        // The title and its dialogs.
        {"title", At("main_menu"), nullptr},
        {"name prompt of a first run", At("main_menu"), Dialog("new_player_dlg")},
        {"players",
         [](DemoLayoutOfEveryScreen& t) {
             t.Enter("main_menu");
             t.Click(TitleDialog(t, "profiles_btn"));
         },
         Dialog("profiles_dlg")},
        {"name prompt of the players' list",
         [](DemoLayoutOfEveryScreen& t) {
             t.Enter("main_menu");
             t.Click(TitleDialog(t, "profiles_btn"));
             t.Click(TitleDialog(t, "new_btn"));
         },
         Dialog("new_player_dlg")},
        {"question before a delete",
         [](DemoLayoutOfEveryScreen& t) {
             t.Enter("main_menu");
             t.Click(TitleDialog(t, "profiles_btn"));
             t.Click(TitleDialog(t, "slot_a"));
             t.Click(TitleDialog(t, "delete_btn"));
         },
         Dialog("delete_ask")},
        {"options",
         [](DemoLayoutOfEveryScreen& t) {
             t.Enter("main_menu");
             t.Click(TitleDialog(t, "options_btn"));
         },
         Dialog("options_dlg")},
        {"extras",
         [](DemoLayoutOfEveryScreen& t) {
             t.Enter("main_menu");
             t.Click(TitleDialog(t, "extras_btn"));
         },
         Dialog("extras_dlg")},
        {"credits", At("credits"), nullptr},
        // The interface's windows, over the hall.
        {"map", [](DemoLayoutOfEveryScreen& t) { t.Click(t.Gui("map_btn")); },
         [](DemoLayoutOfEveryScreen& t) { return t.Gui("map"); }},
        {"collections", [](DemoLayoutOfEveryScreen& t) { t.Click(t.Gui("collections_button"), 60); },
         [](DemoLayoutOfEveryScreen& t) { return t.Gui("collections_screen"); }},
        {"awards", [](DemoLayoutOfEveryScreen& t) { t.Click(t.Gui("awards_button"), 60); },
         [](DemoLayoutOfEveryScreen&) { return cAchievementsState::Get()->GetScreen(); }},
        {"shop", [](DemoLayoutOfEveryScreen& t) { t.Click(t.Gui("shop_button"), 60); },
         [](DemoLayoutOfEveryScreen&) { return cShopState::Get()->GetScreen(); }},
        {"diary", [](DemoLayoutOfEveryScreen& t) { t.Click(t.Gui("book"), 60); }, [](DemoLayoutOfEveryScreen& t) { return t.Gui("diary"); }},
        {"bestiary",
         [](DemoLayoutOfEveryScreen& t) {
             t.Click(t.Gui("book"), 60);
             t.Click(t.Gui("bestiary_tab"));
         },
         [](DemoLayoutOfEveryScreen& t) { return t.Gui("diary"); }},
        {"guide", [](DemoLayoutOfEveryScreen& t) { t.Click(t.Gui("guide_btn"), 60); }, [](DemoLayoutOfEveryScreen& t) { return t.Gui("guide"); }},
        {"hall's note", [](DemoLayoutOfEveryScreen& t) { t.ClickAt(448, 448, 40); },
         [](DemoLayoutOfEveryScreen& t) { return t.Room("note_panel"); }},
        {"in-game menu", [](DemoLayoutOfEveryScreen& t) { t.Click(t.Gui("menu_btn")); },
         [](DemoLayoutOfEveryScreen& t) { return t.controller->mIngameMenu; }},
        {"in-game options",
         [](DemoLayoutOfEveryScreen& t) {
             t.Click(t.Gui("menu_btn"));
             t.Click(t.controller->mIngameMenu->FindChild("ingame_options_btn", true));
         },
         [](DemoLayoutOfEveryScreen& t) { return t.controller->mIngameMenu; }},
        {"inventory",
         [](DemoLayoutOfEveryScreen& t) {
             for (const char* item : {"inv_key", "inv_letter", "inv_glass", "inv_tube"})
                 t.controller->mInventory.AddItem(item, 1, false);
             // The purse's three coins: a stack that shows its count.
             t.controller->mInventory.AddItem("inv_coin", 3, false);
             t.MoveTo(420, 20, 40);
         },
         nullptr},
        {"award announcement",
         [](DemoLayoutOfEveryScreen& t) {
             t.Replay("", 5);
             t.controller->ChangeLocation("cellar", 0.0f, 0.0f, 0);
             t.Replay("", 30);
         },
         nullptr},
        {"closing panel",
         [](DemoLayoutOfEveryScreen& t) {
             t.controller->SetFlag("chest_opened", true);
             t.Enter("cellar");
             t.Click(t.Room("lantern"), 60);
         },
         [](DemoLayoutOfEveryScreen& t) { return t.Room("end_panel"); }},
        {"teleport window",
         [](DemoLayoutOfEveryScreen& t) {
             // The cellar visited through the garden's open gate, the hall's work done: the hint
             // offers to go there.
             t.controller->mLocations["cellar"].started = true;
             t.controller->GetLocationRoot("garden")->FindChild("cellar", false)->SetEnabled(true, false);
             t.controller->SetFlag("chest_opened", true);
             for (const char* name : {"lamp", "key", "cabinet"})
                 t.controller->GetLocationRoot("hall")->FindChild(name, true)->hint_priority = 0;
             t.controller->mHint->mCharge = t.controller->mHint->mHintTime;  // the player waited for it
             t.Click(t.Gui("hint"));
         },
         [](DemoLayoutOfEveryScreen& t) { return t.Gui("hint_teleport_window"); }},
        {"item maker", [](DemoLayoutOfEveryScreen& t) { t.PlayDemoReplay("replay_workshop.txt", 345); },
         [](DemoLayoutOfEveryScreen& t) { return t.Gui("item_maker"); }},
        {"abilities",
         [](DemoLayoutOfEveryScreen& t) {
             t.controller->mAbilities.Unlock("ability_lens");
             t.Enter("cellar");
             t.Gui("abilities_tab")->SetVisible(true, 0.0f, false);
             const GX50::TRect tab = ScreenRect(t.Gui("abilities_tab"));
             t.MoveTo(float(tab.left + tab.right) / 2.0f, float(tab.top + tab.bottom) / 2.0f, 40);
         },
         nullptr},
        {"tutorial", [](DemoLayoutOfEveryScreen& t) { t.Replay("", 60); },
         [](DemoLayoutOfEveryScreen&) { return GetTutorial().message_object; }},
    };
    return screens;
}

TEST_P(DemoLayoutOfEveryScreen, NothingLiesOverAnotherOrAtTheEdge) {
    screen = std::string(Row().name) + (Wide() ? " (wide desktop)" : " (800 x 600)");
    Replay("", 5);
    Row().open(*this);
    if (HasFatalFailure()) return;
    std::vector<cObject*> layer;
    cObject* top = controller->mModalObjects.empty() ? nullptr : controller->mModalObjects.back();
    if (Row().layer) layer = {Row().layer(*this)};
    else if (top && top != controller->GetCurrentLocationRoot() && top != controller->mGuiRoot && top != controller->mInventory.GetStrip())
        layer = {top};
    else layer = DrawnRoots();
    ASSERT_FALSE(layer.empty());
    for (cObject* root : layer) {
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(root->IsVisibleInHierarchy()) << screen << ": " << PathOf(root);
    }
    const std::vector<stThing> shown = Shown(layer);
    size_t texts = 0;
    for (const stThing& t : shown) texts += t.kind == Kind::kText;
    EXPECT_GT(texts + shown.size(), 0u) << screen;
    // The picture is the same on the wide desktop: its letters are looked at once.
    const std::vector<uint32_t> backdrop = Wide() ? std::vector<uint32_t>() : Backdrop();
    CheckShown(shown, layer, backdrop);
    CheckHiddenWords(shown, layer, backdrop);
    CheckTooltips(shown, layer);
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoLayoutOfEveryScreen,
                         ::testing::Combine(::testing::Range(0, int(DemoLayoutOfEveryScreen::Screens().size())), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
                             std::string name = DemoLayoutOfEveryScreen::Screens()[size_t(std::get<0>(info.param))].name;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name + (std::get<1>(info.param) ? "_Wide" : "_800x600");
                         });

} // namespace screens
} // namespace
