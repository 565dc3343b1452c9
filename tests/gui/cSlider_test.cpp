// The slider: value mapping, dragging through the dispatch, the glide, marker snapping, the
// fill cut and the value label.
#include "gui/WidgetFixture.h"
#include "gui/cSlider.h"
#include "core/cSaveDocument.h"
#include "scene/RuntimeTestSupport.h"
#include "scene/cController.h"
#include "script/ExecuteActions.h"
#include "gui/cStaticText.h"
#include "framework/TTextGraphic.h"
#include "scene/cTextKindPart.h"
#include "scene/cGraphics.h"
#include "support/TestEnv.h"

using GUI::cSlider;
using LocationTest::Journal;
using WidgetTest::Pic;

namespace {

// A slider whose knob (10 wide) runs from x 5 to 105 inside it: one pixel is one percent. The
// slider stands at (100, 100), so percent p is under the mouse at x = 105 + p.
std::string SliderXml(const std::string& attributes, const std::string& inner = std::string()) {
    // The four graphics are, in order, track, fill, fill and knob; the tests index GetGraphics() 1
    // and 2 as the fills and 3 as the knob.
    return R"(<object type="slider" name="knob1" min_position="0" max_position="100" )" + attributes +
           R"(><transform><position x="100" y="100"/></transform>)"
           R"(<graphics source=")" + Pic("track.png") + R"("/>)"
           R"(<graphics source=")" + Pic("fill.png") + R"("/>)"
           R"(<graphics source=")" + Pic("fill.png") + R"("/>)"
           R"(<graphics source=")" + Pic("knob.png") + R"("/>)" + inner + "</object>";
}

class Slider : public WidgetTest::Widgets {
protected:
    cSlider* Load(const std::string& attributes, const std::string& inner = std::string(),
                  const std::string& siblings = std::string()) {
        EnterScene(R"(<object name="scene">)" + SliderXml(attributes, inner) + siblings + "</object>");
        return Get<cSlider>("knob1");
    }
    // With the knob's pivot at (5, 0), its x is 5 plus the percent: 40 percent puts it at 45.
    float KnobX(cSlider* s) { return s->GetGraphics()[3]->GetPosition().x; }
    int MouseFor(int percent) { return 105 + percent; }
};

TEST_F(Slider, StartPositionIsClampedAndPlacesTheKnob) {
    struct Case {
        const char* start;
        int position;
        float knobX;
    };
    // Starts above 100 or below 0 clamp to the ends: 150 gives 100 with the knob at 105, and -5
    // gives 0 with the knob at 5.
    const Case cases[] = {{"0", 0, 5.0f}, {"40", 40, 45.0f}, {"150", 100, 105.0f}, {"-5", 0, 5.0f}};
    for (const Case& c : cases) {
        cSlider* s = Load(std::string(R"(start_position=")") + c.start + "\"");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetTypeCode(), 7);
        EXPECT_EQ(s->GetPosition(), c.position) << c.start;
        EXPECT_FLOAT_EQ(KnobX(s), c.knobX) << c.start;
        EXPECT_EQ(s->GetGraphics()[3]->GetPivot(), GX50::TVec2(5.0f, 0.0f));
    }
}

TEST_F(Slider, ValueMapsThePercentAndTruncates) {
    cSlider* s = Load("");
    struct Case {
        int min, max, percent, value;
    };
    // Value is min + (max - min) x percent / 100, truncated toward zero: 0..10 at 55 gives 5.5, so
    // 5; 10..0 at 25 gives 7.5, so 7; -10..10 at 25 gives -5.
    const Case cases[] = {{0, 10, 55, 5}, {-10, 10, 25, -5}, {0, 100, 33, 33}, {10, 0, 25, 7}, {0, 10, 100, 10}};
    for (const Case& c : cases) {
        s->min_value = c.min;
        s->max_value = c.max;
        s->SetPosition(c.percent, false);
        EXPECT_EQ(s->GetValue(), c.value) << c.min << ".." << c.max << " at " << c.percent;
    }
}

