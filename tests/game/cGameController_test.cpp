/*
 * Unit tests of cGameController's own state with no game loaded: the flag and integer-variable
 * maps and their replay twins, the "$" flags read from a display, the free helpers IsCustomMode
 * and ResolveResourcePath, and the loading of the two configuration documents. Each test builds
 * its own controller, so no state carries from one test to the next. Only the display test needs a
 * FakeDisplay, attached through SetDisplayInfo before its cases run.
 */
#include "game/cGameController.h"

#include "support/FakeDisplay.h"

#include <gtest/gtest.h>

namespace {

TEST(cGameController, FlagsAndIntVarsBelongToTheRunningTrack) {
    cGameController gc;
    EXPECT_FALSE(gc.GetFlag("door_open"));
    gc.SetFlag("door_open", true);
    gc.SetIntVar("coins", 3);
    // Empty names store nothing in either map, which the sizes checked below depend on: three
    // flags and one integer variable.
    gc.SetFlag("", true);
    gc.SetIntVar("", 1);
    EXPECT_TRUE(gc.GetFlag("door_open"));
    EXPECT_EQ(gc.GetIntVar("coins"), 3);
    EXPECT_EQ(gc.GetIntVar("missing"), 0);
    EXPECT_EQ(gc.mFlags.size(), 3u);  // with "$survey_version" and "$mac_os_x" from the constructor
    EXPECT_EQ(gc.mIntVars.size(), 1u);

    // A replayed scene works on its own maps and leaves the game's untouched.
    gc.mUseReplayVariables = true;
    // With mUseReplayVariables set, reads and writes go to separate maps, so door_open, set true
    // above, reads false here.
    EXPECT_FALSE(gc.GetFlag("door_open"));
    gc.SetFlag("door_open", false);
    gc.SetFlag("replay_only", true);
    gc.SetIntVar("coins", 9);
    bool found = true;
    // FindIntVar reports presence through its out-parameter, which is cleared for an unknown name
    // even though it was preset true.
    EXPECT_EQ(gc.FindIntVar("other", &found), 0);
    EXPECT_FALSE(found);
    gc.mUseReplayVariables = false;
    // Back on the game's maps: the replay's false door_open, its replay_only and its coins of 9
    // never reached them.
    EXPECT_TRUE(gc.GetFlag("door_open"));
    EXPECT_FALSE(gc.GetFlag("replay_only"));
    EXPECT_EQ(gc.FindIntVar("coins", &found), 3);
    EXPECT_TRUE(found);
}

TEST(cGameController, DisplayFlagsComeFromTheDisplayNotTheMaps) {
    cGameController gc;
    // These names are written through SetFlag but read back false, so the stored value is not what
    // GetFlag returns for them.
    gc.SetFlag("$widescreen", true);
    gc.SetFlag("$fullscreen", true);
    EXPECT_FALSE(gc.GetFlag("$widescreen"));  // no display known
    EXPECT_FALSE(gc.GetFlag("$fullscreen"));
    FakeDisplay display;
    gc.SetDisplayInfo(&display);
    // "$widescreen": allowed at all, then the desktop in fullscreen, the window mode in a window.
    struct Case {
        bool allowed, fullscreenOption, desktopWide, windowModeWide, widescreen;
    };
    // Traced: the second row is allowed, has the fullscreen option and a wide desktop, so it is
    // widescreen although the window mode is narrow; the fourth lacks the option and follows its
    // narrow window mode, so it is not.
    const Case cases[] = {
        {false, true, true, true, false},  {true, true, true, false, true},   {true, true, false, true, false},
        {true, false, true, false, false}, {true, false, false, true, true},
    };
    for (const Case& c : cases) {
        display.widescreenAllowed = c.allowed;
        display.fullscreenOption = c.fullscreenOption;
        display.desktopWide = c.desktopWide;
        display.widescreenWindowModeWide = c.windowModeWide;
        EXPECT_EQ(gc.GetFlag("$widescreen"), c.widescreen)
            << c.allowed << c.fullscreenOption << c.desktopWide << c.windowModeWide;
        // "$fullscreen" is the option, whatever the window shows.
        display.fullscreen = !c.fullscreenOption;
        EXPECT_EQ(gc.GetFlag("$fullscreen"), c.fullscreenOption);
    }
}

TEST(IsCustomMode, IsTheCustomModeFlag) {
    cGameController gc;
    EXPECT_FALSE(IsCustomMode(&gc));
    gc.SetFlag("custom_mode", true);
    EXPECT_TRUE(IsCustomMode(&gc));
    // A null controller yields false.
    EXPECT_FALSE(IsCustomMode(nullptr));
}

TEST(ResolveResourcePath, PutsTheLoadFolderBeforeBareNames) {
    cGameController gc;
    std::string path = "Door.PNG";
    ResolveResourcePath(&gc, path);
    EXPECT_EQ(path, "Door.PNG");  // no folder: unchanged

    // Without a load folder the path is left as it is, not even lower-cased.
    gc.mLoadFolder = "locations/Hall/";
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {{"Door.PNG", "locations/Hall/door.png"},
                          {"gui/Panel.png", "gui/panel.png"},
                          {"gui\\Panel.png", "gui\\panel.png"},
                          {"", "locations/Hall/"}};
    for (const Case& c : cases) {
        std::string p = c.in;
        ResolveResourcePath(&gc, p);
        EXPECT_EQ(p, c.out) << c.in;
    }
}

TEST(cGameController, LoadsItsConfigurationDocuments) {
    cGameController none;
    EXPECT_EQ(none.mGameConfig, nullptr);
    // The second path names the advanced configuration; though the file is missing, a document
    // object is still created and only marked not loaded.
    cGameController gc("game/game_config.xml", "game/missing.xml");
    ASSERT_NE(gc.mGameConfig, nullptr);
    EXPECT_TRUE(gc.mGameConfig->loaded);
    EXPECT_NE(XmlFindPath(gc.mGameConfig->document, "root/game_controller"), nullptr);
    ASSERT_NE(gc.mAdvancedConfig, nullptr);
    EXPECT_FALSE(gc.mAdvancedConfig->loaded);
    EXPECT_EQ(gc.mDefaultFadeTime, 0.0f);
    EXPECT_TRUE(gc.mAllowInput);
}

} // namespace
