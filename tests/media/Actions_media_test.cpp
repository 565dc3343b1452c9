// The script actions of music, ambience, sound groups, scripts and web pages, run through the
// interpreter on the offline mixer.
#include "framework/TDesktopRecorder.h"
#include "framework/TScript.h"
#include "framework/TWindowManager.h"
#include "media/cMusicManager.h"
#include "media/cMusicPlaylist.h"
#include "media/cSoundChannel.h"
#include "scene/RuntimeTestSupport.h"
#include "scene/cObject.h"
#include "script/ExecuteActions.h"
#include "support/TestEnv.h"

#include "tests/media/SoundTestBed.h"

namespace {

class MediaActionsTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // theme, rain and drip loop the same file in three groups, so groups and managers are told
        // apart by id. a and b feed the playlist.
        LoadTable(R"(<sound id="theme" source="sfx/long.wav" group="music" loop="true"/>
                     <sound id="rain" source="sfx/long.wav" group="ambient" loop="true"/>
                     <sound id="drip" source="sfx/long.wav" group="sfx" loop="true"/>
                     <sound id="a" source="music/a.wav" group="music"/>
                     <sound id="b" source="music/b.wav" group="music"/>)");
        TestEnv::WriteFile(mGame + "/music/ab.xml", R"(<root><sound sound_id="a"/><sound sound_id="b"/></root>)");
        // Index 0 takes the music actions and index 1 the ambient ones; the app points at both
        // before any action runs.
        mMusic = {new cMusicManager(), new cMusicManager()};
        mApp->mMusicManager = mMusic[0];
        mApp->mAmbientManager = mMusic[1];
        mContext.name = "ctx";
    }
    void TearDown() override {
        // The app's pointers are cleared before the base teardown, so it holds none to these
        // managers afterwards.
        mApp->mMusicManager = nullptr;
        mApp->mAmbientManager = nullptr;
        SoundTest::TearDown();
    }
    bool Run(const std::string& actions) {
        // The actions are wrapped in one root element and run with mContext as their object; the
        // result is ExecuteActions' own.
        RuntimeTest::Actions list("<a>" + actions + "</a>");
        return ExecuteActions(&mContext, list.list, 0);
    }
    cMusicManager& Music() { return *mMusic[0]; }
    cMusicManager& Ambient() { return *mMusic[1]; }

    cObject mContext;
};

