#pragma once
#include <sndfile.h>

#include <string>
#include <vector>

// Small sound files written by the tests themselves with libsndfile, and helpers to read
// what a mixer produced.
namespace AudioFixtures {

enum Wave { kConstant, kSine };

// Writes frames frames of a wave (every channel the same) at amplitude. False when this
// libsndfile cannot write the format.
bool WriteSound(const std::string& path, int format, int rate, int channels, int frames, float amplitude, Wave wave);
bool CanWrite(int format, int rate, int channels);

// Root mean square of the left channel of interleaved stereo frames [from, to).
double Rms(const std::vector<float>& stereo, size_t from, size_t to);
// Largest absolute value in interleaved stereo frames [from, to).
float Peak(const std::vector<float>& stereo, size_t from, size_t to);
// Frames from the start up to and including the last one that is not silent.
size_t AudibleFrames(const std::vector<float>& stereo);

} // namespace AudioFixtures
