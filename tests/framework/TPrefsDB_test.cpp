#include "framework/TFile.h"
#include "framework/TPrefsDB.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using GX50::TFile;
using GX50::TPrefsDB;
namespace fs = std::filesystem;

namespace {

// Every test starts without any preferences file in the user folder.
class PrefsDBTest : public ::testing::Test {
protected:
    void SetUp() override { RemoveFiles(); }
    void TearDown() override {
        TFile::SimulateNoLinks(false);
        RemoveFiles();
    }

    static void RemoveFiles() {
        for (const auto& entry : fs::directory_iterator(TestEnv::UserDir()))
            if (entry.path().filename().string().rfind("prefsdb.dat", 0) == 0) fs::remove_all(entry.path());
    }
    static std::string Path(const std::string& suffix = std::string()) {
        return TestEnv::UserDir() + "/prefsdb.dat" + suffix;
    }
    static long FileSize() { return long(fs::file_size(Path())); }

    // A small database with something in every place: shared entries and two profiles.
    static void Fill(TPrefsDB& db, const std::string& tag) {
        db.SetStr("game_version", "1.0-" + tag, -1);
        db.SetInt("prefsdb_size", 0, -1);
        for (int u = 0; u < 2; ++u) {
            ASSERT_TRUE(db.SetCurrentUser(u));
            db.SetStr("name", tag + std::to_string(u), -2);
            db.SetInt("music_volume", 10 * u + 5, -2);
            const std::string chunk = std::string("chunk\0", 6) + tag;
            db.SetBinary("game_0", chunk.data(), int(chunk.size()), u);
        }
        ASSERT_TRUE(db.SetCurrentUser(1));
    }
    static void ExpectFilled(const TPrefsDB& db, const std::string& tag) {
        EXPECT_EQ(db.GetStr("game_version", "", -1), "1.0-" + tag);
        ASSERT_EQ(db.GetNumUsers(), 2);
        EXPECT_EQ(db.GetCurrentUser(), 1);
        for (int u = 0; u < 2; ++u) {
            EXPECT_EQ(db.GetStr("name", "", u), tag + std::to_string(u));
            EXPECT_EQ(db.GetInt("music_volume", -1, u), 10 * u + 5);
            const std::string chunk = std::string("chunk\0", 6) + tag;
            std::string got(size_t(db.GetBinary("game_0", nullptr, 0, u)), '?');
            EXPECT_EQ(db.GetBinary("game_0", got.data(), int(got.size()), u), 0);
            EXPECT_EQ(got, chunk);
        }
    }
};

TEST_F(PrefsDBTest, RoundTripsEveryValueKindAndUserIndex) {
    const std::string blob("\0\x01\xff\0binary", 10);
    const std::string text("multi\nline \xc3\xa9\0tail", 18);
    {
        TPrefsDB db(true);
        EXPECT_EQ(db.GetLoadResult(), TPrefsDB::LoadResult::kNew);
        EXPECT_EQ(db.GetNumUsers(), 0);
        EXPECT_EQ(db.GetCurrentUser(), -1);
        EXPECT_TRUE(db.SetInt("max", INT_MAX, -1));
        EXPECT_TRUE(db.SetInt("min", INT_MIN, -1));
        EXPECT_TRUE(db.SetStr("text", text, -1));
        EXPECT_TRUE(db.SetStr("empty", "", -1));
        EXPECT_TRUE(db.SetBinary("blob", blob.data(), int(blob.size()), -1));
        EXPECT_TRUE(db.SetBinary("none", nullptr, 0, -1));
        for (int u = 0; u < 3; ++u) {
            ASSERT_TRUE(db.SetCurrentUser(db.GetNumUsers()));  // adds a profile and selects it
            EXPECT_EQ(db.GetCurrentUser(), u);
            EXPECT_TRUE(db.SetStr("name", "Player" + std::to_string(u), -2));
            EXPECT_TRUE(db.SetInt("save", -u, u));
            EXPECT_TRUE(db.SetBinary("chunk", blob.data(), u + 1, -2));
        }
        ASSERT_TRUE(db.SetCurrentUser(1));
        EXPECT_TRUE(db.SavePrefs());
    }
    TPrefsDB db(true);
    EXPECT_EQ(db.GetLoadResult(), TPrefsDB::LoadResult::kLoaded);
    EXPECT_EQ(db.GetInt("max", 0, -1), INT_MAX);
    EXPECT_EQ(db.GetInt("min", 0, -1), INT_MIN);
    EXPECT_EQ(db.GetStr("text", "", -1), text);
    EXPECT_EQ(db.GetStr("empty", "default", -1), "");
    EXPECT_EQ(db.GetBinary("none", nullptr, 0, -1), 0);
    ASSERT_EQ(db.GetBinary("blob", nullptr, 0, -1), int(blob.size()));
    std::string got(blob.size(), '?');
    EXPECT_EQ(db.GetBinary("blob", got.data(), int(got.size()), -1), 0);
    EXPECT_EQ(got, blob);

    ASSERT_EQ(db.GetNumUsers(), 3);
    EXPECT_EQ(db.GetCurrentUser(), 1);
    EXPECT_EQ(db.GetStr("name", "", -2), "Player1");  // -2 is the saved current profile
    for (int u = 0; u < 3; ++u) {
        EXPECT_EQ(db.GetStr("name", "", u), "Player" + std::to_string(u));
        EXPECT_EQ(db.GetInt("save", 99, u), -u);
        EXPECT_EQ(db.GetBinary("chunk", nullptr, 0, u), u + 1);
        EXPECT_EQ(db.GetStr("text", "none", u), "none");  // shared entries are not a profile's
    }
}

TEST_F(PrefsDBTest, MissingEntriesWrongTypesAndBadIndicesGiveTheDefault) {
    TPrefsDB db(false);
    db.SetStr("word", "text", -1);
    db.SetInt("number", 7, -1);
    char small[2] = {'a', 'b'};
    db.SetBinary("blob", "xyz", 3, -1);

    EXPECT_EQ(db.GetInt("missing", 42, -1), 42);
    EXPECT_EQ(db.GetInt("word", 42, -1), 42);
    EXPECT_EQ(db.GetStr("number", "def", -1), "def");
    EXPECT_EQ(db.GetBinary("word", nullptr, 0, -1), -1);
    EXPECT_EQ(db.GetBinary("missing", small, 2, -1), -1);
    EXPECT_EQ(db.GetBinary("blob", small, 2, -1), -2);  // too small: untouched
    EXPECT_EQ(small[0], 'a');
    EXPECT_EQ(db.GetBinary("blob", small, -5, -1), -2);
    // A setter replaces a value of another type.
    EXPECT_TRUE(db.SetInt("word", 3, -1));
    EXPECT_EQ(db.GetInt("word", 0, -1), 3);
    EXPECT_EQ(db.GetStr("word", "gone", -1), "gone");

    LogCapture log;
    for (int user : {-3, 0, 5}) {
        EXPECT_EQ(db.GetInt("number", -7, user), -7) << user;
        EXPECT_FALSE(db.SetInt("number", 1, user)) << user;
    }
    EXPECT_TRUE(log.Contains("prefsdb.dat", "\"number\""));
    EXPECT_FALSE(db.SetBinary("blob", nullptr, 4, -1));
    EXPECT_FALSE(db.SetBinary("blob", "abc", -1, -1));
    EXPECT_EQ(db.GetBinary("blob", nullptr, 0, -1), 3);  // unchanged by refused writes
    EXPECT_EQ(db.GetInt("number", 0, -1), 7);
}

TEST_F(PrefsDBTest, CurrentUserMeansTheSharedEntriesWhileNoProfileIsSelected) {
    TPrefsDB db(false);
    EXPECT_TRUE(db.SetInt("widescreen_mode", 0, -2));
    EXPECT_EQ(db.GetInt("widescreen_mode", 1, -1), 0);
    ASSERT_TRUE(db.SetCurrentUser(0));
    EXPECT_EQ(db.GetInt("widescreen_mode", 1, -2), 1);  // the new profile has none of its own

    LogCapture log;
    EXPECT_FALSE(db.SetCurrentUser(2));  // only N (= 1) may add
    EXPECT_FALSE(db.SetCurrentUser(-1));
    EXPECT_EQ(db.GetNumUsers(), 1);
    EXPECT_EQ(db.GetCurrentUser(), 0);
    EXPECT_TRUE(log.Contains("prefsdb.dat", "cannot select user 2"));
}

TEST_F(PrefsDBTest, DeleteUserMovesLaterUsersDown) {
    TPrefsDB db(false);
    for (const char* name : {"Ann", "Bob", "Cid", "Dee"}) {
        ASSERT_TRUE(db.SetCurrentUser(db.GetNumUsers()));
        db.SetStr("name", name, -2);
    }
    auto names = [&db] {
        std::string all;
        for (int u = 0; u < db.GetNumUsers(); ++u) all += db.GetStr("name", "?", u) + " ";
        return all;
    };
    ASSERT_TRUE(db.SetCurrentUser(2));  // Cid

    EXPECT_TRUE(db.DeleteUser(1));
    EXPECT_EQ(names(), "Ann Cid Dee ");
    EXPECT_EQ(db.GetStr("name", "", -2), "Cid");  // the current profile stays the same one

    EXPECT_TRUE(db.DeleteUser(-2));  // the current one: the first remaining becomes current
    EXPECT_EQ(names(), "Ann Dee ");
    EXPECT_EQ(db.GetCurrentUser(), 0);

    EXPECT_TRUE(db.DeleteUser(1));  // after the current one: current unchanged
    EXPECT_EQ(db.GetCurrentUser(), 0);

    LogCapture log;
    EXPECT_FALSE(db.DeleteUser(1));
    EXPECT_FALSE(db.DeleteUser(-1));
    EXPECT_TRUE(log.Contains("cannot delete user 1"));
    EXPECT_EQ(names(), "Ann ");

    EXPECT_TRUE(db.DeleteUser(0));
    EXPECT_EQ(db.GetNumUsers(), 0);
    EXPECT_EQ(db.GetCurrentUser(), -1);
    EXPECT_FALSE(db.DeleteUser(-2));

    // The deletion survives a save.
    db.SetCurrentUser(0);
    db.SetStr("name", "Eve", -2);
    ASSERT_TRUE(db.SavePrefs());
    TPrefsDB again(true);
    EXPECT_EQ(again.GetNumUsers(), 1);
    EXPECT_EQ(again.GetStr("name", "", 0), "Eve");
}

TEST_F(PrefsDBTest, RewritingAnIntNeverChangesTheFileSize) {
    TPrefsDB db(true);
    Fill(db, "a");
    ASSERT_TRUE(db.SavePrefs());
    const long size = FileSize();
    EXPECT_EQ(db.GetSaveSize(), size);
    for (int value : {1, -1, 255, 65536, INT_MAX, INT_MIN, int(size)}) {
        ASSERT_TRUE(db.SetInt("prefsdb_size", value, -1, true));
        EXPECT_EQ(FileSize(), size) << value;
        ASSERT_TRUE(db.SetInt("music_volume", value, 0, true));
        EXPECT_EQ(FileSize(), size) << value;
    }

    // The one-pass use: the size is known before the write, so the stored size is exact.
    db.SetStr("game_version", "a much longer version string", -1);
    const long predicted = db.GetSaveSize();
    ASSERT_TRUE(db.SetInt("prefsdb_size", int(predicted), -1, true));
    EXPECT_EQ(FileSize(), predicted);
    EXPECT_EQ(TPrefsDB(true).GetInt("prefsdb_size", 0, -1), FileSize());
}

TEST_F(PrefsDBTest, FlaggedWriteReachesTheFileAtOnce) {
    TPrefsDB db(true);
    db.SetStr("name", "unsaved", -1);
    EXPECT_FALSE(TestEnv::FileExists(Path()));  // unflagged writes stay in memory

    ASSERT_TRUE(db.SetStr("game_version", "2.0", -1, true));
    EXPECT_EQ(TPrefsDB(true).GetStr("game_version", "", -1), "2.0");
    ASSERT_TRUE(db.SetInt("prefsdb_size", 5, -1, true));
    EXPECT_EQ(TPrefsDB(true).GetInt("prefsdb_size", 0, -1), 5);
    ASSERT_TRUE(db.SetBinary("game_0", "zz", 2, -1, true));
    EXPECT_EQ(TPrefsDB(true).GetBinary("game_0", nullptr, 0, -1), 2);

    // The file before the last write is kept beside it.
    TPrefsDB prev(true, "user:prefsdb.dat.prev");
    EXPECT_EQ(prev.GetInt("prefsdb_size", 0, -1), 5);
    EXPECT_EQ(prev.GetBinary("game_0", nullptr, 0, -1), -1);
    EXPECT_FALSE(TestEnv::FileExists(Path(".tmp")));
}

TEST_F(PrefsDBTest, FailedSaveIsReportedAndLogged) {
    LogCapture log;
    TPrefsDB db(false, "user:nofolder/prefsdb.dat");
    EXPECT_FALSE(db.SavePrefs());
    EXPECT_FALSE(db.SetInt("x", 1, -1, true));
    EXPECT_EQ(db.GetInt("x", 0, -1), 1);  // the value stays set for a later save
    EXPECT_TRUE(log.Contains("nofolder/prefsdb.dat"));
}

TEST_F(PrefsDBTest, ZeroByteFileIsAnEmptyDatabase) {
    TestEnv::WriteFile(Path(), "");
    LogCapture log;
    TPrefsDB db(true);
    EXPECT_EQ(db.GetLoadResult(), TPrefsDB::LoadResult::kNew);
    EXPECT_EQ(db.GetNumUsers(), 0);
    EXPECT_EQ(db.GetInt("prefsdb_size", -1, -1), -1);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(TestEnv::FileExists(Path()));  // not treated as damaged
    EXPECT_FALSE(TestEnv::FileExists(Path(".corrupt")));
}

// An empty file beside a previous copy is a file cut short: the copy is read and put back in its
// place. The empty file holds nothing to keep, so nothing is set aside for it.
TEST_F(PrefsDBTest, EmptyFileBesideAPreviousCopyIsDamagedAndNeverBecomesTheCopy) {
    {
        TPrefsDB db(true);
        Fill(db, "old");
        ASSERT_TRUE(db.SavePrefs());
        Fill(db, "new");
        ASSERT_TRUE(db.SavePrefs());
    }
    const std::string prev = TestEnv::ReadFile(Path(".prev"));
    TestEnv::WriteFile(Path(), "");
    {
        LogCapture log;
        TPrefsDB db(true);
        ASSERT_EQ(db.GetLoadResult(), TPrefsDB::LoadResult::kRecovered);
        ExpectFilled(db, "old");
        EXPECT_TRUE(log.Contains("user:prefsdb.dat: empty beside its previous copy"));
        EXPECT_TRUE(log.Contains("restored from user:prefsdb.dat.prev"));
        EXPECT_EQ(db.GetFileReport().fate, TPrefsDB::FileFate::kEmpty);
        EXPECT_TRUE(db.GetSetAside().empty());
        db.FinishLoad();
        EXPECT_EQ(TestEnv::ReadFile(Path()), prev);
        ASSERT_TRUE(db.SavePrefs());
    }
    EXPECT_EQ(TestEnv::ReadFile(Path(".prev")), prev);
    ExpectFilled(TPrefsDB(true), "old");

    // An empty or damaged file that is there when a database saves without having read it
    // is not kept as the previous copy either.
    for (const std::string& bad : {std::string(), std::string("garbage that is not a database")}) {
        SCOPED_TRACE(bad.size());
        TestEnv::WriteFile(Path(), bad);
        ASSERT_TRUE(TPrefsDB(false).SavePrefs());
        EXPECT_EQ(TestEnv::ReadFile(Path(".prev")), prev);
    }
    // An empty previous copy restores nothing: the empty file is the first run's database.
    RemoveFiles();
    TestEnv::WriteFile(Path(), "");
    TestEnv::WriteFile(Path(".prev"), "");
    LogCapture log;
    EXPECT_EQ(TPrefsDB(true).GetLoadResult(), TPrefsDB::LoadResult::kNew);
    EXPECT_TRUE(log.Lines().empty());
}

// Damaged copies of a good file: every one is moved aside and the ".prev" copy is read.
TEST_F(PrefsDBTest, TruncatedOrFlippedFileFallsBackToThePreviousCopy) {
    {
        TPrefsDB db(true);
        Fill(db, "old");
        ASSERT_TRUE(db.SavePrefs());
        Fill(db, "new");
        ASSERT_TRUE(db.SavePrefs());
    }
    const std::string good = TestEnv::ReadFile(Path());
    const std::string prev = TestEnv::ReadFile(Path(".prev"));
    ASSERT_GT(good.size(), 40u);

    std::vector<std::string> damaged;
    for (size_t n = 1; n < good.size(); ++n) damaged.push_back(good.substr(0, n));
    for (size_t i = 0; i < good.size(); ++i)
        for (int mask : {0x01, 0x80, 0xff}) {
            std::string bad = good;
            bad[i] = char(bad[i] ^ mask);
            damaged.push_back(bad);
        }
    damaged.push_back(good + "x");

    for (size_t k = 0; k < damaged.size(); ++k) {
        SCOPED_TRACE("case " + std::to_string(k) + ", " + std::to_string(damaged[k].size()) + " bytes");
        RemoveFiles();
        TestEnv::WriteFile(Path(), damaged[k]);
        TestEnv::WriteFile(Path(".prev"), prev);
        LogCapture log;
        TPrefsDB db(true);
        ASSERT_EQ(db.GetLoadResult(), TPrefsDB::LoadResult::kRecovered);
        ExpectFilled(db, "old");
        EXPECT_TRUE(log.Contains("user:prefsdb.dat: ", "moved aside as user:prefsdb.dat.corrupt"));
        EXPECT_TRUE(log.Contains("restored from user:prefsdb.dat.prev"));
        EXPECT_EQ(TestEnv::ReadFile(Path(".corrupt")), damaged[k]);  // kept, not deleted
        if (HasFatalFailure()) return;
    }
}

TEST_F(PrefsDBTest, DamagedFileWithoutAGoodPreviousCopyStartsEmpty) {
    TPrefsDB(false).SavePrefs();
    const std::string good = TestEnv::ReadFile(Path());
    struct Case {
        const char* what;
        bool havePrev;
    };
    for (const Case c : {Case{"no .prev", false}, Case{"damaged .prev", true}}) {
        SCOPED_TRACE(c.what);
        RemoveFiles();
        TestEnv::WriteFile(Path(), "garbage that is not a database");
        if (c.havePrev) TestEnv::WriteFile(Path(".prev"), good.substr(0, 10));
        LogCapture log;
        TPrefsDB db(true);
        EXPECT_EQ(db.GetLoadResult(), TPrefsDB::LoadResult::kReset);
        EXPECT_EQ(db.GetNumUsers(), 0);
        EXPECT_TRUE(log.Contains("user:prefsdb.dat: not a preferences file (bad magic)"));
        EXPECT_TRUE(log.Contains("user:prefsdb.dat: starting with empty preferences"));
        EXPECT_EQ(TestEnv::FileExists(Path(".prev.corrupt")), c.havePrev);
        std::vector<std::string> aside = {"user:prefsdb.dat.corrupt"};
        if (c.havePrev) aside.push_back("user:prefsdb.dat.prev.corrupt");
        EXPECT_EQ(db.GetSetAside(), aside);
        db.FinishLoad();
        EXPECT_FALSE(TestEnv::FileExists(Path()));
        EXPECT_FALSE(TestEnv::FileExists(Path(".prev")));
        // A save then writes a good file; the damaged one stays aside.
        EXPECT_TRUE(db.SavePrefs());
        EXPECT_EQ(TPrefsDB(true).GetLoadResult(), TPrefsDB::LoadResult::kLoaded);
        EXPECT_EQ(TestEnv::ReadFile(Path(".corrupt")), "garbage that is not a database");
    }
}

// A file that cannot be read is recovered from as a damaged one is; a folder in its place is
// not ours, so it stays where it is and every save then fails, leaving the copy as it was.
TEST_F(PrefsDBTest, AFolderInPlaceOfTheFileIsLeftAndThePreviousCopyRead) {
    {
        TPrefsDB db(true);
        Fill(db, "old");
        ASSERT_TRUE(db.SavePrefs());
        Fill(db, "new");
        ASSERT_TRUE(db.SavePrefs());
    }
    const std::string prev = TestEnv::ReadFile(Path(".prev"));
    fs::remove(Path());
    fs::create_directory(Path());
    TestEnv::WriteFile(Path("/inside.txt"), "someone's file");
    {
        LogCapture log;
        TPrefsDB db(true);
        ASSERT_EQ(db.GetLoadResult(), TPrefsDB::LoadResult::kRecovered);
        ExpectFilled(db, "old");
        EXPECT_TRUE(db.GetSetAside().empty());
        EXPECT_TRUE(log.Contains("user:prefsdb.dat: cannot be read (not a file); left where it is"));
        EXPECT_TRUE(log.Contains("restored from user:prefsdb.dat.prev"));
        EXPECT_FALSE(db.SavePrefs());
    }
    EXPECT_EQ(TestEnv::ReadFile(Path("/inside.txt")), "someone's file");
    EXPECT_EQ(TestEnv::ReadFile(Path(".prev")), prev);
    EXPECT_FALSE(TestEnv::FileExists(Path(".corrupt")));
    fs::remove_all(Path());
}

// Whatever a start recovers from the previous copy is back in the file's place once its load is
// finished, so a start that ends before its first save leaves the players readable; a copy left
// alone without its file (removed, or the put-back failed on a full disk) is read as well.
TEST_F(PrefsDBTest, ARecoveredCopyIsPutBackByFinishLoadAndACopyWithoutItsFileIsRead) {
    {
        TPrefsDB db(true);
        Fill(db, "old");
        ASSERT_TRUE(db.SavePrefs());
        ASSERT_TRUE(db.SavePrefs());
    }
    const std::string good = TestEnv::ReadFile(Path(".prev"));
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 1;
    struct Case {
        const char* what;
        const char* main;  // nullptr: no file
        std::string prev;
        bool fullDisk;
        TPrefsDB::LoadResult result;
        const char* mainAfter;  // nullptr: no file; "prev": the copy's bytes
        std::vector<std::string> setAside;
    };
    const Case cases[] = {
        {"damaged file", "flipped", good, false, TPrefsDB::LoadResult::kRecovered, "prev", {"user:prefsdb.dat.corrupt"}},
        {"emptied file", "", good, false, TPrefsDB::LoadResult::kRecovered, "prev", {}},
        {"no file", nullptr, good, false, TPrefsDB::LoadResult::kRecovered, "prev", {}},
        {"damaged file, full disk", "flipped", good, true, TPrefsDB::LoadResult::kRecovered, nullptr,
         {"user:prefsdb.dat.corrupt"}},
        {"no file, full disk", nullptr, good, true, TPrefsDB::LoadResult::kRecovered, nullptr, {}},
        {"no file, damaged copy", nullptr, good.substr(0, 30), false, TPrefsDB::LoadResult::kReset, nullptr,
         {"user:prefsdb.dat.prev.corrupt"}},
        {"no file, empty copy", nullptr, "", false, TPrefsDB::LoadResult::kNew, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveFiles();
        if (c.main) TestEnv::WriteFile(Path(), std::string(c.main) == "flipped" ? flipped : std::string(c.main));
        TestEnv::WriteFile(Path(".prev"), c.prev);
        if (c.fullDisk) TFile::SimulateFullDiskAfter(16);
        LogCapture log;
        TPrefsDB db(true);
        db.FinishLoad();
        TFile::SimulateFullDiskAfter(-1);
        EXPECT_EQ(db.GetLoadResult(), c.result);
        EXPECT_EQ(db.GetSetAside(), c.setAside);
        if (!c.main && !c.prev.empty()) {
            EXPECT_TRUE(log.Contains("user:prefsdb.dat: missing beside its previous copy"));
        }
        if (!c.mainAfter) {
            EXPECT_FALSE(TestEnv::FileExists(Path()));
        } else {
            EXPECT_EQ(TestEnv::ReadFile(Path()), c.prev);
        }
        if (c.result != TPrefsDB::LoadResult::kRecovered) continue;
        ExpectFilled(db, "old");
        EXPECT_EQ(TestEnv::ReadFile(Path(".prev")), good);
        if (c.fullDisk) {
            EXPECT_TRUE(log.Contains("user:prefsdb.dat: could not be put back from user:prefsdb.dat.prev"));
        }
        // The next start, before any save: the players are there.
        TPrefsDB next(true);
        EXPECT_EQ(next.GetLoadResult(), c.fullDisk ? TPrefsDB::LoadResult::kRecovered : TPrefsDB::LoadResult::kLoaded);
        ExpectFilled(next, "old");
        next.FinishLoad();
        // And after one: the copy was not given up for a file without them.
        ASSERT_TRUE(next.SavePrefs());
        ExpectFilled(TPrefsDB(true), "old");
        ExpectFilled(TPrefsDB(true, "user:prefsdb.dat.prev"), "old");
        if (HasFatalFailure()) return;
    }
}

// A crash after any step of a recovery (the damaged file moved aside, the copy put back)
// leaves the players for the next start.
TEST_F(PrefsDBTest, NoCrashDuringARecoveryLosesThePlayers) {
    {
        TPrefsDB db(true);
        Fill(db, "old");
        ASSERT_TRUE(db.SavePrefs());
        ASSERT_TRUE(db.SavePrefs());
    }
    std::string damaged = TestEnv::ReadFile(Path());
    damaged[damaged.size() / 2] ^= 1;
    TestEnv::WriteFile(Path(), damaged);
    const auto files = [] {
        std::map<std::string, std::string> found;
        for (const auto& entry : fs::directory_iterator(TestEnv::UserDir()))
            if (entry.path().filename().string().rfind("prefsdb.dat", 0) == 0)
                found[entry.path().string()] = TestEnv::ReadFile(entry.path().string());
        return found;
    };
    std::vector<std::map<std::string, std::string>> atEachStep;
    TFile::SetChangeHook([&] { atEachStep.push_back(files()); });
    {
        TPrefsDB db(true);
        EXPECT_EQ(db.GetLoadResult(), TPrefsDB::LoadResult::kRecovered);
        db.FinishLoad();
    }
    TFile::SetChangeHook(nullptr);
    ASSERT_EQ(atEachStep.size(), 2u);
    for (size_t step = 0; step < atEachStep.size(); ++step) {
        SCOPED_TRACE("crash after step " + std::to_string(step + 1));
        RemoveFiles();
        for (const auto& [path, contents] : atEachStep[step]) TestEnv::WriteFile(path, contents);
        ExpectFilled(TPrefsDB(true), "old");
    }
}

// A load changes no name and writes over no file until FinishLoad, so that one ending before it
// (killed while its caller tells the player) leaves every file readable under its old name, and
// the next load reads and names them the same; also where the file system refuses hard links (the
// file set aside is then a copy of its bytes). FinishLoad writes over nothing saved since, and
// puts back no copy the caller dropped.
TEST_F(PrefsDBTest, ALoadIsFinishedByFinishLoadAndOnlyOverWhatItLeft) {
    {
        TPrefsDB db(true);
        Fill(db, "old");
        ASSERT_TRUE(db.SavePrefs());
        ASSERT_TRUE(db.SavePrefs());
    }
    const std::string good = TestEnv::ReadFile(Path(".prev"));
    std::string damaged = good;
    damaged[damaged.size() / 2] ^= 1;
    struct Case {
        const char* what;
        std::function<void(TPrefsDB&)> between;  // after the load, before FinishLoad
        bool finish;
        const char* main;  // the file afterwards: "damaged", "good", "saved", nullptr for none
    };
    const Case cases[] = {
        {"finished", [](TPrefsDB&) {}, true, "good"},
        {"never finished", [](TPrefsDB&) {}, false, "damaged"},
        {"saved before it was finished", [](TPrefsDB& db) { EXPECT_TRUE(db.SavePrefs()); }, true, "saved"},
        {"cleared before it was finished", [](TPrefsDB& db) { db.Clear(); }, true, nullptr},
    };
    for (const bool noLinks : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (noLinks ? ", links refused" : ""));
        RemoveFiles();
        TestEnv::WriteFile(Path(), damaged);
        TestEnv::WriteFile(Path(".prev"), good);
        std::string saved;
        TFile::SimulateNoLinks(noLinks);
        {
            TPrefsDB db(true);
            EXPECT_EQ(db.GetSetAside(), std::vector<std::string>{"user:prefsdb.dat.corrupt"});
            EXPECT_EQ(TestEnv::ReadFile(Path()), damaged);
            c.between(db);
            if (TestEnv::FileExists(Path())) saved = TestEnv::ReadFile(Path());
            if (c.finish) db.FinishLoad();
        }
        const std::map<std::string, std::string> contents = {{"damaged", damaged}, {"good", good}, {"saved", saved}};
        if (c.main) {
            EXPECT_EQ(TestEnv::ReadFile(Path()), contents.at(c.main));
        } else {
            EXPECT_FALSE(TestEnv::FileExists(Path()));
        }
        EXPECT_EQ(TestEnv::ReadFile(Path(".corrupt")), damaged);
        EXPECT_EQ(TestEnv::ReadFile(Path(".prev")), good);
        // The next load: the file set aside is not kept a second time.
        TPrefsDB next(true);
        ExpectFilled(next, "old");
        next.FinishLoad();
        TFile::SimulateNoLinks(false);
        EXPECT_FALSE(TestEnv::FileExists(Path(".corrupt2")));
        if (HasFatalFailure()) return;
    }
}

// A damaged file beside a copy of the same bytes (a file copied over both names) is kept once,
// under the file's name set aside; the copy's name is given up with the file's at FinishLoad.
TEST_F(PrefsDBTest, ADamagedFileBesideACopyOfTheSameBytesIsKeptOnce) {
    for (const bool noLinks : {false, true}) {
        SCOPED_TRACE(noLinks ? "links refused" : "links");
        RemoveFiles();
        TestEnv::WriteFile(Path(), "damaged bytes, twice");
        TestEnv::WriteFile(Path(".prev"), "damaged bytes, twice");
        TFile::SimulateNoLinks(noLinks);
        {
            TPrefsDB db(true);
            EXPECT_EQ(db.GetLoadResult(), TPrefsDB::LoadResult::kReset);
            EXPECT_EQ(db.GetSetAside(), std::vector<std::string>{"user:prefsdb.dat.corrupt"});
            EXPECT_EQ(db.GetCopyReport().setAsideAs, "user:prefsdb.dat.corrupt");
            db.FinishLoad();
        }
        TFile::SimulateNoLinks(false);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(TestEnv::UserDir()))
            if (entry.path().filename().string().rfind("prefsdb.dat", 0) == 0)
                names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"prefsdb.dat.corrupt"});
        EXPECT_EQ(TestEnv::ReadFile(Path(".corrupt")), "damaged bytes, twice");
    }
}

