// The benchmark program's output in every format the library offers (console, JSON, CSV), on
// standard output and in --benchmark_out's file: run on a few short benchmarks that need no
// display, with counters of their own or none, in both orders (a benchmark without counters
// before those with them, and after), and read back as the document it claims to be. Each
// benchmark's own counters are in its entry, no other benchmark's are, the size-ratio costs are
// in none, and the ratio lines stay out of every document.
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Every counter one of the chosen benchmarks adds; a benchmark's entry holds its own and no other.
const std::vector<std::string> kCounters = {"stored_bytes", "text_bytes"};
// The prefix of the size-ratio cost counters, which no output shows.
const std::string kCostPrefix = "bench_ratio_cost_";

struct stBench {
    std::string name;  // as reported
    std::vector<std::string> counters;
};

// The library runs the benchmarks in the order they were registered, whatever the filter's.
struct stSelection {
    const char* filter;
    std::vector<stBench> benchmarks;
    // A line the program prints once all ran (the size ratio of a pair), or none.
    const char* ratioLine;
};

const stSelection kSelections[] = {
    // None first, then two counters, then one of those: the CSV reporter's first header lacks both.
    {"^(BM_Stamp/0/|BM_WriterCompressReference/|BM_Serialize/)",
     {{"BM_Stamp/0/manual_time", {}},
      {"BM_WriterCompressReference/manual_time", {"stored_bytes", "text_bytes"}},
      {"BM_Serialize/manual_time", {"stored_bytes"}}},
     "Save document Serialize:"},
    // A counter first, then none.
    {"^(BM_Serialize/|BM_ExpressionParserCursorFormula$)",
     {{"BM_Serialize/manual_time", {"stored_bytes"}}, {"BM_ExpressionParserCursorFormula", {}}},
     nullptr},
};

// Standard output's format and the file's: each format in each place, and CSV in both at once.
const std::pair<const char*, const char*> kFormats[] = {
    {"console", "json"}, {"json", "csv"}, {"csv", "console"}, {"csv", "csv"}};

struct stResult {
    int status = -1;
    std::string out, err, file;
};

// Runs the benchmark program with args, its standard output, standard error and
// --benchmark_out's file kept apart.
stResult RunBenchmarks(const std::string& folder, std::vector<std::string> args) {
    const std::string outPath = folder + "/stdout", errPath = folder + "/stderr", filePath = folder + "/file";
    ::unlink(filePath.c_str());
    args.insert(args.begin(), KV_BENCH_PROGRAM);
    args.push_back("--benchmark_out=" + filePath);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    stResult result;
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return result;
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = TestEnv::ReadFile(outPath);
    result.err = TestEnv::ReadFile(errPath);
    if (TestEnv::FileExists(filePath)) result.file = TestEnv::ReadFile(filePath);
    return result;
}

bool Has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The records of a CSV text: fields split at commas outside quotes, a doubled quote inside quotes
// read as one. False where a quote is left open.
bool ParseCsv(const std::string& text, std::vector<std::vector<std::string>>* records) {
    std::vector<std::string> record;
    std::string field;
    bool quoted = false, any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') field += c;
            else if (i + 1 < text.size() && text[i + 1] == '"') field += text[++i];
            else quoted = false;
        } else if (c == '"') {
            quoted = true;
            any = true;
        } else if (c == ',') {
            record.push_back(field);
            field.clear();
            any = true;
        } else if (c == '\n') {
            record.push_back(field);
            records->push_back(record);
            record.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    if (any) {
        record.push_back(field);
        records->push_back(record);
    }
    return !quoted;
}

void CheckCsv(const std::string& text, const stSelection& selection) {
    std::vector<std::vector<std::string>> records;
    ASSERT_TRUE(ParseCsv(text, &records)) << text;
    ASSERT_FALSE(records.empty()) << text;
    const std::vector<std::string>& header = records[0];
    ASSERT_GE(header.size(), 2u) << text;
    EXPECT_EQ(header[0], "name") << text;
    for (const std::string& column : header) EXPECT_NE(column.rfind(kCostPrefix, 0), 0u) << column;
    // Every row as long as the header: a line of another kind among them is no row.
    for (size_t r = 1; r < records.size(); ++r) EXPECT_EQ(records[r].size(), header.size()) << text;
    ASSERT_EQ(records.size(), selection.benchmarks.size() + 1) << text;
    for (size_t b = 0; b < selection.benchmarks.size(); ++b) {
        const stBench& bench = selection.benchmarks[b];
        const std::vector<std::string>& row = records[b + 1];
        EXPECT_EQ(row[0], bench.name) << text;
        for (const std::string& counter : kCounters) {
            const auto column = std::find(header.begin(), header.end(), counter);
            if (column == header.end()) {
                EXPECT_FALSE(Has(bench.counters, counter)) << "no column " << counter << "\n" << text;
                continue;
            }
            const size_t at = size_t(column - header.begin());
            if (at >= row.size()) continue;  // reported above
            // An empty cell where the run has no such counter.
            EXPECT_EQ(row[at].empty(), !Has(bench.counters, counter)) << bench.name << " " << counter << "\n" << text;
        }
    }
}

