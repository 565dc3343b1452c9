// The application's frame: the update and its frozen path, events and the focus, the pause
// screen, and the shutdown order, with probe states that journal what reaches them.
#include "app/cApplication.h"

#include "AppTestSupport.h"
#include "ProbeState.h"
#include "framework/TEvent.h"
#include "game/cGameController.h"
#include "media/cSoundManager.h"
#include "scene/RuntimeTestSupport.h"
#include "scene/cController.h"
#include "scene/cObject.h"
#include "script/EventNames.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Journal = std::vector<std::string>;

class AppFrame : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        app.mInputManager = &input;
    }
    void TearDown() override {
        app.mInputManager = nullptr;
        app.mPauseScreen.reset();
        AppTest::TearDown();
    }

    cProbeState* Add(int id, const char* name) {
        auto* state = new cProbeState(id, name, &journal);
        app.mStates[id] = state;  // owned by the application from here
        return state;
    }
    void SwitchTo(int id) {
        app.mPendingStateId = id;
        app.SwitchGameState();
    }
    static GX50::TEvent Activate(int value) {
        GX50::TEvent event;
        event.mType = GX50::TEvent::kActivate;
        event.mValue = value;
        return event;
    }

    cApplication app;
    RuntimeTest::StubInput input;
    Journal journal;
};

TEST_F(AppFrame, TheStateGetsTheCappedFrameTimeTimesTheTimeScale) {
    cProbeState* play = Add(StateId::kPlay, "play");
    SwitchTo(StateId::kPlay);
    const std::pair<float, float> cases[] = {{1.0f, 0.04f}, {0.5f, 0.02f}, {0.0f, 0.0f}, {2.0f, 0.08f}};
    for (const auto& [scale, expected] : cases) {
        app.mTimeScale = scale;
        play->mDts.clear();
        app.Update(0.5f);
        ASSERT_EQ(play->mDts.size(), 1u) << scale;
        EXPECT_FLOAT_EQ(play->mDts[0], expected) << scale;
    }
    // A short frame is not stretched.
    app.mTimeScale = 1.0f;
    play->mDts.clear();
    app.Update(0.016f);
    EXPECT_FLOAT_EQ(play->mDts.at(0), 0.016f);
}

TEST_F(AppFrame, AnInactiveOrStillFrameOnlyFadesThePauseScreenIn) {
    cProbeState* play = Add(StateId::kPlay, "play");
    SwitchTo(StateId::kPlay);
    app.mPauseScreen = std::make_shared<cObject>();
    input.MoveMouse(40, 30);
    app.mWindowActive = false;
    app.Update(0.5f);
    app.Update(0.5f);
    EXPECT_TRUE(play->mDts.empty());
    EXPECT_EQ(input.mPrevMouseX, 0);  // no input step either
    EXPECT_FLOAT_EQ(app.mPauseScreenFade, 0.25f);  // 0.125 a call, whatever the time
    for (int i = 0; i < 10; ++i) app.Update(0.0f);
    EXPECT_FLOAT_EQ(app.mPauseScreenFade, 1.0f);

    // Active again, but no time passed: still frozen.
    app.mWindowActive = true;
    app.Update(0.0f);
    EXPECT_TRUE(play->mDts.empty());

    // Time passes: the game runs and the pause screen fades out at 4 a second.
    app.Update(0.04f);
    EXPECT_EQ(play->mDts.size(), 1u);
    EXPECT_EQ(input.mPrevMouseX, 40);
    EXPECT_FLOAT_EQ(app.mPauseScreenFade, 1.0f - 0.16f);
    for (int i = 0; i < 6; ++i) app.Update(0.04f);
    EXPECT_FLOAT_EQ(app.mPauseScreenFade, 0.0f);
    EXPECT_FALSE(app.mPauseScreen->visible);
    EXPECT_FALSE(app.mPauseScreen->IsActivated());
}

TEST_F(AppFrame, AStateThatUpdatesWhenInactiveKeepsRunning) {
    cProbeState* loading = Add(StateId::kLoading, "loading");
    loading->mUpdatesWhenInactive = true;
    SwitchTo(StateId::kLoading);
    app.mWindowActive = false;
    app.Update(0.5f);
    app.Update(0.0f);
    ASSERT_EQ(loading->mDts.size(), 2u);
    EXPECT_FLOAT_EQ(loading->mDts[0], 0.04f);
    EXPECT_FLOAT_EQ(loading->mDts[1], 0.0f);
}

