#pragma once
#include <cstddef>
#include <vector>

namespace GX50 {

class TSoundFile;

// A short sound decoded once, whole, into the mixer's format (interleaved stereo float at
// the mixer's rate). Immutable once decoded, so any number of channels read it at once.
class TSampleData {
public:
    // Decodes the rest of an open file. False when decoding failed part way; the data is
    // then left empty.
    bool Decode(TSoundFile& file, int outRate);

    const float* Frames() const { return mFrames.data(); }
    size_t FrameCount() const { return mFrames.size() / 2; }

private:
    std::vector<float> mFrames;
};

} // namespace GX50
