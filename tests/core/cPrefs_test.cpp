#include "core/cPrefs.h"

#include "support/FakeDisplay.h"
#include "core/cErrorMessageHost.h"
#include "core/cSaveDocument.h"
#include "framework/TFile.h"
#include "framework/TPlatform.h"
#include "framework/TPrefsDB.h"
#include "framework/TPathResolver.h"
#include "framework/TStringTable.h"
#include "framework/TTermination.h"
#include "support/TestEnv.h"

#include <fcntl.h>
#include <linux/capability.h>  // capset: a root test that cannot read past a file's mode
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

using GX50::TPlatform;
using GX50::TPrefsDB;

namespace {

// What the player was told, in order.
struct ToldMessages : cErrorMessageHost {
    void ShowErrorMessage(const std::string& text) override {
        texts.push_back(text);
        if (onShow) onShow();
    }
    std::vector<std::string> texts;
    // Runs while a box is open: the box is modal, so the game stands still there until it is
    // closed, as a kill at that moment would find it.
    std::function<void()> onShow;
};

// Each test starts without a preferences file, at game version "0.01".
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RemoveFiles();
        TPlatform::SetConfig(TPlatform::kGameVersion, "0.01");
        gDefaultOptions = stOptions();
    }
    void TearDown() override {
        GX50::TFile::SimulateFullDiskAfter(-1);
        GX50::TFile::SimulateNoLinks(false);
        GX50::TFile::SetChangeHook(nullptr);
        RemoveFiles();
        TPlatform::SetConfig(TPlatform::kGameVersion, "0.01");
        gDefaultOptions = stOptions();
    }
    static void RemoveFiles() {
        for (const auto& entry : std::filesystem::directory_iterator(TestEnv::UserDir()))
            if (entry.path().filename().string().rfind("prefsdb", 0) == 0) std::filesystem::remove_all(entry.path());
    }
    static std::string Path(const std::string& suffix = "") { return TestEnv::UserDir() + "/prefsdb.dat" + suffix; }
    // Only the file and its previous copy, each with these bytes ("": none).
    static void PutFiles(const std::string& main, const std::string& prev) {
        RemoveFiles();
        if (!main.empty()) TestEnv::WriteFile(Path(), main);
        if (!prev.empty()) TestEnv::WriteFile(Path(".prev"), prev);
    }
    static long FileSize() { return long(std::filesystem::file_size(Path())); }

    // A saved file holding the profiles named.
    static void MakeFile(const std::vector<std::string>& names) {
        cPrefs prefs;
        prefs.Load();
        for (const std::string& name : names) prefs.CreateProfile(name);
        ASSERT_TRUE(prefs.Save());
    }
};

TEST_F(PrefsTest, ProfileCreatedStoredAndReloaded) {
    {
        cPrefs prefs;
        prefs.Load();
        EXPECT_FALSE(prefs.IsFileValid());
        ASSERT_TRUE(prefs.CreateProfile("Anna"));
        prefs.SetMusicVolume(30);
        ASSERT_TRUE(prefs.Save());
        EXPECT_EQ(prefs.GetDatabase()->GetInt("prefsdb_size", 0, TPrefsDB::kSharedUser), FileSize());
    }
    cPrefs prefs;
    prefs.Load();
    EXPECT_TRUE(prefs.IsFileValid());
    EXPECT_TRUE(prefs.IsVersionCurrent());
    EXPECT_EQ(prefs.GetDatabase()->GetNumUsers(), 1);
    EXPECT_EQ(prefs.GetCurrentProfileName(), "Anna");
    stOptions o;
    prefs.GetOptions(&o);
    EXPECT_EQ(o.music_volume, 30);
    EXPECT_EQ(o.sfx_volume, 50);
    EXPECT_EQ(o.vo_volume, 50);
    EXPECT_EQ(o.brightness_volume, 50);
    EXPECT_TRUE(o.custom_cursors);
}

TEST_F(PrefsTest, EveryWriteKeepsTheStoredSizeEqualToTheFile) {
    cPrefs prefs;
    prefs.Load();
    const auto storedSize = [&] { return prefs.GetDatabase()->GetInt("prefsdb_size", 0, TPrefsDB::kSharedUser); };
    prefs.CreateProfile("A");
    EXPECT_EQ(storedSize(), FileSize());
    prefs.SetProfileName("A much longer name than before");
    EXPECT_EQ(storedSize(), FileSize());
    cSaveDocument doc;
    doc.PutString("text", std::string(5000, 'q'));
    ASSERT_TRUE(prefs.SaveDocument("game_controller", &doc));
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(storedSize(), FileSize());
}

TEST_F(PrefsTest, AFailedSaveLeavesTheOldFileIntact) {
    MakeFile({"Anna"});
    const std::string before = TestEnv::ReadFile(Path());
    cPrefs prefs;
    prefs.Load();
    prefs.CreateProfile("Bert");
    GX50::TFile::SimulateFullDiskAfter(16);
    EXPECT_FALSE(prefs.Save());
    GX50::TFile::SimulateFullDiskAfter(-1);
    // The write of "Bert" before the failing save succeeded; the failed one changed nothing.
    const std::string after = TestEnv::ReadFile(Path());
    cPrefs reloaded;
    reloaded.Load();
    EXPECT_TRUE(reloaded.IsVersionCurrent());
    EXPECT_EQ(reloaded.FindProfile("Bert"), 1);

    GX50::TFile::SimulateFullDiskAfter(16);
    reloaded.SetMusicVolume(10);
    EXPECT_FALSE(reloaded.Save());
    GX50::TFile::SimulateFullDiskAfter(-1);
    EXPECT_EQ(TestEnv::ReadFile(Path()), after);
    EXPECT_NE(before, after);
}

TEST_F(PrefsTest, SizeMismatchDropsProfilesLogsAndKeepsABackup) {
    MakeFile({"Anna", "Bert"});
    {
        // A file whose stored size is stale, as a crash between two writes would leave it.
        TPrefsDB db(true);
        db.SetInt("prefsdb_size", 12, TPrefsDB::kSharedUser);
        ASSERT_TRUE(db.SavePrefs());
    }
    std::filesystem::remove(Path(".prev"));  // no copy to fall back on
    const std::string stale = TestEnv::ReadFile(Path());
    LogCapture log;
    cPrefs prefs;
    prefs.Load();
    EXPECT_FALSE(prefs.IsFileValid());
    EXPECT_EQ(prefs.GetDatabase()->GetNumUsers(), 0);
    EXPECT_TRUE(log.Contains("stored size 12 differs", "2 profiles dropped"));
    EXPECT_EQ(TestEnv::ReadFile(Path(".bak")), stale);

    // The start-up's own steps and later routine saves never touch the backup.
    EXPECT_FALSE(prefs.IsVersionCurrent());
    prefs.DeleteAllProfiles();
    prefs.CreateProfile("Cleo");
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(TestEnv::ReadFile(Path(".bak")), stale);
    TPrefsDB backup(true, "user:prefsdb.dat.bak");
    EXPECT_EQ(backup.GetNumUsers(), 2);
}

// A file whose checksum holds but whose stored size is wrong is not trusted; the previous
// copy beside it, when it passes every check, is the newest state that is. The player is told,
// since what the file held beyond that copy is not read.
TEST_F(PrefsTest, AFileFailingOnlyTheSizeCheckGivesWayToAPreviousCopyThatPassesEveryCheck) {
    struct Case {
        const char* what;
        int delta;       // added to the stored size
        bool asString;   // the entry replaced by a string: no int to read
    };
    for (const Case c : {Case{"one more", 1, false}, Case{"one less", -1, false}, Case{"missing", 0, true}}) {
        SCOPED_TRACE(c.what);
        RemoveFiles();
        MakeFile({"Anna"});
        const std::string prev = TestEnv::ReadFile(Path());
        {
            cPrefs prefs;
            prefs.Load();
            prefs.CreateProfile("Bert");
            ASSERT_TRUE(prefs.Save());
        }
        {
            TPrefsDB db(true);
            const int size = db.GetInt("prefsdb_size", 0, TPrefsDB::kSharedUser);
            if (c.asString) db.SetStr("prefsdb_size", std::to_string(size), TPrefsDB::kSharedUser);
            else db.SetInt("prefsdb_size", size + c.delta, TPrefsDB::kSharedUser);
            ASSERT_TRUE(db.SavePrefs());
        }
        TestEnv::WriteFile(Path(".prev"), prev);  // a good copy from before Bert
        const std::string stale = TestEnv::ReadFile(Path());

        ToldMessages told;
        LogCapture log;
        cPrefs prefs;
        prefs.SetMessageHost(&told);
        prefs.Load();
        EXPECT_TRUE(prefs.IsVersionCurrent());
        EXPECT_EQ(prefs.FindProfile("Anna"), 0);
        EXPECT_EQ(prefs.FindProfile("Bert"), -1);  // only in the untrusted file
        EXPECT_TRUE(log.Contains("stored size", "the previous copy user:prefsdb.dat.prev is used"));
        EXPECT_EQ(TestEnv::ReadFile(Path(".bak")), stale);
        EXPECT_EQ(TestEnv::ReadFile(Path()), prev);  // back in place for a start before any save
        // What only the untrusted file held is told, with the file that keeps it.
        ASSERT_EQ(told.texts.size(), 1u);
        EXPECT_NE(told.texts[0].find(Path(".bak") + "\n"), std::string::npos) << told.texts[0];

        prefs.CreateProfile("Cleo");
        ASSERT_TRUE(prefs.Save());
        EXPECT_EQ(TestEnv::ReadFile(Path(".bak")), stale);
        EXPECT_FALSE(TestEnv::FileExists(Path(".prev.dropped")));
        cPrefs next;
        next.Load();
        EXPECT_TRUE(next.IsVersionCurrent());
        EXPECT_EQ(next.FindProfile("Cleo"), 1);
    }
}

// Every write reaches the file through Save; when writing fails the player hears of it once,
// with the folder, and again only after a write in between has worked.
TEST_F(PrefsTest, AFailedSaveIsToldOnceWithTheFolderAndAgainOnlyAfterASaveWorked) {
    MakeFile({"Anna"});
    ToldMessages told;
    cPrefs prefs;
    prefs.SetMessageHost(&told);
    prefs.Load();
    GX50::TFile::SimulateFullDiskAfter(16);
    EXPECT_FALSE(prefs.Save());
    prefs.SetProfileName("Anne");
    prefs.CreateProfile("Bert");
    EXPECT_FALSE(prefs.SaveDocument("game_controller", nullptr));
    ASSERT_EQ(told.texts.size(), 1u);
    EXPECT_NE(told.texts[0].find(TestEnv::UserDir()), std::string::npos) << told.texts[0];
    EXPECT_NE(told.texts[0].find("could not be saved"), std::string::npos) << told.texts[0];

    GX50::TFile::SimulateFullDiskAfter(-1);
    ASSERT_TRUE(prefs.Save());
    GX50::TFile::SimulateFullDiskAfter(16);
    EXPECT_FALSE(prefs.Save());
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(told.texts.size(), 2u);
}