TEST_F(AppFrame, ASwitchRequestedByTheStatesUpdateHappensInTheSameFrame) {
    cProbeState* menu = Add(StateId::kMainMenu, "main_menu");
    Add(StateId::kPlay, "play");
    SwitchTo(StateId::kMainMenu);
    journal.clear();
    menu->mRequestOnUpdate = StateId::kPlay;
    app.Update(0.02f);
    EXPECT_EQ(app.mCurrentState, app.mStates[StateId::kPlay]);
    EXPECT_EQ(journal, (Journal{"leave main_menu", "enter play"}));
    EXPECT_EQ(app.mPendingStateId, StateId::kNone);
}

TEST_F(AppFrame, SoundsPauseOnceOnFocusLossAndResumeOnceOnReturn) {
    cSoundManager sounds;
    app.mSoundManager = &sounds;
    const int enter = cInputManager::GetKeyIndex(GX50::TEvent::kEnter);
    input.mKeyStates[enter] = cInputManager::kHeld;
    input.mRawKeys[enter] = cInputManager::kDown;
    EXPECT_TRUE(app.HandleEvent(Activate(0)));
    EXPECT_FALSE(app.mWindowActive);
    EXPECT_TRUE(sounds.mFocusPaused);
    // A key held as the focus goes is forgotten.
    EXPECT_EQ(input.mKeyStates[enter], cInputManager::kUp);
    EXPECT_EQ(input.mRawKeys[enter], 0);
    app.HandleEvent(Activate(0));
    app.FollowForeground(false);  // the draw callback while still in the background
    EXPECT_TRUE(sounds.mFocusPaused);
    EXPECT_EQ(CountCalls("SetAccessibilityKeys off"), 0u);

    // Activation alone resumes nothing: the draw callback does, once the window is in front.
    app.HandleEvent(Activate(1));
    EXPECT_TRUE(app.mWindowActive);
    EXPECT_TRUE(sounds.mFocusPaused);
    app.FollowForeground(true);
    app.FollowForeground(true);
    EXPECT_FALSE(sounds.mFocusPaused);
    EXPECT_EQ(CountCalls("SetAccessibilityKeys off"), 1u);

    // Background without a deactivation event (another window came to the front).
    app.FollowForeground(false);
    EXPECT_TRUE(sounds.mFocusPaused);
    app.FollowForeground(true);
    EXPECT_EQ(CountCalls("SetAccessibilityKeys off"), 2u);
    app.mSoundManager = nullptr;
}

TEST_F(AppFrame, EventsReachTheInputManagerAndQuitEndsTheLoop) {
    GX50::TEvent move;
    move.mType = GX50::TEvent::kMouseMove;
    move.mX = 120;
    move.mY = 90;
    EXPECT_TRUE(app.HandleEvent(move));
    EXPECT_EQ(input.mMouseX, 120);

    GX50::TPlatform::StartLoop();
    GX50::TEvent quit;
    quit.mType = GX50::TEvent::kQuit;
    EXPECT_FALSE(app.HandleEvent(quit));
    EXPECT_TRUE(GX50::TPlatform::IsExiting());
    EXPECT_EQ(GX50::TPlatform::GetExitCode(), 0);
    EXPECT_EQ(CountCalls("SetAccessibilityKeys restore"), 1u);
    GX50::TPlatform::StartLoop();
}

TEST_F(AppFrame, ThePauseScreenDrawsOnlyInAWindowButFadesEitherWay) {
    app.mPauseScreen = std::make_shared<cObject>();
    app.mPauseScreen->visible = false;
    app.mWindowActive = false;

    ASSERT_TRUE(GX50::TPlatform::SetDisplay(0, 0, true));
    app.Update(0.0f);
    app.Draw();
    EXPECT_FLOAT_EQ(app.mPauseScreenFade, 0.125f);
    EXPECT_FALSE(app.mPauseScreen->visible);

    ASSERT_TRUE(GX50::TPlatform::SetDisplay(DisplayTest::kScreenW, DisplayTest::kScreenH, false));
    app.Update(0.0f);
    app.Draw();
    EXPECT_TRUE(app.mPauseScreen->visible);
    // Shown at the fade's opacity, not at the full opacity of a plain show.
    EXPECT_FLOAT_EQ(app.mPauseScreen->GetOpacity(), 0.25f);
}

// --- Shutdown ---

std::vector<std::string> gExitMessages;

