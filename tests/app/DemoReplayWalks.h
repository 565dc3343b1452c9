#pragma once
// The game saved at a replay screen of the wing (its card's room solved first), kept as a file
// that later starts of the program go on from.
#include "DemoWalks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

// The entries of a save under one document ("pairs_room/..."), by their full keys.
inline std::map<std::string, std::string> SavedUnder(const std::map<std::string, std::string>& saved,
                                                     const std::string& document) {
    std::map<std::string, std::string> part;
    for (const auto& [key, value] : saved)
        if (key.rfind(document + "/", 0) == 0) part.emplace(key, value);
    return part;
}

class DemoReplayWalks : public DemoWalks {
protected:
    // The walk every start of a test goes on from, made once: the card's room solved, the replay
    // screen reached (which saved the game), with the cellar's coin picked up first when asked.
    // The file then, and its save.
    void WalkToTheScreenOnce(const stReplayScreen& screen, bool coin) {
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(ToTheReplayScreen(screen, coin));
        snapshot = TheFile();
        beforeTheReplay = Saved();
        ASSERT_EQ(beforeTheReplay["game_controller/current_location"], screen.location);
        Shutdown();
    }
    // The program started from that file, up to the game going on at the screen.
    void FromTheScreen(const stReplayScreen& screen) {
        ASSERT_NO_FATAL_FAILURE(StartFrom(snapshot));
        ASSERT_NO_FATAL_FAILURE(Play());
        ASSERT_EQ(Here(), (stPlace{screen.location, IdOf(screen.state)}));
    }

    std::string snapshot;
    std::map<std::string, std::string> beforeTheReplay;
};
