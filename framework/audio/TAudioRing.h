#pragma once
#include <atomic>
#include <cstddef>
#include <vector>

namespace GX50 {

// A lock-free ring of interleaved stereo float frames between exactly one writer thread (a
// stream's decoder) and one reader thread (the mixer). Neither side ever waits: the writer
// is told how much room there is, the reader how much is ready.
class TAudioRing {
public:
    // capacityFrames is rounded up to a power of two.
    explicit TAudioRing(size_t capacityFrames);
    TAudioRing(const TAudioRing&) = delete;
    TAudioRing& operator=(const TAudioRing&) = delete;

    size_t Capacity() const { return mMask + 1; }

    // Writer side. Copies up to frames frames; returns how many fitted.
    size_t Write(const float* frames, size_t count);
    size_t FreeFrames() const;

    // Reader side. The contiguous run of ready frames (it may be shorter than ReadyFrames at
    // the wrap); Consume releases frames once they were read.
    size_t Peek(const float*& frames) const;
    void Consume(size_t count);
    size_t ReadyFrames() const;

private:
    std::vector<float> mData;
    size_t mMask;
    // Monotonic frame counters; their difference is the fill.
    alignas(64) std::atomic<size_t> mWritten{0};
    alignas(64) std::atomic<size_t> mRead{0};
};

} // namespace GX50
