// The sound manager with its channels on the offline mixer: the table, group volumes, fades,
// pauses, group stops, removal and the end event.
#include "framework/TAssetManager.h"
#include "media/SoundSystem.h"
#include "media/TFMODSound.h"
#include "media/cSoundChannel.h"
#include "support/TestEnv.h"
#include "tests/media/SoundTestBed.h"

#include <algorithm>

namespace {

// Eight entries, each covering one case: "short" and "short2" share a source file, "missing" names
// a file that does not exist, "silent" has no source at all, and "fade" and "quick" have play and
// kill fades. Attributes an entry leaves out take the defaults checked in the first test below.
const char* const kTable = R"(
  <sound id="short" source="sfx/short.wav" group="sound"/>
  <sound id="short2" source="sfx/short.wav" group="sound" volume="0.5"/>
  <sound id="loop" source="sfx/long.wav" group="sound" loop="true"/>
  <sound id="voice" source="sfx/long.wav" group="vo" volume="0.8"/>
  <sound id="fade" source="sfx/long.wav" group="sfx" loop="true" play_fade="2" kill_fade="1"/>
  <sound id="quick" source="sfx/long.wav" group="sfx" loop="true" play_fade="1" kill_fade="1"/>
  <sound id="missing" source="sfx/none" group="sound"/>
  <sound id="silent" group="sound"/>
)";

// Every test starts with kTable loaded on top of the shared sound test bed.
class SoundManagerTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        LoadTable(kTable);
    }
    // Looks the channel up by pointer in the active list only. A channel still queued in the
    // pending list is not found here.
    bool IsActive(const cSoundChannel* channel) const {
        const auto& active = mSounds->GetActive();
        return std::find(active.begin(), active.end(), channel) != active.end();
    }
};

// A second table loaded later cannot replace an id that is already known. A repeated id inside one
// table also keeps its first entry. loop="1" counts as true.
TEST_F(SoundManagerTest, ReadsEntriesWithDefaultsAndKeepsTheFirstDefinition) {
    TestEnv::WriteFile(mGame + "/music/music.xml", R"(<root>
      <sound id="short" source="other.wav"/>
      <sound source="noid.wav"/>
      <sound id="theme" source="music/a.wav" group="music" loop="1" play_fade="1.5" kill_fade="2"
             pan="-0.5" pitch="1.2" volume="0.7"/>
      <sound id="theme" source="music/b.wav"/>
    </root>)");
    mSounds->LoadSounds("music/music.xml");

    // "short" sets only source and group, so loop, play_fade, pitch and volume show their
    // defaults.
    const stSoundDesc* shortDesc = mSounds->FindSound("short");
    ASSERT_TRUE(shortDesc);
    EXPECT_EQ(shortDesc->source, "sfx/short.wav");  // "sounds.xml" was loaded first
    EXPECT_FALSE(shortDesc->loop);
    EXPECT_EQ(shortDesc->play_fade, 0.0f);
    EXPECT_EQ(shortDesc->pitch, 1.0f);
    EXPECT_EQ(shortDesc->volume, 1.0f);

    const stSoundDesc* theme = mSounds->FindSound("theme");
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->source, "music/a.wav");
    EXPECT_EQ(theme->group, "music");
    EXPECT_TRUE(theme->loop);
    EXPECT_FLOAT_EQ(theme->play_fade, 1.5f);
    EXPECT_FLOAT_EQ(theme->kill_fade, 2.0f);
    EXPECT_FLOAT_EQ(theme->pan, -0.5f);
    EXPECT_FLOAT_EQ(theme->pitch, 1.2f);
    EXPECT_FLOAT_EQ(theme->volume, 0.7f);
    EXPECT_EQ(mSounds->FindSound("nosuch"), nullptr);
}

