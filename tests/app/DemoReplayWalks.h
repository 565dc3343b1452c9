#pragma once
// The wing's two replay screens as a player reaches them: each screen's card room or board solved
// first by the lines of the screen's own replay, the doors walked to the screen, the card that
// plays the room or board again; and the game saved at the screen, kept as a file that later
// starts of the program go on from.
#include "DemoWalks.h"

#include "app/StateTable.h"
#include "game/cGameController.h"
#include "states/StateIds.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

// A replay screen of the wing and its one card: the room or board it plays again, solved first by
// the lines of the screen's own replay (which start in the hall) up to where they stand after it.
struct stReplayScreen {
    const char* state;     // the screen's state
    const char* location;  // the screen's location
    const char* script;    // its replay, in the demo folder
    unsigned solvedBy;     // the replay's frame by which the card's room is solved and left
    const char* solvedAt;  // where the replay stands then
    const char* room;      // the location the card plays again
    const char* solvedFlag;  // set by the room solved; also the card's name
    // The documents of the player's own room or board, which a replay leaves as they were.
    std::vector<std::string> own;
};
inline const stReplayScreen kReplayScreens[] = {
    {"hocollector", "ho_screen", "replay_ho_screen.txt", 690, "wing", "pairs_room", "complete_pairs_room",
     {"pairs_room"}},
    {"mgcollector", "mg_screen", "replay_mg_screen.txt", 410, "hall", "arms", "minigame_coat_of_arms_complete",
     {"arms", "minigame_coat_of_arms"}},
};
inline const stReplayScreen* ReplayScreenOf(const std::string& state) {
    for (const stReplayScreen& screen : kReplayScreens)
        if (state == screen.state) return &screen;
    return nullptr;
}

// Where the game stands: the location and the state.
struct stPlace {
    std::string location;
    int state = StateId::kNone;
    bool operator==(const stPlace&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const stPlace& place) {
    return os << place.location << " in state " << place.state;
}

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
    stPlace Here() const { return {Controller()->GetCurrentLocationName(), app->GetCurrentStateId()}; }
    int IdOf(const std::string& state) const {
        for (int id = 0; id < StateId::kCount; ++id)
            if (app->mStates[id] && app->mStates[id]->GetName() == state) return id;
        return StateId::kNone;
    }
    // Through the object of the current location that leads there, up to it taking clicks.
    void Leave(const std::string& object, const std::string& to) {
        ClickOn(Find(Controller()->GetCurrentLocationName(), object), 0);
        for (int i = 0; i < 400 && Controller()->GetCurrentLocationName() != to; ++i) Frame();
        ASSERT_EQ(Controller()->GetCurrentLocationName(), to) << "by " << object;
        WaitForInput();
        Frames(25);
    }

    // From the title's Play (with the cellar's coin picked up first when asked): the replay
    // screen's card room solved by the screen's own replay, then by the doors to the screen.
    void ToTheReplayScreen(const stReplayScreen& screen, bool coin) {
        const DoorMap doors = DemoDoors();
        ASSERT_NO_FATAL_FAILURE(WalkTo({"main_menu", "hall"}, coin));
        ASSERT_NO_FATAL_FAILURE(PlayScript(ReadDemoFile(screen.script), screen.solvedBy));
        for (int i = 0; i < 300 && Controller()->GetCurrentLocationName() != screen.solvedAt; ++i) Frame();
        ASSERT_EQ(Controller()->GetCurrentLocationName(), screen.solvedAt);
        ASSERT_TRUE(Controller()->GetFlag(screen.solvedFlag));
        WaitForInput();
        Frames(25);
        ASSERT_NO_FATAL_FAILURE(WalkTo(WayTo(doors, screen.solvedAt, screen.location), false));
        ASSERT_EQ(State(), screen.state);
        ASSERT_TRUE(Find(screen.location, screen.solvedFlag)->enabled) << "the card is locked";
    }
    // On the replay screen: its card, up to the room or board played again.
    void LaunchTheCard(const stReplayScreen& screen) {
        ASSERT_NO_FATAL_FAILURE(Leave(screen.solvedFlag, screen.room));
        ASSERT_TRUE(Controller()->mUseReplayVariables || Controller()->GetFlag("arms_replay")) << "not a replay";
    }

    // The walk every start of a test goes on from, made once: the card's room solved, the replay
    // screen reached (which saved the game), with the cellar's coin picked up first when asked.
    // The file then, and its save.
    void WalkToTheScreenOnce(const stReplayScreen& screen, bool coin) {
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(ToTheReplayScreen(screen, coin));
        std::ifstream in(Prefs(), std::ios::binary);
        snapshot.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        beforeTheReplay = Saved();
        ASSERT_EQ(beforeTheReplay["game_controller/current_location"], screen.location);
        Shutdown();
    }
    // The program started from that file, up to the game going on at the screen.
    void FromTheScreen(const stReplayScreen& screen) {
        RemovePrefs();
        {
            std::ofstream out(Prefs(), std::ios::binary | std::ios::trunc);
            out << snapshot;
        }
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Play());
        ASSERT_EQ(Here(), (stPlace{screen.location, IdOf(screen.state)}));
    }

    std::string snapshot;
    std::map<std::string, std::string> beforeTheReplay;
};
