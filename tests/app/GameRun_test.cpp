// The game program's run of the demo (demo/), headless and in this process: the main loop with
// the application's callbacks, the demo's replay, a first run with no preferences.
#include "app/RunApplication.h"
#include "app/cApplication.h"

#include "AppTestSupport.h"
#include "core/cPrefs.h"
#include "core/XmlHelpers.h"
#include "core/cSaveDocument.h"
#include "framework/TDesktopLinux.h"
#include "framework/TFile.h"
#include "framework/TPrefsDB.h"
#include "framework/THeadlessSettings.h"
#include "framework/TPathResolver.h"
#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "framework/TTexture.h"
#include "framework/TUserFolderLock.h"
#include "framework/kvWriteDbg.h"
#include "scene/cController.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every file below folder with its contents, by path.
std::map<std::string, std::string> FolderContents(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().string()] = TestEnv::ReadFile(entry.path().string());
    return files;
}

// The files that differ between two FolderContents, or that only one of them has.
std::vector<std::string> ChangedFiles(const std::map<std::string, std::string>& before,
                                      const std::map<std::string, std::string>& after) {
    std::vector<std::string> changed;
    for (const auto& [path, contents] : after)
        if (auto it = before.find(path); it == before.end() || it->second != contents) changed.push_back(path);
    for (const auto& [path, contents] : before)
        if (!after.count(path)) changed.push_back(path);
    return changed;
}

// A process of its own that holds the user folder, as a running game does, until Kill (or the
// end of the test) kills it with SIGKILL.
class FolderHolder {
public:
    explicit FolderHolder(const std::string& folder) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            GX50::TUserFolderLock lock;
            const char answer = lock.Acquire(folder) == GX50::TUserFolderLock::kAcquired ? 1 : 0;
            (void)!::write(ready[1], &answer, 1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char answer = 0;
        const bool held = pid > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 1;
        ::close(ready[0]);
        mPid = pid;
        if (!held) Kill();
    }
    ~FolderHolder() { Kill(); }
    bool Holds() const { return mPid > 0; }
    void Kill() {
        if (mPid <= 0) return;
        ::kill(mPid, SIGKILL);
        ::waitpid(mPid, nullptr, 0);
        mPid = -1;
    }

private:
    pid_t mPid = -1;
};

class GameRun : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        demo = TestEnv::DataDir() + "/../../demo";
        GX50::TPathResolver::SetGameFolder(demo);
        for (const char* file : {"/prefsdb.dat", "/prefsdb.dat.prev"})
            std::filesystem::remove(TestEnv::UserDir() + file);
    }
    void TearDown() override {
        for (const char* name : {"KV_FIXED_FRAME_MS", "KV_FRAME_LIMIT", "KV_REPLAY_FILE", "KV_SCREENSHOT", "KV_SCREENSHOT_FRAME"})
            ::unsetenv(name);
        GX50::THeadlessSettings::Reload();
        GX50::TPathResolver::SetGameFolder(TestEnv::DataDir());
        cController::OpenPool();  // the shutdown closed it
        for (const char* file : {"/prefsdb.dat", "/prefsdb.dat.prev"})
            std::filesystem::remove(TestEnv::UserDir() + file);
        AppTest::TearDown();
    }

    // Runs the program for frames frames with the replay; returns its exit code. The screenshot
    // is of frame shotFrame (0: the last).
    int Run(unsigned frames, const std::string& replay, const std::string& shot = "user:demo_run.png",
            unsigned shotFrame = 0) {
        ::setenv("KV_FIXED_FRAME_MS", "16", 1);
        ::setenv("KV_FRAME_LIMIT", std::to_string(frames).c_str(), 1);
        ::setenv("KV_REPLAY_FILE", replay.c_str(), 1);
        ::setenv("KV_SCREENSHOT", shot.c_str(), 1);
        ::setenv("KV_SCREENSHOT_FRAME", std::to_string(shotFrame).c_str(), 1);
        GX50::THeadlessSettings::Reload();
        cApplication application;
        return RunApplication(nullptr, nullptr, "", 1);
    }

    // Puts back the user folder, the running game version and the disk's room.
    struct RestoreUserFolder {
        std::string version = GX50::TPlatform::GetConfig(GX50::TPlatform::kGameVersion);
        ~RestoreUserFolder() {
            GX50::TFile::SimulateFullDiskAfter(-1);
            GX50::TPathResolver::SetUserFolder(TestEnv::UserDir());
            GX50::TPlatform::SetConfig(GX50::TPlatform::kGameVersion, version);
        }
    };
    // Ada's profile in the current user folder, playing in a window as demo/replay_continue.txt
    // expects, saved saves times by the demo's own version (made the running one, as the start
    // checks the file against it).
    static void WriteAda(int saves) {
        stXmlDoc config;
        XmlLoadDocument(&config, "assets/config.xml");
        std::string version;
        ASSERT_TRUE(config.loaded && XmlAttrString(XmlFindPath(config.document, "root/project"), "version", &version));
        XmlFreeDocument(&config);
        GX50::TPlatform::SetConfig(GX50::TPlatform::kGameVersion, version);
        cPrefs prefs;
        prefs.Load();
        prefs.CreateProfile("Ada");
        prefs.SetFullscreenMode(false);
        for (int i = 0; i < saves; ++i) ASSERT_TRUE(prefs.Save());
    }

    // The states switched to, in order, from the log.
    static std::vector<std::string> StateSwitches(const std::vector<std::string>& lines) {
        std::vector<std::string> switches;
        const std::string prefix = "State switch: \"";
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0 && line.size() > prefix.size())
                switches.push_back(line.substr(prefix.size(), line.size() - prefix.size() - 1));
        return switches;
    }

    std::string demo;
};

