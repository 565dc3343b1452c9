#pragma once
// Size-ratio bars of the benchmarks: each pass is timed at a small and a large size in one run
// (manual time: only the body, never its preparation), its cost per unit (pixel, cell) kept per
// repetition, and the medians of both sizes compared when the program ends.
#include <benchmark/benchmark.h>

#include <algorithm>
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
    ~BenchRatios() {
        for (const auto& [pass, sizes] : mCosts) {
            const auto small = sizes.find(mSmallKey), large = sizes.find(mLargeKey);
            if (small != sizes.end() && large != sizes.end()) mReport(pass, Median(small->second), Median(large->second));
        }
    }

    // Times body alone in each iteration, prepare running before it untimed; the repetition's
    // mean cost per unit is kept under pass and key (the size) and returned (0 without iterations).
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
        mCosts[pass][key].push_back(cost);
        return cost;
    }

    // Keeps a cost measured elsewhere (one baseline compared in two tables).
    void Record(const std::string& pass, int key, double cost) { mCosts[pass][key].push_back(cost); }

    static double Median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    }

private:
    int mSmallKey;
    int mLargeKey;
    Report mReport;
    std::map<std::string, std::map<int, std::vector<double>>> mCosts;
};
