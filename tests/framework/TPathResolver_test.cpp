#include "framework/TFile.h"
#include "framework/TPathResolver.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>  // chmod, futimens
#include <unistd.h>

#include <filesystem>

using GX50::TFile;
using GX50::TPathResolver;

namespace {

// A game folder of its own with a few files of mixed case.
class PathResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        mGame = TestEnv::MakeTempDir("game");
        TestEnv::WriteFile(mGame + "/config.txt", "root");
        TestEnv::WriteFile(mGame + "/assets/Sounds/Door.OGG", "door");
        TestEnv::WriteFile(mGame + "/assets/gui/panel.xml", "panel");
        TestEnv::WriteFile(mGame + "/assets/both.txt", "assets copy");
        TestEnv::WriteFile(mGame + "/both.txt", "root copy");
        TestEnv::WriteFile(TestEnv::UserDir() + "/Saves/slot.dat", "slot");
        TPathResolver::SetGameFolder(mGame);
    }
    void TearDown() override { TPathResolver::SetGameFolder(TestEnv::DataDir()); }

    std::string mGame;
};

struct ResolveCase {
    const char* name;
    const char* expected;  // relative to the game folder, "U/..." for the user folder, null = refused/missing
};

TEST_F(PathResolverTest, ResolvesNamesAsTheEngineWritesThem) {
    const ResolveCase cases[] = {
        {"config.txt", "config.txt"},
        {"gui/panel.xml", "assets/gui/panel.xml"},           // assets/ fallback
        {"assets/gui/panel.xml", "assets/gui/panel.xml"},
        {"gui\\panel.xml", "assets/gui/panel.xml"},          // backslashes
        {"sounds/door.ogg", "assets/Sounds/Door.OGG"},       // case-insensitive components
        {"ASSETS\\SOUNDS\\DOOR.ogg", "assets/Sounds/Door.OGG"},
        {"both.txt", "both.txt"},                            // the game folder wins over assets/
        {"./gui/../gui/panel.xml", "assets/gui/panel.xml"},  // ".." that stays inside
        {"user:saves/SLOT.dat", "U/Saves/slot.dat"},
        {"user:Saves\\slot.dat", "U/Saves/slot.dat"},
        {"missing.txt", nullptr},
        {"../outside.txt", nullptr},                         // escapes
        {"gui/../../outside.txt", nullptr},
        {"user:../escape", nullptr},
        {"/etc/passwd", nullptr},
        {"C:\\windows\\win.ini", nullptr},
        {"", nullptr},
    };
    for (const ResolveCase& c : cases) {
        std::string out = "untouched";
        const bool ok = TPathResolver::Resolve(c.name, TPathResolver::kForRead, out);
        if (!c.expected) {
            EXPECT_FALSE(ok) << c.name;
            EXPECT_EQ(out, "untouched") << c.name;
            continue;
        }
        ASSERT_TRUE(ok) << c.name;
        std::string expected = c.expected;
        expected = expected.rfind("U/", 0) == 0 ? TestEnv::UserDir() + expected.substr(1) : mGame + "/" + expected;
        EXPECT_EQ(out, expected) << c.name;
    }
}

TEST_F(PathResolverTest, RefusedEscapesAreLogged) {
    LogCapture log;
    EXPECT_FALSE(TFile::Exists("../../etc/passwd"));
    EXPECT_TRUE(log.Contains("../../etc/passwd", "refused"));
}

// The file system reads a name only up to a NUL byte: "config.txt<NUL>x" would open
// config.txt under another name. Such a name is refused, for reading and for writing.
TEST_F(PathResolverTest, NamesHoldingANulByteAreRefused) {
    using namespace std::string_literals;
    const std::string names[] = {"config.txt\0"s, "config.txt\0\0xt"s, "user:Saves/slot.dat\0"s, "user:Saves\0/new.dat"s};
    for (const std::string& name : names) {
        SCOPED_TRACE(name.substr(0, name.find('\0')));
        for (TPathResolver::Purpose purpose : {TPathResolver::kForRead, TPathResolver::kForWrite}) {
            LogCapture log;
            std::string out = "untouched";
            EXPECT_FALSE(TPathResolver::Resolve(name, purpose, out));
            EXPECT_EQ(out, "untouched");
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_TRUE(log.Contains("NUL byte", "refused"));
        }
    }
    EXPECT_FALSE(TFile::Exists("config.txt\0"s));
}

