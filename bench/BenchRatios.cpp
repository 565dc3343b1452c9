/*
 * Carries benchmark costs from runs to a per-pass comparison of two sizes. Record writes each cost
 * as a counter whose name holds a slot number, and the slots live in one process-wide list that
 * maps each number to its owning object, pass and key. TakeCosts strips these counters from the
 * runs it is given and files each value under its owner by pass, key and run name. The owner's
 * destructor then reports, for each pass, the median cost at the small key against the median at
 * the large key.
 */
#include "BenchRatios.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

// Shown by no reporter: BenchReporter takes these counters out of every run it is given.
const std::string kCounterPrefix = "bench_ratio_cost_";

} // namespace

BenchRatios::~BenchRatios() {
    for (const auto& [pass, sizes] : mCosts) {
        // Each benchmark's median, or its own runs where the library gave no median.
        auto costsOf = [](const std::map<std::string, stCosts>& benchmarks) {
            std::vector<double> costs;
            for (const auto& [name, c] : benchmarks) {
                if (c.hasMedian) costs.push_back(c.median);
                else costs.insert(costs.end(), c.runs.begin(), c.runs.end());
            }
            return costs;
        };
        const auto small = sizes.find(mSmallKey), large = sizes.find(mLargeKey);
        // A pass without costs at both the small and the large key reports nothing.
        if (small == sizes.end() || large == sizes.end()) continue;
        const std::vector<double> smallCosts = costsOf(small->second), largeCosts = costsOf(large->second);
        if (!smallCosts.empty() && !largeCosts.empty()) mReport(pass, Median(smallCosts), Median(largeCosts));
    }
}

std::vector<BenchRatios::stSlot>& BenchRatios::Slots() {
    static std::vector<stSlot> slots;
    return slots;
}

std::string BenchRatios::CounterName(size_t slot) { return kCounterPrefix + std::to_string(slot); }

bool BenchRatios::SlotOfCounter(const std::string& name, size_t* slot) {
    if (name.rfind(kCounterPrefix, 0) != 0) return false;
    const std::string number = name.substr(kCounterPrefix.size());
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
    *slot = size_t(std::strtoull(number.c_str(), nullptr, 10));
    // A well-formed name whose slot is out of range is not taken, so its counter stays in the run.
    return *slot < Slots().size();
}

void BenchRatios::Record(benchmark::State& state, const std::string& pass, int key, double cost) {
    // The slot number is the list's size at first use, so the same pass and key of one object
    // always reuse their slot.
    auto [it, added] = mSlots.try_emplace({pass, key}, Slots().size());
    if (added) Slots().push_back({this, pass, key});
    state.counters[CounterName(it->second)] = benchmark::Counter(cost);
}

void BenchRatios::TakeCosts(std::vector<benchmark::BenchmarkReporter::Run>& runs) {
    using Run = benchmark::BenchmarkReporter::Run;
    for (Run& run : runs) {
        // Other aggregates, such as the mean, contribute nothing, and failed iteration runs are
        // skipped, yet their counters are erased below like all the rest.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        const bool own = run.run_type == Run::RT_Iteration && !run.error_occurred;
        for (auto it = run.counters.begin(); it != run.counters.end();) {
            size_t slot = 0;
            if (!SlotOfCounter(it->first, &slot)) {
                ++it;
                continue;
            }
            const stSlot& s = Slots()[slot];
            stCosts& costs = s.owner->mCosts[s.pass][s.key][run.run_name.str()];
            if (median) {
                costs.hasMedian = true;
                costs.median = it->second.value;
            } else if (own) {
                costs.runs.push_back(it->second.value);
            }
            it = run.counters.erase(it);
        }
    }
}

void BenchRatios::LeaveOutCosts(std::vector<benchmark::BenchmarkReporter::Run>& runs) {
    for (benchmark::BenchmarkReporter::Run& run : runs)
        for (auto it = run.counters.begin(); it != run.counters.end();)
            it = it->first.rfind(kCounterPrefix, 0) == 0 ? run.counters.erase(it) : std::next(it);
}

double BenchRatios::Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // For an even count this is the upper middle: of 4 sorted costs it takes the third; an empty
    // list gives 0.
    return v.empty() ? 0.0 : v[v.size() / 2];
}