// The box of a failed save names the cause it can see: a folder standing where the file
// belongs is named, path and all; otherwise (a full disk) the player folder is to be checked.
TEST_F(PrefsTest, AFailedSaveNamesAFolderInTheFilesPlace) {
    struct Case {
        const char* what;
        bool folder;  // else a full disk
        const char* says;
        std::string names;
    };
    const Case cases[] = {
        {"a full disk", false, "Check that the folder exists", TestEnv::UserDir()},
        {"a folder in the file's place", true, "a folder stands where its file belongs", Path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveFiles();
        MakeFile({"Anna"});
        ToldMessages told;
        cPrefs prefs;
        prefs.SetMessageHost(&told);
        prefs.Load();
        if (c.folder) {
            std::filesystem::remove(Path());
            std::filesystem::create_directory(Path());
            TestEnv::WriteFile(Path("/inside.txt"), "not the game's");
        } else {
            GX50::TFile::SimulateFullDiskAfter(16);
        }
        EXPECT_FALSE(prefs.Save());
        GX50::TFile::SimulateFullDiskAfter(-1);
        ASSERT_EQ(told.texts.size(), 1u);
        EXPECT_NE(told.texts[0].find(c.says), std::string::npos) << told.texts[0];
        EXPECT_NE(told.texts[0].find("\n" + c.names + "\n"), std::string::npos) << told.texts[0];
    }
}

// A file set aside unread at start is named to the player, once, whether its previous copy is
// read in its place or nothing is; a first run says nothing.
TEST_F(PrefsTest, AStartThatSetSavedGamesAsideSaysSoNamingTheFileKept) {
    struct Case {
        const char* what;
        std::string main, prev;  // "" : no such file
        const char* kept;        // the file named, nullptr: nothing said
    };
    MakeFile({"Anna"});
    const std::string good = TestEnv::ReadFile(Path());
    std::string stale = good;
    stale[stale.size() / 2] ^= 1;  // fails the checksum
    const Case cases[] = {
        {"first run", "", "", nullptr},
        {"damaged, good copy", stale, good, "/prefsdb.dat.corrupt"},
        {"both damaged", stale, "not a database either", "/prefsdb.dat.corrupt"},
        {"damaged, no copy", stale, "", "/prefsdb.dat.corrupt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutFiles(c.main, c.prev);
        ToldMessages told;
        cPrefs prefs;
        prefs.SetMessageHost(&told);
        prefs.Load();
        if (!prefs.IsVersionCurrent()) prefs.DeleteAllProfiles();  // as the start does
        if (!c.kept) {
            EXPECT_TRUE(told.texts.empty()) << told.texts.front();
            continue;
        }
        ASSERT_EQ(told.texts.size(), 1u);
        EXPECT_NE(told.texts[0].find(TestEnv::UserDir() + c.kept), std::string::npos) << told.texts[0];
        EXPECT_EQ(TestEnv::ReadFile(Path(".corrupt")), c.main);
    }
}

// Files set aside stay as they were through later starts, drops and saves: each new one takes
// a name of its own.
TEST_F(PrefsTest, FilesSetAsideAreNeverWrittenAgain) {
    const std::map<std::string, std::string> earlier = {
        {".bak", "an earlier backup"}, {".corrupt", "an earlier damaged file"}, {".prev.dropped", "an earlier copy"}};
    MakeFile({"Anna", "Bert"});
    for (const auto& [suffix, text] : earlier) TestEnv::WriteFile(Path(suffix), text);
    {
        // A stale size and no good copy: dropped, the file kept as a backup.
        TPrefsDB db(true);
        db.SetInt("prefsdb_size", 12, TPrefsDB::kSharedUser);
        ASSERT_TRUE(db.SavePrefs());
    }
    std::filesystem::remove(Path(".prev"));
    const std::string stale = TestEnv::ReadFile(Path());
    {
        ToldMessages told;
        cPrefs prefs;
        prefs.SetMessageHost(&told);
        prefs.Load();
        EXPECT_EQ(prefs.GetDatabase()->GetNumUsers(), 0);
        ASSERT_EQ(told.texts.size(), 1u);
        EXPECT_NE(told.texts[0].find(Path(".bak2")), std::string::npos) << told.texts[0];
        prefs.DeleteAllProfiles();
        prefs.CreateProfile("Cleo");
        ASSERT_TRUE(prefs.Save());
        prefs.CreateProfile("Dora");
        ASSERT_TRUE(prefs.Save());
        // Deleting every profile keeps one more backup; the empty file drops the copy again.
        prefs.DeleteAllProfiles();
        prefs.Discard(true);
    }
    EXPECT_EQ(TestEnv::ReadFile(Path(".bak2")), stale);
    EXPECT_TRUE(TestEnv::FileExists(Path(".bak3")));
    EXPECT_TRUE(TestEnv::FileExists(Path(".prev.dropped2")));
    // A damaged file next: moved aside under a name of its own.
    TestEnv::WriteFile(Path(), "damaged");
    {
        cPrefs prefs;
        prefs.Load();
        ASSERT_TRUE(prefs.Save());
    }
    EXPECT_EQ(TestEnv::ReadFile(Path(".corrupt2")), "damaged");
    for (const auto& [suffix, text] : earlier) EXPECT_EQ(TestEnv::ReadFile(Path(suffix)), text) << suffix;
}

// The players of every file in the user folder that reads as a preferences file, by file name.
std::map<std::string, std::vector<std::string>> ReadableCopies() {
    std::map<std::string, std::vector<std::string>> copies;
    for (const auto& entry : std::filesystem::directory_iterator(TestEnv::UserDir())) {
        const std::string name = entry.path().filename().string();
        TPrefsDB copy(false);
        if (name.rfind("prefsdb", 0) != 0 || !entry.is_regular_file() || !copy.ReadFrom("user:" + name)) continue;
        for (int i = 0; i < copy.GetNumUsers(); ++i) copies[name].push_back(copy.GetStr("name", "", i));
    }
    return copies;
}

bool Holds(const std::vector<std::string>& names, const std::vector<std::string>& wanted) {
    for (const std::string& name : wanted)
        if (std::find(names.begin(), names.end(), name) == names.end()) return false;
    return true;
}

// Players a start goes without (their file failed its size check, or another version wrote it;
// also when that file was the previous copy read for a damaged one, when an earlier copy is read
// in its place, and with the disk full at the start) are told to the player, naming a file that
// still holds every one of them after the saves that follow. When no such file could be kept
// (every backup name taken), the box says so and names no backup: the file the players were
// read from goes with the next saves.
TEST_F(PrefsTest, DroppedPlayersAreToldAndKeptInTheFileNamed) {
    // Files to build the cases from: Anna alone, Anna and Bert, both at another version.
    MakeFile({"Anna"});
    const std::string anna = TestEnv::ReadFile(Path());
    RemoveFiles();
    MakeFile({"Anna", "Bert"});
    const std::string both = TestEnv::ReadFile(Path());
    RemoveFiles();
    TPlatform::SetConfig(TPlatform::kGameVersion, "0.00");
    MakeFile({"Anna", "Bert"});
    const std::string older = TestEnv::ReadFile(Path());
    TPlatform::SetConfig(TPlatform::kGameVersion, "0.01");
    RemoveFiles();
    const auto flipped = [](std::string file) {
        file[file.size() / 2] ^= 1;
        return file;
    };
    const auto staleSize = [](const std::string& file) {
        TestEnv::WriteFile(TestEnv::UserDir() + "/scratch.dat", file);
        std::string stale;
        {
            TPrefsDB db(true, "user:scratch.dat");
            db.SetInt("prefsdb_size", db.GetInt("prefsdb_size", 0, TPrefsDB::kSharedUser) + 1, TPrefsDB::kSharedUser);
            EXPECT_TRUE(db.SavePrefs());
            stale = TestEnv::ReadFile(TestEnv::UserDir() + "/scratch.dat");
        }
        std::filesystem::remove(TestEnv::UserDir() + "/scratch.dat");
        std::filesystem::remove(TestEnv::UserDir() + "/scratch.dat.prev");
        return stale;
    };

    struct Case {
        const char* what;
        std::string main, prev;  // "": no such file
        bool fullDisk;           // through the start and its first save
        const char* told;        // a fragment of the box about the drop; nullptr: none
        std::vector<std::string> kept, dropped;
        bool backupsTaken = false;  // every backup name is in use already
    };
    const char* earlier = "before their last save";
    const char* notKept = "no copy of them could be kept";
    const char* neither = "Neither the saved players nor their copy";
    const Case cases[] = {
        {"damaged file, its copy of another version", flipped(both), older, false, neither, {},
         {"Anna", "Bert"}},
        {"damaged file, its copy of another version, full disk", flipped(both), older, true, neither, {},
         {"Anna", "Bert"}},
        {"another version, full disk", older, "", true, "another version", {}, {"Anna", "Bert"}},
        {"stale size, no copy", staleSize(both), "", false, "failed", {}, {"Anna", "Bert"}},
        {"stale size, no copy, full disk", staleSize(both), "", true, "failed", {}, {"Anna", "Bert"}},
        {"stale size, its copy's too", staleSize(both), staleSize(anna), false, neither, {}, {"Anna", "Bert"}},
        {"damaged file, its copy's size stale", flipped(anna), staleSize(both), false, neither, {}, {"Anna", "Bert"}},
        {"damaged file, its copy's size stale, full disk", flipped(anna), staleSize(both), true, neither, {},
         {"Anna", "Bert"}},
        {"stale size beside a good copy", staleSize(both), anna, false, earlier, {"Anna"}, {"Bert"}},
        {"stale size beside a good copy, full disk", staleSize(both), anna, true, earlier, {"Anna"}, {"Bert"}},
        {"stale size, no copy, no backup name free", staleSize(both), "", false, notKept, {}, {"Anna", "Bert"}, true},
        {"another version, no backup name free", older, "", false, notKept, {}, {"Anna", "Bert"}, true},
        {"damaged file, its copy's size stale, no backup name free", flipped(anna), staleSize(both), false, notKept,
         {}, {"Anna", "Bert"}, true},
        {"stale size beside a good copy, no backup name free", staleSize(both), anna, false, notKept, {"Anna"},
         {"Bert"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutFiles(c.main, c.prev);
        if (c.backupsTaken)
            for (int n = 1; n < 1000; ++n) TestEnv::WriteFile(Path(n == 1 ? ".bak" : ".bak" + std::to_string(n)), "taken");
        ToldMessages told;
        {
            cPrefs prefs;
            prefs.SetMessageHost(&told);
            if (c.fullDisk) GX50::TFile::SimulateFullDiskAfter(16);
            prefs.Load();
            if (!prefs.IsVersionCurrent()) prefs.DeleteAllProfiles();  // as the start does
            std::vector<std::string> players;
            for (int i = 0; i < prefs.GetDatabase()->GetNumUsers(); ++i) players.push_back(prefs.GetProfileName(i));
            EXPECT_EQ(players, c.kept);
            EXPECT_EQ(prefs.Save(), !c.fullDisk);
            GX50::TFile::SimulateFullDiskAfter(-1);
            // Room again: the saves that follow.
            prefs.CreateProfile("Cleo");
            ASSERT_TRUE(prefs.Save());
            ASSERT_TRUE(prefs.Save());
        }
        std::vector<std::string> boxes;
        for (const std::string& text : told.texts)
            if (text.find("could not be saved") == std::string::npos) boxes.push_back(text);
        const auto copies = ReadableCopies();
        if (!c.told) {
            EXPECT_EQ(boxes, std::vector<std::string>{});
            bool kept = false;
            for (const auto& [name, players] : copies)
                kept = kept || (name != "prefsdb.dat" && Holds(players, c.dropped));
            EXPECT_TRUE(kept);
            continue;
        }
        EXPECT_EQ(boxes.size(), 1u);
        if (boxes.size() != 1) continue;
        EXPECT_NE(boxes[0].find(c.told), std::string::npos) << boxes[0];
        // The files the box names, each on a line of its own.
        const std::string folder = TestEnv::UserDir() + "/";
        std::vector<std::string> named;
        for (size_t at = boxes[0].find(folder); at != std::string::npos; at = boxes[0].find(folder, at + 1))
            named.push_back(boxes[0].substr(at + folder.size(), boxes[0].find('\n', at) - at - folder.size()));
        if (c.backupsTaken) {
            // No backup is named, only the folder where none could be kept (and a last save set
            // aside unread, which is kept).
            for (const std::string& name : named) EXPECT_EQ(name.rfind("prefsdb.dat.corrupt", 0), 0u) << name;
            EXPECT_NE(boxes[0].find(TestEnv::UserDir() + "\n"), std::string::npos) << boxes[0];
            continue;
        }
        // A file the box names holds every player dropped; the file of the next saves is none.
        bool held = false;
        for (const std::string& name : named) {
            EXPECT_NE(name, "prefsdb.dat");
            held = held || (copies.count(name) && Holds(copies.at(name), c.dropped));
        }
        EXPECT_TRUE(held) << boxes[0];
    }
}

// The user folder refusing every change, as a read-only folder does, for as long as it lives:
// by its mode, and where this process may change anything anyway (root) by the immutable
// flag. Holds() is false when neither could be had here.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string folder) : mFolder(std::move(folder)) {
        ::chmod(mFolder.c_str(), 0555);
        if (Writable()) SetImmutable(true);
        mHolds = !Writable();
    }
    ~ReadOnlyFolder() {
        SetImmutable(false);
        ::chmod(mFolder.c_str(), 0755);
    }
    bool Holds() const { return mHolds; }

private:
    bool Writable() const {
        const std::string probe = mFolder + "/probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) return false;
        ::close(fd);
        ::unlink(probe.c_str());
        return true;
    }
    void SetImmutable(bool on) const {
        const int fd = ::open(mFolder.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }

    std::string mFolder;
    bool mHolds = false;
};

// Files the game cannot read, for real also as root. Each file added has mode 000 while the
// game runs; a root test also gives up, for that time, the two capabilities that read past a
// file's mode (they stay permitted and come back after). Capabilities belong to a thread, so
// the game runs on the thread that calls Run. Between runs the test reads every file itself:
// the files of mode 000 are made readable again, whatever their names now are, and made
// unreadable again for the next run.
class UnreadableFiles {
public:
    explicit UnreadableFiles(std::string folder) : mFolder(std::move(folder)) {}
    ~UnreadableFiles() { Reveal(); }
    void Add(const std::string& path) { mPaths.insert(path); }
    // Runs run as the game with the files unreadable. False when one could still be read.
    bool Run(const std::function<void()>& run) {
        for (const std::string& path : mPaths) ::chmod(path.c_str(), 0);
        SetReadOverride(false);
        bool unreadable = true;
        for (const std::string& path : mPaths) {
            const int fd = ::open(path.c_str(), O_RDONLY);
            if (fd >= 0) ::close(fd);
            unreadable = unreadable && fd < 0;
        }
        run();
        SetReadOverride(true);
        Reveal();
        return unreadable;
    }

private:
    // Readable again, and remembered under the name each has now.
    void Reveal() {
        mPaths.clear();
        for (const auto& entry : std::filesystem::directory_iterator(mFolder)) {
            struct stat st {};
            const std::string path = entry.path().string();
            if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0777) != 0) continue;
            ::chmod(path.c_str(), 0644);
            mPaths.insert(path);
        }
    }
    static void SetReadOverride(bool on) {
        __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};  // 0: this thread
        __user_cap_data_struct caps[_LINUX_CAPABILITY_U32S_3] = {};
        if (::syscall(SYS_capget, &header, caps) != 0) return;
        const uint32_t bits = 1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH;  // both in the first word
        caps[0].effective = on ? caps[0].effective | (bits & caps[0].permitted) : caps[0].effective & ~bits;
        ::syscall(SYS_capset, &header, caps);
    }

    std::string mFolder;
    std::set<std::string> mPaths;
};

// The preferences files of a folder as a start killed at this moment leaves them: their bytes,
// modes and folders, and which names are links to one file. Taken on the game's thread, which
// may have given up reading past a file's mode: a file its owner cannot read is opened up only
// for the moment it is copied.
class FolderSnapshot {
public:
    void Take(const std::string& folder) {
        mEntries.clear();
        mTaken = true;
        std::map<std::pair<dev_t, ino_t>, std::string> seen;
        const auto add = [&](const std::filesystem::path& entry) {
            const std::string path = entry.string();
            struct stat st {};
            if (::lstat(path.c_str(), &st) != 0) return;
            Entry e{path, S_ISDIR(st.st_mode), std::string(), st.st_mode & 07777, std::string()};
            if (S_ISREG(st.st_mode)) {
                if (const auto it = seen.find({st.st_dev, st.st_ino}); it != seen.end()) {
                    e.linkOf = it->second;
                } else {
                    seen[{st.st_dev, st.st_ino}] = path;
                    const bool closed = (st.st_mode & S_IRUSR) == 0;
                    if (closed) ::chmod(path.c_str(), e.mode | S_IRUSR);
                    e.bytes = TestEnv::ReadFile(path);
                    if (closed) ::chmod(path.c_str(), e.mode);
                }
            }
            mEntries.push_back(std::move(e));
        };
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename().string().rfind("prefsdb", 0) != 0) continue;
            add(entry.path());
            if (entry.is_directory())
                for (const auto& inner : std::filesystem::recursive_directory_iterator(entry.path())) add(inner.path());
        }
    }
    bool Taken() const { return mTaken; }
    // The path was there, a file or a folder.
    bool Has(const std::string& path) const {
        return std::any_of(mEntries.begin(), mEntries.end(), [&](const Entry& e) { return e.path == path; });
    }
    // What the folder held, name by name: a folder, or a file's mode, size and a digest of its
    // bytes, and the other names of that one file.
    std::map<std::string, std::string> Summary() const {
        std::map<std::string, std::string> out;
        for (const Entry& e : mEntries) {
            if (e.folder) {
                out[e.path] = "a folder";
                continue;
            }
            const std::string& first = e.linkOf.empty() ? e.path : e.linkOf;
            std::string what;
            for (const Entry& f : mEntries) {
                if (f.path == first)
                    what = "mode " + std::to_string(f.mode) + ", " + std::to_string(f.bytes.size()) + " bytes #" +
                           std::to_string(std::hash<std::string>()(f.bytes) % 100000);
                if (f.path != e.path && !f.folder && (f.path == first || f.linkOf == first)) what += " | also " + f.path;
            }
            out[e.path] = what;
        }
        return out;
    }
    // Puts the files back where the folder holds none of them. The files nobody may read.
    std::vector<std::string> Restore() const {
        std::vector<std::string> closed;
        for (const Entry& e : mEntries) {
            if (e.folder) {
                std::filesystem::create_directory(e.path);
                continue;
            }
            if (!e.linkOf.empty()) {
                EXPECT_EQ(::link(e.linkOf.c_str(), e.path.c_str()), 0) << e.path;
            } else {
                TestEnv::WriteFile(e.path, e.bytes);
                ::chmod(e.path.c_str(), e.mode);
            }
            if ((e.mode & 0777) == 0) closed.push_back(e.path);
        }
        return closed;
    }

