// The magnifier in hand when the game ends: the east wing's workshop played as
// demo/replay_workshop.txt plays it, up to the magnifier taken from its tab onto the cursor, then
// the game ended by the window's close (a quit event) or by SIGTERM from outside, as a system
// shutdown sends it. The next start has nothing in hand, and the spyglass on the small writing
// does what it does when the magnifier was let go before the end: it does not read it. So too
// after a save written with the magnifier's flag by an older build.
#include "DemoProgramWays.h"
#include "DemoSaveOnDisk.h"

#include "core/XmlHelpers.h"
#include "core/cPrefs.h"
#include "core/cSaveDocument.h"
#include "framework/THeadlessSettings.h"
#include "framework/TPrefsDB.h"
#include "framework/TTermination.h"
#include "media/cSoundManager.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class End { kQuit, kTermination };

struct stInHandRow {
    const char* name;
    End end;
    bool letGoFirst;     // a right click lets go of the magnifier before the end
    bool olderSaveFlag;  // the save on disk then given the magnifier's flag, as an older build wrote it
};

void PrintTo(const stInHandRow& row, std::ostream* os) { *os << row.name; }

const stInHandRow kRows[] = {
    {"HeldAtAQuit", End::kQuit, false, false},
    {"HeldAtATerminationSignal", End::kTermination, false, false},
    {"LetGoBeforeAQuit", End::kQuit, true, false},
    {"ASaveHoldingTheMagnifiersFlag", End::kQuit, true, true},
};

// The first run's frames: the title's Play from frame 195; the workshop's replay from kOffset on.
constexpr unsigned kOffset = 260;
// The last event of demo/replay_workshop.txt used: the magnifier taken from its tab.
constexpr unsigned kMagnifierTaken = 565;
constexpr unsigned kEnd = kOffset + kMagnifierTaken + 120;

// Sends SIGTERM to this process once the file exists (the frame that writes it is past), as a
// system shutdown would, from a process of its own; gives up after two minutes.
class TerminateOnceWritten {
public:
    explicit TerminateOnceWritten(const std::string& file) {
        const pid_t parent = ::getpid();
        const char* path = file.c_str();  // nothing is allocated after the fork
        mPid = ::fork();
        if (mPid == 0) {
            for (int i = 0; i < 6000; ++i) {
                struct stat status {};
                if (::stat(path, &status) == 0 && status.st_size > 0) {
                    ::kill(parent, SIGTERM);
                    ::_exit(0);
                }
                ::usleep(20000);
            }
            ::_exit(1);
        }
    }
    ~TerminateOnceWritten() {
        if (mPid <= 0) return;
        ::kill(mPid, SIGKILL);
        ::waitpid(mPid, nullptr, 0);
    }

private:
    pid_t mPid = -1;
};

class DemoToolInHandAtExit : public DemoProgramWays, public ::testing::WithParamInterface<stInHandRow> {
protected:
    // Ada under the demo's own version, which the whole program's run takes from its
    // configuration (a profile of another version is dropped at a start).
    void SetUp() override {
        DemoProgram::SetUp();
        stXmlDoc config;
        XmlLoadDocument(&config, "assets/config.xml");
        ASSERT_TRUE(config.loaded && XmlAttrString(XmlFindPath(config.document, "root/project"), "version", &version));
        XmlFreeDocument(&config);
        GX50::TPlatform::SetConfig(GX50::TPlatform::kGameVersion, version);
        MakePlayers({"Ada"});
    }
    void TearDown() override {
        for (const char* name : {"KV_FIXED_FRAME_MS", "KV_FRAME_LIMIT", "KV_REPLAY_FILE", "KV_SCREENSHOT", "KV_SCREENSHOT_FRAME"})
            ::unsetenv(name);
        GX50::THeadlessSettings::Reload();
        DemoProgram::TearDown();
    }

    // The replay of the first run: the studio's card skipped, Play, then the workshop's replay
    // up to the magnifier on the cursor; a right click where nothing is, when asked; a quit.
    static std::string FirstRunReplay(const stInHandRow& row) {
        std::string replay = "30 down 400 300\n32 up 400 300\n195 move 400 400\n198 down 400 400\n200 up 400 400\n";
        std::istringstream workshop(ReadDemoFile("replay_workshop.txt"));
        std::string line;
        while (std::getline(workshop, line)) {
            std::istringstream words(line);
            unsigned frame = 0;
            std::string rest;
            if (!(words >> frame) || frame > kMagnifierTaken) continue;
            std::getline(words, rest);
            replay += std::to_string(frame + kOffset) + rest + "\n";
        }
        if (row.letGoFirst) {
            const unsigned at = kOffset + kMagnifierTaken + 40;
            replay += std::to_string(at) + " move 420 470\n" + std::to_string(at + 10) + " rdown\n" +
                      std::to_string(at + 12) + " rup\n";
        }
        if (row.end == End::kQuit) replay += std::to_string(kEnd) + " quit\n";
        return replay;
    }

