/*
 * Tests the localized string table. A table is loaded from an XML file of string entries for one
 * language; lookups fall back to the English text and give "#####" for unknown ids. The tests also
 * cover parameters filling an entry as a format, failed loads that empty the table and log one
 * line, reading the language from a configuration file, and the single table TPlatform hands out.
 */
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using GX50::str;
using GX50::TStringTable;

namespace {

const char* const kFixture = "strings/strings.xml";

TEST(TStringTable, LooksUpTheConfiguredLanguage) {
    TStringTable table;
    LogCapture log;
    // The language is stored lower-cased: "French" becomes "french".
    ASSERT_TRUE(table.Load(kFixture, "French"));
    EXPECT_EQ(table.GetLanguage(), "french");
    const struct {
        const char* id;
        const char* text;
    } cases[] = {
        {"hello", "Bonjour"},
        {"menu_play", "Jouer"},
        {"only_english", "Untranslated"},  // falls back to the English text
        {"accents", "Caf\xC3\xA9 cr\xC3\xA8me \xE2\x82\xAC"},
        {"two_lines", "first\nsecond"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(table.StringExists(c.id)) << c.id;
        EXPECT_EQ(table.GetString(c.id), str(c.text)) << c.id;
    }
    // The entry without an id and the second "hello" are logged; the first "hello" stays.
    EXPECT_TRUE(log.Contains(kFixture, "without \"id\""));
    EXPECT_TRUE(log.Contains(kFixture, "\"hello\" defined again"));
}

// Without a declaration the file is still read as UTF-8: character references become
// UTF-8, not single Latin-1 bytes.
TEST(TStringTable, TextsAreUtf8WithoutADeclaration) {
    TestEnv::WriteFile(TestEnv::UserDir() + "/strings_plain.xml",
                       "<strings><string id=\"a\" english=\"caf&#233; \xE2\x82\xAC\"/></strings>");
    TStringTable table;
    ASSERT_TRUE(table.Load("user:strings_plain.xml", "english"));
    EXPECT_EQ(table.GetString("a"), str("caf\xC3\xA9 \xE2\x82\xAC"));
}

TEST(TStringTable, MissingIdAnswersHashes) {
    TStringTable table;
    ASSERT_TRUE(table.Load(kFixture, "english"));
    // Ids match exactly: case and a trailing space matter, and the empty id is unknown. A
    // parameter does not change the "#####" answer.
    for (const char* id : {"no_such_id", "", "HELLO", "hello "}) {
        EXPECT_FALSE(table.StringExists(id)) << id;
        EXPECT_EQ(table.GetString(id), str("#####")) << id;
        EXPECT_EQ(table.GetString(id, "x"), str("#####")) << id;
    }
}

TEST(TStringTable, ParametersFillTheEntryAsAFormat) {
    TStringTable table;
    ASSERT_TRUE(table.Load(kFixture, "french"));
    // The tooltip entry takes its first parameter; an entry without a placeholder ignores the
    // parameter it is given.
    EXPECT_EQ(table.GetString("LOCATION_TOOLTIP", "Cuisine", "", "", "", ""), str("Aller \xC3\xA0 Cuisine"));
    EXPECT_EQ(table.GetString("hello", "ignored"), str("Bonjour"));
}

TEST(TStringTable, BadFilesGiveAnEmptyTableAndOneLogLine) {
    const struct {
        const char* name;
        const char* contents;  // null: the file does not exist
        const char* reason;
    } cases[] = {
        {"user:strings_missing.xml", nullptr, "missing"},
        {"user:strings_empty.xml", "", "XML error"},
        {"user:strings_unclosed.xml", "<strings><string id=\"a\" english=\"A\"/>", "XML error"},
        {"user:strings_mismatch.xml", "<strings><string id=\"a\" english=\"A\"></strings>", "XML error"},
        {"user:strings_root.xml", "<texts><string id=\"a\" english=\"A\"/></texts>", "root element"},
        {"user:strings_utf8.xml", "\xEF\xBB\xBF<strings><string id=\"a\" english=\"\xEF", "truncated UTF-8"},
    };
    for (const auto& c : cases) {
        // c.name + 5 skips the "user:" prefix to get the file name in the user folder; the missing
        // case writes no file.
        if (c.contents) TestEnv::WriteFile(TestEnv::UserDir() + "/" + (c.name + 5), c.contents);
        TStringTable table;
        // A good table is loaded first so that the test shows a failed load empties the table
        // instead of keeping the old entries.
        ASSERT_TRUE(table.Load(kFixture, "english"));  // a good table first: the bad load replaces it
        LogCapture log;
        EXPECT_FALSE(table.Load(c.name, "english")) << c.name;
        EXPECT_EQ(log.Lines().size(), 1u) << c.name;
        EXPECT_TRUE(log.Contains(c.name + 5, c.reason)) << c.name;
        // After a failed load the table still counts as loaded, but it holds no entries.
        EXPECT_TRUE(table.IsLoaded());
        EXPECT_EQ(table.GetCount(), 0u) << c.name;
        EXPECT_EQ(table.GetString("hello"), str("#####")) << c.name;
    }
    // A NUL inside the text would hide the rest of it from the parser.
    TestEnv::WriteFile(TestEnv::UserDir() + "/strings_nul.xml",
                       std::string("<strings><string id=\"a\" english=\"A\"/>\0</strings>", 46));
    TStringTable table;
    LogCapture log;
    EXPECT_FALSE(table.Load("user:strings_nul.xml", "english"));
    EXPECT_TRUE(log.Contains("strings_nul.xml", "NUL byte"));
}

TEST(TStringTable, LanguageComesFromTheConfigurationFile) {
    const struct {
        const char* name;
        const char* contents;  // null: the file does not exist
        const char* language;
    } cases[] = {
        {"cfg_french.xml", "<root><project name=\"x\"/><application language=\"French\"/></root>", "french"},
        {"cfg_no_attribute.xml", "<root><application/></root>", "english"},
        {"cfg_empty_attribute.xml", "<root><application language=\"\"/></root>", "english"},
        {"cfg_no_application.xml", "<root><project/></root>", "english"},
        {"cfg_other_root.xml", "<config><application language=\"german\"/></config>", "english"},
        {"cfg_malformed.xml", "<root><application language=\"german\"", "english"},
        {"cfg_missing.xml", nullptr, "english"},
    };
    for (const auto& c : cases) {
        if (c.contents) TestEnv::WriteFile(TestEnv::UserDir() + "/" + c.name, c.contents);
        // "French" is lower-cased; a missing attribute, an empty attribute, a missing application
        // element, another root, malformed XML or a missing file all give "english".
        EXPECT_EQ(TStringTable::ReadConfiguredLanguage(std::string("user:") + c.name), c.language) << c.name;
    }
}

TEST(TStringTable, PlatformHoldsOneTable) {
    TStringTable* table = GX50::TPlatform::GetStringTable();
    ASSERT_NE(table, nullptr);
    // Every call returns the same table, so the flag set through one pointer is seen through the
    // next call.
    EXPECT_EQ(table, GX50::TPlatform::GetStringTable());
    table->mInitialized = true;  // what start-up does before its first lookup
    EXPECT_TRUE(GX50::TPlatform::GetStringTable()->mInitialized);
}

} // namespace