private:
    struct Entry {
        std::string path;
        bool folder;
        std::string bytes;
        mode_t mode;
        std::string linkOf;  // another name of the same file, put back first
    };
    std::vector<Entry> mEntries;
    bool mTaken = false;
};

// SIGTERM and SIGINT taken by the game's own handler (TTermination) while this lives, as the game
// takes them, and handed back after; the request is forgotten at both ends.
class TerminationSignals {
public:
    TerminationSignals() {
        ::sigaction(SIGTERM, nullptr, &mTerm);
        ::sigaction(SIGINT, nullptr, &mInt);
        GX50::TTermination::Watch();
    }
    ~TerminationSignals() {
        GX50::TTermination::Watch();
        ::sigaction(SIGTERM, &mTerm, nullptr);
        ::sigaction(SIGINT, &mInt, nullptr);
    }
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;
    // A system shutdown asks the game to end.
    void Raise() const { ::raise(SIGTERM); }
    void Forget() const { GX50::TTermination::Watch(); }

private:
    struct sigaction mTerm {}, mInt {};
};

// The saves at the end of the game are the run's last. The first that fails is told even when a
// failure earlier in the run was, in words that say that the game closes, that what was done
// since the last save that worked is not kept, and why. Where a signal asked the game to end
// (before the box, or closing it) nobody reads that box: an empty file beside the file tells the
// next start, whose box says so, and says it again at each start whose box a signal closes,
// until one is answered. Where not even that file can be made (a read-only folder), only the
// log. The files stay as they were: the old file and its copy whole, nothing left half written.
TEST_F(PrefsTest, ASaveThatFailsAtTheEndIsToldThenOrByTheNextStart) {
    enum class Fault { kFullDisk, kFolderInPlace, kReadOnlyFolder };
    enum class End { kQuit, kSignalBeforeTheBox, kSignalClosesTheBox };
    struct Cause {
        Fault fault;
        const char* what;
        const char* cause;  // after "Cause: "
        const char* mark;   // the file the end leaves beside the file after a signal ("": none)
    };
    const Cause causes[] = {
        {Fault::kFullDisk, "a full disk", "no room left on its disk", "prefsdb.dat.not-saved-at-exit.no-room"},
        {Fault::kFolderInPlace, "a folder in the file's place", "a folder standing where its file prefsdb.dat belongs",
         "prefsdb.dat.not-saved-at-exit.folder"},
        {Fault::kReadOnlyFolder, "a read-only folder", "no permission to write in it", ""},
    };
    const std::string dir = TestEnv::UserDir();
    const auto atTheEnd = [&](const Cause& c) {
        return "The game closes, and your progress could not be saved in the player folder\n" + dir + "\nCause: " +
               c.cause + ".\nWhat you did since the last save that worked is not kept.";
    };
    const auto atTheNextStart = [&](const Cause& c) {
        return "When the game last closed, your progress could not be saved in the player folder\n" + dir +
               "\nCause: " + c.cause + ".\nWhat you did since the last save that worked was lost.";
    };
    // The preferences files of the folder: their bytes, "(folder)" for a folder.
    const auto files = [] {
        std::map<std::string, std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(TestEnv::UserDir())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("prefsdb", 0) == 0)
                found[name] = entry.is_directory() ? "(folder)" : TestEnv::ReadFile(entry.path().string());
        }
        return found;
    };
    const TerminationSignals signals;
    const std::string demo = TestEnv::DataDir() + "/../../demo";
    for (const bool demoStrings : {false, true}) {
        SCOPED_TRACE(demoStrings ? "the demo's strings" : "no string table");
        GX50::TPathResolver::SetGameFolder(demoStrings ? demo : TestEnv::DataDir());
        TPlatform::GetStringTable()->Load("strings.xml", "english");
        for (const Cause& c : causes) {
            for (const End end : {End::kQuit, End::kSignalBeforeTheBox, End::kSignalClosesTheBox}) {
                for (const bool toldBefore : {false, true}) {
                    SCOPED_TRACE(std::string(c.what) +
                                 (end == End::kQuit                 ? ", a quit"
                                  : end == End::kSignalBeforeTheBox ? ", a signal before the box"
                                                                    : ", a signal closes the box") +
                                 (toldBefore ? ", a failure told earlier in the run" : ""));
                    RemoveFiles();
                    MakeFile({"Anna"});
                    {
                        cPrefs prefs;
                        prefs.Load();
                        prefs.SetMusicVolume(20);
                        ASSERT_TRUE(prefs.Save());  // the file and its copy from before
                    }
                    std::map<std::string, std::string> left = files();
                    ASSERT_EQ(left.size(), 2u);
                    const std::string file = left["prefsdb.dat"];
                    signals.Forget();
                    ToldMessages told;
                    cPrefs prefs;
                    prefs.SetMessageHost(&told);
                    prefs.Load();
                    ASSERT_EQ(told.texts.size(), 0u);
                    std::unique_ptr<ReadOnlyFolder> readOnly;
                    if (c.fault == Fault::kFullDisk) {
                        GX50::TFile::SimulateFullDiskAfter(16);
                    } else if (c.fault == Fault::kFolderInPlace) {
                        std::filesystem::remove(Path());
                        std::filesystem::create_directory(Path());
                        left["prefsdb.dat"] = "(folder)";
                    } else {
                        readOnly = std::make_unique<ReadOnlyFolder>(dir);
                        if (!readOnly->Holds()) {
                            ADD_FAILURE() << "the user folder could not be made read-only here";
                            continue;
                        }
                    }
                    prefs.SetMusicVolume(30);
                    if (toldBefore) {
                        EXPECT_FALSE(prefs.Save());
                        ASSERT_EQ(told.texts.size(), 1u);
                        EXPECT_NE(told.texts[0].find("The game goes on."), std::string::npos) << told.texts[0];
                    }
                    if (end == End::kSignalBeforeTheBox) signals.Raise();
                    if (end == End::kSignalClosesTheBox) told.onShow = [&] { signals.Raise(); };
                    LogCapture log;
                    prefs.SetEnding();
                    EXPECT_FALSE(prefs.Save());
                    EXPECT_FALSE(prefs.Save());  // a second save of the end adds no box
                    GX50::TFile::SimulateFullDiskAfter(-1);
                    readOnly.reset();
                    EXPECT_EQ(told.texts.size(), toldBefore ? 2u : 1u);
                    EXPECT_EQ(told.texts.empty() ? std::string() : told.texts.back(), atTheEnd(c));
                    const bool unseen = end != End::kQuit;
                    const bool marked = unseen && std::string(c.mark) != "";
                    if (marked) left[c.mark] = "";
                    EXPECT_EQ(files(), left);
                    if (unseen && !marked) {
                        EXPECT_TRUE(log.Contains("the save at the end failed and no box told it; no mark"));
                    }
                    signals.Forget();

                    // The next starts (the folder moved away, the file put back): one whose box a
                    // signal closes, then one answered, then one more.
                    if (c.fault == Fault::kFolderInPlace) {
                        std::filesystem::remove(Path());
                        TestEnv::WriteFile(Path(), file);
                    }
                    for (const int start : {0, 1, 2}) {
                        SCOPED_TRACE("next start " + std::to_string(start + 1));
                        ToldMessages next;
                        next.onShow = [&] {
                            if (start == 0) signals.Raise();
                        };
                        cPrefs again;
                        again.SetMessageHost(&next);
                        again.Load();
                        EXPECT_EQ(again.FindProfile("Anna"), 0);
                        const bool tells = marked && start < 2;
                        EXPECT_EQ(next.texts, tells ? std::vector<std::string>{atTheNextStart(c)}
                                                    : std::vector<std::string>{});
                        again.Save();
                        signals.Forget();
                        if (marked) {
                            EXPECT_EQ(TestEnv::FileExists(dir + "/" + c.mark), start == 0);
                        }
                    }
                }
            }
        }
    }
    GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
    TPlatform::GetStringTable()->Load("strings.xml", "english");
}

