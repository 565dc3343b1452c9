#pragma once
// The sound interface the engine's sound code is written against: the classes and calls it
// names (FMOD::System, FMOD::Sound, FMOD::Channel / FMOD::ChannelControl, FMOD_System_Create,
// FMOD_RESULT...), declared here from the way the engine uses them and implemented over our
// own mixer (GX50::TMixer). Only what the engine calls exists: no channel groups, 3-D, pan,
// pitch or DSP.
//
// Handles are values, not pointers. FMOD::Sound and FMOD::Channel are small copyable records
// naming a system, a slot and a generation; a default-constructed one is the null handle.
// The engine keeps calling through a sound whose file was missing (setMode, then playSound,
// then isPlaying on the channel it got back); with pointers that would be a member call
// through a null pointer, which is undefined behaviour. With values every call is defined:
// through a null, released, stopped, stolen or finished handle it does nothing and returns
// FMOD_ERR_INVALID_HANDLE, writing a safe answer (false, 0) to its output. The generation
// makes sure an old channel handle never reaches a newer sound that took over its slot.
// The engine holds FMOD::Sound and FMOD::Channel by value and calls them with "."; the calls
// are const because they change the sound or channel, never the handle.
//
// FMOD::System alone is a real object (one per process in the game), made by
// FMOD_System_Create and kept until System::release. All calls come from the main thread.
//
// Results follow the usual convention: FMOD_OK (0) on success, an error value otherwise.
#include <cstdint>
#include <memory>

namespace GX50 {
class TMixer;
}

enum FMOD_RESULT {
    FMOD_OK = 0,
    FMOD_ERR_INVALID_HANDLE,  // null, stale, released, stopped or finished handle
    FMOD_ERR_INVALID_PARAM,
    FMOD_ERR_UNINITIALIZED,   // System::init has not run
    FMOD_ERR_INITIALIZED,     // System::init ran already
    FMOD_ERR_FILE_NOTFOUND,
    FMOD_ERR_FORMAT,          // the file is not a sound we can decode (logged)
    FMOD_ERR_CHANNEL_ALLOC,   // every channel is busy with a looping sound
    FMOD_ERR_MEMORY,
};

// Sound modes (bit flags). A sound's loop mode applies to the playbacks started after it is
// set. Sounds longer than a few seconds stream on their own; FMOD_CREATESTREAM forces it.
typedef unsigned int FMOD_MODE;
constexpr FMOD_MODE FMOD_DEFAULT = 0x0;
constexpr FMOD_MODE FMOD_LOOP_OFF = 0x1;
constexpr FMOD_MODE FMOD_LOOP_NORMAL = 0x2;
constexpr FMOD_MODE FMOD_CREATESTREAM = 0x100;

typedef unsigned int FMOD_INITFLAGS;
constexpr FMOD_INITFLAGS FMOD_INIT_NORMAL = 0x0;

enum FMOD_OUTPUTTYPE {
    FMOD_OUTPUTTYPE_AUTODETECT = 0,  // the default sound device; silent when none opens
    FMOD_OUTPUTTYPE_NOSOUND = 2,     // no device; time still passes, so sounds end as heard
    FMOD_OUTPUTTYPE_NOSOUND_NRT = 3, // no device, no clock: time passes only through
                                     // GX50::TMixer::MixOffline (tests)
};

// Extra creation parameters: none are supported; pass null.
struct FMOD_CREATESOUNDEXINFO;

namespace FMOD {
class System;
}

// Makes a new system; it does nothing until init. Fails only for a null argument.
FMOD_RESULT FMOD_System_Create(FMOD::System** system);

namespace FMOD {

class ChannelGroup;  // never defined: there are no groups; pass null

// A loaded sound. Default-constructed: the null handle.
class Sound {
public:
    Sound() = default;

    // Stops the channels playing it, then frees it; every copy of the handle goes stale.
    FMOD_RESULT release() const;
    // FMOD_LOOP_NORMAL or FMOD_LOOP_OFF, for the next playbacks.
    FMOD_RESULT setMode(FMOD_MODE mode) const;
    FMOD_RESULT getMode(FMOD_MODE* mode) const;

