// Whatever the player holds on the cursor in the demo (an inventory item, a shield of the
// coat-of-arms wall, a part of the jigsaw, a tile of the staged board, the tool of a
// hidden-object room, a shield of the wall's replay), the interface's in-game menu button, skip
// and hint answer a click, and what was held goes back as a right click drops it.
#include "DemoFixture.h"

#include "game/cHint.h"
#include "minigames/cMinigameCoatOfArms.h"
#include "minigames/cMinigameState.h"

#include <ostream>
#include <string>

namespace {

enum class Button { kMenu, kSkip, kHint };

struct stPoint {
    int x, y;
};
const stPoint kMenu{26, 384}, kSkip{755, 570}, kHint{764, 564}, kResume{400, 210};

struct stHeldCase {
    const char* name;
    const char* lead;      // the demo's replay whose first frames lead to the place
    unsigned leadFrames;   // the frames of it played
    unsigned takeFrame;    // the thing is taken then (a skip charges meanwhile)
    stPoint from, to;      // taken by a click at from, or (to set) by a drag from there to to
    const char* held;      // then on the cursor: an object's name, or an inventory item's
    Button button;
};

void PrintTo(const stHeldCase& c, std::ostream* os) { *os << c.name; }

// What a frame after the click shows of the game.
struct stOutcome {
    std::string held;      // on the cursor
    std::string thing;     // where the thing lies, or "in the inventory"
    std::string wall;      // the shield recorded in each frame of a coat-of-arms board
    bool menu = false;     // the in-game menu shown
    bool hint = false;     // the hint answered
    bool complete = false; // the board solved
};

class DemoHeldThings : public DemoGameInEnglish, public ::testing::WithParamInterface<stHeldCase> {
protected:
    // The replay script up to (not including) the first line of frame or later.
    static std::string Until(const std::string& script, unsigned frame) {
        for (unsigned f = frame; f < frame + 5000; ++f) {
            const size_t at = script.find("\n" + std::to_string(f) + " ");
            if (at != std::string::npos) return script.substr(0, at + 1);
        }
        return script;
    }
    // The lines that take the thing from frame f on; f moves past them.
    static std::string Take(const stHeldCase& c, unsigned& f) {
        if (c.to.x == 0 && c.to.y == 0) return ReplayClick(f, c.from.x, c.from.y, 15, 60);  // the strip opens first
        std::string s = ReplayLine(f, "move", c.from.x, c.from.y) + ReplayLine(f + 3, "down", c.from.x, c.from.y);
        unsigned g = f + 3;
        for (int step = 1; step <= 6; ++step)
            s += ReplayLine(g += 3, "move", c.from.x + (c.to.x - c.from.x) * step / 6, c.from.y + (c.to.y - c.from.y) * step / 6);
        s += ReplayLine(g + 3, "up", c.to.x, c.to.y);
        f = g + 40;
        return s;
    }
    std::string Held() const {
        if (controller->mActiveItem) return controller->mActiveItem->GetName();
        return controller->mHeldObject ? controller->mHeldObject->GetName() : "";
    }
    stOutcome Seen(const stHeldCase& c) {
        stOutcome o;
        o.held = Held();
        cObject* root = controller->GetCurrentLocationRoot();
        if (cObject* thing = root ? root->FindChild(c.held, true) : nullptr) {
            const GX50::TVec2 at = thing->GetPosition();
            o.thing = std::to_string(int(at.x)) + "," + std::to_string(int(at.y));
        } else if (controller->mInventory.FindItem(c.held)) {
            o.thing = "in the inventory";
        }
        if (const auto* wall = dynamic_cast<const cMinigameCoatOfArms*>(app.mCurrentState))
            for (const auto& couple : wall->GetCouples()) {
                const cObject* current = couple->current.Get();
                o.wall += (current ? current->name : std::string("-")) + " ";
            }
        o.menu = controller->mIngameMenu && controller->mIngameMenu->visible;
        // The hint points at something, or says that it has nothing to point at.
        cObject* nothing = controller->FindGuiObject("hint_nothing");
        o.hint = (controller->mHint && controller->mHint->IsShown()) || (nothing && nothing->visible);
        const auto* board = dynamic_cast<const cMinigameState*>(app.mCurrentState);
        o.complete = board && board->IsComplete();
        return o;
    }
    // Leads to the place, takes the thing and, at the button's place, clicks with the left
    // button or the right one. What the button did shows a second later; where the thing
    // lies, once the menu (where it opened) is left again and the scene has moved on for a
    // second: under the menu the scene stands still.
    stOutcome Play(const stHeldCase& c, bool right, std::string* heldBefore) {
        std::string script = Until(ReadDemoFile(c.lead), c.leadFrames);
        EXPECT_FALSE(script.empty()) << c.lead;
        unsigned f = c.takeFrame;
        script += Take(c, f);
        const stPoint b = c.button == Button::kMenu ? kMenu : c.button == Button::kSkip ? kSkip : kHint;
        const unsigned press = f;
        script += ReplayLine(f, "move", b.x, b.y) + ReplayLine(f + 3, right ? "rdown" : "down", b.x, b.y) +
                  ReplayLine(f + 5, right ? "rup" : "up", b.x, b.y);
        f += 60;
        const unsigned answered = f - 1;
        if (c.button == Button::kMenu && !right) script += ReplayClick(f, kResume.x, kResume.y, 3, 0);
        f += 60;
        stOutcome o;
        onFrame = [&](unsigned frame) {
            if (frame == press) *heldBefore = Held();
            if (frame == answered) o = Seen(c);
        };
        Replay(script, f);
        onFrame = nullptr;
        const stOutcome later = Seen(c);
        o.held = later.held;
        o.thing = later.thing;
        o.wall = later.wall;
        return o;
    }
};

TEST_P(DemoHeldThings, TheInterfacesButtonsAnswerAndWhatIsHeldGoesBackAsAtADrop) {
    const stHeldCase& c = GetParam();
    std::string heldBefore;
    const stOutcome dropped = Play(c, true, &heldBefore);
    ASSERT_EQ(heldBefore, c.held);
    ASSERT_EQ(dropped.held, "");
    ASSERT_FALSE(dropped.menu || dropped.hint || dropped.complete) << "a right click does nothing else";

    TearDown();
    SetUp();
    heldBefore.clear();
    const stOutcome clicked = Play(c, false, &heldBefore);
    ASSERT_EQ(heldBefore, c.held);
    EXPECT_EQ(clicked.held, "");
    switch (c.button) {
    case Button::kMenu:
        EXPECT_TRUE(clicked.menu);
        break;
    case Button::kSkip:
        EXPECT_TRUE(clicked.complete);
        return;  // the solved board lays its pieces out itself
    case Button::kHint:
        EXPECT_TRUE(clicked.hint);
        break;
    }
    EXPECT_EQ(clicked.thing, dropped.thing);
    EXPECT_EQ(clicked.wall, dropped.wall);

    // Out of the menu, what a click took is taken again where it lies.
    EXPECT_FALSE(controller->mIngameMenu && controller->mIngameMenu->visible);
    if (c.to.x != 0 || c.to.y != 0) return;
    unsigned f = 1;
    const std::string again = ReplayClick(f, c.from.x, c.from.y, 15, 60);
    Replay(again, f);
    EXPECT_EQ(Held(), c.held) << "taken again";
}

INSTANTIATE_TEST_SUITE_P(
    Things, DemoHeldThings,
    ::testing::Values(
        // The purse and the key collected in the hall, the key taken from the strip.
        stHeldCase{"AnInventoryItemAndTheMenu", "replay_inventory.txt", 90, 90, {370, 28}, {}, "inv_key", Button::kMenu},
        stHeldCase{"AnInventoryItemAndTheHint", "replay_inventory.txt", 90, 90, {370, 28}, {}, "inv_key", Button::kHint},
        // The wall behind the hall's crest: the right frame's shield dragged onto the left frame
        // brings the shield hanging there onto the cursor.
        stHeldCase{"AShieldOfTheWallAndTheMenu", "replay_arms.txt", 100, 100, {580, 260}, {220, 260}, "shield_blue",
                   Button::kMenu},
        stHeldCase{"AShieldOfTheWallAndTheSkip", "replay_arms.txt", 100, 700, {580, 260}, {220, 260}, "shield_blue",
                   Button::kSkip},
        // The jigsaw behind the games room's last lower door: the house.
        stHeldCase{"AJigsawPartAndTheMenu", "replay_jigsaw.txt", 180, 180, {300, 400}, {}, "a_item", Button::kMenu},
        stHeldCase{"AJigsawPartAndTheSkip", "replay_jigsaw.txt", 180, 760, {300, 400}, {}, "a_item", Button::kSkip},
        // The staged board behind the third lower door: the moon in the top left frame.
        stHeldCase{"AStagedTileAndTheMenu", "replay_staged.txt", 180, 180, {280, 190}, {}, "moon", Button::kMenu},
        stHeldCase{"AStagedTileAndTheSkip", "replay_staged.txt", 180, 760, {280, 190}, {}, "moon", Button::kSkip},
        // The study, a hidden-object room: its hammer, a tool taken onto the cursor.
        stHeldCase{"AToolOfAHiddenObjectRoomAndTheMenu", "replay_study.txt", 160, 160, {430, 485}, {}, "hammer",
                   Button::kMenu},
        stHeldCase{"AToolOfAHiddenObjectRoomAndTheHint", "replay_study.txt", 160, 160, {430, 485}, {}, "hammer",
                   Button::kHint},
        // The wall solved, then played again from its card on the replay screen.
        stHeldCase{"AShieldInTheWallsReplayAndTheMenu", "replay_mg_screen.txt", 685, 685, {580, 260}, {220, 260},
                   "shield_blue", Button::kMenu}),
    [](const ::testing::TestParamInfo<stHeldCase>& info) { return std::string(info.param.name); });

} // namespace
