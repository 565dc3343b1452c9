/*
 * Frames live in a power-of-two buffer and are addressed by two counters that only grow, masked
 * into it. The fill is always written minus read, which stays correct when the counters wrap
 * around. The writer copies into free space and then publishes it by moving mWritten. The reader
 * looks at one contiguous run with Peek and hands frames back with Consume. Each side stores only
 * its own counter.
 */
#include "TAudioRing.h"

#include <algorithm>
#include <cstring>

namespace GX50 {

namespace {
// Gives the smallest power of two that is at least n, so 1000 becomes 1024 and 1024 stays 1024.
size_t RoundUpPow2(size_t n) {
    size_t p = 1;
    while (p < n) p <<= 1;
    return p;
}
} // namespace

TAudioRing::TAudioRing(size_t capacityFrames)
    : mData(RoundUpPow2(std::max<size_t>(capacityFrames, 2)) * 2), mMask(mData.size() / 2 - 1) {}

size_t TAudioRing::FreeFrames() const {
    return Capacity() - (mWritten.load(std::memory_order_relaxed) - mRead.load(std::memory_order_acquire));
}

size_t TAudioRing::Write(const float* frames, size_t count) {
    const size_t written = mWritten.load(std::memory_order_relaxed);
    count = std::min(count, FreeFrames());
    size_t done = 0;
    while (done < count) {
        const size_t at = (written + done) & mMask;
        // A write that reaches the end of the buffer is split in two. With the write position at
        // 1020 of 1024 and 10 frames to copy, 4 go to the end and 6 go to index 0.
        const size_t run = std::min(count - done, Capacity() - at);
        std::memcpy(&mData[at * 2], frames + done * 2, run * 2 * sizeof(float));
        done += run;
    }
    // Release: the reader sees the frames before it sees the counter move.
    mWritten.store(written + count, std::memory_order_release);
    return count;
}

size_t TAudioRing::ReadyFrames() const {
    return mWritten.load(std::memory_order_acquire) - mRead.load(std::memory_order_relaxed);
}

size_t TAudioRing::Peek(const float*& frames) const {
    const size_t read = mRead.load(std::memory_order_relaxed);
    const size_t ready = mWritten.load(std::memory_order_acquire) - read;
    const size_t at = read & mMask;
    frames = &mData[at * 2];
    // Stops at the buffer end, so the caller may need a second Peek after Consume to get the rest.
    return std::min(ready, Capacity() - at);
}

void TAudioRing::Consume(size_t count) {
    const size_t read = mRead.load(std::memory_order_relaxed);
    count = std::min(count, mWritten.load(std::memory_order_acquire) - read);
    mRead.store(read + count, std::memory_order_release);
}

} // namespace GX50