TEST_F(PathResolverTest, WritesGoIntoExistingFoldersMatchedByCase) {
    TFile f;
    ASSERT_TRUE(f.Open("user:SAVES/new.dat", TFile::kWrite));
    EXPECT_EQ(f.GetPath(), TestEnv::UserDir() + "/Saves/new.dat");
    EXPECT_EQ(f.Write("abc", 3), 3u);
    f.Close();
    EXPECT_EQ(TestEnv::ReadFile(TestEnv::UserDir() + "/Saves/new.dat"), "abc");
    // A folder that does not exist is not created behind the caller's back.
    EXPECT_FALSE(f.Open("user:nofolder/new.dat", TFile::kWrite));
}

TEST_F(PathResolverTest, FileReadsSeeksAndMeasures) {
    TFile f;
    ASSERT_TRUE(f.Open("sounds/door.ogg"));
    EXPECT_EQ(f.Size(), 4);
    ASSERT_TRUE(f.Seek(2));
    char buf[8] = {};
    EXPECT_EQ(f.Read(buf, sizeof(buf)), 2u);
    EXPECT_STREQ(buf, "or");
    f.Close();
    EXPECT_FALSE(f.IsValid());
    EXPECT_EQ(f.Read(buf, 1), 0u);  // closed files fail quietly
    EXPECT_EQ(f.Size(), -1);
}

// Each save keeps the file it replaces as ".prev", also where the file system refuses hard links
// (a copy then): the previous copy is always the file before the last save, or none, never an
// older one brought from elsewhere or left from a save before.
TEST_F(PathResolverTest, AtomicWriteKeepsThePreviousCopy) {
    const std::string path = TestEnv::UserDir() + "/atomic.dat";
    for (const bool noLinks : {false, true}) {
        SCOPED_TRACE(noLinks ? "links refused" : "links");
        TestEnv::WriteFile(path, "first");
        TestEnv::WriteFile(path + ".prev", "from elsewhere");
        TFile::SimulateNoLinks(noLinks);
        std::string last = "first";
        for (const std::string text : {"second", "third"}) {
            EXPECT_TRUE(TFile::WriteAtomic("user:atomic.dat", text.data(), text.size(), true));
            EXPECT_EQ(TestEnv::ReadFile(path), text);
            EXPECT_EQ(TestEnv::ReadFile(path + ".prev"), last);
            last = text;
        }
        TFile::SimulateNoLinks(false);
        EXPECT_FALSE(TestEnv::FileExists(path + ".tmp"));
        EXPECT_FALSE(TestEnv::FileExists(path + ".prev.tmp"));
        for (const char* name : {"", ".prev"}) std::filesystem::remove(path + name);
    }
    // Short of room: a second name needs none, a copy needs room beside the new file. Where neither
    // can be made the write still works, and the copy of an earlier write goes rather than pass for
    // the file this one replaced; a write that fails leaves both as they were.
    struct Case {
        const char* what;
        bool noLinks;
        long room;         // bytes each write may put on the disk; -1: no limit
        bool written;
        const char* prev;  // ".prev" after the write; nullptr: none
    };
    const std::string before = "the file before this write", text = "the new file";
    const Case cases[] = {
        {"links, room for the new file only", false, long(text.size()), true, "the file before this write"},
        {"links refused, room for both", true, -1, true, "the file before this write"},
        {"links refused, room for the new file only", true, long(text.size()), true, nullptr},
        {"links refused, no room for the new file", true, 4, false, "two writes before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEnv::WriteFile(path, before);
        TestEnv::WriteFile(path + ".prev", "two writes before");
        TFile::SimulateNoLinks(c.noLinks);
        TFile::SimulateFullDiskAfter(c.room);
        EXPECT_EQ(TFile::WriteAtomic("user:atomic.dat", text.data(), text.size(), true), c.written);
        TFile::SimulateFullDiskAfter(-1);
        TFile::SimulateNoLinks(false);
        EXPECT_EQ(TestEnv::ReadFile(path), c.written ? text : before);
        EXPECT_EQ(TestEnv::FileExists(path + ".prev"), c.prev != nullptr);
        if (c.prev) {
            EXPECT_EQ(TestEnv::ReadFile(path + ".prev"), c.prev);
        }
        EXPECT_FALSE(TestEnv::FileExists(path + ".tmp"));
        EXPECT_FALSE(TestEnv::FileExists(path + ".prev.tmp"));
        for (const char* name : {"", ".prev"}) std::filesystem::remove(path + name);
    }
}

} // namespace

