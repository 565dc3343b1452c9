// The audio side of the mixer: everything here runs in the device callback (or, without a
// device, on the main thread inside Update and MixOffline). It reads the command queue, the
// voices, immutable samples and stream rings; it never locks and never allocates.
#include "TMixer.h"
#include "TSampleData.h"
#include "TStreamDecoder.h"

#include <algorithm>
#include <cstring>

namespace GX50 {

void TMixer::DeviceCallback(void* user, unsigned char* stream, int bytes) {
    static_cast<TMixer*>(user)->Mix(reinterpret_cast<float*>(stream), size_t(bytes) / (2 * sizeof(float)));
}

void TMixer::Retarget(Voice& voice) {
    const float target = voice.paused || voice.state == Voice::kStopping ? 0.0f : voice.volume;
    if (target == voice.target && (voice.rampLeft > 0 || voice.gain == target)) return;
    voice.target = target;
    if (voice.gain == target) {
        voice.rampLeft = 0;
        return;
    }
    voice.rampLeft = size_t(mRampFrames);
    voice.step = (target - voice.gain) / float(mRampFrames);
}

void TMixer::ApplyCommand(const Command& command) {
    if (command.slot >= mVoices.size()) return;
    Voice& voice = mVoices[command.slot];
    switch (command.type) {
    case Command::kStart:
        // A new playback cuts whatever the channel still held.
        voice = Voice{};
        voice.state = Voice::kActive;
        voice.generation = command.generation;
        voice.loop = command.loop;
        voice.paused = command.paused;
        voice.volume = command.volume;
        voice.gain = voice.target = command.paused ? 0.0f : command.volume;
        voice.sample = command.sample;
        voice.stream = command.stream;
        break;
    case Command::kParams:
        // A playback that ended on its own stays ended.
        if (voice.state != Voice::kActive || voice.generation != command.generation) break;
        voice.paused = command.paused;
        voice.volume = command.volume;
        Retarget(voice);
        break;
    case Command::kStop:
        if (voice.state != Voice::kActive) break;
        voice.state = Voice::kStopping;
        Retarget(voice);
        break;
    }
}

void TMixer::EndVoice(size_t index) {
    Voice& voice = mVoices[index];
    voice.state = Voice::kIdle;
    voice.sample = nullptr;
    voice.stream = nullptr;
    // Release: the main thread may free the data once it sees this.
    mEndedGeneration[index].store(voice.generation, std::memory_order_release);
}

void TMixer::MixVoice(size_t index, float* out, size_t frames) {
    Voice& voice = mVoices[index];
    size_t done = 0;
    while (done < frames) {
        if (voice.rampLeft == 0 && voice.gain == 0.0f && (voice.paused || voice.state == Voice::kStopping))
            break;  // paused: holds its place; stopping: faded out

        const float* source = nullptr;
        size_t ready = 0;
        if (voice.sample) {
            const size_t length = voice.sample->FrameCount();
            if (voice.position >= length) {
                if (voice.loop && length > 0) {
                    voice.position = 0;
                    continue;
                }
                EndVoice(index);
                return;
            }
            source = voice.sample->Frames() + voice.position * 2;
            ready = length - voice.position;
        } else if (voice.stream) {
            if (mDecodeWhileMixing) voice.stream->Pump(frames - done);
            ready = voice.stream->Ring().Peek(source);
            if (ready == 0) {
                // Ended is read before the ring again, so frames written just before the end
                // are never lost.
                if (voice.stream->Ended() && voice.stream->Ring().ReadyFrames() == 0) {
                    EndVoice(index);
                    return;
                }
                if (voice.stream->Ended()) continue;
                break;  // the decoder is behind: this buffer stays silent for the channel
            }
        } else {
            EndVoice(index);
            return;
        }

        size_t n = std::min(ready, frames - done);
        float* dest = out + done * 2;
        if (voice.rampLeft > 0) {
            n = std::min(n, voice.rampLeft);
            float gain = voice.gain;
            for (size_t k = 0; k < n; ++k) {
                gain += voice.step;
                dest[2 * k] += source[2 * k] * gain;
                dest[2 * k + 1] += source[2 * k + 1] * gain;
            }
            voice.rampLeft -= n;
            voice.gain = voice.rampLeft == 0 ? voice.target : gain;
        } else if (voice.gain != 0.0f) {
            const float gain = voice.gain;
            for (size_t k = 0; k < 2 * n; ++k) dest[k] += source[k] * gain;
        }
        if (voice.sample) voice.position += n;
        else voice.stream->Ring().Consume(n);
        done += n;
    }
}

void TMixer::Mix(float* out, size_t frames) {
    uint64_t lastSeq = 0;
    Command command;
    while (mCommands.Pop(command)) {
        ApplyCommand(command);
        lastSeq = command.seq;
    }
    std::memset(out, 0, frames * 2 * sizeof(float));
    for (size_t i = 0; i < mVoices.size(); ++i) {
        Voice& voice = mVoices[i];
        if (voice.state == Voice::kIdle) continue;
        // A stop fades out within this buffer, so that once this mix is over the stopped
        // channel's data is no longer read and the main thread may free it.
        if (voice.state == Voice::kStopping && voice.rampLeft > frames) {
            voice.rampLeft = frames;
            voice.step = (voice.target - voice.gain) / float(std::max<size_t>(frames, 1));
        }
        MixVoice(i, out, frames);
        if (voice.state == Voice::kStopping) {
            voice = Voice{};
        }
    }
    for (size_t k = 0; k < frames * 2; ++k) out[k] = std::clamp(out[k], -1.0f, 1.0f);
    if (lastSeq != 0) mMixedSeq.store(lastSeq, std::memory_order_release);
}

} // namespace GX50
