/*
 * Sound handles call into the mixer of their owning system, found by serial, and fail with
 * FMOD_ERR_INVALID_HANDLE when that system is gone or its mixer rejects the handle.
 */
#include "fmod.h"
#include "TMixer.h"

using GX50::TMixer;
using GX50::TMixerHandle;

namespace FMOD {

FMOD_RESULT Sound::release() const {
    System* system = System::FromSerial(mSystem);
    if (!system || system->mMixer->ReleaseSound(TMixerHandle{mIndex, mGeneration}) != TMixer::kOk)
        return FMOD_ERR_INVALID_HANDLE;
    return FMOD_OK;
}

FMOD_RESULT Sound::setMode(FMOD_MODE mode) const {
    System* system = System::FromSerial(mSystem);
    // Only the FMOD_LOOP_NORMAL bit is used; every other mode bit is ignored.
    const bool loop = (mode & FMOD_LOOP_NORMAL) != 0;
    if (!system || system->mMixer->SetSoundLoop(TMixerHandle{mIndex, mGeneration}, loop) != TMixer::kOk)
        return FMOD_ERR_INVALID_HANDLE;
    return FMOD_OK;
}

FMOD_RESULT Sound::getMode(FMOD_MODE* mode) const {
    if (!mode) return FMOD_ERR_INVALID_PARAM;
    *mode = FMOD_DEFAULT;
    System* system = System::FromSerial(mSystem);
    bool loop = false, stream = false;
    const TMixerHandle handle{mIndex, mGeneration};
    if (!system || system->mMixer->GetSoundLoop(handle, loop) != TMixer::kOk) return FMOD_ERR_INVALID_HANDLE;
    // The loop query above already accepted this handle, so this second query's result is not
    // checked.
    system->mMixer->IsStream(handle, stream);
    *mode = (loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF) | (stream ? FMOD_CREATESTREAM : FMOD_DEFAULT);
    return FMOD_OK;
}

} // namespace FMOD