// Every way a start can load the players (read, then dropped when another version wrote them,
// as the game's start does), with what it loads, what it keeps where, and what it tells: a start
// whose players are not those of the last save says so in one box, naming the files that keep
// what it did not load (a missing file leaves none; where nothing could be kept, the folder).
// A save follows, as the game's first one does: it tells of its own failure where nothing said
// so already, and leaves every file kept as it was. Each row runs with the demo's string table
// and without one (the English the game falls back on), which must say the same, and where the
// file system refuses hard links (a full disk then moves at once what it cannot copy).
TEST_F(PrefsTest, EveryWayAStartLoadsThePlayersIsToldWhenTheyAreNotThoseOfTheLastSave) {
    MakeFile({"Anna"});
    const std::string anna = TestEnv::ReadFile(Path());
    RemoveFiles();
    MakeFile({"Anna", "Bob"});
    const std::string both = TestEnv::ReadFile(Path());
    RemoveFiles();
    TPlatform::SetConfig(TPlatform::kGameVersion, "0.00");
    MakeFile({"Anna", "Bob"});
    const std::string older = TestEnv::ReadFile(Path());
    TPlatform::SetConfig(TPlatform::kGameVersion, "0.01");
    RemoveFiles();
    const auto sizeOff = [](const std::string& file) {
        TestEnv::WriteFile(Path(), file);
        {
            TPrefsDB db(true);
            db.SetInt("prefsdb_size", db.GetInt("prefsdb_size", 0, TPrefsDB::kSharedUser) + 1, TPrefsDB::kSharedUser);
            EXPECT_TRUE(db.SavePrefs());
        }
        const std::string stale = TestEnv::ReadFile(Path());
        RemoveFiles();
        return stale;
    };
    const std::string staleBoth = sizeOff(both), staleAnna = sizeOff(anna);
    const std::string damaged = both + "x";  // one byte more than its header gives
    const std::string garbage = "not a database";
    const std::string kFolderInPlace = "<a folder>";
    MakeFile({"Ada"});
    const std::string ada = TestEnv::ReadFile(Path());  // as a copy the game cannot read
    RemoveFiles();
    MakeFile({});
    const std::string noPlayers = TestEnv::ReadFile(Path());
    RemoveFiles();

    // What a preferences file of the user folder holds, as the table says it.
    const auto describe = [&](const std::string& name) -> std::string {
        const std::string path = TestEnv::UserDir() + "/" + name;
        if (std::filesystem::is_directory(path)) return "a folder";
        const std::string bytes = TestEnv::ReadFile(path);
        if (bytes.empty()) return "empty";
        if (bytes == damaged) return "damaged";
        if (bytes == garbage) return "garbage";
        TPrefsDB copy(false, "user:" + name);
        if (!copy.ReadFrom("user:" + name)) return "unreadable";
        std::string what;
        for (int i = 0; i < copy.GetNumUsers(); ++i) what += (i ? ", " : "") + copy.GetStr("name", "", i);
        if (what.empty()) what = "no players";
        if (copy.GetInt("prefsdb_size", 0, TPrefsDB::kSharedUser) != long(bytes.size())) what += " (size off)";
        if (copy.GetStr("game_version", "", TPrefsDB::kSharedUser) != "0.01") what += " (another version)";
        return what;
    };
    // The preferences files of the folder but the names taken before the start.
    const auto files = [&] {
        std::map<std::string, std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(TestEnv::UserDir())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("prefsdb", 0) != 0 || (entry.is_regular_file() && TestEnv::ReadFile(entry.path()) == "taken"))
                continue;
            found[name] = describe(name);
        }
        return found;
    };

    const std::string dir = TestEnv::UserDir();
    const std::string withCopy = "The game starts with the copy from before their last save.";
    const std::string without = "The game starts without them.";
    const std::string copyEmpty = "Their copy from before their last save holds no players.\n" + without;
    const auto setAside = [&](const std::string& file, const std::string& end) {
        return "The saved players could not be read. They were set aside as\n" + dir + "/" + file + "\n" + end;
    };
    const auto bothSetAside = [&](const std::string& file, const std::string& copy) {
        return "Neither the saved players nor their copy from before their last save could be used.\n"
               "They were set aside as\n" +
               dir + "/" + file + "\nand\n" + dir + "/" + copy + "\n" + without;
    };
    const auto checkFailed = [&](const std::string& end) {
        return "The saved players failed the check of their file and were kept as\n" + dir + "/prefsdb.dat.bak\n" + end;
    };
    const std::string otherVersion =
        "The saved players were written by another version of the game and were kept as\n" + dir +
        "/prefsdb.dat.bak\n" + without;
    const auto notKept = [&](const std::string& end) {
        return "The saved players could not be used, and no copy of them could be kept in the player folder\n" + dir +
               "\n" + end;
    };
    const std::string copyNotKept = "The saved players could not be read and were set aside as\n" + dir +
                                    "/prefsdb.dat.corrupt\nTheir copy from before their last save could not be used,\n"
                                    "and no copy of them could be kept in the player folder\n" +
                                    dir + "\n" + without;
    const std::string missing =
        "The file of the saved players is missing from the player folder\n" + dir + "\n" + withCopy;
    const std::string emptied =
        "The file of the saved players was found empty in the player folder\n" + dir + "\n" + withCopy;
    const std::string missingCopyAside = "The file of the saved players is missing from the player folder\n" + dir +
                                         "\nTheir copy from before their last save could not be used and was set "
                                         "aside as\n" +
                                         dir + "/prefsdb.dat.bak\n" + without;
    const auto folderInPlace = [&](const std::string& end) {
        return "The saved players could not be read: a folder stands where their file belongs\n" + dir +
               "/prefsdb.dat\n" + end + "\nMove or rename that folder: until then your progress cannot be saved.";
    };
    const std::string saveFailed = "Your progress could not be saved in the player folder\n" + dir +
                                   "\nCheck that the folder exists, can be written and has room. The game goes on.";

    enum Fault { kNone, kFullDisk, kBackupNamesTaken, kAsideNamesTaken, kCopyAsideNamesTaken, kReadOnly };
    struct Row {
        const char* what;
        std::optional<std::string> main, prev;  // none: no such file (main may be kFolderInPlace)
        Fault fault;
        std::vector<std::string> players;         // loaded
        std::map<std::string, std::string> kept;  // the preferences files after the start
        std::vector<std::string> told;            // through the start and the save after it
        bool prevUnreadable = false;              // the game cannot read the previous copy
    };
    const Row rows[] = {
        {"a first run", {}, {}, kNone, {}, {{"prefsdb.dat", "no players"}}, {}},
        {"the file left empty on purpose", std::string(), {}, kNone, {}, {{"prefsdb.dat", "no players"}}, {}},
        {"the file good", both, anna, kNone, {"Anna", "Bob"},
         {{"prefsdb.dat", "Anna, Bob"}, {"prefsdb.dat.prev", "Anna"}}, {}},
        {"missing, with a previous copy", {}, anna, kNone, {"Anna"},
         {{"prefsdb.dat", "Anna"}, {"prefsdb.dat.prev", "Anna"}}, {missing}},
        {"missing, its copy of another version", {}, older, kNone, {},
         {{"prefsdb.dat", "no players"}, {"prefsdb.dat.bak", "Anna, Bob (another version)"}},
         {missingCopyAside}},
        {"damaged, a good copy", damaged, anna, kNone, {"Anna"},
         {{"prefsdb.dat", "Anna"}, {"prefsdb.dat.prev", "Anna"}, {"prefsdb.dat.corrupt", "damaged"}},
         {setAside("prefsdb.dat.corrupt", withCopy)}},
        {"emptied beside a good copy", std::string(), anna, kNone, {"Anna"},
         {{"prefsdb.dat", "Anna"}, {"prefsdb.dat.prev", "Anna"}}, {emptied}},
        {"damaged, its copy damaged too", damaged, garbage, kNone, {},
         {{"prefsdb.dat", "no players"}, {"prefsdb.dat.corrupt", "damaged"}, {"prefsdb.dat.prev.corrupt", "garbage"}},
         {bothSetAside("prefsdb.dat.corrupt", "prefsdb.dat.prev.corrupt")}},
        {"damaged, no copy", damaged, {}, kNone, {}, {{"prefsdb.dat", "no players"}, {"prefsdb.dat.corrupt", "damaged"}},
         {setAside("prefsdb.dat.corrupt", without)}},
        {"damaged, an empty copy", damaged, std::string(), kNone, {},
         {{"prefsdb.dat", "no players"}, {"prefsdb.dat.prev", "empty"}, {"prefsdb.dat.corrupt", "damaged"}},
         {setAside("prefsdb.dat.corrupt", without)}},
        {"damaged, its copy of another version", damaged, older, kNone, {},
         {{"prefsdb.dat", "no players"}, {"prefsdb.dat.bak", "Anna, Bob (another version)"},
          {"prefsdb.dat.corrupt", "damaged"}},
         {bothSetAside("prefsdb.dat.corrupt", "prefsdb.dat.bak")}},
        {"damaged, its copy's size off", damaged, staleAnna, kNone, {},
         {{"prefsdb.dat", "no players"}, {"prefsdb.dat.bak", "Anna (size off)"}, {"prefsdb.dat.corrupt", "damaged"}},
         {bothSetAside("prefsdb.dat.corrupt", "prefsdb.dat.bak")}},
        {"the size off, a good copy", staleBoth, anna, kNone, {"Anna"},
         {{"prefsdb.dat", "Anna"}, {"prefsdb.dat.prev", "Anna"}, {"prefsdb.dat.bak", "Anna, Bob (size off)"}},
         {checkFailed(withCopy)}},
        {"the size off, no copy", staleBoth, {}, kNone, {},
         {{"prefsdb.dat", "no players"}, {"prefsdb.dat.bak", "Anna, Bob (size off)"}}, {checkFailed(without)}},
        {"the size off, its copy's too", staleBoth, staleAnna, kNone, {},
         {{"prefsdb.dat", "no players"}, {"prefsdb.dat.bak", "Anna, Bob (size off)"},
          {"prefsdb.dat.bak2", "Anna (size off)"}},
         {bothSetAside("prefsdb.dat.bak", "prefsdb.dat.bak2")}},
        {"the size off, a damaged copy", staleBoth, garbage, kNone, {},
         {{"prefsdb.dat", "no players"}, {"prefsdb.dat.bak", "Anna, Bob (size off)"},
          {"prefsdb.dat.prev.corrupt", "garbage"}},
         {bothSetAside("prefsdb.dat.bak", "prefsdb.dat.prev.corrupt")}},
        {"another version's file", older, {}, kNone, {},
         {{"prefsdb.dat", "no players"}, {"prefsdb.dat.bak", "Anna, Bob (another version)"}}, {otherVersion}},
        {"no room for a backup: the size off, a good copy", staleBoth, anna, kFullDisk, {"Anna"},
         {{"prefsdb.dat.prev", "Anna"}, {"prefsdb.dat.bak", "Anna, Bob (size off)"}},
         {checkFailed(withCopy), saveFailed}},
        {"no room: damaged, a good copy", damaged, anna, kFullDisk, {"Anna"},
         {{"prefsdb.dat.prev", "Anna"}, {"prefsdb.dat.corrupt", "damaged"}},
         {setAside("prefsdb.dat.corrupt", withCopy), saveFailed}},
        {"no room for a backup: another version's file", older, {}, kFullDisk, {},
         {{"prefsdb.dat.bak", "Anna, Bob (another version)"}}, {otherVersion, saveFailed}},
        {"no backup name free: the size off, no copy", staleBoth, {}, kBackupNamesTaken, {},
         {{"prefsdb.dat", "no players"}, {"prefsdb.dat.prev", "Anna, Bob (size off)"}}, {notKept(without)}},
        {"no backup name free: the size off, a good copy", staleBoth, anna, kBackupNamesTaken, {"Anna"},
         {{"prefsdb.dat", "Anna, Bob (size off)"}, {"prefsdb.dat.prev", "Anna"}}, {notKept(withCopy)}},
        {"no backup name free: damaged, its copy's size off", damaged, staleAnna, kBackupNamesTaken, {},
         {{"prefsdb.dat", "no players"}, {"prefsdb.dat.prev", "Anna (size off)"}, {"prefsdb.dat.corrupt", "damaged"}},
         {copyNotKept}},
        {"no name free to set it aside: damaged, a good copy", damaged, anna, kAsideNamesTaken, {"Anna"},
         {{"prefsdb.dat", "damaged"}, {"prefsdb.dat.prev", "Anna"}}, {notKept(withCopy)}},
        {"a read-only folder: the file good", both, anna, kReadOnly, {"Anna", "Bob"},
         {{"prefsdb.dat", "Anna, Bob"}, {"prefsdb.dat.prev", "Anna"}}, {saveFailed}},
        {"a read-only folder: damaged, a good copy", damaged, anna, kReadOnly, {"Anna"},
         {{"prefsdb.dat", "damaged"}, {"prefsdb.dat.prev", "Anna"}}, {notKept(withCopy), saveFailed}},
        {"a read-only folder: damaged, no copy", damaged, {}, kReadOnly, {}, {{"prefsdb.dat", "damaged"}},
         {notKept(without), saveFailed}},
        {"a read-only folder: damaged, a copy without players", damaged, noPlayers, kReadOnly, {},
         {{"prefsdb.dat", "damaged"}, {"prefsdb.dat.prev", "no players"}}, {notKept(copyEmpty), saveFailed}},
        {"a read-only folder: the size off, a good copy", staleBoth, anna, kReadOnly, {"Anna"},
         {{"prefsdb.dat", "Anna, Bob (size off)"}, {"prefsdb.dat.prev", "Anna"}}, {notKept(withCopy), saveFailed}},
        {"a read-only folder: another version's file", older, {}, kReadOnly, {},
         {{"prefsdb.dat", "Anna, Bob (another version)"}}, {notKept(without), saveFailed}},
        {"a folder in the file's place, a good copy", kFolderInPlace, anna, kNone, {"Anna"},
         {{"prefsdb.dat", "a folder"}, {"prefsdb.dat.prev", "Anna"}}, {folderInPlace(withCopy)}},
        {"a folder in the file's place, no copy", kFolderInPlace, {}, kNone, {}, {{"prefsdb.dat", "a folder"}},
         {folderInPlace(without)}},
        // A copy that cannot be read is set aside as a damaged one is; where it cannot be, the box
        // says that nothing could be kept, and the saves replace it.
        {"no name free to set it aside: missing, a copy that cannot be read", {}, ada, kCopyAsideNamesTaken, {},
         {{"prefsdb.dat", "no players"}, {"prefsdb.dat.prev", "Ada"}}, {notKept(without)}, true},
        {"no name free to set it aside: emptied, a copy that cannot be read", std::string(), ada,
         kCopyAsideNamesTaken, {}, {{"prefsdb.dat", "no players"}, {"prefsdb.dat.prev", "Ada"}}, {notKept(without)},
         true},
        {"no name free to set it aside: damaged, a copy that cannot be read", damaged, ada, kCopyAsideNamesTaken, {},
         {{"prefsdb.dat", "no players"}, {"prefsdb.dat.prev", "Ada"}, {"prefsdb.dat.corrupt", "damaged"}},
         {copyNotKept}, true},
        {"a read-only folder: missing, a copy that cannot be read", {}, ada, kReadOnly, {},
         {{"prefsdb.dat.prev", "Ada"}}, {notKept(without), saveFailed}, true},
    };

    const std::string demo = TestEnv::DataDir() + "/../../demo";
    // The English without a string table, the demo's strings, and the English where the file
    // system refuses hard links.
    for (const int pass : {0, 1, 2}) {
        const bool demoStrings = pass == 1;
        SCOPED_TRACE(pass == 0 ? "no string table" : pass == 1 ? "the demo's strings" : "no hard links");
        GX50::TPathResolver::SetGameFolder(demoStrings ? demo : TestEnv::DataDir());
        TPlatform::GetStringTable()->Load("strings.xml", "english");
        if (demoStrings) {
            ASSERT_TRUE(TPlatform::GetStringTable()->StringExists("prefs_set_aside_previous"));
        }
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            GX50::TFile::SimulateNoLinks(pass == 2);
            RemoveFiles();
            if (row.main == kFolderInPlace) {
                std::filesystem::create_directory(Path());
                TestEnv::WriteFile(Path("/inside.txt"), "not the game's");
            } else if (row.main) {
                TestEnv::WriteFile(Path(), *row.main);
            }
            if (row.prev) TestEnv::WriteFile(Path(".prev"), *row.prev);
            const std::map<Fault, std::string> taken = {
                {kBackupNamesTaken, ".bak"}, {kAsideNamesTaken, ".corrupt"}, {kCopyAsideNamesTaken, ".prev.corrupt"}};
            if (taken.count(row.fault))
                for (int n = 1; n < 1000; ++n)
                    TestEnv::WriteFile(Path(taken.at(row.fault) + (n == 1 ? std::string() : std::to_string(n))),
                                       "taken");
            UnreadableFiles unreadable(TestEnv::UserDir());
            if (row.prevUnreadable) unreadable.Add(Path(".prev"));
            std::unique_ptr<ReadOnlyFolder> readOnly;
            if (row.fault == kReadOnly) {
                readOnly = std::make_unique<ReadOnlyFolder>(TestEnv::UserDir());
                if (!readOnly->Holds()) {
                    ADD_FAILURE() << "the user folder could not be made read-only here";
                    continue;
                }
            }
            if (row.fault == kFullDisk) GX50::TFile::SimulateFullDiskAfter(16);

            ToldMessages told;
            cPrefs prefs;
            prefs.SetMessageHost(&told);
            EXPECT_TRUE(unreadable.Run([&] {
                prefs.Load();
                if (!prefs.IsVersionCurrent()) prefs.DeleteAllProfiles();  // as the start does
            })) << "a file meant to be unreadable could be read";
            std::vector<std::string> players;
            for (int i = 0; i < prefs.GetDatabase()->GetNumUsers(); ++i) players.push_back(prefs.GetProfileName(i));
            EXPECT_EQ(players, row.players);
            const auto afterStart = files();
            EXPECT_EQ(afterStart, row.kept);
            EXPECT_TRUE(unreadable.Run([&] { prefs.Save(); }));
            GX50::TFile::SimulateFullDiskAfter(-1);
            EXPECT_EQ(told.texts, row.told);
            // What was kept aside stays as it was.
            const auto afterSave = files();
            for (const auto& [name, what] : afterStart)
                if (name != "prefsdb.dat" && name != "prefsdb.dat.prev") {
                    EXPECT_TRUE(afterSave.count(name) && afterSave.at(name) == what) << name;
                }
        }
    }
    GX50::TFile::SimulateNoLinks(false);
    GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
    TPlatform::GetStringTable()->Load("strings.xml", "english");
}

