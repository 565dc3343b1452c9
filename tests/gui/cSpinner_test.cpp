// The rotary spinner: turning with the mouse through the dispatch, limits, steps, markers with
// their transient flags, and links.
#include "gui/WidgetFixture.h"
#include "gui/cRouteObject.h"
#include "gui/cSpinner.h"
#include "support/TestEnv.h"

#include <algorithm>
#include <cmath>

using GUI::cSpinner;
using LocationTest::Journal;
using WidgetTest::Pic;

namespace {

// A wheel whose centre is (400, 300) on the screen.
std::string WheelXml(const std::string& attributes, const std::string& inner = std::string()) {
    // The pivot (32, 32) is placed at position (400, 300), so every test treats (400, 300) as the
    // wheel's centre. attributes go on the object tag, and inner comes after the graphics element.
    return R"(<object type="spinner" name="wheel" )" + attributes +
           R"(><transform><position x="400" y="300"/><pivot x="32" y="32"/></transform>)"
           R"(<graphics source=")" + Pic("wheel.png") + R"("/>)" + inner + "</object>";
}

// The mouse point at angle degrees (clockwise from straight up) around the wheel's centre.
void AngleToPoint(float degrees, int* x, int* y, double radius = 100.0) {
    // Angles grow clockwise because screen y grows downward. For example, 90 degrees at radius 100
    // gives (500, 300), and 0 gives (400, 200). Rounding to whole pixels makes each angle good to
    // about half a degree, which is why the turns below use 1-degree tolerances.
    const double r = degrees * 3.14159265358979323846 / 180.0;
    *x = 400 + int(std::lround(std::sin(r) * radius));
    *y = 300 - int(std::lround(std::cos(r) * radius));
}

class Spinner : public WidgetTest::Widgets {
protected:
    cSpinner* Load(const std::string& attributes, const std::string& inner = std::string(),
                   const std::string& siblings = std::string()) {
        EnterScene(R"(<object name="scene">)" + WheelXml(attributes, inner) + siblings + "</object>");
        return Get<cSpinner>("wheel");
    }
    // Pressed on the wheel (a picture 64 pixels wide), near its rim.
    void Grab(float degrees) {
        int x, y;
        // Radius 28 keeps the press inside the picture's 32-pixel half-width. TurnTo and Let use
        // radius 100, off the picture, so the turn must keep following the mouse off the wheel.
        AngleToPoint(degrees, &x, &y, 28.0);
        Press(x, y);
    }
    void TurnTo(float degrees) {
        int x, y;
        AngleToPoint(degrees, &x, &y);
        MoveTo(x, y);
    }
    void Let(float degrees) {
        int x, y;
        AngleToPoint(degrees, &x, &y);
        Release(x, y);
    }
};

TEST_F(Spinner, MarkersComeFromTheListThenTheNormalisedMarkerPosition) {
    struct Case {
        const char* attributes;
        const char* inner;
        std::vector<float> markers;
    };
    // marker_position is reduced into 0..360 and added after the listed markers: -30 gives 330,
    // and 725 gives 725 - 720 = 5. A marker element without pos reads as 0. With no list, the
    // result is {0}.
    const Case cases[] = {
        {"", "", {0.0f}},
        {R"(marker_position="-30")", "", {330.0f}},
        {R"(marker_position="725")", R"(<markers><marker pos="90"/><marker/></markers>)", {90.0f, 0.0f, 5.0f}},
    };
    for (const Case& c : cases) {
        cSpinner* s = Load(c.attributes, c.inner);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetTypeCode(), 9);
        EXPECT_EQ(s->GetMarkers(), c.markers) << c.attributes;
    }
}

