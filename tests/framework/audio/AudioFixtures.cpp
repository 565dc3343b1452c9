/*
 * Writes small test sound files with libsndfile and measures the interleaved stereo buffers a
 * mixer returns. WriteSound calls CanWrite first, so a libsndfile build without a codec yields
 * false instead of a failed open. Rms reads the left channel of a frame range, Peak reads both
 * channels of a range, and AudibleFrames scans back from the end.
 */
#include "AudioFixtures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace AudioFixtures {

bool CanWrite(int format, int rate, int channels) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    return sf_format_check(&info) != 0;
}

bool WriteSound(const std::string& path, int format, int rate, int channels, int frames, float amplitude, Wave wave) {
    if (!CanWrite(format, rate, channels)) return false;
    // Creates the parent folders so a path under a fresh temporary folder can be opened;
    // std::filesystem throws if it cannot create them.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) return false;
    std::vector<float> data(size_t(frames) * size_t(channels));
    for (int i = 0; i < frames; ++i) {
        const float value = wave == kConstant ? amplitude : amplitude * float(std::sin(2.0 * M_PI * 440.0 * i / rate));
        for (int c = 0; c < channels; ++c) data[size_t(i) * size_t(channels) + size_t(c)] = value;
    }
    const bool ok = sf_writef_float(file, data.data(), frames) == frames;
    sf_close(file);
    return ok;
}

double Rms(const std::vector<float>& stereo, size_t from, size_t to) {
    if (to <= from) return 0.0;
    double sum = 0.0;
    // Only the left sample of each frame (index i * 2) is summed, so a signal on the right channel
    // alone gives 0.
    for (size_t i = from; i < to; ++i) sum += double(stereo[i * 2]) * stereo[i * 2];
    return std::sqrt(sum / double(to - from));
}

float Peak(const std::vector<float>& stereo, size_t from, size_t to) {
    float peak = 0.0f;
    // Indexes run from from * 2 to to * 2, so both channels of every frame in the range count.
    for (size_t i = from * 2; i < to * 2; ++i) peak = std::max(peak, std::fabs(stereo[i]));
    return peak;
}

size_t AudibleFrames(const std::vector<float>& stereo) {
    // Walks frames backwards and returns the count up to the last frame whose channels exceed
    // 1e-4; an empty or all-silent buffer returns 0.
    for (size_t i = stereo.size() / 2; i > 0; --i)
        if (std::fabs(stereo[(i - 1) * 2]) > 1e-4f || std::fabs(stereo[(i - 1) * 2 + 1]) > 1e-4f) return i;
    return 0;
}

} // namespace AudioFixtures