    // False for the null handle (a sound that was never created); a released sound's
    // handle stays true but every call through it fails.
    explicit operator bool() const { return mGeneration != 0; }
    bool operator==(const Sound&) const = default;

private:
    friend class System;
    uint32_t mSystem = 0;
    uint32_t mIndex = 0;
    uint32_t mGeneration = 0;
};

// What every channel can do. Default-constructed: the null handle.
class ChannelControl {
public:
    // Linear gain (1 = as recorded). Changes take effect at the next System::update and
    // ramp over one output buffer, so many calls a frame cost nothing and never click.
    FMOD_RESULT setVolume(float volume) const;
    FMOD_RESULT getVolume(float* volume) const;
    FMOD_RESULT setPaused(bool paused) const;
    FMOD_RESULT getPaused(bool* paused) const;
    // The handle is invalid afterwards; the channel is free for another sound.
    FMOD_RESULT stop() const;
    // True while the playback runs or is paused; false (with FMOD_ERR_INVALID_HANDLE) once
    // it finished, was stopped or stolen, and for the null handle.
    FMOD_RESULT isPlaying(bool* isplaying) const;

    explicit operator bool() const { return mGeneration != 0; }
    bool operator==(const ChannelControl&) const = default;

protected:
    friend class System;
    uint32_t mSystem = 0;
    uint32_t mIndex = 0;
    uint32_t mGeneration = 0;
};

// One playback of a sound.
class Channel : public ChannelControl {};

class System {
public:
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    FMOD_RESULT getVersion(unsigned int* version) const;
    // Output devices present; 0 when there is no sound device (choose FMOD_OUTPUTTYPE_NOSOUND).
    FMOD_RESULT getNumDrivers(int* numdrivers);
    // Before init only.
    FMOD_RESULT setOutput(FMOD_OUTPUTTYPE output);
    FMOD_RESULT getOutput(FMOD_OUTPUTTYPE* output) const;
    // maxchannels playbacks at once; when all are busy a new one takes the channel of the
    // oldest sound that does not loop. flags and extradriverdata are not used.
    FMOD_RESULT init(int maxchannels, FMOD_INITFLAGS flags, void* extradriverdata);
    // Stops everything and closes the output; init may run again. Old handles stay invalid.
    FMOD_RESULT close();
    // close, then frees the system; the pointer is invalid afterwards.
    FMOD_RESULT release();
    // Once a frame: applies the changes made since the last call (a pause takes effect at
    // once), frees the channels of sounds that ended.
    FMOD_RESULT update();

    // Loads an engine file name (resolved like every file of the engine; no extension is
    // added). On failure *sound is the null handle: FMOD_ERR_FILE_NOTFOUND quietly,
    // FMOD_ERR_FORMAT with one log line for a file that is not a sound.
    FMOD_RESULT createSound(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound* sound);
    FMOD_RESULT createStream(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound* sound);
    // Starts a playback (paused or not) at volume 1. *channel is the null handle on failure,
    // in particular for the null sound.
    FMOD_RESULT playSound(Sound sound, ChannelGroup* channelgroup, bool paused, Channel* channel);
    // Channels playing or paused.
    FMOD_RESULT getChannelsPlaying(int* channels, int* realchannels = nullptr);

    // Our own: the mixer underneath (tests mix through it offline). Never null.
    GX50::TMixer* getMixer() { return mMixer.get(); }

private:
    friend FMOD_RESULT(::FMOD_System_Create)(System** system);
    friend class Sound;
    friend class ChannelControl;

    System();
    ~System();
    // The live system a handle names, or null once that system was released.
    static System* FromSerial(uint32_t serial);

    uint32_t mSerial = 0;
    FMOD_OUTPUTTYPE mOutput = FMOD_OUTPUTTYPE_AUTODETECT;
    std::unique_ptr<GX50::TMixer> mMixer;
};

} // namespace FMOD
