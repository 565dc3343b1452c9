// The splash screens: the phases of a scene (fade-in, hold, fade-out) with their opacity,
// colour and sound volume, skipping, scenes of no length, scene objects, clips that do not
// open, and the state around the player.
#include "states/cSplashScreen.h"

#include "app/cApplication.h"
#include "framework/DisplayFixture.h"
#include "framework/TEvent.h"
#include "framework/TPathResolver.h"
#include "media/cInputManager.h"
#include "scene/RuntimeTestSupport.h"
#include "scene/cObject.h"
#include "script/EventNames.h"
#include "states/cSplashScreenState.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gEvents;
void NoteEvent(const cObject* object, int eventType) {
    if (object->name == "logo") gEvents.push_back(EventNameFromType(eventType));
}

class Splash : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(DisplayTest::Up());
        folder = TestEnv::MakeTempDir("splash");
        GX50::TPathResolver::SetGameFolder(folder);
        app.mInputManager = &input;
        gEvents.clear();
    }
    void TearDown() override {
        cObject::SetEventObserver(nullptr);
        app.DeleteStates();
        app.mInputManager = nullptr;
        GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
    }
    void Settings(const std::string& inside, const std::string& rootAttributes = std::string()) {
        TestEnv::WriteFile(folder + "/branding/settings.xml", "<root " + rootAttributes + ">" + inside + "</root>");
    }
    // Plays the file's sequence from its first scene.
    void Start() {
        player->Load("branding/settings.xml");
        ASSERT_GT(player->GetSceneCount(), 0);
        player->StartScene(0);
    }
    void Click() { input.mMouseButtonStates[0] = cInputManager::kPressed; }
    void Key(int code) { input.mKeyStates[cInputManager::GetKeyIndex(code)] = cInputManager::kPressed; }
    // One frame with the input as set, then the input is let go.
    bool Step(float dt = 0.125f) {
        const bool playing = player->Update(dt);
        input.ResetState();
        return playing;
    }

    cApplication app;
    RuntimeTest::StubInput input;
    std::unique_ptr<cSplashScreen> player = std::make_unique<cSplashScreen>();
    std::string folder;
};

const char* const kTwoColours = R"(<fadeincolor r="255" g="0" b="0" a="255"/><fadeoutcolor r="0" g="0" b="255" a="255"/>)";

TEST_F(Splash, ASceneFadesInHoldsAndFadesOutWithItsSound) {
    Settings(std::string(R"(<splash fadeintime="0.5" showtime="1.0" fadeouttime="0.5" volume="0.8">)") + kTwoColours +
             "</splash>");
    Start();
    EXPECT_FLOAT_EQ(player->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(player->GetDrawColor().r, 1.0f);
    // Fade-in: the opacity and the sound rise together.
    for (float alpha : {0.25f, 0.5f, 0.75f, 1.0f}) {
        EXPECT_TRUE(Step());
        EXPECT_FLOAT_EQ(player->GetAlpha(), alpha);
        EXPECT_FLOAT_EQ(player->GetVolume(), 0.8f * alpha);
    }
    // Hold: full opacity and the full sound for the show time.
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(Step());
        EXPECT_FLOAT_EQ(player->GetAlpha(), 1.0f);
        EXPECT_FLOAT_EQ(player->GetVolume(), 0.8f);
        EXPECT_FLOAT_EQ(player->GetDrawColor().r, 1.0f);
    }
    // Fade-out: the colour moves from the fade-in colour to the fade-out colour.
    for (float t : {0.75f, 0.5f, 0.25f, 0.0f}) {
        EXPECT_TRUE(Step());
        EXPECT_FLOAT_EQ(player->GetAlpha(), t);
        EXPECT_FLOAT_EQ(player->GetVolume(), 0.8f * t);
        EXPECT_FLOAT_EQ(player->GetDrawColor().r, t);
        EXPECT_FLOAT_EQ(player->GetDrawColor().b, 1.0f - t);
        EXPECT_FLOAT_EQ(player->GetDrawColor().a, 1.0f);
    }
    EXPECT_FALSE(Step());
    EXPECT_EQ(player->GetIndex(), -1);
}