// A table that cannot be found gives exactly one log line, naming the path.
TEST_F(SoundManagerTest, MissingTableIsLoggedAndAddsNothing) {
    LogCapture log;
    mSounds->LoadSounds("sounds/none.xml");
    EXPECT_TRUE(log.Contains("sounds/none.xml", "not found"));
    EXPECT_EQ(log.Lines().size(), 1u);
}

// Play returns null for an unknown id, for an entry with no source, and while gSoundEnabled is
// false. In none of these cases does it register a channel in either list.
TEST_F(SoundManagerTest, PlayRefusesUnknownIdsEmptySourcesAndDisabledSound) {
    EXPECT_EQ(mSounds->Play("nosuch", true), nullptr);
    EXPECT_EQ(mSounds->Play("silent", true), nullptr);
    gSoundEnabled = false;
    EXPECT_EQ(mSounds->Play("short", true), nullptr);
    EXPECT_TRUE(mSounds->GetPending().empty());
    EXPECT_TRUE(mSounds->GetActive().empty());
}

// The second argument of Play picks the list. With true, the channel is queued in pending to start
// at the next frame. With false, it goes straight into active but does not start. Both entries
// resolve to the one asset loaded for "sfx/short.wav". A's count of 2 is its holder's reference
// plus the manager's.
TEST_F(SoundManagerTest, EntriesWithOneSourceShareOneSound) {
    cSoundChannel* a = mSounds->Play("short", true);
    cSoundChannel* b = mSounds->Play("short2", false);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetSound(), b->GetSound());
    EXPECT_EQ(a->GetSound(), FindSoundAsset("sfx/short.wav"));
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_EQ(mSounds->GetPending().size(), 1u);
    EXPECT_EQ(mSounds->GetActive().size(), 1u);
    EXPECT_FALSE(b->HasInstance());  // registered, not started
    a->Release(false);
    b->Release(false);
}

// The heard volume is the entry's volume times its group's volume. An unknown group counts as 1,
// so the voice plays at 0.8 × 1 = 0.8.
TEST_F(SoundManagerTest, GroupVolumesMultiplyIntoChannelVolumes) {
    cSoundChannel* voice = mSounds->Play("voice", true);
    cSoundChannel* loop = mSounds->Play("loop", true);
    Frame();
    EXPECT_FLOAT_EQ(FmodVolume(voice), 0.8f);  // no entry for "vo": 1

    struct Case {
        const char* group;
        float volume;
        float stored;       // GetGroupVolume("vo") afterwards
        float voiceVolume;  // heard
    };
    // A value outside 0..1 is not stored and the old 0.5 is re-applied, giving 0.8 × 0.5 = 0.4.
    // The loop sits in group "sound", so it stays at 1 through every case.
    const Case cases[] = {
        {"vo", 0.5f, 0.5f, 0.4f},
        {"vo", 1.5f, 0.5f, 0.4f},   // out of range: not stored, re-applied
        {"vo", -0.1f, 0.5f, 0.4f},
        {"", 0.2f, 0.5f, 0.4f},     // no name: nothing stored, every channel re-applied
        {"vo", 0.0f, 0.0f, 0.0f},
        {"vo", 1.0f, 1.0f, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.volume));
        mSounds->SetGroupVolume(c.group, c.volume);
        EXPECT_FLOAT_EQ(mSounds->GetGroupVolume("vo"), c.stored);
        EXPECT_FLOAT_EQ(FmodVolume(voice), c.voiceVolume);
        EXPECT_FLOAT_EQ(FmodVolume(loop), 1.0f);
    }
    // The loop's volume is 1 × 0.25 = 0.25, and GetEffectiveVolume reports that same product.
    mSounds->SetGroupVolume("sound", 0.25f);
    EXPECT_FLOAT_EQ(FmodVolume(loop), 0.25f);
    EXPECT_FLOAT_EQ(loop->GetEffectiveVolume(), 0.25f);
    EXPECT_FLOAT_EQ(mSounds->GetGroupVolume("nosuch"), 1.0f);
    voice->Release(true);
    loop->Release(true);
}