TEST_F(Slider, GlidesToATargetSetByValueOnePercentAtLeastPerFrame) {
    cSlider* s = Load(R"(start_position="20")");
    Journal().clear();
    // A value set with the glide flag is approached frame by frame. A 0.02 frame moves it 2 (20 to
    // 22, knob at 27), so 29 more frames cover the remaining 58.
    s->SetPosition(80, true);
    EXPECT_EQ(s->GetPosition(), 20);
    Frame(0.02f);
    EXPECT_EQ(s->GetPosition(), 22);
    EXPECT_FLOAT_EQ(KnobX(s), 27.0f);
    Frames(29, 0.02f);
    EXPECT_EQ(s->GetPosition(), 80);
    s->SetPosition(70, true);
    // A 0.005 frame would move half a percent, but the step is at least one, so 80 becomes 79.
    Frame(0.005f);
    EXPECT_EQ(s->GetPosition(), 79);
    Frames(20, 0.005f);
    EXPECT_EQ(s->GetPosition(), 70);
    // Glide steps do not fire OnSliderMoves.
    for (const std::string& e : LocationTest::Locations::EventsOf({"knob1"})) EXPECT_NE(e, "knob1:OnSliderMoves");
}

TEST_F(Slider, DraggingFollowsTheMouseAndSetsTheIncreaseFlag) {
    cSlider* s = Load("");
    Press(MouseFor(30), 105);
    EXPECT_EQ(s->GetState(), cSlider::kDragging);
    EXPECT_EQ(s->GetPosition(), 30);
    // The increase flag is set when a drag moves the knob up and cleared when it moves down: 30 to
    // 20 clears it, 20 to 25 sets it again.
    EXPECT_TRUE(gc().GetFlag("$knob1_increase"));
    MoveTo(MouseFor(20), 105);
    EXPECT_EQ(s->GetPosition(), 20);
    EXPECT_FALSE(gc().GetFlag("$knob1_increase"));
    MoveTo(MouseFor(25), 105);
    EXPECT_TRUE(gc().GetFlag("$knob1_increase"));
    MoveTo(MouseFor(500), 105);  // beyond the track: the end
    EXPECT_EQ(s->GetPosition(), 100);
    Release(MouseFor(500), 105);
    EXPECT_EQ(s->GetState(), cSlider::kHover);
}

TEST_F(Slider, SpeedLimitHoldsTheKnobBack) {
    cSlider* s = Load(R"(max_slider_speed="100")");
    // With a speed limit the knob follows the mouse only a step per frame: 4 after the press, 12
    // later, and the mouse's 60 once it has caught up.
    Press(MouseFor(60), 105);  // pressed on the track: one frame of dragging, 4 pixels
    EXPECT_EQ(s->GetPosition(), 4);
    EXPECT_FLOAT_EQ(KnobX(s), 9.0f);
    MoveTo(MouseFor(60), 105, 2);
    EXPECT_EQ(s->GetPosition(), 12);
    MoveTo(MouseFor(60), 105, 20);
    EXPECT_EQ(s->GetPosition(), 60);
}

TEST_F(Slider, ReleaseNearTheMarkerSnapsOntoItAndRunsOnMarker) {
    const std::string onMarker = R"(<event type="OnMarker"><action type="SetVar" expr="marker += 1"/></event>)";
    // Released at 48, within snap 3 of the marker at 50, the knob snaps onto 50 and OnMarker runs
    // once.
    cSlider* s = Load(R"(marker_position="50" snap="3" force_slider_on_marker="true")", onMarker);
    Press(MouseFor(48), 105);
    Release(MouseFor(48), 105);
    EXPECT_EQ(s->GetPosition(), 50);
    EXPECT_FLOAT_EQ(KnobX(s), 55.0f);
    EXPECT_EQ(gc().GetIntVar("marker"), 1);

    s = Load(R"(marker_position="50" snap="3" force_slider_on_marker="true")", onMarker);
    // At 46, 4 from the marker, there is no snap, and the marker count stays 1.
    Press(MouseFor(46), 105);
    Release(MouseFor(46), 105);
    EXPECT_EQ(s->GetPosition(), 46);
    EXPECT_EQ(gc().GetIntVar("marker"), 1);
}

TEST_F(Slider, MoveLikeDraggedStartsOnlyOnTheKnob) {
    cSlider* s = Load(R"(move_like_dragged="true" start_position="50")");
    // With move_like_dragged, a press on the track away from the knob at 50 does not start a drag
    // and leaves the knob there; a press on the knob does.
    Press(MouseFor(10), 105);
    EXPECT_NE(s->GetState(), cSlider::kDragging);
    EXPECT_EQ(s->GetPosition(), 50);
    Release(MouseFor(10), 105);
    Press(MouseFor(50), 105);
    EXPECT_EQ(s->GetState(), cSlider::kDragging);
}

