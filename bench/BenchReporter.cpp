#include "BenchReporter.h"

#include "BenchRatios.h"

namespace {

std::FILE* gLines = nullptr;

} // namespace

BenchReporter::BenchReporter(benchmark::BenchmarkReporter* shown, std::unique_ptr<benchmark::BenchmarkReporter> owned,
                             bool takesCosts)
    : mShown(shown), mOwned(std::move(owned)), mTakesCosts(takesCosts) {
    BENCHMARK_DISABLE_DEPRECATED_WARNING
    mReportsOnce = dynamic_cast<benchmark::CSVReporter*>(mShown) != nullptr;
    BENCHMARK_RESTORE_DEPRECATED_WARNING
}

std::unique_ptr<BenchReporter> BenchReporter::ForDisplay() {
    // The library keeps the reporter it makes here for the program's life.
    return std::unique_ptr<BenchReporter>(new BenchReporter(benchmark::CreateDefaultDisplayReporter(), nullptr, true));
}

std::unique_ptr<BenchReporter> BenchReporter::ForFile(const std::string& format) {
    std::unique_ptr<benchmark::BenchmarkReporter> shown;
    if (format == "console") {
        shown = std::make_unique<benchmark::ConsoleReporter>(benchmark::ConsoleReporter::OO_None);
    } else if (format == "json") {
        shown = std::make_unique<benchmark::JSONReporter>();
    } else if (format == "csv") {
        // Marked deprecated, but still one of the formats the library offers on its command line.
        BENCHMARK_DISABLE_DEPRECATED_WARNING
        shown = std::make_unique<benchmark::CSVReporter>();
        BENCHMARK_RESTORE_DEPRECATED_WARNING
    } else {
        return nullptr;
    }
    benchmark::BenchmarkReporter* raw = shown.get();
    return std::unique_ptr<BenchReporter>(new BenchReporter(raw, std::move(shown), false));
}

bool BenchReporter::ShowsTable() const { return dynamic_cast<benchmark::ConsoleReporter*>(mShown) != nullptr; }

std::FILE* BenchReporter::Lines() { return gLines ? gLines : stdout; }

void BenchReporter::SetLines(std::FILE* lines) { gLines = lines; }

void BenchReporter::PassStreams() {
    mShown->SetOutputStream(&GetOutputStream());
    mShown->SetErrorStream(mReportsOnce && !mTakesCosts ? &mNowhere : &GetErrorStream());
}

bool BenchReporter::ReportContext(const Context& context) {
    // The library sets the streams before the context, the first thing reported.
    PassStreams();
    return mShown->ReportContext(context);
}

void BenchReporter::ReportRuns(const std::vector<Run>& runs) {
    std::vector<Run> shown = runs;
    if (mTakesCosts) BenchRatios::TakeCosts(shown);
    else BenchRatios::LeaveOutCosts(shown);
    if (!mReportsOnce) {
        mShown->ReportRuns(shown);
        return;
    }
    for (Run& run : shown) {
        // Points into the library's runner, which may be gone at the end; CSV shows no memory.
        run.memory_result = nullptr;
        mHeld.push_back(std::move(run));
    }
}

void BenchReporter::Finalize() {
    if (!mHeld.empty()) mShown->ReportRuns(mHeld);
    mHeld.clear();
    mShown->Finalize();
}
