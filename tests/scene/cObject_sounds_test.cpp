// Sounds of a scene object on the offline mixer: starting, queueing, restarting, delays,
// suspension, the location events, restored sounds and the sound actions.
#include "ObjectTestSupport.h"
#include "RuntimeTestSupport.h"

#include "core/cSaveDocument.h"
#include "framework/TAssetManager.h"
#include "framework/TPathResolver.h"
#include "framework/audio/TMixer.h"
#include "media/SoundSystem.h"
#include "media/cSoundChannel.h"
#include "media/cSoundManager.h"
#include "script/EventNames.h"
#include "script/ExecuteActions.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Each test gets a fresh game folder holding a 0.1 s and a 1.0 s WAV, plus four sound ids that
// differ by loop flag and group. Output is set to FMOD's no-sound non-realtime mode, so audio
// advances only when Frame mixes offline. The tree is r with children o and p, activated, and o is
// the object under test.
class ObjectSounds : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter gives each test in the process its own temporary folder.
        static int counter = 0;
        game = TestEnv::MakeTempDir("objsound" + std::to_string(counter++));
        ASSERT_TRUE(TestEnv::WriteWav(game + "/assets/sfx/short.wav", 0.1));
        ASSERT_TRUE(TestEnv::WriteWav(game + "/assets/sfx/long.wav", 1.0));
        // "loop" is the only looping id and "voice" the only one outside the "sound" group;
        // "long", "loop" and "voice" share one file.
        TestEnv::WriteFile(game + "/sounds/sounds.xml", R"(<root>
  <sound id="short" source="sfx/short.wav" group="sound"/>
  <sound id="long" source="sfx/long.wav" group="sound"/>
  <sound id="loop" source="sfx/long.wav" group="sound" loop="true"/>
  <sound id="voice" source="sfx/long.wav" group="vo"/>
</root>)");
        // The game folder must be set before LoadSounds so the "sfx/..." sources resolve against
        // it; TearDown puts the data folder back.
        GX50::TPathResolver::SetGameFolder(game);
        SetSoundSystemOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
        InitSoundSystem();
        ASSERT_NE(gSoundSystem, nullptr);
        gSoundEnabled = true;
        sounds = new cSoundManager();
        // Objects reach the manager through the app, so it is registered there before any object
        // plays.
        env.app.mSoundManager = sounds;
        sounds->LoadSounds("sounds/sounds.xml");
        root = ObjectTest::Parse(R"(<root><object name="r"><object name="o"/><object name="p"/></object></root>)");
        root->Activate();
        o = root->FindChild("o", false);
    }
    void TearDown() override {
        // Holders first: their channels point into the manager's table.
        root.reset();
        delete sounds;
        env.app.mSoundManager = nullptr;
        // After the holders and the manager are gone, the asset cache is cleared, the sound system
        // shut down and output set back to autodetect for later tests.
        GX50::TAssetManager::GetInstance()->Clear();
        ShutdownSoundSystem();
        SetSoundSystemOutput(FMOD_OUTPUTTYPE_AUTODETECT);
        GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
    }
    // Updates the tree and then the manager by dt, then mixes dt seconds of stereo audio: dt times
    // kOfflineRate sample frames, truncated, two floats each.
    void Frame(float dt = 0.05f) {
        root->Update(dt);
        sounds->Update(dt);
        std::vector<float> out(size_t(dt * GX50::TMixer::kOfflineRate) * 2);
        ASSERT_TRUE(gSoundSystem->getMixer()->MixOffline(out.data(), out.size() / 2));
    }
    void Frames(int count, float dt = 0.05f) {
        for (int i = 0; i < count; ++i) Frame(dt);
    }
    // Starts from false, so a failed FMOD query reads as not playing.
    static bool Playing(const cSoundChannel* c) {
        bool playing = false;
        c->GetFmodChannel().isPlaying(&playing);
        return playing;
    }
    static bool Paused(const cSoundChannel* c) {
        bool paused = false;
        c->GetFmodChannel().getPaused(&paused);
        return paused;
    }
    // Counts o's playing channels with this id; queued copies of the same id each count.
    size_t Channels(const std::string& id) const {
        size_t n = 0;
        for (const cSoundChannel* c : o->GetPlayingSounds()) n += c->GetId() == id;
        return n;
    }

    ObjectTest::Env env;
    std::string game;
    cSoundManager* sounds = nullptr;
    std::unique_ptr<cObject> root;
    cObject* o = nullptr;
};

