// Location changes through door clicks on the fixture locations: the fade, the events in their
// order, "$prev_location", the input lock, refused and ignored changes, snapshots and reloads.
#include "game/LocationFixture.h"

#include "app/RecordingState.h"
#include "framework/TRect.h"
#include "media/cSoundChannel.h"
#include "media/stSoundDesc.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"

using LocationTest::Journal;
using LocationTest::Locations;

namespace {

class Change : public Locations {};

TEST_F(Change, AZoomStartsFromTheCentreOfTheClickedObjectOrItsPlace) {
    StartGame();
    // A statue whose only picture is hidden: nothing to measure.
    auto* statue = new cObject;
    statue->name = "statue";
    statue->SetPosition(GX50::TVec2(240.0f, 320.0f));
    auto* picture = new cGraphics;
    picture->SetVisible(false, 0.0f);
    statue->AddGraphics(picture, true);
    Root()->AddChild(statue, true);
    ASSERT_TRUE(statue->GetBoundingRect(true).IsEmpty());
    gc().mAutoZoomController = LoadController("scene/controllers.xml", "walk");
    ASSERT_NE(gc().mAutoZoomController, nullptr);

    struct Case {
        const char* object;
        GX50::TVec2 centre;
    };
    const Case cases[] = {{"lamp", {150.0f, 150.0f}}, {"statue", {240.0f, 320.0f}}};
    for (const Case& c : cases) {
        gc().StartLocationZoom(Root()->FindChild(c.object, true));
        EXPECT_EQ(Root()->GetPivot().x, c.centre.x) << c.object;
        EXPECT_EQ(Root()->GetPivot().y, c.centre.y) << c.object;
        EXPECT_EQ(Root()->GetPosition().x, c.centre.x) << c.object;
        EXPECT_EQ(Root()->GetPosition().y, c.centre.y) << c.object;
        EXPECT_FALSE(gc().mAllowInput) << c.object;
        Root()->SetPivot(GX50::TVec2());
        Root()->SetPosition(GX50::TVec2());
        Root()->InvalidateTransform();
    }
}

TEST_F(Change, StartEntersTheStartLocationAndStartsItOnce) {
    StartGame();
    EXPECT_EQ(Current(), "hall");
    ASSERT_NE(Root(), nullptr);
    EXPECT_TRUE(Root()->visible);
    EXPECT_TRUE(gc().mCurrentLocation->started);
    EXPECT_TRUE(gc().mCurrentLocation->visited);
    EXPECT_TRUE(gc().GetFlag("hall_started"));
    EXPECT_EQ(EventsOf({"hall"}), (std::vector<std::string>{"hall:OnHide", "hall:OnShow", "hall:OnEnterLocation",
                                                            "hall:OnStart"}));
}

TEST_F(Change, DoorClickFadesOutEntersAndFadesIn) {
    StartGame();
    Journal().clear();
    Click(350, 150);  // door_garden: 0.2 s out, 0.2 s in
    ASSERT_TRUE(gc().IsLocationChangePending());
    EXPECT_FALSE(gc().mAllowInput);
    EXPECT_FLOAT_EQ(gc().GetCursorScale(), 1.0f);
    const float early = gc().GetLocationFadeAlpha();
    Frame();
    EXPECT_GT(gc().GetLocationFadeAlpha(), early);
    Frames(6);
    EXPECT_EQ(Current(), "garden");
    EXPECT_TRUE(gc().mAllowInput);
    EXPECT_FALSE(gc().IsLocationChangePending());
    EXPECT_EQ(gc().GetPrevLocationName(), "hall");
    EXPECT_FALSE(gc().GetLocationRoot("hall")->visible);
    EXPECT_EQ(EventsOf({"hall", "garden"}),
              (std::vector<std::string>{"hall:OnLeaveLocation", "garden:OnHide", "hall:OnHide", "garden:OnShow",
                                        "garden:OnEnterLocation", "garden:OnStart"}));
    Frames(5);
    EXPECT_FLOAT_EQ(gc().GetLocationFadeAlpha(), 0.0f);
}

TEST_F(Change, BackButtonReturnsToThePreviousLocationAfterPlainFades) {
    StartGame();
    Click(350, 150);
    Frames(8);
    ASSERT_EQ(Current(), "garden");
    Click(50, 550);  // back: "$prev_location"
    Frames(8);
    EXPECT_EQ(Current(), "hall");
    EXPECT_EQ(gc().GetPrevLocationName(), "garden");
    // The hall was started once: no second "OnStart".
    Journal().clear();
    Click(350, 150);
    Frames(8);
    Click(50, 550);
    Frames(8);
    EXPECT_EQ(EventsOf({"hall"}), (std::vector<std::string>{"hall:OnLeaveLocation", "hall:OnHide", "hall:OnShow",
                                                            "hall:OnEnterLocation"}));
}

TEST_F(Change, SlideAndZeroFadeChangesGiveInputBackAfterTheAppearPhase) {
    StartGame();
    Click(350, 150);
    Frames(8);
    Click(350, 150);  // door_cellar: slide to the right, no fade-out
    EXPECT_TRUE(gc().IsLocationChangePending());
    EXPECT_NE(gc().mTransitionObject, nullptr);
    Frames(6);
    EXPECT_EQ(Current(), "cellar");
    EXPECT_EQ(gc().mTransitionObject, nullptr);
    EXPECT_EQ(gc().GetPrevLocationName(), "garden");

    // The cellar's back button changes with no fade at all: a snapshot and no slide.
    Click(50, 550);
    Frames(3);
    EXPECT_EQ(Current(), "garden");
    EXPECT_EQ(gc().mTransitionObject, nullptr);
    Journal().clear();
    Click(350, 150);  // the garden answers clicks again
    EXPECT_TRUE(Fired("door_cellar:OnMouseClick"));
}

TEST_F(Change, MissingLocationFileIsRefusedAndThePlayerStays) {
    StartGame();
    LogCapture log;
    Click(550, 150);  // door_attic
    Frames(5);
    EXPECT_TRUE(log.Contains("Can't load location attic"));
    EXPECT_EQ(Current(), "hall");
    EXPECT_EQ(gc().mCurrentLocation, &gc().mLocations.at("hall"));
    EXPECT_FALSE(gc().IsLocationChangePending());
    EXPECT_TRUE(gc().mAllowInput);
    EXPECT_TRUE(gc().mInputStateSet);
    EXPECT_TRUE(Root()->visible);
    EXPECT_EQ(gc().mTransitionObject, nullptr);
    Journal().clear();
    Click(150, 150);
    EXPECT_TRUE(Fired("lamp:OnMouseClick"));
}

TEST_F(Change, UnknownOrCurrentTargetLeavesAPendingChangeStanding) {
    StartGame();
    gc().ChangeLocation("garden", 0.2f, 0.2f, 0);
    ASSERT_TRUE(gc().IsLocationChangePending());
    gc().ChangeLocation("nowhere", 0.2f, 0.2f, 0);
    gc().ChangeLocation("hall", 0.2f, 0.2f, 0);
    ASSERT_TRUE(gc().IsLocationChangePending());
    EXPECT_EQ(gc().mPendingLocation->first, "garden");
    Frames(8);
    EXPECT_EQ(Current(), "garden");
    EXPECT_TRUE(gc().mAllowInput);

    // With nothing pending they do nothing at all.
    gc().ChangeLocation("nowhere", 0.2f, 0.2f, 0);
    gc().ChangeLocation("garden", 0.2f, 0.2f, 0);
    EXPECT_FALSE(gc().IsLocationChangePending());
    EXPECT_TRUE(gc().mAllowInput);
}

TEST_F(Change, FadeClockHoldsTheChangeUntilTheFadeOutIsOver) {
    StartGame();
    gc().ChangeLocation("garden", 0.3f, 0.1f, 0);
    EXPECT_TRUE(gc().UpdateLocationFade(0.0f));
    EXPECT_FALSE(gc().UpdateLocationFade(0.2f));
    EXPECT_FALSE(gc().UpdateLocationFade(0.2f));
    EXPECT_FLOAT_EQ(gc().mLocationFadeTimer, 0.3f);
    EXPECT_TRUE(gc().UpdateLocationFade(0.2f));
    gc().EnterPendingLocation();
    EXPECT_FALSE(gc().UpdateLocationFade(0.0f));
    EXPECT_FALSE(gc().UpdateLocationFade(0.05f));
    EXPECT_FLOAT_EQ(gc().mLocationFadeTimer, 0.05f);
}

TEST_F(Change, PendingStateIdFromSavedDataIsRangeChecked) {
    StartGame();
    LogCapture log;
    for (int bad : {-1, 28, 1000}) {
        gc().mPendingStateId = bad;
        gc().ChangeLocation(Current() == "hall" ? "garden" : "hall", 0.0f, 0.0f, 0);
        Frames(3);
        EXPECT_EQ(gc().mPendingStateId, 27) << bad;
        EXPECT_EQ(env.app.mPendingStateId, 27) << bad;
    }
    EXPECT_TRUE(log.Contains("pending state 1000"));
}

TEST_F(Change, ReloadOfTheCurrentLocationFromItsOwnClickIsSafe) {
    StartGame();
    Click(720, 520);  // reset: ReloadLocation of the hall, then more actions on its tree
    EXPECT_TRUE(gc().GetFlag("after_reload"));
    stLocationRecord& hall = gc().mLocations.at("hall");
    EXPECT_EQ(hall.root, nullptr);
    EXPECT_FALSE(hall.started);
    EXPECT_EQ(gc().mMouseTarget, nullptr);
    EXPECT_EQ(gc().mPressedObject, nullptr);
    EXPECT_EQ(gc().mHoverObject, nullptr);
    Frames(3);
    gc().ClearFlags();
    gc().ChangeLocation("garden", 0.0f, 0.0f, 0);
    Frames(3);
    gc().ChangeLocation("hall", 0.0f, 0.0f, 0);
    Frames(3);
    ASSERT_NE(Root(), nullptr);
    EXPECT_TRUE(Find("lamp")->visible);  // loaded afresh
    EXPECT_TRUE(gc().GetFlag("hall_started"));
}

TEST_F(Change, EnteringAFifthLocationDeactivatesTheLeastRecentRoot) {
    gc().LoadLocationList("game/locations/locations.xml", false);
    for (const char* id : {"four", "five"}) {
        stLocationRecord& r = gc().mLocations[id];
        r.source = "game/locations/garden.xml";
        r.folder = "game/locations/";
    }
    for (const char* id : {"hall", "garden", "cellar", "four", "five"}) {
        gc().ChangeLocation(id, 0.0f, 0.0f, 0);
        Frames(2);
        ASSERT_EQ(Current(), id);
    }
    EXPECT_FALSE(gc().GetLocationRoot("hall")->IsActivated());
    EXPECT_TRUE(gc().GetLocationRoot("garden")->IsActivated());
    EXPECT_EQ(gc().mRecentLocations.size(), 4u);
}

TEST_F(Change, SlideStartsTheNewRootOneScreenAway) {
    StartGame();
    gc().ChangeLocation("garden", 0.5f, 0.2f, 2);
    EXPECT_FLOAT_EQ(gc().mLocationFadeOutTime, 0.001f);
    Frames(2);
    ASSERT_EQ(Current(), "garden");
    // Entered one screen away; the frame's drawing moves it in.
    EXPECT_EQ(gc().mTransitionDirection, 2);
    float x = 0.0f, y = 0.0f;
    GetTransitionOffset(&x, &y, 2);
    EXPECT_FLOAT_EQ(Root()->GetPosition().x, x);
    EXPECT_FLOAT_EQ(Root()->GetPosition().y, y);
    EXPECT_NE(x + y, 0.0f);
}

} // namespace

