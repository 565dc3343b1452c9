/*
 * Channel operations forward to the mixer of the system that created the channel. Each call looks
 * that system up by its serial, builds a mixer handle from the stored index and generation, and
 * turns any mixer refusal into FMOD_ERR_INVALID_HANDLE. A channel of a released system therefore
 * gets an error instead of reaching freed memory. Getters reject a null output, then write a
 * default before the lookup, so a failing call still leaves a defined value.
 */
#include "fmod.h"
#include "TMixer.h"

using GX50::TMixer;
using GX50::TMixerHandle;

namespace FMOD {

namespace {
// The mixer of the live system a handle names, or null.
TMixer* MixerOf(System* system) { return system ? system->getMixer() : nullptr; }
} // namespace

FMOD_RESULT ChannelControl::setVolume(float volume) const {
    TMixer* mixer = MixerOf(System::FromSerial(mSystem));
    if (!mixer || mixer->SetVolume(TMixerHandle{mIndex, mGeneration}, volume) != TMixer::kOk)
        return FMOD_ERR_INVALID_HANDLE;
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::getVolume(float* volume) const {
    if (!volume) return FMOD_ERR_INVALID_PARAM;
    *volume = 0.0f;
    TMixer* mixer = MixerOf(System::FromSerial(mSystem));
    // Every non-kOk mixer result, whatever its cause, is reported as the same invalid-handle error
    // here.
    if (!mixer || mixer->GetVolume(TMixerHandle{mIndex, mGeneration}, *volume) != TMixer::kOk)
        return FMOD_ERR_INVALID_HANDLE;
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::setPaused(bool paused) const {
    TMixer* mixer = MixerOf(System::FromSerial(mSystem));
    if (!mixer || mixer->SetPaused(TMixerHandle{mIndex, mGeneration}, paused) != TMixer::kOk)
        return FMOD_ERR_INVALID_HANDLE;
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::getPaused(bool* paused) const {
    if (!paused) return FMOD_ERR_INVALID_PARAM;
    *paused = false;
    TMixer* mixer = MixerOf(System::FromSerial(mSystem));
    if (!mixer || mixer->GetPaused(TMixerHandle{mIndex, mGeneration}, *paused) != TMixer::kOk)
        return FMOD_ERR_INVALID_HANDLE;
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::stop() const {
    TMixer* mixer = MixerOf(System::FromSerial(mSystem));
    if (!mixer || mixer->Stop(TMixerHandle{mIndex, mGeneration}) != TMixer::kOk) return FMOD_ERR_INVALID_HANDLE;
    return FMOD_OK;
}

FMOD_RESULT ChannelControl::isPlaying(bool* isplaying) const {
    if (!isplaying) return FMOD_ERR_INVALID_PARAM;
    *isplaying = false;
    TMixer* mixer = MixerOf(System::FromSerial(mSystem));
    if (!mixer || mixer->IsPlaying(TMixerHandle{mIndex, mGeneration}, *isplaying) != TMixer::kOk)
        return FMOD_ERR_INVALID_HANDLE;
    return FMOD_OK;
}

} // namespace FMOD
