/*
 * Implements the system object over a TMixer it owns, plus a process-wide registry that maps each
 * live system's serial to its object. Sounds and channels store only that serial with a mixer
 * index and generation, and resolve the system through FromSerial on each call, so handles that
 * outlive release() find nothing. The constructor registers and the destructor unregisters.
 * setOutput must come before init, which opens the mixer, and ToResult translates mixer results
 * into FMOD codes.
 */
#include "fmod.h"
#include "TMixer.h"

#include <algorithm>
#include <vector>

using GX50::TMixer;
using GX50::TMixerHandle;

namespace {

// Live systems by serial, so that a handle of a released system finds nothing instead of
// freed memory. Main thread only, like every call of this interface.
struct TLiveSystem {
    uint32_t serial;
    FMOD::System* system;
};
std::vector<TLiveSystem>& LiveSystems() {
    static std::vector<TLiveSystem> systems;
    return systems;
}
// Incremented once per constructed system, so serials stay distinct until the counter wraps.
uint32_t gLastSerial = 0;

FMOD_RESULT ToResult(TMixer::Result result) {
    switch (result) {
    case TMixer::kOk: return FMOD_OK;
    case TMixer::kInvalidHandle: return FMOD_ERR_INVALID_HANDLE;
    case TMixer::kInvalidParam: return FMOD_ERR_INVALID_PARAM;
    case TMixer::kNotOpen: return FMOD_ERR_UNINITIALIZED;
    case TMixer::kAlreadyOpen: return FMOD_ERR_INITIALIZED;
    case TMixer::kFileNotFound: return FMOD_ERR_FILE_NOTFOUND;
    case TMixer::kFileUnreadable: return FMOD_ERR_FORMAT;
    case TMixer::kNoFreeChannel: return FMOD_ERR_CHANNEL_ALLOC;
    }
    // A result outside the listed cases is reported as FMOD_ERR_INVALID_PARAM.
    return FMOD_ERR_INVALID_PARAM;
}

} // namespace

FMOD_RESULT FMOD_System_Create(FMOD::System** system) {
    if (!system) return FMOD_ERR_INVALID_PARAM;
    *system = new FMOD::System();
    return FMOD_OK;
}

namespace FMOD {

System::System() : mMixer(std::make_unique<TMixer>()) {
    mSerial = ++gLastSerial;
    // Zero is skipped on wrap-around: no system ever holds serial 0, so a handle carrying 0
    // resolves to nothing.
    if (mSerial == 0) mSerial = ++gLastSerial;
    LiveSystems().push_back(TLiveSystem{mSerial, this});
}

System::~System() {
    auto& systems = LiveSystems();
    systems.erase(std::remove_if(systems.begin(), systems.end(),
                                 [this](const TLiveSystem& live) { return live.system == this; }),
                  systems.end());
}

System* System::FromSerial(uint32_t serial) {
    for (const TLiveSystem& live : LiveSystems())
        if (live.serial == serial) return live.system;
    return nullptr;
}

FMOD_RESULT System::getVersion(unsigned int* version) const {
    if (!version) return FMOD_ERR_INVALID_PARAM;
    *version = TMixer::kVersion;
    return FMOD_OK;
}

FMOD_RESULT System::getNumDrivers(int* numdrivers) {
    if (!numdrivers) return FMOD_ERR_INVALID_PARAM;
    *numdrivers = mMixer->CountOutputDevices();
    return FMOD_OK;
}

FMOD_RESULT System::setOutput(FMOD_OUTPUTTYPE output) {
    if (mMixer->IsOpen()) return FMOD_ERR_INITIALIZED;
    // Only the three outputs that init maps to a mixer output are accepted.
    if (output != FMOD_OUTPUTTYPE_AUTODETECT && output != FMOD_OUTPUTTYPE_NOSOUND && output != FMOD_OUTPUTTYPE_NOSOUND_NRT)
        return FMOD_ERR_INVALID_PARAM;
    mOutput = output;
    return FMOD_OK;
}

FMOD_RESULT System::getOutput(FMOD_OUTPUTTYPE* output) const {
    if (!output) return FMOD_ERR_INVALID_PARAM;
    *output = mOutput;
    return FMOD_OK;
}

// The flags and extra driver data are ignored; mOutput picks the mixer output, e.g. NOSOUND_NRT
// opens the mixer as kOutputOffline.
FMOD_RESULT System::init(int maxchannels, FMOD_INITFLAGS, void*) {
    TMixer::Output output = TMixer::kOutputAuto;
    if (mOutput == FMOD_OUTPUTTYPE_NOSOUND) output = TMixer::kOutputSilent;
    else if (mOutput == FMOD_OUTPUTTYPE_NOSOUND_NRT) output = TMixer::kOutputOffline;
    return ToResult(mMixer->Open(output, maxchannels));
}

FMOD_RESULT System::close() {
    mMixer->Close();
    return FMOD_OK;
}

FMOD_RESULT System::release() {
    // The destructor removes this system from the registry, so existing handles stop resolving;
    // the caller must not use the pointer afterwards.
    delete this;
    return FMOD_OK;
}

FMOD_RESULT System::update() {
    if (!mMixer->IsOpen()) return FMOD_ERR_UNINITIALIZED;
    mMixer->Update();
    return FMOD_OK;
}

FMOD_RESULT System::createSound(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO*, Sound* sound) {
    if (!sound) return FMOD_ERR_INVALID_PARAM;
    *sound = Sound();
    if (!name) return FMOD_ERR_INVALID_PARAM;
    TMixerHandle handle;
    const TMixer::Result result = mMixer->CreateSound(name, (mode & FMOD_CREATESTREAM) != 0, handle);
    if (result != TMixer::kOk) return ToResult(result);
    // Looping is set as a separate step on the newly created handle.
    mMixer->SetSoundLoop(handle, (mode & FMOD_LOOP_NORMAL) != 0);
    sound->mSystem = mSerial;
    sound->mIndex = handle.index;
    sound->mGeneration = handle.generation;
    return FMOD_OK;
}

FMOD_RESULT System::createStream(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound* sound) {
    return createSound(name, mode | FMOD_CREATESTREAM, exinfo, sound);
}

FMOD_RESULT System::playSound(Sound sound, ChannelGroup*, bool paused, Channel* channel) {
    if (channel) *channel = Channel();
    // A sound from another system, or from a released one, carries a different serial and is
    // rejected before reaching this mixer.
    if (sound.mSystem != mSerial) return FMOD_ERR_INVALID_HANDLE;
    TMixerHandle handle;
    const TMixer::Result result = mMixer->Play(TMixerHandle{sound.mIndex, sound.mGeneration}, paused, handle);
    if (result != TMixer::kOk) return ToResult(result);
    // Playback has already started; a null channel only means the caller keeps no handle to it.
    if (!channel) return FMOD_OK;
    channel->mSystem = mSerial;
    channel->mIndex = handle.index;
    channel->mGeneration = handle.generation;
    return FMOD_OK;
}

FMOD_RESULT System::getChannelsPlaying(int* channels, int* realchannels) {
    const int count = mMixer->CountPlaying();
    if (channels) *channels = count;
    // The mixer gives one count, so real and total channels are reported equal.
    if (realchannels) *realchannels = count;
    return FMOD_OK;
}

} // namespace FMOD
