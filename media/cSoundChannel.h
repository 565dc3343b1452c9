#pragma once
#include "framework/audio/fmod.h"
#include "media/stSoundDesc.h"

#include <memory>
#include <string>

namespace GX50 {
class TFMODSound;
class TFMODSoundInstance;
}
class cSoundOwner;

// One playing (or playable) sound of the sound table: binds a table entry to its sound asset
// and to the channel of its current playback, and carries the channel's own volume, a linear
// volume ramp and a linear fade (fade-in on start and resume, fade-out on pause and stop).
// What is heard is always the own volume times the volume of the entry's group.
//
// Made only by cSoundManager::Play, with two references: one for the manager's lists and one
// for the caller. Every holder gives its reference up with Release; the manager gives up its
// own when it removes the channel. The record is deleted when the last one goes, so a holder's
// pointer stays valid until that holder releases it, whatever the manager did meanwhile.
// An owner (a scene object) holds the caller's reference; when the manager removes a channel
// that still has an owner, the channel detaches from it and ends that reference itself.
class cSoundChannel {
public:
    // The entry and its id (the table key) are not owned and must outlive the channel.
    cSoundChannel(const stSoundDesc* desc, const std::string* id);
    cSoundChannel(const cSoundChannel&) = delete;
    cSoundChannel& operator=(const cSoundChannel&) = delete;

    // (Re)starts the sound from its beginning, fading in over play_fade.
    void Play();
    // Moves the own volume to target over duration seconds (at once for 0). Nothing before
    // the first Play.
    void SetVolume(float target, float duration);
    // Pauses (fade-out over kill_fade) or resumes (fade-in over play_fade); immediate skips the
    // fade. Acts only on a change of state of a live channel, or always with force.
    void SetPaused(bool pause, bool immediate, bool force = false);
    // Stops the sound, fading out over kill_fade unless immediate.
    void FadeOut(bool immediate);
    // Gives up one reference and detaches the owner; the last one stops and deletes the
    // channel, otherwise the sound fades out and the manager removes it when the fade is over.
    void Release(bool immediate);
    // Stops the playback and drops the sound; detaches from the owner (which forgets the
    // channel and with it its reference). Does not delete: see DropReference.
    void Stop();
    // Ends one reference without fading (the manager's, when it removes the channel); deletes
    // the record at zero. The pointer may be dangling afterwards.
    void DropReference();
    void SetFadeElapsed(float seconds);
    // Once a frame, from the manager, for a channel that has not finished.
    void Update(float dt);

    // Finished: with a playback, it no longer plays (a paused one still does); without, the
    // stopped flag.
    bool IsStopped() const;
    // The own volume times the group volume of the application's sound manager.
    float GetEffectiveVolume() const;
    // Fires "OnSoundEnd" on the owner, once per playback; nothing without an owner.
    void ReportEnd();
    // Stops the playback's channel at once, leaving the record as it is (it then counts as
    // finished).
    void StopPlayback();

    // The manager removes a channel that was told to stop once its fade-out is over.
    bool IsStopDone() const;
    // A channel that can still change state by a pause: not stopped, or stopping with its fade
    // still running and the sound still playing.
    bool IsLive() const;

    const stSoundDesc* GetDesc() const { return mDesc; }
    const std::string& GetId() const { return *mId; }
    const std::string& GetGroup() const { return mDesc->group; }
    bool IsLooping() const { return mDesc->loop; }
    bool IsFadingOut() const { return mFadingOut; }
    bool IsStoppedFlag() const { return mStopped; }
    bool HasSound() const { return mSound != nullptr; }
    const std::shared_ptr<GX50::TFMODSound>& GetSound() const { return mSound; }
    bool HasInstance() const { return mInstance != nullptr; }
    float GetVolume() const { return mVolume; }
    float GetFadeElapsed() const { return mFadeElapsed; }
    float GetFadeTime() const { return mFadeTime; }
    float GetPlayTime() const { return mPlayTime; }
    int GetRefCount() const { return mRefCount; }
    cSoundOwner* GetOwner() const { return mOwner; }
    void SetOwner(cSoundOwner* owner) { mOwner = owner; }
    // The channel of the current playback; the null handle before the first Play.
    FMOD::Channel GetFmodChannel() const;

private:
    ~cSoundChannel();
    bool IsPlaybackPlaying() const;
    void SetFmodVolume(float volume) const;

    bool mStopped = false;
    bool mFadingOut = false;
    float mVolume = 0.0f;
    float mRampStart = 0.0f;
    float mRampTarget = 0.0f;
    float mRampElapsed = 0.0f;
    float mRampDuration = 0.0f;
    float mFadeElapsed = 0.0f;
    float mFadeTime = 0.0f;
    float mPlayTime = 0.0f;
    const stSoundDesc* mDesc = nullptr;
    const std::string* mId = nullptr;
    std::shared_ptr<GX50::TFMODSound> mSound;
    std::shared_ptr<GX50::TFMODSoundInstance> mInstance;
    int mRefCount = 2;
    cSoundOwner* mOwner = nullptr;
    // "OnSoundEnd" went out for the current playback.
    bool mEndReported = false;
};
