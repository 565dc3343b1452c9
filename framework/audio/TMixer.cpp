/*
 * The main-thread side of the mixer. Public calls edit per-channel Slots and mark what changed.
 * Once a frame, Update mixes any silent time that passed, retires playbacks the mixer reported as
 * ended, and queues the pending changes as numbered Commands through Flush. It then frees retired
 * samples and streams once mMixedSeq shows the mixer has run past the command that stopped using
 * them. Handles carry generations, bumped on every reuse, so a stale handle fails every lookup.
 */
#include "TMixer.h"
#include "TSampleData.h"
#include "TSoundFile.h"
#include "TStreamDecoder.h"
#include "TStreamPump.h"
#include "framework/kvWriteDbg.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace GX50 {

namespace {
// Marks retired data whose stop command has not been queued yet. As the largest value it never
// passes the seq <= mixed test in FreeRetired.
constexpr uint64_t kUntagged = std::numeric_limits<uint64_t>::max();
constexpr int kDeviceRate = 48000;
constexpr int kDeviceFrames = 1024;
constexpr size_t kPrefillFrames = 4096;
// Without a device, a stall longer than this (a debugger, a suspended laptop) is not
// replayed in full.
constexpr double kMaxSilentCatchUp = 1.0;

// Wraps from 0xFFFFFFFF to 1 rather than 0, so a live sound or channel never gets the null
// generation.
uint32_t NextGeneration(uint32_t generation) {
    ++generation;
    return generation == 0 ? 1 : generation;
}

// NaN and negative values become 0. There is no upper clamp, so 2.0 stays 2.0.
float SaneVolume(float volume) { return std::isnan(volume) || volume < 0.0f ? 0.0f : volume; }
} // namespace

TMixer::TMixer() : mPump(std::make_unique<TStreamPump>()) {}

