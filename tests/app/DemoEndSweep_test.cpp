// The game ended at any moment of the demo's replays (DemoEndSweep.h): a fixed sample of cuts
// here, the whole sweep through tools/end-sweep.sh (docs/end-sweep.md), which runs the test
// below with
//   KV_END_SWEEP_REPLAY  a replay of the demo folder ("replay_stones.txt")
//   KV_END_SWEEP_CUTS    "scout": print the frames worth a cut; else the frames to cut, by commas
// and reads one line per cut: "cut <replay> <frame> ok", or "cut <replay> <frame> FAIL" and what
// went wrong.
#include "DemoEndSweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using EndSweep::stCut;

class DemoEndSweep : public EndSweep::Fixture {};

// Every replay the sweep knows to start elsewhere than in the hall is a replay of the demo.
TEST_F(DemoEndSweep, TheReplaysNotFromTheHallAreTheDemos) {
    const std::vector<std::string> replays = EndSweep::DemoReplays();
    EXPECT_GE(replays.size(), 30u);
    for (const EndSweep::stNotFromTheHall& r : EndSweep::kNotFromTheHall)
        EXPECT_NE(std::find(replays.begin(), replays.end(), r.file), replays.end()) << r.file;
    EXPECT_FALSE(playsOn.empty());
    EXPECT_TRUE(playsOn.count("inv_key") && playsOn.count("ability_lens"));
}

// --- A fixed sample of cuts ---

struct stSampleCut {
    const char* name;
    const char* replay;
    unsigned frame;
    // The moment the cut meets: the location a pending change goes to ("" for none), and
    // whether a piece of the board moves. A replay changed so that the cut meets another moment
    // fails the row: the row then needs a frame of the new replay.
    const char* pending;
    bool moving;
};

void PrintTo(const stSampleCut& row, std::ostream* os) { *os << row.replay << " frame " << row.frame; }

// A cut in each kind of moment, on most of the demo's replays: the fade-outs between rooms, to
// and from the boards, from the title and to the credits; a piece gliding, sliding, turning,
// falling, in the hand; the program's start; a cutscene; a room and a board replayed from their
// cards. Among them the in-game menu's Main menu during the fade to the title (the first four
// rows: the title was once saved as the game's place, where Play did nothing) and the stones
// gliding (the first move of either stones board: a board built again once drew a stone where
// its glide was going).
const stSampleCut kSample[] = {
    {"MainMenuFromTheGardenFirstFrameOfTheFade", "replay_menu.txt", 447, "main_menu", false},
    {"MainMenuFromTheGardenMiddleOfTheFade", "replay_menu.txt", 459, "main_menu", false},
    {"MainMenuFromTheGardenLastFrameOfTheFade", "replay_menu.txt", 471, "main_menu", false},
    {"MainMenuFromTheMatchThreeBoard", "replay_board_menu.txt", 489, "main_menu", false},
    {"TheBlueStoneGlidingFirstFrame", "replay_stones.txt", 217, "", true},
    {"TheBlueStoneGlidingMidway", "replay_stones.txt", 226, "", true},
    {"TheRedDestroyableStoneGlidingFirstFrame", "replay_dstones.txt", 217, "", true},
    {"TheRedDestroyableStoneGlidingMidway", "replay_dstones.txt", 226, "", true},
    {"TheSplashOfAFirstRun", "replay_profile.txt", 50, "", false},
    {"TheTitleAskingTheFirstName", "replay.txt", 175, "", false},
    {"PlayFadingIntoTheGarden", "replay_continue.txt", 210, "garden", false},
    {"TheTitleFadingToTheCredits", "replay_extras.txt", 376, "credits", false},
    {"HallToTheStudy", "replay_study.txt", 24, "study", false},
    {"TheStudySolvedToTheHall", "replay_study.txt", 360, "hall", false},
    {"TheShedSolvedToTheGarden", "replay_shed.txt", 420, "garden", false},
    {"TheCutscene", "replay_intro.txt", 100, "", false},
    {"TheWorkshop", "replay_workshop.txt", 500, "", false},
    {"AShieldInTheHand", "replay_arms.txt", 160, "", true},
    {"ABlockOfTheLockDragged", "replay_lock.txt", 240, "", true},
    {"AJigsawPartTurning", "replay_jigsaw.txt", 350, "", true},
    {"MatchThreeChipsFalling", "replay_match3.txt", 300, "", true},
    {"APawnGliding", "replay_planar.txt", 221, "", true},
    {"TheRingsTurning", "replay_rings.txt", 200, "", true},
    {"TheVaultsRingsTurning", "replay_vault.txt", 200, "", true},
    {"TheBrushRubbing", "replay_erasing.txt", 250, "", true},
    {"TheWallReplayedAShieldInTheHand", "replay_mg_screen.txt", 710, "", true},
    {"TheWallReplayedFadingToItsScreen", "replay_mg_screen.txt", 915, "mg_screen", false},
    {"TheParlourReplayed", "replay_ho_screen.txt", 1000, "", false},
};

class DemoEndSweepSample : public EndSweep::Fixture, public ::testing::WithParamInterface<stSampleCut> {};

// The cut meets its moment, and after it the next start and Play find everything a player needs.
TEST_P(DemoEndSweepSample, TheGameEndedThereGoesOn) {
    const stSampleCut& row = GetParam();
    const stCut cut = Cut(row.replay, row.frame);
    EXPECT_EQ(cut.moment.pending, row.pending) << cut.moment.Text();
    EXPECT_EQ(cut.moment.moving, row.moving) << cut.moment.Text();
    EXPECT_TRUE(cut.wrong.empty()) << Line(row.replay, cut);
}

INSTANTIATE_TEST_SUITE_P(Cuts, DemoEndSweepSample, ::testing::ValuesIn(kSample),
                         [](const ::testing::TestParamInfo<stSampleCut>& info) { return std::string(info.param.name); });

// --- The whole sweep, one replay (or part of one) a run ---

std::vector<unsigned> FramesOf(const std::string& text) {
    std::vector<unsigned> frames;
    std::istringstream in(text);
    for (std::string word; std::getline(in, word, ',');)
        if (!word.empty()) frames.push_back(unsigned(std::strtoul(word.c_str(), nullptr, 10)));
    return frames;
}

TEST_F(DemoEndSweep, OneReplayAsTheSweepAsks) {
    const char* replay = std::getenv("KV_END_SWEEP_REPLAY");
    const char* cuts = std::getenv("KV_END_SWEEP_CUTS");
    if (!replay || !*replay || !cuts || !*cuts) GTEST_SKIP() << "run by tools/end-sweep.sh";
    if (std::string(cuts) == "scout") {
        const std::vector<stCut> chosen = Scout(replay);
        std::string line = "cuts " + std::string(replay) + ":";
        for (const stCut& cut : chosen) line += " " + std::to_string(cut.frame);
        std::printf("%s\n", line.c_str());
        return;
    }
    for (unsigned frame : FramesOf(cuts)) {
        const stCut cut = Cut(replay, frame);
        if (cut.wrong.empty()) {
            std::printf("cut %s %u ok\n", replay, frame);
        } else {
            std::printf("cut %s %u FAIL %s\n", replay, frame, Line(replay, cut).c_str());
            ADD_FAILURE() << Line(replay, cut);
        }
        std::fflush(stdout);
    }
}

} // namespace
