// The benchmark program: the library's own main, but for the reporters, which hand the costs of
// the reported runs to the size-ratio tables and keep their counters out of every output
// (BenchReporter), and for SIGINT and SIGTERM, which end it at once.
#include "BenchReporter.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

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
    StopOnSignals();
    // Read before Initialize, which takes the library's arguments out of argv (and checks that
    // the format is one it knows).
    const std::string out = FlagValue(argc, argv, "benchmark_out", "BENCHMARK_OUT", "");
    const std::string outFormat = FlagValue(argc, argv, "benchmark_out_format", "BENCHMARK_OUT_FORMAT", "json");

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const std::unique_ptr<BenchReporter> display = BenchReporter::ForDisplay();
    // The ratio lines beside a JSON or CSV document would make it no document.
    BenchReporter::SetLines(display->ShowsTable() ? stdout : stderr);
    // Without --benchmark_out the library takes no file reporter.
    const std::unique_ptr<BenchReporter> file = out.empty() ? nullptr : BenchReporter::ForFile(outFormat);
    benchmark::RunSpecifiedBenchmarks(display.get(), file.get());
    benchmark::Shutdown();
    return 0;
}
