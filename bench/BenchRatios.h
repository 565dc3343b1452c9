#pragma once
// Size-ratio bars of the benchmarks: each pass is timed at a small and a large size in one run
// (manual time: only the body, never its preparation), its cost per unit (pixel, cell) kept per
// repetition, and the medians of both sizes compared when the program ends.
//
// A cost counts only once the library reports its run. Before the first repetition of a
// benchmark the library runs it with 1, 10, 100 ... iterations until a run lasts long enough,
// and reports none of those trial runs; a cost kept on every call took them in too. So a cost
// rides in its run as a counter of its own, and the program's reporter (BenchReporter) hands the
// costs of the runs it is given to their tables (TakeCosts) and takes those counters out of
// everything it shows (LeaveOutCosts where the runs were counted already).
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class BenchRatios {
public:
    // Prints one pass's line from its medians per unit at the small and the large size (seconds).
    using Report = std::function<void(const std::string& pass, double small, double large)>;

    BenchRatios(int smallKey, int largeKey, Report report)
        : mSmallKey(smallKey), mLargeKey(largeKey), mReport(std::move(report)) {}
    // Prints the passes measured at both sizes.
    ~BenchRatios();
    BenchRatios(const BenchRatios&) = delete;
    BenchRatios& operator=(const BenchRatios&) = delete;

    // Times body alone in each iteration, prepare running before it untimed; the run's mean cost
    // per unit is kept under pass and key (the size) as Record keeps it, and returned (0 without
    // iterations).
    template <class Prepare, class Body>
    double Measure(benchmark::State& state, const std::string& pass, int key, double units, Prepare prepare,
                   Body body) {
        double total = 0.0;
        for (auto _ : state) {
            prepare();
            const auto start = std::chrono::steady_clock::now();
            body();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.SetIterationTime(seconds);
            total += seconds;
        }
        if (state.iterations() == 0) return 0.0;
        const double cost = total / double(state.iterations()) / units;
        Record(state, pass, key, cost);
        return cost;
    }

    // The cost of the run of state under pass and key (one measured elsewhere, such as one
    // baseline compared in two tables); it counts once the library reports the run.
    void Record(benchmark::State& state, const std::string& pass, int key, double cost);

    // Hands the costs riding in runs to their tables, and takes their counters out of runs. A
    // benchmark's costs are the library's median of its repetitions where runs hold one, else
    // its runs' own (one repetition, where the library reports no median).
    static void TakeCosts(std::vector<benchmark::BenchmarkReporter::Run>& runs);
    // Takes the counters of the costs out of runs without counting them (runs shown a second
    // time, in --benchmark_out's file).
    static void LeaveOutCosts(std::vector<benchmark::BenchmarkReporter::Run>& runs);

    // The middle value (the upper of the two middle ones for an even count); 0 when empty.
    static double Median(std::vector<double> v);

private:
    // The costs of one benchmark (by its run's name) under one pass and key.
    struct stCosts {
        std::vector<double> runs;
        bool hasMedian = false;
        double median = 0.0;
    };
    // A counter's name names its pass and key in its table.
    struct stSlot {
        BenchRatios* owner;
        std::string pass;
        int key;
    };
    static std::vector<stSlot>& Slots();
    static std::string CounterName(size_t slot);
    // The number of the counter name's slot; false for any other counter.
    static bool SlotOfCounter(const std::string& name, size_t* slot);

    int mSmallKey;
    int mLargeKey;
    Report mReport;
    std::map<std::pair<std::string, int>, size_t> mSlots;
    // Pass, key, benchmark.
    std::map<std::string, std::map<int, std::map<std::string, stCosts>>> mCosts;
};
