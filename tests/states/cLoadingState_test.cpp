// The loading state: its steps and their progress, the work of each step, "FinishLoading" at
// the end (once), loading with the window inactive, and leaving.
#include "states/cLoadingState.h"

#include "app/AppTestSupport.h"
#include "app/cApplication.h"
#include "app/cLoadingScreen.h"
#include "framework/TPathResolver.h"
#include "framework/TScript.h"
#include "framework/TWindowManager.h"
#include "game/cGameController.h"
#include "media/cParticlesManager.h"
#include "scene/RuntimeTestSupport.h"
#include "scene/cObject.h"
#include "scene/cRenderTargetManager.h"
#include "script/EventNames.h"
#include "states/cPlayState.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Counts how many times the observer saw the "intro" location being left. It is global because
// CountLeave is a plain function pointer, and SetUp zeroes it for each test.
int gLeaveEvents = 0;
// The bool comparison converts to 0 or 1. Only an OnLeaveLocation event on an object named "intro"
// adds to the count.
void CountLeave(const cObject* object, int eventType) {
    gLeaveEvents += eventType == EventType::OnLeaveLocation && object->name == "intro";
}

// Builds a temporary game folder for each test. It holds three locations, each using the play
// state and each with a one-object scene, plus a preload script. The application gets stub input,
// a particles manager, the play and loading states and a controller read from "game.xml".
class LoadingState : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Relative names such as "game.xml" resolve inside this folder until TearDown points the
        // resolver back at the data directory.
        folder = TestEnv::MakeTempDir("loading_state");
        GX50::TPathResolver::SetGameFolder(folder);
        Write("game.xml", R"(<root><game_controller locations="locations.xml"/></root>)");
        Write("locations.xml", R"(<root>
            <location id="main_menu" source="menu.xml" game_state="play"/>
            <location id="intro" source="intro.xml" game_state="play"/>
            <location id="hall" source="hall.xml" game_state="play"/></root>)");
        // Each scene's only object is named after its location, so leaving "intro" reports an
        // object named "intro", which is what CountLeave matches.
        for (const char* name : {"menu", "intro", "hall"})
            Write(std::string(name) + ".xml", std::string("<root><object name=\"") + name + "\"/></root>");
        Write("preload.loader.lua", "preloaded = true\n");
        app.mInputManager = &input;
        // A known desktop for the options step's display.
        app.mDesktopWidth = 1024;
        app.mDesktopHeight = 768;
        app.mParticlesManager = new cParticlesManager;
        // The fixture never deletes these states itself; it leaves them to app.DeleteStates in
        // TearDown.
        app.mStates[StateId::kPlay] = new cPlayState;
        app.mStates[StateId::kLoading] = loading;
        controller = std::make_unique<cGameController>("game.xml");
        app.mGameController = controller.get();
        gLeaveEvents = 0;
    }
    void TearDown() override {
        // The observer is cleared before the states and controller go away, so no event raised
        // during teardown reaches CountLeave.
        cObject::SetEventObserver(nullptr);
        app.DeleteStates();
        controller.reset();
        app.mGameController = nullptr;
        delete app.mParticlesManager;
        app.mParticlesManager = nullptr;
        app.mInputManager = nullptr;
        // The spare render target of the options step goes with the display.
        cRenderTargetManager::Get().ReleaseAll();
        GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
        AppTest::TearDown();
    }
    void Write(const std::string& name, const std::string& text) { TestEnv::WriteFile(folder + "/" + name, text); }
    // Enters the state the way the application does: through a pending state id and
    // SwitchGameState. A failed ASSERT here returns only from this helper, not from the test.
    void EnterLoading() {
        app.mPendingStateId = StateId::kLoading;
        app.SwitchGameState();
        ASSERT_EQ(app.mCurrentState, loading);
    }
    // Reads the loading screen owned by the state. It is only valid while loading, since the
    // screen is null once the state is left.
    float Progress() const { return loading->GetScreen()->GetProgress(); }

    cApplication app;
    RuntimeTest::StubInput input;
    std::unique_ptr<cGameController> controller;
    cLoadingState* loading = new cLoadingState;
    std::string folder;
};

TEST_F(LoadingState, StepsFeedTheScreenAndFinishInTheSeventhUpdateAtTheEarliest) {
    EnterLoading();
    std::vector<float> progress;
    int finishedAt = 0;
    // The loop stops at the first update that leaves a location change pending, and gives up after
    // 20.
    for (int update = 1; update <= 20 && !finishedAt; ++update) {
        loading->Update(0.04f);
        progress.push_back(Progress());
        if (controller->IsLocationChangePending()) finishedAt = update;
    }
    // Three locations: the saved-state step takes three frames, a third each.
    const std::vector<float> expected{0.1f, 0.15f, 0.15f + 0.8f / 3.0f, 0.15f + 0.8f * 2.0f / 3.0f, 0.95f,
                                      0.97f, 0.98f, 1.0f, 1.0f};
    ASSERT_EQ(progress.size(), expected.size());
    // Streaming the index names which update's progress differs.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(progress[i], expected[i], 1e-5f) << i;
    EXPECT_EQ(finishedAt, 9);
    EXPECT_EQ(controller->mPendingLocation->first, "main_menu");
}

