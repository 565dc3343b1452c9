#pragma once
// The whole program over the demo with a player made beforehand, and the ways a player goes
// about it: the title's Play, through a door by a click, the in-game menu's Main menu, a drag
// and a right click (the title's Players come with the program's fixture).
#include "DemoProgramFixture.h"

#include "game/cGameController.h"
#include "game/cMultiClick.h"
#include "scene/cGraphics.h"

#include <string>
#include <vector>

class DemoProgramWays : public DemoProgram {
public:
    struct stPoint {
        int x, y;
    };

protected:
    // Every board's back arrow, at the bottom left.
    static constexpr stPoint kBackArrow{60, 550};

    void SetUp() override {
        DemoProgram::SetUp();
        // The players are made under the version the program will run as (a test before may
        // have left another running): the start drops a profile of another version.
        app = std::make_unique<cApplication>();
        GX50::TPlatform::SetConfig(GX50::TPlatform::kGameVersion, app->mGameVersion);
        MakePlayers(Players());
    }
    virtual std::vector<std::string> Players() const { return {"Ada"}; }

    // The title's Play, up to the game's location shown and taking input.
    void Play() {
        ClickOn(Find("main_menu", "play_btn"), 0);
        for (int i = 0; i < 400 && (Controller()->IsLocationChangePending() ||
                                    Controller()->GetCurrentLocationName() == "main_menu");
             ++i)
            Frame();
        ASSERT_NE(Controller()->GetCurrentLocationName(), "main_menu");
        Frames(25);
    }
    // A click at that point that leads to location, up to the location shown and taking clicks.
    void Through(stPoint at, const std::string& location) {
        Click(at.x, at.y);
        for (int i = 0; i < 400 && Controller()->GetCurrentLocationName() != location; ++i) Frame();
        ASSERT_EQ(Controller()->GetCurrentLocationName(), location);
        WaitForInput();
        Frames(25);
    }
    // Frames until the current location is shown and takes clicks (a penalty for clicking about
    // too fast blocks the mouse for a while).
    void WaitForInput() {
        for (int i = 0; i < 300 && (Controller()->IsLocationChangePending() || !Controller()->mAllowInput ||
                                    Controller()->mTransitionObject || (Controller()->mMultiClick && Controller()->mMultiClick->mActive));
             ++i)
            Frame();
    }
    // The in-game menu's Main menu, up to the title taking clicks.
    void ToTitle() {
        ClickOn(Controller()->FindGuiObject("menu_btn"));
        ClickOn(IngameMenuButton("to_main_menu_btn"), 0);
        for (int i = 0; i < 300 && !AtTitle(); ++i) Frame();
        ASSERT_TRUE(AtTitle());
        Frames(10);
    }
    // A press at from, the mouse carried to to in ten steps, the release there.
    void Carry(stPoint from, stPoint to) { Drag(from.x, from.y, to.x, to.y); }
    // A right click, which lets go of what is held.
    void RightClick(int x, int y) {
        Send(GX50::TEvent::kMouseButton, x, y, GX50::TEvent::kRightDown);
        Frames(2);
        Send(GX50::TEvent::kMouseButton, x, y, GX50::TEvent::kRightUp);
        Frames(40);
    }
    // What the cursor carries: an inventory item or an object of the location, by name.
    std::string Held() const {
        if (Controller()->mActiveItem) return Controller()->mActiveItem->GetName();
        return Controller()->mHeldObject ? Controller()->mHeldObject->GetName() : std::string();
    }
};
