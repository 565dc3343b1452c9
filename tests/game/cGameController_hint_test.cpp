// The controller's choice of hint target, one rung of the search per case, on small locations;
// the on-screen test and the scrollers; the teleport offer and its caption; the callbacks.
#include "HintFixture.h"

#include "app/cApplication.h"
#include "framework/TRenderer.h"
#include "game/HintSearch.h"
#include "game/LocationCaption.h"
#include "states/cPlayState.h"

namespace {

using HintTest::Hints;

// A click target at (x, y), 20 x 20 around that point.
std::string Target(const std::string& name, int x, int y, const std::string& extra = std::string()) {
    // The area starts 10 units left and above the point, so (x, y) is its centre; Target("a", 100,
    // 100) gives an area at 90, 90 of 20 x 20. extra is placed inside the opening tag as
    // attributes. A click shows "<name>_done".
    return "<object name=\"" + name + "\"" + extra + "><area x=\"" + std::to_string(x - 10) + "\" y=\"" +
           std::to_string(y - 10) + "\" w=\"20\" h=\"20\"/><event type=\"OnMouseClick\"><action type=\"ShowObject\" object=\"" +
           name + "_done\"/></event></object>";
}

// A door to location id at (x, y).
std::string Door(const std::string& id, int x, int y) {
    // The object is named after the location id, which is why a hint at a door is checked by the
    // location's name, such as "garden".
    return "<object name=\"" + id + "\"><area x=\"" + std::to_string(x - 10) + "\" y=\"" + std::to_string(y - 10) +
           "\" w=\"20\" h=\"20\"/><event type=\"OnMouseClick\"><action type=\"GotoLocation\" location=\"" + id +
           "\"/></event></object>";
}

// Hint tests that need a 1024 x 768 game screen, a GUI root and entered locations that are marked
// started.
class Choice : public Hints {
protected:
    Choice() {
        // The game's screen is 1024 x 768 whatever the test display is: the display matrix maps
        // the renderer's viewport onto it, as the application does.
        if (const GX50::TRenderer* renderer = GX50::TRenderer::GetInstance()) {
            const GX50::TURect vp = renderer->GetViewport();
            env.app.mDisplayMatrix = GX50::TMat4();
            // Elements 0 and 5 scale the viewport onto the game screen, and 12 and 13 shift it. An
            // 800 x 600 viewport at (0, 0) gives 800 / 1024 = 600 / 768 = 0.78125 on both axes.
            env.app.mDisplayMatrix[0] = float(vp.w) / 1024.0f;
            env.app.mDisplayMatrix[5] = float(vp.h) / 768.0f;
            env.app.mDisplayMatrix[12] = float(vp.x);
            env.app.mDisplayMatrix[13] = float(vp.y);
        }
        // Starts with an empty GUI, so searches of the GUI find nothing unless a test adds to it.
        SetGui("<object name=\"gui\"/>");
    }
    cObject* Enter(const std::string& name, const std::string& children) {
        // The children are wrapped in a root named after the location, and the location is marked
        // started, as the path and teleport cases expect of the current room.
        cObject* root = EnterLocation(name, "<object name=\"" + name + "\">" + children + "</object>");
        gc().mLocations[name].started = true;
        return root;
    }
};

// The screen is the range [0, 1024) x [0, 768), tested at each edge: 1023, 767 counts and 1024
// does not.
TEST_F(Choice, OnScreenIsInclusiveLeftAndTopAndExclusiveRightAndBottom) {
    Enter("room", "");
    struct Case {
        int x, y;
        bool on;
    };
    const Case cases[] = {{0, 0, true}, {1023, 767, true}, {1024, 300, false}, {300, 768, false}, {-1, 300, false}, {300, -1, false}};
    for (const Case& c : cases) {
        auto object = ObjectTest::Parse("<root>" + Target("t", c.x, c.y) + "</root>");
        EXPECT_EQ(gc().IsHintPointOnScreen(object.get(), nullptr), c.on) << c.x << "," << c.y;
    }
}

// The window clips to 100..300, so (150, 150) is on screen and (500, 150) is not. A hint_offset of
// -300 moves the second point to (200, 150), inside the window.
TEST_F(Choice, ClippingAncestorsNarrowTheScreenAndTheHintOffsetMovesThePoint) {
    cObject* root = Enter("room", R"(<object name="window" clip_by_bbox="true"><area x="100" y="100" w="200" h="200"/>)" +
                                      Target("inside", 150, 150) + Target("outside", 500, 150) + "</object>");
    EXPECT_TRUE(gc().IsHintPointOnScreen(root->FindChild("inside", true), nullptr));
    EXPECT_FALSE(gc().IsHintPointOnScreen(root->FindChild("outside", true), nullptr));
    root->FindChild("outside", true)->hint_offset = GX50::TVec2(-300.0f, 0.0f);
    EXPECT_TRUE(gc().IsHintPointOnScreen(root->FindChild("outside", true), nullptr));
}

// A point past an edge is matched to the scroller on that side. Above and left together picks up,
// and with up disabled the same point falls to left. A point on screen has no scroller.
TEST_F(Choice, ScrollersAreFoundOnEachSideUpFirst) {
    cObject* root = Enter("room", "<object name=\"s_up\"/><object name=\"s_down\"/><object name=\"s_left\"/><object name=\"s_right\"/>");
    root->hint_scroller_up = "s_up";
    root->hint_scroller_down = "s_down";
    root->hint_scroller_left = "s_left";
    root->hint_scroller_right = "s_right";
    struct Case {
        int x, y;
        const char* scroller;
    };
    const Case cases[] = {{500, -50, "s_up"}, {500, 900, "s_down"}, {1200, 300, "s_right"}, {-50, 300, "s_left"},
                          {-50, -50, "s_up"},  // above and left: up wins
                          {500, 300, nullptr}};
    for (const Case& c : cases) {
        auto object = ObjectTest::Parse("<root>" + Target("t", c.x, c.y) + "</root>");
        cObject* found = gc().FindScrollerFor(object.get(), root);
        EXPECT_EQ(found ? found->name : std::string(), c.scroller ? std::string(c.scroller) : std::string())
            << c.x << "," << c.y;
    }
    root->FindChild("s_up", true)->enabled = false;
    auto above = ObjectTest::Parse("<root>" + Target("t", -50, -50) + "</root>");
    EXPECT_EQ(gc().FindScrollerFor(above.get(), root), root->FindChild("s_left", true));
}

// The list is tried from its end. "off" sits at x = 2000, past the right edge, so "b" is taken.
// With only "off" in the list, the scroller on its side is returned instead.
TEST_F(Choice, PickTriesTheRankedListFromLastToFirst) {
    cObject* root = Enter("room", Target("a", 100, 100) + Target("b", 200, 100) + Target("off", 2000, 100) +
                                      "<object name=\"s_right\"/>");
    root->hint_scroller_right = "s_right";
    std::vector<cObject*> list{root->FindChild("a", true), root->FindChild("b", true), root->FindChild("off", true)};
    for (cObject* o : list) o->hint_kind = HintKind::kClick;
    // The last on screen wins: "off" is last but off screen.
    EXPECT_EQ(gc().PickHintTarget(list, nullptr), root->FindChild("b", true));
    std::vector<cObject*> onlyOff{root->FindChild("off", true)};
    EXPECT_EQ(gc().PickHintTarget(onlyOff, nullptr), root->FindChild("s_right", true));
}

// An object in mModalObjects confines the search to its subtree. With the inside target's priority
// at 0, the outside target is still not offered.
TEST_F(Choice, OpenWindowOffersOnlyWhatIsInsideIt) {
    cObject* root = Enter("room", Target("outside", 100, 100) + "<object name=\"window\" modal=\"true\">" + Target("inside", 300, 300) + "</object>");
    gc().mModalObjects.push_back(root->FindChild("window", true));
    EXPECT_EQ(gc().FindHintTarget(), root->FindChild("inside", true));
    root->FindChild("inside", true)->hint_priority = 0;
    EXPECT_EQ(gc().FindHintTarget(), nullptr);
}

// The shown pager slot comes before the room's targets; hidden, it gives way to the vase.
TEST_F(Choice, PagerSlotTakesTheHintWhileItIsShown) {
    Enter("room", Target("vase", 100, 100));
    SetGui("<object name=\"gui\"><object name=\"pager\"/></object>");
    gc().mInventory.mPagerSlot = GuiFind("pager");
    EXPECT_EQ(gc().FindHintTarget(), GuiFind("pager"));
    GuiFind("pager")->visible = false;
    EXPECT_EQ(gc().FindHintTarget()->name, "vase");
    gc().mInventory.mPagerSlot = nullptr;
}

// The door to "scene" is chosen even though the room's own vase is also a candidate.
TEST_F(Choice, DoorToAHiddenObjectSceneComesBeforeTheRoomsOwnTargets) {
    AddLocation("scene", "<object name=\"scene\"/>", 1);
    Enter("room", Target("vase", 100, 100) + Door("scene", 500, 500));
    EXPECT_EQ(gc().FindHintTarget()->name, "scene");
}

// The special panels are searched only once the room has nothing left; a priority of 0 takes the
// vase out.
TEST_F(Choice, CurrentRoomThenSpecialPanels) {
    Enter("room", Target("vase", 100, 100));
    SetGui("<object name=\"gui\"><object name=\"panels\">" + Target("clue", 600, 600) + "</object></object>");
    gc().mSpecialPanelsHos = GuiFind("panels");
    EXPECT_EQ(gc().FindHintTarget()->name, "vase");
    Find("vase")->hint_priority = 0;
    EXPECT_EQ(gc().FindHintTarget()->name, "clue");
    gc().mSpecialPanelsHos = nullptr;
}

// The visibility of "inv_slots" alone decides whether the search stops at the items or follows
// doors.
TEST_F(Choice, ShownInventoryEndsTheSearchHiddenInventoryLetsTheHintWalk) {
    AddLocation("garden", "<object name=\"garden\">" + Target("rose", 300, 300) + "</object>");
    Enter("room", Door("garden", 900, 400));
    SetGui("<object name=\"gui\"><object name=\"inv_slots\" visible=\"false\"/></object>");
    // Hidden strip: the hint walks to the door of the garden, where the rose waits.
    EXPECT_EQ(gc().FindHintTarget()->name, "garden");
    // While the strip shows the items only they are searched: nothing there.
    GuiFind("inv_slots")->visible = true;
    EXPECT_EQ(gc().FindHintTarget(), nullptr);
}

// Room leads to garden, which leads to cellar, where the wine is.
TEST_F(Choice, TargetBehindTwoDoorsWalksUntilItsLocationIsStartedThenOffersTheTeleport) {
    AddLocation("cellar", "<object name=\"cellar\">" + Target("wine", 300, 300) + "</object>");
    AddLocation("garden", "<object name=\"garden\">" + Door("cellar", 100, 100) + "</object>");
    Enter("room", Door("garden", 900, 400));
    SetGui(R"(<object name="gui"><object name="hint_teleport_window" modal="true" visible="false">
  <object name="location_name"><graphics name="text" type="text"/></object>
  <object name="loc_container"><object name="garden"/><object name="cellar"/></object>
</object></object>)");
    stHintTeleportTarget* teleport = GetHintTeleportTarget();
    teleport->window = GuiFind("hint_teleport_window");
    teleport->container = GuiFind("loc_container");

    // The hint stays at the first door and the teleport window remains hidden.
    EXPECT_EQ(gc().FindHintTarget()->name, "garden");  // the cellar was never started
    EXPECT_FALSE(teleport->window->visible);

    // Once the cellar is started the search returns nothing and shows the window instead. The
    // record names the cellar, keeps the garden door as target, and only the cellar's entry is
    // visible.
    gc().mLocations["cellar"].started = true;
    EXPECT_EQ(gc().FindHintTarget(), nullptr);
    EXPECT_TRUE(teleport->window->visible);
    EXPECT_EQ(teleport->location, "cellar");
    EXPECT_EQ(teleport->target, Find("garden"));
    EXPECT_TRUE(GuiFind("loc_container")->FindChild("cellar", false)->visible);
    EXPECT_FALSE(GuiFind("loc_container")->FindChild("garden", false)->visible);

    // A zoom location never offers a teleport.
    teleport->window->SetVisible(false, 0.0f, false);
    // Cleared so the shown window cannot confine the next search.
    gc().mModalObjects.clear();
    // A zoom location goes back to pointing at the door.
    gc().mLocations["room"].is_zoom = true;
    EXPECT_EQ(gc().FindHintTarget()->name, "garden");
    *teleport = stHintTeleportTarget();
}

// Tower and puzzle are both started, but the record names the tower, the location before the
// minigame location at the end of the path.
TEST_F(Choice, MinigameAtTheEndOfThePathOffersTheLocationBeforeIt) {
    AddState(StateId::kFirstMinigame, "minigame_stones");
    AddLocation("puzzle", "<object name=\"puzzle\">" + Target("stone", 300, 300) + "</object>", 17, 17);
    AddLocation("tower", "<object name=\"tower\">" + Door("puzzle", 100, 100) + "</object>");
    AddLocation("garden", "<object name=\"garden\">" + Door("tower", 100, 100) + "</object>");
    Enter("room", Door("garden", 900, 400));
    gc().mLocations["tower"].started = gc().mLocations["puzzle"].started = true;
    SetGui(R"(<object name="gui"><object name="hint_teleport_window" visible="false">
  <object name="loc_container"><object name="tower"/><object name="puzzle"/></object></object></object>)");
    stHintTeleportTarget* teleport = GetHintTeleportTarget();
    teleport->window = GuiFind("hint_teleport_window");
    teleport->container = GuiFind("loc_container");
    EXPECT_EQ(gc().FindHintTarget(), nullptr);
    EXPECT_EQ(teleport->location, "tower");
    *teleport = stHintTeleportTarget();
}

// Doors going both ways form loops: the walk follows the first open door of each location, so
// the path to the work (and the location offered for the teleport) is the first one found in
// door order, not the shortest; a loop with nothing in it behind the first door is left for the
// second door.
TEST_F(Choice, MapWithLoopsOffersTheLocationsOfTheFirstPathFoundInDoorOrder) {
    // Doors are placed 40 apart from x = 140 (140, 180, 220), in the order of the list; that order
    // is the door order the walk follows.
    auto doors = [](std::initializer_list<const char*> ids) {
        std::string xml;
        int x = 100;
        for (const char* id : ids) xml += Door(id, x += 40, 100);
        return xml;
    };
    // room -> cave <-> pit <-> well (nothing anywhere), room -> hall <-> yard <-> library <-> hall,
    // library -> attic, where the book is.
    AddLocation("cave", "<object name=\"cave\">" + doors({"room", "pit"}) + "</object>");
    AddLocation("pit", "<object name=\"pit\">" + doors({"cave", "well"}) + "</object>");
    AddLocation("well", "<object name=\"well\">" + doors({"pit", "cave"}) + "</object>");
    AddLocation("hall", "<object name=\"hall\">" + doors({"room", "yard", "library"}) + "</object>");
    AddLocation("yard", "<object name=\"yard\">" + doors({"hall", "library"}) + "</object>");
    AddLocation("library", "<object name=\"library\">" + doors({"hall", "yard", "attic"}) + "</object>");
    AddLocation("attic", "<object name=\"attic\">" + doors({"library"}) + Target("book", 300, 300) + "</object>");
    Enter("room", Door("cave", 800, 400) + Door("hall", 900, 400));
    SetGui(R"(<object name="gui"><object name="hint_teleport_window" visible="false"><object name="loc_container">
  <object name="cave"/><object name="pit"/><object name="hall"/><object name="yard"/><object name="library"/><object name="attic"/>
</object></object></object>)");
    stHintTeleportTarget* teleport = GetHintTeleportTarget();
    teleport->window = GuiFind("hint_teleport_window");
    teleport->container = GuiFind("loc_container");

    // The path found is hall, yard, library, attic: the last started location on it is offered.
    // Without one the hint points at the door, the record naming the last location tried.
    const struct {
        std::vector<const char*> started;
        const char* door;  // null: the teleport is offered
        const char* location;
    } cases[] = {
        {{}, "hall", "yard"},
        {{"hall"}, "hall", "yard"},  // the first location behind the door is never offered
        {{"yard"}, nullptr, "yard"},
        {{"yard", "library"}, nullptr, "library"},
        {{"library"}, nullptr, "library"},
        {{"yard", "attic"}, nullptr, "attic"},
        {{"pit", "cave"}, "hall", "yard"},  // off the path
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        // Each case starts with only the room started, then adds its own list.
        for (auto& [id, record] : gc().mLocations) record.started = id == "room";
        for (const char* id : c.started) gc().mLocations[id].started = true;
        *teleport = stHintTeleportTarget();
        teleport->window = GuiFind("hint_teleport_window");
        teleport->container = GuiFind("loc_container");
        teleport->window->SetVisible(false, 0.0f, false);
        gc().mModalObjects.clear();
        cObject* target = gc().FindHintTarget();
        EXPECT_EQ(target ? target->name : std::string(), c.door ? c.door : "");
        EXPECT_EQ(teleport->location, c.location);
        // The window shows exactly when no door is returned.
        EXPECT_EQ(teleport->window->visible, c.door == nullptr);
    }
    teleport->window->SetVisible(false, 0.0f, false);
    gc().mModalObjects.clear();
    *teleport = stHintTeleportTarget();
}

// With no window, ShowLocationCaption leaves the record and the flags unchanged. With a window,
// "$cellar" is true while OnShow runs, so its condition sets "saw_cellar"; afterwards "$cellar"
// reads false again. Only the matching entry is visible, and no entries are added.
TEST_F(Choice, CaptionSetsTheLocationFlagOnlyWhileTheWindowShows) {
    SetGui(R"(<object name="gui"><object name="window" visible="false">
  <event type="OnShow"><if condition="$cellar"><action type="SetFlag" flag="saw_cellar"/></if></event>
  <object name="entries"><object name="hall"/><object name="garden"/><object name="cellar"/></object></object></object>)");
    stHintTeleportTarget record;
    auto cellar = ObjectTest::Parse(R"(<root><object name="cellar"/></root>)");
    ShowLocationCaption(record, cellar.get(), nullptr);  // no window: nothing, no flag
    EXPECT_FALSE(gc().GetFlag("saw_cellar"));
    EXPECT_EQ(record.location, "");

    record.window = GuiFind("window");
    record.container = GuiFind("entries");
    EXPECT_TRUE(HasLocationEntry(record, "garden"));
    EXPECT_FALSE(HasLocationEntry(record, "attic"));
    ShowLocationCaption(record, cellar.get(), nullptr);
    EXPECT_TRUE(gc().GetFlag("saw_cellar"));
    EXPECT_FALSE(gc().GetFlag("$cellar"));
    EXPECT_EQ(record.location, "cellar");
    EXPECT_EQ(ObjectTest::ChildNames(*GuiFind("entries")).size(), 3u);
    for (const cObject* entry : GuiFind("entries")->GetChildren()) EXPECT_EQ(entry->visible, entry->name == "cellar");
}

// With mCharge 5 below mHintTime 10 nothing is shown. At 10 the vase becomes the target and the
// charge drops to 0.
TEST_F(Choice, ShowHintWaitsForTheChargeAndTeleportCancelHintsInPlace) {
    Enter("room", Target("vase", 100, 100));
    cHint* hint = gc().mHint;
    hint->mHintTime = 10.0f;
    hint->mCharge = 5.0f;
    hint->mDuration = 5.0f;
    hint->mElapsed = 5.0f;
    cPlayState::ShowHint(0, nullptr);
    EXPECT_FALSE(hint->IsShown());
    hint->mCharge = 10.0f;
    cPlayState::ShowHint(0, nullptr);
    EXPECT_EQ(hint->mTarget, Find("vase"));
    EXPECT_FLOAT_EQ(hint->mCharge, 0.0f);

    // Cancel: the kept target gets the hint, and the request is forgotten.
    hint->Stop();
    // HintTeleportCancel is called through the play state, so one is registered first.
    env.app.mStates[StateId::kPlay] = new cPlayState;
    stHintTeleportTarget* teleport = GetHintTeleportTarget();
    teleport->target = Find("vase");
    // The cancel hands the hint to the record's kept target and clears that target.
    ASSERT_TRUE(env.app.mStates[StateId::kPlay]->CallGlobal("HintTeleportCancel", 0, nullptr, nullptr));
    EXPECT_EQ(hint->mTarget, Find("vase"));
    EXPECT_EQ(teleport->target, nullptr);
    *teleport = stHintTeleportTarget();
}

// Removing and destroying the vase clears every hint pointer to it, the teleport target, and the
// shown state. The Update that follows runs with none of them set.
TEST_F(Choice, DeletingTheHintedObjectMidFlightLeavesNothingBehind) {
    Enter("room", Target("vase", 100, 100) + Target("cup", 200, 100));
    cHint* hint = gc().mHint;
    hint->mDuration = 5.0f;
    stHintTeleportTarget* teleport = GetHintTeleportTarget();
    hint->Start(Find("vase"), true);
    hint->mSecondObject = Find("vase");
    hint->mArrivalObject = Find("vase");
    teleport->target = Find("vase");
    cObject* vase = Find("vase");
    cObject::Destroy(vase->GetParent()->RemoveChild(vase));
    EXPECT_EQ(hint->mTarget, nullptr);
    EXPECT_EQ(hint->mRevealer, nullptr);
    EXPECT_EQ(hint->mSecondObject, nullptr);
    EXPECT_EQ(hint->mArrivalObject, nullptr);
    EXPECT_EQ(teleport->target, nullptr);
    EXPECT_FALSE(hint->IsShown());
    hint->Update(0.1f);
    *teleport = stHintTeleportTarget();
}

} // namespace