TEST_F(ObjectSounds, ASecondPlayOfAPlayingSoundNeedsTheQueueFlag) {
    // The argument order, as used across these tests, is id, play (false stops), queue, delay and
    // restart.
    o->PlaySound("long", true, false, 0.0f, false);
    Frame();
    ASSERT_EQ(Channels("long"), 1u);
    cSoundChannel* first = o->GetPlayingSounds()[0];
    EXPECT_TRUE(Playing(first));

    // Without the queue flag a second play of a playing id adds nothing; with it a second channel
    // starts.
    o->PlaySound("long", true, false, 0.0f, false);
    EXPECT_EQ(Channels("long"), 1u);
    o->PlaySound("long", true, true, 0.0f, false);
    EXPECT_EQ(Channels("long"), 2u);

    // Restart starts the first channel of the id again from its beginning.
    Frames(4);
    // After four more 0.05 s frames the first channel is about 0.2 s in, so a restart brings its
    // play time below that.
    const float before = first->GetPlayTime();
    o->PlaySound("long", true, false, 0.0f, true);
    EXPECT_EQ(Channels("long"), 2u);
    EXPECT_LT(first->GetPlayTime(), before);

    // Unknown ids give nothing.
    o->PlaySound("nothing", true, true, 0.0f, false);
    EXPECT_EQ(o->GetPlayingSounds().size(), 2u);

    // Play false stops every channel of the id; one frame later the manager has dropped them as
    // well.
    o->PlaySound("long", false, false, 0.0f, false);
    EXPECT_EQ(Channels("long"), 0u);
    Frame();
    EXPECT_TRUE(sounds->GetActive().empty());
}

TEST_F(ObjectSounds, AnEndedSoundStartsAgainOnTheSameChannel) {
    o->PlaySound("short", true, false, 0.0f, false);
    Frame();
    cSoundChannel* channel = o->GetPlayingSounds().at(0);
    // Still in the list between its end and the manager's removal: played again, not doubled.
    channel->StopPlayback();
    o->PlaySound("short", true, false, 0.0f, false);
    EXPECT_EQ(Channels("short"), 1u);
    EXPECT_TRUE(Playing(channel));
}

TEST_F(ObjectSounds, DelayedSoundsWaitForTheirTime) {
    // A delay of 0.5 s puts the sound on the delayed list instead of starting it. Nine frames of
    // 0.05 s make 0.45 s, still waiting; two more make 0.55 s, and it starts.
    o->PlaySound("short", true, true, 0.5f, false);
    EXPECT_TRUE(o->GetPlayingSounds().empty());
    ASSERT_EQ(o->GetDelayedSounds().size(), 1u);
    Frames(9, 0.05f);
    EXPECT_TRUE(o->GetPlayingSounds().empty());
    Frames(2, 0.05f);
    EXPECT_EQ(Channels("short"), 1u);
    EXPECT_TRUE(o->GetDelayedSounds().empty());

    // A stop takes a waiting one out as well.
    o->PlaySound("long", true, true, 1.0f, false);
    o->PlaySound("long", false, false, 0.0f, false);
    EXPECT_TRUE(o->GetDelayedSounds().empty());
}

TEST_F(ObjectSounds, WithTheEngineOffOnlyLoopingSoundsStart) {
    // With the manager's mEnabled off, a plain sound does not start, but a looping one does.
    sounds->mEnabled = false;
    o->PlaySound("short", true, false, 0.0f, false);
    EXPECT_TRUE(o->GetPlayingSounds().empty());
    o->PlaySound("loop", true, false, 0.0f, false);
    EXPECT_EQ(Channels("loop"), 1u);
}

TEST_F(ObjectSounds, LoopingSoundsFollowLeavingAndEnteringTheLocation) {
    o->PlaySound("loop", true, false, 0.0f, false);
    o->PlaySound("long", true, false, 0.0f, false);
    Frame();
    cSoundChannel* loop = o->GetPlayingSounds()[0];
    cSoundChannel* plain = o->GetPlayingSounds()[1];
    // Leaving the location stops only the looping channel; the plain one keeps playing, and
    // entering starts the loop again.
    root->FireEvent(EventType::OnLeaveLocation, true);
    EXPECT_FALSE(Playing(loop));
    EXPECT_TRUE(Playing(plain));
    root->FireEvent(EventType::OnEnterLocation, true);
    EXPECT_TRUE(Playing(loop));
}

TEST_F(ObjectSounds, SuspendedSoundsResumeAndVoiceIsLeftAlone) {
    o->PlaySound("long", true, false, 0.0f, false);
    o->PlaySound("voice", true, false, 0.0f, false);
    Frame();
    // Suspension takes only "long"; the "voice" channel is in the "vo" group and is left alone.
    root->SuspendSounds();
    ASSERT_EQ(o->GetSuspendedSounds().size(), 1u);
    EXPECT_EQ(o->GetSuspendedSounds()[0]->GetId(), "long");
    Frames(3);
    EXPECT_TRUE(Paused(o->GetSuspendedSounds()[0]));
    cSoundChannel* suspended = o->GetSuspendedSounds()[0];
    // Resuming empties the suspended list, and after a few frames the channel is no longer paused.
    root->ResumeSuspendedSounds();
    EXPECT_TRUE(o->GetSuspendedSounds().empty());
    Frames(3);
    EXPECT_FALSE(Paused(suspended));
}

