// The charging button and the progress bar: clamping, auto-enabling, the glide, the state
// pictures through the dispatch, the bar's texts and fraction, the value text and the cut.
#include "gui/WidgetFixture.h"
#include "gui/cCooldown.h"
#include "scene/cGraphics.h"
#include "scene/cTextKindPart.h"
#include "support/TestEnv.h"

#include <algorithm>

using GUI::cCooldown;
using LocationTest::Journal;
using WidgetTest::Pic;

namespace {

// A charging button at (100, 100): charged, hover, pressed and uncharged pictures, 40 x 20.
std::string ButtonXml(const std::string& name, const std::string& attributes, const std::string& inner = "") {
    // A charging button named as given: four pictures in the order charged, hover, pressed,
    // uncharged, then inner, which the value-text test uses to add a child text object.
    return R"(<object type="cooldown" name=")" + name + R"(" )" + attributes +
           R"(><transform><position x="100" y="100"/></transform>)"
           R"(<graphics source=")" + Pic("normal.png") + R"("/><graphics source=")" + Pic("hover.png") +
           R"("/><graphics source=")" + Pic("pressed.png") + R"("/><graphics source=")" + Pic("disabled.png") +
           R"("/>)" + inner + "</object>";
}

// A bar counting variable "found" up to max_value.
std::string BarXml(const std::string& name, const std::string& attributes) {
    // A bar needs its "front" picture (one without it stays a button, as the degenerate test
    // checks); the text graphics show the value.
    return R"(<object type="cooldown" name=")" + name + R"(" progress_variable="found" )" + attributes + ">" +
           R"(<graphics name="back" source=")" + Pic("track.png") + R"("/>)"
           R"(<graphics name="back_text" type="text" text="" width="60" height="20"/>)"
           R"(<graphics name="front" source=")" + Pic("fill.png") + R"("/>)"
           R"(<graphics name="front_text" type="text" text="" width="60" height="20"/></object>)";
}

std::string TextOf(cGraphics* g) { return g->GetTextPart()->GetShownText(); }

class Cooldown : public WidgetTest::Widgets {
protected:
    // Several cooldowns can sit side by side in the scene; name picks which one is returned.
    cCooldown* Load(const std::string& objects, const std::string& name = "cd") {
        EnterScene(R"(<object name="scene">)" + objects + "</object>");
        return Get<cCooldown>(name);
    }
    // Counts exact journal entries of the form "name:Event".
    static int Count(const std::string& entry) { return int(std::count(Journal().begin(), Journal().end(), entry)); }
};

TEST_F(Cooldown, SetValueClampsAndEnablesExactlyWhenFull) {
    cCooldown* cd = Load(ButtonXml("cd", ""));
    ASSERT_NE(cd, nullptr);
    EXPECT_EQ(cd->GetTypeCode(), 5);
    struct Case { float set, value; bool enabled; };
    // Traced in order: -2 clamps to 0 and disables, 0.5 stays disabled, 1.5 clamps to 1 and
    // enables, 0 disables again.
    const Case cases[] = {{-2.0f, 0.0f, false}, {0.5f, 0.5f, false}, {1.5f, 1.0f, true}, {0.0f, 0.0f, false}};
    for (const Case& c : cases) {
        cd->SetValue(c.set);
        EXPECT_EQ(cd->GetValue(), c.value) << c.set;
        EXPECT_EQ(cd->enabled, c.enabled) << c.set;
    }
    // Events fire only when the flag flips: two disables and one enable in the four cases above.
    EXPECT_EQ(Count("cd:OnDisabled"), 2);
    EXPECT_EQ(Count("cd:OnEnabled"), 1);
    // Without auto_enabling the flag is the scripts' own.
    cCooldown* manual = Load(ButtonXml("cd", R"(auto_enabling="false")"));
    // With auto_enabling off, an empty value leaves the enabled flag as it was.
    manual->SetValue(0.0f);
    EXPECT_TRUE(manual->enabled);
}

