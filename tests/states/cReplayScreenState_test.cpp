// The two replay screens: buttons that follow their flags, launchers built from the template
// files under "templates", the replay flags of a hidden-object launch, and the reset of a
// minigame the player comes back from.
#include "minigames/MinigameFixture.h"

#include "framework/TPathResolver.h"
#include "states/cPlayState.h"
#include "states/cHOCollector.h"
#include "states/cMGCollector.h"

namespace {

using namespace MinigameTest;

class ReplayScreens : public Minigames {
protected:
    ReplayScreens() {
        GX50::TPathResolver::SetGameFolder(TestEnv::DataDir() + "/minigames");
        for (const char* container : {"mgcollector_buttons", "hocollector_buttons"}) {
            cObject* buttons = AddChild(Room(), container);
            for (const char* name : {"lock_a", "lock_b", "study", "missing"}) AddChild(buttons, name);
        }
        AddChild(Room(), "templates");
        Room()->Activate();
        mg = new cMGCollector;
        ho = new cHOCollector;
        app.mStates[mg->GetId()] = mg;
        app.mStates[ho->GetId()] = ho;
    }
    ~ReplayScreens() override { GX50::TPathResolver::SetGameFolder(TestEnv::DataDir()); }

    cObject* Button(const std::string& container, const std::string& name) {
        return Room()->FindChild(container, true)->FindChild(name, false);
    }
    cObject* Templates() { return Room()->FindChild("templates", true); }
    bool Launch(cGameState* screen, const std::string& container, const std::string& name) {
        return screen->CallGlobal(screen == mg ? "LaunchMinigame" : "LaunchHO", 0, Button(container, name), nullptr);
    }

    cMGCollector* mg = nullptr;
    cHOCollector* ho = nullptr;
};

TEST_F(ReplayScreens, ButtonsFollowTheirFlagsWithOneEventPerChange) {
    controller->SetFlag("lock_a", true);
    Switch(mg);
    EXPECT_TRUE(Button("mgcollector_buttons", "lock_a")->enabled);
    EXPECT_FALSE(Button("mgcollector_buttons", "lock_b")->enabled);
    EXPECT_EQ(Count("lock_b:OnDisabled"), 1);
    EXPECT_EQ(Count("lock_a:OnEnabled") + Count("lock_a:OnDisabled"), 0);  // unchanged: no event

    // Leaving and coming back: only the button whose flag changed speaks.
    Switch(new cPlayState);
    controller->SetFlag("lock_b", true);
    Journal().clear();
    Switch(mg);
    EXPECT_TRUE(Button("mgcollector_buttons", "lock_b")->enabled);
    EXPECT_EQ(Count("lock_b:OnEnabled"), 1);
    EXPECT_EQ(Count("lock_b:OnDisabled"), 0);
    EXPECT_EQ(Count("study:OnDisabled"), 0);  // still disabled, said once before
}

TEST_F(ReplayScreens, TwoLaunchesLeaveOneLauncher) {
    Switch(mg);
    EXPECT_TRUE(Launch(mg, "mgcollector_buttons", "lock_a"));
    cObject* first = mg->GetLauncher();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetParent(), Templates());
    EXPECT_FALSE(first->saving_enabled);
    EXPECT_TRUE(controller->GetFlag("launched_a"));
    EXPECT_FALSE(controller->GetFlag("started_a"));  // the minigame screen fires only OnRestored
    EXPECT_TRUE(mg->HasLaunched());

    EXPECT_TRUE(Launch(mg, "mgcollector_buttons", "lock_b"));
    ASSERT_EQ(Templates()->GetChildren().size(), 1u);
    EXPECT_EQ(Templates()->GetChildren().front()->name, "launcher_b");
    EXPECT_EQ(mg->GetLauncher(), Templates()->GetChildren().front());

    // Coming back to the screen takes the launcher away.
    mg->Leave();
    EXPECT_FALSE(mg->HasLaunched());
    mg->Enter();
    EXPECT_TRUE(Templates()->GetChildren().empty());
    EXPECT_EQ(mg->GetLauncher(), nullptr);
}

