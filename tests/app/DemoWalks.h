#pragma once
// The whole program over the demo walked door by door (or by a replay's own lines) to where a
// test ends the game (the replay screens' cards among the ways), the ends themselves (a quit
// event, SIGTERM), and the save they leave on disk, read whole.
#include "DemoLocationFiles.h"
#include "DemoProgramWays.h"
#include "DemoSaveOnDisk.h"

#include "app/RunApplication.h"
#include "framework/KorvendExec.h"
#include "framework/TEvent.h"
#include "framework/TPlatform.h"
#include "framework/TTermination.h"
#include "framework/TTextGraphic.h"
#include "game/cGameController.h"
#include "gui/cStaticText.h"
#include "scene/cObject.h"
#include "states/StateIds.h"
#include "states/cShopState.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// Where the game stands: the location and the state.
struct stPlace {
    std::string location;
    int state = StateId::kNone;
    bool operator==(const stPlace&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const stPlace& place) {
    return os << place.location << " in state " << place.state;
}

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

class DemoWalks : public DemoProgramWays {
protected:
    // Every entry of Ada's save as the next start reads it from disk.
    static std::map<std::string, std::string> Saved() { return SavedOnDisk(Prefs(), "Ada"); }

    cObject* Gui(const std::string& name) const { return Controller()->FindGuiObject(name); }
    static bool Seen(const cObject* object) { return object && object->visible && object->IsVisibleInHierarchy(); }
    std::string State() const { return app->mCurrentState ? app->mCurrentState->GetName() : std::string("none"); }
    void WaitForState(const std::string& state) {
        for (int i = 0; i < 300 && State() != state; ++i) Frame();
        ASSERT_EQ(State(), state);
        Frames(40);
    }
    // Until the state is no longer the screen's, and a little more.
    void WaitUntilLeft(const std::string& state) {
        for (int i = 0; i < 300 && State() == state; ++i) Frame();
        ASSERT_NE(State(), state);
        Frames(40);
    }

    // Door by door along the way (from the title: its Play, then the cellar's coin picked up
    // when asked, for the shop).
    void WalkTo(const std::vector<std::string>& way, bool coin) {
        ASSERT_FALSE(way.empty()) << "no way";
        const DoorMap doors = DemoDoors();
        for (size_t i = 0; i + 1 < way.size(); ++i) {
            const std::string& from = way[i];
            const std::string& to = way[i + 1];
            if (from == "main_menu" && to == "hall") {
                ASSERT_NO_FATAL_FAILURE(Play());
                if (coin) {
                    ASSERT_NO_FATAL_FAILURE(ThroughDoor(doors, "hall", "cellar"));
                    ASSERT_NO_FATAL_FAILURE(TakeTheCellarsCoin());
                    ASSERT_NO_FATAL_FAILURE(ThroughDoor(doors, "cellar", "hall"));
                }
                continue;
            }
            ASSERT_NO_FATAL_FAILURE(ThroughDoor(doors, from, to));
        }
    }
    void ThroughDoor(const DoorMap& doors, const std::string& from, const std::string& to) {
        const std::string door = doors.at(from).at(to);
        // A notice (an award reached, money gained) may stand over the door: clicked away first.
        for (const char* notice : {"award_message", "shop_money_message"})
            if (Seen(Gui(notice))) ClickOn(Gui(notice), 20);
        ClickOn(Find(from, door), 0);
        for (int i = 0; i < 400 && Controller()->GetCurrentLocationName() != to; ++i) Frame();
        ASSERT_EQ(Controller()->GetCurrentLocationName(), to) << "through " << from << "'s " << door;
        WaitForInput();
        Frames(25);
    }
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

    // The preferences file as it stands, for a walk made once that several ends start from.
    static std::string TheFile() {
        std::ifstream in(Prefs(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The program started over that file, up to its title.
    void StartFrom(const std::string& file) {
        RemovePrefs();
        {
            std::ofstream out(Prefs(), std::ios::binary | std::ios::trunc);
            out << file;
        }
        ASSERT_NO_FATAL_FAILURE(Start());
    }

    // In the cellar: the coin on the floor, five coins for the shop.
    void TakeTheCellarsCoin() {
        ASSERT_EQ(Controller()->GetCurrentLocationName(), "cellar");
        Click(538, 570);
        Frames(60);
        ASSERT_EQ(cShopState::Get()->GetMoney(), 5);
    }

    // The mouse lines of a replay script (docs/headless.md) from frame first to before frame
    // last, one frame of the program a frame of the script.
    void PlayScript(const std::string& script, unsigned last, unsigned first = 1) {
        std::istringstream lines(script);
        unsigned frame = first;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            unsigned at = 0;
            std::string event;
            int x = 0, y = 0;
            if (!(words >> at >> event >> x >> y) || at < first || at >= last) continue;
            for (; frame < at; ++frame) Frame();
            if (event == "move") Send(GX50::TEvent::kMouseMove, x, y);
            else if (event == "down") Send(GX50::TEvent::kMouseDown, x, y);
            else if (event == "up") Send(GX50::TEvent::kMouseUp, x, y);
        }
        for (; frame < last; ++frame) Frame();
    }

    // The shop's count of the player's money.
    static std::string Counter() {
        auto* counter = dynamic_cast<GUI::cStaticText*>(cShopState::Get()->GetScreen()->FindChild("shop_money_count", true));
        return counter && counter->GetTextGraphic() ? counter->GetTextGraphic()->GetText() : std::string("(no counter)");
    }
    // On the open shop: the lantern bought with the five coins, and seen bought.
    void BuyTheLantern() {
        cObject* screen = cShopState::Get()->GetScreen();
        ClickOn(screen->FindChild("lantern", false), 60);
        ASSERT_TRUE(Seen(screen->FindChild("bought_words", true)));
        ASSERT_EQ(Counter(), "0");
    }

    // The quit event (the window's close), then the program's end.
    void Quit() {
        Send(GX50::TEvent::kQuit, 0, 0);
        ASSERT_TRUE(GX50::TPlatform::IsExiting());
        Shutdown();
    }
    // The in-game menu's Quit (it saves, then ends the game), then the program's end.
    void MenuQuit() {
        ClickOn(Gui("menu_btn"));
        ClickOn(IngameMenuButton("ingame_quit_btn"), 0);
        ASSERT_TRUE(GX50::TPlatform::IsExiting());
        Shutdown();
    }
    // SIGTERM from outside, taken by the main loop's own step into the events the program is
    // given, then the program's end. The request is forgotten afterwards, whatever happens.
    void Terminate() {
        struct Forget {
            ~Forget() { GX50::TTermination::Watch(); }
        } forget;
        GX50::TTermination::Watch();
        ASSERT_EQ(::raise(SIGTERM), 0);
        std::vector<GX50::TEvent> events;
        bool posted = false;
        ASSERT_TRUE(kvQueueQuitOnTermination(events, posted, 1));
        for (const GX50::TEvent& event : events)
            if (!AppEvent(event)) break;
        ASSERT_TRUE(GX50::TPlatform::IsExiting());
        Shutdown();
    }

    // The program started again from the players made before the test.
    void FromThePlayers() {
        RemovePrefs();
        MakePlayers(Players());
    }
};
