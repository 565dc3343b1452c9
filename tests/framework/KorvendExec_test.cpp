/*
 * Drives KorvendExec's main loop headless, with fixed frame times and frame limits set through
 * environment variables. Each callback is recorded in a shared log, so the order of init, events,
 * update, draw and shutdown can be compared line by line. Replay files feed timed events, and
 * screenshots are judged by the grey of their first pixel, which Draw sets from the frame number.
 * Termination signals are checked to arrive as a quit. The globals are reset in SetUp and for each
 * case, and TearDown clears the settings variables and reloads them so no run carries into the
 * next.
 */
#include "DisplayFixture.h"
#include "framework/TImageCodec.h"
#include "framework/TTermination.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <csignal>
#include <cstdio>

#include <iterator>
#include <string>
#include <vector>

using namespace GX50;
using DisplayTest::Argb;
using DisplayTest::Near;

namespace {

// What the callbacks saw, in order.
std::vector<std::string> gLog;
// Counts Update calls. Draw reads it, so frame n is drawn at grey 40·n: frame 2 gives 80, frame 3
// gives 120.
unsigned gFrames = 0;
// Zero turns it off; otherwise Update calls TPlatform::Exit(3) in the update of that frame.
int gExitAtFrame = 0;
int gSignalAtFrame = 0;  // raised in that frame's update
int gSignal = 0;

bool Init(const char* commandLine) {
    gLog.push_back(std::string("init ") + commandLine);
    return true;
}

// Logs the type number plus only the fields that type carries, so the expected lines can show
// mouse positions, buttons, keys and text.
bool Event(const TEvent& e) {
    std::string line = "event " + std::to_string(e.mType);
    switch (e.mType) {
    case TEvent::kMouseMove:
    case TEvent::kMouseDown:
    case TEvent::kMouseUp: line += " " + std::to_string(e.mX) + "," + std::to_string(e.mY); break;
    case TEvent::kMouseButton: line += " button " + std::to_string(e.mButton); break;
    case TEvent::kKeyDown:
    case TEvent::kKeyUp: line += " key " + std::to_string(e.mKey) + " mods " + std::to_string(e.mModifiers); break;
    case TEvent::kTextInput: line += " " + e.mText; break;
    case TEvent::kActivate: line += " value " + std::to_string(e.mValue); break;
    default: break;
    }
    gLog.push_back(line);
    // Returning false for a quit is what ends the loop, so events queued after it in the same
    // frame are never logged.
    return e.mType != TEvent::kQuit;
}

void Update() {
    ++gFrames;
    // With a fixed frame time the clock reads (n − 1) × frame ms in frame n: 0, 10, 20, 30 for 10
    // ms frames.
    gLog.push_back("update " + std::to_string(TPlatform::GetTime()));
    if (gExitAtFrame && int(gFrames) == gExitAtFrame) TPlatform::Exit(3);
    if (gSignalAtFrame && int(gFrames) == gSignalAtFrame) ::raise(gSignal);
}

// Each frame fills the screen with a grey of 40 times the frame number.
void Draw() {
    TRenderer* r = TRenderer::GetInstance();
    // When BeginDraw fails, no "draw" line is logged, so the expected logs also prove each frame
    // was drawn.
    if (!r->BeginDraw()) return;
    const float grey = float(gFrames * 40) / 255.0f;
    r->FillRect(TURect(0, 0, DisplayTest::kScreenW, DisplayTest::kScreenH), TColor(grey, grey, grey, 1));
    r->EndDraw(true);
    gLog.push_back("draw");
}

void Shutdown() { gLog.push_back("shutdown"); }

class MainLoopTest : public ::testing::Test {
protected:
    // gSignal is not reset here; it is only read when gSignalAtFrame is non-zero.
    void SetUp() override {
        ASSERT_TRUE(DisplayTest::Up());
        gLog.clear();
        gFrames = 0;
        gExitAtFrame = 0;
        gSignalAtFrame = 0;
    }
    void TearDown() override {
        for (const char* name : {"KV_FIXED_FRAME_MS", "KV_FRAME_LIMIT", "KV_REPLAY_FILE", "KV_SCREENSHOT",
                                 "KV_SCREENSHOT_FRAME"})
            ::unsetenv(name);
        // Reloading after the unsets makes the cached settings drop them as well.
        THeadlessSettings::Reload();
    }
    void Settings(unsigned frameMs, unsigned limit, const std::string& replay = "", const std::string& shot = "",
                  unsigned shotFrame = 0) {
        ::setenv("KV_FIXED_FRAME_MS", std::to_string(frameMs).c_str(), 1);
        ::setenv("KV_FRAME_LIMIT", std::to_string(limit).c_str(), 1);
        // An empty argument leaves any earlier variable in place, which is why the early-ending
        // test unsets KV_REPLAY_FILE itself.
        if (!replay.empty()) ::setenv("KV_REPLAY_FILE", replay.c_str(), 1);
        if (!shot.empty()) ::setenv("KV_SCREENSHOT", shot.c_str(), 1);
        if (shotFrame) ::setenv("KV_SCREENSHOT_FRAME", std::to_string(shotFrame).c_str(), 1);
        THeadlessSettings::Reload();
    }
    // The "-demo" command line is what Init logs as "init -demo"; the exit code is returned
    // unchanged.
    int Run() { return KorvendExec(nullptr, nullptr, "-demo", 1, Init, Event, Draw, Update, Shutdown, 0); }

