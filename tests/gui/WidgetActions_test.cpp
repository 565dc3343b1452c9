// The script actions that reach the slider and the spinner: "SyncTransform" and
// "SetSliderPosition".
#include "gui/WidgetFixture.h"
#include "gui/cSlider.h"
#include "gui/cSpinner.h"
#include "scene/RuntimeTestSupport.h"
#include "scene/cController.h"
#include "script/ExecuteActions.h"

using WidgetTest::Pic;

namespace {

// Fixture over a scene with a slider "dimmer" from 0 to 100 starting at 50, a spinner "wheel", a
// "lamp" whose transform the actions steer, and a "plain" object of no widget kind.
class WidgetActions : public WidgetTest::Widgets {
protected:
    void SetUp() override {
        Widgets::SetUp();
        EnterScene(R"(<object name="scene">)"
                   R"(<object type="slider" name="dimmer" min_position="0" max_position="100" start_position="50">)"
                   R"(<graphics source=")" + Pic("track.png") + R"("/><graphics source=")" + Pic("fill.png") +
                   R"("/><graphics source=")" + Pic("fill.png") + R"("/><graphics source=")" + Pic("knob.png") +
                   R"("/></object>)"
                   R"(<object type="spinner" name="wheel"><graphics source=")" + Pic("wheel.png") + R"("/></object>)"
                   R"(<object name="lamp"/><object name="plain"/></object>)");
        // Gives the lamp a looping controller "walk" from the controllers file; the tests rely on
        // it lasting 2 s.
        Run(Find("plain"), R"(<a><action type="StartTransform" object="lamp" source="scene/controllers.xml" id="walk" loop="true"/></a>)");
    }
    // The context is the object the actions run from; SyncTransform takes its value from it, so
    // which widget is passed decides the result.
    void Run(cObject* context, const std::string& xml) {
        RuntimeTest::Actions actions(xml);
        ExecuteActions(context, actions.list, EventType::OnSliderMoves);
    }
    cController* LampController() { return Find("lamp")->GetController(); }
    static constexpr const char* kSync = R"(<a><action type="SyncTransform" object="lamp"/></a>)";
};

TEST_F(WidgetActions, SyncFromASliderSeeksByItsValueAndStaysPaused) {
    ASSERT_NE(LampController(), nullptr);
    ASSERT_FLOAT_EQ(LampController()->GetDuration(), 2.0f);
    Run(Find("dimmer"), kSync);
    // The slider stands at 50 of 0 to 100, half way, so the controller seeks to 0.5 x 2 s = 1 s
    // and pauses there.
    EXPECT_FLOAT_EQ(LampController()->GetTime(), 1.0f);
    EXPECT_TRUE(LampController()->GetPaused());
    // Paused, five frames leave the time at 1 s.
    Frames(5);
    EXPECT_FLOAT_EQ(LampController()->GetTime(), 1.0f);
    // The lamp's position already matches the seek, at its place 1 s into the controller.
    const GX50::TVec2 at = Find("lamp")->GetPosition();
    EXPECT_FLOAT_EQ(at.x, 100.0f);
    EXPECT_FLOAT_EQ(at.y, 50.0f);
}

TEST_F(WidgetActions, SyncFromASpinnerSeeksAPercentOfTheDurationPerDegree) {
    Find("wheel")->SetRotation(180.0f);
    Run(Find("wheel"), kSync);
    // 180 x 2 s x 0.01 = 3.6 s: past the end of the looping controller, 1.6 s in.
    EXPECT_NEAR(LampController()->GetTime(), 1.6f, 1e-5f);
    EXPECT_NEAR(Find("lamp")->GetPosition().y, 110.0f, 1e-3f);
    EXPECT_TRUE(LampController()->GetPaused());
}

TEST_F(WidgetActions, SyncFromAnyOtherObjectOrOntoNoControllerDoesNothing) {
    LampController()->SetTime(0.5f);
    // A context that is neither slider nor spinner leaves the time and the running state as they
    // were.
    Run(Find("plain"), kSync);
    EXPECT_FLOAT_EQ(LampController()->GetTime(), 0.5f);
    EXPECT_FALSE(LampController()->GetPaused());
    // Targeting an object without a controller creates none.
    Run(Find("dimmer"), R"(<a><action type="SyncTransform" object="plain"/></a>)");
    EXPECT_EQ(Find("plain")->GetController(), nullptr);
}

TEST_F(WidgetActions, SetSliderPositionReachesOnlySliders) {
    auto* slider = Get<GUI::cSlider>("dimmer");
    struct Case {
        const char* position;
        int expected;
    };
    // Positions are truncated and clamped to the slider's range: 70.9 gives 70, 150 gives the
    // maximum 100, -3 gives the minimum 0, and "nan" gives 0.
    const Case cases[] = {{"70.9", 70}, {"150", 100}, {"-3", 0}, {"nan", 0}};
    for (const Case& c : cases) {
        Run(Find("plain"), std::string(R"(<a><action type="SetSliderPosition" object="dimmer" position=")") + c.position + R"("/></a>)");
        EXPECT_EQ(slider->GetPosition(), c.expected) << c.position;
    }
    // A spinner named as target is not moved: its rotation stays at 0.
    Run(Find("plain"), R"(<a><action type="SetSliderPosition" object="wheel" position="40"/></a>)");
    EXPECT_FLOAT_EQ(Find("wheel")->GetRotation(), 0.0f);
}

} // namespace