TEST_F(Splash, WithoutAFadeInTheSoundPlaysAtItsVolumeWhileShown) {
    Settings(R"(<splash showtime="0.5" fadeouttime="0.25" volume="0.6"/>)");
    Start();
    Step();
    EXPECT_FLOAT_EQ(player->GetVolume(), 0.6f);
    Step();
    EXPECT_FLOAT_EQ(player->GetVolume(), 0.6f);
}

TEST_F(Splash, ASceneWithAllTimesZeroLastsOneFrame) {
    Settings(R"(<splash showtime="0"/><splash showtime="0"/>)");
    Start();
    EXPECT_TRUE(Step());
    EXPECT_EQ(player->GetIndex(), 1);
    EXPECT_FLOAT_EQ(player->GetAlpha(), 0.0f);
    EXPECT_FALSE(Step());
}

TEST_F(Splash, TimesThatAreNotFiniteOrNegativeAreLoggedAndReadAsZero) {
    struct Field {
        const char* name;
        float stSplashScene::*time;
    };
    const Field fields[] = {{"fadeintime", &stSplashScene::fadeInTime},
                            {"showtime", &stSplashScene::showTime},
                            {"fadeouttime", &stSplashScene::fadeOutTime}};
    for (const Field& f : fields) {
        for (const char* value : {"inf", "-inf", "nan", "-0.5"}) {
            Settings(std::string("<splash ") + f.name + "=\"" + value + "\"/>");
            LogCapture log;
            player = std::make_unique<cSplashScreen>();
            player->Load("branding/settings.xml");
            ASSERT_EQ(player->GetSceneCount(), 1);
            EXPECT_EQ(player->GetScenes()[0].*f.time, 0.0f) << f.name << "=" << value;
            EXPECT_TRUE(log.Contains("branding/settings.xml", std::string("\"") + f.name + "\"")) << f.name << "=" << value;
        }
    }
    // Good times are read as they stand, without a line.
    Settings(R"(<splash fadeintime="0" showtime="2.5" fadeouttime="0.25"/>)");
    LogCapture quiet;
    player = std::make_unique<cSplashScreen>();
    player->Load("branding/settings.xml");
    EXPECT_EQ(player->GetScenes()[0].showTime, 2.5f);
    EXPECT_EQ(player->GetScenes()[0].fadeOutTime, 0.25f);
    EXPECT_TRUE(quiet.Lines().empty());

    // Infinite phases of a scene that cannot be skipped pass in one frame, never NaN.
    Settings(R"(<splash fadeintime="inf" showtime="inf" fadeouttime="inf" volume="0.5"/>)");
    player = std::make_unique<cSplashScreen>();
    Start();
    EXPECT_FALSE(Step());
    EXPECT_FALSE(std::isnan(player->GetAlpha()));
    EXPECT_FALSE(std::isnan(player->GetVolume()));
}

TEST_F(Splash, ClicksAndKeysSkipOnlySkippableScenes) {
    struct Case {
        int skip;         // of the first of three scenes
        const char* how;  // "click", "space" or "escape"
        int holdSteps;    // steps the first scene takes from the press to its end
        int next;         // the index after it: 1, or -1 when the sequence ended
    };
    const Case cases[] = {
        {0, "click", 8 + 2, 1},   // not skippable: the whole hold, then the fade-out
        {1, "click", 1 + 2, 1},   // the hold ends at once; its fade-out still plays
        {1, "space", 1 + 2, 1},
        {1, "escape", 1 + 2, -1},  // Escape ends the whole sequence after the fade-out
        {3, "click", 1 + 2, -1},   // a skip value of the scene count does the same
    };
    for (const Case& c : cases) {
        Settings("<splash skip=\"" + std::to_string(c.skip) +
                 R"(" showtime="1.0" fadeouttime="0.25"/><splash showtime="0.5"/><splash showtime="0.5"/>)");
        player = std::make_unique<cSplashScreen>();
        Start();
        if (std::string(c.how) == "click") Click();
        else if (std::string(c.how) == "space") Key(' ');
        else Key(GX50::TEvent::kEscape);
        for (int i = 0; i < c.holdSteps; ++i) EXPECT_TRUE(Step()) << c.skip << " " << c.how << " step " << i;
        EXPECT_NE(player->GetIndex(), c.next) << c.skip << " " << c.how;
        EXPECT_EQ(Step(), c.next != -1) << c.skip << " " << c.how;
        EXPECT_EQ(player->GetIndex(), c.next) << c.skip << " " << c.how;
    }
}