TEST_F(Slider, FillsAreCutAtTheKnob) {
    cSlider* s = Load(R"(fill_offset="3")");
    struct Case {
        int percent, right;
    };
    // With fill_offset 3, both fills are cut at 5 + 3 + percent between the ends (1 gives 9, 50
    // gives 58). They are cut at 0 when empty and at 200 when full.
    const Case cases[] = {{0, 0}, {1, 9}, {50, 58}, {99, 107}, {100, 200}};
    for (const Case& c : cases) {
        s->SetPosition(c.percent, false);
        Frame();
        EXPECT_EQ(s->GetGraphics()[1]->GetRect(), GX50::TRect(0, 0, c.right, 10)) << c.percent;
        EXPECT_EQ(s->GetGraphics()[2]->GetRect(), GX50::TRect(0, 0, c.right, 10)) << c.percent;
    }
}

TEST_F(Slider, EmptySliderShowsNoFillAndAFullOneAllOfIt) {
    cSlider* s = Load("");
    s->SetPosition(0, false);
    Frame();
    s->SetPosition(0, false);  // glide done; the knob back at 0
    s->SetPosition(0, false);
    s->SetPosition(0, false);
    cObject* scene = Root();
    // Moving the scene by (-100, -100) brings the slider at (100, 100) to the render origin, so At
    // reads slider pixels.
    scene->SetPosition(GX50::TVec2(-100.0f, -100.0f));
    scene->InvalidateTransform();
    Render(s, 220, 30);
    const uint32_t kTrack = 0xFF3C3C3Cu, kFill = 0xFF00C800u;
    // The pixel at x 150 is compared with kTrack while empty and with kFill once full, as is x 50.
    EXPECT_TRUE(DisplayTest::Near(At(150, 5), kTrack));
    s->SetPosition(100, false);
    Frame();
    Render(s, 220, 30);
    EXPECT_TRUE(DisplayTest::Near(At(150, 5), kFill));
    EXPECT_TRUE(DisplayTest::Near(At(50, 5), kFill));
}

TEST_F(Slider, DegeneratePositionsAndScalePlaceNothing) {
    cSlider* same = Load("");
    // With equal ends, SetPosition keeps 70 but the knob stays at 55, and a press maps every mouse
    // place to 0 percent.
    same->min_position = same->max_position = 55.0f;
    same->SetPosition(70, false);
    EXPECT_EQ(same->GetPosition(), 70);
    EXPECT_FLOAT_EQ(KnobX(same), 55.0f);
    Press(MouseFor(70), 105);
    EXPECT_EQ(same->GetPosition(), 0);  // equal ends: every place is 0 percent
    Release(MouseFor(70), 105);

    LogCapture log;
    cSlider* flat = Load("");
    // A zero x scale leaves the knob where it was when the position changes.
    flat->SetScale(GX50::TVec2(0.0f, 1.0f));
    flat->InvalidateTransform();
    const float before = KnobX(flat);
    flat->SetPosition(80, false);
    EXPECT_FLOAT_EQ(KnobX(flat), before);

    EnterScene(R"(<object name="scene"><object type="slider" name="bare"><graphics source=")" + Pic("track.png") +
               R"("/></object></object>)");
    // A slider with only a track graphic logs that it has no knob; gliding and rendering it are
    // still run.
    EXPECT_TRUE(log.Contains("slider \"bare\" has no knob"));
    auto* bare = Get<cSlider>("bare");
    bare->SetPosition(30, true);
    Frames(3);
    Render(bare, 20, 20);
}

