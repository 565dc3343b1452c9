/*
 * Checks the route object: a knob that travels along a polyline of points, starting at the
 * object's own position, and keeps its place as a value from 0 to 1 of the total length. Each test
 * loads a room through the Route fixture, whose Load enters a location and returns the object
 * named "lever". The test then drives it by script calls, by Press followed by per-frame Drag
 * steps, by actions or by save documents. The expectations pin down how settings map to the value,
 * how drags project onto segments, and how markers, connected routes, easing, reset and the
 * percent indicator follow the value.
 */
#include "gui/cRouteObject.h"

#include "core/cSaveDocument.h"
#include "framework/DisplayFixture.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"
#include "gui/KindsTestSupport.h"
#include "script/ExecuteActions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using KindsTest::Journal;

namespace {

// A route starting at (x, y) through the given settings children.
std::string RouteXml(const std::string& name, int x, int y, const std::string& settings,
                  const std::string& attributes = "") {
    // Settings point coordinates are in the same space as the position: the load test's route at
    // (10, 20) with a first point at (40, 20) has a first segment 30 long. The attributes text is
    // pasted into the opening tag after the name, so it may be empty.
    return "<object type=\"route\" name=\"" + name + "\" " + attributes + "><transform><position x=\"" +
           std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/></transform><settings>" + settings +
           "</settings><area x=\"-5\" y=\"-5\" w=\"10\" h=\"10\" relative=\"true\"/></object>";
}

// With the route at the origin this gives a 100-unit track along x, so a place in units equals the
// value in percent: SetRoutePosition(40) yields 0.4.
const char* kStraight = "<point x=\"100\" y=\"0\"/>";

class Route : public KindsTest::Kinds {
protected:
    // Always looks up the object named "lever", so the route a test drives must carry that name;
    // other routes are fetched with Find.
    cRouteObject* Load(const std::string& children) {
        EnterLocation("<object name=\"room\">" + children + "</object>");
        return Find<cRouteObject>("lever");
    }
    // Holds the left button and moves the mouse by (dx, dy) for one frame.
    void Drag(int dx, int dy, float dt = 0.02f) {
        // Mouse moves are relative to the current mouse, so successive Drag calls accumulate. The
        // cases that walk absolute points convert them with px - mMouseX.
        input.mMouseButtonStates[0] = cInputManager::kHeld;
        MoveMouse(input.mMouseX + dx, input.mMouseY + dy);
        Frame(dt);
    }
    void Press(cRouteObject* route, int x = 0, int y = 0) {
        // The mouse is placed before OnMouseDown is fired directly on the route, so the drag
        // starts from (x, y) without hit-testing.
        PlaceMouse(x, y);
        input.mMouseButtonStates[0] = cInputManager::kPressed;
        route->FireEvent(EventType::OnMouseDown, false);
    }
    static void ExpectNear(const GX50::TVec2& a, const GX50::TVec2& b) {
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
    }
};

TEST_F(Route, LoadsPointsMarkersConnectionsAndTheTypeCodeAfterLoading) {
    // A route built without loading reports the plain type code; only loading from XML gives it
    // kTypeRoute.
    EXPECT_EQ(cRouteObject().GetTypeCode(), cObject::kTypePlain);
    // Markers in settings are given in percent of the total: the marker at 50 with r 5 becomes
    // place 0.5 and half width 0.05. The connection with an empty name is dropped, leaving one.
    cRouteObject* route = Load(RouteXml("lever", 10, 20,
                                     "<point x=\"40\" y=\"20\"/><point x=\"40\" y=\"60\"/>"
                                     "<marker x=\"50\" r=\"5\"/><connected name=\"other\" coef=\"0.5\"/>"
                                     "<connected name=\"\" coef=\"1\"/><move_time>0.25</move_time>"));
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->GetTypeCode(), cObject::kTypeRoute);
    // The object's own position becomes point 0, so two settings points give three. Each point's
    // length is the distance from the one before, 30 and then 40, for a total of 70.
    ASSERT_EQ(route->GetPoints().size(), 3u);
    EXPECT_EQ(route->GetPoints()[0].position, GX50::TVec2(10.0f, 20.0f));
    EXPECT_FLOAT_EQ(route->GetPoints()[1].length, 30.0f);
    EXPECT_FLOAT_EQ(route->GetTotalLength(), 70.0f);
    ASSERT_EQ(route->GetMarkers().size(), 1u);
    EXPECT_FLOAT_EQ(route->GetMarkers()[0].place, 0.5f);
    EXPECT_FLOAT_EQ(route->GetMarkers()[0].halfWidth, 0.05f);
    ASSERT_EQ(route->GetConnections().size(), 1u);
    EXPECT_FLOAT_EQ(route->GetConnections()[0].coef, 0.5f);
    EXPECT_FLOAT_EQ(route->GetMoveTime(), 0.25f);
}