// Every pair of the file of the last save and its previous copy that a start can meet (either of
// them may be a file the player's account cannot read), and a few where it meets the same bytes
// twice (a copy as the file, a backup kept by a start killed while its box was open). Each row is
// a whole run: the start, then a normal exit. Where the file is good it is loaded, nothing is told
// and the copy waits for the next save. On every other row one box at most tells what happened,
// and: every player either file held is loaded or in a file the box names, at the start and after
// the exit; a file that held anything was loaded or its bytes are in a file the box names; no two
// files beside the new one hold the same bytes; the files the box names are there while it is
// open; the exit changes no file the box names; and where the exit's save replaces a file, that
// file is the previous copy afterwards. A start that ends at its box unanswered leaves the next
// start the same files to tell of, also on a file system without hard links: killed while the box
// is open, that one shows the same box and every player is loaded or in a file it names; closed by
// a signal (a logout, a shutdown), or not shown because the signal came first, the files stay as
// the box found them through the exit, and every next start shows the same box until one is
// answered; killed after any change it makes on disk, every player is loaded by the next start or
// named by a box. Each row runs with the demo's string table and without one (the English the
// game falls back on), which must say the same, and on a file system without hard links.
TEST_F(PrefsTest, EveryPairOfTheFileAndItsCopyLoadsOrNamesEveryPlayer) {
    const auto saved = [](const std::vector<std::string>& names, const char* version, int music) {
        RemoveFiles();
        TPlatform::SetConfig(TPlatform::kGameVersion, version);
        {
            cPrefs prefs;
            prefs.Load();
            for (const std::string& name : names) prefs.CreateProfile(name);
            prefs.SetMusicVolume(music);  // without a player, a shared entry: bytes of its own
            EXPECT_TRUE(prefs.Save());
        }
        TPlatform::SetConfig(TPlatform::kGameVersion, "0.01");
        const std::string bytes = TestEnv::ReadFile(Path());
        RemoveFiles();
        return bytes;
    };
    const auto sizeOff = [](const std::string& file) {
        TestEnv::WriteFile(Path(), file);
        {
            TPrefsDB db(true);
            db.SetInt("prefsdb_size", db.GetInt("prefsdb_size", 0, TPrefsDB::kSharedUser) + 1, TPrefsDB::kSharedUser);
            EXPECT_TRUE(db.SavePrefs());
        }
        const std::string stale = TestEnv::ReadFile(Path());
        RemoveFiles();
        return stale;
    };
    // Each file as the table names it: the file's own bytes, or what they hold.
    const std::map<std::string, std::string> labels = {
        {saved({"Anna", "Bob"}, "0.01", 50), "the file"},
        {saved({"Anna", "Bob"}, "0.01", 50) + "x", "the damaged file"},
        {sizeOff(saved({"Anna", "Bob"}, "0.01", 50)), "the file, size off"},
        {saved({"Anna", "Bob"}, "0.00", 50), "the file, another version"},
        {saved({"Anna", "Bob"}, "0.01", 30), "the copy, same players"},
        {saved({"Cleo"}, "0.01", 50), "the copy, other players"},
        {"not a database", "the damaged copy"},
        {saved({"Dora"}, "0.00", 50), "the copy, another version"},
        {sizeOff(saved({"Eve"}, "0.01", 50)), "the copy, size off"},
        {saved({}, "0.01", 30), "the copy, no players"},
        {saved({"Ada"}, "0.01", 50), "the copy, unreadable"},
        {"", "empty"},
    };
    ASSERT_EQ(labels.size(), 12u);  // no two alike
    const auto bytesOf = [&](const std::string& label) {
        for (const auto& [bytes, name] : labels)
            if (name == label) return bytes;
        ADD_FAILURE() << label;
        return std::string();
    };
    const std::string kFolderInPlace = "a folder";

    // A file that cannot be read holds good bytes: only its mode keeps them from the game.
    enum File { kGood, kDamaged, kSizeOff, kOtherVersion, kNoBytes, kMissing, kFolder, kUnreadable };
    const char* const fileStates[] = {"the file",           "the damaged file", "the file, size off",
                                      "the file, another version", "empty", nullptr, "a folder", "the file"};
    const char* const fileNames[] = {"good",     "damaged",  "size off", "another version",
                                     "zero length", "missing", "a folder", "cannot be read"};
    enum Copy {
        kAbsent, kSamePlayers, kOtherPlayers, kCopyDamaged, kCopyOtherVersion, kCopySizeOff, kCopyNoBytes,
        kNoPlayers, kCopyFolder, kCopyUnreadable, kSameBytes,
    };
    const char* const copyStates[] = {nullptr,
                                      "the copy, same players",
                                      "the copy, other players",
                                      "the damaged copy",
                                      "the copy, another version",
                                      "the copy, size off",
                                      "empty",
                                      "the copy, no players",
                                      "a folder",
                                      "the copy, unreadable",
                                      nullptr};
    const char* const copyNames[] = {"absent",       "the same players", "other players",  "damaged",
                                     "another version", "size off",      "zero length",    "no players",
                                     "a folder",     "cannot be read",   "the file's bytes"};

    // What a preferences file of the user folder holds, as the table says it.
    const auto describe = [&](const std::string& name) -> std::string {
        const std::string path = TestEnv::UserDir() + "/" + name;
        if (std::filesystem::is_directory(path)) return kFolderInPlace;
        const std::string bytes = TestEnv::ReadFile(path);
        if (labels.count(bytes)) return labels.at(bytes);
        TPrefsDB copy(false, "user:" + name);
        if (!copy.ReadFrom("user:" + name)) return "unreadable";
        std::string what;
        for (int i = 0; i < copy.GetNumUsers(); ++i) what += (i ? ", " : "") + copy.GetStr("name", "", i);
        return what.empty() ? "no players" : what;
    };
    const auto files = [&] {
        std::map<std::string, std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(TestEnv::UserDir())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("prefsdb", 0) == 0) found[name] = describe(name);
        }
        return found;
    };
    // The players of a file, and whether this game loads it as it stands (this version, its size).
    struct Read {
        bool readable = false, good = false;
        std::vector<std::string> players;
    };
    const auto read = [](const std::string& path) {
        Read out;
        TPrefsDB db(false);
        if (!std::filesystem::is_regular_file(path) || !db.ReadFrom("user:" + path.substr(path.rfind('/') + 1)))
            return out;
        out.readable = true;
        for (int i = 0; i < db.GetNumUsers(); ++i) out.players.push_back(db.GetStr("name", "", i));
        out.good = db.GetStr("game_version", "", TPrefsDB::kSharedUser) == "0.01" &&
                   db.GetInt("prefsdb_size", 0, TPrefsDB::kSharedUser) == long(std::filesystem::file_size(path));
        return out;
    };

    const std::string dir = TestEnv::UserDir();
    // The files a box names, each on a line of its own.
    const auto namedIn = [&](const std::vector<std::string>& texts) {
        std::vector<std::string> named;
        if (!texts.empty())
            for (size_t at = texts[0].find(dir + "/"); at != std::string::npos; at = texts[0].find(dir + "/", at + 1))
                named.push_back(texts[0].substr(at, texts[0].find('\n', at) - at));
        return named;
    };
    const std::string withCopy = "The game starts with the copy from before their last save.";
    const std::string without = "The game starts without them.";
    // The copy used holds no players: the game does not start with them.
    const std::string copyEmpty = "Their copy from before their last save holds no players.\n" + without;
    const std::string moveFolder = "\nMove or rename that folder: until then your progress cannot be saved.";
    const auto setAside = [&](const std::string& end) {
        return "The saved players could not be read. They were set aside as\n" + dir + "/prefsdb.dat.corrupt\n" + end;
    };
    const auto both = [&](const std::string& file, const std::string& copy) {
        return "Neither the saved players nor their copy from before their last save could be used.\n"
               "They were set aside as\n" +
               dir + "/" + file + "\nand\n" + dir + "/" + copy + "\n" + without;
    };
    const auto checkFailed = [&](const std::string& end) {
        return "The saved players failed the check of their file and were kept as\n" + dir + "/prefsdb.dat.bak\n" + end;
    };
    const auto otherVersion = [&](const std::string& end) {
        return "The saved players were written by another version of the game and were kept as\n" + dir +
               "/prefsdb.dat.bak\n" + end;
    };
    const std::string missing =
        "The file of the saved players is missing from the player folder\n" + dir + "\n" + withCopy;
    const std::string emptied =
        "The file of the saved players was found empty in the player folder\n" + dir + "\n" + withCopy;
    const std::string missingCopyEmpty =
        "The file of the saved players is missing from the player folder\n" + dir + "\n" + copyEmpty;
    const std::string emptiedCopyEmpty =
        "The file of the saved players was found empty in the player folder\n" + dir + "\n" + copyEmpty;
    const auto emptiedCopyAside = [&](const std::string& copy) {
        return "The file of the saved players was found empty in the player folder\n" + dir +
               "\nTheir copy from before their last save could not be used and was set aside as\n" + dir + "/" + copy +
               "\n" + without;
    };
    const auto missingCopyAside = [&](const std::string& copy) {
        return "The file of the saved players is missing from the player folder\n" + dir +
               "\nTheir copy from before their last save could not be used and was set aside as\n" + dir + "/" + copy +
               "\n" + without;
    };
    const auto folder = [&](const std::string& end) {
        return "The saved players could not be read: a folder stands where their file belongs\n" + dir +
               "/prefsdb.dat\n" + end + moveFolder;
    };
    const auto folderCopyAside = [&](const std::string& copy) {
        return "The saved players could not be read: a folder stands where their file belongs\n" + dir +
               "/prefsdb.dat\nTheir copy from before their last save could not be used and was set aside as\n" + dir +
               "/" + copy + "\n" + without + moveFolder;
    };

    struct Row {
        File file;
        Copy copy;
        bool earlierBackup;  // "prefsdb.dat.bak" holds the file's bytes before the start
        std::vector<std::string> players;
        std::string told;  // "": nothing
        std::map<std::string, std::string> kept;  // the preferences files after the start
    };
    const std::vector<std::string> annaBob = {"Anna", "Bob"}, cleo = {"Cleo"}, none;
    const std::string np = "no players", f = "the file", xf = "the damaged file", zf = "the file, size off",
                      vf = "the file, another version", s = "the copy, same players", o = "the copy, other players",
                      xc = "the damaged copy", vc = "the copy, another version", zc = "the copy, size off",
                      n = "the copy, no players", u = "the copy, unreadable", e = "empty", dirIn = "a folder";
    const std::string dat = "prefsdb.dat", prev = "prefsdb.dat.prev", bak = "prefsdb.dat.bak",
                      bak2 = "prefsdb.dat.bak2", corrupt = "prefsdb.dat.corrupt", prevCorrupt = "prefsdb.dat.prev.corrupt";
    const Row rows[] = {
        {kGood, kAbsent, false, annaBob, "", {{dat, f}}},
        {kGood, kSamePlayers, false, annaBob, "", {{dat, f}, {prev, s}}},
        {kGood, kOtherPlayers, false, annaBob, "", {{dat, f}, {prev, o}}},
        {kGood, kCopyDamaged, false, annaBob, "", {{dat, f}, {prev, xc}}},
        {kGood, kCopyOtherVersion, false, annaBob, "", {{dat, f}, {prev, vc}}},
        {kGood, kCopySizeOff, false, annaBob, "", {{dat, f}, {prev, zc}}},
        {kGood, kCopyNoBytes, false, annaBob, "", {{dat, f}, {prev, e}}},
        {kGood, kNoPlayers, false, annaBob, "", {{dat, f}, {prev, n}}},
        {kGood, kCopyFolder, false, annaBob, "", {{dat, f}, {prev, dirIn}}},
        {kGood, kCopyUnreadable, false, annaBob, "", {{dat, f}, {prev, u}}},

        {kDamaged, kAbsent, false, none, setAside(without), {{dat, np}, {corrupt, xf}}},
        {kDamaged, kSamePlayers, false, annaBob, setAside(withCopy), {{dat, s}, {prev, s}, {corrupt, xf}}},
        {kDamaged, kOtherPlayers, false, cleo, setAside(withCopy), {{dat, o}, {prev, o}, {corrupt, xf}}},
        {kDamaged, kCopyDamaged, false, none, both(corrupt, prevCorrupt), {{dat, np}, {corrupt, xf}, {prevCorrupt, xc}}},
        {kDamaged, kCopyOtherVersion, false, none, both(corrupt, bak), {{dat, np}, {corrupt, xf}, {bak, vc}}},
        {kDamaged, kCopySizeOff, false, none, both(corrupt, bak), {{dat, np}, {corrupt, xf}, {bak, zc}}},
        {kDamaged, kCopyNoBytes, false, none, setAside(without), {{dat, np}, {prev, e}, {corrupt, xf}}},
        {kDamaged, kNoPlayers, false, none, setAside(copyEmpty), {{dat, n}, {prev, n}, {corrupt, xf}}},
        {kDamaged, kCopyFolder, false, none, setAside(without), {{dat, np}, {prev, dirIn}, {corrupt, xf}}},
        {kDamaged, kCopyUnreadable, false, none, both(corrupt, prevCorrupt),
         {{dat, np}, {corrupt, xf}, {prevCorrupt, u}}},
        {kDamaged, kSameBytes, false, none, setAside(without), {{dat, np}, {corrupt, xf}}},

        {kSizeOff, kAbsent, false, none, checkFailed(without), {{dat, np}, {bak, zf}}},
        {kSizeOff, kSamePlayers, false, annaBob, checkFailed(withCopy), {{dat, s}, {prev, s}, {bak, zf}}},
        {kSizeOff, kOtherPlayers, false, cleo, checkFailed(withCopy), {{dat, o}, {prev, o}, {bak, zf}}},
        {kSizeOff, kCopyDamaged, false, none, both(bak, prevCorrupt), {{dat, np}, {bak, zf}, {prevCorrupt, xc}}},
        {kSizeOff, kCopyOtherVersion, false, none, both(bak, bak2), {{dat, np}, {bak, zf}, {bak2, vc}}},
        {kSizeOff, kCopySizeOff, false, none, both(bak, bak2), {{dat, np}, {bak, zf}, {bak2, zc}}},
        {kSizeOff, kCopyNoBytes, false, none, checkFailed(without), {{dat, np}, {prev, e}, {bak, zf}}},
        {kSizeOff, kNoPlayers, false, none, checkFailed(copyEmpty), {{dat, n}, {prev, n}, {bak, zf}}},
        {kSizeOff, kCopyFolder, false, none, checkFailed(without), {{dat, np}, {prev, dirIn}, {bak, zf}}},
        {kSizeOff, kCopyUnreadable, false, none, both(bak, prevCorrupt), {{dat, np}, {bak, zf}, {prevCorrupt, u}}},
        {kSizeOff, kSameBytes, false, none, checkFailed(without), {{dat, np}, {bak, zf}}},
        {kSizeOff, kSamePlayers, true, annaBob, checkFailed(withCopy), {{dat, s}, {prev, s}, {bak, zf}}},

        {kOtherVersion, kAbsent, false, none, otherVersion(without), {{dat, np}, {bak, vf}}},
        {kOtherVersion, kSamePlayers, false, annaBob, otherVersion(withCopy), {{dat, s}, {prev, s}, {bak, vf}}},
        {kOtherVersion, kOtherPlayers, false, cleo, otherVersion(withCopy), {{dat, o}, {prev, o}, {bak, vf}}},
        {kOtherVersion, kCopyDamaged, false, none, both(bak, prevCorrupt), {{dat, np}, {bak, vf}, {prevCorrupt, xc}}},
        {kOtherVersion, kCopyOtherVersion, false, none, both(bak, bak2), {{dat, np}, {bak, vf}, {bak2, vc}}},
        {kOtherVersion, kCopySizeOff, false, none, both(bak, bak2), {{dat, np}, {bak, vf}, {bak2, zc}}},
        {kOtherVersion, kCopyNoBytes, false, none, otherVersion(without), {{dat, np}, {prev, e}, {bak, vf}}},
        {kOtherVersion, kNoPlayers, false, none, otherVersion(copyEmpty), {{dat, n}, {prev, n}, {bak, vf}}},
        {kOtherVersion, kCopyFolder, false, none, otherVersion(without), {{dat, np}, {prev, dirIn}, {bak, vf}}},
        {kOtherVersion, kCopyUnreadable, false, none, both(bak, prevCorrupt), {{dat, np}, {bak, vf}, {prevCorrupt, u}}},
        {kOtherVersion, kSameBytes, false, none, otherVersion(without), {{dat, np}, {bak, vf}}},
        {kOtherVersion, kAbsent, true, none, otherVersion(without), {{dat, np}, {bak, vf}}},

        {kNoBytes, kAbsent, false, none, "", {{dat, np}}},
        {kNoBytes, kSamePlayers, false, annaBob, emptied, {{dat, s}, {prev, s}}},
        {kNoBytes, kOtherPlayers, false, cleo, emptied, {{dat, o}, {prev, o}}},
        {kNoBytes, kCopyDamaged, false, none, emptiedCopyAside(prevCorrupt), {{dat, np}, {prevCorrupt, xc}}},
        {kNoBytes, kCopyOtherVersion, false, none, emptiedCopyAside(bak), {{dat, np}, {bak, vc}}},
        {kNoBytes, kCopySizeOff, false, none, emptiedCopyAside(bak), {{dat, np}, {bak, zc}}},
        {kNoBytes, kCopyNoBytes, false, none, "", {{dat, np}, {prev, e}}},
        {kNoBytes, kNoPlayers, false, none, emptiedCopyEmpty, {{dat, n}, {prev, n}}},
        {kNoBytes, kCopyFolder, false, none, "", {{dat, np}, {prev, dirIn}}},
        {kNoBytes, kCopyUnreadable, false, none, emptiedCopyAside(prevCorrupt), {{dat, np}, {prevCorrupt, u}}},

        {kMissing, kAbsent, false, none, "", {{dat, np}}},
        {kMissing, kSamePlayers, false, annaBob, missing, {{dat, s}, {prev, s}}},
        {kMissing, kOtherPlayers, false, cleo, missing, {{dat, o}, {prev, o}}},
        {kMissing, kCopyDamaged, false, none, missingCopyAside(prevCorrupt), {{dat, np}, {prevCorrupt, xc}}},
        {kMissing, kCopyOtherVersion, false, none, missingCopyAside(bak), {{dat, np}, {bak, vc}}},
        {kMissing, kCopySizeOff, false, none, missingCopyAside(bak), {{dat, np}, {bak, zc}}},
        {kMissing, kCopyNoBytes, false, none, "", {{dat, np}, {prev, e}}},
        {kMissing, kNoPlayers, false, none, missingCopyEmpty, {{dat, n}, {prev, n}}},
        {kMissing, kCopyFolder, false, none, "", {{dat, np}, {prev, dirIn}}},
        {kMissing, kCopyUnreadable, false, none, missingCopyAside(prevCorrupt), {{dat, np}, {prevCorrupt, u}}},

        {kFolder, kAbsent, false, none, folder(without), {{dat, dirIn}}},
        {kFolder, kSamePlayers, false, annaBob, folder(withCopy), {{dat, dirIn}, {prev, s}}},
        {kFolder, kOtherPlayers, false, cleo, folder(withCopy), {{dat, dirIn}, {prev, o}}},
        {kFolder, kCopyDamaged, false, none, folderCopyAside(prevCorrupt), {{dat, dirIn}, {prevCorrupt, xc}}},
        {kFolder, kCopyOtherVersion, false, none, folderCopyAside(bak), {{dat, dirIn}, {bak, vc}}},
        {kFolder, kCopySizeOff, false, none, folderCopyAside(bak), {{dat, dirIn}, {bak, zc}}},
        {kFolder, kCopyNoBytes, false, none, folder(without), {{dat, dirIn}, {prev, e}}},
        {kFolder, kNoPlayers, false, none, folder(copyEmpty), {{dat, dirIn}, {prev, n}}},
        {kFolder, kCopyFolder, false, none, folder(without), {{dat, dirIn}, {prev, dirIn}}},
        {kFolder, kCopyUnreadable, false, none, folderCopyAside(prevCorrupt), {{dat, dirIn}, {prevCorrupt, u}}},

        // Good bytes that cannot be read: set aside as damaged bytes are.
        {kUnreadable, kAbsent, false, none, setAside(without), {{dat, np}, {corrupt, f}}},
        {kUnreadable, kSamePlayers, false, annaBob, setAside(withCopy), {{dat, s}, {prev, s}, {corrupt, f}}},
        {kUnreadable, kOtherPlayers, false, cleo, setAside(withCopy), {{dat, o}, {prev, o}, {corrupt, f}}},
        {kUnreadable, kCopyDamaged, false, none, both(corrupt, prevCorrupt),
         {{dat, np}, {corrupt, f}, {prevCorrupt, xc}}},
        {kUnreadable, kCopyOtherVersion, false, none, both(corrupt, bak), {{dat, np}, {corrupt, f}, {bak, vc}}},
        {kUnreadable, kCopySizeOff, false, none, both(corrupt, bak), {{dat, np}, {corrupt, f}, {bak, zc}}},
        {kUnreadable, kCopyNoBytes, false, none, setAside(without), {{dat, np}, {prev, e}, {corrupt, f}}},
        {kUnreadable, kNoPlayers, false, none, setAside(copyEmpty), {{dat, n}, {prev, n}, {corrupt, f}}},
        {kUnreadable, kCopyFolder, false, none, setAside(without), {{dat, np}, {prev, dirIn}, {corrupt, f}}},
        {kUnreadable, kCopyUnreadable, false, none, both(corrupt, prevCorrupt),
         {{dat, np}, {corrupt, f}, {prevCorrupt, u}}},
    };
    // Every pair is in the table.
    std::set<std::pair<int, int>> pairs;
    for (const Row& row : rows)
        if (row.copy != kSameBytes && !row.earlierBackup) pairs.insert({row.file, row.copy});
    EXPECT_EQ(pairs.size(), 8u * 10u);

    const auto put = [&](const std::string& path, const char* state) {
        if (!state) return;
        if (kFolderInPlace == state) {
            std::filesystem::create_directory(path);
            TestEnv::WriteFile(path + "/inside.txt", "not the game's");
        } else {
            TestEnv::WriteFile(path, bytesOf(state));
        }
    };
    // How a start ends at its box: answered, or closed unanswered by a signal that asks the game
    // to end, while the box is open or before it is shown.
    enum class End { kAnswered, kSignalAtBox, kSignalBeforeBox };
    const TerminationSignals signals;
    struct Started {
        std::vector<std::string> told, accounted;  // what it tells; the players it loads or names
        FolderSnapshot atBox, after;                // the files at its box, and after it
    };
    // A start on the files snapshot holds (as a start killed or ended by a signal left them), run
    // in full. Ended by a signal, the exit follows at once, as the game's does: a save, then the
    // store dropped when no player is left.
    const auto startOn = [&](const FolderSnapshot& snapshot, End end) {
        RemoveFiles();
        UnreadableFiles stillUnreadable(dir);
        for (const std::string& path : snapshot.Restore()) stillUnreadable.Add(path);
        Started out;
        ToldMessages told;
        told.onShow = [&] {
            if (!out.atBox.Taken()) out.atBox.Take(dir);
            if (end == End::kSignalAtBox) signals.Raise();
        };
        cPrefs prefs;
        prefs.SetMessageHost(&told);
        signals.Forget();
        if (end == End::kSignalBeforeBox) signals.Raise();
        EXPECT_TRUE(stillUnreadable.Run([&] {
            prefs.Load();
            if (!prefs.IsVersionCurrent()) prefs.DeleteAllProfiles();
            for (int i = 0; i < prefs.GetDatabase()->GetNumUsers(); ++i)
                out.accounted.push_back(prefs.GetProfileName(i));
            if (end != End::kAnswered) {
                prefs.Save();
                prefs.Discard(true);
            }
            out.after.Take(dir);
        })) << "a file meant to be unreadable could be read";
        signals.Forget();
        out.told = told.texts;
        for (const std::string& path : namedIn(told.texts)) {
            const std::vector<std::string> held = read(path).players;
            out.accounted.insert(out.accounted.end(), held.begin(), held.end());
        }
        return out;
    };
    const auto accountsFor = [](const std::vector<std::string>& accounted, const std::string& player) {
        return std::count(accounted.begin(), accounted.end(), player) > 0;
    };

    struct Pass {
        const char* what;
        bool demoStrings;
        bool noLinks;  // the file system refuses hard links (or the file is another owner's)
        bool ends;     // also every other way a start can end at or before its box
    };
    const Pass passes[] = {{"no string table", false, false, true},
                           {"the demo's strings", true, false, false},
                           {"no hard links", false, true, true}};
    const std::string demo = TestEnv::DataDir() + "/../../demo";
    for (const Pass& pass : passes) {
        SCOPED_TRACE(pass.what);
        GX50::TPathResolver::SetGameFolder(pass.demoStrings ? demo : TestEnv::DataDir());
        TPlatform::GetStringTable()->Load("strings.xml", "english");
        GX50::TFile::SimulateNoLinks(pass.noLinks);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string("the file ") + fileNames[row.file] + ", the copy " + copyNames[row.copy] +
                         (row.earlierBackup ? ", a backup of the same bytes kept before" : ""));
            RemoveFiles();
            UnreadableFiles unreadable(dir);
            put(Path(), fileStates[row.file]);
            if (row.copy == kSameBytes) TestEnv::WriteFile(Path(".prev"), TestEnv::ReadFile(Path()));
            else put(Path(".prev"), copyStates[row.copy]);
            if (row.earlierBackup) TestEnv::WriteFile(Path(".bak"), TestEnv::ReadFile(Path()));
            std::vector<std::string> closed;
            if (row.file == kUnreadable) closed.push_back(Path());
            if (row.copy == kCopyUnreadable) closed.push_back(Path(".prev"));
            // The files as the start finds them, those the game cannot read included.
            FolderSnapshot initial;
            for (const std::string& path : closed) ::chmod(path.c_str(), 0);
            initial.Take(dir);
            for (const std::string& path : closed) {
                ::chmod(path.c_str(), 0644);
                unreadable.Add(path);
            }
            // What the start finds: the players of each file, and the bytes of each that holds any.
            std::vector<std::string> before;
            std::vector<std::pair<std::string, Read>> found;
            for (const std::string& path : {Path(), Path(".prev")}) {
                const Read r = read(path);
                before.insert(before.end(), r.players.begin(), r.players.end());
                if (std::filesystem::is_regular_file(path) && std::filesystem::file_size(path) > 0)
                    found.push_back({TestEnv::ReadFile(path), r});
            }

            ToldMessages told;
            FolderSnapshot atBox;
            told.onShow = [&] {
                if (!atBox.Taken()) atBox.Take(dir);
            };
            // The files after each change of the start, and whether its box was shown by then.
            std::vector<std::pair<FolderSnapshot, bool>> atChanges;
            if (pass.ends)
                GX50::TFile::SetChangeHook([&] {
                    atChanges.emplace_back();
                    atChanges.back().first.Take(dir);
                    atChanges.back().second = !told.texts.empty();
                });
            cPrefs prefs;
            prefs.SetMessageHost(&told);
            EXPECT_TRUE(unreadable.Run([&] {
                prefs.Load();
                if (!prefs.IsVersionCurrent()) prefs.DeleteAllProfiles();  // as the start does
            })) << "a file meant to be unreadable could be read";
            GX50::TFile::SetChangeHook(nullptr);
            std::vector<std::string> players;
            for (int i = 0; i < prefs.GetDatabase()->GetNumUsers(); ++i) players.push_back(prefs.GetProfileName(i));
            EXPECT_EQ(players, row.players);
            EXPECT_EQ(told.texts, row.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.told});
            const auto afterStart = files();
            EXPECT_EQ(afterStart, row.kept);

            // The files the box names, each on a line of its own, and what they hold. Each was
            // there while the box was open.
            const std::vector<std::string> named = namedIn(told.texts);
            for (const std::string& path : named) EXPECT_TRUE(atBox.Has(path)) << path << " was not there at the box";
            std::vector<std::string> namedPlayers;
            std::set<std::string> namedBytes;
            for (const std::string& path : named) {
                if (!std::filesystem::is_regular_file(path)) continue;
                const Read r = read(path);
                namedPlayers.insert(namedPlayers.end(), r.players.begin(), r.players.end());
                namedBytes.insert(TestEnv::ReadFile(path));
            }
            // No two files beside the one the game writes hold the same bytes.
            const auto noTwoAlike = [&] {
                std::map<std::string, std::string> seen;
                for (const auto& entry : std::filesystem::directory_iterator(dir)) {
                    const std::string name = entry.path().filename().string();
                    if (name == dat || name.rfind("prefsdb", 0) != 0 || !entry.is_regular_file()) continue;
                    const std::string bytes = TestEnv::ReadFile(entry.path());
                    if (bytes.empty()) continue;
                    EXPECT_EQ(seen.count(bytes), 0u) << name << " holds the bytes of " << seen[bytes];
                    seen[bytes] = name;
                }
            };
            if (row.file != kGood) {
                for (const std::string& player : before)
                    EXPECT_TRUE(std::count(players.begin(), players.end(), player) ||
                                std::count(namedPlayers.begin(), namedPlayers.end(), player))
                        << player << " is neither loaded nor in a file the box names";
                for (const auto& [bytes, r] : found)
                    EXPECT_TRUE((r.good && r.players == players) || namedBytes.count(bytes))
                        << "the bytes of " << labels.at(bytes) << " are neither loaded nor in a file the box names";
                noTwoAlike();
            }
            // The exit outside a game, as the game's own: a save, then the store dropped when no
            // player is left. It adds no box of its own to one that said saves fail, and it changes
            // none of the files named. Where the save keeps the file it replaces (a good one, with
            // no folder in the way of its copy), that is the previous copy afterwards, also where
            // links are refused.
            std::map<std::string, std::string> namedBefore;
            for (const std::string& path : named)
                if (std::filesystem::is_regular_file(path)) namedBefore[path] = TestEnv::ReadFile(path);
            const bool lastSaveGood = std::filesystem::is_regular_file(Path()) &&
                                      std::filesystem::file_size(Path()) > 0 && read(Path()).readable &&
                                      !std::filesystem::is_directory(Path(".prev"));
            const std::string lastSave = lastSaveGood ? TestEnv::ReadFile(Path()) : std::string();
            bool saved = false;
            EXPECT_TRUE(unreadable.Run([&] {
                saved = prefs.Save();
                prefs.Discard(true);
            })) << "a file meant to be unreadable could be read at the exit";
            EXPECT_EQ(told.texts.size(), row.told.empty() ? 0u : 1u);
            for (const auto& [path, bytes] : namedBefore) EXPECT_EQ(TestEnv::ReadFile(path), bytes) << path;
            if (row.file != kGood) noTwoAlike();
            if (saved && lastSaveGood && !players.empty()) {
                EXPECT_EQ(TestEnv::ReadFile(Path(".prev")), lastSave) << "the previous copy is not the last save's";
            }
            // After the whole run every player is in the file the next start reads (its copy while
            // a folder stands in its place) or in a file the box named. Beside a good file, only
            // that file's players: its copy is the previous save's, for the saves to replace.
            const std::vector<std::string> next =
                read(std::filesystem::is_directory(Path()) ? Path(".prev") : Path()).players;
            for (const std::string& player : row.file == kGood ? players : before)
                EXPECT_TRUE(std::count(next.begin(), next.end(), player) ||
                            std::count(namedPlayers.begin(), namedPlayers.end(), player))
                    << player << " is in no file after the exit: " << ::testing::PrintToString(files());
            if (!pass.ends) continue;

            // The start killed while its box was open: the next one, run in full, tells the same
            // and loads or names every player the first one found.
            if (atBox.Taken()) {
                SCOPED_TRACE("the start killed at its box");
                const Started next = startOn(atBox, End::kAnswered);
                EXPECT_EQ(next.told, std::vector<std::string>{told.texts[0]});
                for (const std::string& player : before)
                    EXPECT_TRUE(accountsFor(next.accounted, player))
                        << player << " is neither loaded nor in a file the box names: "
                        << ::testing::PrintToString(files());
            }
            // A signal (a logout, a shutdown, Ctrl+C) closes the box unanswered, or comes before it
            // so that it is not shown: the files stay as the box found them through the exit, and
            // each next start shows the same box until one is answered, which loads or names every
            // player the first start found.
            if (!row.told.empty())
                for (const End end : {End::kSignalAtBox, End::kSignalBeforeBox}) {
                    SCOPED_TRACE(end == End::kSignalAtBox ? "a signal closes the box" : "a signal before the box");
                    const Started first = startOn(initial, end);
                    EXPECT_EQ(first.told, told.texts);
                    EXPECT_EQ(first.after.Summary(), first.atBox.Summary()) << "the exit changed the files of the box";
                    const Started second = startOn(first.after, end);
                    EXPECT_EQ(second.told, told.texts);
                    EXPECT_EQ(second.after.Summary(), second.atBox.Summary());
                    const Started answered = startOn(second.after, End::kAnswered);
                    EXPECT_EQ(answered.told, told.texts);
                    for (const std::string& player : before)
                        EXPECT_TRUE(accountsFor(answered.accounted, player))
                            << player << " is neither loaded nor in a file the box names: "
                            << ::testing::PrintToString(files());
                }
            // Killed after any change on disk: every player is loaded by the next start or in a
            // file its box names, or one the first box named before.
            for (size_t change = 0; change < atChanges.size(); ++change) {
                SCOPED_TRACE("the start killed after its change " + std::to_string(change + 1));
                const Started next = startOn(atChanges[change].first, End::kAnswered);
                EXPECT_LE(next.told.size(), 1u);
                std::vector<std::string> accounted = next.accounted;
                if (atChanges[change].second)
                    for (const std::string& path : named) {
                        const std::vector<std::string> held = read(path).players;
                        accounted.insert(accounted.end(), held.begin(), held.end());
                    }
                for (const std::string& player : before)
                    EXPECT_TRUE(accountsFor(accounted, player))
                        << player << " is neither loaded nor in a file a box names: "
                        << ::testing::PrintToString(files());
            }
        }
    }
    GX50::TFile::SimulateNoLinks(false);
    GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
    TPlatform::GetStringTable()->Load("strings.xml", "english");
}

