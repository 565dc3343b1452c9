// The game ended at any moment of the demo's replays (DemoEndSweep.h): a fixed sample of cuts
// here, the whole sweep through tools/end-sweep.sh (docs/end-sweep.md), which runs the test
// below with
//   KV_END_SWEEP_REPLAY  a replay of the demo folder ("replay_stones.txt")
//   KV_END_SWEEP_CUTS    "scout": print the frames worth a cut; else the frames to cut, by commas
// and reads one line per cut: "cut <replay> <frame> ok", or "cut <replay> <frame> FAIL" and what
// went wrong.
#include "DemoEndSweep.h"

#include <gtest/gtest.h>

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