namespace {

TEST_F(Change, EntryRequestsTheStateItsLocationNames) {
    std::vector<std::string> journal;
    // A recording state in place of the fixture's play state, not yet entered.
    env.app.mCurrentState = nullptr;
    delete env.app.mStates[0];
    env.app.mStates[0] = new cRecordingState(0, "play", &journal);
    gc().LoadLocationList("game/locations/states.xml", false);
    EXPECT_EQ(gc().mLocations.at("yard").game_state, 0);
    EXPECT_EQ(gc().mLocations.at("board").game_state, 27);  // not registered: no switch
    gc().ChangeLocation("yard", 0.0f, 0.0f, 0);
    Frames(2);
    EXPECT_EQ(env.app.mCurrentState, env.app.mStates[0]);
    EXPECT_EQ(journal, (std::vector<std::string>{"preinit play", "enter play"}));
    EXPECT_TRUE(gc().mLocations.at("yard").started);

    // A running state updates the scene itself; the location change still goes through.
    gc().ChangeLocation("board", 0.0f, 0.0f, 0);
    Frames(2);
    EXPECT_EQ(Current(), "board");
    EXPECT_EQ(env.app.mCurrentState, env.app.mStates[0]);
}

// Entering gives the location its sounds back only when nothing holds them: a paused state
// keeps them silent until its resume, also when the change fails and the player stays.
TEST_F(Change, EnteringResumesTheLocationsSoundsOnlyWhenNoStateIsPaused) {
    StartGame();
    stSoundDesc desc;
    std::string id = "hum";
    auto* hum = new cSoundChannel(&desc, &id);
    Find("lamp")->AdoptSoundChannel(hum);
    cGameState* play = env.app.mStates[StateId::kPlay];
    struct Case {
        const char* through;  // the hall is left for it and entered again; a missing one fails
        bool paused;
    };
    const Case cases[] = {{"garden", false}, {"garden", true}, {"attic", false}, {"attic", true}};
    for (const Case& c : cases) {
        if (c.paused) play->PauseGame(true);
        gc().ChangeLocation(c.through, 0.0f, 0.0f, 0);
        gc().EnterPendingLocation();
        if (Current() != "hall") {
            gc().ChangeLocation("hall", 0.0f, 0.0f, 0);
            gc().EnterPendingLocation();
        }
        ASSERT_EQ(Current(), "hall") << c.through;
        // A channel without playback starts its fade-out when paused.
        EXPECT_EQ(hum->IsFadingOut(), c.paused) << c.through << (c.paused ? ", paused" : "");
        if (c.paused) play->PauseGame(false);
        EXPECT_FALSE(hum->IsFadingOut()) << c.through;
    }
    // The object's reference goes with the root; the other is the sound manager's, absent here.
    gc().mCurrentLocation = nullptr;
    gc().mLocations.clear();
    hum->DropReference();
}

} // namespace