// A name the start gives up after its box (a copy whose bytes a backup holds; the file whose
// bytes were copied aside where links are refused) goes only while it is still the file the start
// left: saved over in place while the box is open, as a file given the freed inode number would
// be, or renamed over, it stays with what was saved. So does the file in the place of one whose
// players were kept as a backup, which the start otherwise replaces after its box (the copy used
// put back, or the file emptied), also where the start had moved it at once, leaving the place
// empty: a file another program saved there meanwhile is not the file kept.
TEST_F(PrefsTest, ANameGivenUpAfterTheBoxStaysWhenSavedOverWhileTheBoxIsOpen) {
    MakeFile({"Anna"});
    const std::string good = TestEnv::ReadFile(Path());
    RemoveFiles();
    MakeFile({"Anna", "Bob"});
    {
        TPrefsDB db(true);
        db.SetInt("prefsdb_size", db.GetInt("prefsdb_size", 0, TPrefsDB::kSharedUser) + 1, TPrefsDB::kSharedUser);
        ASSERT_TRUE(db.SavePrefs());
    }
    const std::string sizeOff = TestEnv::ReadFile(Path());
    RemoveFiles();
    TPlatform::SetConfig(TPlatform::kGameVersion, "0.00");
    MakeFile({"Anna", "Bob"});
    const std::string older = TestEnv::ReadFile(Path());
    TPlatform::SetConfig(TPlatform::kGameVersion, "0.01");
    struct Case {
        const char* what;
        std::string main, prev;  // "": none
        bool noLinks;
        bool noRoom;          // links refused and no room until the box: the file kept moves at once
        const char* givenUp;  // the suffix of the name saved over while the box is open
        const char* why;      // what the log says of the file saved there; nullptr: nothing
    };
    const char* kept = "prefsdb.dat: another file took its place while the start's box was open";
    const char* recovered = "prefsdb.dat: another file took its place since the load";
    const Case cases[] = {
        {"the size off beside a copy of its bytes: the copy", sizeOff, sizeOff, false, false, ".prev", nullptr},
        {"damaged, no copy, links refused: the file", "not a database", "", true, false, "", nullptr},
        {"the size off, no copy: the file it empties", sizeOff, "", false, false, "", kept},
        {"the size off, a good copy: the file it puts the copy back over", sizeOff, good, false, false, "", kept},
        {"another version, no copy: the file it empties", older, "", false, false, "", kept},
        {"another version, a good copy: the file it puts the copy back over", older, good, false, false, "", kept},
        {"the size off, a good copy, moved at once: the place it puts the copy back in", sizeOff, good, true, true,
         "", kept},
        // The copy a recovery reads goes back in the file's place only over what the load left there.
        {"damaged, a good copy: the file set aside", "not a database", good, false, false, "", recovered},
        {"missing, a good copy: the empty place", "", good, false, false, "", recovered},
    };
    const std::string saved = "saved by another program";
    for (const bool renamed : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (renamed ? ", renamed over" : ", in place"));
            PutFiles(c.main, c.prev);
            GX50::TFile::SimulateNoLinks(c.noLinks);
            if (c.noRoom) GX50::TFile::SimulateFullDiskAfter(16);
            ToldMessages told;
            told.onShow = [&] {
                GX50::TFile::SimulateFullDiskAfter(-1);
                const std::string path = Path(c.givenUp);
                if (renamed) {
                    TestEnv::WriteFile(path + ".saving", saved);
                    ASSERT_EQ(::rename((path + ".saving").c_str(), path.c_str()), 0);
                    return;
                }
                const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                ASSERT_GE(fd, 0);
                EXPECT_EQ(::write(fd, saved.data(), saved.size()), ssize_t(saved.size()));
                ::close(fd);
            };
            LogCapture log;
            cPrefs prefs;
            prefs.SetMessageHost(&told);
            prefs.Load();
            GX50::TFile::SimulateNoLinks(false);
            GX50::TFile::SimulateFullDiskAfter(-1);
            EXPECT_EQ(told.texts.size(), 1u);
            EXPECT_EQ(TestEnv::ReadFile(Path(c.givenUp)), saved);
            if (c.why) {
                EXPECT_TRUE(log.Contains(c.why));
            }
        }
}