    // The grey level of the screenshot's first pixel.
    static int ShotGrey(const std::string& path) {
        std::string bytes;
        if (!TImageCodec::ReadFile(path, bytes)) return -1;
        SDL_Surface* s = TImageCodec::Decode(bytes, "png");
        if (!s) return -1;
        const uint32_t p = static_cast<const uint32_t*>(s->pixels)[0];
        const bool sized = s->w == int(DisplayTest::kScreenW) && s->h == int(DisplayTest::kScreenH);
        SDL_FreeSurface(s);
        // Returns −1 when the file can't be read or decoded, and −2 when its size differs from the
        // test screen. Otherwise it returns the low byte of the first pixel, which is the grey
        // level Draw used.
        return sized ? int(p & 0xFF) : -2;
    }
};

TEST_F(MainLoopTest, ReplayedEventsReachTheEventCallbackInOrderFrameByFrame) {
    const std::string dir = TestEnv::MakeTempDir("replay_order");
    TestEnv::WriteFile(dir + "/events.txt",
                       "# a comment, then a blank line\n"
                       "\n"
                       "1 move 10 20\n"
                       "2 keydown a s\n"
                       "2 keyup Enter\n"
                       "2 text h\xC3\xA9llo w\n"
                       "3 down 5 6\n"
                       "3 rdown 5 6\n"
                       "3 wheeldown\n"
                       "3 up 5 6\n"
                       "4 activate 0\n"
                       "9 quit\n");
    // With 10 ms frames and a limit of 4, the run ends before frame 9, so its quit is never
    // delivered. Comment and blank lines produce no events.
    Settings(10, 4, dir + "/events.txt");
    EXPECT_EQ(Run(), 0);
    const std::vector<std::string> expected = {
        "init -demo",
        "event 4 10,20", "update 0", "draw",
        "event 7 key 65 mods 1", "event 8 key 13 mods 0", "event 20 h\xC3\xA9llo w", "update 10", "draw",
        "event 1 5,6", "event 2 button 1", "event 2 button 7", "event 3 5,6", "update 20", "draw",
        "event 12 value 0", "update 30", "draw",
        "shutdown",
    };
    EXPECT_EQ(gLog, expected);
}

TEST_F(MainLoopTest, AFalseEventResultEndsTheLoopAtOnceAndTheExitScreenshotHoldsTheLastFrame) {
    const std::string dir = TestEnv::MakeTempDir("replay_quit");
    TestEnv::WriteFile(dir + "/events.txt", "3 quit\n3 move 1 1\n");
    // The quit is due in frame 3 and comes before that frame's update, so only frames 1 and 2 are
    // drawn.
    Settings(16, 100, dir + "/events.txt", dir + "/exit.png");
    EXPECT_EQ(Run(), 0);
    const std::vector<std::string> expected = {"init -demo", "update 0", "draw", "update 16", "draw", "event 0",
                                               "shutdown"};
    EXPECT_EQ(gLog, expected);
    EXPECT_EQ(ShotGrey(dir + "/exit.png"), 80);  // frame 2
}

TEST_F(MainLoopTest, ScreenshotOfAGivenFrameIsWritten) {
    const std::string dir = TestEnv::MakeTempDir("shot_frame");
    // The run goes on past the asked frame to its limit of 4, yet the file holds frame 2.
    Settings(16, 4, "", dir + "/frame2.png", 2);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(gFrames, 4u);
    EXPECT_EQ(ShotGrey(dir + "/frame2.png"), 80);
}

// A run that ends before the frame asked for its screenshot has been drawn writes the last frame
// drawn, and says so; one that drew no frame writes none, and says so.
TEST_F(MainLoopTest, ARunEndingBeforeTheScreenshotsFrameWritesItsLastFrame) {
    struct Case {
        const char* what;
        unsigned limit;
        const char* replay;  // timed events, or none
        int exitAt;          // TPlatform::Exit in that frame's update, or 0
        unsigned shotFrame;
        int grey;            // the screenshot's, -1: none written
        const char* logged;
    };
    const char* const kEndedEarly = "main loop: the run ended before frame ";
    // Limit 3 or a quit in frame 4 leaves frame 3 (grey 120) as the last drawn. A quit in frame 3,
    // or Exit in frame 2, leaves frame 2 (grey 80). A quit in frame 1 draws nothing, so no file is
    // written.
    const Case cases[] = {
        {"the frame limit first", 3, "", 0, 10, 120, kEndedEarly},
        {"a quit first", 100, "4 quit\n", 0, 10, 120, kEndedEarly},
        {"a quit in the frame asked, before its drawing", 100, "3 quit\n", 0, 3, 80, kEndedEarly},
        {"the program's exit first", 100, "", 2, 5, 80, kEndedEarly},
        {"a quit before any frame was drawn", 100, "1 quit\n", 0, 5, -1, "no frame was drawn; no screenshot"},
        {"the frame asked reached", 4, "", 0, 2, 80, "screenshot written: "},
    };
    const std::string dir = TestEnv::MakeTempDir("shot_early");
    int failed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gLog.clear();
        gFrames = 0;
        gExitAtFrame = c.exitAt;
        const std::string shot = dir + "/shot.png";
        // Removing the previous row's file makes a run that writes none read as −1.
        std::remove(shot.c_str());
        std::string replay;
        // Settings only sets the replay variable when it is given, so an empty row must clear it
        // here.
        if (*c.replay) {
            replay = dir + "/events.txt";
            TestEnv::WriteFile(replay, c.replay);
        } else {
            ::unsetenv("KV_REPLAY_FILE");
        }
        Settings(16, c.limit, replay, shot, c.shotFrame);
        LogCapture log;
        Run();
        const int grey = ShotGrey(shot);
        // The early-end message names the frame that was asked for.
        const bool saysEarly =
            log.Contains(kEndedEarly + std::to_string(c.shotFrame) + "; the screenshot is of the last frame");
        // The frame asked, once drawn, is no early end.
        const bool early = std::string(c.logged) != "screenshot written: ";
        // A row fails on a wrong grey or a missing expected line. It also fails when the early-end
        // message does not match: it must appear exactly when the run ended early and still wrote
        // a screenshot. The no-frame case must not claim one.
        if (grey != c.grey || !log.Contains(c.logged) || saysEarly != (early && c.grey >= 0)) {
            ++failed;
            std::string lines;
            for (const std::string& line : log.Lines()) lines += line + "\n";
            ADD_FAILURE() << "screenshot grey " << grey << ", expected " << c.grey << "; log:\n" << lines;
        }
    }
    // Failures are counted so that every row is reported before the final check.
    EXPECT_EQ(failed, 0) << "rows failed of " << std::size(cases);
}

