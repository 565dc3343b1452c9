#pragma once
#include <algorithm>
#include <cstddef>
#include <ctime>

// Growth of a load's time with the size of what it reads, for the loaders of saved
// documents: the time of a document of `large` entries over that of `small` entries, both
// measured in the same run. `timed(n)` builds a document of n entries, loads it and returns
// the seconds the load alone took. The time is the thread's processor time, so that other work
// on a shared machine does not count, and the fastest of a few runs counts. A linear load gives
// about large / small.
namespace LoadTiming {

inline double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

template <class F>
double Seconds(F&& run) {
    const double start = ThreadSeconds();
    run();
    return ThreadSeconds() - start;
}

template <class F>
double Ratio(F&& timed, size_t small = 10000, size_t large = 100000) {
    double smallTime = 1e30, largeTime = 1e30;
    for (int i = 0; i < 5; ++i) smallTime = std::min(smallTime, timed(small));
    for (int i = 0; i < 3; ++i) largeTime = std::min(largeTime, timed(large));
    return largeTime / std::max(smallTime, 1e-6);
}

} // namespace LoadTiming
