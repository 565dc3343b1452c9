// The benchmark program: the library's own main, but for the reporter, which hands the costs of
// the reported runs to the size-ratio tables (BenchReporter).
#include "BenchReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The value of a "--name=value" argument; "" when absent.
std::string ArgumentValue(int argc, char** argv, const char* name) {
    const std::string prefix = std::string("--") + name + "=";
    std::string value;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) value = argv[i] + prefix.size();
    return value;
}

} // namespace

int main(int argc, char** argv) {
    // Read before Initialize, which takes the library's arguments out of argv.
    const bool json = ArgumentValue(argc, argv, "benchmark_format") == "json";
    const std::string color = ArgumentValue(argc, argv, "benchmark_color");
    const char* term = std::getenv("TERM");
    const bool terminal = isatty(fileno(stdout)) && term && std::strcmp(term, "dumb") != 0;
    const bool colored = color.empty() || color == "auto" ? terminal : color == "true" || color == "yes" || color == "1";

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    BenchReporter reporter(json, colored);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
