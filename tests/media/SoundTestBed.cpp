/*
 * Builds the fixture shared by the sound tests. SetUp writes constant-level WAV files into a fresh
 * temporary game folder, points the path resolver at it, starts the sound system on the
 * non-realtime no-sound output, and creates the application and the sound manager; TearDown undoes
 * these steps in reverse order. Frame runs the sound manager and each registered music manager,
 * then mixes dt of audio offline and records its peak, so audio time moves only when a test mixes.
 * The Fmod* helpers read back what the FMOD channel behind a cSoundChannel was given.
 */
#include "tests/media/SoundTestBed.h"

#include "framework/TAssetManager.h"
#include "framework/TPathResolver.h"
#include "framework/audio/TMixer.h"
#include "media/SoundSystem.h"
#include "media/cMusicManager.h"
#include "media/cSoundChannel.h"
#include "support/TestEnv.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace SoundTestBed {

// The sample count is seconds times kRate, truncated: 0.1 s at 8000 Hz gives 800 samples, each set
// to level. Parent folders are created first so that sf_open can write into a game folder that
// does not exist yet.
bool WriteWav(const std::string& path, double seconds, float level) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    std::vector<float> samples(size_t(seconds * kRate), level);
    const sf_count_t written = sf_write_float(file, samples.data(), sf_count_t(samples.size()));
    sf_close(file);
    // Returns true only if every sample was written. A short write returns false even though the
    // file was created.
    return written == sf_count_t(samples.size());
}

} // namespace SoundTestBed

void cTestSoundOwner::FireEvent(int eventType, bool) {
    // The event is recorded before mOnEvent runs, so a callback already sees its own event in
    // mEvents.
    mEvents.push_back(eventType);
    if (mOnEvent) mOnEvent();
}

void cTestSoundOwner::RemoveSoundChannel(cSoundChannel* channel) {
    ++mRemoved;
    // std::erase removes every occurrence, so one call also clears a channel that is listed twice.
    std::erase(mPlaying, channel);
    std::erase(mSuspended, channel);
}

void SoundTest::SetUp() {
    // The counter gives each test in the process its own folder: sound0, sound1, and so on.
    static int counter = 0;
    mGame = TestEnv::MakeTempDir("sound" + std::to_string(counter++));
    using SoundTestBed::WriteWav;
    ASSERT_TRUE(WriteWav(mGame + "/assets/sfx/short.wav", 0.1, 0.5f));
    ASSERT_TRUE(WriteWav(mGame + "/assets/sfx/long.wav", 1.0, 0.5f));
    ASSERT_TRUE(WriteWav(mGame + "/assets/music/a.wav", 0.1, 0.25f));
    ASSERT_TRUE(WriteWav(mGame + "/assets/music/b.wav", 0.1, 0.25f));
    ASSERT_TRUE(WriteWav(mGame + "/assets/music/c.wav", 0.1, 0.25f));
    GX50::TPathResolver::SetGameFolder(mGame);
    // The output type must be set before InitSoundSystem. The non-realtime no-sound output makes
    // the mixer advance only when Mix is called.
    SetSoundSystemOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    InitSoundSystem();
    ASSERT_NE(gSoundSystem, nullptr);
    mApp = std::make_unique<cApplication>();
    mApp->mRandom.Seed(1);
    gSoundEnabled = true;
    mSounds = new cSoundManager();
    mApp->mSoundManager = mSounds;
}

void SoundTest::TearDown() {
    // Holders first: their channels point into the sound manager's table.
    for (cMusicManager* music : mMusic) delete music;
    mMusic.clear();
    delete mSounds;
    mSounds = nullptr;
    // The application holds the same pointer as mSounds. It is cleared here so that the
    // application does not still refer to the deleted manager when it is reset.
    if (mApp) mApp->mSoundManager = nullptr;
    mApp.reset();
    gSoundEnabled = true;
    // Assets are cleared before the sound system shuts down. Then the output goes back to
    // autodetect and the game folder back to the shared data directory, for tests outside this
    // fixture.
    GX50::TAssetManager::GetInstance()->Clear();
    ShutdownSoundSystem();
    SetSoundSystemOutput(FMOD_OUTPUTTYPE_AUTODETECT);
    GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
}

void SoundTest::LoadTable(const std::string& soundElements) {
    TestEnv::WriteFile(mGame + "/sounds/sounds.xml", "<root>\n" + soundElements + "\n</root>\n");
    mSounds->LoadSounds("sounds/sounds.xml");
}

void SoundTest::Frame(float dt) {
    mSounds->Update(dt);
    for (cMusicManager* music : mMusic) music->Update(dt);
    Mix(dt);
}

void SoundTest::Mix(float dt) {
    // The frame count is dt times the offline rate, rounded. The buffer holds two floats per
    // frame. A dt shorter than half a frame rounds to zero; then only gSoundSystem->update runs
    // and the peak stays 0.
    const size_t frames = size_t(std::lround(dt * GX50::TMixer::kOfflineRate));
    mLastPeak = 0.0f;
    if (frames == 0) {
        gSoundSystem->update();
        return;
    }
    std::vector<float> out(frames * 2);
    ASSERT_TRUE(gSoundSystem->getMixer()->MixOffline(out.data(), frames));
    mLastPeak = 0.0f;
    // The peak is the largest absolute sample over every float of this mix only.
    for (float sample : out) mLastPeak = std::max(mLastPeak, std::fabs(sample));
}

void SoundTest::Frames(int count, float dt) {
    for (int i = 0; i < count; ++i) Frame(dt);
}

float SoundTest::FmodVolume(const cSoundChannel* channel) {
    // Each helper's starting value is what it returns if the query leaves its output untouched.
    // The FMOD result code is ignored.
    float volume = -1.0f;
    channel->GetFmodChannel().getVolume(&volume);
    return volume;
}

bool SoundTest::FmodPaused(const cSoundChannel* channel) {
    bool paused = false;
    channel->GetFmodChannel().getPaused(&paused);
    return paused;
}

bool SoundTest::FmodPlaying(const cSoundChannel* channel) {
    bool playing = false;
    channel->GetFmodChannel().isPlaying(&playing);
    return playing;
}
