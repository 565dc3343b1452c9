// The benchmark program: the library's own main, but for the reporters, which hand the costs of
// the reported runs to the size-ratio tables and keep their counters out of every output
// (BenchReporter), for SIGINT and SIGTERM, which end it at once with the runs reported so far
// written, for --benchmark_out's file, which an earlier run keeps until something ran, and for
// the exit status, which fails when nothing ran or a benchmark failed.
#include "BenchReporter.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// --benchmark_out's file, and the one the library writes instead, renamed over it once
// something ran (or the program is stopped); both empty without a file.
std::string gOut;
std::string gPartial;

// The value of a "--name=value" argument as the library reads it: the last one given, else
// the environment's BENCHMARK_NAME, else fallback.
std::string FlagValue(int argc, char** argv, const char* name, const char* variable, const char* fallback) {
    const char* fromEnvironment = std::getenv(variable);
    std::string value = fromEnvironment ? fromEnvironment : fallback;
    const std::string prefix = std::string("--") + name + "=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) value = argv[i] + prefix.size();
    return value;
}

void StopOnSignal(int number) {
    static const char kInterrupt[] = "benchmarks: stopped by SIGINT; the output is incomplete\n";
    static const char kTerminate[] = "benchmarks: stopped by SIGTERM; the output is incomplete\n";
    if (number == SIGINT) (void)!::write(STDERR_FILENO, kInterrupt, sizeof kInterrupt - 1);
    else (void)!::write(STDERR_FILENO, kTerminate, sizeof kTerminate - 1);
    // The runs reported before the stop, as the console's table and JSON have them already.
    BenchReporter::WriteOnStop();
    if (!gOut.empty()) ::rename(gPartial.c_str(), gOut.c_str());
    // The handler was reset on entry: the signal's own action ends the program once this returns.
    ::raise(number);
}

// SDL's handler of SIGINT and SIGTERM, put in place when a benchmark first brings up the
// display, only queues a quit event that no benchmark reads: the program ran every repetition
// to its end. These signals end it at once instead, by the signal itself so that the caller
// sees how it ended. SDL leaves a handler already in place alone; an ignored signal (a
// background job of a script) stays ignored.
void StopOnSignals() {
    for (const int number : {SIGINT, SIGTERM}) {
        struct sigaction current {};
        if (::sigaction(number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = StopOnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(number, &action, nullptr);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Read before Initialize, which takes the library's arguments out of argv (and checks that
    // the format is one it knows).
    gOut = FlagValue(argc, argv, "benchmark_out", "BENCHMARK_OUT", "");
    const std::string outFormat = FlagValue(argc, argv, "benchmark_out_format", "BENCHMARK_OUT_FORMAT", "json");
    // The library empties its file before it knows whether any benchmark matches: it is given
    // another beside, and the last --benchmark_out names that one.
    std::vector<std::string> kept(argv, argv + argc);
    if (!gOut.empty()) {
        gPartial = gOut + ".tmp";
        kept.push_back("--benchmark_out=" + gPartial);
    }
    std::vector<char*> args;
    for (std::string& arg : kept) args.push_back(arg.data());
    args.push_back(nullptr);
    int count = int(kept.size());
    StopOnSignals();

    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    const std::unique_ptr<BenchReporter> display = BenchReporter::ForDisplay();
    // The ratio lines beside a JSON or CSV document would make it no document.
    BenchReporter::SetLines(display->ShowsTable() ? stdout : stderr);
    // Without --benchmark_out the library takes no file reporter.
    const std::unique_ptr<BenchReporter> file = gOut.empty() ? nullptr : BenchReporter::ForFile(outFormat, gPartial);
    const size_t ran = benchmark::RunSpecifiedBenchmarks(display.get(), file.get());
    benchmark::Shutdown();
    // Nothing ran (no benchmark matched, or the filter did not compile; the library said which):
    // the file of an earlier run stays as it was.
    if (!gOut.empty()) {
        if (ran > 0) std::rename(gPartial.c_str(), gOut.c_str());
        else std::remove(gPartial.c_str());
    }
    if (ran == 0) return 1;
    if (BenchReporter::AnyFailed()) {
        std::fprintf(stderr, "benchmarks: a benchmark failed (skipped with an error)\n");
        return 1;
    }
    return 0;
}
