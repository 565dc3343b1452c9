// The configuration block "root/game_controller": timings, cursors, interface objects and the
// location list.
#include "game/LocationFixture.h"

#include "game/cGlintScheduler.h"
#include "game/cTaskBoard.h"
#include "game/cTutorial.h"

using LocationTest::Locations;

namespace {

// Fixture that hands the Locations base the configuration game_config.xml; each test calls
// LoadConfig itself, so nothing is read until then.
class Config : public Locations {
protected:
    Config() : Locations("game/locations/game_config.xml") {}
    // LoadConfig sets the glint period to 3 and copies glittersTime into the process-wide
    // custom-mode settings, so without this reset a later test would start from those values.
    ~Config() override {
        // Process-wide records go back to what the other tests expect.
        GetGlintScheduler().mPeriod = 5.0f;
        DefaultCustomModeSettings() = stCustomModeSettings();
        EditedCustomModeSettings() = stCustomModeSettings();
    }
};

TEST_F(Config, SetsTimingsCursorsAndInterfaceObjects) {
    ASSERT_TRUE(gc().LoadConfig());
    EXPECT_FLOAT_EQ(gc().mDefaultFadeTime, 0.25f);
    EXPECT_FLOAT_EQ(gc().mDropObjectTime, 0.4f);
    EXPECT_FLOAT_EQ(gc().mDefaultLocationTimes.x, 0.2f);
    EXPECT_FLOAT_EQ(gc().mDefaultLocationTimes.y, 0.15f);
    EXPECT_FLOAT_EQ(gc().mPlayerIdleTime, 10.0f);
    EXPECT_FLOAT_EQ(gc().mTutorialHighlightOpacity, 1.0f);  // absent: default
    EXPECT_EQ(gc().mToolCursor, "tool");
    EXPECT_EQ(gc().mHandCursor, "hand");
    EXPECT_EQ(gc().mDiaryDropObject, "book");  // present but empty
    EXPECT_EQ(gc().mDropEffectFile, "fx/drop.xml");
    // One configured glitter time of 3 lands in three places: the glint scheduler's period, the
    // controller's own custom mode and the edited process-wide settings.
    EXPECT_FLOAT_EQ(GetGlintScheduler().mPeriod, 3.0f);
    EXPECT_FLOAT_EQ(gc().mCustomMode.glittersTime, 3.0f);
    EXPECT_FLOAT_EQ(EditedCustomModeSettings().glittersTime, 3.0f);

    ASSERT_NE(gc().mGuiRoot, nullptr);
    EXPECT_TRUE(gc().mGuiRoot->IsActivated());
    // Loading the interface also activates its root and raises the flag "gui_started".
    EXPECT_TRUE(gc().GetFlag("gui_started"));
    EXPECT_EQ(gc().mMainPanel->GetName(), "panel");
    EXPECT_EQ(gc().mSpecialPanelsHos->GetName(), "hos");
    EXPECT_EQ(gc().mCutsceneObject->GetName(), "cutscene_object");
    EXPECT_EQ(gc().mInventoryObjects->GetName(), "inv_objects");
    EXPECT_EQ(gc().mLocationTooltip->GetName(), "location_tooltip");
    ASSERT_NE(gc().mAbilitiesPanel, nullptr);
    EXPECT_FALSE(gc().mAbilitiesPanel->visible);
    // GetHintTeleportTarget is process-wide; its window and container are found by name in the
    // loaded interface.
    EXPECT_EQ(GetHintTeleportTarget()->window->GetName(), "hint_teleport_window");
    EXPECT_EQ(GetHintTeleportTarget()->container->GetName(), "loc_container");
    ASSERT_NE(gc().mIngameMenu, nullptr);
    EXPECT_TRUE(gc().mIngameMenu->modal);
    EXPECT_FALSE(gc().mIngameMenu->visible);

    // The four records come from the location list; the start location and both location files are
    // read from the same block.
    EXPECT_EQ(gc().mLocations.size(), 4u);
    EXPECT_EQ(gc().mStartLocation, "hall");
    EXPECT_EQ(gc().mLocationsFile, "game/locations/locations.xml");
    EXPECT_EQ(gc().mLocationsFileBonus, "game/locations/bonus.xml");
}

// The configured location times (0.2 out, 0.15 in) reach ChangeLocation, which keeps them as the
// fade-out and fade-in times used by the later fade.
TEST_F(Config, ConfiguredDefaultsReachTheActionsLoadedAfterwards) {
    ASSERT_TRUE(gc().LoadConfig());
    StartGame();
    gc().ChangeLocation("garden", gc().mDefaultLocationTimes.x, gc().mDefaultLocationTimes.y, 0);
    EXPECT_FLOAT_EQ(gc().mLocationFadeOutTime, 0.2f);
    EXPECT_FLOAT_EQ(gc().mLocationFadeInTime, 0.15f);
}

// Each case sets the tutorial flag to the opposite of the expected result, so the check passes
// only if LoadConfig actually wrote it, and mGuiRoot being null proves it did so without an
// interface.
TEST(ConfigTutorial, TheTutorialSettingIsWrittenAlsoWithoutAnInterface) {
    struct Case {
        const char* config;
        bool before;
        bool after;
    };
    const Case cases[] = {
        {"game/game_config.xml", true, false},  // missing: written false
        {"game/tutorial/no_gui_config.xml", false, true},
    };
    for (const Case& c : cases) {
        ObjectTest::Env env(c.config);
        GetTutorial().update_pos_on_target_add = c.before;
        ASSERT_TRUE(env.controller->LoadConfig()) << c.config;
        ASSERT_EQ(env.controller->mGuiRoot, nullptr) << c.config;
        EXPECT_EQ(GetTutorial().update_pos_on_target_add, c.after) << c.config;
    }
    // The flag is process-wide, so it goes back to false for the tests that follow.
    GetTutorial().update_pos_on_target_add = false;
}

// The task board named by the configuration stands only in the location "diary".
TEST(ConfigDiaryLocation, TheTaskBoardIsSearchedThereOnlyWhenTheLocationIsLoaded) {
    struct Case {
        const char* config;
        bool loaded;  // the diaries need the location: the interface has no "diary_root"
    };
    const Case cases[] = {
        {"game/diaries/board_config.xml", false},
        {"game/diaries/board_plain_config.xml", true},
    };
    for (const Case& c : cases) {
        {
            // The environment lives only in this block, so it is torn down before the custom-mode
            // settings are reset below.
            ObjectTest::Env env(c.config);
            ASSERT_TRUE(env.controller->LoadConfig()) << c.config;
            const auto diary = env.controller->mLocations.find("diary");
            ASSERT_NE(diary, env.controller->mLocations.end()) << c.config;
            // The diary record exists in both cases; only its root shows whether the location was
            // loaded.
            EXPECT_EQ(diary->second.root != nullptr, c.loaded) << c.config;
            cObject* board = cTaskBoard::Instance().GetBoardObject();
            EXPECT_EQ(board != nullptr, c.loaded) << c.config;
            if (board) {
                // When found, the board lies under the diary location's own root.
                EXPECT_EQ(board->GetRoot(), diary->second.root.get()) << c.config;
            }
            // The task board singleton outlives env, so its pointer is cleared before the objects
            // of this environment are destroyed.
            cTaskBoard::Instance().SetBoardObject(nullptr);
        }
        DefaultCustomModeSettings() = stCustomModeSettings();
        EditedCustomModeSettings() = stCustomModeSettings();
    }
}

// A missing file and an environment built without a configuration name both make LoadConfig fail,
// and the failed load adds no locations.
TEST(ConfigMissing, NothingHappensWithoutAConfiguration) {
    ObjectTest::Env env("game/locations/no_such_config.xml");
    EXPECT_FALSE(env.controller->LoadConfig());
    EXPECT_TRUE(env.controller->mLocations.empty());
    ObjectTest::Env none;
    EXPECT_FALSE(none.controller->LoadConfig());
}

} // namespace
