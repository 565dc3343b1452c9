#pragma once
// The whole program over the demo walked door by door (or by a replay's own lines) to where a
// test ends the game, the ends themselves (a quit event, SIGTERM), and the save they leave on
// disk, read whole.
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
#include "states/cShopState.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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