// A file that a start moved aside at once (links refused and no room for a copy) goes back at the
// next start, unless another file has taken its old name since (a start whose box a signal closed,
// then a file saved there by another program): the file stays under the name it was given, and
// the next start names it in its box, alone or after what it tells of its own, until a start is
// finished.
TEST_F(PrefsTest, AFileMovedAsideThatCannotGoBackIsNamedInTheBox) {
    const auto fileOf = [&](const std::vector<std::string>& names, const char* version) {
        RemoveFiles();
        TPlatform::SetConfig(TPlatform::kGameVersion, version);
        MakeFile(names);
        TPlatform::SetConfig(TPlatform::kGameVersion, "0.01");
        const std::string bytes = TestEnv::ReadFile(Path());
        RemoveFiles();
        return bytes;
    };
    const std::string older = fileOf({"Anna", "Bob"}, "0.00"), cleo = fileOf({"Cleo"}, "0.01");
    const std::string damaged = "not a database", alsoDamaged = "not a database either";
    const std::string dir = TestEnv::UserDir() + "/";
    const std::string earlier = "A start of the game that did not finish set saved players aside as\n";
    const std::string earlierToo = "\nA start of the game that did not finish also set saved players aside as\n";
    const std::string stay = "\nThey stay there; the game does not read them.";
    struct Case {
        const char* what;
        std::string main, prev;    // what the first start finds ("": none)
        std::string savedAs;       // the suffix of the name another program saves a file in since
        std::string saved;         // what it saves there
        std::vector<std::string> players;  // what the next start loads
        std::string told;          // what the next start tells
        std::map<std::string, std::string> left;  // prefsdb files after it: the players of a
                                                  // database, the bytes of any other
    };
    const Case cases[] = {
        {"damaged, set aside; a good file saved in its place", damaged, "", "", cleo, {"Cleo"},
         earlier + dir + "prefsdb.dat.corrupt" + stay, {{"prefsdb.dat", "Cleo"}, {"prefsdb.dat.corrupt", damaged}}},
        {"another version, kept; a good file saved in its place", older, "", "", cleo, {"Cleo"},
         earlier + dir + "prefsdb.dat.bak" + stay, {{"prefsdb.dat", "Cleo"}, {"prefsdb.dat.bak", "Anna, Bob"}}},
        {"damaged, set aside; a damaged file saved in its place", damaged, "", "", alsoDamaged, {},
         "The saved players could not be read. They were set aside as\n" + dir +
             "prefsdb.dat.corrupt2\nThe game starts without them." + earlierToo + dir + "prefsdb.dat.corrupt",
         {{"prefsdb.dat", "no players"}, {"prefsdb.dat.corrupt", damaged}, {"prefsdb.dat.corrupt2", alsoDamaged}}},
        {"damaged, set aside; the same bytes saved in its place", damaged, "", "", damaged, {},
         "The saved players could not be read. They were set aside as\n" + dir +
             "prefsdb.dat.corrupt\nThe game starts without them.",
         {{"prefsdb.dat", "no players"}, {"prefsdb.dat.corrupt", damaged}}},
        {"both damaged, set aside; a good copy saved in the copy's place", damaged, alsoDamaged, ".prev", cleo,
         {"Cleo"},
         "The saved players could not be read. They were set aside as\n" + dir +
             "prefsdb.dat.corrupt\nThe game starts with the copy from before their last save." + earlierToo + dir +
             "prefsdb.dat.prev.corrupt",
         {{"prefsdb.dat", "Cleo"},
          {"prefsdb.dat.prev", "Cleo"},
          {"prefsdb.dat.corrupt", damaged},
          {"prefsdb.dat.prev.corrupt", alsoDamaged}}},
    };
    const TerminationSignals signals;
    const auto folder = [] {
        std::map<std::string, std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(TestEnv::UserDir())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("prefsdb", 0) != 0) continue;
            std::string& what = found[name] = TestEnv::ReadFile(entry.path().string());
            TPrefsDB db(false, "user:" + name);
            if (!db.ReadFrom("user:" + name)) continue;
            what = db.GetNumUsers() ? std::string() : "no players";
            for (int i = 0; i < db.GetNumUsers(); ++i) what += (i ? ", " : "") + db.GetStr("name", "", i);
        }
        return found;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutFiles(c.main, c.prev);
        // The first start moves what it keeps at once, and a signal closes its box.
        {
            ToldMessages told;
            told.onShow = [&] { signals.Raise(); };
            GX50::TFile::SimulateNoLinks(true);
            GX50::TFile::SimulateFullDiskAfter(0);
            signals.Forget();
            cPrefs prefs;
            prefs.SetMessageHost(&told);
            prefs.Load();
            if (!prefs.IsVersionCurrent()) prefs.DeleteAllProfiles();
            prefs.Save();
            prefs.Discard(true);
            GX50::TFile::SimulateFullDiskAfter(-1);
            GX50::TFile::SimulateNoLinks(false);
            signals.Forget();
            ASSERT_EQ(told.texts.size(), 1u);
        }
        TestEnv::WriteFile(Path(c.savedAs), c.saved);
        // Each next start whose box a signal closes tells the same; an answered one finishes.
        for (const bool answered : {false, false, true}) {
            SCOPED_TRACE(answered ? "answered" : "closed by a signal");
            ToldMessages told;
            told.onShow = [&] {
                if (!answered) signals.Raise();
            };
            signals.Forget();
            cPrefs prefs;
            prefs.SetMessageHost(&told);
            prefs.Load();
            if (!prefs.IsVersionCurrent()) prefs.DeleteAllProfiles();
            std::vector<std::string> players;
            for (int i = 0; i < prefs.GetDatabase()->GetNumUsers(); ++i) players.push_back(prefs.GetProfileName(i));
            EXPECT_EQ(players, c.players);
            EXPECT_EQ(told.texts, std::vector<std::string>{c.told});
            signals.Forget();
        }
        EXPECT_EQ(folder(), c.left);
        cPrefs finished;
        ToldMessages told;
        finished.SetMessageHost(&told);
        finished.Load();
        EXPECT_EQ(told.texts, std::vector<std::string>{}) << "a finished start's box is not told again";
    }
}