TEST_F(GameRun, DemoReplayGoesFromTheSplashScreensThroughLoadingIntoTheHall) {
    LogCapture log;
    EXPECT_EQ(Run(405, demo + "/replay.txt"), 0);

    // Fullscreen on the desktop first (the option's default), then the window after Alt+Enter.
    const auto& lines = log.Lines();
    const auto fullscreen = std::find(lines.begin(), lines.end(), "Display mode 1024x768 set!");
    const auto window = std::find(lines.begin(), lines.end(), "Display mode 800x600 set!");
    ASSERT_NE(fullscreen, lines.end());
    ASSERT_NE(window, lines.end());
    EXPECT_LT(fullscreen, window);
    EXPECT_FALSE(log.Contains("Can't load location"));

    // Splash screens, loading, the main menu, then the play state for the hall.
    EXPECT_EQ(StateSwitches(lines), (std::vector<std::string>{"splash_screen", "loading", "main_menu", "play"}));

    // The last frame shows the pause panel's frame over the hall, whose wall shows dimmed
    // around it.
    auto shot = GX50::TTexture::Get("user:demo_run.png");
    ASSERT_TRUE(shot);
    EXPECT_TRUE(DisplayTest::Near(DisplayTest::PixelOf(*shot, 232, 300), DisplayTest::Argb(255, 235, 220, 180), 6))
        << std::hex << DisplayTest::PixelOf(*shot, 232, 300);
    auto hall = GX50::TTexture::Get("locations/hall/hall_bg.png");
    ASSERT_TRUE(hall);
    const uint32_t wall = DisplayTest::PixelOf(*hall, 580, 40);
    auto dimmed = [](uint32_t colour, int shift, int dim) {
        return int(((colour >> shift) & 0xFF) * (255 - 170) / 255.0 + dim * 170 / 255.0 + 0.5);
    };
    EXPECT_TRUE(DisplayTest::Near(DisplayTest::PixelOf(*shot, 580, 40),
                                  DisplayTest::Argb(255, dimmed(wall, 16, 10), dimmed(wall, 8, 12), dimmed(wall, 0, 20)), 8))
        << std::hex << DisplayTest::PixelOf(*shot, 580, 40) << " " << wall;

    // The demo names no publisher page: quitting it opens no browser.
    EXPECT_TRUE(std::none_of(desktop->GetCalls().begin(), desktop->GetCalls().end(),
                             [](const std::string& call) { return call.rfind("OpenBrowser", 0) == 0; }));
    EXPECT_EQ(CountCalls("InhibitScreenSaver"), 1u);
    EXPECT_EQ(CountCalls("RestoreScreenSaver"), 1u);
}

// The hall's cabinet branches on the lamp's glow being visible: lamplight falls on it only when
// it is looked at with the lamp lit. (144, 298) is on the cabinet's top rail.
TEST_F(GameRun, TheCabinetIsLitOnlyWhenLookedAtWhileTheLampsGlowShows) {
    const struct {
        const char* name;
        const char* replay;
        bool lit;
    } cases[] = {
        {"dark", "260 move 144 298\n263 down 144 298\n265 up 144 298\n", false},
        {"lit", "260 move 505 290\n263 down 505 290\n265 up 505 290\n"
                "280 move 144 298\n282 down 144 298\n284 up 144 298\n", true},
    };
    // Past the splash screens, the loading screen and the main menu (a name for the new profile,
    // then Play) into the hall.
    const std::string intoTheHall = "1 fullscreen\n30 down 400 300\n32 up 400 300\n"
                                    "178 text Ada\n180 keydown Enter\n182 keyup Enter\n"
                                    "195 move 400 400\n198 down 400 400\n200 up 400 400\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* file : {"/prefsdb.dat", "/prefsdb.dat.prev"})  // each run a first run
            std::filesystem::remove(TestEnv::UserDir() + file);
        const std::string replay = TestEnv::UserDir() + "/cabinet_" + c.name + ".txt";
        TestEnv::WriteFile(replay, intoTheHall + c.replay);
        const std::string shot = std::string("user:cabinet_") + c.name + ".png";
        ASSERT_EQ(Run(320, replay, shot), 0);
        auto picture = GX50::TTexture::Get(shot);
        ASSERT_TRUE(picture);
        const uint32_t rail = DisplayTest::PixelOf(*picture, 144, 298);
        if (c.lit)
            EXPECT_GT((rail >> 16) & 0xFF, 200u) << std::hex << rail;
        else
            EXPECT_TRUE(DisplayTest::Near(rail, DisplayTest::Argb(255, 120, 78, 42), 6)) << std::hex << rail;
    }
}

// Two runs with one user folder: the first, from an empty folder, makes a profile in the main
// menu, plays into the garden and quits; the second starts with that profile and Play continues
// in the garden.
TEST_F(GameRun, ASecondRunContinuesTheFirstRunsProfileWhereItStopped) {
    {
        LogCapture log;
        ASSERT_EQ(Run(310, demo + "/replay_profile.txt"), 0);
        EXPECT_EQ(StateSwitches(log.Lines()), (std::vector<std::string>{"splash_screen", "loading", "main_menu", "play"}));
    }
    // The file the first run wrote is trusted and holds the typed profile and its saved game.
    {
        cPrefs prefs;
        prefs.Load();
        ASSERT_TRUE(prefs.IsFileValid());
        ASSERT_EQ(prefs.GetDatabase()->GetNumUsers(), 1);
        EXPECT_EQ(prefs.GetCurrentProfileName(), "Ada");
        EXPECT_EQ(prefs.GetDatabase()->GetInt("save", 0), 1);
        cSaveDocument controller;
        ASSERT_TRUE(prefs.LoadDocument("game_controller", &controller));
        std::string location;
        EXPECT_TRUE(controller.GetString("current_location", &location));
        EXPECT_EQ(location, "garden");
    }

    LogCapture log;
    ASSERT_EQ(Run(310, demo + "/replay_continue.txt", "user:continue_end.png"), 0);
    const auto& lines = log.Lines();
    // Ada's profile keeps the window she played in: no fullscreen mode on the way.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Display mode 1024x768 set!"), 0);
    // The menu asked for no name: the new-player dialog's Ok lies over Play, and the click
    // reached Play.
    EXPECT_EQ(StateSwitches(lines), (std::vector<std::string>{"splash_screen", "loading", "main_menu", "play"}));
    EXPECT_FALSE(log.Contains("ProfileNew"));
    // Play went on in the garden, the location of the save.
    auto end = GX50::TTexture::Get("user:continue_end.png");
    auto garden = GX50::TTexture::Get("locations/garden/garden_bg.png");
    ASSERT_TRUE(end && garden);
    EXPECT_TRUE(DisplayTest::Near(DisplayTest::PixelOf(*end, 330, 200), DisplayTest::PixelOf(*garden, 330, 200), 6))
        << std::hex << DisplayTest::PixelOf(*end, 330, 200);
    cPrefs prefs;
    prefs.Load();
    EXPECT_EQ(prefs.GetDatabase()->GetNumUsers(), 1);
}