namespace {

TEST_F(PathResolverTest, FullDiskMidwayKeepsTheOldFile) {
    const std::string path = TestEnv::UserDir() + "/full.dat";
    ASSERT_TRUE(TFile::WriteAtomic("user:full.dat", "old contents", 12));
    LogCapture log;
    TFile::SimulateFullDiskAfter(3);
    EXPECT_FALSE(TFile::WriteAtomic("user:full.dat", "new contents that do not fit", 28));
    TFile::SimulateFullDiskAfter(-1);
    EXPECT_EQ(TestEnv::ReadFile(path), "old contents");
    EXPECT_FALSE(TestEnv::FileExists(path + ".tmp"));
    EXPECT_TRUE(log.Contains("user:full.dat", "old file is kept"));
}

} // namespace

namespace {

// Copies kept for the player (a ".prev", a file moved aside) survive what fails after them: a
// write over a folder, and a move onto a name already taken.
TEST_F(PathResolverTest, KeptCopiesSurviveAFailedWriteAndAMoveOntoTheirName) {
    const std::string dir = TestEnv::UserDir() + "/kept.dat";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    TestEnv::WriteFile(dir + ".prev", "the copy before");
    EXPECT_FALSE(TFile::WriteAtomic("user:kept.dat", "new", 3, true));
    EXPECT_EQ(TestEnv::ReadFile(dir + ".prev"), "the copy before");
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_FALSE(TestEnv::FileExists(dir + ".tmp"));
    EXPECT_FALSE(TestEnv::FileExists(dir + ".prev.tmp"));
    std::filesystem::remove_all(dir);
    std::filesystem::remove(dir + ".prev");

    const std::string file = TestEnv::UserDir() + "/aside.dat";
    TestEnv::WriteFile(file, "newer");
    TestEnv::WriteFile(file + ".bad", "kept earlier");
    EXPECT_FALSE(TFile::MoveAside("user:aside.dat", ".bad"));
    EXPECT_EQ(TestEnv::ReadFile(file), "newer");
    EXPECT_EQ(TestEnv::ReadFile(file + ".bad"), "kept earlier");
    const std::string suffix = TFile::FreeSuffix("user:aside.dat", ".bad");
    EXPECT_EQ(suffix, ".bad2");
    EXPECT_TRUE(TFile::MoveAside("user:aside.dat", suffix));
    EXPECT_EQ(TestEnv::ReadFile(file + ".bad2"), "newer");
    EXPECT_EQ(TestEnv::ReadFile(file + ".bad"), "kept earlier");
    EXPECT_EQ(TFile::FreeSuffix("user:aside.dat", ".none"), ".none");
    for (const char* name : {".bad", ".bad2"}) std::filesystem::remove(file + name);
}

// A move in two steps: the new name is given at once, without reading the file and never over a
// file kept earlier; the old name goes later, only while it still names the same file.
TEST_F(PathResolverTest, ALinkNeverReplacesAFileAndTheOldNameGoesOnlyWhileItIsTheSameFile) {
    const std::string file = TestEnv::UserDir() + "/moved.dat";
    TestEnv::WriteFile(file, "first");
    TestEnv::WriteFile(file + ".kept", "kept earlier");
    EXPECT_FALSE(TFile::LinkTo("user:moved.dat", "user:moved.dat.kept"));
    EXPECT_EQ(TestEnv::ReadFile(file + ".kept"), "kept earlier");
    ::chmod(file.c_str(), 0);
    ASSERT_TRUE(TFile::LinkTo("user:moved.dat", "user:moved.dat.new"));
    ::chmod(file.c_str(), 0644);
    TFile::Identity identity, other;
    ASSERT_TRUE(TFile::Identify("user:moved.dat", identity));
    ASSERT_TRUE(TFile::Identify("user:moved.dat.new", other));
    EXPECT_EQ(identity, other);
    EXPECT_TRUE(TFile::RemoveIfSame("user:moved.dat", identity));
    EXPECT_FALSE(TestEnv::FileExists(file));
    EXPECT_EQ(TestEnv::ReadFile(file + ".new"), "first");

    // Saved over in between: another file, which stays.
    TestEnv::WriteFile(file, "second");
    ASSERT_TRUE(TFile::Identify("user:moved.dat", identity));
    ASSERT_TRUE(TFile::WriteAtomic("user:moved.dat", "third", 5));
    EXPECT_FALSE(TFile::RemoveIfSame("user:moved.dat", identity));
    EXPECT_EQ(TestEnv::ReadFile(file), "third");
    EXPECT_FALSE(TFile::RemoveIfSame("user:nothing.dat", identity));
    for (const char* name : {"", ".kept", ".new"}) std::filesystem::remove(file + name);
}

// A name left for later (the second step of a move, or a removal) goes only while it is still the
// file that was left: not after something saved over it, by a rename or in place (the same inode,
// as a file given a freed inode number would have). Where links are refused a move copies the
// bytes to the new name, and the old name stays until then too.
TEST_F(PathResolverTest, ANameLeftForLaterGoesOnlyWhileItIsTheFileLeft) {
    const std::string file = TestEnv::UserDir() + "/later.dat";
    enum Step { kMove, kMoveNoLinks, kRemove };
    enum Change { kNone, kRenamedOver, kInPlaceOtherSize, kInPlaceSameSizeLater };
    struct Case {
        Step step;
        Change change;
    };
    // A move where links are allowed leaves one file under both names: saved over in place, both
    // change, and that is no longer a file the move left.
    const Case cases[] = {
        {kMove, kNone},        {kMove, kRenamedOver},        {kMoveNoLinks, kNone},
        {kMoveNoLinks, kRenamedOver}, {kMoveNoLinks, kInPlaceOtherSize}, {kMoveNoLinks, kInPlaceSameSizeLater},
        {kRemove, kNone},      {kRemove, kRenamedOver},      {kRemove, kInPlaceOtherSize},
        {kRemove, kInPlaceSameSizeLater},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.step) + " " + std::to_string(c.change));
        for (const char* name : {"", ".kept"}) std::filesystem::remove(file + name);
        TestEnv::WriteFile(file, "the file left");
        std::vector<TFile::OldName> later;
        TFile::SimulateNoLinks(c.step == kMoveNoLinks);
        if (c.step == kRemove) ASSERT_TRUE(TFile::RemoveLater("user:later.dat", later));
        else ASSERT_TRUE(TFile::MoveLater("user:later.dat", "user:later.dat.kept", later));
        TFile::SimulateNoLinks(false);
        // Both names until the old one is given up.
        EXPECT_EQ(TestEnv::ReadFile(file), "the file left");
        if (c.step != kRemove) {
            EXPECT_EQ(TestEnv::ReadFile(file + ".kept"), "the file left");
        }
        std::string now = "the file left";
        if (c.change == kRenamedOver) {
            now = "saved anew";
            ASSERT_TRUE(TFile::WriteAtomic("user:later.dat", now.data(), now.size()));
        } else if (c.change != kNone) {
            now = c.change == kInPlaceOtherSize ? "saved in place" : "THE FILE LEFT";
            const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
            if (fd < 0) {
                ADD_FAILURE() << "the old name is gone already";
                continue;
            }
            EXPECT_EQ(::write(fd, now.data(), now.size()), ssize_t(now.size()));
            // A save a moment later: the clock may not have moved since the file was left.
            const timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 0}};
            EXPECT_EQ(::futimens(fd, times), 0);
            ::close(fd);
        }
        TFile::GiveUp(later);
        if (c.change == kNone) {
            EXPECT_FALSE(TestEnv::FileExists(file));
        } else {
            EXPECT_EQ(TestEnv::ReadFile(file), now);
        }
        if (c.step != kRemove) {
            EXPECT_EQ(TestEnv::ReadFile(file + ".kept"), "the file left");
        }
    }
    for (const char* name : {"", ".kept"}) std::filesystem::remove(file + name);
}