// With one location the saved-state step takes one frame instead of three, so the finish moves
// from update 9 to update 7.
TEST_F(LoadingState, WithOneLocationTheMainMenuIsAskedForInTheSeventhUpdate) {
    Write("locations.xml", R"(<root><location id="main_menu" source="menu.xml" game_state="play"/></root>)");
    EnterLoading();
    int update = 0;
    while (!controller->IsLocationChangePending() && update < 20) {
        loading->Update(0.04f);
        ++update;
    }
    EXPECT_EQ(update, 7);
}

// The first update shows the cursor. The second runs the resources: it hides the cursor,
// initialises particles, reads the three locations and loads the preload script. Running on until
// step 6 shows the cursor again.
TEST_F(LoadingState, TheResourceStepLoadsCursorsParticlesConfigurationAndThePreload) {
    EnterLoading();
    loading->Update(0.04f);
    EXPECT_TRUE(input.mCursorVisible);
    loading->Update(0.04f);
    EXPECT_FALSE(input.mCursorVisible);  // until the options show it again
    EXPECT_TRUE(app.mParticlesManager->IsInitialized());
    EXPECT_EQ(controller->mLocations.size(), 3u);
    const std::vector<std::string> preloaded = GX50::TWindowManager::GetInstance()->GetScript()->GetLoadedFiles("common");
    EXPECT_NE(std::find(preloaded.begin(), preloaded.end(), "preload.loader.lua"), preloaded.end());
    // At most 20 updates, stopping as soon as the state reports step 6.
    for (int i = 0; i < 20 && loading->GetStep() < 6; ++i) loading->Update(0.04f);
    EXPECT_EQ(loading->GetStep(), 6);
    EXPECT_TRUE(input.mCursorVisible);
}

TEST_F(LoadingState, LoadingCompletesWithTheWindowInactive) {
    EnterLoading();
    app.mWindowActive = false;
    // At most 40 frames, stopping once the controller's current location is "main_menu".
    for (int frame = 0; frame < 40 && controller->GetCurrentLocationName() != "main_menu"; ++frame) app.Update(0.5f);
    EXPECT_EQ(controller->GetCurrentLocationName(), "main_menu");
    EXPECT_EQ(app.GetCurrentStateId(), StateId::kPlay);
    // Left for good: going back never returns here.
    EXPECT_EQ(std::count(app.mStateHistory.begin(), app.mStateHistory.end(), loading), 0);
    EXPECT_FALSE(loading->IsActive());
    EXPECT_EQ(loading->GetScreen(), nullptr);
    EXPECT_EQ(cLoadingScreen::Get(), nullptr);
}

TEST_F(LoadingState, FinishLoadingChangesLocationOncePerEntry) {
    // Makes "intro" the current location before loading starts; the app.Update applies the
    // requested change, so there is a location for FinishLoading to leave.
    controller->LoadConfig();
    controller->ChangeLocation("intro", 0.0f, 0.0f, 0);
    app.Update(0.04f);
    ASSERT_EQ(controller->GetCurrentLocationName(), "intro");
    EnterLoading();
    // The observer is installed only after entering the loading state, so only leave events raised
    // by FinishLoading are counted.
    cObject::SetEventObserver(&CountLeave);
    // A scene script may call it again in the same frame: the leave scripts run once.
    EXPECT_TRUE(loading->CallLocal("FinishLoading", EventType::kNone, nullptr, nullptr));
    EXPECT_TRUE(loading->CallLocal("FinishLoading", EventType::kNone, nullptr, nullptr));
    EXPECT_EQ(gLeaveEvents, 1);
    EXPECT_EQ(controller->mPendingLocation->first, "main_menu");
}

// The id, name and flags checked here are what the inactive-window test relies on. Unlike the play
// state, this state is not in game and keeps updating while inactive.
TEST_F(LoadingState, ItIsNoGameStateAndRunsWhileInactive) {
    EXPECT_EQ(loading->GetId(), 16);
    EXPECT_EQ(loading->GetName(), "loading");
    EXPECT_FALSE(loading->IsInGame());
    EXPECT_TRUE(loading->UpdatesWhenInactive());
}

} // namespace