// The in-game menu (demo/replay_menu.txt): opened in the garden by the interface's menu button, its
// options dialog turns the music down, and Main menu saves and leaves for the title, whose Play
// continues in the garden.
TEST_F(GameRun, TheInGameMenuChangesAnOptionAndLeavesForTheTitleWherePlayContinues) {
    LogCapture log;
    ASSERT_EQ(Run(600, demo + "/replay_menu.txt", "user:menu_end.png"), 0);
    EXPECT_EQ(StateSwitches(log.Lines()),
              (std::vector<std::string>{"splash_screen", "loading", "main_menu", "play", "main_menu", "play"}));
    cPrefs prefs;
    prefs.Load();
    ASSERT_TRUE(prefs.IsFileValid());
    stOptions options;
    prefs.GetOptions(&options);
    EXPECT_EQ(options.music_volume, 11);  // the knob let go 30 pixels into the track
    EXPECT_EQ(options.sfx_volume, stOptions().sfx_volume);
    // Play went on in the garden, the location saved by the menu.
    auto end = GX50::TTexture::Get("user:menu_end.png");
    auto garden = GX50::TTexture::Get("locations/garden/garden_bg.png");
    ASSERT_TRUE(end && garden);
    EXPECT_TRUE(DisplayTest::Near(DisplayTest::PixelOf(*end, 330, 200), DisplayTest::PixelOf(*garden, 330, 200), 6))
        << std::hex << DisplayTest::PixelOf(*end, 330, 200);
}

// The board below the cellar (demo/replay_board_menu.txt), left for the title by the in-game
// menu and continued by Play: its back arrow leads to the cellar, where the game then ends.
TEST_F(GameRun, TheBoardContinuedFromTheTitleLeadsBackToTheCellar) {
    LogCapture log;
    ASSERT_EQ(Run(760, demo + "/replay_board_menu.txt"), 0);
    EXPECT_EQ(StateSwitches(log.Lines()), (std::vector<std::string>{"splash_screen", "loading", "main_menu", "play",
                                                                     "matchthree", "main_menu", "matchthree", "play"}));
    cPrefs prefs;
    prefs.Load();
    cSaveDocument controller;
    ASSERT_TRUE(prefs.LoadDocument("game_controller", &controller));
    std::string location;
    EXPECT_TRUE(controller.GetString("current_location", &location));
    EXPECT_EQ(location, "cellar");
}

// The sliding-block lock solved by dragging in fullscreen, where the 800 x 600 picture is drawn
// 1.28 times larger on the 1024 x 768 desktop. The pointer lands on the desktop pixel nearest
// each game point (as a person or play-on-x points at it); the drags of the demo's solution
// (demo/replay_lock.txt) open the lock, as they do in the window.
TEST_F(GameRun, DraggingInTheScaledFullscreenPictureOpensTheLock) {
    const double scale = 1024.0 / 800.0;
    auto line = [scale](unsigned frame, const char* event, int x, int y) {
        return std::to_string(frame) + " " + event + " " + std::to_string(std::lround(x * scale)) + " " +
               std::to_string(std::lround(y * scale)) + "\n";
    };
    auto click = [&](unsigned f, int x, int y) {
        return line(f, "move", x, y) + line(f + 3, "down", x, y) + line(f + 5, "up", x, y);
    };
    // Eight steps three frames apart, as the player drags.
    auto drag = [&](unsigned f, int x1, int y1, int x2, int y2) {
        std::string s = line(f, "move", x1, y1) + line(f + 3, "down", x1, y1);
        for (int i = 1; i <= 8; ++i) s += line(f + 3 + 3 * unsigned(i), "move", x1 + (x2 - x1) * i / 8, y1 + (y2 - y1) * i / 8);
        return s + line(f + 30, "up", x2, y2);
    };
    // No Alt+Enter: the game stays in fullscreen. Past the cards and the main menu into the hall,
    // to the garden, to the box with the lock, and the four drags.
    const std::string script = "30 down 512 384\n32 up 512 384\n178 text Ada\n180 keydown Enter\n182 keyup Enter\n" +
                               click(195, 400, 400) + click(240, 680, 300) + click(330, 660, 150) +
                               drag(420, 430, 360, 310, 360) + drag(460, 400, 200, 400, 320) +
                               drag(500, 460, 270, 460, 330) + drag(540, 310, 240, 430, 240);
    const std::string replay = TestEnv::UserDir() + "/lock_fullscreen.txt";
    TestEnv::WriteFile(replay, script);
    LogCapture log;
    ASSERT_EQ(Run(760, replay, "user:lock_fullscreen.png"), 0);
    const auto& lines = log.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Display mode 800x600 set!"), 0);
    // The lock opened and, its word shown, sent the player back to the garden's play state.
    EXPECT_EQ(StateSwitches(lines), (std::vector<std::string>{"splash_screen", "loading", "main_menu", "play",
                                                              "minigame_devilslock", "play"}));
}

// The extras page of the menu puts the second wallpaper on the (recorded) desktop, plainly and
// with a calendar page, copied into the run's Documents folder; then the credits roll.
TEST_F(GameRun, TheExtrasSetAWallpaperAndTheCreditsRoll) {
    const std::string documents = TestEnv::MakeTempDir("run_documents");
    ::setenv("KV_DOCUMENTS_DIR", documents.c_str(), 1);
    LogCapture log;
    const int code = Run(700, demo + "/replay_extras.txt", "user:extras_run.png");
    ::unsetenv("KV_DOCUMENTS_DIR");
    ASSERT_EQ(code, 0);
    EXPECT_EQ(StateSwitches(log.Lines()), (std::vector<std::string>{"splash_screen", "loading", "main_menu", "credits"}));
    const std::string copy = documents + "/" + GameFolderName() + "/Wallpapers/d2.jpg";
    EXPECT_EQ(CountCalls("SetWallpaper " + copy), 2u);
    ASSERT_TRUE(std::filesystem::exists(copy));
    // The second copy is the calendar page over the picture, not the picture itself.
    EXPECT_NE(TestEnv::ReadFile(copy), TestEnv::ReadFile(demo + "/assets/extras/wp/2.jpg"));
    EXPECT_FALSE(std::filesystem::exists(TestEnv::UserDir() + "/d2.jpg"));

    // The credits' text has risen into the screen over the dark sky.
    auto shot = GX50::TTexture::Get("user:extras_run.png");
    ASSERT_TRUE(shot);
    int bright = 0;
    for (unsigned y = 0; y < 520; y += 2)
        for (unsigned x = 150; x < 650; x += 2) bright += ((DisplayTest::PixelOf(*shot, x, y) >> 8) & 0xFF) > 150 ? 1 : 0;
    EXPECT_GT(bright, 100);
}

