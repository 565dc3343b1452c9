/*
 * Tests the location fade: GetLocationFadeAlpha from the pending location, the fade timer and the
 * fade-out and fade-in times, DrawLocationFade sliding the new location's root in, and the
 * location queries for unknown names. The fixture enters one empty location "hall".
 */
#include "GameFlowFixture.h"

#include <cmath>

namespace {

using GameFlowTest::GameFlow;

class LocationFade : public GameFlow {
protected:
    LocationFade() { root = EnterLocation("hall", R"(<object name="hall"/>)"); }
    cObject* root = nullptr;
};

// With a switch pending, alpha is timer / fade-out capped at 1, and a fade-out of zero or less
// gives 1; otherwise it is 1 - timer / appear, so 0.1 / 0.4 gives 0.75, and an appear time of zero
// or NaN or an infinite timer gives 0.
TEST_F(LocationFade, AlphaStaysWithinZeroAndOneForEveryDuration) {
    struct Case {
        const char* what;
        bool pending;
        float timer, fadeOut, appear;
        float alpha;
    };
    const float inf = INFINITY;
    const Case cases[] = {
        {"fading out, half way", true, 0.15f, 0.3f, 0.3f, 0.5f},
        {"fading out, past the end", true, 0.5f, 0.3f, 0.3f, 1.0f},
        {"no fade-out time", true, 0.0f, 0.0f, 0.3f, 1.0f},
        {"negative fade-out time", true, 0.1f, -1.0f, 0.3f, 1.0f},
        {"appearing, start", false, 0.0f, 0.3f, 0.4f, 1.0f},
        {"appearing, a quarter", false, 0.1f, 0.3f, 0.4f, 0.75f},
        {"appeared", false, 0.9f, 0.3f, 0.4f, 0.0f},
        {"appear time 0", false, 0.0f, 0.3f, 0.0f, 0.0f},
        {"appear time NaN", false, 0.0f, 0.3f, NAN, 0.0f},
        {"infinite timer", false, inf, 0.3f, 0.4f, 0.0f},
    };
    for (const Case& c : cases) {
        // A pending location is an entry of mLocations; end() means no switch is pending.
        gc().mPendingLocation = c.pending ? gc().mLocations.find("hall") : gc().mLocations.end();
        gc().mLocationFadeTimer = c.timer;
        gc().mLocationFadeOutTime = c.fadeOut;
        gc().mLocationFadeInTime = c.appear;
        const float alpha = gc().GetLocationFadeAlpha();
        EXPECT_NEAR(alpha, c.alpha, 1e-6f) << c.what;
        gc().DrawLocationFade();  // no renderer: computes, draws nothing
    }
}

TEST_F(LocationFade, TheNewLocationSlidesInAndSettlesAtTheOrigin) {
    // A picture 600 game units high: the slide starts that far below.
    env.app.mVideoHeight = 600;
    gc().mTransitionDirection = 1;
    gc().mLocationFadeInTime = 1.0f;
    gc().mLocationFadeTimer = 0.25f;
    gc().DrawLocationFade();
    // Direction 1 starts one picture height, 600, below; a quarter into a 1 s appear leaves 600 *
    // 0.75 = 450.
    EXPECT_FLOAT_EQ(root->GetPosition().y, 450.0f);
    EXPECT_EQ(gc().mTransitionDirection, 1);

    gc().mLocationFadeTimer = 1.0f;
    gc().DrawLocationFade();
    EXPECT_EQ(root->GetPosition(), GX50::TVec2(0.0f, 0.0f));
    // Once the timer reaches the appear time the root is at the origin and the direction is
    // cleared.
    EXPECT_EQ(gc().mTransitionDirection, 0);

    // With no appear time the slide is over at once.
    gc().mTransitionDirection = 2;
    gc().mLocationFadeInTime = 0.0f;
    gc().mLocationFadeTimer = 0.0f;
    gc().DrawLocationFade();
    EXPECT_EQ(root->GetPosition(), GX50::TVec2(0.0f, 0.0f));
    EXPECT_EQ(gc().mTransitionDirection, 0);
}

TEST_F(LocationFade, LocationQueriesAnswerTheDocumentedDefaults) {
    gc().mLocations["hall"].game_state = 0;
    gc().mLocations["hall"].type_state = 3;
    EXPECT_EQ(gc().GetLocationStateId("hall"), 0);
    EXPECT_EQ(gc().GetLocationStateType("hall"), 3);
    // An unknown name gives state id 27, type -1 and no root, and none of these lookups adds a
    // record.
    EXPECT_EQ(gc().GetLocationStateId("cellar"), 27);
    EXPECT_EQ(gc().GetLocationStateType("cellar"), -1);
    EXPECT_EQ(gc().GetLocationRoot("cellar"), nullptr);
    EXPECT_EQ(gc().mLocations.count("cellar"), 0u);
}

} // namespace
