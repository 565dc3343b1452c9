#include "core/IncludeTextReader.h"
#include "core/cTextFileReader.h"
#include "framework/TPathResolver.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

Entries EntriesOf(IncludeTextReader& reader, const std::string& section) {
    Entries out;
    if (!reader.FindSection(section) || !reader.BeginEntries()) return out;
    for (; !reader.AtEntriesEnd(); reader.NextEntry()) out.emplace_back(reader.GetKey(), reader.GetValue());
    return out;
}

std::vector<std::string> NamesOf(const IncludeTextReader& reader) {
    std::vector<std::string> names;
    for (const auto& section : reader.GetSections()) names.push_back(section.name);
    return names;
}

TEST(cTextFileReader, SplitsAtAnyLineEndAndDropsEmptyLines) {
    const std::string lf = "a\n\nb\nc";
    const std::string crlf = "a\r\n\r\nb\r\nc\r\n";
    EXPECT_EQ(cTextFileReader(lf.data(), lf.size()).GetLines(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(cTextFileReader(crlf.data(), crlf.size()).GetLines(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(cTextFileReader("core/ini/missing.ini").GetLines().empty());
    cTextFileReader file("Core/INI/kerning.ini");
    ASSERT_FALSE(file.AtEnd());
    EXPECT_EQ(file.GetLine(), "included=yes");
}

TEST(IncludeTextReader, ReadsSectionsEntriesCommentsAndIncludes) {
    IncludeTextReader reader("core/ini/font.ini");
    EXPECT_EQ(NamesOf(reader), (std::vector<std::string>{"General", "KerningPairs", "A", "A"}));
    EXPECT_EQ(EntriesOf(reader, "General"), (Entries{{"height", "32 "},
                                                     {"name", "Arial"},
                                                     {"included", "yes"},  // lands in the section open at the include
                                                     }));
    EXPECT_EQ(EntriesOf(reader, "KerningPairs"),
              (Entries{{"AV", "-2"}, {"#define", "not_an_include"}, {"key", "value"}, {"key", "value"}}));
    EXPECT_EQ(EntriesOf(reader, "A"), (Entries{{"first", "1"}}));
    EXPECT_FALSE(reader.FindSection("a"));
    EXPECT_EQ(EntriesOf(reader, "A"), (Entries{{"first", "1"}}));  // still the first "A"
    // The second "A" holds "second" and nothing from the unquoted or missing includes.
    EXPECT_EQ(reader.GetSections()[3].entries.size(), 1u);
}

TEST(IncludeTextReader, CrLfFilesGiveTheSameSections) {
    const std::string dir = TestEnv::DataDir() + "/core/ini";
    std::string text = TestEnv::ReadFile(dir + "/kerning.ini");
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n\r\n") : std::string(1, c);
    TestEnv::WriteFile(TestEnv::UserDir() + "/ini/kerning_crlf.ini", crlf);
    IncludeTextReader a("core/ini/kerning.ini");
    IncludeTextReader b("user:ini/kerning_crlf.ini");
    EXPECT_EQ(NamesOf(a), NamesOf(b));
    EXPECT_EQ(EntriesOf(a, "KerningPairs"), EntriesOf(b, "KerningPairs"));
}

TEST(IncludeTextReader, IncludeCyclesAreLoggedAndSkipped) {
    LogCapture log;
    IncludeTextReader reader("core/ini/cycle_a.ini");
    EXPECT_EQ(EntriesOf(reader, "A"), (Entries{{"from_a", "1"}, {"from_b", "1"}, {"after", "1"}}));
    EXPECT_TRUE(log.Contains("CYCLE_A.ini", "skipped"));
}

TEST(IncludeTextReader, DeepIncludeChainsStopAtTheLimit) {
    for (int i = 0; i < 40; ++i)
        TestEnv::WriteFile(TestEnv::UserDir() + "/deep/f" + std::to_string(i) + ".ini",
                           (i == 0 ? "[S]\n" : "") + std::string("k") + std::to_string(i) + "=" + std::to_string(i) +
                               "\n#include \"user:deep/f" + std::to_string(i + 1) + ".ini\"\n");
    LogCapture log;
    IncludeTextReader reader("user:deep/f0.ini");
    EXPECT_EQ(EntriesOf(reader, "S").size(), size_t(IncludeTextReader::kMaxIncludeDepth + 1));
    EXPECT_TRUE(log.Contains("nested deeper than 16"));
}

// Inputs found by fuzzing, kept in the fuzz corpus: a file that includes itself under several
// spellings, most of them holding NUL bytes, which the file system cuts short. Each spelling
// used to count as another file, so the reads multiplied with every one (8 spellings: some
// 100,000 reads). The file is read once; each NUL name is refused with one log line.
TEST(IncludeTextReader, AFileIncludingItselfUnderManySpellingsIsReadOnce) {
    struct Case {
        const char* file;
        const char* section;  // the one section of main.ini
        size_t nulNames;      // includes of main.ini holding a NUL byte
    };
    const Case cases[] = {
        {"self-include-nul-names.ini", "Game", 7},
        {"self-include-eight-spellings.ini", "Main", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Split as the fuzz target splits its input: main.ini, then other.ini.
        const std::string input = TestEnv::ReadFile(TestEnv::DataDir() + "/../../fuzz/corpus/include_reader/" + c.file);
        ASSERT_FALSE(input.empty());
        TestEnv::WriteFile(TestEnv::UserDir() + "/main.ini", input.substr(0, input.size() / 2));
        TestEnv::WriteFile(TestEnv::UserDir() + "/other.ini", input.substr(input.size() / 2));
        LogCapture log;
        IncludeTextReader reader("user:main.ini");
        EXPECT_EQ(NamesOf(reader), (std::vector<std::string>{c.section}));
        size_t refused = 0;
        for (const std::string& line : log.Lines())
            if (line.find("holds a NUL byte") != std::string::npos) ++refused;
        EXPECT_EQ(refused, c.nulNames);
        EXPECT_LE(log.Lines().size(), 16u);
    }
}

// One file on disk reached under other names: links to it, a link to its folder, a link to a
// link, a second hard link. It includes itself under every one of them and is read once;
// under names of their own its reads multiplied with every name (eight names: thousands).
TEST(IncludeTextReader, AFileIncludingItselfUnderOtherNamesOnDiskIsReadOnce) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<void(const std::string& dir)> make;  // makes the names beside dir/main.ini
        std::vector<std::string> names;                    // as main.ini includes them, under user:
    };
    std::vector<std::string> eight;
    for (int i = 0; i < 8; ++i) eight.push_back("links/main" + std::to_string(i) + ".ini");
    const Case cases[] = {
        {"eight links to the file",
         [](const std::string& dir) {
             fs::create_directory(dir + "/links");
             for (int i = 0; i < 8; ++i) fs::create_symlink("../main.ini", dir + "/links/main" + std::to_string(i) + ".ini");
         },
         eight},
        {"a link to its folder",
         [](const std::string& dir) { fs::create_directory_symlink(dir, dir + "/again"); },
         {"again/main.ini", "again/again/main.ini"}},
        {"a link to a link",
         [](const std::string& dir) {
             fs::create_symlink("main.ini", dir + "/first.ini");
             fs::create_symlink("first.ini", dir + "/second.ini");
         },
         {"second.ini", "first.ini"}},
        {"a second hard link", [](const std::string& dir) { fs::create_hard_link(dir + "/main.ini", dir + "/hard.ini"); },
         {"hard.ini"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = TestEnv::MakeTempDir("include_names");
        GX50::TPathResolver::SetUserFolder(dir);
        std::string text = "[Main]\nread=1\n";
        for (const std::string& name : c.names) text += "#include \"user:" + name + "\"\n";
        TestEnv::WriteFile(dir + "/main.ini", text);
        c.make(dir);
        LogCapture log;
        IncludeTextReader reader("user:main.ini");
        GX50::TPathResolver::SetUserFolder(TestEnv::UserDir());
        EXPECT_EQ(NamesOf(reader), (std::vector<std::string>{"Main"}));
        EXPECT_EQ(EntriesOf(reader, "Main"), (Entries{{"read", "1"}}));
        size_t skipped = 0;
        for (const std::string& line : log.Lines())
            if (line.find("already being read; skipped") != std::string::npos) ++skipped;
        EXPECT_EQ(skipped, c.names.size());
        fs::remove_all(dir);
    }
}

TEST(IncludeTextReader, LongLinesAreReadWhole) {
    const std::string value(5000, 'v');
    TestEnv::WriteFile(TestEnv::UserDir() + "/long.ini",
                       "[" + std::string(2000, 's') + "]\n" + std::string(3000, 'k') + "=" + value + "\n");
    IncludeTextReader reader("user:long.ini");
    const Entries entries = EntriesOf(reader, std::string(2000, 's'));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].first == std::string(3000, 'k') && entries[0].second == value);
    IncludeTextReader missing("core/ini/missing.ini");
    EXPECT_TRUE(missing.GetSections().empty());
    EXPECT_FALSE(missing.BeginEntries());
    EXPECT_TRUE(missing.AtEntriesEnd());
}

} // namespace
