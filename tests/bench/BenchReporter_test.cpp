// The benchmark program's output in every format the library offers (console, JSON, CSV), on
// standard output and in --benchmark_out's file: run on a few short benchmarks that need no
// display, with counters of their own or none, in both orders (a benchmark without counters
// before those with them, and after), and read back as the document it claims to be. Each
// benchmark's own counters are in its entry, no other benchmark's are, the size-ratio costs are
// in none, and the ratio lines stay out of every document. And the program's status where
// nothing ran or a benchmark failed, and what a stop by a signal leaves.
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <utility>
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

// The benchmark program started with args, its standard output, standard error and
// --benchmark_out's file kept apart in folder (the file as an earlier run left it unless fresh),
// with the environment's settings and those of env ("NAME=value"); -1 when it did not start.
pid_t StartBenchmarks(const std::string& folder, std::vector<std::string> args, bool fresh = true,
                      const std::vector<std::string>& env = {}) {
    const std::string outPath = folder + "/stdout", errPath = folder + "/stderr", filePath = folder + "/file";
    if (fresh) ::unlink(filePath.c_str());
    args.insert(args.begin(), KV_BENCH_PROGRAM);
    args.push_back("--benchmark_out=" + filePath);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> settings = env;
    for (char** e = environ; *e; ++e) {
        const std::string setting = *e;
        const std::string name = setting.substr(0, setting.find('=') + 1);
        const bool replaced = std::any_of(env.begin(), env.end(), [&](const std::string& own) {
            return own.compare(0, name.size(), name) == 0;
        });
        if (!replaced) settings.push_back(setting);
    }
    std::vector<char*> envp;
    for (std::string& e : settings) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : -1;
}

// Waits for the program started in folder to end: its exit status (128 + the signal that ended
// it), its outputs and its file ("" where none).
stResult FinishBenchmarks(const std::string& folder, pid_t child) {
    stResult result;
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = TestEnv::ReadFile(folder + "/stdout");
    result.err = TestEnv::ReadFile(folder + "/stderr");
    if (TestEnv::FileExists(folder + "/file")) result.file = TestEnv::ReadFile(folder + "/file");
    return result;
}

