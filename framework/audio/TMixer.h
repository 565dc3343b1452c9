#pragma once
#include "TSpscQueue.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GX50 {

class TSampleData;
class TStreamDecoder;
class TStreamPump;

// Names one sound or one playback (channel) of a TMixer. A channel's slot is reused by later
// playbacks; the generation tells them apart, so an old handle can never reach a newer
// sound. Generation 0 names nothing.
struct TMixerHandle {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool IsNull() const { return generation == 0; }
};

// The game's software mixer: a fixed set of channels summed into one SDL audio device
// (interleaved stereo float, 44.1 or 48 kHz). Short sounds are decoded once into memory and
// shared by every channel that plays them; long sounds stream, each playback from its own
// decoder, through a ring buffer kept full by a decode thread.
//
// Threads: every public call is made from one thread (the main thread). The device callback
// touches only the voices, a lock-free command queue and atomics. Changes made through the
// public calls are collected per channel and handed to the callback by Update, once a frame.
//
// Without a device (none present, or kOutputSilent) the same code mixes into a scratch buffer
// on the main thread as time passes, so channels start, end and get stolen exactly as they
// would be heard. kOutputOffline has no clock at all: time passes only through MixOffline,
// which makes tests deterministic.
class TMixer {
public:
    enum Output { kOutputAuto, kOutputSilent, kOutputOffline };
    enum Result {
        kOk,
        kInvalidHandle,   // null, stale, released, or finished
        kInvalidParam,
        kNotOpen,
        kAlreadyOpen,
        kFileNotFound,
        kFileUnreadable,  // not a sound we can decode; logged
        kNoFreeChannel,   // every channel is busy with a looping sound
    };

    static constexpr unsigned kVersion = 0x00010000;
    static constexpr int kOfflineRate = 48000;
    static constexpr int kOfflineRampFrames = 512;
    static constexpr int kMaxChannels = 256;

    TMixer();
    ~TMixer();
    TMixer(const TMixer&) = delete;
    TMixer& operator=(const TMixer&) = delete;

    // Output devices SDL reports; 0 when SDL's audio cannot start.
    int CountOutputDevices();

    // kOutputAuto opens the default device and, when that fails, logs one line and runs as
    // kOutputSilent. kAlreadyOpen / kInvalidParam leave the mixer as it was.
    Result Open(Output output, int channels);
    // Stops everything; every handle given out so far becomes invalid.
    void Close();
    bool IsOpen() const { return mOpen; }
    Output GetOutput() const { return mOutput; }  // the output actually in use
    int GetSampleRate() const { return mRate; }
    int GetChannelCount() const { return int(mSlots.size()); }
    // Volume and pause changes ramp over this many frames (one device buffer).
    int GetRampFrames() const { return mRampFrames; }

    // Sounds longer than this stream instead of being decoded whole (default 10 s).
    void SetStreamThreshold(double seconds) { mStreamThreshold = seconds; }

    // Loads a sound by engine file name (through the path resolver). out is set to the null
    // handle on failure. kFileNotFound is not logged (callers try several names);
    // kFileUnreadable is, once, with the file name and libsndfile's reason.
    Result CreateSound(const std::string& name, bool stream, TMixerHandle& out);
    // Stops the channels playing the sound, then frees it.
    Result ReleaseSound(TMixerHandle sound);
    // Whether the next playbacks loop; playbacks already running keep their mode.
    Result SetSoundLoop(TMixerHandle sound, bool loop);
    Result GetSoundLoop(TMixerHandle sound, bool& loop) const;
    Result IsStream(TMixerHandle sound, bool& stream) const;

    // Starts a playback at volume 1. When every channel is busy the oldest non-looping one is
    // taken; when all of them loop, kNoFreeChannel. channel is the null handle on failure.
    Result Play(TMixerHandle sound, bool paused, TMixerHandle& channel);
    // Linear gain; negative and NaN mean silence.
    Result SetVolume(TMixerHandle channel, float volume);
    Result GetVolume(TMixerHandle channel, float& volume);
    Result SetPaused(TMixerHandle channel, bool paused);
    Result GetPaused(TMixerHandle channel, bool& paused);
    // The handle is invalid afterwards.
    Result Stop(TMixerHandle channel);
    // playing is true while the playback runs or is paused. A finished, stopped, stolen or
    // never valid channel answers false with kInvalidHandle.
    Result IsPlaying(TMixerHandle channel, bool& playing);
    // Channels playing or paused.
    int CountPlaying();