// A game whose publisher settings name a page (a copy of the demo that names one) asks for it
// once, when it ends; a headless run only records it.
TEST_F(GameRun, AGameThatNamesAPublisherPageOpensItOnceAtTheEnd) {
    const std::string game = TestEnv::MakeTempDir("publisher_game");
    std::filesystem::copy(demo, game, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    TestEnv::WriteFile(game + "/publisher_settings.xml", "<settings url=\"https://example.org/more-games\"/>");
    GX50::TPathResolver::SetGameFolder(game);
    ASSERT_EQ(Run(60, demo + "/replay.txt"), 0);
    EXPECT_EQ(CountCalls("OpenBrowser https://example.org/more-games"), 1u);
    std::filesystem::remove_all(game);
}

// Two copies of the game on one user folder would overwrite each other's progress: while a game
// holds the folder, a second start tells the player and ends without writing anything there (the
// first game's save and log stay as they are). The lock of a game killed with SIGKILL goes with
// its process: the next start runs.
TEST_F(GameRun, ASecondStartOnAHeldUserFolderRefusesAndAKilledGamesLockBlocksNothing) {
    const std::string folder = TestEnv::MakeTempDir("held_user");
    GX50::TPathResolver::SetUserFolder(folder);
    struct Restore {
        ~Restore() { GX50::TPathResolver::SetUserFolder(TestEnv::UserDir()); }
    } restore;
    ASSERT_EQ(Run(310, demo + "/replay_profile.txt"), 0);
    ASSERT_TRUE(std::filesystem::exists(folder + "/prefsdb.dat"));
    ASSERT_TRUE(std::filesystem::exists(folder + "/debug.log"));

    FolderHolder first(folder);
    ASSERT_TRUE(first.Holds());
    const auto before = FolderContents(folder);
    desktop->ClearCalls();
    {
        LogCapture log;
        EXPECT_EQ(Run(310, demo + "/replay_continue.txt", "user:second_start.png"), 1);
        EXPECT_TRUE(StateSwitches(log.Lines()).empty());
    }
    EXPECT_EQ(ChangedFiles(before, FolderContents(folder)), std::vector<std::string>{});
    ASSERT_EQ(desktop->GetCalls().size(), 1u);
    EXPECT_EQ(desktop->GetCalls()[0].rfind("ErrorBox ", 0), 0u) << desktop->GetCalls()[0];
    EXPECT_NE(desktop->GetCalls()[0].find("already running"), std::string::npos) << desktop->GetCalls()[0];
    EXPECT_NE(desktop->GetCalls()[0].find(folder), std::string::npos) << desktop->GetCalls()[0];

    first.Kill();
    ASSERT_TRUE(std::filesystem::exists(folder + "/" + GX50::TUserFolderLock::kFileName));
    LogCapture log;
    EXPECT_EQ(Run(60, demo + "/replay.txt"), 0);
    EXPECT_EQ(StateSwitches(log.Lines()), (std::vector<std::string>{"splash_screen"}));
    // This run's log replaced the first game's.
    EXPECT_NE(TestEnv::ReadFile(folder + "/debug.log"), before.at(folder + "/debug.log"));
}

// The "already running" box is as wide as its longest line: the folder stands on a line of its
// own and the sentences around it are short, so that the box fits a screen 800 pixels wide. So
// it is with the demo's text and with the built-in one of a game that has none.
TEST_F(GameRun, TheAlreadyRunningBoxPutsTheFolderOnALineOfItsOwn) {
    const std::string folder = TestEnv::MakeTempDir("held_user_box");
    GX50::TPathResolver::SetUserFolder(folder);
    struct Restore {
        ~Restore() { GX50::TPathResolver::SetUserFolder(TestEnv::UserDir()); }
    } restore;
    FolderHolder first(folder);
    ASSERT_TRUE(first.Holds());
    const std::string bare = TestEnv::MakeTempDir("game_without_strings");
    TestEnv::WriteFile(bare + "/assets/strings.xml", "<strings/>");
    for (const std::string& game : {demo, bare}) {
        SCOPED_TRACE(game);
        GX50::TPathResolver::SetGameFolder(game);
        GX50::TPlatform::GetStringTable()->Load("strings.xml", "english");
        desktop->ClearCalls();
        EXPECT_EQ(Run(10, demo + "/replay.txt"), 1);
        ASSERT_EQ(desktop->GetCalls().size(), 1u);
        const std::string& call = desktop->GetCalls()[0];
        ASSERT_EQ(call.rfind("ErrorBox ", 0), 0u) << call;
        // "ErrorBox <title>: <text>"
        std::vector<std::string> lines;
        std::string line;
        for (char c : call.substr(call.find(": ") + 2)) {
            if (c != '\n') line += c;
            else lines.push_back(std::exchange(line, std::string()));
        }
        lines.push_back(line);
        ASSERT_GE(lines.size(), 2u) << call;
        EXPECT_NE(lines[0].find("already running"), std::string::npos) << call;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), folder), 1) << call;
        for (const std::string& l : lines)
            if (l != folder) {
                EXPECT_LE(l.size(), 60u) << l;
            }
    }
    GX50::TPathResolver::SetGameFolder(demo);
    GX50::TPlatform::GetStringTable()->Load("strings.xml", "english");
}

// A fault of the user folder, made in the folder given with Ada's bytes, and what the player
// is told of it.
enum class Told { kSaveFailed, kEarlierCopy, kSetAside, kFolderInPlace };
enum class FaultyFolder { kFolder, kFileInItsPlace, kFullDisk };
struct stFolderFault {
    const char* name;
    FaultyFolder folder;
    void (*make)(const std::string& dir, const std::string& ada);
    const char* replay;
    Told told;
    const char* kept;  // the file named (set aside, or standing in the way)
    // Why the save at the game's end fails too, as its own box says (null: it works).
    const char* endCause = nullptr;
};
class GameRunFaultyFolder : public GameRun, public ::testing::WithParamInterface<stFolderFault> {};

// Files set aside by earlier starts, each of which must stay as it is.
const std::map<std::string, std::string> kEarlierAside = {{"prefsdb.dat.bak", "an earlier backup"},
                                                          {"prefsdb.dat.corrupt", "an earlier damaged file"},
                                                          {"prefsdb.dat.prev.dropped", "an earlier copy"}};

