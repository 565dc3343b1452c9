/*
 * Keeps the playback of one sound-table entry. Play starts a new instance of the shared sound, and
 * each frame Update advances the fade (in or out, chosen by mFadingOut) and the volume ramp,
 * writing own volume times group volume, scaled by the fade, to the FMOD channel. SetPaused and
 * FadeOut only set up a fade that Update carries out, or act at once when its length is zero. A
 * reference count starting at two decides when Release, Stop and DropReference delete the record.
 */
#include "media/cSoundChannel.h"

#include "app/cApplication.h"
#include "media/TFMODSound.h"
#include "media/cSoundManager.h"
#include "media/cSoundOwner.h"

#include <algorithm>

cSoundChannel::cSoundChannel(const stSoundDesc* desc, const std::string* id) : mDesc(desc), mId(id) {
    mVolume = mRampStart = mRampTarget = desc->volume;
    // mSound can stay null; Play then only resets the state flags.
    mSound = GX50::TFMODSound::Get(desc->source, false);
}

cSoundChannel::~cSoundChannel() = default;

FMOD::Channel cSoundChannel::GetFmodChannel() const {
    return mInstance ? mInstance->GetChannel() : FMOD::Channel();
}

bool cSoundChannel::IsPlaybackPlaying() const {
    bool playing = false;
    if (mInstance) mInstance->GetChannel().isPlaying(&playing);
    return playing;
}

void cSoundChannel::SetFmodVolume(float volume) const {
    if (mInstance) mInstance->GetChannel().setVolume(volume);
}

bool cSoundChannel::IsStopped() const {
    return mInstance ? !IsPlaybackPlaying() : mStopped;
}

float cSoundChannel::GetEffectiveVolume() const {
    cSoundManager* manager = gApplication ? gApplication->mSoundManager : nullptr;
    return manager ? mVolume * manager->GetGroupVolume(mDesc->group) : mVolume;
}

void cSoundChannel::Play() {
    if (mSound) {
        if (mInstance) mInstance->GetChannel().stop();
        mInstance = mSound->Play(mDesc->loop);
        if (mInstance) {
            // The volume is set at once and then silenced when play_fade is set, so that Update
            // raises it from zero.
            SetVolume(mVolume, 0.0f);
            if (mDesc->play_fade > 0.0f) SetFmodVolume(0.0f);
            mInstance->GetChannel().setPaused(false);
        }
    }
    mStopped = false;
    mFadingOut = false;
    mFadeTime = mDesc->play_fade;
    mFadeElapsed = 0.0f;
    mPlayTime = 0.0f;
    mEndReported = false;
}

void cSoundChannel::SetVolume(float target, float duration) {
    if (!mInstance) return;
    if (duration > 0.0f) {
        // The ramp starts from the current own volume: going from 1.0 to 0.5 over 2 s, Update
        // gives 0.875 after 0.5 s.
        mRampStart = mVolume;
        mRampTarget = target;
        mRampDuration = duration;
        mRampElapsed = 0.0f;
    } else {
        mRampTarget = mVolume = target;
        SetFmodVolume(GetEffectiveVolume());
    }
}

bool cSoundChannel::IsLive() const {
    if (!mInstance) return !mStopped;
    if (!mStopped) return true;
    // A stopped channel whose fade-out has ended is no longer live.
    return mFadeTime != 0.0f && mFadeElapsed < mFadeTime && IsPlaybackPlaying();
}

void cSoundChannel::SetPaused(bool pause, bool immediate, bool force) {
    // A pause value equal to mFadingOut is no change of state.
    if (!(pause != mFadingOut && IsLive()) && !force) return;
    mFadeTime = pause ? mDesc->kill_fade : mDesc->play_fade;
    mFadeElapsed = 0.0f;
    if (immediate) mFadeTime = 0.0f;
    mFadingOut = pause;
    if (!mInstance) return;
    const FMOD::Channel& channel = mInstance->GetChannel();
    // Unpausing comes first so that the fade-in Update runs can be heard.
    if (!pause) channel.setPaused(false);
    if (mFadeTime == 0.0f) {
        if (pause) {
            channel.setPaused(true);
            channel.setVolume(0.0f);
        } else {
            channel.setVolume(GetEffectiveVolume());
        }
    }
}