TEST_F(Spinner, TurnsWithTheMouseFromWhereItWasGrabbedAndWrapsPast360) {
    cSpinner* s = Load(R"(snap="0")");
    // The turn is relative to the grab. Starting at 30 and grabbed at 0, the mouse at 90 gives 30
    // + 90 = 120, and at 270 gives 300.
    s->SetRotation(30.0f);
    Grab(0.0f);
    EXPECT_TRUE(s->IsDragging());
    TurnTo(90.0f);
    EXPECT_NEAR(s->GetRotation(), 120.0f, 1.0f);
    EXPECT_EQ(s->GetTurnDirection(), 1);
    TurnTo(180.0f);
    TurnTo(270.0f);
    EXPECT_NEAR(s->GetRotation(), 300.0f, 1.0f);
    TurnTo(359.0f);
    // The move from 359 to 45 crosses straight up, and the rotation wraps to 30 + 45 = 75 rather
    // than passing 360.
    TurnTo(45.0f);
    EXPECT_NEAR(s->GetRotation(), 75.0f, 1.0f);
    TurnTo(30.0f);
    EXPECT_EQ(s->GetTurnDirection(), -1);
    // Leaving the wheel while turning keeps it turning and raises no leave.
    Journal().clear();
    // (700, 300) lies at 90 degrees from the centre, so the rotation is 30 + 90 = 120 although the
    // mouse is far off the wheel.
    MoveTo(700, 300);
    EXPECT_NEAR(s->GetRotation(), 120.0f, 1.0f);
    for (const std::string& e : LocationTest::Locations::EventsOf({"wheel"})) EXPECT_NE(e, "wheel:OnMouseLeave");
    Release(700, 300);
    EXPECT_FALSE(s->IsDragging());
    TurnTo(200.0f);
    EXPECT_NEAR(s->GetRotation(), 120.0f, 1.0f);
}

TEST_F(Spinner, WithoutWrapTheRangeKeepsTheRotationAroundZero) {
    // angle_range 90 allows 45 degrees either side of zero. A turn past that is clamped exactly,
    // hence the 0.01 tolerance: 120 gives 45, and -120 gives -45, shown as 315.
    cSpinner* s = Load(R"(wrap="false" angle_range="90")");
    Grab(0.0f);
    TurnTo(30.0f);
    EXPECT_NEAR(s->GetRotation(), 30.0f, 1.0f);
    TurnTo(120.0f);
    EXPECT_NEAR(s->GetRotation(), 45.0f, 0.01f);
    TurnTo(0.0f);
    TurnTo(-30.0f);
    EXPECT_NEAR(s->GetRotation(), 330.0f, 1.0f);
    TurnTo(-120.0f);
    EXPECT_NEAR(s->GetRotation(), 315.0f, 0.01f);
}

TEST_F(Spinner, AngleStepTurnsOnlyInWholeSteps) {
    // Each turned angle is cut back toward zero to a whole 30-degree step: 20 gives 0, 65 gives
    // 60, -2 gives 0, and -40 gives -30, shown as 330.
    cSpinner* s = Load(R"(angle_step="30")");
    Grab(0.0f);
    TurnTo(20.0f);
    EXPECT_FLOAT_EQ(s->GetRotation(), 0.0f);
    TurnTo(65.0f);
    EXPECT_FLOAT_EQ(s->GetRotation(), 60.0f);
    TurnTo(-2.0f);
    EXPECT_FLOAT_EQ(s->GetRotation(), 0.0f);
    TurnTo(-40.0f);  // across straight up: a small move
    EXPECT_FLOAT_EQ(s->GetRotation(), 330.0f);
}

TEST_F(Spinner, SteppedTurnWithoutWrapStepsFromTheSignedAngle) {
    cSpinner* s = Load(R"(angle_step="30" wrap="false" angle_range="90")");
    Grab(0.0f);
    // Stepping works on the signed angle: -35 cuts to -30 (shown as 330), and -4 cuts to 0.
    TurnTo(-35.0f);
    EXPECT_FLOAT_EQ(s->GetRotation(), 330.0f);
    TurnTo(-4.0f);
    EXPECT_FLOAT_EQ(s->GetRotation(), 0.0f);
}

TEST_F(Spinner, LimitsKeepTheArcAndTakeTheNearerLimit) {
    cSpinner* s = Load("");
    struct Case {
        float min, max, angle, expected;
    };
    // For 0..90, 350 is 10 from 0 and 260 from 90, so it takes 0; 225 is 135 from both, and the
    // tie goes to min. For 300..60 the arc crosses zero: 100 is 40 from 60, so it takes 60; 250 is
    // 50 from 300, so it takes 300; -390 normalises to 330, which is inside the arc.
    const Case cases[] = {
        {0, 90, 45, 45},     {0, 90, 100, 90},    {0, 90, 350, 0},    {0, 90, 225, 0},  // tie: min
        {300, 60, 30, 30},   {300, 60, 330, 330}, {300, 60, 100, 60}, {300, 60, 250, 300},
        {300, 60, -390, 330}, {0, 360, 720, 0},
    };
    for (const Case& c : cases) {
        s->min_angle = c.min;
        s->max_angle = c.max;
        EXPECT_FLOAT_EQ(s->ApplyLimits(c.angle), c.expected) << c.min << ".." << c.max << " at " << c.angle;
    }
}