// The preferences files of a folder (the log and the screenshot change on every run).
std::map<std::string, std::string> PrefsFiles(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& [path, contents] : FolderContents(folder))
        if (path.find("/prefsdb") != std::string::npos) files[path] = contents;
    return files;
}

// A user folder that goes wrong under the player: a folder where the preferences file should
// be, no folder at all, a full disk, a stored size off by one, both copies damaged. The game
// runs on in each, and the player hears of each once: a save that fails with the folder, a
// folder in the file's place at the start (which also says that saves fail until it goes), a
// start that read an earlier copy or found no usable one with the file it kept; and where the
// save at the game's end fails as well, once more as the game closes. Every file set aside
// earlier stays byte for byte.
TEST_P(GameRunFaultyFolder, AUserFolderThatFailsIsToldToThePlayerAndWhatWasSetAsideStays) {
    const stFolderFault& c = GetParam();
    // Ada's profile, playing in a window as demo/replay_continue.txt expects.
    const std::string first = TestEnv::MakeTempDir("prefs_first");
    GX50::TPathResolver::SetUserFolder(first);
    RestoreUserFolder restore;
    ASSERT_NO_FATAL_FAILURE(WriteAda(1));
    const std::string ada = TestEnv::ReadFile(first + "/prefsdb.dat");

    const std::string folder = TestEnv::MakeTempDir("prefs_fault");
    if (c.folder == FaultyFolder::kFileInItsPlace) {
        std::filesystem::remove_all(folder);
        TestEnv::WriteFile(folder, "a file, not a folder");
    } else {
        for (const auto& [name, text] : kEarlierAside) TestEnv::WriteFile(folder + "/" + name, text);
    }
    GX50::TPathResolver::SetUserFolder(folder);
    ASSERT_NO_FATAL_FAILURE(c.make(folder, ada));
    const bool isFolder = c.folder != FaultyFolder::kFileInItsPlace;
    const auto before = isFolder ? PrefsFiles(folder) : std::map<std::string, std::string>();
    desktop->ClearCalls();
    LogCapture log;
    if (c.folder == FaultyFolder::kFullDisk) GX50::TFile::SimulateFullDiskAfter(16);
    EXPECT_EQ(Run(310, demo + c.replay, "user:fault_end.png"), 0);
    GX50::TFile::SimulateFullDiskAfter(-1);

    std::vector<std::string> boxes;
    for (const std::string& call : desktop->GetCalls())
        if (call.rfind("ErrorBox ", 0) == 0) boxes.push_back(call);
    // A save that fails at the end is told again, in the end's words, with its cause.
    ASSERT_EQ(boxes.size(), c.endCause ? 2u : 1u) << (boxes.empty() ? std::string() : boxes.back());
    if (c.endCause) {
        EXPECT_NE(boxes[1].find("The game closes, and your progress could not be saved in the player folder\n" +
                                folder + "\nCause: " + c.endCause + ".\n"),
                  std::string::npos)
            << boxes[1];
    }
    const char* fragment = c.told == Told::kSaveFailed      ? "could not be saved"
                           : c.told == Told::kEarlierCopy   ? "before their last save"
                           : c.told == Told::kFolderInPlace ? "a folder stands where their file belongs"
                                                            : "set aside";
    EXPECT_NE(boxes[0].find(fragment), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(c.kept ? folder + c.kept : folder), std::string::npos) << boxes[0];
    // The game went on into play: with Ada's profile where one was left (demo/replay_continue.txt
    // types no name, and the name dialog's Ok lies over Play), else with the name typed.
    EXPECT_EQ(StateSwitches(log.Lines()), (std::vector<std::string>{"splash_screen", "loading", "main_menu", "play"}));

    if (!isFolder) {
        EXPECT_EQ(TestEnv::ReadFile(folder), "a file, not a folder");
    } else {
        const auto after = PrefsFiles(folder);
        for (const auto& [name, text] : kEarlierAside) EXPECT_EQ(TestEnv::ReadFile(folder + "/" + name), text) << name;
        // What this start set aside is still there as it was.
        if (c.told == Told::kSetAside) {
            EXPECT_EQ(after.at(folder + c.kept), before.at(folder + "/prefsdb.dat"));
        }
        if (c.told == Told::kEarlierCopy) {
            EXPECT_EQ(TestEnv::ReadFile(folder + c.kept), before.at(folder + "/prefsdb.dat"));
        }
        // Failed writes leave the files they found as they were.
        if (c.told == Told::kSaveFailed || c.told == Told::kFolderInPlace) {
            EXPECT_EQ(ChangedFiles(before, after), std::vector<std::string>{});
        }
    }
    std::filesystem::remove_all(folder);
}
INSTANTIATE_TEST_SUITE_P(
    Faults, GameRunFaultyFolder,
    ::testing::Values(
        stFolderFault{"AFolderInPlaceOfTheFile", FaultyFolder::kFolder,
                      [](const std::string& dir, const std::string& ada) {
                          std::filesystem::create_directory(dir + "/prefsdb.dat");
                          TestEnv::WriteFile(dir + "/prefsdb.dat/inside.txt", "not the game's");
                          TestEnv::WriteFile(dir + "/prefsdb.dat.prev", ada);
                      },
                      "/replay_continue.txt", Told::kFolderInPlace, "/prefsdb.dat",
                      "a folder standing where its file prefsdb.dat belongs"},
        stFolderFault{"AFileInPlaceOfTheFolder", FaultyFolder::kFileInItsPlace,
                      [](const std::string&, const std::string&) {}, "/replay_profile.txt", Told::kSaveFailed,
                      nullptr, "no such folder"},
        stFolderFault{"AFullDisk", FaultyFolder::kFullDisk,
                      [](const std::string& dir, const std::string& ada) {
                          TestEnv::WriteFile(dir + "/prefsdb.dat", ada);
                          TestEnv::WriteFile(dir + "/prefsdb.dat.prev", ada);
                      },
                      "/replay_continue.txt", Told::kSaveFailed, nullptr, "no room left on its disk"},
        stFolderFault{"AStoredSizeOneTooLargeBesideAGoodCopy", FaultyFolder::kFolder,
                      [](const std::string& dir, const std::string& ada) {
                          TestEnv::WriteFile(dir + "/prefsdb.dat", ada);
                          GX50::TPrefsDB db(true);
                          db.SetInt("prefsdb_size", db.GetInt("prefsdb_size", 0, -1) + 1, -1);
                          ASSERT_TRUE(db.SavePrefs());
                          TestEnv::WriteFile(dir + "/prefsdb.dat.prev", ada);
                      },
                      "/replay_continue.txt", Told::kEarlierCopy, "/prefsdb.dat.bak2"},
        stFolderFault{"BothCopiesDamaged", FaultyFolder::kFolder,
                      [](const std::string& dir, const std::string& ada) {
                          TestEnv::WriteFile(dir + "/prefsdb.dat", ada.substr(0, ada.size() / 2));
                          TestEnv::WriteFile(dir + "/prefsdb.dat.prev", "not a database");
                      },
                      "/replay_profile.txt", Told::kSetAside, "/prefsdb.dat.corrupt2"}),
    [](const ::testing::TestParamInfo<stFolderFault>& info) { return std::string(info.param.name); });