// The size check is an ASSERT, so a short timeline stops before indexing past its end. Each
// failing frame reports its index.
void ExpectTimeline(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "frame " << i;
}

// The "sfx" group is set to 0.5 before the channel starts, so every step below is scaled by 0.5.
TEST_F(SoundManagerTest, FadesAreVolumeTimelinesPerFrame) {
    mSounds->SetGroupVolume("sfx", 0.5f);
    cSoundChannel* channel = mSounds->Play("fade", true);
    // With a frame step of 0 the queued channel starts but no fade time passes.
    Frame(0.0f);  // started, silent: the fade-in runs from 0
    const FMOD::Channel fmod = channel->GetFmodChannel();
    EXPECT_FLOAT_EQ(FmodVolume(channel), 0.0f);

    // Runs the given number of frames at step dt and samples the raw mixer volume after each one.
    // A failed getVolume would leave the -1.
    auto run = [&](int frames, float dt) {
        std::vector<float> volumes;
        for (int i = 0; i < frames; ++i) {
            Frame(dt);
            float volume = -1.0f;
            fmod.getVolume(&volume);
            volumes.push_back(volume);
        }
        return volumes;
    };
    // play_fade 2 s at group volume 0.5.
    ExpectTimeline(run(5, 0.5f), {0.125f, 0.25f, 0.375f, 0.5f, 0.5f});

    // A ramp of the own volume to 0.2 over 1 s.
    channel->SetVolume(0.2f, 1.0f);
    // The own volume ramps from 1 to 0.2 over 1 s. After 0.25 s it is 1 - 0.8 × 0.25 = 0.8, which
    // heard at × 0.5 gives 0.4. It goes on to 0.3, 0.2 and 0.1.
    ExpectTimeline(run(4, 0.25f), {0.4f, 0.3f, 0.2f, 0.1f});

    // Pause: kill_fade 1 s down to silence, then paused.
    channel->SetVolume(1.0f, 0.0f);
    // The own volume is set back to 1 at once, so the pause fade starts from 0.5. kill_fade 1 s at
    // 0.25 s steps takes off 0.125 per frame, and the mixer is paused once it reaches silence.
    mSounds->PauseSounds(true, "sfx", false);
    ExpectTimeline(run(4, 0.25f), {0.375f, 0.25f, 0.125f, 0.0f});
    EXPECT_TRUE(FmodPaused(channel));
    // Resume: play_fade 2 s.
    mSounds->PauseSounds(false, "sfx", false);
    EXPECT_FALSE(FmodPaused(channel));
    // The resume fade starts from silence: 2 s at 1 s steps gives half and then full group volume,
    // 0.25 then 0.5.
    ExpectTimeline(run(2, 1.0f), {0.25f, 0.5f});

    // Release: kill_fade 1 s, then the manager stops and removes it.
    channel->Release(false);
    // The release takes the same kill_fade ramp. At silence the manager stops the mixer channel
    // and takes it out of the active list.
    ExpectTimeline(run(4, 0.25f), {0.375f, 0.25f, 0.125f, 0.0f});
    bool playing = true;
    fmod.isPlaying(&playing);
    EXPECT_FALSE(playing);
    EXPECT_TRUE(mSounds->GetActive().empty());
}

TEST_F(SoundManagerTest, FadeInThatOvershootsEndsAtFullVolume) {
    cSoundChannel* channel = mSounds->Play("quick", true);
    Frame(0.0f);
    std::vector<float> volumes;
    for (int i = 0; i < 4; ++i) {
        Frame(0.3f);
        volumes.push_back(FmodVolume(channel));
    }
    // play_fade is 1 s at 0.3 s steps, so the fourth frame would give 1.2. It is capped at 1.0.
    ExpectTimeline(volumes, {0.3f, 0.6f, 0.9f, 1.0f});
    channel->Release(true);
}

