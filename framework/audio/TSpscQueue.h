#pragma once
#include <array>
#include <atomic>
#include <cstddef>

namespace GX50 {

// A fixed-size lock-free queue between exactly one producer thread and one consumer thread.
// Push fails (and changes nothing) when the queue is full.
template <class T, size_t N>
class TSpscQueue {
    static_assert(N >= 2 && (N & (N - 1)) == 0, "capacity must be a power of two");

public:
    bool Push(const T& item) {
        const size_t tail = mTail.load(std::memory_order_relaxed);
        if (tail - mHead.load(std::memory_order_acquire) >= N) return false;
        mItems[tail & (N - 1)] = item;
        mTail.store(tail + 1, std::memory_order_release);
        return true;
    }

    bool Pop(T& item) {
        const size_t head = mHead.load(std::memory_order_relaxed);
        if (head == mTail.load(std::memory_order_acquire)) return false;
        item = mItems[head & (N - 1)];
        mHead.store(head + 1, std::memory_order_release);
        return true;
    }

    size_t Free() const { return N - (mTail.load(std::memory_order_relaxed) - mHead.load(std::memory_order_acquire)); }

private:
    std::array<T, N> mItems{};
    alignas(64) std::atomic<size_t> mHead{0};
    alignas(64) std::atomic<size_t> mTail{0};
};

} // namespace GX50
