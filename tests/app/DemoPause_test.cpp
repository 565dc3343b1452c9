// The demo's in-game menu pauses the state it opens over; every way out of it ("Resume", "Main
// menu") leaves no state of the table paused: a state left paused would keep every location
// silent. Over an overlay the menu does not open (the overlay's screen takes the clicks), so no
// overlay is left paused either. ("Quit" ends the program.)
#include "DemoFixture.h"

#include "framework/TPlatform.h"
#include "framework/TStringTable.h"
#include "states/cGameState.h"

namespace {

struct stButton {
    int x, y;
};
const stButton kMenu{26, 384}, kResume{400, 210}, kMainMenu{400, 330}, kAwards{772, 82}, kCollections{772, 132},
    kShop{772, 182};

struct stMenuCase {
    const char* name;
    std::vector<stButton> clicks;  // where the menu opens: the menu button, then its choice
    bool opens;                    // whether the menu opens
    const char* end;               // state@location
};

class DemoPause : public DemoGameInEnglish, public ::testing::WithParamInterface<stMenuCase> {
protected:
    bool AnyStatePaused() const {
        for (const cGameState* state : app.mStates)
            if (state && state->IsPaused()) return true;
        return false;
    }
};

TEST_P(DemoPause, NoStateStaysPausedAfterTheInGameMenu) {
    const stMenuCase& c = GetParam();
    unsigned f = 5;
    std::string script;
    for (const stButton& b : c.clicks) script += ReplayClick(f, b.x, b.y, 3, 40);
    // Where it opens, the menu is open and its state paused in the frames before its choice is
    // clicked.
    const unsigned menuOpen = c.opens ? f - 45 : f - 5;
    bool menuShown = false, pausedUnderMenu = false;
    onFrame = [&](unsigned frame) {
        if (frame != menuOpen) return;
        menuShown = controller->mIngameMenu->visible;
        pausedUnderMenu = app.mCurrentState->IsPaused();
    };
    Replay(script, f + 120);
    onFrame = nullptr;
    EXPECT_EQ(menuShown, c.opens);
    EXPECT_EQ(pausedUnderMenu, c.opens);
    EXPECT_FALSE(AnyStatePaused());
    EXPECT_FALSE(controller->mIngameMenu->visible);
    EXPECT_EQ(app.mCurrentState->GetName() + "@" + controller->GetCurrentLocationName(), c.end);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DemoPause,
    ::testing::Values(stMenuCase{"ResumeInTheHall", {kMenu, kResume}, true, "play@hall"},
                      stMenuCase{"MainMenuFromTheHall", {kMenu, kMainMenu}, true, "main_menu@main_menu"},
                      stMenuCase{"NotOverTheAchievements", {kAwards, kMenu}, false, "achievements@hall"},
                      // The collections screen is a modal of the interface: a click beside it
                      // closes it, as it closes the map.
                      stMenuCase{"NotOverTheCollections", {kCollections, kMenu}, false, "play@hall"},
                      stMenuCase{"NotOverTheShop", {kShop, kMenu}, false, "shop@hall"}),
    [](const ::testing::TestParamInfo<stMenuCase>& info) { return std::string(info.param.name); });

} // namespace