TEST_F(ReplayScreens, ALauncherGoneWithItsLocationIsForgotten) {
    Switch(mg);
    Launch(mg, "mgcollector_buttons", "lock_a");
    delete Templates();  // the location reloaded
    EXPECT_EQ(mg->GetLauncher(), nullptr);
    mg->Leave();
    mg->Enter();  // nothing left to delete twice
    SUCCEED();
}

TEST_F(ReplayScreens, AButtonWithoutATemplateLaunchesNothingAndKeepsTheLauncher) {
    Switch(mg);
    Launch(mg, "mgcollector_buttons", "lock_a");
    cObject* launcher = mg->GetLauncher();
    LogCapture log;
    EXPECT_TRUE(Launch(mg, "mgcollector_buttons", "missing"));
    EXPECT_TRUE(log.Contains("gui/minigame_screen.xml", "root/missing"));
    EXPECT_EQ(mg->GetLauncher(), launcher);
    ASSERT_EQ(Templates()->GetChildren().size(), 1u);
    EXPECT_EQ(Templates()->GetChildren().front(), launcher);

    // The callback of the other screen, or of a screen that is not current, does nothing.
    EXPECT_TRUE(Launch(ho, "hocollector_buttons", "study"));
    EXPECT_EQ(mg->GetLauncher(), launcher);
    EXPECT_EQ(ho->GetLauncher(), nullptr);
}

TEST_F(ReplayScreens, AHiddenObjectLaunchPlaysOnTheReplayFlags) {
    controller->mReplayFlags["old"] = true;
    controller->mReplayIntVars["count"] = 3;
    Switch(ho);
    EXPECT_TRUE(Launch(ho, "hocollector_buttons", "study"));
    EXPECT_TRUE(controller->mUseReplayVariables);
    EXPECT_EQ(controller->mReplayFlags.count("old"), 0u);
    EXPECT_TRUE(controller->mReplayIntVars.empty());
    EXPECT_TRUE(controller->mReplayFlags["restored_study"]);
    EXPECT_TRUE(controller->mReplayFlags["started_study"]);
    EXPECT_EQ(controller->mFlags.count("restored_study"), 0u);
    // Back on the screen the game's own flags count again.
    ho->Leave();
    ho->Enter();
    EXPECT_FALSE(controller->mUseReplayVariables);
    EXPECT_FALSE(ho->IsInGame());
}

// A minigame replayed from the screen is reset when the player comes back; a minigame the
// player comes back from with no replay running (a game continued at the screen from the title,
// a replay ended meanwhile) holds the player's own progress and is not; a hidden-object scene
// never is.
TEST_F(ReplayScreens, AMinigameIsResetOnReturnFromAReplayAndAHiddenObjectSceneIsNot) {
    auto* minigame = new cTestMinigame(StateId::kFirstMinigame + 3, "minigame_devilslock");
    app.mStates[minigame->GetId()] = minigame;
    auto* scene = new cTestMinigame(StateId::kHog, "hog");  // stands for a scene (id 1)
    app.mStates[scene->GetId()] = scene;

    Switch(mg);
    ASSERT_TRUE(Launch(mg, "mgcollector_buttons", "lock_a"));
    Switch(minigame);
    EXPECT_FALSE(minigame->IsInGame());  // replayed: not saved
    minigame->StartMinigame();
    Switch(mg);  // the way back goes through the screen's location
    EXPECT_FALSE(minigame->IsStarted());
    EXPECT_FALSE(minigame->HasBeenEntered());

    Switch(minigame);
    minigame->StartMinigame();
    Switch(mg);
    EXPECT_TRUE(minigame->IsStarted());
    EXPECT_TRUE(minigame->HasBeenEntered());

    Switch(ho);
    Switch(scene);
    scene->StartMinigame();
    Switch(ho);
    EXPECT_TRUE(scene->IsStarted());
}

} // namespace