    // Once a frame: hands the changes since the last call to the mixer, notices finished
    // playbacks and frees what the mixer no longer reads. Without a device it also mixes the
    // time that passed.
    void Update();

    // kOutputOffline only: Update, then mixes frames frames into out (2 floats a frame,
    // overwritten). False, out untouched, in any other output.
    bool MixOffline(float* out, size_t frames);

private:
    // Main-thread view of one channel.
    struct Slot {
        enum Pending : uint8_t { kNone, kStart, kParams, kStop };
        uint32_t generation = 0;
        bool busy = false;  // playing or paused, as far as the main thread knows
        bool loop = false;
        bool paused = false;
        Pending pending = kNone;  // what the next Update must tell the mixer
        float volume = 1.0f;
        uint64_t startOrder = 0;
        TMixerHandle sound;
        std::shared_ptr<TSampleData> sample;
        std::shared_ptr<TStreamDecoder> stream;
    };
    // The mixer's view of one channel.
    struct Voice {
        enum State : uint8_t { kIdle, kActive, kStopping };
        State state = kIdle;
        bool loop = false;
        bool paused = false;
        uint32_t generation = 0;
        float volume = 0.0f;
        float gain = 0.0f;    // applied now
        float target = 0.0f;  // gain the ramp ends at
        float step = 0.0f;    // gain change per frame while ramping
        size_t rampLeft = 0;
        size_t position = 0;  // frames into a sample
        const TSampleData* sample = nullptr;
        TStreamDecoder* stream = nullptr;
    };
    struct SoundEntry {
        uint32_t generation = 0;
        bool live = false;
        bool loop = false;
        bool stream = false;
        std::string name;
        std::shared_ptr<TSampleData> sample;
    };
    // Data a channel no longer needs, kept until the mixer can no longer be reading it.
    struct Retired {
        uint64_t seq;  // freed once a finished mix reflects this command; kUntagged until known
        std::shared_ptr<void> data;
    };
    struct Command {
        enum Type : uint8_t { kStart, kParams, kStop };
        Type type = kStop;
        bool loop = false;
        bool paused = false;
        uint16_t slot = 0;
        uint32_t generation = 0;
        float volume = 0.0f;
        const TSampleData* sample = nullptr;
        TStreamDecoder* stream = nullptr;
        uint64_t seq = 0;
    };

    static void DeviceCallback(void* user, unsigned char* stream, int bytes);
    // The mixing itself: runs the queued commands, then sums every voice into out.
    void Mix(float* out, size_t frames);

    const SoundEntry* FindSound(TMixerHandle sound) const;
    Slot* FindChannel(TMixerHandle channel);
    void CheckEnded(size_t index);
    void RetireSlot(size_t index);
    int PickSlot();
    void Flush();
    void FreeRetired();
    void AdvanceSilently();
    // Audio side.
    void ApplyCommand(const Command& command);
    void Retarget(Voice& voice);
    void MixVoice(size_t index, float* out, size_t frames);
    void EndVoice(size_t index);

    bool mOpen = false;
    bool mSdlAudio = false;
    uint32_t mDevice = 0;
    Output mOutput = kOutputSilent;
    int mRate = kOfflineRate;
    int mRampFrames = kOfflineRampFrames;
    double mStreamThreshold = 10.0;
    bool mDecodeWhileMixing = true;  // no decode thread: streams decode inside Mix
    uint64_t mLastTick = 0;
    double mSilentCarry = 0.0;
    uint64_t mStartCounter = 0;

    // Main thread.
    std::vector<Slot> mSlots;
    std::vector<SoundEntry> mSounds;
    std::vector<Retired> mRetired;
    std::unique_ptr<TStreamPump> mPump;
    std::vector<float> mScratch;
    uint64_t mPushedSeq = 0;

    // Shared with the callback.
    TSpscQueue<Command, 1024> mCommands;
    std::unique_ptr<std::atomic<uint32_t>[]> mEndedGeneration;  // per slot, set by the mixer
    std::atomic<uint64_t> mMixedSeq{0};  // last command whose effects a finished mix reflects

    // Callback only (or the main thread when there is no device).
    std::vector<Voice> mVoices;
};

} // namespace GX50
