#pragma once
// The benchmark program's reporter: shows the runs as the library's own console (or, with
// --benchmark_format=json, JSON) reporter does, after handing the size-ratio costs riding in
// them to their tables (BenchRatios::TakeCosts). It is given exactly the runs the library
// reports, never the trial runs that find a benchmark's iteration count.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

class BenchReporter : public benchmark::BenchmarkReporter {
public:
    // json: JSON instead of the console's table; color: the console's colours.
    BenchReporter(bool json, bool color);

    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::unique_ptr<benchmark::BenchmarkReporter> mShown;
};
