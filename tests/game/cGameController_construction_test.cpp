#include "game/cGameController.h"
#include "game/cHint.h"

#include "app/cApplication.h"

#include <gtest/gtest.h>

namespace {

TEST(cGameControllerConstruction, Defaults) {
    cGameController gc;
    EXPECT_EQ(gc.mCurrentLocation, nullptr);
    EXPECT_FALSE(gc.mUseReplayVariables);
    EXPECT_FALSE(gc.mSaveLoadBusy);
    EXPECT_EQ(gc.mActiveItem, nullptr);
    EXPECT_FALSE(gc.mKeepItemOnCursor);
    EXPECT_TRUE(gc.mShowItemOnCursor);
    EXPECT_TRUE(gc.mAllowInput);
    EXPECT_EQ(gc.mAutoUnlockFullTime, 0.0f);
    EXPECT_TRUE(gc.mInputStateSet);
    EXPECT_FALSE(gc.mAutoResumeInput);
    EXPECT_EQ(gc.mTutorialHighlightOpacity, 1.0f);
    EXPECT_EQ(gc.mDefaultFadeTime, 0.0f);
    EXPECT_EQ(gc.mDropObjectTime, 0.0f);
    EXPECT_EQ(gc.mDefaultLocationTimes, GX50::TVec2(0.3f, 0.3f));
    // Without "player_idle_time" the idle signal does not come in practice.
    EXPECT_EQ(gc.mPlayerIdleTime, 2147483648.0f);
    EXPECT_FALSE(gc.mBonusGame);
    EXPECT_TRUE(gc.mItemFlights.empty());
    EXPECT_GE(gc.mItemFlights.capacity(), 2u);
    EXPECT_GE(gc.mItemFlightObjects.capacity(), 2u);
    EXPECT_GE(gc.mPendingNarratives.capacity(), 2u);
    EXPECT_GE(gc.mDeferredCalls.capacity(), 2u);
    EXPECT_TRUE(gc.mModalObjects.empty());
    // The hint and the automatic player live as long as the controller; the player is off.
    ASSERT_NE(gc.mHint, nullptr);
    EXPECT_FALSE(gc.mHint->IsShown());
    ASSERT_NE(gc.mAutoGame, nullptr);
    EXPECT_EQ(gc.mMessageQueue, nullptr);
    EXPECT_EQ(gc.mHeldObject, nullptr);
    EXPECT_EQ(gc.mHeldObjectCompanionFactor, 1.0f);
    EXPECT_EQ(gc.mHeldObjectFollowTime, 0.0f);
    EXPECT_FALSE(gc.mHeldObjectDropOnClick);
    EXPECT_TRUE(gc.mHeldObjectDropOnRightClick);
    EXPECT_EQ(gc.mGameConfig, nullptr);  // an empty name loads nothing
    EXPECT_EQ(gc.mAdvancedConfig, nullptr);
    EXPECT_EQ(gc.mPendingStateId, 27);
    EXPECT_TRUE(gc.mAllowInputAfterEntry);
    EXPECT_EQ(gc.mTransitionObject, nullptr);
    EXPECT_EQ(gc.mAutoZoomController, nullptr);
    EXPECT_EQ(gc.mTransitionDirection, 0);
    EXPECT_FALSE(gc.mKeepRecentLocations);
    EXPECT_EQ(gc.GetCurrentLocationName(), "");

    const stCustomModeSettings& custom = gc.mCustomMode;
    for (bool on : {custom.tutorial, custom.mapObjectives, custom.interestAreas, custom.plusIndicator,
                    custom.hoSparkles, custom.contextCursors, custom.helpMessages, custom.hopPenalty, custom.hint,
                    custom.glitters, custom.skip})
        EXPECT_TRUE(on);
    EXPECT_EQ(custom.skipRechargeTime, 60.0f);
    EXPECT_EQ(custom.hintRechargeTime, 60.0f);
    EXPECT_EQ(custom.hopPenaltyTime, 0.5f);
    EXPECT_EQ(custom.glittersTime, 5.0f);
}

TEST(cGameControllerConstruction, SetsTheConstantFlags) {
    cGameController gc;
    EXPECT_TRUE(gc.GetFlag("$survey_version"));
    EXPECT_FALSE(gc.GetFlag("$mac_os_x"));
    EXPECT_EQ(gc.mFlags.count("$mac_os_x"), 1u);
    EXPECT_FALSE(gc.GetFlag("anything"));
    EXPECT_TRUE(gc.mIntVars.empty());
    EXPECT_TRUE(gc.mReplayFlags.empty());
}

TEST(cGameControllerConstruction, ModeQueriesReadTheirFlags) {
    cGameController gc;
    struct Mode {
        const char* flag;
        bool (*query)(const cGameController*);
    };
    const Mode modes[] = {{"advanced_mode", IsAdvancedMode},
                          {"expert_mode", IsExpertMode},
                          {"custom_mode", IsCustomMode},
                          {"tutorial_enabled", IsTutorialEnabled}};
    for (const Mode& m : modes) {
        EXPECT_FALSE(m.query(&gc)) << m.flag;
        EXPECT_FALSE(m.query(nullptr)) << m.flag;
        gc.SetFlag(m.flag, true);
        EXPECT_TRUE(m.query(&gc)) << m.flag;
    }
}

TEST(CustomModeSettings, DefaultsAndCopies) {
    stCustomModeSettings out;
    out.hint = false;
    out.glittersTime = 1.0f;
    GetDefaultCustomModeSettings(&out);
    EXPECT_TRUE(out.hint);
    EXPECT_EQ(out.glittersTime, 5.0f);

    stCustomModeSettings source;
    source.skip = false;
    source.hopPenaltyTime = 2.0f;
    stCustomModeSettings destination;
    CopyCustomModeSettings(source, &destination);
    EXPECT_FALSE(destination.skip);
    EXPECT_EQ(destination.hopPenaltyTime, 2.0f);
    EXPECT_EQ(GetHintTeleportTarget(), GetHintTeleportTarget());
}

TEST(GetTransitionOffset, SlidesByTheDisplaySize) {
    cApplication app;
    app.mDisplayWidth = 1024;
    app.mDisplayHeight = 768;
    struct Case {
        int direction;
        float x, y;
    };
    const Case cases[] = {{1, 5, 768}, {2, 5, -768}, {3, 1024, 7}, {4, -1024, 7}, {0, 5, 7}, {9, 5, 7}};
    for (const Case& c : cases) {
        float x = 5.0f;
        float y = 7.0f;
        GetTransitionOffset(&x, &y, c.direction);
        EXPECT_EQ(x, c.x) << c.direction;
        EXPECT_EQ(y, c.y) << c.direction;
    }
}

TEST(IsWideDisplayMode, IsWiderThanFourToThree) {
    EXPECT_TRUE(IsWideDisplayMode(1280, 720));
    EXPECT_FALSE(IsWideDisplayMode(1024, 768));  // exactly 4:3 is not wide
    EXPECT_TRUE(IsWideDisplayMode(1366, 1024));  // 1.334: wide only as a fraction
    EXPECT_FALSE(IsWideDisplayMode(800, 800));
    EXPECT_FALSE(IsWideDisplayMode(1280, 0));    // no height: not wide, no division by zero
    EXPECT_FALSE(IsWideDisplayMode(0, 0));
}

TEST(GetGameController, IsTheApplicationsController) {
    EXPECT_EQ(GetGameController(), nullptr);
    cApplication app;
    EXPECT_EQ(GetGameController(), nullptr);
    cGameController gc;
    app.mGameController = &gc;
    EXPECT_EQ(GetGameController(), &gc);
    app.mGameController = nullptr;
}

} // namespace