// Where neither a second name nor a copy can be made (links refused and a full disk, or a file
// that cannot be read), a move in two steps moves the file at once and leaves a record of it: until
// the record is given up with the old name, TakeBackMoves puts the file back where it was. A record
// left without its move (ended between the two) moves nothing and goes. One whose old name another
// file has taken since moves nothing either: the file moved stays, named to the caller, and the
// record waits in the names left for later, so that it is named again until they are given up.
TEST_F(PathResolverTest, AMoveMadeAtOnceIsTakenBackUntilItIsGivenUp) {
    const std::string file = TestEnv::UserDir() + "/atonce.dat";
    const std::string record = file + ".moved-to-atonce.dat.kept";
    const auto clear = [&] {
        for (const std::string& path : {file, file + ".kept", record}) std::filesystem::remove(path);
    };
    for (const bool givenUp : {false, true}) {
        SCOPED_TRACE(givenUp ? "given up" : "never given up");
        clear();
        TestEnv::WriteFile(file, "the file");
        std::vector<TFile::OldName> later;
        TFile::SimulateNoLinks(true);
        TFile::SimulateFullDiskAfter(0);
        ASSERT_TRUE(TFile::MoveLater("user:atonce.dat", "user:atonce.dat.kept", later));
        TFile::SimulateFullDiskAfter(-1);
        TFile::SimulateNoLinks(false);
        EXPECT_FALSE(TestEnv::FileExists(file));
        EXPECT_EQ(TestEnv::ReadFile(file + ".kept"), "the file");
        EXPECT_TRUE(TestEnv::FileExists(record));
        if (givenUp) TFile::GiveUp(later);
        LogCapture log;
        std::vector<TFile::OldName> again;
        EXPECT_EQ(TFile::TakeBackMoves("user:atonce.dat", again), std::vector<std::string>{});
        EXPECT_TRUE(again.empty());
        EXPECT_FALSE(TestEnv::FileExists(record));
        if (givenUp) {
            EXPECT_FALSE(TestEnv::FileExists(file));
            EXPECT_EQ(TestEnv::ReadFile(file + ".kept"), "the file");
        } else {
            EXPECT_EQ(TestEnv::ReadFile(file), "the file");
            EXPECT_FALSE(TestEnv::FileExists(file + ".kept"));
            EXPECT_TRUE(log.Contains("user:atonce.dat: moved back from user:atonce.dat.kept"));
        }
    }
    // A record whose move was not made, and one beside a file in the old place: both names stay.
    for (const bool keptThere : {false, true}) {
        SCOPED_TRACE(keptThere ? "another file in the old place" : "the move not made");
        clear();
        TestEnv::WriteFile(file, "in its place");
        if (keptThere) TestEnv::WriteFile(file + ".kept", "kept");
        TestEnv::WriteFile(record, "");
        for (int start = 0; start < 2; ++start) {
            std::vector<TFile::OldName> later;
            EXPECT_EQ(TFile::TakeBackMoves("user:atonce.dat", later),
                      keptThere ? std::vector<std::string>{"user:atonce.dat.kept"} : std::vector<std::string>{});
            EXPECT_EQ(TestEnv::FileExists(record), keptThere);
            EXPECT_EQ(TestEnv::ReadFile(file), "in its place");
            EXPECT_EQ(TestEnv::FileExists(file + ".kept"), keptThere);
            if (start == 1) TFile::GiveUp(later);
        }
        EXPECT_FALSE(TestEnv::FileExists(record));
        EXPECT_EQ(TestEnv::FileExists(file + ".kept"), keptThere);
    }
    // A copy is never written over a file.
    clear();
    TestEnv::WriteFile(file, "the file");
    TestEnv::WriteFile(file + ".kept", "kept earlier");
    EXPECT_FALSE(TFile::CopyTo("user:atonce.dat", "user:atonce.dat.kept"));
    EXPECT_EQ(TestEnv::ReadFile(file + ".kept"), "kept earlier");
    std::filesystem::remove(file + ".kept");
    EXPECT_TRUE(TFile::CopyTo("user:atonce.dat", "user:atonce.dat.kept"));
    EXPECT_EQ(TestEnv::ReadFile(file + ".kept"), "the file");
    EXPECT_FALSE(TestEnv::FileExists(file + ".kept.tmp"));
    clear();
}

TEST_F(PathResolverTest, FoldersAreNotFiles) {
    LogCapture log;
    std::string out = "untouched";
    EXPECT_FALSE(TFile::ReadAll("assets/gui", out));
    EXPECT_EQ(out, "untouched");
    EXPECT_TRUE(log.Contains("assets/gui", "not a regular file"));
}

} // namespace