// How each start after the damage ends.
enum class StartEnd { kKilledAtTheTitle, kEverySaveFails, kQuitsAtTheTitle, kPlays };
struct stLaterStarts {
    const char* name;
    std::vector<StartEnd> starts;
};
class GameRunAfterARecovery : public GameRun, public ::testing::WithParamInterface<stLaterStarts> {};

// A start that found "prefsdb.dat" damaged reads the players from "prefsdb.dat.prev", and says so
// naming the damaged file kept. That start then ends before any save (killed at the title) or
// with every save failing (a full disk), and the next starts still have the players: one that
// plays on, and one that quits from the title before a third start. A kill is taken as the files on disk at the moment the title came up:
// every write is atomic, so that is what a SIGKILL there leaves.
TEST_P(GameRunAfterARecovery, AUserFolderThatFailsAfterARecoveryKeepsThePlayersAtEveryLaterStart) {
    const std::vector<StartEnd>& starts = GetParam().starts;  // after the damage, in order
    const std::string maker = TestEnv::MakeTempDir("prefs_recovered_first");
    GX50::TPathResolver::SetUserFolder(maker);
    RestoreUserFolder restore;
    // Saved twice, so that the previous copy is a good one of her.
    ASSERT_NO_FATAL_FAILURE(WriteAda(2));
    const std::string ada = TestEnv::ReadFile(maker + "/prefsdb.dat");
    ASSERT_EQ(TestEnv::ReadFile(maker + "/prefsdb.dat.prev"), ada);
    std::string damaged = ada;
    damaged[damaged.size() / 2] ^= 0x10;

    // Play as in demo/replay_continue.txt, but Quit on the title instead of Play.
    const std::string quitReplay = maker + "/replay_quit.txt";
    TestEnv::WriteFile(quitReplay,
                       "30 down 400 300\n32 up 400 300\n195 move 400 544\n198 down 400 544\n200 up 400 544\n");

    // The players of the main file, read without touching anything on disk.
    const auto playersOnDisk = [] {
        GX50::TPrefsDB copy(false);
        std::vector<std::string> names;
        if (copy.ReadFrom("user:prefsdb.dat"))
            for (int i = 0; i < copy.GetNumUsers(); ++i) names.push_back(copy.GetStr("name", "", i));
        return names;
    };
    const std::vector<std::string> justAda = {"Ada"};
    const std::string folder = TestEnv::MakeTempDir("prefs_recovered");
    GX50::TPathResolver::SetUserFolder(folder);
    TestEnv::WriteFile(folder + "/prefsdb.dat", damaged);
    TestEnv::WriteFile(folder + "/prefsdb.dat.prev", ada);
    for (size_t n = 0; n < starts.size(); ++n) {
        const StartEnd end = starts[n];
        SCOPED_TRACE("start " + std::to_string(n + 1));
        std::map<std::string, std::string> atTheTitle;
        const int sink = GX50::AddLogSink([&](const std::string& line) {
            if (end == StartEnd::kKilledAtTheTitle && line == "State switch: \"main_menu\"" && atTheTitle.empty())
                atTheTitle = PrefsFiles(folder);
        });
        desktop->ClearCalls();
        LogCapture log;
        if (end == StartEnd::kEverySaveFails) GX50::TFile::SimulateFullDiskAfter(16);
        // A start killed at the title runs only until the title is up.
        const unsigned frames = end == StartEnd::kKilledAtTheTitle ? 190 : 310;
        const std::string replay = end == StartEnd::kQuitsAtTheTitle ? quitReplay : demo + "/replay_continue.txt";
        EXPECT_EQ(Run(frames, replay, "user:start_end.png"), 0);
        GX50::TFile::SimulateFullDiskAfter(-1);
        GX50::RemoveLogSink(sink);

        std::vector<std::string> boxes;
        for (const std::string& call : desktop->GetCalls())
            if (call.rfind("ErrorBox ", 0) == 0) boxes.push_back(call);
        // The start after the damage names the damaged file kept; one after a start whose
        // saves all failed finds the file missing (its copy never went back in place); a
        // start whose saves fail says so once in play, and again as the game closes (the last
        // save of the run).
        std::vector<std::string> told;
        if (n == 0) told.push_back("set aside as\n" + folder + "/prefsdb.dat.corrupt\n");
        else if (starts[n - 1] == StartEnd::kEverySaveFails) told.push_back("is missing from the player folder\n" + folder + "\n");
        const size_t recoveries = told.size();
        if (end == StartEnd::kEverySaveFails) {
            told.push_back("The game goes on.");
            told.push_back("The game closes, and your progress could not be saved");
        }
        ASSERT_EQ(boxes.size(), told.size()) << (boxes.empty() ? std::string() : boxes.back());
        for (size_t i = 0; i < told.size(); ++i) {
            EXPECT_NE(boxes[i].find(told[i]), std::string::npos) << boxes[i];
            if (i < recoveries) {
                EXPECT_NE(boxes[i].find("The game starts with the copy from before their last save."),
                          std::string::npos)
                    << boxes[i];
            }
        }
        // Ada's game went on: the new-player dialog never came up.
        EXPECT_FALSE(log.Contains("ProfileNew"));
        EXPECT_EQ(StateSwitches(log.Lines()),
                  end == StartEnd::kQuitsAtTheTitle || end == StartEnd::kKilledAtTheTitle
                      ? (std::vector<std::string>{"splash_screen", "loading", "main_menu"})
                      : (std::vector<std::string>{"splash_screen", "loading", "main_menu", "play"}));
        if (end == StartEnd::kKilledAtTheTitle) {
            ASSERT_FALSE(atTheTitle.empty());
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                if (entry.path().filename().string().rfind("prefsdb", 0) == 0)
                    std::filesystem::remove(entry.path());
            for (const auto& [path, contents] : atTheTitle) TestEnv::WriteFile(path, contents);
            // The recovered copy was back in the file's place before the title came up.
            EXPECT_EQ(atTheTitle[folder + "/prefsdb.dat"], ada);
        }
        if (end != StartEnd::kEverySaveFails) {
            EXPECT_EQ(playersOnDisk(), justAda);
        }
        // What the damage set aside stays.
        EXPECT_EQ(TestEnv::ReadFile(folder + "/prefsdb.dat.corrupt"), damaged);
        if (HasFatalFailure()) return;
    }
    std::filesystem::remove_all(folder);
}
INSTANTIATE_TEST_SUITE_P(
    Starts, GameRunAfterARecovery,
    ::testing::Values(stLaterStarts{"KilledAtTheTitleThenAStart", {StartEnd::kKilledAtTheTitle, StartEnd::kPlays}},
                      stLaterStarts{"EverySaveFailingThenAStart", {StartEnd::kEverySaveFails, StartEnd::kPlays}},
                      stLaterStarts{"KilledAtTheTitleThenAQuitFromTheTitleThenAStart",
                                    {StartEnd::kKilledAtTheTitle, StartEnd::kQuitsAtTheTitle, StartEnd::kPlays}},
                      stLaterStarts{"EverySaveFailingThenAQuitFromTheTitleThenAStart",
                                    {StartEnd::kEverySaveFails, StartEnd::kQuitsAtTheTitle, StartEnd::kPlays}}),
    [](const ::testing::TestParamInfo<stLaterStarts>& info) { return std::string(info.param.name); });

