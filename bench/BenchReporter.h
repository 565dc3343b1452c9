#pragma once
// The benchmark program's reporters: each shows the runs through one of the library's own
// reporters (the console's table, JSON or CSV), without the counters that carry the size-ratio
// costs (BenchRatios). The display's reporter also hands those costs to their tables
// (BenchRatios::TakeCosts); the one of --benchmark_out's file only leaves them out. Either is
// given exactly the runs the library reports, never the trial runs that find a benchmark's
// iteration count.
//
// The library's CSV reporter makes its header from the counters of the runs of its first report,
// and checks every later run against it (Debian's library aborts there; a build without the
// check drops the counters missing from the header). Runs of one report may differ: the header
// has the counters of all of them, and a run without one of them an empty cell. So a CSV reporter
// is given every run in one report, at the end (Finalize); after each run its document so far is
// kept ready for a stop by a signal (WriteOnStop). A run skipped with an error gets no counter
// cells from the library: its row is padded to the header.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class BenchReporter : public benchmark::BenchmarkReporter {
public:
    // The reporter of standard output: the one the library itself would show there
    // (--benchmark_format, --benchmark_color, --benchmark_counters_tabular), taking the costs.
    static std::unique_ptr<BenchReporter> ForDisplay();
    // The reporter of --benchmark_out's file in format ("console", "json" or "csv", as
    // --benchmark_out_format), as the library writes it (no colours), but for CSV's context, left
    // out so that the file is CSV alone; nullptr for another name. path: the file the library
    // writes, where a stop writes CSV's document so far.
    static std::unique_ptr<BenchReporter> ForFile(const std::string& format, const std::string& path);
    ~BenchReporter() override;

    // Whether the runs are shown as the console's table (not a document: JSON, CSV).
    bool ShowsTable() const;

    // Where the program's own result lines (the size ratios) go: standard output by default,
    // standard error where standard output carries a JSON or CSV document, which they would spoil.
    static std::FILE* Lines();
    static void SetLines(std::FILE* lines);

    // Whether a run reported so far was skipped with an error (a benchmark that failed).
    static bool AnyFailed();
    // For a stop by a signal, from its handler: writes each CSV document so far (the header and
    // the runs reported before the stop) where it goes, the display's to standard output, the
    // file's over the file, with write(2) and open(2) alone.
    static void WriteOnStop();

    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    // What a stop writes of a CSV reporter: its document so far (null before the first), to the
    // descriptor, or else over the file of path.
    struct stStopCopy {
        std::atomic<const std::string*> text{nullptr};
        int descriptor = -1;
        std::string path;
    };
    // The display's and the file's.
    static stStopCopy sStopCopies[2];

    // shown: the library's reporter, owned by the library (the display's) or by owned.
    BenchReporter(benchmark::BenchmarkReporter* shown, std::unique_ptr<benchmark::BenchmarkReporter> owned,
                  bool takesCosts, const std::string& path);
    // The library points this reporter at its streams (the file's); the shown one writes there.
    void PassStreams();
    // The CSV document of the runs held, rows padded to the header, made ready for a stop.
    void RenderHeld();

    benchmark::BenchmarkReporter* mShown;
    std::unique_ptr<benchmark::BenchmarkReporter> mOwned;
    bool mTakesCosts;
    // CSV: the runs held for the one report at the end, and the documents made of them so far,
    // the last one current. None is freed before the reporter: a signal's handler, in any
    // thread, may be writing one that a newer has replaced.
    bool mReportsOnce;
    std::vector<Run> mHeld;
    std::vector<std::unique_ptr<std::string>> mRendered;
    stStopCopy* mStopCopy = nullptr;
    // Where the context of the file's CSV goes: nowhere. The library writes it to the file,
    // before the header, which makes the file no CSV; the display's reporter shows it already.
    std::ostream mNowhere{nullptr};
};
