// Channel lifetimes: every order in which holders, owners and the manager let a channel go.
// Run under AddressSanitizer, a use of a freed channel fails the test run.
#include "media/SoundSystem.h"
#include "media/cSoundChannel.h"
#include "support/TestEnv.h"
#include "tests/media/SoundTestBed.h"

#include <algorithm>

namespace {

class ChannelTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        LoadTable(R"(<sound id="short" source="sfx/short.wav" group="sound"/>
                     <sound id="loop" source="sfx/long.wav" group="sound" loop="true"/>
                     <sound id="slow" source="sfx/long.wav" group="sound" loop="true" kill_fade="0.5"/>
                     <sound id="line" source="sfx/long.wav" group="sound" kill_fade="0.2"/>)");
    }
    size_t Listed() const { return mSounds->GetActive().size() + mSounds->GetPending().size(); }
};

TEST_F(ChannelTest, HolderReleasesBeforeTheEndAfterTheEndOrBeforeTheStart) {
    struct Case {
        const char* name;
        const char* id;
        int framesBefore;  // frames played before the release
        bool immediate;
        int framesToGo;    // frames until the manager has let it go
    };
    const Case cases[] = {
        {"while playing, with a fade", "slow", 3, false, 10},  // kill_fade 0.5 s
        {"while playing, at once", "slow", 3, true, 1},
        {"after the end", "short", 8, false, 1},
        {"queued, never started", "loop", 0, false, 1},
        {"queued, at once", "short", 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cSoundChannel* channel = mSounds->Play(c.id, true);
        ASSERT_TRUE(channel);
        Frames(c.framesBefore);
        const FMOD::Channel fmod = channel->GetFmodChannel();
        channel->Release(c.immediate);
        EXPECT_EQ(channel->GetRefCount(), 1);  // the manager's
        int frames = 0;
        while (Listed() > 0 && frames < 40) {
            Frame();
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToGo);
        EXPECT_EQ(Listed(), 0u);
        bool playing = true;
        fmod.isPlaying(&playing);
        EXPECT_FALSE(playing);
    }
}

TEST_F(ChannelTest, QueuedLoopReleasedBeforeItsStartIsNeverHeard) {
    // Music code releases slot tracks the frame they were queued (a saved game restoring slots
    // and then a playlist); the loop must not start with no one left to stop it.
    cSoundChannel* channel = mSounds->Play("loop", true);
    channel->Release(false);
    Frame();
    EXPECT_EQ(Listed(), 0u);
    EXPECT_FLOAT_EQ(LastPeak(), 0.0f);
}

TEST_F(ChannelTest, FinishedChannelWithoutOwnerWaitsForItsHolder) {
    cSoundChannel* channel = mSounds->Play("short", true);
    Frames(8);
    EXPECT_TRUE(channel->IsStopped());
    EXPECT_EQ(Listed(), 1u);
    channel->Play();  // its holder starts it again
    Frame();
    EXPECT_FALSE(channel->IsStopped());
    EXPECT_GT(LastPeak(), 0.1f);
    channel->Release(false);
    Frames(8);
    EXPECT_EQ(Listed(), 0u);
}

TEST_F(ChannelTest, StopAfterACompletedPauseFadeKeepsThatFade) {
    cSoundChannel* channel = mSounds->Play("slow", true);
    Frames(2);
    channel->SetPaused(true, false);
    Frames(12);  // kill_fade 0.5 s done: paused at silence
    ASSERT_TRUE(FmodPaused(channel));
    channel->FadeOut(false);
    EXPECT_TRUE(channel->IsStoppedFlag());
    EXPECT_EQ(Listed(), 1u);
    channel->Release(false);
    Frame();
    EXPECT_EQ(Listed(), 0u);
}

TEST_F(ChannelTest, PauseActsOnlyOnAChangeOfALiveChannelUnlessForced) {
    cSoundChannel* channel = mSounds->Play("loop", true);
    Frame();
    channel->SetPaused(false, true);  // already playing: nothing
    EXPECT_FALSE(channel->IsFadingOut());
    channel->SetPaused(true, true);
    EXPECT_TRUE(FmodPaused(channel));
    EXPECT_FLOAT_EQ(FmodVolume(channel), 0.0f);
    channel->SetPaused(false, true);
    EXPECT_FALSE(FmodPaused(channel));
    EXPECT_FLOAT_EQ(FmodVolume(channel), 1.0f);

    channel->FadeOut(true);  // stopped at once: no longer live
    EXPECT_TRUE(channel->IsFadingOut());
    channel->SetPaused(false, true);
    EXPECT_TRUE(channel->IsFadingOut());
    channel->SetPaused(false, true, true);  // forced
    EXPECT_FALSE(channel->IsFadingOut());
    channel->Release(true);
}

// The owned channel of a scene object: the end event, removal, and the object's lists.
TEST_F(ChannelTest, OwnedChannelsGoInEveryOrder) {
    struct Case {
        const char* name;
        const char* id;
        bool releaseFirst;  // the owner lets go before the end
        bool suspend;       // paused into the owner's suspended list, then its group stopped
    };
    const Case cases[] = {
        {"ends while owned", "short", false, false},
        {"owner releases first", "short", true, false},
        {"suspended, then the group is stopped (cutscene skip)", "line", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cTestSoundOwner owner;
        cSoundChannel* channel = mSounds->Play(c.id, true);
        channel->SetOwner(&owner);
        owner.mPlaying.push_back(channel);
        Frame();
        if (c.releaseFirst) {
            std::erase(owner.mPlaying, channel);
            channel->Release(false);
        }
        if (c.suspend) {
            channel->SetPaused(true, false);
            owner.mSuspended.push_back(channel);
            Frames(2);
            mSounds->StopGroup("sound");
        }
        Frames(8);
        EXPECT_EQ(Listed(), 0u);
        EXPECT_TRUE(owner.mPlaying.empty());
        EXPECT_TRUE(owner.mSuspended.empty());  // nothing left for a later resume to touch
        EXPECT_EQ(owner.mRemoved, c.releaseFirst ? 0 : 1);
        EXPECT_EQ(owner.mEvents, c.releaseFirst ? std::vector<int>{} : std::vector<int>{cSoundOwner::kEventSoundEnd});
    }
}

TEST_F(ChannelTest, ManagerGoesWithChannelsQueuedFadingAndOwned) {
    cSoundChannel* fading = mSounds->Play("slow", true);
    Frame();
    fading->Release(false);
    mSounds->Play("short", true)->Release(false);
    mSounds->Play("short", false)->Release(true);
    cTestSoundOwner owner;
    cSoundChannel* owned = mSounds->Play("loop", true);
    owned->SetOwner(&owner);
    owner.mPlaying.push_back(owned);
    delete mSounds;
    mSounds = new cSoundManager();  // for TearDown
    mApp->mSoundManager = mSounds;
    EXPECT_TRUE(owner.mPlaying.empty());
    EXPECT_EQ(owner.mRemoved, 1);
}

TEST_F(ChannelTest, SystemStartsOnFirstNeedAndLogsItsVersion) {
    ShutdownSoundSystem();
    LogCapture log;
    UpdateSoundSystem();
    ASSERT_NE(gSoundSystem, nullptr);
    EXPECT_TRUE(log.Contains("Sound Engine Version 0x"));
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
    gSoundSystem->getOutput(&output);
    EXPECT_EQ(output, FMOD_OUTPUTTYPE_NOSOUND_NRT);
    InitSoundSystem();  // exists: nothing
    EXPECT_EQ(log.Lines().size(), 1u);
}

} // namespace
