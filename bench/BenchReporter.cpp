#include "BenchReporter.h"

#include "BenchRatios.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <sstream>

namespace {

std::FILE* gLines = nullptr;
std::atomic<bool> gAnyFailed{false};

// A CSV text with every record as long as the first (the header): a shorter one gets empty
// cells at its end. Commas and line ends inside quotes (a doubled quote opens and closes) are
// part of a field.
std::string PadToHeader(const std::string& text) {
    std::string padded;
    padded.reserve(text.size());
    size_t headerFields = 0, fields = 1;
    bool quoted = false, header = true;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == ',') {
            ++fields;
        } else if (!quoted && c == '\n') {
            if (header) headerFields = fields;
            else if (fields < headerFields) padded.append(headerFields - fields, ',');
            header = false;
            fields = 1;
        }
        padded += c;
    }
    return padded;
}

// Writes all of text to the descriptor; safe in a signal handler.
void WriteAll(int descriptor, const std::string& text) {
    const char* at = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, at, left);
        if (written <= 0) return;
        at += written;
        left -= size_t(written);
    }
}

} // namespace

BenchReporter::stStopCopy BenchReporter::sStopCopies[2];

BenchReporter::BenchReporter(benchmark::BenchmarkReporter* shown, std::unique_ptr<benchmark::BenchmarkReporter> owned,
                             bool takesCosts, const std::string& path)
    : mShown(shown), mOwned(std::move(owned)), mTakesCosts(takesCosts) {
    BENCHMARK_DISABLE_DEPRECATED_WARNING
    mReportsOnce = dynamic_cast<benchmark::CSVReporter*>(mShown) != nullptr;
    BENCHMARK_RESTORE_DEPRECATED_WARNING
    if (mReportsOnce) {
        mStopCopy = &sStopCopies[takesCosts ? 0 : 1];
        mStopCopy->descriptor = takesCosts ? STDOUT_FILENO : -1;
        mStopCopy->path = path;
    }
}

BenchReporter::~BenchReporter() {
    if (mStopCopy) mStopCopy->text = nullptr;
}

std::unique_ptr<BenchReporter> BenchReporter::ForDisplay() {
    // The library keeps the reporter it makes here for the program's life.
    return std::unique_ptr<BenchReporter>(
        new BenchReporter(benchmark::CreateDefaultDisplayReporter(), nullptr, true, std::string()));
}

std::unique_ptr<BenchReporter> BenchReporter::ForFile(const std::string& format, const std::string& path) {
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
    return std::unique_ptr<BenchReporter>(new BenchReporter(raw, std::move(shown), false, path));
}

bool BenchReporter::ShowsTable() const { return dynamic_cast<benchmark::ConsoleReporter*>(mShown) != nullptr; }

std::FILE* BenchReporter::Lines() { return gLines ? gLines : stdout; }

void BenchReporter::SetLines(std::FILE* lines) { gLines = lines; }

bool BenchReporter::AnyFailed() { return gAnyFailed; }

void BenchReporter::WriteOnStop() {
    for (stStopCopy& copy : sStopCopies) {
        const std::string* text = copy.text.load();
        if (!text) continue;
        if (copy.descriptor >= 0) {
            WriteAll(copy.descriptor, *text);
        } else if (!copy.path.empty()) {
            const int file = ::open(copy.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (file < 0) continue;
            WriteAll(file, *text);
            ::close(file);
        }
    }
}

void BenchReporter::PassStreams() {
    mShown->SetOutputStream(&GetOutputStream());
    mShown->SetErrorStream(mReportsOnce && !mTakesCosts ? &mNowhere : &GetErrorStream());
}

bool BenchReporter::ReportContext(const Context& context) {
    // The library sets the streams before the context, the first thing reported.
    PassStreams();
    // A stop before the first run gives the header alone.
    if (mReportsOnce) RenderHeld();
    return mShown->ReportContext(context);
}

void BenchReporter::RenderHeld() {
    std::ostringstream text;
    BENCHMARK_DISABLE_DEPRECATED_WARNING
    benchmark::CSVReporter csv;
    BENCHMARK_RESTORE_DEPRECATED_WARNING
    csv.SetOutputStream(&text);
    csv.SetErrorStream(&mNowhere);
    csv.ReportRuns(mHeld);
    mRendered.push_back(std::make_unique<std::string>(PadToHeader(text.str())));
    mStopCopy->text = mRendered.back().get();
}

void BenchReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs)
        if (run.error_occurred) gAnyFailed = true;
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
    RenderHeld();
}

void BenchReporter::Finalize() {
    if (mReportsOnce) {
        if (!mRendered.empty()) GetOutputStream() << *mRendered.back();
        mHeld.clear();
    }
    mShown->Finalize();
}