TEST_F(SoundManagerTest, WithoutPlayFadeTheSoundStartsAtFullVolume) {
    cSoundChannel* channel = mSounds->Play("short2", true);
    Frame(0.0f);
    // Without play_fade the first frame starts the channel at its entry volume of 0.5 (group
    // "sound" is unset, so 1), playing and not paused.
    EXPECT_FLOAT_EQ(FmodVolume(channel), 0.5f);
    EXPECT_TRUE(FmodPlaying(channel));
    EXPECT_FALSE(FmodPaused(channel));
    channel->Release(false);
}

// A channel registered without a start has no instance. SetVolume is ignored whether it is
// immediate or ramped, and the start uses the entry's 0.5.
TEST_F(SoundManagerTest, SetVolumeBeforeTheFirstStartDoesNothing) {
    cSoundChannel* channel = mSounds->Play("short2", false);
    channel->SetVolume(0.1f, 0.0f);
    channel->SetVolume(0.1f, 1.0f);
    EXPECT_FLOAT_EQ(channel->GetVolume(), 0.5f);
    channel->Play();
    EXPECT_FLOAT_EQ(FmodVolume(channel), 0.5f);
    channel->Release(true);
}

// The focus pause records a state for each of three channels, including one still queued, which it
// moves out of pending. A repeat call while mFocusPaused is set records nothing more. The resume
// restores each recorded state, so the channel a script paused stays paused and fading out.
TEST_F(SoundManagerTest, FocusPauseRestoresWhatScriptsHadPaused) {
    cSoundChannel* music = mSounds->Play("loop", true);
    cSoundChannel* paused = mSounds->Play("fade", true);
    Frames(10);
    mSounds->PauseSounds(true, "sfx", true);  // a script pauses one of them
    ASSERT_TRUE(FmodPaused(paused));
    cSoundChannel* queued = mSounds->Play("short", true);  // not started yet at the focus loss

    const bool immediate = true;
    mSounds->PauseAll(true, immediate, true);
    EXPECT_TRUE(mSounds->mFocusPaused);
    EXPECT_TRUE(FmodPaused(music));
    EXPECT_TRUE(FmodPaused(paused));
    EXPECT_EQ(mSounds->GetSavedPauseStates().size(), 3u);
    EXPECT_TRUE(mSounds->GetPending().empty());  // the queued one was taken out and paused
    mSounds->PauseAll(true, immediate, true);      // repeated: nothing
    EXPECT_EQ(mSounds->GetSavedPauseStates().size(), 3u);
    Frames(3);

    mSounds->PauseAll(false, immediate, false);
    EXPECT_FALSE(FmodPaused(music));
    EXPECT_FLOAT_EQ(FmodVolume(music), 1.0f);
    EXPECT_TRUE(FmodPaused(paused));
    EXPECT_TRUE(paused->IsFadingOut());
    EXPECT_TRUE(mSounds->GetSavedPauseStates().empty());
    // Each channel is released at once. One frame then lets the manager empty its active list.
    for (cSoundChannel* channel : {music, paused, queued}) channel->Release(true);
    Frame();
    EXPECT_TRUE(mSounds->GetActive().empty());
}

// StopGroup stops only the non-looping channels of the named group. The loop in "sound" and the
// voice in "vo" keep playing. A queued channel of the group is dropped from pending, so it never
// gets an instance.
TEST_F(SoundManagerTest, GroupStopSparesLoopingSounds) {
    cSoundChannel* oneShot = mSounds->Play("short", true);
    cSoundChannel* looping = mSounds->Play("loop", true);
    cSoundChannel* voice = mSounds->Play("voice", true);
    Frame();
    cSoundChannel* queued = mSounds->Play("short2", true);
    mSounds->StopGroup("sound");
    EXPECT_TRUE(oneShot->IsStopped());
    EXPECT_FALSE(looping->IsStopped());
    EXPECT_FALSE(voice->IsStopped());
    // The queued one of the group never starts.
    EXPECT_TRUE(mSounds->GetPending().empty());
    Frame();
    EXPECT_FALSE(queued->HasInstance());
    // Without an owner the stopped channel waits for its holder.
    EXPECT_TRUE(IsActive(oneShot));
    // With no owner, a stopped channel stays in active until its holder releases it. Two frames
    // then clear the list.
    for (cSoundChannel* channel : {oneShot, looping, voice, queued}) channel->Release(false);
    Frames(2);
    EXPECT_TRUE(mSounds->GetActive().empty());
}