TEST_F(ObjectSounds, AGroupStopDuringASuspensionLeavesNoFreedChannelBehind) {
    o->PlaySound("long", true, false, 0.0f, false);
    Frame();
    root->SuspendSounds();
    ASSERT_EQ(o->GetSuspendedSounds().size(), 1u);
    // A skipped cutscene stops the group: the manager removes the finished, owned channel.
    sounds->StopGroup("sound");
    Frames(3);
    EXPECT_TRUE(sounds->GetActive().empty());
    EXPECT_TRUE(o->GetPlayingSounds().empty());
    EXPECT_TRUE(o->GetSuspendedSounds().empty());
    // Nothing left to resume, and nothing freed touched (the sanitizer build checks).
    root->ResumeSuspendedSounds();
    root->StopSounds();
}

TEST_F(ObjectSounds, RestoredSoundsStartAtActivation) {
    // mSaveSounds makes SaveState write the object's playing sounds, which are stored as ids.
    sounds->mSaveSounds = true;
    o->PlaySound("loop", true, false, 0.0f, false);
    Frame();
    cSaveDocument saved;
    root->SaveState(saved);
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    ASSERT_TRUE(saved.Serialize("objects", &bytes, &size));
    cSaveDocument doc;
    ASSERT_TRUE(doc.Parse(bytes, size, "objects"));

    auto restored = ObjectTest::Parse(R"(<root><object name="r"><object name="o"/><object name="p"/></object></root>)");
    // Loading only records "loop" as pending; nothing plays until the restored tree is activated.
    restored->LoadState(doc);
    cObject* ro = restored->FindChild("o", false);
    EXPECT_EQ(ro->GetPendingSounds(), (std::vector<std::string>{"loop"}));
    EXPECT_TRUE(ro->GetPlayingSounds().empty());
    restored->Activate();
    EXPECT_TRUE(ro->GetPendingSounds().empty());
    ASSERT_EQ(ro->GetPlayingSounds().size(), 1u);
    EXPECT_EQ(ro->GetPlayingSounds()[0]->GetId(), "loop");
    restored.reset();
}

TEST_F(ObjectSounds, SoundActionsPlayStopAndPause) {
    // Two PlaySound actions with multiple="false" on the same id give one channel, like a second
    // play without the queue flag.
    RuntimeTest::Actions play(R"(<a><action type="PlaySound" object="o" sound_id="long" multiple="false"/>
                                    <action type="PlaySound" object="o" sound_id="long" multiple="false"/></a>)");
    EXPECT_TRUE(ExecuteActions(root.get(), play.list, EventType::OnMouseClick));
    Frame();
    ASSERT_EQ(Channels("long"), 1u);
    cSoundChannel* channel = o->GetPlayingSounds()[0];

    RuntimeTest::Actions pause(R"(<a><action type="PauseSounds" object="o"/></a>)");
    EXPECT_TRUE(ExecuteActions(root.get(), pause.list, EventType::OnMouseClick));
    Frames(3);
    EXPECT_TRUE(Paused(channel));
    // PauseSounds with pause="false" resumes the channels it paused.
    RuntimeTest::Actions resume(R"(<a><action type="PauseSounds" object="o" pause="false"/></a>)");
    EXPECT_TRUE(ExecuteActions(root.get(), resume.list, EventType::OnMouseClick));
    Frames(3);
    EXPECT_FALSE(Paused(channel));

    // StopSounds empties the object's list at once; the manager's active list is empty after the
    // next frame.
    RuntimeTest::Actions stop(R"(<a><action type="StopSounds" object="o"/></a>)");
    EXPECT_TRUE(ExecuteActions(root.get(), stop.list, EventType::OnMouseClick));
    EXPECT_TRUE(o->GetPlayingSounds().empty());
    Frame();
    EXPECT_TRUE(sounds->GetActive().empty());
}

TEST_F(ObjectSounds, AnObjectDeletedWhileItsSoundsPlayLetsThemGo) {
    o->PlaySound("long", true, false, 0.0f, false);
    Frame();
    // Deleting o while its sound plays must release the channel, so the manager's list is empty
    // after a few frames.
    delete root->RemoveChild(o);
    o = nullptr;
    Frames(3);
    EXPECT_TRUE(sounds->GetActive().empty());
}

} // namespace