    // The whole program over the demo, its main loop and all, ended as the row says.
    void FirstRun(const stInHandRow& row) {
        app.reset();
        const std::string dir = TestEnv::MakeTempDir("tool_in_hand");
        const std::string replayFile = dir + "/replay.txt";
        TestEnv::WriteFile(replayFile, FirstRunReplay(row));
        const std::string shot = dir + "/end.png";
        ::setenv("KV_FIXED_FRAME_MS", "16", 1);
        // A bound in case the end never comes.
        ::setenv("KV_FRAME_LIMIT", std::to_string(kEnd + 3000).c_str(), 1);
        ::setenv("KV_REPLAY_FILE", replayFile.c_str(), 1);
        ::setenv("KV_SCREENSHOT", shot.c_str(), 1);
        ::setenv("KV_SCREENSHOT_FRAME", std::to_string(kEnd).c_str(), 1);
        GX50::THeadlessSettings::Reload();
        LogCapture log;
        {
            std::unique_ptr<TerminateOnceWritten> terminate;
            if (row.end == End::kTermination) terminate = std::make_unique<TerminateOnceWritten>(shot);
            cApplication application;
            EXPECT_EQ(RunApplication(nullptr, nullptr, "", 1), 0);
        }
        // The run's shutdown closed these, as a program's exit would.
        gSoundEnabled = true;
        cController::OpenPool();
        const bool signalled = log.Contains("main loop: a signal asked the game to end");
        GX50::TTermination::Watch();  // the request is this run's only
        EXPECT_EQ(signalled, row.end == End::kTermination);
    }

    // A document of Ada's save on disk.
    static bool SavedDocument(const std::string& key, cSaveDocument& document) {
        cPrefs prefs;
        prefs.Load();
        const int index = prefs.FindProfile("Ada");
        return index >= 0 && prefs.GetDatabase()->SetCurrentUser(index) && prefs.LoadDocument(key, &document);
    }
    // The save given the magnifier's flag, as a build that saved it wrote it.
    static void GiveTheSaveTheMagnifiersFlag() {
        ASSERT_TRUE(EditSavedDocument("Ada", "game_flags", [](cSaveDocument& flags) { flags.PutBool("ability_lens", true); }));
    }

    // The program started again in this process, under the same version.
    void NewStart() {
        app = std::make_unique<cApplication>();
        app->mGameVersion = version;
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Play());
    }
    cObject* Workshop(const std::string& name) const { return Find("workshop", name); }
    bool Read() const {
        cObject* caption = Workshop("workshop_caption");
        return Controller()->GetFlag("inscription_read") || (caption && caption->IsVisibleInHierarchy());
    }
    // The thing at (x, y) of the strip at the top, taken once the strip has slid out.
    void TakeFromStrip(int x, int y) {
        Send(GX50::TEvent::kMouseMove, x, y);
        Frames(30);
        Click(x, y);
        Frames(10);
    }
    // What is in hand used on the small writing.
    void UseOnTheWriting() {
        Send(GX50::TEvent::kMouseMove, 110, 208);
        Frames(5);
        Click(110, 208);
        Frames(60);
    }

    std::string version;
};

TEST_P(DemoToolInHandAtExit, TheNextStartHasNothingInHandAndTheSpyglassDoesNotReadTheWriting) {
    const stInHandRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(FirstRun(row));

    // The run got as far as the replay goes: the game saved in the workshop, the spyglass made,
    // the magnifier found.
    cSaveDocument controller, abilities, inventory, flags;
    ASSERT_TRUE(SavedDocument("game_controller", controller));
    std::string location;
    controller.GetString("current_location", &location);
    ASSERT_EQ(location, "workshop");
    bool found = false;
    ASSERT_TRUE(SavedDocument("game_abilities", abilities) && abilities.GetBool("ability_lens", &found) && found);
    int spyglasses = 0;
    ASSERT_TRUE(SavedDocument("game_inventory", inventory) && inventory.GetInt("inv_spyglass", &spyglasses));
    ASSERT_EQ(spyglasses, 1);
    // Saved as with nothing in hand.
    ASSERT_TRUE(SavedDocument("game_flags", flags));
    EXPECT_EQ(flags.FindValue("ability_lens"), nullptr);
    EXPECT_EQ(flags.FindValue("inscription_read"), nullptr);
    if (row.olderSaveFlag) {
        ASSERT_NO_FATAL_FAILURE(GiveTheSaveTheMagnifiersFlag());
    }

    ASSERT_NO_FATAL_FAILURE(NewStart());
    ASSERT_EQ(Controller()->GetCurrentLocationName(), "workshop");
    EXPECT_EQ(Held(), "");
    EXPECT_FALSE(Controller()->GetFlag("ability_lens"));

    // The spyglass from the strip on the small writing: not read.
    ASSERT_NO_FATAL_FAILURE(TakeFromStrip(310, 28));
    ASSERT_EQ(Held(), "inv_spyglass");
    UseOnTheWriting();
    EXPECT_FALSE(Read());
    EXPECT_NE(Held(), "inv_spyglass");  // it went back

    // The magnifier, taken from its tab, reads it: the writing is where the clicks went.
    Click(30, 318);
    Frames(10);
    ASSERT_EQ(Held(), "ability_lens");
    UseOnTheWriting();
    EXPECT_TRUE(Read());
}

INSTANTIATE_TEST_SUITE_P(Rows, DemoToolInHandAtExit, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<stInHandRow>& info) { return std::string(info.param.name); });

} // namespace
