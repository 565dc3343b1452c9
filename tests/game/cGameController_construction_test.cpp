/*
 * Checks what a newly built cGameController holds: field defaults, constant flags, mode queries
 * and the custom-mode defaults, plus the free helpers for transition offsets, wide displays and
 * finding the controller. Tests that need the application build a cApplication on the stack and
 * set its fields directly, and GetTransitionOffset and GetGameController read that instance.
 * GetGameController gives null until an application exists and has a controller attached.
 */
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
    // Without configuration both location fade times are 0.3; LoadConfig replaces them.
    EXPECT_EQ(gc.mDefaultLocationTimes, GX50::TVec2(0.3f, 0.3f));
    // Without "player_idle_time" the idle signal does not come in practice.
    EXPECT_EQ(gc.mPlayerIdleTime, 2147483648.0f);
    EXPECT_FALSE(gc.mBonusGame);
    EXPECT_TRUE(gc.mItemFlights.empty());
    // The lists are empty but already reserve room for at least two entries each.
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
    // This 27 is also what GetLocationStateId answers for an unknown location.
    EXPECT_EQ(gc.mPendingStateId, 27);
    EXPECT_TRUE(gc.mAllowInputAfterEntry);
    EXPECT_EQ(gc.mTransitionObject, nullptr);
    EXPECT_EQ(gc.mAutoZoomController, nullptr);
    EXPECT_EQ(gc.mTransitionDirection, 0);
    EXPECT_FALSE(gc.mKeepRecentLocations);
    EXPECT_EQ(gc.GetCurrentLocationName(), "");

    const stCustomModeSettings& custom = gc.mCustomMode;
    // All eleven on/off options of the custom mode start on.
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
    // "$mac_os_x" is stored with the value false, so a false from GetFlag does not tell it apart
    // from a missing name; the count does.
    EXPECT_EQ(gc.mFlags.count("$mac_os_x"), 1u);
    EXPECT_FALSE(gc.GetFlag("anything"));
    EXPECT_TRUE(gc.mIntVars.empty());
    EXPECT_TRUE(gc.mReplayFlags.empty());
}

// Each query is false for a new controller and for a null controller, and true once its own flag
// is set.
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
    // GetDefaultCustomModeSettings overwrites fields that were changed before, here hint and
    // glittersTime.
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
    // The teleport target is the same object on every call.
    EXPECT_EQ(GetHintTeleportTarget(), GetHintTeleportTarget());
}

// Worked example: on the 1024 x 576 desktop the picture is the video size 800 x 600, so direction
// 3 gives x = 800; on the wide layout a 2560 display at scale 1.8 is 1422.2 units wide, more than
// the layout's 1066, so 1422.2 is used, while 1680 / 1.75 = 960 is narrower and 1066 is kept.
TEST(GetTransitionOffset, SlidesAWholePictureAwayInGameUnits) {
    // The root is placed in game units: a whole picture away at every display scale, below one
    // as above; with the widescreen layout the display's width or the layout's, the wider.
    struct Screen {
        const char* what;
        int displayW, displayH;
        float scale, tx;
        bool wideLayout;
        float width, height;
    };
    const Screen screens[] = {
        {"a window kept at 640 x 480", 640, 480, 0.8f, 0, false, 800, 600},
        {"a 1024 x 576 desktop", 1024, 576, 0.96f, 128, false, 800, 600},
        {"a 1920 x 1080 desktop", 1920, 1080, 1.8f, 240, false, 800, 600},
        {"the wide layout on a wider display", 2560, 1080, 1.8f, 560, true, 2560.0f / 1.8f, 600},
        {"the wide layout on a narrower display", 1680, 1050, 1.75f, 140, true, 1066, 600},
    };
    struct Case {
        int direction;
        float x, y;  // in widths and heights of the picture; 5 and 7 are left as they were
    };
    // Direction 1 moves y one height down, 2 one height up, 3 x one width right, 4 one width left;
    // 0 and 9 change neither value.
    const Case cases[] = {{1, 5, 1}, {2, 5, -1}, {3, 1, 7}, {4, -1, 7}, {0, 5, 7}, {9, 5, 7}};
    for (const Screen& screen : screens) {
        cApplication app;
        app.mVideoWidth = 800;
        app.mVideoHeight = 600;
        app.mWidescreenWidth = screen.wideLayout ? 1066 : 800;
        app.mDisplayWidth = screen.displayW;
        app.mDisplayHeight = screen.displayH;
        app.mDisplayMatrix = GX50::TMat4::Scale(screen.scale, screen.scale, screen.scale);
        // The matrix's element 12 gets an offset that no expected value depends on, so the result
        // does not follow it.
        app.mDisplayMatrix[12] = screen.tx;
        app.mWideLayout = screen.wideLayout;
        for (const Case& c : cases) {
            float x = 5.0f;
            float y = 7.0f;
            GetTransitionOffset(&x, &y, c.direction);
            // The starting values 5 and 7 mark an untouched coordinate; any other expected value
            // is a count of whole pictures.
            const auto expected = [](float v, float whole) { return v == 5.0f || v == 7.0f ? v : v * whole; };
            EXPECT_FLOAT_EQ(x, expected(c.x, screen.width)) << screen.what << ", direction " << c.direction;
            EXPECT_FLOAT_EQ(y, expected(c.y, screen.height)) << screen.what << ", direction " << c.direction;
        }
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
    // gc is destroyed before app, so the pointer is cleared first and app does not end holding a
    // destroyed controller.
    app.mGameController = nullptr;
}

} // namespace