TEST_F(Cooldown, ChargesAtItsSpeedAndEnablesInTheFrameItIsFull) {
    cCooldown* cd = Load(ButtonXml("cd", ""));
    // Set before change_speed, so the value drops to 0 at once.
    cd->SetValue(0.0f);
    cd->change_speed = 0.5f;
    // With a speed set, SetValue only sets the target and the value starts from 0.
    cd->SetValue(1.0f);
    EXPECT_EQ(cd->GetValue(), 0.0f);
    EXPECT_EQ(cd->GetTargetValue(), 1.0f);
    Frames(25);  // one second of 0.04 s frames
    EXPECT_NEAR(cd->GetValue(), 0.5f, 1e-4f);
    EXPECT_FALSE(cd->enabled);
    // 49 frames are 1.96 s at 0.5 per second, a value of 0.98: not yet full, so still disabled.
    Frames(24);
    EXPECT_FALSE(cd->enabled);
    // The next frames reach 1, clamped there, and the enable fires exactly once.
    Frames(2);
    EXPECT_EQ(cd->GetValue(), 1.0f);
    EXPECT_TRUE(cd->enabled);
    EXPECT_EQ(Count("cd:OnEnabled"), 1);
}

TEST_F(Cooldown, StatePicturesFollowTheMouseAndADisabledButtonShowsItsUnchargedPicture) {
    cCooldown* cd = Load(ButtonXml("cd", ""));
    auto shown = [cd] {
        std::string out;
        for (cGraphics* g : cd->GetGraphics()) out += g->IsVisible() ? '1' : '0';
        return out;
    };
    MoveTo(110, 110, 2);
    EXPECT_EQ(cd->GetState(), cCooldown::kHover);
    // The charged picture stays visible under the state picture, so hover shows "1100" and pressed
    // "1010".
    EXPECT_EQ(shown(), "1100");
    Press(110, 110);
    EXPECT_EQ(cd->GetState(), cCooldown::kPressed);
    EXPECT_EQ(shown(), "1010");
    Release(110, 110);
    MoveTo(300, 300, 2);
    EXPECT_EQ(cd->GetState(), cCooldown::kNormal);
    // Emptying the button disables it, and the next frame shows the uncharged picture.
    cd->SetValue(0.0f);
    Frame();
    EXPECT_EQ(cd->GetState(), cCooldown::kDisabled);
    EXPECT_EQ(shown(), "1001");
    cd->SetValue(1.0f);
    Frame();
    EXPECT_EQ(cd->GetState(), cCooldown::kNormal);
}

TEST_F(Cooldown, ACutButtonShowsItsChargedPartAndOneRowMoreOverTheRest) {
    cCooldown* cd = Load(ButtonXml("cd", R"(halign="false")"));
    // Moved to the origin so the render target of the picture's 40 x 20 size holds it exactly.
    cd->SetPosition(GX50::TVec2(0.0f, 0.0f));
    Frame();
    Render(cd, 40, 20);
    const uint32_t charged = At(20, 10);
    cd->SetValue(0.0f);
    Frame();
    Render(cd, 40, 20);
    const uint32_t uncharged = At(20, 10);
    // The cut checks below can only tell the two pictures apart if their centre pixels differ.
    ASSERT_FALSE(DisplayTest::Near(charged, uncharged));

    // A quarter of 20 rows is 5: the charged picture is cut one row longer, and the rest of
    // the uncharged one, drawn after it, starts at row 5.
    cd->SetValue(0.25f);
    Frame();
    Render(cd, 40, 20);
    EXPECT_TRUE(DisplayTest::Near(At(20, 0), charged));
    EXPECT_TRUE(DisplayTest::Near(At(20, 4), charged));
    EXPECT_TRUE(DisplayTest::Near(At(20, 5), uncharged));
    EXPECT_TRUE(DisplayTest::Near(At(20, 19), uncharged));
    // Left to right with halign.
    cd->halign = true;
    Render(cd, 40, 20);
    EXPECT_TRUE(DisplayTest::Near(At(9, 10), charged));
    // A quarter of 40 columns is 10: column 9 is charged and column 10 uncharged.
    EXPECT_TRUE(DisplayTest::Near(At(10, 10), uncharged));
}

