/*
 * Drives TMixer with offline output over a temporary game folder of generated sounds, mixing set
 * numbers of frames on demand and checking both the samples and the state of handles. MixerTest
 * writes the fixtures and points the path resolver at them in SetUp, then restores the data folder
 * in TearDown. Its helpers load a sound, start it paused before unpausing it, and mix into buffers
 * prefilled with 99. The tests cover fades, volume ramps, the ends of one-shot and looping sounds,
 * handles made stale by stop, steal, release or close, resampling, file failures and streaming in
 * several formats. A last test uses silent output, where only Update moves time forward.
 */
#include "framework/TPathResolver.h"
#include "framework/audio/TMixer.h"
#include "support/TestEnv.h"
#include "tests/framework/audio/AudioFixtures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

using GX50::TMixer;
using GX50::TMixerHandle;
using namespace AudioFixtures;

namespace {

// The mixer's own rate, so dc.wav plays without resampling and its samples come out unchanged;
// kRamp is the length of a fade in frames.
constexpr int kRate = TMixer::kOfflineRate;
constexpr int kRamp = TMixer::kOfflineRampFrames;
constexpr int kDcFrames = 4800;  // 0.1 s
// tone.wav holds 11025 frames at 44100 Hz, which is 0.25 s; at 48 kHz that quarter second is 12000
// frames.
constexpr int kToneFrames = 12000;

// An offline mixer over a game folder of generated sounds.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        mGame = TestEnv::MakeTempDir("mixer");
        // A constant 0.5 at the mixer's rate comes out exactly 0.5 times the volume.
        ASSERT_TRUE(WriteSound(mGame + "/assets/sfx/dc.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, kRate, 1, kDcFrames, 0.5f, kConstant));
        // A different rate and channel count from the mixer, so playback must resample. At
        // amplitude 0.5 the sine's RMS is 0.5 / sqrt(2), about 0.354.
        ASSERT_TRUE(WriteSound(mGame + "/assets/sfx/tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 11025, 0.5f, kSine));
        // Contents no decoder can read, expected to give kFileUnreadable, not kFileNotFound.
        TestEnv::WriteFile(mGame + "/assets/sfx/corrupt.wav", "RIFF\x10\0\0\0WAVEfmt garbage that is no sound");
        TestEnv::WriteFile(mGame + "/assets/sfx/text.ogg", "just some text\n");
        // The resolver's game folder is shared state; TearDown puts the data folder back so later
        // tests find their files.
        GX50::TPathResolver::SetGameFolder(mGame);
        // 32 channels, which the stealing test relies on.
        ASSERT_EQ(mMixer.Open(TMixer::kOutputOffline, 32), TMixer::kOk);
    }
    void TearDown() override { GX50::TPathResolver::SetGameFolder(TestEnv::DataDir()); }

    // The loop mode is set on the sound after creation, so it applies to channels started later.
    TMixerHandle Load(const std::string& name, bool loop = false, bool stream = false) {
        TMixerHandle sound;
        EXPECT_EQ(mMixer.CreateSound(name, stream, sound), TMixer::kOk) << name;
        mMixer.SetSoundLoop(sound, loop);
        return sound;
    }
    // Volume is set while the channel is still paused, so the first mixed frame is already at that
    // volume with no fade-in.
    TMixerHandle Start(TMixerHandle sound, float volume = 1.0f) {
        TMixerHandle channel;
        EXPECT_EQ(mMixer.Play(sound, true, channel), TMixer::kOk);
        mMixer.SetVolume(channel, volume);
        mMixer.SetPaused(channel, false);
        return channel;
    }
    std::vector<float> Mix(size_t frames) {
        // Prefilled with 99 so any sample the mixer fails to write shows up in the comparisons.
        std::vector<float> out(frames * 2, 99.0f);
        EXPECT_TRUE(mMixer.MixOffline(out.data(), frames));
        return out;
    }
    bool Playing(TMixerHandle channel) {
        // The result code is ignored; an invalid handle still leaves playing false, as the
        // stale-handle test checks.
        bool playing = true;
        mMixer.IsPlaying(channel, playing);
        return playing;
    }

    std::string mGame;
    TMixer mMixer;
};

TEST_F(MixerTest, PausedStartIsSilentAndCountsAsPlaying) {
    const TMixerHandle dc = Load("sfx/dc.wav");
    TMixerHandle channel;
    ASSERT_EQ(mMixer.Play(dc, true, channel), TMixer::kOk);
    std::vector<float> out = Mix(2048);
    EXPECT_EQ(Peak(out, 0, 2048), 0.0f);
    EXPECT_TRUE(Playing(channel));
    bool paused = false;
    EXPECT_EQ(mMixer.GetPaused(channel, paused), TMixer::kOk);
    EXPECT_TRUE(paused);

    // It held its place while paused: unpaused, it plays its whole length after a fade-in.
    mMixer.SetPaused(channel, false);
    // Covers the whole sound plus 1000 frames of silence. AudibleFrames equals kDcFrames only if
    // no frame was used up while paused.
    out = Mix(kDcFrames + 1000);
    // out[2] is the left sample of frame 1, early in the fade-in.
    EXPECT_GT(out[2], 0.0f);
    EXPECT_LT(out[2], 0.01f);  // ramps up from silence, no click
    // Frame kRamp, the first after the fade-in, at full level.
    EXPECT_FLOAT_EQ(out[2 * kRamp], 0.5f);
    EXPECT_EQ(AudibleFrames(out), size_t(kDcFrames));
}

TEST_F(MixerTest, VolumeScalesTheOutputAndRampsOverOneBuffer) {
    const TMixerHandle dc = Load("sfx/dc.wav", true);
    const TMixerHandle channel = Start(dc, 1.0f);
    std::vector<float> out = Mix(256);
    // Full level on frame 0 because Start set the volume before unpausing.
    EXPECT_FLOAT_EQ(out[0], 0.5f);  // a fresh start is at its volume at once
    EXPECT_FLOAT_EQ(out[1], 0.5f);

    float previous = 1.0f;
    for (const float volume : {0.5f, 0.25f, 0.0f, 1.0f, 0.8f}) {
        // Many changes within a frame: only the last counts.
        mMixer.SetVolume(channel, 0.1f);
        mMixer.SetVolume(channel, volume);
        // One ramp of kRamp frames plus a steady tail of 64 frames to check the settled level.
        out = Mix(kRamp + 64);
        // Half way through the ramp the gain lies between the old and the new volume.
        const float middle = out[2 * (kRamp / 2)];
        // Example: going from 1.0 to 0.5, the expected sample is 0.5 × (1.0 + 0.5) / 2 = 0.375.
        EXPECT_NEAR(middle, 0.5f * (previous + volume) / 2.0f, 0.01f) << volume;
        EXPECT_FLOAT_EQ(out[2 * (kRamp + 10)], 0.5f * volume) << volume;
        EXPECT_FLOAT_EQ(out[2 * (kRamp + 10) + 1], 0.5f * volume) << volume;
        previous = volume;
    }
    float volume = 0.0f;
    EXPECT_EQ(mMixer.GetVolume(channel, volume), TMixer::kOk);
    // The 0.1 set just before each real volume never sticks, so the last volume, 0.8, is what is
    // read back.
    EXPECT_FLOAT_EQ(volume, 0.8f);

    // Nonsense volumes are silence, not a poisoned mix.
    mMixer.SetVolume(channel, std::nanf(""));
    out = Mix(kRamp + 16);
    // Frame kRamp + 1, past the fade toward the NaN volume, must be exact silence.
    EXPECT_EQ(out[2 * kRamp + 2], 0.0f);
}

TEST_F(MixerTest, OneShotFreesItsChannelWhenItEnds) {
    const TMixerHandle dc = Load("sfx/dc.wav");
    const TMixerHandle channel = Start(dc);
    // Leaves exactly 100 frames of the sound, so the next mix must hold 100 audible frames and
    // then free the channel.
    Mix(kDcFrames - 100);
    EXPECT_TRUE(Playing(channel));
    EXPECT_EQ(mMixer.CountPlaying(), 1);
    const std::vector<float> out = Mix(1000);
    EXPECT_EQ(AudibleFrames(out), 100u);
    EXPECT_FALSE(Playing(channel));
    EXPECT_EQ(mMixer.CountPlaying(), 0);
    // Every call through the finished handle fails quietly.
    EXPECT_EQ(mMixer.SetVolume(channel, 1.0f), TMixer::kInvalidHandle);
    EXPECT_EQ(mMixer.SetPaused(channel, true), TMixer::kInvalidHandle);
    EXPECT_EQ(mMixer.Stop(channel), TMixer::kInvalidHandle);
}

// One channel, so the second Play must reuse the first channel's index; the old handle must still
// be told apart from the new one.
TEST_F(MixerTest, StaleHandleNeverReachesTheNewerSoundOnItsChannel) {
    TMixer one;
    ASSERT_EQ(one.Open(TMixer::kOutputOffline, 1), TMixer::kOk);
    TMixerHandle dc;
    ASSERT_EQ(one.CreateSound("sfx/dc.wav", false, dc), TMixer::kOk);
    one.SetSoundLoop(dc, true);
    TMixerHandle first, second;
    ASSERT_EQ(one.Play(dc, false, first), TMixer::kOk);
    ASSERT_EQ(one.Stop(first), TMixer::kOk);
    ASSERT_EQ(one.Play(dc, false, second), TMixer::kOk);
    ASSERT_EQ(second.index, first.index);  // the same channel, taken over

    EXPECT_EQ(one.Stop(first), TMixer::kInvalidHandle);
    EXPECT_EQ(one.SetVolume(first, 0.0f), TMixer::kInvalidHandle);
    EXPECT_EQ(one.SetPaused(first, true), TMixer::kInvalidHandle);
    bool playing = true;
    EXPECT_EQ(one.IsPlaying(first, playing), TMixer::kInvalidHandle);
    EXPECT_FALSE(playing);

    std::vector<float> out(2048 * 2);
    ASSERT_TRUE(one.MixOffline(out.data(), 2048));
    // Frame 2000 still at 0.5: none of the calls through the stale handle, SetVolume to 0 among
    // them, reached the newer sound.
    EXPECT_FLOAT_EQ(out[2 * 2000], 0.5f);
    EXPECT_EQ(one.IsPlaying(second, playing), TMixer::kOk);
    EXPECT_TRUE(playing);
}

TEST_F(MixerTest, LoopingSampleKeepsPlayingWithoutGaps) {
    const TMixerHandle dc = Load("sfx/dc.wav", true);
    const TMixerHandle channel = Start(dc);
    // Ten passes of the loop plus 7 odd frames. Every sample of both channels must be 0.5, so
    // there is no gap or fade at any loop seam.
    const std::vector<float> out = Mix(kDcFrames * 10 + 7);
    EXPECT_TRUE(Playing(channel));
    for (size_t i = 0; i < out.size(); ++i) ASSERT_FLOAT_EQ(out[i], 0.5f) << "sample " << i;

    // The loop mode belongs to the playback: turning it off later does not end this one.
    mMixer.SetSoundLoop(dc, false);
    Mix(kDcFrames * 2);
    EXPECT_TRUE(Playing(channel));
}

TEST_F(MixerTest, ResamplesToTheMixerRate) {
    // A quarter second at 44.1 kHz lasts a quarter second at 48 kHz.
    const TMixerHandle tone = Load("sfx/tone.wav");
    Start(tone);
    const std::vector<float> out = Mix(kToneFrames + 2000);
    EXPECT_NEAR(double(AudibleFrames(out)), 12000.0, 30.0);
    EXPECT_NEAR(Rms(out, 1000, 11000), 0.5 / std::sqrt(2.0), 0.01);
}

TEST_F(MixerTest, FortySoundsOnThirtyTwoChannelsStealTheOldestOneShots) {
    const TMixerHandle loop = Load("sfx/dc.wav", true);
    const TMixerHandle shot = Load("sfx/tone.wav");
    std::vector<TMixerHandle> channels;
    // Forty starts on 32 channels force eight steals. The looping channel is kept, so the eight
    // oldest one-shots, indexes 1 to 8, lose their channels.
    channels.push_back(Start(loop));  // the oldest of all, but looping: never taken
    for (int i = 1; i < 40; ++i) {
        channels.push_back(Start(shot));
        ASSERT_FALSE(channels.back().IsNull()) << i;
    }
    EXPECT_EQ(mMixer.CountPlaying(), 32);
    EXPECT_TRUE(Playing(channels[0]));
    for (int i = 1; i <= 8; ++i) EXPECT_FALSE(Playing(channels[size_t(i)])) << i;
    for (int i = 9; i < 40; ++i) EXPECT_TRUE(Playing(channels[size_t(i)])) << i;
    // A stolen handle does not reach the sound that took its channel.
    EXPECT_EQ(mMixer.Stop(channels[1]), TMixer::kInvalidHandle);
    // The stolen handle's failed Stop leaves all 32 channels playing.
    EXPECT_EQ(mMixer.CountPlaying(), 32);
    Mix(256);
}

TEST_F(MixerTest, ChannelsAllLoopingRefuseAnotherSound) {
    TMixer two;
    ASSERT_EQ(two.Open(TMixer::kOutputOffline, 2), TMixer::kOk);
    TMixerHandle dc, channel;
    ASSERT_EQ(two.CreateSound("sfx/dc.wav", false, dc), TMixer::kOk);
    two.SetSoundLoop(dc, true);
    ASSERT_EQ(two.Play(dc, false, channel), TMixer::kOk);
    ASSERT_EQ(two.Play(dc, false, channel), TMixer::kOk);
    // Both channels hold looping sounds, which are never stolen, so the third Play fails and
    // leaves the output handle null.
    EXPECT_EQ(two.Play(dc, false, channel), TMixer::kNoFreeChannel);
    EXPECT_TRUE(channel.IsNull());
    EXPECT_EQ(two.CountPlaying(), 2);
}

TEST_F(MixerTest, MissingOrCorruptFilesFailWithoutACrash) {
    struct Case {
        const char* name;
        TMixer::Result result;
        bool logged;
    };
    const Case cases[] = {
        {"sfx/missing.wav", TMixer::kFileNotFound, false},  // callers try several names
        {"sfx/corrupt.wav", TMixer::kFileUnreadable, true},
        {"sfx/text.ogg", TMixer::kFileUnreadable, true},
        {"sfx", TMixer::kFileNotFound, true},                // a folder: refused by TFile, which says so
        {"../outside.wav", TMixer::kFileNotFound, true},     // refused by the resolver, which says so
    };
    for (const Case& c : cases) {
        LogCapture log;
        // Prefilled with a non-null value, so IsNull after a failure shows that CreateSound
        // cleared it.
        TMixerHandle sound{7, 7};
        EXPECT_EQ(mMixer.CreateSound(c.name, false, sound), c.result) << c.name;
        EXPECT_TRUE(sound.IsNull()) << c.name;
        EXPECT_EQ(log.Lines().size(), c.logged ? 1u : 0u) << c.name;
        if (c.result == TMixer::kFileUnreadable) {
            EXPECT_TRUE(log.Contains(c.name)) << c.name;
        }

        // The null sound plays nothing and its channel is finished at once.
        TMixerHandle channel;
        EXPECT_EQ(mMixer.SetSoundLoop(sound, true), TMixer::kInvalidHandle);
        EXPECT_EQ(mMixer.Play(sound, true, channel), TMixer::kInvalidHandle);
        EXPECT_EQ(mMixer.SetVolume(channel, 1.0f), TMixer::kInvalidHandle);
        EXPECT_EQ(mMixer.SetPaused(channel, false), TMixer::kInvalidHandle);
        EXPECT_FALSE(Playing(channel));
        // No channel was started, so the mix is silent.
        EXPECT_EQ(Peak(Mix(512), 0, 512), 0.0f);
    }
}

TEST_F(MixerTest, ReleasingASoundStopsItsChannelsAndStalesItsHandle) {
    const TMixerHandle dc = Load("sfx/dc.wav", true);
    const TMixerHandle tone = Load("sfx/tone.wav", true);
    const TMixerHandle a = Start(dc), b = Start(dc), c = Start(tone);
    Mix(128);
    EXPECT_EQ(mMixer.ReleaseSound(dc), TMixer::kOk);
    EXPECT_FALSE(Playing(a));
    EXPECT_FALSE(Playing(b));
    EXPECT_TRUE(Playing(c));
    // The handle went stale on the first release, so a second release is refused.
    EXPECT_EQ(mMixer.ReleaseSound(dc), TMixer::kInvalidHandle);
    TMixerHandle channel;
    EXPECT_EQ(mMixer.Play(dc, false, channel), TMixer::kInvalidHandle);
    // A new sound in the freed entry is not reachable through the old handle.
    const TMixerHandle again = Load("sfx/dc.wav");
    // The freed entry is reused at the same index; the old handle must still be rejected.
    EXPECT_EQ(again.index, dc.index);
    EXPECT_EQ(mMixer.SetSoundLoop(dc, true), TMixer::kInvalidHandle);
    Mix(kRamp * 2);
}

TEST_F(MixerTest, StopFadesWithinOneBuffer) {
    const TMixerHandle dc = Load("sfx/dc.wav", true);
    const TMixerHandle channel = Start(dc);
    Mix(64);
    mMixer.Stop(channel);
    const std::vector<float> out = Mix(256);
    // Stop does not cut the sound at once: frame 0 of the next buffer is near 0.5 and frame 255 is
    // below 0.01. The buffer after that is silent.
    EXPECT_GT(out[0], 0.4f);
    EXPECT_LT(out[2 * 255], 0.01f);
    EXPECT_EQ(Peak(Mix(256), 0, 256), 0.0f);
}

TEST_F(MixerTest, ClosingInvalidatesEveryHandle) {
    const TMixerHandle dc = Load("sfx/dc.wav", true);
    const TMixerHandle channel = Start(dc);
    // Reopening after Close starts from scratch, so handles from before are invalid even though
    // their indexes exist again.
    mMixer.Close();
    ASSERT_EQ(mMixer.Open(TMixer::kOutputOffline, 32), TMixer::kOk);
    EXPECT_FALSE(Playing(channel));
    EXPECT_EQ(mMixer.SetSoundLoop(dc, true), TMixer::kInvalidHandle);
    // A second Open without a Close in between is refused.
    EXPECT_EQ(mMixer.Open(TMixer::kOutputOffline, 32), TMixer::kAlreadyOpen);
}

// Streams: one file per format, forced to stream, played once and looped.
struct StreamFormat {
    // Name under assets/music; its extension also names the test instance.
    const char* file;
    int format;
    int rate;
};

class MixerStreamTest : public MixerTest, public ::testing::WithParamInterface<StreamFormat> {};

TEST_P(MixerStreamTest, StreamsOnceAndLoops) {
    const StreamFormat& f = GetParam();
    // Some libsndfile builds lack an encoder, such as MPEG or Opus; with no fixture the test is
    // skipped, not failed.
    if (!CanWrite(f.format, f.rate, 2))
        GTEST_SKIP() << "this libsndfile cannot write " << f.file << ", so no fixture can be made";
    const std::string path = mGame + "/assets/music/" + f.file;
    // f.rate / 4 frames is a quarter second at the file's own rate, e.g. 44100 / 4 = 11025.
    ASSERT_TRUE(WriteSound(path, f.format, f.rate, 2, f.rate / 4, 0.5f, kSine));
    const std::string name = std::string("music/") + f.file;

    TMixerHandle sound;
    ASSERT_EQ(mMixer.CreateSound(name, true, sound), TMixer::kOk);
    bool stream = false;
    mMixer.IsStream(sound, stream);
    EXPECT_TRUE(stream);

    // Once: a quarter of a second of tone, then the channel is free.
    TMixerHandle once = Start(sound);
    std::vector<float> out = Mix(kToneFrames * 2);
    // A tolerance of 1200 frames on 12000 allows for the length a lossy codec adds or drops.
    EXPECT_NEAR(double(AudibleFrames(out)), double(kToneFrames), 1200.0);
    EXPECT_NEAR(Rms(out, 2000, 10000), 0.5 / std::sqrt(2.0), 0.05);
    EXPECT_FALSE(Playing(once));

    // Looping: three passes and more, with sound in every stretch of it.
    mMixer.SetSoundLoop(sound, true);
    TMixerHandle looping = Start(sound);
    out = Mix(kToneFrames * 3 + 5000);
    EXPECT_TRUE(Playing(looping));
    // Each 512-frame window must keep an RMS above 0.2, so a silent gap at a loop restart would
    // fail its window.
    for (size_t at = 0; at + 512 <= out.size() / 2; at += 512) ASSERT_GT(Rms(out, at, at + 512), 0.2) << "frame " << at;

    // Two playbacks of one stream at once, each from its own decoder.
    TMixerHandle second = Start(sound);
    out = Mix(4096);
    EXPECT_TRUE(Playing(looping));
    EXPECT_TRUE(Playing(second));
    mMixer.Stop(looping);
    mMixer.Stop(second);
    // Mixes once so both stop fades finish before CountPlaying reaches 0.
    Mix(512);
    EXPECT_EQ(mMixer.CountPlaying(), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, MixerStreamTest,
                         ::testing::Values(StreamFormat{"tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100},
                                           StreamFormat{"tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100},
                                           StreamFormat{"tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000},
                                           StreamFormat{"tone.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000}),
                         [](const ::testing::TestParamInfo<StreamFormat>& info) {
                             // Names each instance by its extension, e.g. "tone.ogg" becomes
                             // "ogg".
                             std::string name = info.param.file;
                             return name.substr(name.find('.') + 1);
                         });

TEST_F(MixerTest, LongSoundsStreamOnTheirOwn) {
    // Load passes stream false, yet tone.wav (0.25 s) and dc.wav (0.1 s) both run past 0.05 and
    // come back as streams. At 10 the same dc.wav does not.
    mMixer.SetStreamThreshold(0.05);
    const TMixerHandle tone = Load("sfx/tone.wav");
    const TMixerHandle dc = Load("sfx/dc.wav");
    bool stream = false;
    mMixer.IsStream(tone, stream);
    EXPECT_TRUE(stream);
    mMixer.IsStream(dc, stream);
    EXPECT_TRUE(stream);
    mMixer.SetStreamThreshold(10.0);
    const TMixerHandle shortOne = Load("sfx/dc.wav");
    mMixer.IsStream(shortOne, stream);
    EXPECT_FALSE(stream);
}

// Without a device, time still passes: sounds end as they would have been heard.
TEST(MixerSilent, OneShotEndsAsTimePasses) {
    const std::string game = TestEnv::MakeTempDir("mixer-silent");
    // 2400 frames at 48000 Hz is 0.05 s, so the one-shot should end well within the polling loop.
    ASSERT_TRUE(WriteSound(game + "/dc.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 2400, 0.5f, kConstant));
    // Restores the resolver's folder on scope exit, even when an ASSERT returns early.
    struct GameFolder {
        explicit GameFolder(const std::string& folder) { GX50::TPathResolver::SetGameFolder(folder); }
        ~GameFolder() { GX50::TPathResolver::SetGameFolder(TestEnv::DataDir()); }
    } folder(game);
    TMixer mixer;
    ASSERT_EQ(mixer.Open(TMixer::kOutputSilent, 32), TMixer::kOk);
    EXPECT_EQ(mixer.GetOutput(), TMixer::kOutputSilent);
    TMixerHandle sound, shot, held;
    ASSERT_EQ(mixer.CreateSound("dc.wav", false, sound), TMixer::kOk);
    ASSERT_EQ(mixer.Play(sound, false, shot), TMixer::kOk);
    ASSERT_EQ(mixer.Play(sound, true, held), TMixer::kOk);
    bool playing = true;
    // Polls up to 200 times at 10 ms, about 2 s, with Update moving the silent mixer's time
    // forward, until the one-shot stops.
    for (int i = 0; i < 200 && playing; ++i) {
        SDL_Delay(10);
        mixer.Update();
        mixer.IsPlaying(shot, playing);
    }
    EXPECT_FALSE(playing);
    // Started paused, so no time passed for it and its channel is still held.
    EXPECT_EQ(mixer.IsPlaying(held, playing), TMixer::kOk);  // paused: still there
    EXPECT_TRUE(playing);
    float out[8];
    EXPECT_FALSE(mixer.MixOffline(out, 4));  // only offline mixers mix on demand
}

} // namespace
