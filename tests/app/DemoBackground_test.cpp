// A click on a demo location's bare background: the background is scenery, so the press reaches no
// object of the location (a press on an object goes on to all its children), while the click still
// counts for the multi-click penalty and closes a shown notice.
#include "DemoFixture.h"

#include "game/cMultiClick.h"
#include "gui/cButton.h"
#include "gui/cDraggedObject.h"
#include "gui/cSlider.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"

#include <map>
#include <ostream>
#include <sstream>
#include <string>

namespace {

// A location and a point of it where nothing but the background lies, clear of the interface.
struct BareSpot {
    const char* location;
    int x, y;
};

void PrintTo(const BareSpot& spot, std::ostream* os) { *os << spot.location << " at " << spot.x << "," << spot.y; }

// Every location of demo/locations.xml. The title is bare: a click beside one of its dialogs
// closes the dialog, as the dialog's close button does.
const BareSpot kBareSpots[] = {
    {"main_menu", 60, 300},
    {"hall", 620, 585},       {"garden", 500, 450},     {"cellar", 460, 430},    {"study", 400, 250},
    {"shed", 400, 230},       {"lock", 400, 450},       {"arms", 400, 450},      {"painting", 400, 510},
    {"m3_cellar", 100, 310},  {"games", 400, 270},      {"stones", 400, 450},    {"dstones", 400, 450},
    {"rings", 400, 450},      {"ring_vault", 400, 450}, {"pawns", 400, 450},     {"planar", 400, 450},
    {"staged", 400, 470},     {"jigsaw", 400, 490},     {"credits", 100, 300},   {"puzzle", 150, 300},
    {"wing", 400, 470},       {"pairs_room", 400, 250}, {"ho_screen", 400, 300}, {"mg_screen", 400, 300},
    {"workshop", 400, 450},
};

// What a press can change on each object of a location, keyed by the object's path. An object a
// controller moves is left out of the positions: it moves on its own.
using Snapshot = std::map<std::string, std::string>;

void Take(const cObject* object, const std::string& parent, Snapshot* out) {
    const std::string path = parent + "/" + object->GetName();
    std::ostringstream s;
    s << "visible=" << object->visible << " enabled=" << object->enabled;
    const cController* moving = object->GetController();
    if (!moving || moving->IsFinished()) s << " at=" << object->GetPosition().x << "," << object->GetPosition().y;
    s << " graphics=";
    for (const cGraphics* g : object->GetGraphics()) s << (g->IsVisible() ? '1' : '0');
    if (const auto* button = dynamic_cast<const GUI::cButton*>(object)) s << " button=" << button->GetState();
    if (const auto* slider = dynamic_cast<const GUI::cSlider*>(object)) s << " slider=" << slider->GetValue();
    if (const auto* dragged = dynamic_cast<const cDraggedObject*>(object)) s << " dragging=" << dragged->IsDragging();
    (*out)[path] = s.str();
    for (const cObject* child : object->GetChildren()) Take(child, path, out);
}

// The objects whose entries differ, one line each.
std::string Changes(const Snapshot& before, const Snapshot& after) {
    std::string text;
    for (const auto& [path, was] : before) {
        auto it = after.find(path);
        const std::string now = it == after.end() ? "(gone)" : it->second;
        if (now != was) text += path + ": " + was + " -> " + now + "\n";
    }
    return text;
}

class DemoBackground : public DemoGameInEnglish {
protected:
    Snapshot TakeLocation(const std::string& location) {
        Snapshot s;
        if (cObject* root = controller->GetLocationRoot(location)) Take(root, "", &s);
        return s;
    }
    // The mouse goes to (x, y), is pressed and released there; before is taken just before the
    // press, the location's objects are compared a few frames after the release.
    std::string ClickChanges(const std::string& location, int x, int y) {
        Snapshot before;
        bool bare = false;
        cObject* root = controller->GetLocationRoot(location);
        onFrame = [&](unsigned frame) {
            if (frame != 9) return;
            // Over the spot, the mouse is on no object of the location but its root (or on none).
            bare = controller->mHoverObject == nullptr || controller->mHoverObject == root;
            before = TakeLocation(location);
        };
        const std::string script =
            ReplayLine(1, "move", x, y) + ReplayLine(10, "down", x, y) + ReplayLine(12, "up", x, y);
        Replay(script, 30);
        onFrame = nullptr;
        EXPECT_TRUE(bare) << location << ": something lies at " << x << "," << y;
        EXPECT_EQ(controller->mHeldObject, nullptr) << location;
        return Changes(before, TakeLocation(location));
    }
};

class DemoBackgroundSpots : public DemoBackground, public ::testing::WithParamInterface<BareSpot> {};

TEST_P(DemoBackgroundSpots, AClickOnTheBareBackgroundChangesNoObject) {
    const BareSpot& spot = GetParam();
    Enter(spot.location);
    // Without a profile the title asks for a name over its buttons first.
    if (cObject* ask = controller->GetLocationRoot(spot.location)->FindChild("new_player_dlg", true))
        ask->SetVisible(false, 0.0f, false);
    const std::string changes = ClickChanges(spot.location, spot.x, spot.y);
    EXPECT_TRUE(changes.empty()) << spot.location << " changed:\n" << changes;
}

// The click that closes the notice of a found letter lands on the hall's floor as well.
TEST_F(DemoBackground, TheClickThatClosesANoticeChangesNoObject) {
    unsigned f = 20;
    const std::string take = ReplayClick(f, 236, 555, 3, 40);
    Replay(take, f);
    cObject* notice = controller->FindGuiObject("add_to_inventory");
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(notice->visible);
    const std::string changes = ClickChanges("hall", 620, 585);
    EXPECT_FALSE(notice->visible);
    EXPECT_TRUE(changes.empty()) << "hall changed:\n" << changes;
}

// Clicks in quick succession on bare scenery start the penalty, and the background is scenery,
// though it takes no click any more.
TEST_F(DemoBackground, QuickClicksOnAHiddenObjectRoomsBackgroundStartThePenalty) {
    Enter("study");
    const cMultiClick& multi = *controller->mMultiClick;
    ASSERT_TRUE(multi.mEnabled);
    // Half the delay apart: every click after the first counts.
    const unsigned apart = unsigned(multi.mClickDelay / 0.016f / 2.0f);
    ASSERT_GE(apart, 4u);
    unsigned f = 1;
    std::string script;
    for (int i = 0; i <= multi.mMaxClicks; ++i) script += ReplayClick(f, 400, 250, 1, apart);
    const unsigned lastUp = f - apart + 3;
    unsigned startedAt = 0;
    onFrame = [&](unsigned frame) {
        if (!startedAt && controller->IsMultiClickPenaltyActive()) startedAt = frame;
    };
    Replay(script, f + 5);
    // Not before the last click, and at once after it.
    EXPECT_GT(startedAt, lastUp - 2);
    EXPECT_LE(startedAt, lastUp + 2);
}

// The background takes no click, yet the release still puts the item on the cursor back and lets
// go of an object held with "drop on click".
TEST_F(DemoBackground, AClickOnTheBareBackgroundStillPutsTheItemBackAndDropsTheHeldObject) {
    Replay("", 20);
    cGraphics* key = controller->mInventory.AddItem("inv_key", 1, false);
    ASSERT_NE(key, nullptr);
    controller->SetActiveItem(key, false);
    ASSERT_EQ(controller->mActiveItem, key);
    unsigned f = 1;
    const std::string click = ReplayClick(f, 620, 585, 3, 30);
    Replay(click, f);
    EXPECT_EQ(controller->mActiveItem, nullptr);
    EXPECT_NE(controller->mInventory.FindHeldItemByName("inv_key"), nullptr);

    cObject* purse = controller->GetLocationRoot("hall")->FindChild("coin_purse", true);
    ASSERT_NE(purse, nullptr);
    controller->SetHeldObject(purse, 0.0f, true);
    ASSERT_EQ(controller->mHeldObject, purse);
    f = 1;
    Replay(ReplayClick(f, 620, 585, 3, 30), 30);
    EXPECT_EQ(controller->mHeldObject, nullptr);
}

// A dialog's panel is a picture under its controls: a click on a bare part of it presses none
// of them (a press on an object goes on to all its children), even with the mouse moving a
// little while pressed. The title's options dialog, and the in-game menu, whose whole screen
// takes the clicks beside its panel.
TEST_F(DemoBackground, AClickOnADialogsBarePanelPressesNoneOfItsControls) {
    struct Case {
        const char* name;
        const char* location;
        const char* dialog;
        int openX, openY, x, y;
    };
    const Case cases[] = {{"title options", "main_menu", "options_dlg", 400, 496, 300, 430},
                          {"in-game menu, on its panel", "hall", "ingame_menu", 26, 384, 400, 420},
                          {"in-game menu, beside its panel", "hall", "ingame_menu", 26, 384, 100, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(c.location);
        if (cObject* ask = controller->GetLocationRoot(c.location)->FindChild("new_player_dlg", true))
            ask->SetVisible(false, 0.0f, false);
        unsigned f = 1;
        const std::string open = ReplayClick(f, c.openX, c.openY, 2, 40);
        Replay(open, f);
        cObject* menu = controller->mIngameMenu;
        cObject* dialog = menu && menu->visible ? menu : controller->GetLocationRoot(c.location)->FindChild(c.dialog, true);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->visible);
        Snapshot before;
        Take(dialog, "", &before);
        Replay(ReplayLine(1, "move", c.x, c.y) + ReplayLine(5, "down", c.x, c.y) + ReplayLine(7, "move", c.x + 6, c.y) +
                   ReplayLine(9, "move", c.x + 12, c.y + 2) + ReplayLine(11, "up", c.x + 12, c.y + 2) +
                   ReplayLine(13, "move", c.x, c.y),
               30);
        Snapshot after;
        Take(dialog, "", &after);
        const std::string changes = Changes(before, after);
        EXPECT_TRUE(changes.empty()) << "changed:\n" << changes;
        dialog->SetVisible(false, 0.0f, false);
    }
}

INSTANTIATE_TEST_SUITE_P(AllLocations, DemoBackgroundSpots, ::testing::ValuesIn(kBareSpots),
                         [](const ::testing::TestParamInfo<BareSpot>& info) {
                             return std::string(info.param.location);
                         });

} // namespace
