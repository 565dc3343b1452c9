// Pick flights: a picked object's graphic flies to its line, and the line's stroke waits for it.
#include "HogFixture.h"

#include "scene/cAnimator.h"
#include "scene/cController.h"

using namespace HogTest;

TEST_F(HogScene, APickedObjectFliesToItsLineBeforeTheLineIsStruckThrough) {
    EnterScene("flight", Pickable("cup", "", "",
                                  "<transform><position x=\"300\" y=\"200\"/></transform>"
                                  "<graphics name=\"pic\" source=\"scene/graphics/white.png\"/>") +
                             Pickable("pen"));
    Click("cup");
    ASSERT_EQ(hog->GetPickFlightCount(), 1u);
    const cAnimator* flight = hog->GetPickFlight(0);
    const std::vector<GX50::TVec2>& points = flight->GetPositionCurve().points;
    ASSERT_EQ(points.size(), 4u);
    EXPECT_FLOAT_EQ(points[0].x, 300.0f);
    EXPECT_FLOAT_EQ(points[0].y, 200.0f);
    EXPECT_FLOAT_EQ(points[1].x, 1024.0f);
    EXPECT_FLOAT_EQ(points[1].y, 0.0f);
    EXPECT_FLOAT_EQ(points[2].x, -100.0f);
    // The target centres the slot's graphic (none here) on its 120 x 20 text, slot 0 at (0, 0).
    EXPECT_FLOAT_EQ(points[2].y, 10.0f);
    EXPECT_FLOAT_EQ(points[3].x, 60.0f);
    EXPECT_FLOAT_EQ(points[3].y, 10.0f);

    // The stroke waits for the whole flight: start controller, curve and end controller.
    const float total = flight->GetDuration() + flight->GetStartController()->GetDuration() +
                        flight->GetEndController()->GetDuration();
    EXPECT_GT(total, flight->GetDuration());
    ASSERT_EQ(hog->GetStrokes().size(), 1u);
    EXPECT_FLOAT_EQ(hog->GetStrokes()[0].time, -total);

    // The line is laid out again when the flight has landed; the stroke is not doubled.
    for (int i = 0; i < 200 && hog->GetPickFlightCount(); ++i) hog->Update(0.05f);
    EXPECT_EQ(hog->GetPickFlightCount(), 0u);
    EXPECT_EQ(hog->GetStrokes().size(), 1u);
}

TEST_F(HogScene, AnObjectWithoutAGraphicIsPickedWithoutAFlight) {
    EnterScene("flight", Pickable("cup") + Pickable("pen"));
    Click("cup");
    EXPECT_EQ(hog->GetPickFlightCount(), 0u);
    ASSERT_EQ(hog->GetStrokes().size(), 1u);
    EXPECT_FLOAT_EQ(hog->GetStrokes()[0].time, 0.0f);
    EXPECT_TRUE(Find("cup")->picked);
}
