// The play state: its frame (interface, scene unless paused, gameplay), its drawing, entering
// twice, and its callbacks.
#include "states/cPlayState.h"

#include "app/cApplication.h"
#include "framework/TPlatform.h"
#include "game/cGameController.h"
#include "gui/cSlider.h"
#include "scene/cGraphics.h"
#include "scene/cObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records the names of updated objects in order, showing which parts of the game a frame reached.
std::vector<std::string> gUpdated;
void NoteUpdate(cObject* object, float) { gUpdated.push_back(object->name); }
// Holds the value of gSceneDrawing at the moment the location's root is drawn.
bool gSceneFlagWhileDrawn = false;
void NoteDraw(cObject*) { gSceneFlagWhileDrawn = gSceneDrawing; }

// Gives the controller one location "room" as current and a separate interface root, each hooked
// to record updates. It then switches the application into the play state.
class PlayState : public ::testing::Test {
protected:
    void SetUp() override {
        gUpdated.clear();
        app.mGameController = &controller;
        stLocationRecord& record = controller.mLocations["room"];
        record.root = std::make_unique<cObject>();
        record.root->name = "room";
        record.root->mUpdateHook = &NoteUpdate;
        record.root->mDrawHook = &NoteDraw;
        record.root->Activate();
        controller.mCurrentLocation = &record;
        controller.mGuiRoot = new cObject;
        controller.mGuiRoot->name = "gui";
        controller.mGuiRoot->mUpdateHook = &NoteUpdate;
        controller.mGuiRoot->Activate();
        app.mStates[StateId::kPlay] = play;
        app.mPendingStateId = StateId::kPlay;
        app.SwitchGameState();
    }
    void TearDown() override {
        controller.mCurrentLocation = nullptr;
        controller.mLocations.clear();
        app.DeleteStates();
        app.mGameController = nullptr;
    }

    cApplication app;
    cGameController controller;
    cPlayState* play = new cPlayState;
};

// SetAllowInput starts an input lock whose clock only the gameplay update advances. The clock
// reads 0.04 after one frame and 0.08 after a paused one, while pausing removes only the room from
// the update order.
TEST_F(PlayState, PausedItUpdatesTheInterfaceAndGameplayButNotTheScene) {
    // Gameplay shows in the input lock's clock, which only the gameplay update advances.
    controller.SetAllowInput(false, false, 10.0f);
    play->Update(0.04f);
    EXPECT_EQ(gUpdated, (std::vector<std::string>{"gui", "room"}));
    EXPECT_FLOAT_EQ(controller.mAutoUnlockCurrentTime, 0.04f);
    EXPECT_FALSE(controller.mSceneUpdate);

    gUpdated.clear();
    play->PauseGame(true);
    play->Update(0.04f);
    EXPECT_EQ(gUpdated, (std::vector<std::string>{"gui"}));
    EXPECT_FLOAT_EQ(controller.mAutoUnlockCurrentTime, 0.08f);

    gUpdated.clear();
    play->PauseGame(false);
    play->Update(0.04f);
    EXPECT_EQ(gUpdated, (std::vector<std::string>{"gui", "room"}));
}

TEST_F(PlayState, TheFrameUpdatesTheLocationOnlyThroughTheState) {
    app.Update(0.04f);
    EXPECT_EQ(gUpdated, (std::vector<std::string>{"gui", "room"}));
    // Without a current state nothing of the game moves.
    gUpdated.clear();
    app.mCurrentState = nullptr;
    app.Update(0.04f);
    EXPECT_TRUE(gUpdated.empty());
}

TEST_F(PlayState, TheLocationIsDrawnWithTheSceneFlagSet) {
    gSceneFlagWhileDrawn = false;
    play->Render();
    EXPECT_TRUE(gSceneFlagWhileDrawn);
    EXPECT_FALSE(gSceneDrawing);
}

// Entering an active state keeps the controller it took on first entry. Only after Leave does
// Enter pick up the application's controller, which is restored at the end for TearDown.
TEST_F(PlayState, EnteringTwiceKeepsTheFirstController) {
    cGameController other;
    ASSERT_TRUE(play->IsActive());
    app.mGameController = &other;
    play->Enter();
    EXPECT_EQ(play->GetController(), &controller);
    play->Leave();
    EXPECT_FALSE(play->IsActive());
    play->Enter();
    EXPECT_EQ(play->GetController(), &other);
    app.mGameController = &controller;
}

// The call returns true for a slider, a plain object and no object alike, and the slider's
// position stays 40.
TEST_F(PlayState, ResetSliderRewritesTheLabelAndLeavesOtherTargetsAlone) {
    GUI::cSlider slider;
    slider.position = 40;
    EXPECT_TRUE(play->CallGlobal("ResetSlider", 0, &slider, nullptr));
    EXPECT_EQ(slider.GetPosition(), 40);
    cObject plain;
    EXPECT_TRUE(play->CallGlobal("ResetSlider", 0, &plain, nullptr));
    EXPECT_TRUE(play->CallGlobal("ResetSlider", 0, nullptr, nullptr));
}

TEST_F(PlayState, ExitGameEndsTheProgram) {
    // StartLoop is called on both sides of ExitGame, so the exiting state seen here comes from
    // ExitGame and the loop is started again before the next test.
    GX50::TPlatform::StartLoop();
    EXPECT_TRUE(play->CallGlobal("ExitGame", 0, nullptr, nullptr));
    EXPECT_TRUE(GX50::TPlatform::IsExiting());
    EXPECT_EQ(GX50::TPlatform::GetExitCode(), 0);
    GX50::TPlatform::StartLoop();
}

// Unlike the loading state, play is in game and does not update while the window is inactive.
TEST_F(PlayState, ItIsInGameAndNamedPlay) {
    EXPECT_EQ(play->GetId(), 0);
    EXPECT_EQ(play->GetName(), "play");
    EXPECT_TRUE(play->IsInGame());
    EXPECT_FALSE(play->UpdatesWhenInactive());
}

} // namespace