TEST_F(Cooldown, BarShowsTheVariableUpToItsMaximumAndReportsTheMaximumOnce) {
    cCooldown* bar = Load(BarXml("bar", R"(max_value="10")"), "bar");
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->IsBarMode());
    cGraphics* text = bar->FindGraphics("front_text");
    struct Case { int variable; const char* text; float fraction; };
    // 4 of 10 gives 0.4; 12 is clamped to 10 and a full bar; at 0 the fraction drops to 0 while
    // the expected text stays "10".
    const Case cases[] = {{4, "4", 0.4f}, {12, "10", 1.0f}, {0, "10", 0.0f}};
    for (const Case& c : cases) {
        gc().SetIntVar("found", c.variable);
        Frames(3);
        EXPECT_EQ(TextOf(text), c.text) << c.variable;
        EXPECT_EQ(TextOf(bar->FindGraphics("back_text")), c.text) << c.variable;
        EXPECT_FLOAT_EQ(bar->GetBarFraction(), c.fraction) << c.variable;
    }
    // Reaching the maximum with 12 reported once, and the drop to 0 reported nothing.
    EXPECT_EQ(Count("bar:OnAnimationEnd"), 1);
    gc().SetIntVar("found", 10);
    Frames(3);
    EXPECT_EQ(Count("bar:OnAnimationEnd"), 2);  // dropped below and came back
    Render(bar, 200, 20);
}

TEST_F(Cooldown, EachBarKeepsItsOwnReportOfTheMaximum) {
    // Two bars with different variables: only "full" reaches its maximum of 5.
    Load(BarXml("full", R"(max_value="5")") +
             R"(<object type="cooldown" name="other" progress_variable="other" max_value="5">)"
             R"(<graphics name="back" source=")" + Pic("track.png") + R"("/>)"
             R"(<graphics name="front" source=")" + Pic("fill.png") + R"("/></object>)",
         "full");
    gc().SetIntVar("found", 5);
    gc().SetIntVar("other", 2);
    Frames(10);
    EXPECT_EQ(Count("full:OnAnimationEnd"), 1);
    EXPECT_EQ(Count("other:OnAnimationEnd"), 0);
}

TEST_F(Cooldown, DegenerateBarLimitsGiveAnEmptyBarOrTheLowerBound) {
    // With no max_value the maximum is 0, and a variable of -5 gives an empty bar.
    cCooldown* bar = Load(BarXml("bar", ""), "bar");  // max_value 0
    gc().SetIntVar("found", -5);
    Frames(2);
    EXPECT_EQ(bar->GetBarFraction(), 0.0f);
    cCooldown* raised = Load(BarXml("bar", R"(min_value="5" max_value="3")"), "bar");
    // A minimum above the maximum raises the maximum to it: 5, not 3.
    EXPECT_EQ(raised->max_value, 5);
    // A bar without its front picture is a button.
    cCooldown* half = Load(R"(<object type="cooldown" name="cd" variable="found">)"
                           R"(<graphics name="back" source=")" + Pic("track.png") + R"("/></object>)");
    EXPECT_FALSE(half->IsBarMode());
    // The "variable" attribute still sets the progress variable, though without a front picture
    // the object is a button.
    EXPECT_EQ(half->GetProgressVariable(), "found");
}

TEST_F(Cooldown, ValueTextFormatsTheNumberBetweenItsBoundsSafely) {
    const std::string text = R"(<object name="value"><graphics type="text" text="" width="60" height="20"/></object>)";
    struct Case { const char* format; const char* text; };
    // Each format with a problem is logged once per run: the last one is this test's own.
    const Case cases[] = {{"%.0f s", "15 s"}, {"%s", "15"}, {"%s %s %n", "15  "}, {"%s %s %n charged", "15   charged"}};
    for (const Case& c : cases) {
        LogCapture log;
        // Between 10 and 30, a value of 0.25 gives 10 + 0.25 × 20 = 15; each case expects the
        // first specifier to take that number and any further ones to give empty text.
        cCooldown* cd = Load(ButtonXml("cd", std::string(R"(min_value="10" max_value="30" format_string=")") +
                                                  c.format + R"(")", text));
        cd->SetValue(0.25f);
        Frames(3);
        EXPECT_EQ(TextOf(cd->FindChild("value", false)->GetGraphics()[0]), c.text) << c.format;
        // Only the format no other test uses is counted, since formats already logged earlier in
        // the run are not logged again; exactly one line of this capture names it.
        if (std::string(c.format) == "%s %s %n charged") {
            size_t lines = 0;
            for (const std::string& line : log.Lines()) lines += line.find("%s %s %n charged") != std::string::npos;
            EXPECT_EQ(lines, 1u);
        }
    }
}

} // namespace