// An exit without a player (a first run ended before a name is given, however often) leaves
// the empty file and nothing beside it: a previous copy without players is removed, not set
// aside. A copy that holds a player, or that cannot be read, is still set aside, so that
// nothing deleted comes back and nothing unread is lost.
TEST_F(PrefsTest, ExitsWithoutAPlayerSetAsideOnlyCopiesThatMayHoldOne) {
    struct Case {
        const char* what;
        std::vector<std::string> players;         // in the file before the first run
        std::string prev;                         // the previous copy before the first run ("": none)
        std::function<void(cPrefs&)> firstRun;    // what the first run does before its exit
        bool exitSaveFails;                       // the first run's save at exit fails (full disk)
        std::map<std::string, std::string> left;  // prefsdb files after two runs: players or bytes
    };
    const auto nothing = [](cPrefs&) {};
    const Case cases[] = {
        {"a first run ended before a name", {}, "", nothing, false, {{"prefsdb.dat", ""}}},
        {"options changed and saved before the exit", {}, "",
         [](cPrefs& prefs) {
             prefs.SetMusicVolume(30);
             EXPECT_TRUE(prefs.Save());
             prefs.SetSfxVolume(20);
             EXPECT_TRUE(prefs.Save());
         },
         false, {{"prefsdb.dat", ""}}},
        {"the last player deleted, the deletion's save failing", {"Anna"}, "",
         [](cPrefs& prefs) {
             prefs.GetDatabase()->DeleteUser(0);
             GX50::TFile::SimulateFullDiskAfter(16);
             EXPECT_FALSE(prefs.Save());
             GX50::TFile::SimulateFullDiskAfter(-1);
         },
         false, {{"prefsdb.dat", ""}, {"prefsdb.dat.prev.dropped", "players: Anna"}}},
        {"a previous copy that does not read, the save at exit failing", {}, "not a database", nothing, true,
         {{"prefsdb.dat", ""}, {"prefsdb.dat.prev.dropped", "not a database"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveFiles();
        if (!c.players.empty() || !c.prev.empty()) MakeFile(c.players);
        std::filesystem::remove(Path(".prev"));
        if (!c.prev.empty()) TestEnv::WriteFile(Path(".prev"), c.prev);
        for (int run = 0; run < 2; ++run) {
            cPrefs prefs;
            prefs.Load();
            if (!prefs.IsVersionCurrent()) prefs.DeleteAllProfiles();  // as the start does
            if (run == 0) c.firstRun(prefs);
            // The exit outside a game: save, then drop the store when no player is left.
            if (run == 0 && c.exitSaveFails) GX50::TFile::SimulateFullDiskAfter(16);
            prefs.Save();
            GX50::TFile::SimulateFullDiskAfter(-1);
            prefs.Discard(true);
        }
        std::map<std::string, std::string> left;
        const auto copies = ReadableCopies();
        for (const auto& entry : std::filesystem::directory_iterator(TestEnv::UserDir())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("prefsdb", 0) != 0) continue;
            std::string what = TestEnv::ReadFile(entry.path().string());
            if (copies.count(name)) {
                what = "no players";
                for (size_t i = 0; i < copies.at(name).size(); ++i)
                    what = (i ? what + ", " : "players: ") + copies.at(name)[i];
            }
            left[name] = what;
        }
        EXPECT_EQ(left, c.left);
        cPrefs next;
        next.Load();
        EXPECT_EQ(next.GetDatabase()->GetNumUsers(), 0);
    }
}

// Players deleted stay deleted: a crash after any step of leaving the empty file finds no
// player at the next start, though the previous copy held one (the deletion's own save had
// failed, the one at the quit worked).
TEST_F(PrefsTest, NoCrashWhileEmptyingTheFileBringsADeletedPlayerBack) {
    MakeFile({"Anna"});
    std::vector<std::map<std::string, std::string>> atEachStep;
    const auto files = [] {
        std::map<std::string, std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(TestEnv::UserDir()))
            if (entry.path().filename().string().rfind("prefsdb", 0) == 0)
                found[entry.path().string()] = TestEnv::ReadFile(entry.path().string());
        return found;
    };
    {
        cPrefs prefs;
        prefs.Load();
        prefs.GetDatabase()->DeleteUser(0);
        ASSERT_TRUE(prefs.Save());
        ASSERT_EQ(ReadableCopies()["prefsdb.dat.prev"], std::vector<std::string>{"Anna"});
        GX50::TFile::SetChangeHook([&] { atEachStep.push_back(files()); });
        prefs.Discard(true);
        GX50::TFile::SetChangeHook(nullptr);
    }
    ASSERT_EQ(atEachStep.size(), 2u);
    for (size_t step = 0; step < atEachStep.size(); ++step) {
        SCOPED_TRACE("crash after step " + std::to_string(step + 1));
        RemoveFiles();
        for (const auto& [path, contents] : atEachStep[step]) TestEnv::WriteFile(path, contents);
        cPrefs next;
        next.Load();
        EXPECT_EQ(next.GetDatabase()->GetNumUsers(), 0);
    }
}

TEST_F(PrefsTest, VersionMismatchDropsProfilesLogsAndKeepsABackup) {
    MakeFile({"Anna"});
    const std::string old = TestEnv::ReadFile(Path());
    TPlatform::SetConfig(TPlatform::kGameVersion, "0.02");
    LogCapture log;
    cPrefs prefs;
    prefs.Load();
    EXPECT_TRUE(prefs.IsFileValid());
    ASSERT_FALSE(prefs.IsVersionCurrent());
    prefs.DeleteAllProfiles();
    EXPECT_EQ(prefs.GetDatabase()->GetNumUsers(), 0);
    EXPECT_TRUE(log.Contains("1 profiles dropped", "\"0.01\""));
    EXPECT_EQ(TestEnv::ReadFile(Path(".bak")), old);

    cPrefs next;
    next.Load();
    EXPECT_TRUE(next.IsVersionCurrent());
}

TEST_F(PrefsTest, ADamagedFileIsReadFromItsPreviousCopy) {
    MakeFile({"Anna"});
    {
        cPrefs prefs;
        prefs.Load();
        prefs.CreateProfile("Bert");
        ASSERT_TRUE(prefs.Save());
    }
    TestEnv::WriteFile(Path(), TestEnv::ReadFile(Path()) + "x");  // one byte longer
    cPrefs prefs;
    prefs.Load();
    EXPECT_TRUE(prefs.IsVersionCurrent());
    EXPECT_EQ(prefs.FindProfile("Anna"), 0);
}

// A file cut to nothing (a crash, a full disk) beside a good previous copy: the profiles of
// that copy are read, and the next save keeps the copy instead of the empty file.
TEST_F(PrefsTest, AnEmptiedFileIsReadFromItsPreviousCopyAndTheCopySurvivesASave) {
    MakeFile({"Anna"});
    {
        cPrefs prefs;
        prefs.Load();
        prefs.CreateProfile("Bert");
        ASSERT_TRUE(prefs.Save());
    }
    TestEnv::WriteFile(Path(), "");
    {
        LogCapture log;
        cPrefs prefs;
        prefs.Load();
        EXPECT_TRUE(log.Contains("user:prefsdb.dat: empty beside its previous copy"));
        EXPECT_TRUE(log.Contains("restored from user:prefsdb.dat.prev"));
        EXPECT_TRUE(prefs.IsVersionCurrent());
        EXPECT_EQ(prefs.FindProfile("Anna"), 0);
        ASSERT_TRUE(prefs.Save());
    }
    EXPECT_GT(TestEnv::ReadFile(Path(".prev")).size(), 0u);
    cPrefs prefs;
    prefs.Load();
    EXPECT_EQ(prefs.GetDatabase()->GetLoadResult(), TPrefsDB::LoadResult::kLoaded);
    EXPECT_EQ(prefs.FindProfile("Anna"), 0);
}

// The empty file left on purpose when no profile remains stays an empty database: the
// profiles deleted before it do not come back from the previous copy.
TEST_F(PrefsTest, AFileEmptiedOnPurposeStartsEmpty) {
    MakeFile({"Anna", "Bert"});
    {
        cPrefs prefs;
        prefs.Load();
        prefs.DeleteAllProfiles();
        prefs.Discard(true);
    }
    EXPECT_EQ(TestEnv::ReadFile(Path()), "");
    LogCapture log;
    cPrefs prefs;
    prefs.Load();
    EXPECT_EQ(prefs.GetDatabase()->GetLoadResult(), TPrefsDB::LoadResult::kNew);
    EXPECT_EQ(prefs.GetDatabase()->GetNumUsers(), 0);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PrefsTest, FirstStartTakesTheWidescreenDefaultFromTheDesktop) {
    FakeDisplay display;
    display.desktopWide = false;
    display.fullscreen = false;
    display.widescreen = true;
    cPrefs prefs;
    prefs.SetDisplayInfo(&display);
    prefs.Load();
    EXPECT_FALSE(prefs.GetWidescreenMode());
    prefs.CreateProfile("Anna");
    EXPECT_FALSE(prefs.GetFullscreenMode());
    EXPECT_TRUE(prefs.GetWidescreenMode());
}

// A new player takes fullscreen from the display, but not a fullscreen the desktop forces (its
// window does not fit): then the current player's option, which the display would follow on a
// desktop that holds the window.
TEST_F(PrefsTest, ANewPlayerTakesTheDisplaysFullscreenButNotOneTheDesktopForces) {
    struct Case {
        bool forced, displayFullscreen, currentOption, expected;
    };
    const Case cases[] = {
        {false, true, false, true}, {false, false, true, false}, {true, true, false, false}, {true, true, true, true}};
    for (const Case& c : cases) {
        RemoveFiles();
        FakeDisplay display;
        display.fullscreen = c.displayFullscreen;
        display.fullscreenForced = c.forced;
        cPrefs prefs;
        prefs.SetDisplayInfo(&display);
        prefs.Load();
        prefs.CreateProfile("Anna");
        prefs.SetFullscreenMode(c.currentOption);
        prefs.CreateProfile("Bert");
        EXPECT_EQ(prefs.GetFullscreenMode(), c.expected)
            << "forced " << c.forced << ", display " << c.displayFullscreen << ", Anna's " << c.currentOption;
    }
}

TEST_F(PrefsTest, ProfileNamesAreFoundExactlyAndRefusedIgnoringCase) {
    cPrefs prefs;
    prefs.Load();
    prefs.CreateProfile("Anna");
    prefs.CreateProfile("\xC3\x84rger");  // "Ärger"
    EXPECT_EQ(prefs.FindProfile("Anna"), 0);
    EXPECT_EQ(prefs.FindProfile("anna"), -1);
    EXPECT_EQ(prefs.GetProfileName(1), "\xC3\x84rger");
    EXPECT_EQ(prefs.GetCurrentProfileName(), "\xC3\x84rger");
    struct Case {
        const char* name;
        bool free;
    };
    const Case cases[] = {{"anna", false}, {"ANNA", false}, {"", false}, {"Ann", true}, {"\xC3\xA4rger", false}, {"Bert", true}};
    for (const Case& c : cases) EXPECT_EQ(prefs.IsProfileNameFree(c.name), c.free) << c.name;
}

TEST_F(PrefsTest, OptionsDefaultPerProfileAndChangeOneAtATime) {
    cPrefs prefs;
    stOptions o;
    prefs.SetMusicVolume(20);  // no database: the defaults record
    EXPECT_EQ(gDefaultOptions.music_volume, 20);
    gDefaultOptions = stOptions();
    prefs.Load();
    prefs.CreateProfile("Anna");
    prefs.GetDatabase()->SetCurrentUser(prefs.GetDatabase()->GetNumUsers());  // a profile without options
    prefs.GetOptions(&o);
    EXPECT_EQ(o.music_volume, 50);
    EXPECT_EQ(o.brightness_volume, 50);
    EXPECT_TRUE(o.fullscreen_mode && o.custom_cursors && o.widescreen_mode);
    prefs.SetMusicVolume(30);
    EXPECT_EQ(prefs.GetDatabase()->GetInt("music_volume", -1), 30);
    EXPECT_EQ(prefs.GetDatabase()->GetInt("sfx_volume", -1), 50);
    EXPECT_EQ(prefs.GetDatabase()->GetInt("music_volume", -1, 0), 50);  // the other profile
}

TEST_F(PrefsTest, DocumentsAreStoredInTheProfileAndReadBack) {
    {
        cPrefs prefs;
        prefs.Load();
        prefs.CreateProfile("Anna");
        cSaveDocument doc;
        doc.PutInt("level", 3);
        ASSERT_TRUE(prefs.SaveDocument("game_controller", &doc));
        EXPECT_EQ(prefs.GetDatabase()->GetInt("game_controller_size", -1), 1);
        ASSERT_TRUE(prefs.Save());
    }
    cPrefs prefs;
    prefs.Load();
    cSaveDocument doc;
    ASSERT_TRUE(prefs.LoadDocument("game_controller", &doc));
    int level = 0;
    EXPECT_TRUE(doc.GetInt("level", &level));
    EXPECT_EQ(level, 3);
    EXPECT_FALSE(prefs.LoadDocument("never_saved", &doc));
    EXPECT_TRUE(prefs.LoadDocument("game_controller", nullptr));

    // Saving the key again, with a load in between, reads back the newest values.
    cSaveDocument newer;
    newer.PutInt("level", 4);
    ASSERT_TRUE(prefs.SaveDocument("game_controller", &newer));
    cSaveDocument again;
    ASSERT_TRUE(prefs.LoadDocument("game_controller", &again));
    EXPECT_TRUE(again.GetInt("level", &level));
    EXPECT_EQ(level, 4);

    // A missing chunk fails the load.
    prefs.GetDatabase()->SetInt("game_controller_size", 2);
    EXPECT_FALSE(prefs.LoadDocument("game_controller", &again));
    ASSERT_TRUE(prefs.SaveDocument("game_controller", nullptr));
    EXPECT_EQ(prefs.GetDatabase()->GetInt("game_controller_size", -1), 0);
}

TEST_F(PrefsTest, BlobsAreSplitIntoChunksOfTheEntryLimit) {
    cPrefs prefs;
    prefs.Load();
    prefs.CreateProfile("Anna");
    std::vector<uint8_t> blob(cPrefs::kChunkSize);
    for (size_t i = 0; i < blob.size(); ++i) blob[i] = uint8_t(i * 7);
    ASSERT_TRUE(prefs.StoreBlob("one", blob.data(), blob.size()));
    EXPECT_EQ(prefs.GetDatabase()->GetInt("one_size", -1), 1);
    blob.push_back(0xAB);
    ASSERT_TRUE(prefs.StoreBlob("two", blob.data(), blob.size()));
    EXPECT_EQ(prefs.GetDatabase()->GetInt("two_size", -1), 2);
    EXPECT_EQ(prefs.GetDatabase()->GetBinary("two_0", nullptr, 0), int(cPrefs::kChunkSize));
    EXPECT_EQ(prefs.GetDatabase()->GetBinary("two_1", nullptr, 0), 1);
    std::vector<uint8_t> joined;
    ASSERT_TRUE(prefs.LoadBlob("two", &joined));
    EXPECT_EQ(joined, blob);
}

TEST_F(PrefsTest, WithoutADatabaseNothingIsWritten) {
    MakeFile({"Anna"});
    const std::string before = TestEnv::ReadFile(Path());
    cPrefs prefs;
    cSaveDocument doc;
    EXPECT_FALSE(prefs.SaveDocument("k", &doc));
    EXPECT_FALSE(prefs.LoadDocument("k", &doc));
    EXPECT_FALSE(prefs.Save());
    prefs.Discard(true);
    prefs.Discard(false);
    EXPECT_EQ(TestEnv::ReadFile(Path()), before);

    prefs.Load();
    prefs.Discard(true);  // a profile exists: kept
    EXPECT_EQ(TestEnv::ReadFile(Path()), before);
    prefs.GetDatabase()->DeleteUser(0);
    prefs.Discard(true);
    EXPECT_EQ(prefs.GetDatabase(), nullptr);
    EXPECT_EQ(FileSize(), 0);
}

} // namespace
