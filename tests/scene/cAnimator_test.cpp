/*
 * Tests the Bezier spline and the animator that flies an element along it. Points added to the
 * position and scale curves are capped at four, and the first point places the element at once.
 * Update drives the states in order: kStart while a start controller plays, then kFlight along the
 * curves, then kEnd while an end controller or particles play, then kFinished. Loaded files give
 * the duration, spin, curves and controllers. Start empties the curves, so the tests add their
 * points after Start. A target can bend the curve's last point, and the animator can carry an
 * object it has detached from the scene.
 */
#include "scene/cAnimator.h"

#include "scene/ObjectTestSupport.h"
#include "scene/cController.h"
#include "scene/cGraphics.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <memory>

using GX50::TVec2;

namespace {

// Both components are compared within 1e-4, a margin that covers float rounding in the Bezier
// sums.
void ExpectNear(const TVec2& a, const TVec2& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}

// Evaluate picks its formula from the point count. No points gives the origin and one point gives
// that point. Two points are linear: at 0.25, (10, 20) × 0.25 gives (2.5, 5). Three are quadratic
// and four are cubic. For the cubic at 0.5, x = (0 + 0 + 24 + 8) / 8 = 4 and y = (0 + 24 + 24 + 0)
// / 8 = 6. The last case checks that the cubic ends on P3 at t = 1.
TEST(BezierSpline, EvaluatesByPointCount) {
    struct Case {
        std::vector<TVec2> points;
        float t;
        TVec2 expected;
    };
    const Case cases[] = {
        {{}, 0.5f, {0.0f, 0.0f}},
        {{{3.0f, 4.0f}}, 0.7f, {3.0f, 4.0f}},
        {{{0.0f, 0.0f}, {10.0f, 20.0f}}, 0.25f, {2.5f, 5.0f}},
        // (1-t)^2 P0 + 2t(1-t) P1 + t^2 P2 at 0.5: 0.25 P0 + 0.5 P1 + 0.25 P2
        {{{0.0f, 0.0f}, {10.0f, 20.0f}, {20.0f, 0.0f}}, 0.5f, {10.0f, 10.0f}},
        // the cubic at 0.5: (P0 + 3 P1 + 3 P2 + P3) / 8
        {{{0.0f, 0.0f}, {0.0f, 8.0f}, {8.0f, 8.0f}, {8.0f, 0.0f}}, 0.5f, {4.0f, 6.0f}},
        // a fifth point takes no part
        {{{0.0f, 0.0f}, {0.0f, 8.0f}, {8.0f, 8.0f}, {8.0f, 0.0f}, {100.0f, 100.0f}}, 0.5f, {4.0f, 6.0f}},
        {{{0.0f, 0.0f}, {0.0f, 8.0f}, {8.0f, 8.0f}, {8.0f, 0.0f}}, 1.0f, {8.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        // Failures are labelled with the point count of the case.
        SCOPED_TRACE(c.points.size());
        cBezierSpline spline;
        spline.points = c.points;
        ExpectNear(spline.Evaluate(c.t), c.expected);
    }
}

class Animator : public ::testing::Test {
protected:
    ObjectTest::Env env;
};

// Before any Update, the element already stands at the first position point and has the first
// scale point.
TEST_F(Animator, AFifthPointIsIgnoredAndTheFirstPlacesTheElement) {
    cAnimator a;
    for (int i = 0; i < 5; ++i) a.AddPositionPoint(TVec2(float(i), float(10 * i)));
    EXPECT_EQ(a.GetPositionCurve().points.size(), 4u);
    EXPECT_EQ(a.GetPosition(), TVec2(0.0f, 0.0f));
    for (int i = 0; i < 5; ++i) a.AddScalePoint(TVec2(2.0f + float(i), 3.0f));
    EXPECT_EQ(a.GetScaleCurve().points.size(), 4u);
    EXPECT_EQ(a.GetScale(), TVec2(2.0f, 3.0f));
}

// With duration 1, the first Update of 0.5 s lands halfway along (0,0)–(100,0), at (50, 0). The
// second reaches time 1, enters kEnd and sits on the last point. With no end controller, the third
// Update finishes the flight.
TEST_F(Animator, AFlightOfDurationOneEndsTheFrameAfterTimeReachesOne) {
    cAnimator a;
    a.SetDuration(1.0f);
    a.Start();
    a.AddPositionPoint(TVec2(0.0f, 0.0f));
    a.AddPositionPoint(TVec2(100.0f, 0.0f));
    a.Update(0.5f);
    EXPECT_EQ(a.GetState(), cAnimator::kFlight);
    ExpectNear(a.GetPosition(), TVec2(50.0f, 0.0f));
    a.Update(0.5f);
    EXPECT_EQ(a.GetState(), cAnimator::kEnd);
    EXPECT_FLOAT_EQ(a.GetTime(), 1.0f);
    ExpectNear(a.GetPosition(), TVec2(100.0f, 0.0f));
    a.Update(0.5f);
    EXPECT_EQ(a.GetState(), cAnimator::kFinished);
}

// The finiteness check shows that a zero duration produces no NaN or infinite position.
TEST_F(Animator, ADurationOfZeroPassesStraightToTheEnd) {
    cAnimator a;
    a.Start();
    a.AddPositionPoint(TVec2(5.0f, 5.0f));
    a.Update(0.02f);
    // Through state 1 and state 2 in one frame: without an end controller or particles it is
    // finished at once.
    EXPECT_EQ(a.GetState(), cAnimator::kFinished);
    ExpectNear(a.GetPosition(), TVec2(5.0f, 5.0f));
    EXPECT_TRUE(std::isfinite(a.GetPosition().x));
}

TEST_F(Animator, WithOnlyAStartPointTheElementStaysThere) {
    cAnimator a;
    a.SetDuration(1.0f);
    a.Start();
    a.AddPositionPoint(TVec2(30.0f, 40.0f));
    for (int i = 0; i < 3; ++i) {
        a.Update(0.3f);
        ExpectNear(a.GetPosition(), TVec2(30.0f, 40.0f));
    }
}

// fly.xml has a spin of 90, so one 0.1 s frame of flight turns the element 9 degrees. The loop
// first waits out the start state, during which the spin is not measured.
TEST_F(Animator, SpinTurnsTheElementDuringTheFlight) {
    cAnimator a;
    a.Load("scene/animators/fly.xml");
    a.Start();
    while (a.GetState() == cAnimator::kStart) a.Update(0.1f);
    const float before = a.GetRotation();
    a.Update(0.1f);
    EXPECT_NEAR(a.GetRotation() - before, 9.0f, 1e-3f);
}

// fly.xml gives duration 1, spin 90, two position points, one scale point and both controllers.
// Their owner is the animator itself.
TEST_F(Animator, LoadsTheFileAndStartEmptiesTheFileCurves) {
    cAnimator a;
    a.Load("scene/animators/fly.xml");
    EXPECT_FLOAT_EQ(a.GetDuration(), 1.0f);
    EXPECT_FLOAT_EQ(a.GetSpin(), 90.0f);
    EXPECT_EQ(a.GetPositionCurve().points.size(), 2u);
    EXPECT_EQ(a.GetScaleCurve().points.size(), 1u);
    ASSERT_NE(a.GetStartController(), nullptr);
    ASSERT_NE(a.GetEndController(), nullptr);
    // The controllers drive only scale, rotation and opacity.
    EXPECT_EQ(a.GetStartController()->GetKeyCount(cController::kPosition), 0);
    EXPECT_EQ(a.GetEndController()->GetKeyCount(cController::kPivot), 0);
    EXPECT_GT(a.GetStartController()->GetKeyCount(cController::kScale), 0);
    EXPECT_EQ(a.GetStartController()->GetOwner(), &a);

    // The file's points never reach a flight: Start empties both curves.
    a.Start();
    EXPECT_TRUE(a.GetPositionCurve().points.empty());
    EXPECT_TRUE(a.GetScaleCurve().points.empty());
    a.AddPositionPoint(TVec2(200.0f, 0.0f));
    a.AddPositionPoint(TVec2(300.0f, 0.0f));
    while (a.GetState() != cAnimator::kFinished) a.Update(0.05f);
    ExpectNear(a.GetPosition(), TVec2(300.0f, 0.0f));
}

// During kStart the position stays on the first point while the start controller sets the scale to
// 1.5 after 0.25 s. The end controller multiplies the last scale point by its own value: 0.75 at
// its midpoint, so 2 × 0.75.
TEST_F(Animator, TheStartControllerPlaysOnTheSpotAndTheEndControllerScalesTheLastPoint) {
    cAnimator a;
    a.Load("scene/animators/fly.xml");
    a.Start();
    a.AddPositionPoint(TVec2(10.0f, 10.0f));
    a.AddPositionPoint(TVec2(90.0f, 10.0f));
    a.AddScalePoint(TVec2(1.0f, 1.0f));
    a.AddScalePoint(TVec2(2.0f, 2.0f));
    a.Update(0.25f);
    EXPECT_EQ(a.GetState(), cAnimator::kStart);
    ExpectNear(a.GetPosition(), TVec2(10.0f, 10.0f));  // not the controller's (500, 500)
    EXPECT_NEAR(a.GetScale().x, 1.5f, 1e-4f);           // the controller scales
    while (a.GetState() != cAnimator::kEnd) a.Update(0.25f);
    a.Update(0.25f);  // the end controller at half its way: 75 %
    EXPECT_EQ(a.GetState(), cAnimator::kEnd);
    ExpectNear(a.GetPosition(), TVec2(90.0f, 10.0f));
    EXPECT_NEAR(a.GetScale().x, 2.0f * 0.75f, 1e-4f);
    EXPECT_NEAR(a.GetPivot().x, 0.0f, 1e-4f);  // the anchor keys were dropped
    while (a.GetState() != cAnimator::kFinished) a.Update(0.25f);
}

// A load that fails keeps the earlier duration and logs the path. plain.xml loads its duration of
// 1, but its controller id has no matching entry, so no start controller is made.
TEST_F(Animator, AFileThatDoesNotLoadChangesNothing) {
    LogCapture log;
    cAnimator a;
    a.SetDuration(2.0f);
    a.Load("scene/animators/missing.xml");
    EXPECT_FLOAT_EQ(a.GetDuration(), 2.0f);
    EXPECT_TRUE(log.Contains("scene/animators/missing.xml"));
    a.Load("scene/animators/plain.xml");  // a controller id the file lacks: left out
    EXPECT_FLOAT_EQ(a.GetDuration(), 1.0f);
    EXPECT_EQ(a.GetStartController(), nullptr);
}

// The target at (100, 0) with offset (0, 10) makes the last point (100, 10). After the target
// moves to (100, 100), the next Update moves the end to (100, 110). The frames add up to 0.5 +
// 0.25 + 0.25 = 1 s, so the element stands on that end.
TEST_F(Animator, AMovingTargetBendsTheEndOfTheCurve) {
    auto target = ObjectTest::Parse("<root><object name=\"slot\"><transform><position x=\"100\" y=\"0\"/>"
                                    "</transform></object></root>");
    cAnimator a;
    a.SetDuration(1.0f);
    a.Start();
    a.AddPositionPoint(TVec2(0.0f, 0.0f));
    a.AddPositionPoint(TVec2(100.0f, 0.0f));
    a.SetTarget(target.get(), TVec2(0.0f, 10.0f));
    a.Update(0.5f);
    EXPECT_EQ(a.GetPositionCurve().points.back(), TVec2(100.0f, 10.0f));
    target->SetPosition(TVec2(100.0f, 100.0f));
    target->InvalidateTransform();
    a.Update(0.25f);
    // The end moved to (100, 110) after the previous frame; this frame flies toward it.
    EXPECT_EQ(a.GetPositionCurve().points.back(), TVec2(100.0f, 110.0f));
    a.Update(0.25f);
    ExpectNear(a.GetPosition(), TVec2(100.0f, 110.0f));
    // A target deleted mid-flight leaves the end where it was.
    target.reset();
    a.Update(0.1f);
    EXPECT_EQ(a.GetPositionCurve().points.back(), TVec2(100.0f, 110.0f));
}

// SetObject with true detaches the shell from the room and disables it and its children. The
// centre comes from the 40 × 20 area: (20, 10). Draw puts the carried object at the animator's
// position.
TEST_F(Animator, CarriesAnObjectItTakesOver) {
    auto root = ObjectTest::Parse("<root><object name=\"room\"><object name=\"shell\">"
                                  "<area x=\"0\" y=\"0\" w=\"40\" h=\"20\"/><object name=\"inner\"/></object>"
                                  "</object></root>");
    cObject* shell = root->FindChild("shell", false);
    root->Activate();
    {
        cAnimator a;
        a.SetObject(shell, true);
        EXPECT_EQ(root->FindChild("shell", false), nullptr);  // detached
        EXPECT_FALSE(shell->enabled);
        EXPECT_FALSE(shell->FindChild("inner", false)->enabled);
        ExpectNear(a.GetCentre(), TVec2(20.0f, 10.0f));
        a.Start();
        a.AddPositionPoint(TVec2(50.0f, 50.0f));
        a.Update(0.1f);
        a.Draw(false);
        EXPECT_EQ(shell->GetPosition(), a.GetPosition());
    }  // the animator deletes what it carries
}

} // namespace