void cSoundChannel::FadeOut(bool immediate) {
    if (mStopped) return;
    if (!mFadingOut) {
        // A playback that already ended gets no fade, so it is stopped at once below.
        mFadeTime = (immediate || (mInstance && !IsPlaybackPlaying())) ? 0.0f : mDesc->kill_fade;
        mFadeElapsed = 0.0f;
        mPlayTime = 0.0f;
    } else if (immediate) {
        // Already paused or fading: an immediate stop cuts the running fade; otherwise it keeps
        // going and the stop waits for it.
        mFadeTime = 0.0f;
        mFadeElapsed = 0.0f;
        mPlayTime = 0.0f;
    }
    mStopped = true;
    mFadingOut = true;
    if (mInstance && mFadeTime == 0.0f) mInstance->GetChannel().stop();
}

void cSoundChannel::Release(bool immediate) {
    --mRefCount;
    // Clearing the owner first makes the Stop below skip its owner branch, so no second reference
    // is dropped. On a fresh channel, the caller's Release leaves 1 and fades out; the manager's
    // DropReference then deletes it.
    mOwner = nullptr;
    if (mRefCount < 1) {
        Stop();
        delete this;
        return;
    }
    FadeOut(immediate);
}

void cSoundChannel::Stop() {
    if (mInstance) mInstance->GetChannel().stop();
    if (cSoundOwner* owner = mOwner) {
        // The owner forgets its pointer, so its reference ends here as well.
        mOwner = nullptr;
        owner->RemoveSoundChannel(this);
        // The record is not deleted here, even at zero.
        --mRefCount;
    }
    mInstance.reset();
    mSound.reset();
}

void cSoundChannel::DropReference() {
    if (--mRefCount < 1) delete this;
}

void cSoundChannel::StopPlayback() {
    if (mInstance) mInstance->GetChannel().stop();
}

bool cSoundChannel::IsStopDone() const {
    if (!mStopped) return false;
    if (!mInstance) return true;
    // The stop is done once the fade is over or the sound no longer plays.
    return mFadeTime == 0.0f || mFadeElapsed >= mFadeTime || !IsPlaybackPlaying();
}

void cSoundChannel::SetFadeElapsed(float seconds) {
    mFadeElapsed = seconds;
    if (seconds == 0.0f && mInstance) SetFmodVolume(GetEffectiveVolume());
}

void cSoundChannel::Update(float dt) {
    if (mInstance) {
        const FMOD::Channel& channel = mInstance->GetChannel();
        if (mFadeElapsed < mFadeTime) {
            mFadeElapsed += dt;
            if (mFadeElapsed < mFadeTime) {
                // With a fade of 0.5 s and 0.2 s elapsed, a fade-in plays at 0.4 of the effective
                // volume and a fade-out at 0.6.
                float fraction = mFadeElapsed / mFadeTime;
                if (mFadingOut) fraction = 1.0f - fraction;
                channel.setVolume(GetEffectiveVolume() * fraction);
            } else {
                // The end of the fade is reached (or overshot by the last step): a fade-out
                // pauses at silence, a fade-in lands on the full volume. Without this a step
                // landing exactly on the end would leave a "paused" sound playing silently, and
                // an overshooting fade-in would stay short of full volume.
                mFadeElapsed = mFadeTime;
                if (mFadingOut) {
                    channel.setPaused(true);
                    channel.setVolume(0.0f);
                } else {
                    channel.setVolume(GetEffectiveVolume());
                }
            }
        }
        // Looping sounds accumulate no play time.
        if (!mDesc->loop) mPlayTime += dt;
        if (mVolume != mRampTarget && mRampDuration > 0.0f) {
            mRampElapsed = std::clamp(mRampElapsed + dt, 0.0f, mRampDuration);
            mVolume = mRampStart + (mRampTarget - mRampStart) * mRampElapsed / mRampDuration;
            channel.setVolume(GetEffectiveVolume());
        }
    }
    // IsStopped counts a paused playback as still playing, so a pause reports no end.
    if (mOwner && IsStopped()) ReportEnd();
}

void cSoundChannel::ReportEnd() {
    if (!mOwner || mEndReported) return;
    // Play clears this flag, so each playback reports once.
    mEndReported = true;
    mOwner->FireEvent(cSoundOwner::kEventSoundEnd, false);
}