TEST_F(PrefsDBTest, EarlierDamagedCopiesAreNotOverwritten) {
    TestEnv::WriteFile(Path(), "first bad file......");
    TPrefsDB(true).SavePrefs();
    TestEnv::WriteFile(Path(), "second bad file.....");
    TPrefsDB db(true);
    EXPECT_EQ(TestEnv::ReadFile(Path(".corrupt")), "first bad file......");
    EXPECT_EQ(TestEnv::ReadFile(Path(".corrupt2")), "second bad file.....");
}

// Files with a correct checksum whose fields lie: the checksum is no licence to trust them.
std::string MakeFile(const std::string& payload, uint32_t version = 1) {
    std::string file = "KVPREFDB";
    auto put = [&file](uint32_t v) {
        for (int i = 0; i < 4; ++i) file += char(v >> (8 * i) & 0xff);
    };
    put(version);
    put(uint32_t(payload.size()));
    put(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(payload.data()), uInt(payload.size()))));
    return file + payload;
}

std::string U32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += char(v >> (8 * i) & 0xff);
    return s;
}

TEST_F(PrefsDBTest, HostileFieldsBehindAValidChecksumAreRejected) {
    const std::string none = U32(0);
    const std::string entry = std::string(1, '\1') + U32(1) + "a" + U32(7);  // int "a" = 7
    struct Case {
        const char* reason;
        std::string file;
    };
    const Case cases[] = {
        {"unsupported version 2", MakeFile(U32(0) + U32(uint32_t(-1)) + none, 2)},
        {"user count 4294967295 exceeds the data", MakeFile(U32(0xffffffff) + U32(uint32_t(-1)) + none)},
        {"current user 1 out of range", MakeFile(U32(1) + U32(1) + none + none)},
        {"current user -2 out of range", MakeFile(U32(0) + U32(uint32_t(-2)) + none)},
        {"shared entries: truncated entry count", MakeFile(U32(0) + U32(uint32_t(-1)))},
        {"user 0: truncated entry count", MakeFile(U32(1) + U32(0) + none)},
        {"shared entries: entry 0: truncated name",
         MakeFile(U32(0) + U32(uint32_t(-1)) + U32(1) + "\1" + U32(0xfffffff0) + "a")},
        {"shared entries: entry \"a\": truncated value",
         MakeFile(U32(0) + U32(uint32_t(-1)) + U32(1) + "\2" + U32(1) + "a" + U32(0x7fffffff) + "xy")},
        {"shared entries: entry \"a\": truncated value", MakeFile(U32(0) + U32(uint32_t(-1)) + U32(1) + "\1" + U32(1) + "a" + "\7")},
        {"shared entries: entry \"a\": unknown type 9",
         MakeFile(U32(0) + U32(uint32_t(-1)) + U32(1) + "\x09" + U32(1) + "a" + U32(0))},
        {"shared entries: duplicate entry", MakeFile(U32(0) + U32(uint32_t(-1)) + U32(2) + entry + entry)},
        {"shared entries: entry 1: truncated name", MakeFile(U32(0) + U32(uint32_t(-1)) + U32(1000000) + entry)},
        {"2 bytes of trailing data", MakeFile(U32(0) + U32(uint32_t(-1)) + U32(1) + entry + "zz")},
        {"truncated user table", MakeFile(U32(0))},
        {"header gives 0 bytes of data but 8 follow", MakeFile("").substr(0, 20) + U32(0) + U32(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        RemoveFiles();
        TestEnv::WriteFile(Path(), c.file);
        LogCapture log;
        TPrefsDB db(true);
        EXPECT_EQ(db.GetLoadResult(), TPrefsDB::LoadResult::kReset);
        EXPECT_EQ(db.GetNumUsers(), 0);
        EXPECT_EQ(db.GetInt("a", -1, -1), -1);
        EXPECT_TRUE(log.Contains(std::string("user:prefsdb.dat: ") + c.reason));
    }
    // The same building blocks, well formed, are accepted: the cases above fail for their reason.
    RemoveFiles();
    TestEnv::WriteFile(Path(), MakeFile(U32(1) + U32(0) + U32(1) + entry + none));
    TPrefsDB db(true);
    EXPECT_EQ(db.GetLoadResult(), TPrefsDB::LoadResult::kLoaded);
    EXPECT_EQ(db.GetInt("a", 0, -1), 7);
    EXPECT_EQ(db.GetNumUsers(), 1);
}

} // namespace