TEST_F(Route, TheSettingsValueIsAPercentClampedAndPlacesTheObject) {
    struct Case {
        const char* value;
        float expected;
        GX50::TVec2 position;
    };
    // Values outside 0..100 clamp to the ends and a non-number reads as 0. The start value equals
    // the loaded value, and the knob is placed at once: 40 puts it at (40, 0).
    const Case cases[] = {
        {"40", 0.4f, {40.0f, 0.0f}},
        {"150", 1.0f, {100.0f, 0.0f}},
        {"-10", 0.0f, {0.0f, 0.0f}},
        {"abc", 0.0f, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        cRouteObject* route = Load(RouteXml("lever", 0, 0, std::string(kStraight) + "<value>" + c.value + "</value>"));
        EXPECT_FLOAT_EQ(route->GetValue(), c.expected);
        EXPECT_FLOAT_EQ(route->GetStartValue(), c.expected);
        ExpectNear(route->GetPosition(), c.position);
    }
}

TEST_F(Route, ADragIsProjectedOntoTheCurrentSegment) {
    cRouteObject* route = Load(RouteXml("lever", 0, 0, kStraight));
    Press(route);
    Drag(10, 0);
    EXPECT_FLOAT_EQ(route->GetValue(), 0.1f);
    ExpectNear(route->GetPosition(), GX50::TVec2(10.0f, 0.0f));
    Drag(0, 25);  // perpendicular: nothing
    EXPECT_FLOAT_EQ(route->GetValue(), 0.1f);
    // After the moves (10,0), (0,25) and (10,10) the mouse is at (20,35), whose projection onto
    // the x-axis segment is 20, hence 0.2.
    Drag(10, 10);  // only the component along the segment counts
    EXPECT_FLOAT_EQ(route->GetValue(), 0.2f);
    Drag(-5, 3);
    EXPECT_FLOAT_EQ(route->GetValue(), 0.15f);
    Drag(400, 0);  // beyond the end: clamped
    EXPECT_FLOAT_EQ(route->GetValue(), 1.0f);
    // The mouse at x 415 clamps the value to 1, with the knob on the track's end point.
    ExpectNear(route->GetPosition(), GX50::TVec2(100.0f, 0.0f));
}

TEST_F(Route, ADragTurnsTheCornerOfABentRoute) {
    // Two segments of 50 each make a 100-long track with the corner at value 0.5.
    cRouteObject* route = Load(RouteXml("lever", 0, 0, "<point x=\"50\" y=\"0\"/><point x=\"50\" y=\"50\"/>"));
    Press(route);
    Drag(50, 0);
    EXPECT_FLOAT_EQ(route->GetValue(), 0.5f);
    Drag(0, 20);  // straight down from the corner follows the second segment
    EXPECT_FLOAT_EQ(route->GetValue(), 0.7f);
    ExpectNear(route->GetPosition(), GX50::TVec2(50.0f, 20.0f));
    Drag(10, 0);  // sideways off the second segment: nothing
    EXPECT_FLOAT_EQ(route->GetValue(), 0.7f);
    // The mouse is now at (20, 20), 20 from the first segment and 30 from the second, so the knob
    // goes back onto the first segment at 20 units: 0.2.
    Drag(-40, 0);  // now nearer the first segment: the place of it nearest the hand
    EXPECT_NEAR(route->GetValue(), 0.2f, 1e-5f);
    ExpectNear(route->GetPosition(), GX50::TVec2(20.0f, 0.0f));
    Drag(-10, -20);
    // The mouse reaches (10, 0), on the first segment, so the place is 10 units: 0.1.
    EXPECT_NEAR(route->GetValue(), 0.1f, 1e-5f);
}

TEST_F(Route, WithoutTheButtonNothingMovesAndTheReleaseEndsTheDrag) {
    cRouteObject* route = Load(RouteXml("lever", 0, 0, kStraight));
    PlaceMouse(0, 0);
    MoveMouse(30, 0);
    Frame();
    // Moving with no button pressed does not drag; the value stays 0.
    EXPECT_FLOAT_EQ(route->GetValue(), 0.0f);
    Press(route);
    Drag(10, 0);
    // Released somewhere else: the next update fires "OnMouseUp" on the route itself.
    Journal().clear();
    input.mMouseButtonStates[0] = cInputManager::kUp;
    MoveMouse(60, 0);
    Frame();
    EXPECT_EQ(CountOf("lever:OnMouseUp"), 1);
    // The release keeps the value the drag reached; the move to (60, 0) after letting go does not
    // change it.
    EXPECT_FLOAT_EQ(route->GetValue(), 0.1f);
    Frame();
    EXPECT_EQ(CountOf("lever:OnMouseUp"), 2);  // every update while no button is down
}

TEST_F(Route, ReportsDraggedAndDraggingStop) {
    cRouteObject* route = Load(RouteXml("lever", 0, 0, kStraight));
    Press(route);
    Journal().clear();
    Drag(5, 0);
    Drag(0, 0);
    Drag(0, 0);
    Drag(3, 0);
    // A frame with movement reports OnDragged. Each still frame while dragging reports
    // OnDraggingStop, so two still frames give it twice.
    EXPECT_EQ(EventsOf("lever"), (std::vector<std::string>{"OnDragged", "OnDraggingStop", "OnDraggingStop",
                                                           "OnDragged"}));
}

TEST_F(Route, MarkersEnterOnEveryEvaluationInsideAndLeaveOnce) {
    cRouteObject* route = Load(RouteXml("lever", 0, 0, std::string(kStraight) + "<marker x=\"50\" r=\"10\"/>"));
    // The observer records each event and, for marker events only, whether flag "$0" is up at that
    // moment.
    cObject::SetEventObserver([](const cObject* o, int type) {
        KindsTest::Record(o, type);
        if (type == EventType::OnMarkerEnter || type == EventType::OnMarkerLeave)
            Journal().push_back(GetGameController()->GetFlag("$0") ? "$0 up" : "$0 down");
    });
    Journal().clear();
    // With a band of 10 around place 50, the places 30 and 40 fire nothing, so the edge at 40
    // counts as outside. 45, 50 and 59 each fire OnMarkerEnter though the knob was already inside.
    // 60 fires the single OnMarkerLeave, and 70 is silent.
    for (float place : {30.0f, 40.0f, 45.0f, 50.0f, 59.0f, 60.0f, 70.0f}) route->SetRoutePosition(place, false);
    EXPECT_EQ(EventsOf("lever"), (std::vector<std::string>{"OnMarkerEnter", "OnMarkerEnter", "OnMarkerEnter",
                                                           "OnMarkerLeave"}));
    // The flag reads up during all four marker events and down once they are over.
    EXPECT_EQ(CountOf("$0 up"), 4);
    EXPECT_FALSE(gc().GetFlag("$0"));
}

TEST_F(Route, WithAMoveTimeTheValueEasesTowardTheDraggedPlace) {
    cRouteObject* route = Load(RouteXml("lever", 0, 0, std::string(kStraight) + "<move_time>0.5</move_time>"));
    Press(route);
    Drag(50, 0, 0.1f);
    // With move time 0.5, each frame closes dt/moveTime of the remaining gap. The target jumps to
    // 0.5 and the value moves from 0 by 0.2 x 0.5 = 0.1.
    EXPECT_FLOAT_EQ(route->GetTarget(), 0.5f);
    EXPECT_NEAR(route->GetValue(), 0.1f, 1e-5f);  // a fifth of the way: dt / move time
    Drag(0, 0, 0.1f);                             // the cursor rests; the value goes on
    // Second frame: 0.1 + 0.2 x (0.5 - 0.1) = 0.18.
    EXPECT_NEAR(route->GetValue(), 0.18f, 1e-5f);
    for (int i = 0; i < 200; ++i) Drag(0, 0, 0.1f);
    // Enough frames bring the value to the target and the knob to (50, 0).
    EXPECT_FLOAT_EQ(route->GetValue(), 0.5f);
    ExpectNear(route->GetPosition(), GX50::TVec2(50.0f, 0.0f));
}

TEST_F(Route, OnResetReturnsToTheSettingsValue) {
    cRouteObject* route = Load(RouteXml("lever", 0, 0, std::string(kStraight) + "<value>25</value>"));
    // A script move to 90 units gives 0.9; OnReset then brings the value and the knob back to the
    // loaded 25 percent.
    route->SetRoutePosition(90.0f, false);
    EXPECT_FLOAT_EQ(route->GetValue(), 0.9f);
    route->FireEvent(EventType::OnReset, false);
    EXPECT_FLOAT_EQ(route->GetValue(), 0.25f);
    ExpectNear(route->GetPosition(), GX50::TVec2(25.0f, 0.0f));
}

TEST_F(Route, ConnectedRoutesFollowByTheirCoefficient) {
    // gauge runs from (0,100) to (0,300), 200 long; clipped runs from (0,400) to (0,500). A
    // connected route moves by the lever's change in units times its coefficient.
    cRouteObject* route = Load(RouteXml("lever", 0, 0,
                                     std::string(kStraight) + "<connected name=\"gauge\" coef=\"0.5\"/>"
                                                              "<connected name=\"clipped\" coef=\"1\" parent_clipping=\"true\"/>") +
                               RouteXml("gauge", 0, 100, "<point x=\"0\" y=\"300\"/>") +
                               RouteXml("clipped", 0, 400, "<point x=\"0\" y=\"500\"/>"));
    auto* gauge = Find<cRouteObject>("gauge");
    auto* clipped = Find<cRouteObject>("clipped");
    Press(route);
    Drag(40, 0);
    // A drag of 40 moves gauge 40 x 0.5 = 20 units, 0.1, with its knob at (0, 120). The connection
    // marked parent_clipping does not follow.
    EXPECT_FLOAT_EQ(gauge->GetValue(), 0.1f);  // 20 of its 200
    ExpectNear(gauge->GetPosition(), GX50::TVec2(0.0f, 120.0f));
    EXPECT_FLOAT_EQ(clipped->GetValue(), 0.0f);
    // Script moves reach connections too: 20 more units on gauge makes 0.2, while clipped still
    // stays at 0.
    route->SetRoutePosition(80.0f, false);  // a script move: 40 further
    EXPECT_FLOAT_EQ(gauge->GetValue(), 0.2f);
    EXPECT_FLOAT_EQ(clipped->GetValue(), 0.0f);
}

TEST_F(Route, AConnectedRouteDeletedMeanwhileIsLeftOut) {
    cRouteObject* route = Load(RouteXml("lever", 0, 0, std::string(kStraight) + "<connected name=\"gauge\" coef=\"0.5\"/>") +
                               RouteXml("gauge", 0, 100, "<point x=\"0\" y=\"300\"/>"));
    // gauge is removed from the room and deleted while the lever still names it. Both the drag and
    // the script move still move the lever.
    delete Find("room")->RemoveChild(Find("gauge"));
    Press(route);
    Drag(40, 0);
    EXPECT_FLOAT_EQ(route->GetValue(), 0.4f);
    route->SetRoutePosition(80.0f, false);
    EXPECT_FLOAT_EQ(route->GetValue(), 0.8f);
}

TEST_F(Route, SetRoutePositionActionAbsoluteRelativeAndOnlyOnRoutes) {
    cRouteObject* route = Load(RouteXml("lever", 0, 0, "<point x=\"0\" y=\"200\"/>") +
                               "<object name=\"plain\"/>");
    // The action value is a place in units along the 200-long vertical track: 50, then append adds
    // 30 for 80, which is 0.4 with the knob at (0, 80). The third action names a non-route object
    // and does not change the lever.
    RuntimeTest::Actions actions(
        "<e><action type=\"SetRoutePosition\" object=\"lever\" value=\"50\"/>"
        "<action type=\"SetRoutePosition\" object=\"lever\" value=\"30\" append=\"true\"/>"
        "<action type=\"SetRoutePosition\" object=\"plain\" value=\"30\"/></e>");
    ExecuteActions(Root(), actions.list, EventType::OnMouseClick);
    EXPECT_FLOAT_EQ(route->GetValue(), 0.4f);
    EXPECT_FLOAT_EQ(route->GetTarget(), 0.4f);
    ExpectNear(route->GetPosition(), GX50::TVec2(0.0f, 80.0f));
    // A relative move of -500 and an absolute one of 1e30 both clamp to the ends.
    route->SetRoutePosition(-500.0f, true);
    EXPECT_FLOAT_EQ(route->GetValue(), 0.0f);
    route->SetRoutePosition(1e30f, false);
    EXPECT_FLOAT_EQ(route->GetValue(), 1.0f);
}

TEST_F(Route, ARouteDrivenByASpinnerMovesByFractionsOnly) {
    cRouteObject* route = Load(RouteXml("lever", 0, 0, kStraight));
    // Driven by a spinner, the route ignores drags and moves only by MoveByFraction, which adds to
    // the value and clamps: 0.25 - 1.0 gives 0.
    route->SetDrivenBySpinner(true);
    Press(route);
    Drag(30, 0);
    EXPECT_FLOAT_EQ(route->GetValue(), 0.0f);
    route->MoveByFraction(0.25f);
    EXPECT_FLOAT_EQ(route->GetValue(), 0.25f);
    route->MoveByFraction(-1.0f);
    EXPECT_FLOAT_EQ(route->GetValue(), 0.0f);
}

TEST_F(Route, ARouteOfOnlyItsFirstPointStaysAtItsStart) {
    // With no settings points the track has length 0. The value 50 and the marker still load, yet
    // the value stays 0, and neither script moves nor drags change it.
    cRouteObject* route = Load(RouteXml("lever", 30, 40, "<value>50</value><marker x=\"0\" r=\"10\"/>"));
    EXPECT_FLOAT_EQ(route->GetTotalLength(), 0.0f);
    EXPECT_FLOAT_EQ(route->GetValue(), 0.0f);
    route->SetRoutePosition(10.0f, false);
    route->SetRoutePosition(10.0f, true);
    Press(route);
    Drag(20, 20);
    EXPECT_FLOAT_EQ(route->GetValue(), 0.0f);
    // A zero-length track must still leave a finite position, at the start point (30, 40).
    EXPECT_TRUE(std::isfinite(route->GetPosition().x));
    ExpectNear(route->GetPosition(), GX50::TVec2(30.0f, 40.0f));
}

TEST_F(Route, SavesAndRestoresItsPlace) {
    cRouteObject* route = Load(RouteXml("lever", 0, 0, std::string(kStraight) + "<value>10</value>"));
    route->SetRoutePosition(70.0f, false);
    cSaveDocument doc;
    // The saved state comes from a route at value 0.7 whose start value is 0.1.
    route->SaveState(doc);

    cRouteObject* fresh = Load(RouteXml("lever", 0, 0, std::string(kStraight) + "<value>20</value>"));
    cSaveDocument read;
    read.SetCurrentObject(doc.GetRoot());
    // The fresh route loaded start value 0.2. LoadState replaces its value, target and start value
    // with the saved ones and places the knob at (70, 0).
    fresh->LoadState(read);
    EXPECT_FLOAT_EQ(fresh->GetValue(), 0.7f);
    EXPECT_FLOAT_EQ(fresh->GetTarget(), 0.7f);
    EXPECT_FLOAT_EQ(fresh->GetStartValue(), 0.1f);
    ExpectNear(fresh->GetPosition(), GX50::TVec2(70.0f, 0.0f));
}

TEST_F(Route, TheIndicatorTextIsTheWholePercentThroughTheTypeSafeFormatter) {
    struct Case {
        const char* format;
        float place;
        const char* expected;
    };
    // The place is first cut to its whole percent and then formatted. 42.5 becomes 42, printed as
    // 42.0 by %.1f and as the text 42 by %s. A second specifier renders empty, and an empty format
    // gives empty text.
    const Case cases[] = {
        {"%.1f", 42.5f, "42.0"},
        {"%d%%", 29.0f, "29%"},
        {"%s", 42.5f, "42"},   // a hostile specifier gets the number as text
        {"%d %d", 50.0f, "50 "},  // a second specifier has nothing: it renders nothing
        {"", 50.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        cRouteObject* route = Load(RouteXml("lever", 0, 0, std::string(kStraight) +
                                                            "<percent_indicator name=\"shown\" format=\"" + c.format +
                                                            "\"/>"));
        route->SetRoutePosition(c.place, false);
        EXPECT_EQ(route->FormatIndicator(), c.expected);
    }
}

// On tracks of 100 to 1000 units (whose end snaps a thousandth of a unit), a place set at the end
// or within its snap reads 100%, and one a little further short reads 99%: the gauge reads 100%
// exactly where the place is the end, where a band at the end has it inside.
TEST_F(Route, TheIndicatorReadsAHundredOnlyAtTheEnd) {
    // Distances short of the end; only those below a thousandth, 0 and 0.0004, fall within the
    // snap.
    const float shorts[] = {0.0f, 0.0004f, 0.0015f, 0.003f, 0.01f, 0.5f};
    for (int length : {100, 310, 1000})
        for (float shortBy : shorts) {
            SCOPED_TRACE(std::to_string(shortBy) + " short of the end of a track of " + std::to_string(length));
            // The marker at 100 percent with r 0.0001 has half width 0.000001 of the track, so
            // only the exact end lies inside it.
            cRouteObject* route = Load(RouteXml("lever", 0, 0,
                                                "<point x=\"" + std::to_string(length) +
                                                    "\" y=\"0\"/><marker x=\"100\" r=\"0.0001\"/>"
                                                    "<percent_indicator name=\"shown\" format=\"%d\"/>"));
            route->SetRoutePosition(float(length) - shortBy, false);
            const bool atTheEnd = route->GetValue() == 1.0f;
            // Whether the value is exactly 1 decides every check. The indicator truncates, so any
            // place short of 1 reads 99, and the end band holds the knob only at 1.
            EXPECT_EQ(atTheEnd, shortBy < 1e-3f) << route->GetValue();
            EXPECT_EQ(route->FormatIndicator(), atTheEnd ? "100" : "99");
            EXPECT_EQ(route->GetMarkers()[0].inside, atTheEnd);
        }
}

TEST_F(Route, TheIndicatorObjectsTextGraphicShowsThePlace) {
    // A display is needed because the indicator writes into a real text graphic; the test stops if
    // none is up.
    ASSERT_TRUE(DisplayTest::Up());
    cRouteObject* route =
        Load(RouteXml("lever", 0, 0, std::string(kStraight) + "<percent_indicator name=\"gauge\" format=\"%d%%\"/>") +
             "<object name=\"gauge\"><graphics name=\"text\" type=\"text\" width=\"60\" height=\"20\"/></object>");
    cGraphics* text = Find("gauge")->FindGraphics("text");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->GetTextPart(), nullptr);
    // percent_indicator names the object gauge. Its text graphic shows the formatted percent after
    // a script move to 37 and after a drag of 20 more.
    route->SetRoutePosition(37.0f, false);
    EXPECT_EQ(text->GetTextPart()->GetShownText(), "37%");
    Press(route);
    Drag(20, 0);
    EXPECT_EQ(text->GetTextPart()->GetShownText(), "57%");
}

// Dragged past either end of a bent track and let go of there, however the mouse got there (one
// step across the bend, a curve round the corner, beyond at an angle, back past the start) or
// dragged onto the end in pixel steps, the knob lies exactly at that end: its place is exactly 1
// (or 0), it reads 100% (or 0%), and a marker band at that end has it inside. So do a spinner's
// fractions that add up to the whole track.
TEST_F(Route, ADragPastAnEndLeavesTheKnobExactlyAtThatEnd) {
    // As the cellar's lever: 200 across, 110 down.
    const std::string bent = "<point x=\"200\" y=\"0\"/><point x=\"200\" y=\"110\"/><marker x=\"0\" r=\"4\"/>"
                             "<marker x=\"100\" r=\"4\"/><percent_indicator name=\"gauge\" format=\"%d%%\"/>";
    using Path = std::vector<std::pair<int, int>>;
    // 310 one-pixel steps along both segments, ending on the far end point (200, 110).
    Path onto;  // along the track onto its end, a pixel a step
    for (int x = 1; x <= 200; ++x) onto.push_back({x, 0});
    for (int y = 1; y <= 110; ++y) onto.push_back({200, y});
    struct Case {
        const char* name;
        bool back;  // from the far end to the start
        Path path;  // the mouse, pressed on the knob
    };
    // Paths are absolute mouse points. They overshoot the end or the start by small or large
    // amounts, at angles, or in many small steps where rounding could leave the value a hair
    // short.
    const Case cases[] = {
        {"one step just past the end", false, {{201, 113}}},
        {"one step far past the end", false, {{260, 300}}},
        {"two steps", false, {{200, 0}, {201, 113}}},
        {"a curve round the corner", false, {{60, 2}, {120, 4}, {160, 6}, {185, 10}, {196, 20}, {200, 40}, {201, 70}, {201, 95}, {201, 113}}},
        {"past the end at an angle", false, {{100, 30}, {240, 140}}},
        {"past the end sideways", false, {{150, 60}, {203, 200}, {240, 112}}},
        {"onto the end a pixel a step", false, onto},
        {"one step just past the start", true, {{-3, -2}}},
        {"back along the track and past the start", true, {{200, 50}, {150, 0}, {60, 0}, {-2, 1}}},
        {"straight across past the start", true, {{-30, 40}}},
        {"past the start at an angle", true, {{100, -20}, {-40, -30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cRouteObject* route = Load(RouteXml("lever", 0, 0, bent));
        int x = 0, y = 0;
        if (c.back) {
            // Back cases first move the knob to the far end, all 310 units, and press there.
            route->SetRoutePosition(310.0f, false);
            ASSERT_EQ(route->GetValue(), 1.0f);
            x = 200;
            y = 110;
        }
        Press(route, x, y);
        // Turns each absolute point into the relative step Drag expects.
        for (const auto& [px, py] : c.path) Drag(px - input.mMouseX, py - input.mMouseY);
        // Releases the button and runs one frame, so the checks see the state after the drag ends.
        input.mMouseButtonStates[0] = cInputManager::kUp;
        Frame();
        const float end = c.back ? 0.0f : 1.0f;
        // Exact equality is required: 1 reads 100% and puts the knob inside the end marker, where
        // anything short would not.
        EXPECT_EQ(route->GetValue(), end);
        EXPECT_EQ(route->GetTarget(), end);
        ExpectNear(route->GetPosition(), c.back ? GX50::TVec2(0.0f, 0.0f) : GX50::TVec2(200.0f, 110.0f));
        EXPECT_EQ(route->FormatIndicator(), c.back ? "0%" : "100%");
        ASSERT_EQ(route->GetMarkers().size(), 2u);
        // Marker 0 sits at the start and marker 1 at the end, each a band of 4 percent.
        EXPECT_TRUE(route->GetMarkers()[c.back ? 0 : 1].inside);
    }

    cRouteObject* route = Load(RouteXml("lever", 0, 0, bent));
    // Fourteen float steps of 1/14 need not sum to exactly 1. The route must still land exactly on
    // 1 and read 100%, and the same steps back must land exactly on 0.
    for (int i = 0; i < 14; ++i) route->MoveByFraction(1.0f / 14.0f);
    EXPECT_EQ(route->GetValue(), 1.0f);
    EXPECT_EQ(route->FormatIndicator(), "100%");
    for (int i = 0; i < 14; ++i) route->MoveByFraction(-1.0f / 14.0f);
    EXPECT_EQ(route->GetValue(), 0.0f);
    EXPECT_EQ(route->FormatIndicator(), "0%");
}

} // namespace