void CheckJson(const std::string& text, const stSelection& selection) {
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    ASSERT_FALSE(document.HasParseError()) << "error at " << document.GetErrorOffset() << "\n" << text;
    ASSERT_TRUE(document.IsObject() && document.HasMember("benchmarks") && document["benchmarks"].IsArray()) << text;
    const auto& entries = document["benchmarks"].GetArray();
    ASSERT_EQ(entries.Size(), selection.benchmarks.size()) << text;
    for (rapidjson::SizeType b = 0; b < entries.Size(); ++b) {
        const stBench& bench = selection.benchmarks[b];
        const auto& entry = entries[b];
        ASSERT_TRUE(entry.IsObject() && entry.HasMember("name") && entry["name"].IsString()) << text;
        EXPECT_EQ(std::string(entry["name"].GetString()), bench.name) << text;
        for (const std::string& counter : kCounters) {
            const bool has = entry.HasMember(counter.c_str());
            EXPECT_EQ(has, Has(bench.counters, counter)) << bench.name << " " << counter << "\n" << text;
            if (has) {
                EXPECT_TRUE(entry[counter.c_str()].IsNumber()) << bench.name << " " << counter;
            }
        }
        for (auto m = entry.MemberBegin(); m != entry.MemberEnd(); ++m)
            EXPECT_NE(std::string(m->name.GetString()).rfind(kCostPrefix, 0), 0u) << m->name.GetString();
    }
}

// The console's table: a line per benchmark, in order, with its own counters as name=value.
void CheckConsole(const std::string& text, const stSelection& selection) {
    EXPECT_EQ(text.find(kCostPrefix), std::string::npos) << text;
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        for (const stBench& bench : selection.benchmarks)
            if (line.find(bench.name + " ") != std::string::npos) lines.push_back(line);
    ASSERT_EQ(lines.size(), selection.benchmarks.size()) << text;
    for (size_t b = 0; b < lines.size(); ++b) {
        const stBench& bench = selection.benchmarks[b];
        EXPECT_NE(lines[b].find(bench.name + " "), std::string::npos) << text;
        for (const std::string& counter : kCounters)
            EXPECT_EQ(lines[b].find(counter + "=") != std::string::npos, Has(bench.counters, counter))
                << bench.name << " " << counter << "\n" << text;
    }
}

void CheckFormat(const std::string& format, const std::string& text, const stSelection& selection) {
    if (format == "csv") CheckCsv(text, selection);
    else if (format == "json") CheckJson(text, selection);
    else CheckConsole(text, selection);
}

TEST(BenchOutput, EveryFormatHoldsEachBenchmarksOwnCountersOnStandardOutputAndInTheFile) {
    const std::string folder = TestEnv::MakeTempDir("bench_output");
    for (const stSelection& selection : kSelections) {
        for (const auto& [shown, filed] : kFormats) {
            SCOPED_TRACE(std::string(selection.filter) + ": standard output " + shown + ", file " + filed);
            // 1.7.1 reads the minimum time as seconds without a unit.
            const stResult result =
                RunBenchmarks(folder, {std::string("--benchmark_filter=") + selection.filter,
                                       "--benchmark_min_time=0.01", std::string("--benchmark_format=") + shown,
                                       std::string("--benchmark_out_format=") + filed});
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(result.err.find("AddressSanitizer"), std::string::npos) << result.err;
            EXPECT_EQ(result.err.find("runtime error"), std::string::npos) << result.err;
            CheckFormat(shown, result.out, selection);
            CheckFormat(filed, result.file, selection);
            // The ratio line follows the table on standard output, else goes to standard error.
            if (selection.ratioLine) {
                const bool table = std::string(shown) == "console";
                EXPECT_NE((table ? result.out : result.err).find(selection.ratioLine), std::string::npos)
                    << result.out << result.err;
                EXPECT_EQ(result.file.find(selection.ratioLine), std::string::npos) << result.file;
            }
        }
    }
}

} // namespace
