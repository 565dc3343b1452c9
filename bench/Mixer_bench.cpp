// The mixer's cost per second of audio with every one of its 32 channels busy. Each
// iteration mixes one second (48000 frames) in device-sized buffers, so the time per
// iteration is the share of one core that sound costs.
#include "framework/TPathResolver.h"
#include "framework/audio/TMixer.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using GX50::TMixer;
using GX50::TMixerHandle;

namespace {

constexpr size_t kBufferFrames = 1024;

// Three seconds of a tone in a scratch game folder; written once per run.
const std::string& BenchGame() {
    static const std::string folder = [] {
        const std::string dir = (std::filesystem::temp_directory_path() / "kvbench-audio").string();
        std::filesystem::create_directories(dir);
        const auto write = [&](const char* name, int format) {
            SF_INFO info{};
            info.samplerate = 44100;
            info.channels = 2;
            info.format = format;
            SNDFILE* file = sf_open((dir + "/" + name).c_str(), SFM_WRITE, &info);
            if (!file) return;
            std::vector<float> data(size_t(info.samplerate) * 3 * 2);
            for (size_t i = 0; i < data.size() / 2; ++i)
                data[i * 2] = data[i * 2 + 1] = 0.3f * float(std::sin(2.0 * M_PI * 440.0 * double(i) / info.samplerate));
            sf_writef_float(file, data.data(), sf_count_t(data.size() / 2));
            sf_close(file);
        };
        write("tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        write("tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS);
        return dir;
    }();
    return folder;
}

// 32 looping channels: streams of them decode Ogg Vorbis as they play, the rest read
// decoded samples. With changeVolume every channel's volume moves every buffer, so every
// buffer is a ramp.
void MixOneSecond(benchmark::State& state, int streams, bool changeVolume) {
    GX50::TPathResolver::SetGameFolder(BenchGame());
    TMixer mixer;
    mixer.Open(TMixer::kOutputOffline, 32);
    TMixerHandle sample, stream;
    if (mixer.CreateSound("tone.wav", false, sample) != TMixer::kOk ||
        mixer.CreateSound("tone.ogg", true, stream) != TMixer::kOk) {
        state.SkipWithError("cannot load the benchmark's sounds");
        return;
    }
    mixer.SetSoundLoop(sample, true);
    mixer.SetSoundLoop(stream, true);
    std::vector<TMixerHandle> channels;
    for (int i = 0; i < 32; ++i) {
        TMixerHandle channel;
        mixer.Play(i < streams ? stream : sample, false, channel);
        mixer.SetVolume(channel, 0.03f);
        channels.push_back(channel);
    }
    std::vector<float> out(kBufferFrames * 2);
    const size_t second = size_t(mixer.GetSampleRate());
    float volume = 0.03f;
    for (auto _ : state) {
        for (size_t done = 0; done < second; done += kBufferFrames) {
            if (changeVolume) {
                volume = volume > 0.02f ? 0.01f : 0.03f;
                for (const TMixerHandle& channel : channels) mixer.SetVolume(channel, volume);
            }
            mixer.MixOffline(out.data(), kBufferFrames);
        }
        benchmark::DoNotOptimize(out.data());
    }
    if (mixer.CountPlaying() != 32) state.SkipWithError("a channel stopped");
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(second));
}

void BM_Mixer32Samples(benchmark::State& state) { MixOneSecond(state, 0, false); }
void BM_Mixer32SamplesRamping(benchmark::State& state) { MixOneSecond(state, 0, true); }
void BM_Mixer8OggStreams24Samples(benchmark::State& state) { MixOneSecond(state, 8, false); }

} // namespace

BENCHMARK(BM_Mixer32Samples)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mixer32SamplesRamping)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mixer8OggStreams24Samples)->Unit(benchmark::kMillisecond);