TEST_F(Slider, LabelShowsThePercentThroughTheFormat) {
    const std::string label = R"(<object name="label"/>)";
    struct Case {
        const char* format;
        const char* text;
    };
    // Each format with a problem is logged once per run: the last one is this test's own.
    const Case cases[] = {{"%d%%", "40%"}, {"%s", "40"}, {"%s %s %n", "40  "}, {"%s %s %n knob", "40   knob"}};
    for (const Case& c : cases) {
        LogCapture log;
        cSlider* s = Load(R"(start_position="40")",
                          std::string(R"(<percent_indicator name="label" format=")") + c.format + R"("/>)", label);
        Frames(3);
        EXPECT_EQ(s->GetValueText(), c.text) << c.format;
        if (std::string(c.format) == "%s %s %n knob") {
            size_t lines = 0;
            for (const std::string& line : log.Lines()) lines += line.find("%s %s %n knob") != std::string::npos;
            // Though the problem format is formatted over several frames, its log line appears
            // once.
            EXPECT_EQ(lines, 1u);
        }
    }
}

TEST_F(Slider, LabelTextReachesAStaticTextOrATextGraphic) {
    const char* const labels[] = {
        R"(<object type="text" name="label"><text text="" width="80" height="20"/></object>)",
        R"(<object name="label"><graphics type="text" name="text" text="" width="80" height="20"/></object>)",
    };
    for (const char* label : labels) {
        cSlider* s = Load(R"(start_position="40")", R"(<percent_indicator name="label" format="%d%%"/>)", label);
        Frames(2);
        cObject* object = Find("label");
        // A text object's label is read from its text graphic, an object's from its graphic named
        // "text"; both must show the same formatted percent.
        const std::string shown = object->GetTypeCode() == cObject::kTypeText
                                      ? static_cast<GUI::cStaticText*>(object)->GetTextGraphic()->GetText()
                                      : object->FindGraphics("text")->GetTextPart()->GetShownText();
        EXPECT_EQ(shown, "40%") << label;
        s->SetPosition(70, false);
        Frames(1);
        const std::string moved = object->GetTypeCode() == cObject::kTypeText
                                      ? static_cast<GUI::cStaticText*>(object)->GetTextGraphic()->GetText()
                                      : object->FindGraphics("text")->GetTextPart()->GetShownText();
        EXPECT_EQ(moved, "70%") << label;
    }
}

TEST_F(Slider, AMoveIsReportedWithTheNewValueInPlace) {
    cSlider* s = Load("", R"(<event type="OnSliderMoves"><action type="SyncTransform" object="lamp"/></event>)",
                      R"(<object name="lamp"/>)");
    RuntimeTest::Actions start(
        R"(<a><action type="StartTransform" object="lamp" source="scene/controllers.xml" id="walk" loop="true"/></a>)");
    ExecuteActions(Find("lamp"), start.list, EventType::OnStart);
    cController* controller = Find("lamp")->GetController();
    ASSERT_NE(controller, nullptr);
    Press(MouseFor(30), 105);
    MoveTo(MouseFor(80), 105);
    EXPECT_EQ(s->GetValue(), 80);
    // 80 percent of the 2-second controller: the last move is not one frame behind.
    EXPECT_FLOAT_EQ(controller->GetTime(), 1.6f);
    Release(MouseFor(80), 105);
}

// Where the knob stands is progress (a dimmer's light follows it): a game continued from disk
// shows the knob, its fill and its glide as they were. A save of an earlier version has only the
// knob's place: the percent and the fill follow it.
TEST_F(Slider, ThePercentAndItsGlideComeBackFromASave) {
    struct Case {
        const char* name;
        bool withKeys;
        int position, target;
    };
    // A save with both keys restores position 47 and glide target 80; without them the target
    // equals the position.
    const Case cases[] = {{"saved", true, 47, 80}, {"older save", false, 47, 47}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cSlider* s = Load(R"(start_position="20")");
        s->SetPosition(47, false);
        s->SetPosition(80, true);
        cSaveDocument saved;
        Root()->SaveState(saved);
        if (!c.withKeys) {
            // Removing both keys gives a save that holds only the knob's place.
            cSaveDocument::Value& knob = saved.GetRoot()->FindMember("scene")->value.FindMember("knob1")->value;
            knob.RemoveMember("slider_position");
            knob.RemoveMember("slider_target");
        }
        s = Load(R"(start_position="20")");
        cSaveDocument read;
        read.SetCurrentObject(saved.GetRoot());
        Root()->LoadState(read);
        EXPECT_EQ(s->GetPosition(), c.position);
        EXPECT_EQ(s->GetTargetPosition(), c.target);
        EXPECT_FLOAT_EQ(KnobX(s), 5.0f + float(c.position));
        // The fill is cut at the knob, which glides on toward its target.
        Frame(0.02f);
        // A 0.02 frame glides 2 percent toward the target, and not at all when position and target
        // match.
        EXPECT_EQ(s->GetPosition(), c.position == c.target ? c.position : c.position + 2);
        // With no fill_offset, the fill is cut at 5 + position.
        EXPECT_EQ(s->GetGraphics()[1]->GetRect(), GX50::TRect(0, 0, 5 + s->GetPosition(), 10));
    }
}

} // namespace