void NoteExitMessage(const cObject* object, int eventType) {
    if (eventType != EventType::OnMessage) return;
    cGameController* controller = GetGameController();
    gExitMessages.push_back(object->name + (controller && controller->GetFlag("$game_exiting") ? " exiting" : ""));
}

class AppShutdown : public AppFrame {
protected:
    void SetUp() override {
        AppFrame::SetUp();
        for (const std::string& file : {Prefs(), Prefs() + ".prev"}) std::filesystem::remove(file);
        app.mPrefs.Load();
        app.mInputManager = new RuntimeTest::StubInput();
        app.mGameController = new cGameController();
        app.mSoundManager = new cSoundManager();
    }
    void TearDown() override {
        cObject::SetEventObserver(nullptr);
        cController::OpenPool();  // the shutdown closed it
        for (const std::string& file : {Prefs(), Prefs() + ".prev"}) std::filesystem::remove(file);
        AppFrame::TearDown();
    }
    static std::string Prefs() { return TestEnv::UserDir() + "/prefsdb.dat"; }
};

TEST_F(AppShutdown, ReturnsSavesLeavesEachEnteredStateOnceAndDeletesEverything) {
    cProbeState* play = Add(StateId::kPlay, "play");
    cProbeState* collector = Add(StateId::kMinigameCollector, "mgcollector");
    Add(StateId::kHog, "hog");  // never entered
    play->mInGame = true;
    collector->mReturnTo = StateId::kPlay;
    SwitchTo(StateId::kPlay);
    SwitchTo(StateId::kMinigameCollector);
    int deleted = 0;
    for (cGameState* state : app.mStates)
        if (state) static_cast<cProbeState*>(state)->mDeleted = &deleted;

    auto* gui = new cObject();
    gui->name = "gui";
    app.mGameController->mGuiRoot = gui;
    gExitMessages.clear();
    cObject::SetEventObserver(&NoteExitMessage);
    app.mPublisherUrl = "https://example.org/survey";
    journal.clear();

    app.Shutdown();
    EXPECT_EQ(gExitMessages, (Journal{"gui exiting"}));
    // Back to the play state first, left once; nothing else is left.
    EXPECT_EQ(journal, (Journal{"return mgcollector", "leave mgcollector", "enter play", "leave play"}));
    // In a game: the preferences are saved and kept.
    EXPECT_GT(std::filesystem::file_size(Prefs()), 0u);
    EXPECT_EQ(CountCalls("OpenBrowser https://example.org/survey"), 1u);
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(app.mGameController, nullptr);
    EXPECT_EQ(app.mInputManager, nullptr);
    EXPECT_EQ(app.mSoundManager, nullptr);
    EXPECT_EQ(app.mCurrentState, nullptr);

    app.OpenPublisherUrl();  // once per run
    EXPECT_EQ(CountCalls("OpenBrowser https://example.org/survey"), 1u);
}