TEST_F(Spinner, MarkersMatchByCircularDistance) {
    cSpinner* s = Load(R"(marker_position="358" snap="5")");
    struct Case {
        float angle;
        int marker;
    };
    // A marker matches while its circular distance is at most the snap of 5. So 3 is 5 from 358
    // across zero and matches, while 6 (8 away) and 352 (6 away) do not, and -2 is 358 itself.
    const Case cases[] = {{355, 0}, {358, 0}, {2, 0}, {3, 0}, {6, -1}, {352, -1}, {-2, 0}};
    for (const Case& c : cases) {
        s->SetRotation(c.angle);
        EXPECT_EQ(s->GetMarkerIndex(), c.marker) << c.angle;
    }
}

TEST_F(Spinner, MarkerEventsSeeTheTransientFlag) {
    const std::string flags = R"(<event type="OnMarkerEnter"><if condition="$2"><action type="SetVar" expr="enter += 1"/></if></event>)"
                              R"(<event type="OnMarker"><if condition="$2"><action type="SetVar" expr="on += 1"/></if></event>)"
                              R"(<event type="OnMarkerLeave"><if condition="$2"><action type="SetVar" expr="leave += 1"/></if></event>)";
    // The markers are 120, 200 and 90, then the marker position 300, so 90 has index 2. Each
    // handler counts only while the flag $2 is set.
    Load(R"(snap="5" marker_position="300")",
                       R"(<markers><marker pos="120"/><marker pos="200"/><marker pos="90"/></markers>)" + flags);
    Grab(0.0f);
    TurnTo(93.0f);  // 3 degrees from the third marker (index 2)
    EXPECT_EQ(gc().GetIntVar("enter"), 1);
    TurnTo(94.0f);  // still on it
    EXPECT_EQ(gc().GetIntVar("on"), 1);
    EXPECT_EQ(gc().GetIntVar("leave"), 0);
    TurnTo(100.0f);  // 10 away from the third, 20 from the first
    EXPECT_EQ(gc().GetIntVar("leave"), 1);
    // After the leave has fired, $2 is clear again.
    EXPECT_FALSE(gc().GetFlag("$2"));
    Let(100.0f);

    // Activation takes the marker it stands on without an event.
    cSpinner* standing = Load(R"(snap="5")", R"(<transform><rotation angle="2"/></transform>)" + flags);
    (void)standing;
    // The new wheel starts at 2, within snap 5 of the marker at 0, yet enter still holds 1 from
    // before: no OnMarkerEnter ran.
    EXPECT_EQ(gc().GetIntVar("enter"), 1);
}

TEST_F(Spinner, LinksTurnByTheirFactorAndFindAReplacedObjectByName) {
    cSpinner* s = Load("",
                       R"(<linked_spinners><link name="gear" rotation_factor="2"/><link name="hand" rotation_factor="-1"/>)"
                       R"(<link name="" rotation_factor="5"/></linked_spinners>)",
                       R"(<object type="spinner" name="gear"><event type="OnSliderMoves"><action type="SetVar" expr="gear += 1"/></event></object>)"
                       R"(<object name="hand"/>)");
    // The link with an empty name is dropped at load, leaving gear and hand.
    EXPECT_EQ(s->GetLinks().size(), 2u);
    cObject* gear = Find("gear");
    Grab(0.0f);
    TurnTo(45.0f);
    // Each link turns by the spinner's turn times its factor: 45 gives 90 for gear and -45 for
    // hand. gear, being a spinner, also gets one OnSliderMoves.
    EXPECT_NEAR(gear->GetRotation(), 90.0f, 2.0f);
    EXPECT_NEAR(Find("hand")->GetRotation(), -45.0f, 1.0f);
    EXPECT_EQ(gc().GetIntVar("gear"), 1);

    // The hand goes away and a new one of that name comes: the link finds the new one.
    cObject* scene = Root();
    delete scene->RemoveChild(Find("hand"));
    TurnTo(60.0f);
    cObject* hand = new cObject;
    hand->name = "hand";
    scene->AddChild(hand, true);
    TurnTo(90.0f);
    // The new hand starts at 0 and receives only the turn from 60 to 90 times -1, which is -30.
    // Links pass on changes, not the absolute angle.
    EXPECT_NEAR(hand->GetRotation(), -30.0f, 1.0f);
}