stResult RunBenchmarks(const std::string& folder, std::vector<std::string> args, bool fresh = true,
                       const std::vector<std::string>& env = {}) {
    return FinishBenchmarks(folder, StartBenchmarks(folder, std::move(args), fresh, env));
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

// The values of a CSV text's column in the row of the benchmark named name ("" where none).
std::string CsvCell(const std::string& text, const std::string& name, const std::string& column) {
    std::vector<std::vector<std::string>> records;
    if (!ParseCsv(text, &records) || records.empty()) return "";
    const auto at = std::find(records[0].begin(), records[0].end(), column);
    if (at == records[0].end()) return "";
    for (const auto& row : records)
        if (!row.empty() && row[0] == name && size_t(at - records[0].begin()) < row.size())
            return row[size_t(at - records[0].begin())];
    return "";
}

// A benchmark skipped with an error (a drawing one, under a video driver that does not exist)
// after one with a counter: the library writes its CSV row without the counters' cells; in every
// place it is as long as the header, with the error in its own columns. The program fails.
TEST(BenchOutput, ABenchmarkSkippedWithAnErrorHasAWholeCsvRowAndFailsTheProgram) {
    const stSelection selection = {"^(BM_Serialize/|BM_RepeatMesh$)",
                                   {{"BM_Serialize/manual_time", {"stored_bytes"}}, {"BM_RepeatMesh", {}}},
                                   nullptr};
    const std::string folder = TestEnv::MakeTempDir("bench_error");
    for (const auto& [shown, filed] : kFormats) {
        SCOPED_TRACE(std::string("standard output ") + shown + ", file " + filed);
        const stResult result = RunBenchmarks(
            folder,
            {std::string("--benchmark_filter=") + selection.filter, "--benchmark_min_time=0.01",
             std::string("--benchmark_format=") + shown, std::string("--benchmark_out_format=") + filed},
            true, {"SDL_VIDEODRIVER=no_such_driver"});
        EXPECT_EQ(result.status, 1) << result.err;
        CheckFormat(shown, result.out, selection);
        CheckFormat(filed, result.file, selection);
        for (const auto& [format, text] : {std::pair{shown, result.out}, std::pair{filed, result.file}}) {
            if (std::string(format) != "csv") continue;
            EXPECT_EQ(CsvCell(text, "BM_RepeatMesh", "error_occurred"), "true") << text;
            EXPECT_EQ(CsvCell(text, "BM_RepeatMesh", "error_message"), "no display") << text;
        }
    }
}

// Nothing run (no benchmark matches the filter, or the filter does not compile): the program
// fails, says why, and leaves the file of an earlier run as it was, in every format.
TEST(BenchOutput, NothingRunFailsTheProgramAndKeepsTheEarlierFile) {
    const struct {
        const char* filter;
        const char* said;
    } cases[] = {{"^BM_NoSuchBenchmark$", "Failed to match any benchmarks"}, {"(", "Could not compile"}};
    const std::string folder = TestEnv::MakeTempDir("bench_nothing");
    const std::string earlier = "name,iterations\nBM_Earlier,10\n";
    for (const auto& c : cases) {
        for (const auto& [shown, filed] : kFormats) {
            SCOPED_TRACE(std::string(c.filter) + ": standard output " + shown + ", file " + filed);
            TestEnv::WriteFile(folder + "/file", earlier);
            const stResult result = RunBenchmarks(
                folder,
                {std::string("--benchmark_filter=") + c.filter, std::string("--benchmark_format=") + shown,
                 std::string("--benchmark_out_format=") + filed},
                false);
            EXPECT_EQ(result.status, 1) << result.err;
            EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
            EXPECT_EQ(result.file, earlier);
            // Nothing of the run is left beside it.
            std::vector<std::string> left;
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                left.push_back(entry.path().filename().string());
            std::sort(left.begin(), left.end());
            EXPECT_EQ(left, (std::vector<std::string>{"file", "stderr", "stdout"}));
        }
    }
}

// A run stopped by SIGINT (Ctrl+C in a terminal) or SIGTERM (a CI's time limit) ends at once, by
// the signal; its CSV holds the runs finished before the stop, as the console's table and JSON do,
// on standard output and in the file. The other place's output shows when the first benchmark is
// done; the stop comes while the second runs.
TEST(BenchOutput, ACsvRunStoppedBySignalHoldsTheRunsFinishedBeforeTheStop) {
    const stSelection& selection = kSelections[0];
    const std::string first = selection.benchmarks[0].name;
    const struct {
        const char* shown;
        const char* filed;
        bool watchFile;  // where the first benchmark shows: the file's JSON, else standard output
    } places[] = {{"csv", "json", true}, {"console", "csv", false}};
    const std::string folder = TestEnv::MakeTempDir("bench_stop");
    int failed = 0;
    for (const int signal : {SIGINT, SIGTERM}) {
        for (const auto& place : places) {
            SCOPED_TRACE(std::string(signal == SIGINT ? "SIGINT" : "SIGTERM") + ": standard output " + place.shown +
                         ", file " + place.filed);
            const pid_t child = StartBenchmarks(
                folder, {std::string("--benchmark_filter=") + selection.filter, "--benchmark_min_time=0.5",
                         std::string("--benchmark_format=") + place.shown,
                         std::string("--benchmark_out_format=") + place.filed});
            ASSERT_GT(child, 0);
            // The file of a run in progress is written beside its place, until it ends.
            const std::string watched = folder + (place.watchFile ? "/file.tmp" : "/stdout");
            const std::string mark = place.watchFile ? "\"name\": \"" + first + "\"" : first + " ";
            bool seen = false;
            for (int i = 0; i < 12000 && !seen; ++i) {
                seen = TestEnv::FileExists(watched) && TestEnv::ReadFile(watched).find(mark) != std::string::npos;
                if (!seen) ::usleep(5000);
            }
            // Both places are given a run before the next starts.
            ::usleep(100000);
            ::kill(child, signal);
            const stResult result = FinishBenchmarks(folder, child);
            ASSERT_TRUE(seen) << result.err;
            EXPECT_EQ(result.status, 128 + signal) << result.err;
            EXPECT_NE(result.err.find("; the output is incomplete"), std::string::npos) << result.err;
            // The other place keeps the runs before the stop, the file in its own place.
            EXPECT_NE((place.watchFile ? result.file : result.out).find(mark), std::string::npos);
            EXPECT_FALSE(TestEnv::FileExists(folder + "/file.tmp"));
            const std::string& csv = place.watchFile ? result.out : result.file;
            std::vector<std::vector<std::string>> records;
            // The first benchmark at least, and not the last, which the stop came before.
            if (!ParseCsv(csv, &records) || records.size() < 2 || records.size() > selection.benchmarks.size()) {
                ++failed;
                ADD_FAILURE() << "not the CSV of the runs before the stop:\n" << csv;
                continue;
            }
            stSelection finished = selection;
            finished.benchmarks.resize(records.size() - 1);
            CheckCsv(csv, finished);
        }
    }
    EXPECT_EQ(failed, 0) << "rows failed of 4";
}

} // namespace
