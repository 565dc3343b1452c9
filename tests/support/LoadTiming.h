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

// The two sizes take turns, so that a busy spell of the machine (other processes sharing the
// caches) weighs on both alike. A linear load still reads about 15 at these sizes once the larger
// document outgrows the caches, so a ratio above `retryAbove` is measured again, twice at most,
// and the lowest counts; a load that searches per entry reads about 100 every time.
template <class F>
double Ratio(F&& timed, size_t small = 10000, size_t large = 100000, double retryAbove = 20.0) {
    double best = 1e30;
    for (int attempt = 0; attempt < 3 && best > retryAbove; ++attempt) {
        double smallTime = 1e30, largeTime = 1e30;
        for (int i = 0; i < 5; ++i) {
            smallTime = std::min(smallTime, timed(small));
            largeTime = std::min(largeTime, timed(large));
        }
        best = std::min(best, largeTime / std::max(smallTime, 1e-6));
    }
    return best;
}

} // namespace LoadTiming