TMixer::~TMixer() {
    Close();
    // SDL's audio subsystem is quit only if this mixer started it, in CountOutputDevices or Open.
    if (mSdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int TMixer::CountOutputDevices() {
    if (!mSdlAudio) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
        mSdlAudio = true;
    }
    const int count = SDL_GetNumAudioDevices(0);
    // -1: the driver cannot list its devices, but its default one may well open.
    return count < 0 ? 1 : count;
}

TMixer::Result TMixer::Open(Output output, int channels) {
    if (mOpen) return kAlreadyOpen;
    if (channels < 1 || channels > kMaxChannels) return kInvalidParam;

    // Silent and offline output use kOfflineRate and the offline ramp. Only a device that actually
    // opens replaces these with what SDL granted, and a failed kOutputAuto ends up as
    // kOutputSilent.
    mOutput = output == kOutputAuto ? kOutputSilent : output;
    mRate = kOfflineRate;
    mRampFrames = kOfflineRampFrames;
    if (output == kOutputAuto) {
        if (!mSdlAudio && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) mSdlAudio = true;
        SDL_AudioSpec want{}, have{};
        if (mSdlAudio) {
            want.freq = kDeviceRate;
            want.format = AUDIO_F32SYS;
            want.channels = 2;
            want.samples = kDeviceFrames;
            want.callback = &TMixer::DeviceCallback;
            want.userdata = this;
            // The device opens paused; the callback starts only once the voices exist.
            mDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        }
        if (mDevice != 0) {
            mOutput = kOutputAuto;
            // With frequency changes allowed, the device may run at a rate other than 48000.
            // Sounds are decoded at whatever rate it grants.
            mRate = have.freq;
            mRampFrames = have.samples > 0 ? int(have.samples) : kDeviceFrames;
        } else {
            kvWriteDbg("Sound: no sound device (%s); sounds play silently", SDL_GetError());
        }
    }

    mSlots.assign(size_t(channels), Slot{});
    mVoices.assign(size_t(channels), Voice{});
    // Holds one atomic per channel, where the mixer stores the generation of the playback it
    // finished. Starting at 0 means no busy slot can look ended, since its generation is never 0.
    mEndedGeneration = std::make_unique<std::atomic<uint32_t>[]>(size_t(channels));
    for (int i = 0; i < channels; ++i) mEndedGeneration[i].store(0, std::memory_order_relaxed);
    // One device buffer of stereo frames. AdvanceSilently mixes in chunks of this size.
    mScratch.assign(size_t(kDeviceFrames) * 2, 0.0f);
    mDecodeWhileMixing = mDevice == 0;
    mLastTick = SDL_GetTicks64();
    mSilentCarry = 0.0;
    mOpen = true;
    if (mDevice != 0) {
        // The pump starts before the device is unpaused, so the callback never runs with streams
        // that lack a decode thread.
        mPump->Start();
        SDL_PauseAudioDevice(mDevice, 0);
    }
    return kOk;
}

void TMixer::Close() {
    if (!mOpen) return;
    // Closing the device waits for a running callback; after it nothing reads the voices.
    if (mDevice != 0) SDL_CloseAudioDevice(mDevice);
    mDevice = 0;
    // With the device closed and the pump stopped, nothing else touches the queue. Leftover
    // commands are dropped because they point at data about to be released.
    mPump->Stop();
    Command command;
    while (mCommands.Pop(command)) {}
    // Handles outlive the mixer's contents; new generations keep every old one invalid.
    for (Slot& slot : mSlots) {
        const uint32_t generation = slot.generation;
        slot = Slot{};
        slot.generation = NextGeneration(generation);
    }
    for (SoundEntry& entry : mSounds) {
        const uint32_t generation = entry.generation;
        entry = SoundEntry{};
        entry.generation = NextGeneration(generation);
    }
    mVoices.assign(mVoices.size(), Voice{});
    // Retired data can go at once, because the device is closed and no mix is left to read it.
    mRetired.clear();
    mOpen = false;
}

const TMixer::SoundEntry* TMixer::FindSound(TMixerHandle sound) const {
    if (sound.IsNull() || sound.index >= mSounds.size()) return nullptr;
    const SoundEntry& entry = mSounds[sound.index];
    return entry.live && entry.generation == sound.generation ? &entry : nullptr;
}

TMixer::Slot* TMixer::FindChannel(TMixerHandle channel) {
    if (channel.IsNull() || channel.index >= mSlots.size()) return nullptr;
    // CheckEnded runs first, so a playback the mixer has finished reports as invalid here.
    CheckEnded(channel.index);
    Slot& slot = mSlots[channel.index];
    return slot.busy && slot.generation == channel.generation ? &slot : nullptr;
}

TMixer::Result TMixer::CreateSound(const std::string& name, bool stream, TMixerHandle& out) {
    out = TMixerHandle{};
    if (!mOpen) return kNotOpen;
    TSoundFile file;
    std::string error;
    const TSoundFile::OpenResult opened = file.Open(name, mRate, error);
    if (opened == TSoundFile::kNotFound) return kFileNotFound;
    if (opened == TSoundFile::kUnreadable) {
        kvWriteDbg("%s: not a sound file that can be decoded (%s); not loaded", name.c_str(), error.c_str());
        return kFileUnreadable;
    }

    SoundEntry entry;
    entry.live = true;
    entry.name = name;
    // A file longer than the threshold (default 10 s) streams even when the caller did not ask for
    // it, so a 12 s file streams. A stream entry keeps only its name, and each Play opens its own
    // decoder.
    entry.stream = stream || file.Duration() > mStreamThreshold;
    if (!entry.stream) {
        entry.sample = std::make_shared<TSampleData>();
        if (!entry.sample->Decode(file, mRate)) {
            kvWriteDbg("%s: decoding failed part way; not loaded", name.c_str());
            return kFileUnreadable;
        }
    }

    size_t index = 0;
    while (index < mSounds.size() && mSounds[index].live) ++index;
    if (index == mSounds.size()) mSounds.emplace_back();
    // The generation is bumped from the one the entry last had, so any handle to an earlier sound
    // at this index fails FindSound.
    entry.generation = NextGeneration(mSounds[index].generation);
    mSounds[index] = std::move(entry);
    out = TMixerHandle{uint32_t(index), mSounds[index].generation};
    return kOk;
}

TMixer::Result TMixer::ReleaseSound(TMixerHandle sound) {
    if (!FindSound(sound)) return kInvalidHandle;
    for (size_t i = 0; i < mSlots.size(); ++i) {
        CheckEnded(i);
        const Slot& slot = mSlots[i];
        // Retiring moves the channel's sample into mRetired, so the data outlives the entry reset
        // below until the mixer lets go of it.
        if (slot.busy && slot.sound.index == sound.index && slot.sound.generation == sound.generation) RetireSlot(i);
    }
    SoundEntry& entry = mSounds[sound.index];
    const uint32_t generation = entry.generation;
    entry = SoundEntry{};
    // The generation is kept so the next CreateSound that reuses this index bumps past it.
    entry.generation = generation;
    return kOk;
}

TMixer::Result TMixer::SetSoundLoop(TMixerHandle sound, bool loop) {
    if (!FindSound(sound)) return kInvalidHandle;
    mSounds[sound.index].loop = loop;
    return kOk;
}

TMixer::Result TMixer::GetSoundLoop(TMixerHandle sound, bool& loop) const {
    const SoundEntry* entry = FindSound(sound);
    if (!entry) return kInvalidHandle;
    loop = entry->loop;
    return kOk;
}

TMixer::Result TMixer::IsStream(TMixerHandle sound, bool& stream) const {
    const SoundEntry* entry = FindSound(sound);
    if (!entry) return kInvalidHandle;
    stream = entry->stream;
    return kOk;
}

// Returns the first free slot. Otherwise it retires and returns the non-looping slot with the
// smallest startOrder, or -1 when every slot loops. With startOrders 5, 3 (looping) and 7, the
// slot started at 5 is taken.
int TMixer::PickSlot() {
    int oldest = -1;
    for (size_t i = 0; i < mSlots.size(); ++i) {
        CheckEnded(i);
        const Slot& slot = mSlots[i];
        if (!slot.busy) return int(i);
        if (!slot.loop && (oldest < 0 || slot.startOrder < mSlots[size_t(oldest)].startOrder)) oldest = int(i);
    }
    if (oldest >= 0) RetireSlot(size_t(oldest));
    return oldest;
}

TMixer::Result TMixer::Play(TMixerHandle sound, bool paused, TMixerHandle& channel) {
    channel = TMixerHandle{};
    if (!mOpen) return kNotOpen;
    const SoundEntry* entry = FindSound(sound);
    if (!entry) return kInvalidHandle;

    std::shared_ptr<TStreamDecoder> stream;
    if (entry->stream) {
        // Opened before a channel is taken, so a stream that fails to open steals nothing.
        stream = std::make_shared<TStreamDecoder>(size_t(mRate / 2));
        std::string error;
        const TSoundFile::OpenResult opened = stream->Open(entry->name, mRate, entry->loop, error);
        if (opened != TSoundFile::kOpened) {
            kvWriteDbg("%s: cannot be streamed (%s); not played", entry->name.c_str(),
                       opened == TSoundFile::kNotFound ? "file gone" : error.c_str());
            return opened == TSoundFile::kNotFound ? kFileNotFound : kFileUnreadable;
        }
        // A first stretch decoded here means the first mixed buffer never waits for the
        // decode thread.
        stream->Pump(kPrefillFrames);
    }

    const int index = PickSlot();
    if (index < 0) return kNoFreeChannel;
    Slot& slot = mSlots[size_t(index)];
    // When the slot was just stolen, kStart below replaces the kStop that RetireSlot left. The
    // start command's new generation makes the voice drop the old playback.
    slot.generation = NextGeneration(slot.generation);
    slot.busy = true;
    slot.loop = entry->loop;
    slot.paused = paused;
    slot.volume = 1.0f;
    slot.startOrder = ++mStartCounter;
    slot.sound = sound;
    slot.sample = entry->sample;
    slot.stream = stream;
    slot.pending = Slot::kStart;
    // With a device, the decode thread fills the ring. Without one, Mix decodes the stream itself.
    if (stream && !mDecodeWhileMixing) mPump->Add(stream);
    channel = TMixerHandle{uint32_t(index), slot.generation};
    return kOk;
}

TMixer::Result TMixer::SetVolume(TMixerHandle channel, float volume) {
    Slot* slot = FindChannel(channel);
    if (!slot) return kInvalidHandle;
    slot->volume = SaneVolume(volume);
    // A pending start already carries the new volume, because Flush copies it from the slot.
    if (slot->pending == Slot::kNone) slot->pending = Slot::kParams;
    return kOk;
}

TMixer::Result TMixer::GetVolume(TMixerHandle channel, float& volume) {
    Slot* slot = FindChannel(channel);
    if (!slot) return kInvalidHandle;
    volume = slot->volume;
    return kOk;
}

TMixer::Result TMixer::SetPaused(TMixerHandle channel, bool paused) {
    Slot* slot = FindChannel(channel);
    if (!slot) return kInvalidHandle;
    slot->paused = paused;
    if (slot->pending == Slot::kNone) slot->pending = Slot::kParams;
    return kOk;
}

TMixer::Result TMixer::GetPaused(TMixerHandle channel, bool& paused) {
    Slot* slot = FindChannel(channel);
    if (!slot) return kInvalidHandle;
    paused = slot->paused;
    return kOk;
}

TMixer::Result TMixer::Stop(TMixerHandle channel) {
    if (!FindChannel(channel)) return kInvalidHandle;
    RetireSlot(channel.index);
    return kOk;
}

TMixer::Result TMixer::IsPlaying(TMixerHandle channel, bool& playing) {
    playing = FindChannel(channel) != nullptr;
    return playing ? kOk : kInvalidHandle;
}

int TMixer::CountPlaying() {
    int count = 0;
    for (size_t i = 0; i < mSlots.size(); ++i) {
        CheckEnded(i);
        if (mSlots[i].busy) ++count;
    }
    return count;
}

void TMixer::CheckEnded(size_t index) {
    Slot& slot = mSlots[index];
    // Acquire: once the mixer says it is done with this playback, so is the decoder.
    if (slot.busy && mEndedGeneration[index].load(std::memory_order_acquire) == slot.generation) {
        if (slot.stream && slot.stream->Ended() && slot.stream->Failed())
            kvWriteDbg("%s: decoding failed while streaming; the sound stopped", slot.stream->Name().c_str());
        RetireSlot(index);
    }
}

void TMixer::RetireSlot(size_t index) {
    Slot& slot = mSlots[index];
    if (slot.stream) {
        // Without a pump, the decoder is told directly that it is retired. Either way the stream
        // is kept untagged in mRetired.
        if (mDecodeWhileMixing) slot.stream->Retire();
        else mPump->Remove(slot.stream);
        mRetired.push_back(Retired{kUntagged, std::move(slot.stream)});
    }
    if (slot.sample) mRetired.push_back(Retired{kUntagged, std::move(slot.sample)});
    slot.stream.reset();
    slot.sample.reset();
    slot.busy = false;
    slot.sound = TMixerHandle{};
    // Stop the voice whatever it plays: the mixer may still be on an older generation.
    slot.pending = Slot::kStop;
}

// Pushes one command per slot with a pending change, numbered one past the last. With mPushedSeq
// 10 and three pending slots, the commands are 11, 12 and 13, and mPushedSeq ends at 13.
void TMixer::Flush() {
    bool complete = true;
    for (size_t i = 0; i < mSlots.size(); ++i) {
        Slot& slot = mSlots[i];
        if (slot.pending == Slot::kNone) continue;
        Command command;
        command.slot = uint16_t(i);
        command.generation = slot.generation;
        command.loop = slot.loop;
        command.paused = slot.paused;
        command.volume = slot.volume;
        switch (slot.pending) {
        case Slot::kStart:
            command.type = Command::kStart;
            command.sample = slot.sample.get();
            command.stream = slot.stream.get();
            break;
        case Slot::kParams: command.type = Command::kParams; break;
        default: command.type = Command::kStop; break;
        }
        command.seq = mPushedSeq + 1;
        // A full queue (a device that stopped calling back) keeps the rest for later.
        if (!mCommands.Push(command)) {
            // The slots not yet pushed keep their pending state for the next Flush. Retired data
            // stays untagged, because its stop may be among the unsent commands.
            complete = false;
            break;
        }
        mPushedSeq = command.seq;
        slot.pending = Slot::kNone;
    }
    // Retired data may be freed once the mixer has run every command pushed so far: each
    // retirement queued a stop or a restart of its channel.
    if (complete)
        for (Retired& retired : mRetired)
            if (retired.seq == kUntagged) retired.seq = mPushedSeq;
}

void TMixer::FreeRetired() {
    // Acquire pairs with the mixer's store, so every voice that read a retired item has let go of
    // it before it is erased.
    const uint64_t mixed = mMixedSeq.load(std::memory_order_acquire);
    mRetired.erase(std::remove_if(mRetired.begin(), mRetired.end(),
                                  [mixed](const Retired& retired) { return retired.seq <= mixed; }),
                   mRetired.end());
}

void TMixer::AdvanceSilently() {
    const uint64_t now = SDL_GetTicks64();
    // Twenty milliseconds at 48000 gives 960 frames plus the carried fraction. After the
    // one-second cap, 48000 frames are mixed as 46 chunks of 1024 and one of 896, and the fraction
    // carries to the next call.
    double frames = double(now - mLastTick) * mRate / 1000.0 + mSilentCarry;
    mLastTick = now;
    frames = std::min(frames, kMaxSilentCatchUp * mRate);
    size_t whole = size_t(frames);
    mSilentCarry = frames - double(whole);
    const size_t chunk = mScratch.size() / 2;
    while (whole > 0) {
        const size_t n = std::min(whole, chunk);
        Mix(mScratch.data(), n);
        whole -= n;
    }
}

void TMixer::Update() {
    if (!mOpen) return;
    // Time that passed is mixed with the state it passed in, before this frame's changes.
    if (mOutput == kOutputSilent) AdvanceSilently();
    // Ended playbacks are retired before Flush, so their data is tagged in this same Update.
    for (size_t i = 0; i < mSlots.size(); ++i) CheckEnded(i);
    Flush();
    FreeRetired();
}

bool TMixer::MixOffline(float* out, size_t frames) {
    if (!mOpen || mOutput != kOutputOffline || !out) return false;
    Update();
    // Update runs first so this mix applies the pending changes. FreeRetired runs after it because
    // Mix has advanced mMixedSeq.
    Mix(out, frames);
    FreeRetired();
    return true;
}

} // namespace GX50
