// The sound interface as the engine's sound asset and sound channel call it.
#include "framework/TPathResolver.h"
#include "framework/audio/TMixer.h"
#include "framework/audio/fmod.h"
#include "support/TestEnv.h"
#include "tests/framework/audio/AudioFixtures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace AudioFixtures;

namespace {

constexpr int kDcFrames = 2400;  // 50 ms at 48 kHz

class FmodTest : public ::testing::Test {
protected:
    void SetUp() override {
        mGame = TestEnv::MakeTempDir("fmod");
        ASSERT_TRUE(WriteSound(mGame + "/assets/sfx/dc.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1, kDcFrames, 0.5f, kConstant));
        ASSERT_TRUE(WriteSound(mGame + "/assets/sfx/door.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, 4410, 0.5f, kSine));
        GX50::TPathResolver::SetGameFolder(mGame);
    }
    void TearDown() override {
        if (mSystem) mSystem->release();
        GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
    }

    // The engine's start-up, with the output chosen by the test.
    void Start(FMOD_OUTPUTTYPE output, int channels = 32) {
        ASSERT_EQ(FMOD_System_Create(&mSystem), FMOD_OK);
        ASSERT_EQ(mSystem->setOutput(output), FMOD_OK);
        ASSERT_EQ(mSystem->init(channels, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    }
    std::vector<float> Mix(size_t frames) {
        std::vector<float> out(frames * 2);
        EXPECT_TRUE(mSystem->getMixer()->MixOffline(out.data(), frames));
        return out;
    }
    static bool Playing(const FMOD::Channel& channel) {
        bool playing = true;
        channel.isPlaying(&playing);
        return playing;
    }

    std::string mGame;
    FMOD::System* mSystem = nullptr;
};

TEST_F(FmodTest, StartsUpAsTheEngineDoes) {
    ASSERT_EQ(FMOD_System_Create(&mSystem), FMOD_OK);
    unsigned int version = 0;
    EXPECT_EQ(mSystem->getVersion(&version), FMOD_OK);
    EXPECT_NE(version, 0u);
    int drivers = -1;
    EXPECT_EQ(mSystem->getNumDrivers(&drivers), FMOD_OK);
    EXPECT_GE(drivers, 0);
    if (drivers == 0) {
        EXPECT_EQ(mSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND), FMOD_OK);
    }
    EXPECT_EQ(mSystem->update(), FMOD_ERR_UNINITIALIZED);
    EXPECT_EQ(mSystem->init(32, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    EXPECT_EQ(mSystem->update(), FMOD_OK);
    EXPECT_EQ(mSystem->init(32, FMOD_INIT_NORMAL, nullptr), FMOD_ERR_INITIALIZED);
    EXPECT_EQ(mSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND), FMOD_ERR_INITIALIZED);
    EXPECT_EQ(FMOD_System_Create(nullptr), FMOD_ERR_INVALID_PARAM);
}

TEST_F(FmodTest, FindsSoundsByTheNamesTheEngineTries) {
    Start(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    struct Case {
        const char* name;
        FMOD_RESULT result;
    };
    const Case cases[] = {
        {"./assets/sfx/door", FMOD_ERR_FILE_NOTFOUND},
        {"./assets/sfx/door.ogg", FMOD_OK},
        {".\\assets\\sfx\\door", FMOD_ERR_FILE_NOTFOUND},
        {".\\assets\\sfx\\door.ogg", FMOD_OK},
        {"./assets/SFX/Door.OGG", FMOD_OK},
    };
    for (const Case& c : cases) {
        LogCapture log;
        FMOD::Sound sound;
        EXPECT_EQ(mSystem->createSound(c.name, FMOD_DEFAULT, nullptr, &sound), c.result) << c.name;
        EXPECT_EQ(bool(sound), c.result == FMOD_OK) << c.name;
        EXPECT_TRUE(log.Lines().empty()) << c.name;  // the engine says "Can't find sound" itself
        // What the engine does with a failed attempt: release what came back, quietly.
        EXPECT_EQ(sound.release(), c.result == FMOD_OK ? FMOD_OK : FMOD_ERR_INVALID_HANDLE);
    }
    FMOD::Sound sound;
    EXPECT_EQ(mSystem->createSound(nullptr, FMOD_DEFAULT, nullptr, &sound), FMOD_ERR_INVALID_PARAM);
}

// A missing file leaves the engine with a null sound; everything it then does with it is
// defined and silent, and its channel counts as finished at once.
TEST_F(FmodTest, NullSoundPlaysNothingAndItsChannelIsFinished) {
    Start(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    FMOD::Sound sound;
    EXPECT_EQ(mSystem->createSound("./assets/sfx/nothing", FMOD_DEFAULT, nullptr, &sound), FMOD_ERR_FILE_NOTFOUND);
    EXPECT_EQ(sound.setMode(FMOD_LOOP_NORMAL), FMOD_ERR_INVALID_HANDLE);
    FMOD::Channel channel;
    EXPECT_EQ(mSystem->playSound(sound, nullptr, true, &channel), FMOD_ERR_INVALID_HANDLE);
    EXPECT_FALSE(channel);
    EXPECT_EQ(channel.setVolume(0.5f), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(channel.setPaused(false), FMOD_ERR_INVALID_HANDLE);
    EXPECT_FALSE(Playing(channel));
    EXPECT_EQ(channel.stop(), FMOD_ERR_INVALID_HANDLE);
    float volume = 1.0f;
    EXPECT_EQ(channel.getVolume(&volume), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(volume, 0.0f);
    EXPECT_EQ(mSystem->update(), FMOD_OK);
    EXPECT_EQ(Peak(Mix(1024), 0, 1024), 0.0f);
    EXPECT_EQ(sound.release(), FMOD_ERR_INVALID_HANDLE);
    int playing = -1;
    mSystem->getChannelsPlaying(&playing);
    EXPECT_EQ(playing, 0);
}

TEST_F(FmodTest, CorruptFileFailsWithOneLogLine) {
    Start(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    TestEnv::WriteFile(mGame + "/assets/sfx/broken.ogg", "OggS but not really");
    LogCapture log;
    FMOD::Sound sound;
    EXPECT_EQ(mSystem->createSound("./assets/sfx/broken.ogg", FMOD_DEFAULT, nullptr, &sound), FMOD_ERR_FORMAT);
    EXPECT_FALSE(sound);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("./assets/sfx/broken.ogg"));
}

// The sound channel's sequence: set the loop mode, start paused, set the volume, un-pause.
TEST_F(FmodTest, PlaybackAsTheSoundChannelDrivesIt) {
    Start(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    FMOD::Sound sound;
    ASSERT_EQ(mSystem->createSound("./assets/sfx/dc.wav", FMOD_DEFAULT, nullptr, &sound), FMOD_OK);
    ASSERT_EQ(sound.setMode(FMOD_LOOP_OFF), FMOD_OK);
    FMOD::Channel channel;
    ASSERT_EQ(mSystem->playSound(sound, nullptr, true, &channel), FMOD_OK);
    EXPECT_TRUE(Playing(channel));  // paused counts as playing
    bool paused = false;
    EXPECT_EQ(channel.getPaused(&paused), FMOD_OK);
    EXPECT_TRUE(paused);
    EXPECT_EQ(Peak(Mix(kDcFrames * 2), 0, kDcFrames * 2), 0.0f);
    EXPECT_TRUE(Playing(channel));

    // The instance and the asset each hold a copy of the handle.
    const FMOD::Channel copy = channel;
    EXPECT_EQ(copy.setVolume(0.5f), FMOD_OK);
    EXPECT_EQ(channel.setPaused(false), FMOD_OK);
    EXPECT_EQ(mSystem->update(), FMOD_OK);
    const std::vector<float> out = Mix(kDcFrames * 2);
    EXPECT_FLOAT_EQ(out[2 * 1000], 0.25f);
    EXPECT_EQ(AudibleFrames(out), size_t(kDcFrames));
    EXPECT_FALSE(Playing(channel));
    EXPECT_FALSE(Playing(copy));

    FMOD_MODE mode = 0;
    EXPECT_EQ(sound.getMode(&mode), FMOD_OK);
    EXPECT_EQ(mode, FMOD_LOOP_OFF);
    ASSERT_EQ(sound.setMode(FMOD_LOOP_NORMAL), FMOD_OK);
    ASSERT_EQ(mSystem->playSound(sound, nullptr, false, &channel), FMOD_OK);
    Mix(kDcFrames * 3);
    EXPECT_TRUE(Playing(channel));
    EXPECT_EQ(sound.release(), FMOD_OK);  // stops its channels
    EXPECT_FALSE(Playing(channel));
    EXPECT_EQ(Peak(Mix(1024), 512, 1024), 0.0f);
}

TEST_F(FmodTest, StaleChannelLeavesTheNewSoundAlone) {
    Start(FMOD_OUTPUTTYPE_NOSOUND_NRT, 1);
    FMOD::Sound sound;
    ASSERT_EQ(mSystem->createSound("./assets/sfx/dc.wav", FMOD_LOOP_NORMAL, nullptr, &sound), FMOD_OK);
    FMOD::Channel first, second;
    ASSERT_EQ(mSystem->playSound(sound, nullptr, false, &first), FMOD_OK);
    Mix(100);
    ASSERT_EQ(first.stop(), FMOD_OK);
    ASSERT_EQ(mSystem->playSound(sound, nullptr, false, &second), FMOD_OK);
    EXPECT_EQ(first.stop(), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(first.setPaused(true), FMOD_ERR_INVALID_HANDLE);
    EXPECT_FALSE(Playing(first));
    EXPECT_TRUE(Playing(second));
    const std::vector<float> out = Mix(1024);
    EXPECT_FLOAT_EQ(out[2 * 1000], 0.5f);
}

TEST_F(FmodTest, HandlesOfAReleasedSystemFailQuietly) {
    Start(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    FMOD::Sound sound;
    FMOD::Channel channel;
    ASSERT_EQ(mSystem->createSound("./assets/sfx/dc.wav", FMOD_LOOP_NORMAL, nullptr, &sound), FMOD_OK);
    ASSERT_EQ(mSystem->playSound(sound, nullptr, false, &channel), FMOD_OK);
    mSystem->release();
    mSystem = nullptr;
    EXPECT_EQ(sound.setMode(FMOD_LOOP_OFF), FMOD_ERR_INVALID_HANDLE);
    EXPECT_FALSE(Playing(channel));
    EXPECT_EQ(channel.setVolume(1.0f), FMOD_ERR_INVALID_HANDLE);

    // A new system's first sound and channel sit at the same places; the old handles still
    // name the old system and reach nothing.
    Start(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    FMOD::Sound other;
    FMOD::Channel otherChannel;
    ASSERT_EQ(mSystem->createSound("./assets/sfx/dc.wav", FMOD_LOOP_NORMAL, nullptr, &other), FMOD_OK);
    ASSERT_EQ(mSystem->playSound(other, nullptr, false, &otherChannel), FMOD_OK);
    EXPECT_EQ(channel.stop(), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(mSystem->playSound(sound, nullptr, false, &channel), FMOD_ERR_INVALID_HANDLE);
    EXPECT_TRUE(Playing(otherChannel));
}

// The real thing on SDL's dummy driver: a device thread mixing, a decode thread streaming.
TEST_F(FmodTest, PlaysThroughTheSoundDevice) {
    // The dummy driver unless the run chose one: a device that plays nothing aloud but
    // calls back on a clock like a real one.
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(FMOD_System_Create(&mSystem), FMOD_OK);
    int drivers = 0;
    mSystem->getNumDrivers(&drivers);
    if (drivers == 0) GTEST_SKIP() << "no sound driver";
    ASSERT_EQ(mSystem->init(32, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    if (mSystem->getMixer()->GetOutput() != GX50::TMixer::kOutputAuto) GTEST_SKIP() << "the device did not open";

    FMOD::Sound shot, music;
    ASSERT_EQ(mSystem->createSound("./assets/sfx/dc.wav", FMOD_DEFAULT, nullptr, &shot), FMOD_OK);
    ASSERT_EQ(mSystem->createStream("./assets/sfx/door.ogg", FMOD_DEFAULT, nullptr, &music), FMOD_OK);
    music.setMode(FMOD_LOOP_NORMAL);
    FMOD::Channel shotChannel, musicChannel, held;
    ASSERT_EQ(mSystem->playSound(shot, nullptr, true, &shotChannel), FMOD_OK);
    ASSERT_EQ(mSystem->playSound(music, nullptr, true, &musicChannel), FMOD_OK);
    ASSERT_EQ(mSystem->playSound(shot, nullptr, true, &held), FMOD_OK);
    shotChannel.setVolume(0.7f);
    shotChannel.setPaused(false);
    musicChannel.setPaused(false);

    // The one-shot (50 ms) ends on the device's clock; the looping stream (100 ms) goes on.
    bool shotPlaying = true;
    for (int i = 0; i < 300 && shotPlaying; ++i) {
        SDL_Delay(10);
        mSystem->update();
        shotChannel.isPlaying(&shotPlaying);
    }
    EXPECT_FALSE(shotPlaying);
    SDL_Delay(300);
    mSystem->update();
    EXPECT_TRUE(Playing(musicChannel));
    EXPECT_TRUE(Playing(held));

    musicChannel.setPaused(true);
    mSystem->update();
    SDL_Delay(50);
    EXPECT_TRUE(Playing(musicChannel));
    EXPECT_EQ(musicChannel.stop(), FMOD_OK);
    EXPECT_FALSE(Playing(musicChannel));
    // Replayed many times while the device runs: restarts and retirements of decoders.
    for (int i = 0; i < 20; ++i) {
        mSystem->playSound(music, nullptr, false, &musicChannel);
        mSystem->update();
        SDL_Delay(2);
    }
    int playing = 0;
    mSystem->getChannelsPlaying(&playing);
    EXPECT_EQ(playing, 21);  // 20 looping streams and the held one-shot
    EXPECT_EQ(music.release(), FMOD_OK);
    mSystem->update();
    mSystem->getChannelsPlaying(&playing);
    EXPECT_EQ(playing, 1);
}

} // namespace