TEST_F(MainLoopTest, ExitEndsTheLoopAfterTheFrameWithItsCode) {
    Settings(16, 100);
    gExitAtFrame = 2;
    // Exit in frame 2's update still lets that frame draw, then the loop returns the code and
    // shutdown runs.
    EXPECT_EQ(Run(), 3);
    const std::vector<std::string> expected = {"init -demo", "update 0", "draw", "update 16", "draw", "shutdown"};
    EXPECT_EQ(gLog, expected);
    // A new run starts afresh.
    gExitAtFrame = 0;
    gFrames = 0;
    gLog.clear();
    // A second run with a limit of 1 shows that neither the exit nor its code carries over.
    Settings(16, 1);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(gFrames, 1u);
}

// A system shutdown (SIGTERM) or Ctrl+C in a terminal (SIGINT) ends the game as a quit does: the
// next frame's first event is the quit, and the shutdown runs.
TEST_F(MainLoopTest, ATerminationSignalEndsTheLoopAsAQuit) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        gLog.clear();
        gFrames = 0;
        // Watch is called before each run; after it, Requested reports false, as the last lines
        // check.
        TTermination::Watch();
        Settings(16, 100);
        gSignal = signal;
        // Raised in frame 2's update, the signal lets frame 2 draw. The quit then comes as frame
        // 3's first event, logged as "event 0".
        gSignalAtFrame = 2;
        EXPECT_EQ(Run(), 0);
        const std::vector<std::string> expected = {"init -demo", "update 0", "draw", "update 16", "draw", "event 0",
                                                   "shutdown"};
        EXPECT_EQ(gLog, expected);
        // The request outlives the run until Watch is called again.
        EXPECT_TRUE(TTermination::Requested());
    }
    // The next run starts unasked.
    TTermination::Watch();
    EXPECT_FALSE(TTermination::Requested());
}