TEST_F(Splash, AnObjectSceneShowsTheObjectWithTheSceneOpacity) {
    TestEnv::WriteFile(folder + "/branding/scene.xml", R"(<root><object name="scene">
        <object name="logo" visible="false"/></object></root>)");
    Settings(R"(<splash object="logo" fadeintime="0.5" showtime="0.25" fadeouttime="0.25"/>)",
             R"(scene="branding/scene.xml")");
    cObject::SetEventObserver(&NoteEvent);
    Start();
    cObject* logo = player->GetScenes()[0].object;
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->visible);
    EXPECT_FLOAT_EQ(logo->GetOpacity(), 0.0f);
    Step();
    Step();
    player->Draw();
    EXPECT_FLOAT_EQ(logo->GetOpacity(), 0.5f);
    while (Step()) {}
    // Shown, then told at every fade-out frame that it is going.
    ASSERT_FALSE(gEvents.empty());
    EXPECT_EQ(gEvents.front(), "OnShow");
    EXPECT_NE(std::find(gEvents.begin(), gEvents.end(), "OnFail"), gEvents.end());
}

TEST_F(Splash, AClipThatDoesNotOpenLeavesTheColourAlone) {
    LogCapture log;
    Settings(R"(<splash image="missing.ogv" video="true" showtime="0.25"/>)");
    Start();
    EXPECT_TRUE(log.Contains("missing.ogv", "does not open"));
    EXPECT_EQ(player->GetTexture(), nullptr);
    EXPECT_TRUE(Step());
    player->Draw();
    EXPECT_TRUE(Step());
    EXPECT_FALSE(Step());
}

TEST_F(Splash, AMissingOrEmptySequenceRequestsLoadingAtTheFirstUpdate) {
    for (const char* text : {"", "<root/>", "<root><splash", "<other><splash/></other>"}) {
        if (*text) TestEnv::WriteFile(folder + "/branding/settings.xml", text);
        auto* state = new cSplashScreenState;
        app.mStates[StateId::kSplashScreen] = state;
        app.mPendingStateId = StateId::kSplashScreen;
        app.SwitchGameState();
        ASSERT_EQ(app.mCurrentState, state);
        EXPECT_FALSE(input.mCursorVisible);
        app.mPendingStateId = StateId::kNone;
        state->Update(0.04f);
        EXPECT_EQ(app.mPendingStateId, StateId::kLoading) << text;
        EXPECT_EQ(state->GetPlayer(), nullptr);
        state->Render();
        app.DeleteStates();
        input.mCursorVisible = true;
    }
}

TEST_F(Splash, LeavingRemovesTheStateFromTheHistory) {
    Settings(R"(<splash showtime="5"/>)");
    auto* state = new cSplashScreenState;
    app.mStates[StateId::kSplashScreen] = state;
    app.mStateHistory.push_back(state);
    app.mPendingStateId = StateId::kSplashScreen;
    app.SwitchGameState();
    ASSERT_NE(state->GetPlayer(), nullptr);
    EXPECT_EQ(state->GetPlayer()->GetIndex(), 0);
    app.mStateHistory.push_back(state);
    state->Leave();
    EXPECT_TRUE(app.mStateHistory.empty());
    EXPECT_EQ(state->GetPlayer(), nullptr);
    EXPECT_FALSE(state->IsInGame());
}

} // namespace