TEST_F(MediaActionsTest, MusicAndAmbienceUseTwoManagersThatDoNotStopEachOther) {
    // theme plays in both managers at once, and track 1 puts rain in the ambient manager's slot 1.
    ASSERT_TRUE(Run(R"(<action type="PlayMusic" music_id="theme"/><action type="PlayAmbient" ambient_id="theme"/>
                       <action type="PlayAmbient" ambient_id="rain" track="1"/>)"));
    Frames(2);
    ASSERT_NE(Music().GetSlot(0), nullptr);
    ASSERT_NE(Ambient().GetSlot(0), nullptr);
    ASSERT_NE(Ambient().GetSlot(1), nullptr);
    EXPECT_EQ(Music().GetSlot(0)->GetId(), "theme");
    EXPECT_EQ(Ambient().GetSlot(1)->GetId(), "rain");
    EXPECT_TRUE(FmodPlaying(Music().GetSlot(0)));
    EXPECT_TRUE(FmodPlaying(Ambient().GetSlot(0)));
    EXPECT_GT(LastPeak(), 0.0f);

    // Pausing the ambience leaves the music playing; resuming brings it back.
    ASSERT_TRUE(Run(R"(<action type="PauseAmbients"/>)"));
    Frames(30);
    // Pausing is per manager: the ambient one is paused while the music slot keeps playing.
    EXPECT_TRUE(Ambient().IsPaused());
    EXPECT_FALSE(Music().IsPaused());
    EXPECT_TRUE(FmodPlaying(Music().GetSlot(0)));
    ASSERT_TRUE(Run(R"(<action type="PauseAmbients" pause="false"/>)"));
    Frames(2);
    EXPECT_FALSE(Ambient().IsPaused());
    ASSERT_NE(Ambient().GetSlot(1), nullptr);

    // SetMusicVolume on the default track (-1) changes every slot.
    ASSERT_TRUE(Run(R"(<action type="SetMusicVolume" volume="0.25"/>)"));
    Frames(2);
    EXPECT_NEAR(FmodVolume(Music().GetSlot(0)), 0.25f, 0.01f);

    // StopAmbient without a track clears both ambient slots and leaves music's slot 0.
    ASSERT_TRUE(Run(R"(<action type="StopAmbient"/>)"));
    EXPECT_EQ(Ambient().GetSlot(0), nullptr);
    EXPECT_EQ(Ambient().GetSlot(1), nullptr);
    EXPECT_NE(Music().GetSlot(0), nullptr);
    ASSERT_TRUE(Run(R"(<action type="StopMusic"/>)"));
    EXPECT_EQ(Music().GetSlot(0), nullptr);
    EXPECT_TRUE(Music().IsStopped());
    Frames(30);
    // With both managers stopped, 30 more mixed frames give a peak of 0.
    EXPECT_EQ(LastPeak(), 0.0f);
}

TEST_F(MediaActionsTest, PlaylistPlaysPausesAndResumes) {
    ASSERT_TRUE(Run(R"(<action type="PlayMusicList" playlist="music/ab.xml" immediate="true" loop="true"/>)"));
    ASSERT_NE(Music().GetCurrentPlaylist(), nullptr);
    // The playlist is named by the path given in the action.
    EXPECT_EQ(Music().GetCurrentPlaylist()->mName, "music/ab.xml");
    Frames(2);
    EXPECT_GT(LastPeak(), 0.0f);
    ASSERT_TRUE(Run(R"(<action type="PausePlaylist"/>)"));
    EXPECT_TRUE(Music().IsPaused());
    Frames(30);
    // A paused playlist is silent after 30 frames and audible again 5 frames after resuming.
    EXPECT_EQ(LastPeak(), 0.0f);
    ASSERT_TRUE(Run(R"(<action type="PausePlaylist" pause="false"/>)"));
    EXPECT_FALSE(Music().IsPaused());
    Frames(5);
    EXPECT_GT(LastPeak(), 0.0f);
}

TEST_F(MediaActionsTest, SoundGroupsPauseAndTheEngineSwitchGatesNewSounds) {
    cSoundChannel* drip = mSounds->Play("drip", true);
    cSoundChannel* rain = mSounds->Play("rain", true);
    Frames(2);
    // immediate pauses without running frames. Only drip, in sfx, pauses; rain, in ambient, does
    // not.
    ASSERT_TRUE(Run(R"(<action type="PauseSoundGroup" group="sfx" immediate="true"/>)"));
    EXPECT_TRUE(FmodPaused(drip));
    EXPECT_FALSE(FmodPaused(rain));
    ASSERT_TRUE(Run(R"(<action type="PauseSoundGroup" group="sfx" pause="false" immediate="true"/>)"));
    EXPECT_FALSE(FmodPaused(drip));
    drip->Release(true);
    rain->Release(true);

    ASSERT_TRUE(Run(R"(<action type="EnableSoundEngine" value="false"/>)"));
    EXPECT_FALSE(gSoundEnabled);
    // With the engine off, Play returns null instead of a channel. EnableSoundEngine without a
    // value turns it back on.
    EXPECT_EQ(mSounds->Play("drip", true), nullptr);
    ASSERT_TRUE(Run(R"(<action type="EnableSoundEngine"/>)"));
    EXPECT_TRUE(gSoundEnabled);
}

TEST_F(MediaActionsTest, RunScriptRunsLuaInTheWindowManagersInterpreter) {
    GX50::TScript* lua = GX50::TWindowManager::GetInstance()->GetScript();
    ASSERT_TRUE(Run(R"(<action type="RunScript" script="media_action_result = 6 * 7"/>)"));
    // The variable set by the action is seen by later strings run in the same interpreter.
    ASSERT_TRUE(lua->DoLuaString("assert(media_action_result == 42)"));
    // An error is the interpreter's to log; the list goes on.
    LogCapture log;
    // The error does not stop the list: Run still returns true, the log holds boom, and the second
    // script sets the value to 1.
    EXPECT_TRUE(Run(R"x(<action type="RunScript" script="error('boom')"/>
                         <action type="RunScript" script="media_action_result = 1"/>)x"));
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_TRUE(lua->DoLuaString("assert(media_action_result == 1)"));
}

TEST_F(MediaActionsTest, WebPagesOpenOnlyWhileLinksAreAllowedAndThePublisherPageOnce) {
    auto owned = std::make_unique<GX50::TDesktopRecorder>();
    GX50::TDesktopRecorder* desktop = owned.get();
    // The recorder takes the desktop's place and records each browser call; it is removed at the
    // end.
    GX50::TDesktop::SetInstance(std::move(owned));
    mApp->mPublisherUrl = "https://example.com/thanks";

    ASSERT_TRUE(Run(R"(<action type="OpenURL" url="https://example.com/a"/>)"));
    mApp->mExternalLinksEnabled = false;
    // With external links disabled, this URL is not opened.
    ASSERT_TRUE(Run(R"(<action type="OpenURL" url="https://example.com/b"/>)"));
    // CompleteSurvey opens the publisher page even with links disabled, and only on the first of
    // the two calls.
    ASSERT_TRUE(Run(R"(<action type="CompleteSurvey"/><action type="CompleteSurvey"/>)"));
    mApp->OpenPublisherUrl();  // the shutdown's call finds the page already opened
    EXPECT_EQ(desktop->GetCalls(), (std::vector<std::string>{"OpenBrowser https://example.com/a",
                                                             "OpenBrowser https://example.com/thanks"}));
    GX50::TDesktop::SetInstance(nullptr);
}

} // namespace
