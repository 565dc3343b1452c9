/*
 * Tests the desktop services: a recorder that logs each call as a string instead of acting on the
 * system, TDesktopLinux's address check, XDG user-dirs parsing, file URI encoding, wallpaper
 * read-back, and which implementation TDesktop::GetInstance picks when headless. ScopedEnv changes
 * environment variables for one scope, so the real desktop can be pointed at temporary HOME,
 * config and PATH directories. Paths with the user: prefix resolve under TestEnv::UserDir.
 */
#include "framework/TDesktop.h"
#include "framework/TDesktopLinux.h"
#include "framework/TDesktopRecorder.h"
#include "framework/THeadlessSettings.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>

using GX50::TDesktop;
using GX50::TDesktopLinux;
using GX50::TDesktopRecorder;

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // The previous value, if any, is saved before the change; a null value unsets the variable.
    ScopedEnv(const char* name, const char* value) : mName(name) {
        if (const char* old = std::getenv(name)) mOld = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        // Restores the saved value, or unsets the variable if it was not set before, so later
        // tests see the original environment.
        if (mOld) ::setenv(mName.c_str(), mOld->c_str(), 1);
        else ::unsetenv(mName.c_str());
    }

private:
    std::string mName;
    std::optional<std::string> mOld;
};

TEST(Desktop, OnlyHttpAndHttpsAddressesReachTheBrowser) {
    struct Case {
        const char* url;
        bool opened;
    };
    // Accepted: http or https in any letter case with a host. Refused: other schemes, a missing
    // host, spaces, control characters, a leading space or dash, and the empty string.
    const Case cases[] = {
        {"http://example.com", true},
        {"https://example.com/survey?id=3&x=%20", true},
        {"HTTPS://Example.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"http://", false},
        {"https:///only/a/path", false},
        {"http://example.com/a b", false},
        {"http://example.com\n--help", false},
        {" http://example.com", false},
        {"--http://example.com", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        TDesktopRecorder recorder;
        LogCapture log;
        EXPECT_EQ(recorder.OpenBrowser(c.url), c.opened);
        // An accepted address is recorded once and verbatim; a refused one records nothing and
        // logs a refusal.
        if (c.opened) {
            ASSERT_EQ(recorder.GetCalls().size(), 1u);
            EXPECT_EQ(recorder.GetCalls()[0], std::string("OpenBrowser ") + c.url);
        } else {
            EXPECT_TRUE(recorder.GetCalls().empty());
            EXPECT_TRUE(log.Contains("OpenBrowser: refused"));
        }
    }
    // The real desktop refuses before it starts anything.
    TDesktopLinux linux;
    LogCapture log;
    EXPECT_FALSE(linux.OpenBrowser("file:///etc/passwd"));
    // The log line must name the refused address.
    EXPECT_TRUE(log.Contains("OpenBrowser: refused", "file:///etc/passwd"));
}

TEST(Desktop, RecorderKeepsEveryCallAwayFromTheDesktop) {
    const std::string wallpaper = TestEnv::UserDir() + "/wp.jpg";
    TestEnv::WriteFile(wallpaper, "jpeg");
    TDesktopRecorder recorder;
    recorder.SetHasSoundDevice(false);
    LogCapture log;
    recorder.InhibitScreenSaver();
    // With the third argument true the box is recorded as ErrorBox and also written to the log as
    // MessageBox.
    recorder.ShowMessageBox("Game Error", "sound card not found", true);
    EXPECT_FALSE(recorder.HasSoundDevice());
    recorder.SetAccessibilityKeys(false);
    // Turning accessibility keys off and then on is recorded as off and restore.
    recorder.SetAccessibilityKeys(true);
    // The user: path is resolved before recording, so the entry holds the full path under UserDir.
    EXPECT_TRUE(recorder.SetWallpaper("user:wp.jpg"));
    recorder.RestoreScreenSaver();
    const std::vector<std::string> expected = {
        "InhibitScreenSaver",
        "ErrorBox Game Error: sound card not found",
        "HasSoundDevice",
        "SetAccessibilityKeys off",
        "SetAccessibilityKeys restore",
        "SetWallpaper " + wallpaper,
        "RestoreScreenSaver",
    };
    EXPECT_EQ(recorder.GetCalls(), expected);
    EXPECT_TRUE(log.Contains("MessageBox: Game Error: sound card not found"));
}

TEST(Desktop, WallpaperOfAMissingFileChangesNothing) {
    TDesktopRecorder recorder;
    LogCapture log;
    // Both the prefixed and the absolute form of a missing path fail before any call is recorded.
    EXPECT_FALSE(recorder.SetWallpaper("user:no-such-wallpaper.jpg"));
    EXPECT_FALSE(recorder.SetWallpaper(TestEnv::UserDir() + "/missing.jpg"));
    EXPECT_TRUE(recorder.GetCalls().empty());
    EXPECT_TRUE(log.Contains("SetWallpaper: user:no-such-wallpaper.jpg does not exist"));
}

TEST(Desktop, ExportsFilesIntoNewFolders) {
    const std::string docs = TestEnv::MakeTempDir("docs");
    TestEnv::WriteFile(TestEnv::UserDir() + "/track.ogg", "music bytes");
    TDesktopRecorder recorder;
    recorder.SetDocumentsFolder(docs);
    // SetDocumentsFolder overrides where the recorder's documents folder is, so the export lands
    // in a temporary directory.
    const std::string folder = recorder.GetDocumentsFolder() + "/Game/Music";
    ASSERT_TRUE(recorder.CreateFolder(folder));
    EXPECT_TRUE(recorder.CreateFolder(folder));  // existing: no error
    ASSERT_TRUE(recorder.CopyFile("user:track.ogg", folder + "/track_2.mp3"));
    EXPECT_EQ(TestEnv::ReadFile(folder + "/track_2.mp3"), "music bytes");
    // Copying again replaces the old copy whole.
    TestEnv::WriteFile(TestEnv::UserDir() + "/track.ogg", "new");
    ASSERT_TRUE(recorder.CopyFile("user:track.ogg", folder + "/track_2.mp3"));
    EXPECT_EQ(TestEnv::ReadFile(folder + "/track_2.mp3"), "new");
    // The copy must leave no .tmp file beside the target afterwards.
    EXPECT_FALSE(TestEnv::FileExists(folder + "/track_2.mp3.tmp"));

    EXPECT_TRUE(recorder.DeleteFile(folder + "/track_2.mp3"));
    EXPECT_FALSE(TestEnv::FileExists(folder + "/track_2.mp3"));
    EXPECT_TRUE(recorder.DeleteFile(folder + "/track_2.mp3"));  // already gone: no error
}

TEST(Desktop, FailedCopiesAreLoggedAndLeaveNoFile) {
    const std::string docs = TestEnv::MakeTempDir("docs-fail");
    TestEnv::WriteFile(TestEnv::UserDir() + "/src.txt", "x");
    TDesktopRecorder recorder;
    LogCapture log;
    // A missing source logs that it cannot be read; a target in a folder that does not exist logs
    // that it cannot be written.
    EXPECT_FALSE(recorder.CopyFile("user:none.txt", docs + "/a.txt"));
    EXPECT_TRUE(log.Contains("user:none.txt: cannot be read"));
    EXPECT_FALSE(recorder.CopyFile("user:src.txt", docs + "/no/such/folder/a.txt"));
    EXPECT_TRUE(log.Contains("no/such/folder/a.txt: cannot be written"));
    // Neither failure creates the target file.
    EXPECT_FALSE(TestEnv::FileExists(docs + "/a.txt"));
}

TEST(Desktop, DocumentsFolderFollowsTheXdgUserDirs) {
    struct Case {
        const char* text;
        const char* expected;  // null: no folder named
    };
    // The cases cover $HOME expansion, a dropped trailing slash, spaces around the equals sign,
    // escaped quotes, and refusal of relative, unterminated, commented or absent entries.
    const Case cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/home/p/Dokumente"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_DOCUMENTS_DIR = \"/data/docs/\"\n", "/data/docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"", "/home/p/My \"Docs\""},
        {"XDG_DOCUMENTS_DIR=\"relative/docs\"\n", nullptr},
        {"XDG_DOCUMENTS_DIR=\"$HOME/unterminated\n", nullptr},
        {"#XDG_DOCUMENTS_DIR=\"$HOME/x\"\n", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string out = "untouched";
        EXPECT_EQ(TDesktopLinux::ParseUserDirs(c.text, "/home/p", out), c.expected != nullptr);
        // On failure ParseUserDirs leaves out as it was.
        EXPECT_EQ(out, c.expected ? c.expected : "untouched");
    }

    const std::string home = TestEnv::MakeTempDir("home");
    const std::string config = TestEnv::MakeTempDir("xdg-config");
    ScopedEnv homeEnv("HOME", home.c_str());
    ScopedEnv configEnv("XDG_CONFIG_HOME", config.c_str());
    TDesktopLinux desktop;
    // Without a user-dirs.dirs file under XDG_CONFIG_HOME the folder falls back to
    // $HOME/Documents.
    EXPECT_EQ(desktop.GetDocumentsFolder(), home + "/Documents");  // no user-dirs.dirs yet
    TestEnv::WriteFile(config + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papiers\"\n");
    // The file is read again on each call, so writing it changes the answer from the same object.
    EXPECT_EQ(desktop.GetDocumentsFolder(), home + "/Papiers");
}

TEST(Desktop, FileUriEncodesReservedBytes) {
    EXPECT_EQ(TDesktopLinux::FileUri("/home/p/My Pictures/d3.jpg"), "file:///home/p/My%20Pictures/d3.jpg");
    // Each byte of a non-ASCII character is encoded separately, and slashes stay as they are.
    EXPECT_EQ(TDesktopLinux::FileUri("/a/#?%'\"\xC3\xA9"), "file:///a/%23%3F%25%27%22%C3%A9");
}

// The wallpaper counts as set only when the desktop keeps it: a settings tool that exits with 0
// but drops the change (a settings daemon that cannot save it) reads the old picture back.
TEST(Desktop, AWallpaperCountsAsSetOnlyWhenTheDesktopReadsItBack) {
    const struct {
        const char* name;
        const char* getAnswer;  // what "gsettings get ... picture-uri" prints; $KEPT: the last set value
        bool set;
    } cases[] = {
        {"kept", "$KEPT", true},
        {"dropped", "'file:///usr/share/backgrounds/default.png'", false},
    };
    const std::string picture = TestEnv::UserDir() + "/wallpaper probe.jpg";
    TestEnv::WriteFile(picture, "not really a picture");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bin = TestEnv::MakeTempDir(std::string("gsettings-") + c.name);
        const std::string kept = bin + "/kept";
        // In the kept case get prints what the last set saved; in the dropped case it prints a
        // fixed other picture.
        const std::string answer = std::string(c.getAnswer) == "$KEPT" ? "cat '" + kept + "'" : std::string("echo \"") + c.getAnswer + "\"";
        // The stub exits 0 every time, so only the read-back can tell the cases apart; a set saves
        // its fourth argument quoted as get would print it.
        TestEnv::WriteFile(bin + "/gsettings",
                           "#!/bin/sh\n"
                           "if [ \"$1\" = set ] && [ \"$3\" = picture-uri ]; then printf \"'%s'\\n\" \"$4\" > '" + kept + "'; fi\n"
                           "if [ \"$1\" = get ]; then " + answer + "; fi\n"
                           "exit 0\n");
        ::chmod((bin + "/gsettings").c_str(), 0755);
        // Putting the stub's directory first on PATH makes TDesktopLinux run it instead of any
        // installed tool of that name.
        ScopedEnv path("PATH", (bin + ":/usr/bin:/bin").c_str());
        TDesktopLinux desktop;
        EXPECT_EQ(desktop.SetWallpaper(picture), c.set);
    }
}

TEST(Desktop, HeadlessRunsGetTheRecorder) {
    {
        ScopedEnv headless("KV_HEADLESS", "1");
        // Reload makes the settings reread KV_HEADLESS after the change.
        GX50::THeadlessSettings::Reload();
        // Resetting the instance makes GetInstance choose again under the headless setting.
        TDesktop::SetInstance(nullptr);
        EXPECT_NE(dynamic_cast<TDesktopRecorder*>(TDesktop::GetInstance()), nullptr);
        // Resetting again keeps the recorder from leaking into later tests.
        TDesktop::SetInstance(nullptr);
    }
    // Rereading after the environment is restored returns the settings to their earlier state.
    GX50::THeadlessSettings::Reload();
}

} // namespace