// A desktop whose message boxes nobody answers, as when the player has left the machine. Each
// box stands open in a process of its own, as SDL's does, and the game waits for that process
// as SDL does. The box writes its text to a file, asks the game to end as a system shutdown does
// (SIGTERM) and stays open; one left open for fifteen seconds answers itself and says so in the
// file.
class UnansweredBoxes : public GX50::TDesktopLinux {
public:
    UnansweredBoxes(std::string file, bool soundDevice) : mFile(std::move(file)), mSoundDevice(soundDevice) {}
    bool HasSoundDevice() override { return mSoundDevice; }

protected:
    void PresentMessageBox(const std::string& title, const std::string& text, bool) override {
        std::string line = "box " + title + ": " + text + "\n";
        std::replace(line.begin(), line.end() - 1, '\n', ' ');
        const pid_t pid = ::fork();
        if (pid == 0) {
            Append(line);
            ::kill(::getppid(), SIGTERM);
            for (int i = 0; i < 15; ++i) ::sleep(1);
            Append("answered\n");
            ::_exit(0);
        }
        if (pid < 0) return;
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }

private:
    void Append(const std::string& text) const {
        const int fd = ::open(mFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return;
        (void)!::write(fd, text.data(), text.size());
        ::close(fd);
    }

    std::string mFile;
    bool mSoundDevice;
};

// SIGTERM (a system shutdown, a kill) ends the game while one of its message boxes stands open
// and nobody answers it: the box is closed and the game ends as at a quit, with the save at exit;
// a box the game would open after the request is not opened. So at every place a box opens:
// before the game starts (a second copy), while it starts (the command line's configuration, the
// sound device, the saved players), in play (a save that fails) and at the end (the save at exit
// failing after the request).
TEST_F(GameRun, ATerminationSignalEndsTheGameWhileAMessageBoxStandsOpen) {
    RestoreUserFolder restore;
    GX50::TPathResolver::SetUserFolder(TestEnv::MakeTempDir("sigterm_ada"));
    ASSERT_NO_FATAL_FAILURE(WriteAda(1));
    const std::string ada = TestEnv::ReadFile(GX50::TPathResolver::GetUserFolder() + "/prefsdb.dat");
    ASSERT_FALSE(ada.empty());
    // A copy of the demo whose streaming configuration does not parse.
    const std::string streaming = TestEnv::MakeTempDir("sigterm_streaming_game");
    std::filesystem::copy(demo, streaming,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    TestEnv::WriteFile(streaming + "/streaming_config.xml", "<root><UserInterfaceConfiguration");

    // What the user folder holds afterwards.
    enum Files { kUnchanged, kSavedAtExit, kDamagedSetAside, kPrefsUnchangedNoRoomMarked };
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;  // the user folder's files, in the folder given
        std::string game;
        const char* commandLine;
        bool soundDevice;
        long fullDiskAfter;  // bytes, or -1 for room enough
        const char* replay;
        int exitCode;
        std::vector<std::string> boxes;  // a piece of the text of each box opened, in order
        Files files;
    };
    const auto adaOnly = [&](const std::string& dir) { TestEnv::WriteFile(dir + "/prefsdb.dat", ada); };
    const std::string damaged = ada.substr(0, ada.size() / 2);
    const Case cases[] = {
        {"a second copy of the game", adaOnly, demo, "", true, -1, "/replay.txt", 1, {"already running"}, kUnchanged},
        {"a streaming configuration that does not parse", adaOnly, streaming, "-streaming", true, -1, "/replay.txt", 0,
         {"streaming_config.xml"}, kSavedAtExit},
        {"no sound device", adaOnly, demo, "", false, -1, "/replay.txt", 0, {"No sound device"}, kSavedAtExit},
        {"both copies of the players damaged",
         [&](const std::string& dir) {
             TestEnv::WriteFile(dir + "/prefsdb.dat", damaged);
             TestEnv::WriteFile(dir + "/prefsdb.dat.prev", "not a database");
         },
         demo, "", true, -1, "/replay.txt", 0, {"set aside"}, kDamagedSetAside},
        {"a save in play that fails", adaOnly, demo, "", true, 16, "/replay_continue.txt", 0, {"could not be saved"},
         kPrefsUnchangedNoRoomMarked},
        {"the save at exit failing after the request", adaOnly, demo, "", false, 16, "/replay.txt", 0,
         {"No sound device"}, kPrefsUnchangedNoRoomMarked},
    };
    // The preferences files among a folder's (the log and the screenshot change on every run).
    const auto prefsFiles = [](const std::map<std::string, std::string>& all) {
        std::map<std::string, std::string> files;
        for (const auto& [path, contents] : all)
            if (path.find("/prefsdb") != std::string::npos) files[path] = contents;
        return files;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = TestEnv::MakeTempDir("sigterm_user");
        GX50::TPathResolver::SetUserFolder(folder);
        GX50::TPathResolver::SetGameFolder(c.game);
        c.make(folder);
        const std::string boxFile = TestEnv::MakeTempDir("sigterm_boxes") + "/boxes.txt";
        GX50::TDesktop::SetInstance(std::make_unique<UnansweredBoxes>(boxFile, c.soundDevice));
        std::unique_ptr<FolderHolder> holder;
        if (c.exitCode == 1) {
            holder = std::make_unique<FolderHolder>(folder);
            ASSERT_TRUE(holder->Holds());
        }
        const auto before = FolderContents(folder);

        ::setenv("KV_FIXED_FRAME_MS", "16", 1);
        ::setenv("KV_FRAME_LIMIT", "3000", 1);
        ::setenv("KV_REPLAY_FILE", (demo + c.replay).c_str(), 1);
        ::setenv("KV_SCREENSHOT", "user:sigterm_end.png", 1);
        ::setenv("KV_SCREENSHOT_FRAME", "0", 1);
        GX50::THeadlessSettings::Reload();
        LogCapture log;
        int code = -1;
        {
            cApplication application;
            if (c.fullDiskAfter >= 0) GX50::TFile::SimulateFullDiskAfter(c.fullDiskAfter);
            code = RunApplication(nullptr, nullptr, c.commandLine, 1);
            GX50::TFile::SimulateFullDiskAfter(-1);
        }
        holder.reset();
        GX50::TDesktop::SetInstance(nullptr);
        GX50::TPathResolver::SetGameFolder(demo);
        EXPECT_EQ(code, c.exitCode);

        // Each box opened once, and was closed by the game rather than answered.
        std::vector<std::string> opened, answered;
        std::string line;
        std::istringstream boxes(TestEnv::ReadFile(boxFile));
        while (std::getline(boxes, line)) (line.rfind("box ", 0) == 0 ? opened : answered).push_back(line);
        EXPECT_EQ(answered, std::vector<std::string>{});
        ASSERT_EQ(opened.size(), c.boxes.size()) << (opened.empty() ? std::string() : opened.back());
        for (size_t i = 0; i < opened.size(); ++i) EXPECT_NE(opened[i].find(c.boxes[i]), std::string::npos) << opened[i];
        // The game went on to its normal end: the main loop ended at the request.
        if (c.exitCode == 0) {
            EXPECT_TRUE(log.Contains("main loop", "asked the game to end"));
        }
        // The failed save at exit, whose box a signal keeps from being read, is told in the log and
        // by a mark the next start tells of.
        if (std::string(c.what).find("at exit") != std::string::npos) {
            EXPECT_TRUE(log.Contains("could not be saved"));
        }

        switch (c.files) {
        case kUnchanged:
            EXPECT_EQ(ChangedFiles(before, FolderContents(folder)), std::vector<std::string>{});
            break;
        case kSavedAtExit:
            // The save at exit made the file it found the previous copy.
            EXPECT_EQ(TestEnv::ReadFile(folder + "/prefsdb.dat.prev"), ada);
            EXPECT_FALSE(TestEnv::ReadFile(folder + "/prefsdb.dat").empty());
            break;
        case kDamagedSetAside:
            // The box was closed unanswered: the files stay as it found them, for the next start
            // to tell of again, and the exit writes over none of them.
            EXPECT_EQ(TestEnv::ReadFile(folder + "/prefsdb.dat.corrupt"), damaged);
            EXPECT_EQ(TestEnv::ReadFile(folder + "/prefsdb.dat"), damaged);
            EXPECT_EQ(TestEnv::ReadFile(folder + "/prefsdb.dat.prev"), "not a database");
            EXPECT_EQ(TestEnv::ReadFile(folder + "/prefsdb.dat.prev.corrupt"), "not a database");
            break;
        case kPrefsUnchangedNoRoomMarked:
            // The data files as they were; beside them the mark of the end's failed save.
            EXPECT_EQ(ChangedFiles(prefsFiles(before), prefsFiles(FolderContents(folder))),
                      std::vector<std::string>{folder + "/prefsdb.dat.not-saved-at-exit.no-room"});
            break;
        }
        std::filesystem::remove_all(folder);
        if (HasFatalFailure()) break;
    }
    std::filesystem::remove_all(streaming);
}

// A first run ended before a name is given (a shutdown while the no-sound box stands open),
// twice: the user folder keeps the empty preferences file and nothing beside it.
TEST_F(GameRun, FirstRunsEndedBeforeANameLeaveOnlyTheEmptyPreferencesFile) {
    RestoreUserFolder restore;
    const std::string folder = TestEnv::MakeTempDir("first_runs_ended");
    GX50::TPathResolver::SetUserFolder(folder);
    const std::string boxFile = TestEnv::MakeTempDir("first_runs_boxes") + "/boxes.txt";
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        GX50::TDesktop::SetInstance(std::make_unique<UnansweredBoxes>(boxFile, false));
        const int code = Run(3000, demo + "/replay.txt", "user:first_run_end.png");
        GX50::TDesktop::SetInstance(nullptr);
        EXPECT_EQ(code, 0);
        std::map<std::string, std::string> prefsFiles;
        for (const auto& [path, contents] : FolderContents(folder))
            if (path.find("/prefsdb") != std::string::npos) prefsFiles[path] = contents;
        EXPECT_EQ(prefsFiles, (std::map<std::string, std::string>{{folder + "/prefsdb.dat", ""}}));
    }
    // Each run opened the box and was ended at it.
    std::istringstream boxes(TestEnv::ReadFile(boxFile));
    std::string line;
    int opened = 0;
    while (std::getline(boxes, line)) opened += line.find("No sound device") != std::string::npos;
    EXPECT_EQ(opened, 2);
    std::filesystem::remove_all(folder);
}

TEST(JoinCommandLine, JoinsTheArgumentsAfterTheProgramWithSingleBlanks) {
    const char* none[] = {"game"};
    const char* one[] = {"game", "-streaming"};
    const char* two[] = {"game", "-streaming", "x"};
    const char* trailing[] = {"game", "-streaming", ""};
    EXPECT_EQ(JoinCommandLine(1, none), "");
    EXPECT_EQ(JoinCommandLine(2, one), "-streaming");
    EXPECT_EQ(JoinCommandLine(3, two), "-streaming x");
    EXPECT_EQ(JoinCommandLine(3, trailing), "-streaming ");  // not the streaming command
}

} // namespace