// The loop's step on its own: nothing until a signal asks; then the quit goes before the
// frame's events, once a run, and a new run (posted false again) puts it there again.
TEST_F(MainLoopTest, ATerminationRequestPutsOneQuitBeforeTheFramesEvents) {
    TTermination::Watch();
    TEvent move;
    move.mType = TEvent::kMouseMove;
    std::vector<TEvent> events{move};
    bool posted = false;
    // With no signal raised, it returns false and leaves both the list and the flag as they were.
    EXPECT_FALSE(kvQueueQuitOnTermination(events, posted, 1));
    EXPECT_FALSE(posted);
    ASSERT_EQ(events.size(), 1u);

    ::raise(SIGTERM);
    EXPECT_TRUE(kvQueueQuitOnTermination(events, posted, 2));
    EXPECT_TRUE(posted);
    ASSERT_EQ(events.size(), 2u);
    // The quit is inserted ahead of the frame's own events.
    EXPECT_EQ(events[0].mType, TEvent::kQuit);
    EXPECT_EQ(events[1].mType, TEvent::kMouseMove);
    // Once posted is true, the same run gets no second quit.
    EXPECT_FALSE(kvQueueQuitOnTermination(events, posted, 3));
    EXPECT_EQ(events.size(), 2u);

    std::vector<TEvent> nextRun;
    bool postedInNextRun = false;
    // A fresh flag gets the quit again because the request still stands.
    EXPECT_TRUE(kvQueueQuitOnTermination(nextRun, postedInNextRun, 1));
    EXPECT_EQ(nextRun.size(), 1u);
    // Clears the request for the tests that follow.
    TTermination::Watch();
}

TEST_F(MainLoopTest, AFailedInitSkipsTheLoopButStillShutsDown) {
    Settings(16, 5);
    auto failing = [](const char*) { return false; };
    // A false Init makes the exit code 1 and skips every frame. The log holds only "shutdown"
    // because the failing lambda logs nothing.
    EXPECT_EQ(KorvendExec(nullptr, nullptr, nullptr, 1, failing, Event, Draw, Update, Shutdown, 0), 1);
    EXPECT_EQ(gLog, std::vector<std::string>{"shutdown"});
}

} // namespace
