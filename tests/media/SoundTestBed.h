#pragma once
// A game folder with tiny generated sounds, the sound system on the offline mixer (time passes
// only when a test mixes), an application object and a sound manager.
#include "app/cApplication.h"
#include "framework/audio/fmod.h"
#include "media/cSoundManager.h"
#include "media/cSoundOwner.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class cSoundChannel;

namespace SoundTestBed {

constexpr int kRate = 8000;

// A mono 16-bit WAV of a constant level, written with libsndfile. False when it fails.
bool WriteWav(const std::string& path, double seconds, float level);

} // namespace SoundTestBed

// An owner object that records what its channels tell it, keeping a playing and a suspended
// list as the scene object does; RemoveSoundChannel forgets the channel in both.
class cTestSoundOwner : public cSoundOwner {
public:
    void FireEvent(int eventType, bool recursive) override;
    void RemoveSoundChannel(cSoundChannel* channel) override;

    std::vector<int> mEvents;
    std::vector<cSoundChannel*> mPlaying;
    std::vector<cSoundChannel*> mSuspended;
    int mRemoved = 0;
    // Run inside FireEvent (a script's reaction).
    std::function<void()> mOnEvent;
};

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes "sounds/sounds.xml" with these "sound" elements and loads it.
    void LoadTable(const std::string& soundElements);
    // One frame of the game: the managers' updates, then dt of audio mixed offline.
    void Frame(float dt = 0.05f);
    void Frames(int count, float dt = 0.05f);
    // dt of audio mixed offline (Frame without the updates).
    void Mix(float dt);
    // The volume and pause state the mixer was given for a channel's playback.
    static float FmodVolume(const cSoundChannel* channel);
    static bool FmodPaused(const cSoundChannel* channel);
    static bool FmodPlaying(const cSoundChannel* channel);
    // The largest sample mixed in the last frame.
    float LastPeak() const { return mLastPeak; }

    std::string mGame;
    std::unique_ptr<cApplication> mApp;
    cSoundManager* mSounds = nullptr;
    // Music managers a test makes register here so that they update each frame and are deleted
    // before the sound manager.
    std::vector<class cMusicManager*> mMusic;
    float mLastPeak = 0.0f;
};