// Screens stacked over a game: each returns in turn, top first, until a state that needs no
// return is current; that one decides what is saved. A state returns twice at most (a screen
// reached again goes back through the history): returns that go round in a circle, or that leave
// the same state current, end the walk.
TEST_F(AppShutdown, EveryScreenReturnsInTurnDownToTheStateThatNeedsNone) {
    const struct {
        const char* what;
        std::vector<int> returns;  // the states entered, each returning to the next; the last returns to nothing
        int current;               // the index of the state current at the exit
        bool lastInGame;
        Journal returned;
    } rows[] = {
        {"two screens over the play state", {StateId::kShop, StateId::kMatchThree, StateId::kPlay}, 0, true,
         {"return shop", "return matchthree"}},
        {"one screen", {StateId::kShop, StateId::kPlay}, 0, true, {"return shop"}},
        {"a screen over the menu", {StateId::kShop, StateId::kMainMenu}, 0, false, {"return shop"}},
        {"a circle", {StateId::kShop, StateId::kAchievements, StateId::kShop}, 0, false,
         {"return shop", "return achievements", "return shop", "return achievements"}},
        {"a return to itself", {StateId::kShop, StateId::kShop}, 0, false, {"return shop"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        app.DeleteStates();
        std::map<int, cProbeState*> states;
        const char* names[StateId::kCount] = {};
        names[StateId::kShop] = "shop";
        names[StateId::kMatchThree] = "matchthree";
        names[StateId::kPlay] = "play";
        names[StateId::kMainMenu] = "main_menu";
        names[StateId::kAchievements] = "achievements";
        for (int id : row.returns)
            if (!states.count(id)) states[id] = Add(id, names[id]);
        for (size_t i = 0; i + 1 < row.returns.size(); ++i)
            if (states[row.returns[i]]->mReturnTo < 0) states[row.returns[i]]->mReturnTo = row.returns[i + 1];
        states[row.returns.back()]->mInGame = row.lastInGame;
        SwitchTo(row.returns[size_t(row.current)]);
        journal.clear();
        app.ReturnToGameAtExit();
        Journal returned;
        for (const std::string& line : journal)
            if (line.rfind("return ", 0) == 0) returned.push_back(line);
        EXPECT_EQ(returned, row.returned);
        ASSERT_NE(app.mCurrentState, nullptr);
        EXPECT_EQ(app.mCurrentState->IsInGame(), row.lastInGame);
    }
    app.Shutdown();
}

TEST_F(AppShutdown, OutsideAGameOnlyThePreferencesAreSavedAndDroppedWithoutProfiles) {
    Add(StateId::kMainMenu, "main_menu");
    SwitchTo(StateId::kMainMenu);
    app.Shutdown();
    EXPECT_EQ(std::filesystem::file_size(Prefs()), 0u);
}

// What the end saves is decided by the state current once the returns are done: a game wherever
// the end saves one (a game in play, and a replay screen or a room replayed from it, which are not
// in the game themselves), else only the preferences, dropped without profiles.
struct stEndRow {
    const char* name;
    bool inGame, savesAtExit;
    bool overlay;  // a screen over it returns to it first
    bool gameSaved;
};
void PrintTo(const stEndRow& row, std::ostream* os) { *os << row.name; }

class AppShutdownSaves : public AppShutdown, public ::testing::WithParamInterface<stEndRow> {};

TEST_P(AppShutdownSaves, TheStateLeftCurrentDecidesWhetherTheGameIsSaved) {
    const stEndRow& row = GetParam();
    cProbeState* below = Add(StateId::kHogPairs, "hog_pairs");
    below->mInGame = row.inGame;
    below->mSavesAtExit = row.savesAtExit;
    SwitchTo(StateId::kHogPairs);
    if (row.overlay) {
        Add(StateId::kShop, "shop")->mReturnTo = StateId::kHogPairs;
        SwitchTo(StateId::kShop);
    }
    journal.clear();
    app.Shutdown();
    EXPECT_EQ(journal.front(), row.overlay ? "return shop" : "leave hog_pairs");
    // Without profiles, a save of the game keeps the store; the preferences alone drop it.
    EXPECT_EQ(std::filesystem::file_size(Prefs()) > 0u, row.gameSaved);
}

const stEndRow kEndRows[] = {
    {"AGameInPlay", true, true, false, true},
    {"AReplayScreenOrAReplayedRoom", false, true, false, true},
    {"AScreenOverAReplayedRoom", false, true, true, true},
    {"TheMainMenu", false, false, false, false},
    {"AScreenOverTheMainMenu", false, false, true, false},
};
INSTANTIATE_TEST_SUITE_P(Rows, AppShutdownSaves, ::testing::ValuesIn(kEndRows),
                         [](const ::testing::TestParamInfo<stEndRow>& info) { return std::string(info.param.name); });

TEST_F(AppShutdown, ThePublisherPageOpensOnlyForWebAddresses) {
    LogCapture log;
    app.mPublisherUrl = "file:///etc/passwd";
    app.Shutdown();
    EXPECT_EQ(CountCalls("OpenBrowser file:///etc/passwd"), 0u);
    EXPECT_TRUE(log.Contains("refused", "file:///etc/passwd"));
}

TEST_F(AppShutdown, StatesDieAfterTheControllerAndBeforeTheSoundManager) {
    struct Witness : cProbeState {
        using cProbeState::cProbeState;
        ~Witness() override {
            *seen = std::string(gApplication->mGameController ? "controller " : "") +
                    (gApplication->mSoundManager ? "sounds" : "");
        }
        std::string* seen = nullptr;
    };
    std::string seen = "<not deleted>";
    auto* play = new Witness(StateId::kPlay, "play", &journal);
    play->seen = &seen;
    app.mStates[StateId::kPlay] = play;
    SwitchTo(StateId::kPlay);
    app.Shutdown();
    EXPECT_EQ(seen, "sounds");
}

} // namespace