TEST_F(Spinner, ARouteLinkMovesItsRouteByTheTurnOverThreeSixty) {
    Load("", R"(<linked_spinners><link name="valve" rotation_factor="2" is_route="true"/></linked_spinners>)",
         R"(<object type="route" name="valve"><transform><position x="100" y="500"/></transform>)"
         R"(<settings><point x="460" y="500"/><value>10</value></settings></object>)");
    auto* route = dynamic_cast<cRouteObject*>(Find("valve"));
    ASSERT_NE(route, nullptr);
    EXPECT_TRUE(route->IsDrivenBySpinner());
    Grab(0.0f);
    Journal().clear();
    // The value starts at 0.1 (settings value 10), and 90 / 360 adds 0.25, giving 0.35. Along the
    // 360 pixels from x 100 to 460, that puts the route at 100 + 0.35 x 360 = 226.
    TurnTo(45.0f);  // 2 x 45 degrees: a quarter of the route
    EXPECT_NEAR(route->GetValue(), 0.35f, 0.01f);
    EXPECT_NEAR(route->GetPosition().x, 226.0f, 4.0f);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "valve:OnSliderMoves"), 1);
    TurnTo(20.0f);  // back by 25 degrees
    // Turning back removes 2 x 25 / 360, about 0.139, which leaves about 0.211.
    EXPECT_NEAR(route->GetValue(), 0.35f - 2.0f * 25.0f / 360.0f, 0.01f);
    // The spinner's other events reach the route too: a reset puts it back to its start.
    Find("wheel")->FireEvent(EventType::OnReset, false);
    EXPECT_FLOAT_EQ(route->GetValue(), 0.1f);
}

TEST_F(Spinner, ChildAndParentClippingKeepLinksWithinLimits) {
    cSpinner* s = Load(R"(wrap="false" angle_range="60")",
                       R"(<linked_spinners><link name="dial" rotation_factor="1" child_clipping="true"/>)"
                       R"(<link name="needle" rotation_factor="1" parent_clipping="true"/></linked_spinners>)",
                       R"(<object type="spinner" name="dial" min_angle="0" max_angle="20"/><object name="needle"/>)");
    Grab(0.0f);
    // The spinner can turn 30 each way. The child-clipped dial stops at its own max of 20.
    TurnTo(20.0f);
    TurnTo(40.0f);
    TurnTo(60.0f);
    EXPECT_NEAR(s->GetRotation(), 30.0f, 0.01f);
    EXPECT_FLOAT_EQ(Find("dial")->GetRotation(), 20.0f);
    // The needle followed only the 30 degrees the spinner could turn.
    EXPECT_NEAR(Find("needle")->GetRotation(), 30.0f, 1.0f);
}

TEST_F(Spinner, AutoTrackFollowsTheMouseWhileEnabled) {
    cSpinner* s = Load(R"(auto_track="true" min_angle="0" max_angle="180")");
    // No press is made here: with auto_track, the rotation follows the mouse angle directly.
    TurnTo(90.0f);
    EXPECT_NEAR(s->GetRotation(), 90.0f, 1.0f);
    TurnTo(135.0f);
    EXPECT_NEAR(s->GetRotation(), 135.0f, 1.0f);
    // -170 is 190, which is 10 from 180 and 170 from 0, so it takes the limit 180.
    TurnTo(-170.0f);  // nearer to 180 than to 0
    EXPECT_FLOAT_EQ(s->GetRotation(), 180.0f);
    s->SetEnabled(false, false);
    TurnTo(45.0f);
    EXPECT_FLOAT_EQ(s->GetRotation(), 180.0f);
}

TEST_F(Spinner, DisablingWhileTurningEndsTheDragWithALeave) {
    cSpinner* s = Load(R"(cursor="hand")",
                       R"(<event type="OnMouseLeave"><action type="SetFlag" flag="left"/></event>)");
    Grab(0.0f);
    TurnTo(45.0f);
    // Clearing the recorded input calls means the restore found below comes from the disable.
    input.calls.clear();
    s->SetEnabled(false, false);
    EXPECT_FALSE(s->IsDragging());
    EXPECT_TRUE(gc().GetFlag("left"));
    // With a cursor set, ending the drag records a restore on the input.
    EXPECT_NE(std::find(input.calls.begin(), input.calls.end(), "restore"), input.calls.end());
    const float at = s->GetRotation();
    TurnTo(120.0f);
    EXPECT_FLOAT_EQ(s->GetRotation(), at);
}

} // namespace