// A source file that cannot be found still yields a channel, and after one frame that channel
// reads as stopped.
TEST_F(SoundManagerTest, MissingFileGivesAChannelThatFinishesAtOnce) {
    cSoundChannel* channel = mSounds->Play("missing", true);
    ASSERT_TRUE(channel);
    Frame();
    EXPECT_TRUE(channel->IsStopped());
    channel->Release(false);
    Frame();
    EXPECT_TRUE(mSounds->GetActive().empty());
}

// While sound is disabled, a frame leaves the queued channel in pending. The first frame after
// sound is enabled again starts it.
TEST_F(SoundManagerTest, DisabledSoundFreezesTheUpdate) {
    cSoundChannel* channel = mSounds->Play("short", true);
    gSoundEnabled = false;
    Frame();
    EXPECT_EQ(mSounds->GetPending().size(), 1u);
    gSoundEnabled = true;
    Frame();
    EXPECT_TRUE(FmodPlaying(channel));
    channel->Release(true);
}

// "OnSoundEnd" reaches the owner once, before the manager lets the channel go.
TEST_F(SoundManagerTest, OwnerHearsTheEndOnceAndForgetsTheChannel) {
    // The owner receives exactly one end event and one removal call, and the removal takes the
    // channel out of mPlaying. Only after that does the manager drop the channel.
    cTestSoundOwner owner;
    cSoundChannel* channel = mSounds->Play("short", true);
    channel->SetOwner(&owner);
    owner.mPlaying.push_back(channel);
    Frames(8);  // 0.4 s: well past the 0.1 s sound
    EXPECT_EQ(owner.mEvents, std::vector<int>{cSoundOwner::kEventSoundEnd});
    EXPECT_EQ(owner.mRemoved, 1);
    EXPECT_TRUE(owner.mPlaying.empty());
    EXPECT_TRUE(mSounds->GetActive().empty());
}

// Calling Play from inside the end event keeps the channel. Two restarts give three ends, and the
// removal comes once, after the last end that does not restart.
TEST_F(SoundManagerTest, OwnerThatRestartsItsSoundOnTheEndKeepsIt) {
    cTestSoundOwner owner;
    cSoundChannel* channel = mSounds->Play("short", true);
    channel->SetOwner(&owner);
    owner.mPlaying.push_back(channel);
    int restarts = 0;
    owner.mOnEvent = [&] {
        if (restarts++ < 2) channel->Play();
    };
    Frames(20);
    EXPECT_EQ(owner.mEvents.size(), 3u);  // each playback's end, once
    EXPECT_EQ(owner.mRemoved, 1);
    EXPECT_TRUE(mSounds->GetActive().empty());
}

// An owner that releases the channel inside its own end event gets no removal call. The manager
// still drops the channel.
TEST_F(SoundManagerTest, OwnerThatReleasesOnTheEndIsNotCalledBack) {
    cTestSoundOwner owner;
    cSoundChannel* channel = mSounds->Play("short", true);
    channel->SetOwner(&owner);
    owner.mPlaying.push_back(channel);
    owner.mOnEvent = [&] {
        std::erase(owner.mPlaying, channel);
        channel->Release(false);
    };
    Frames(8);
    EXPECT_EQ(owner.mEvents.size(), 1u);
    EXPECT_EQ(owner.mRemoved, 0);
    EXPECT_TRUE(mSounds->GetActive().empty());
}

} // namespace
