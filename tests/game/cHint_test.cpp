// The hint: its charge and the signals of a start, the reveal of a hidden target, the
// recharge gauge and its frames, the trail's flight, the percentage, the arrow and the way to
// a needed item.
#include "HintFixture.h"

#include "scene/RuntimeTestSupport.h"

#include "framework/DisplayFixture.h"

#include "game/HintSearch.h"
#include "scene/cController.h"
#include "gui/cCooldown.h"
#include "scene/cTextKindPart.h"
#include "core/MathHelpers.h"
#include "framework/PyroParticles.h"

#include <cmath>
#include <limits>

namespace {

using HintTest::AddNamedGraphic;
using HintTest::Hints;

const char* kRoom = R"(
<object name="room">
  <object name="vase"><area x="100" y="100" w="100" h="100"/>
    <event type="OnMouseClick"><action type="ShowObject" object="coin"/></event>
  </object>
  <object name="coin" visible="false"><area x="300" y="300" w="20" h="20"/></object>
  <object name="window" modal="true" visible="false">
    <object name="close_btn" type="button"/>
  </object>
  <!-- Each shows the other: a hint on one of them must not go round for ever. -->
  <object name="ping" visible="false"><event type="OnStart"><action type="ShowObject" object="pong"/></event></object>
  <object name="pong" visible="false"><event type="OnStart"><action type="ShowObject" object="ping"/></event></object>
  <object name="key" cursor="hand"><area x="600" y="500" w="20" h="20"/>
    <event type="OnMouseClick"><action type="SetObjectOnCursor" object="key"/></event>
  </object>
  <object name="chest"><area x="800" y="500" w="50" h="50"/>
    <event type="OnUseItem"><if condition="key"><action type="ShowObject" object="coin"/></if></event>
  </object>
</object>)";

class Hint : public Hints {
protected:
    Hint() {
        EnterLocation("room", kRoom);
        SetGui(R"(<object name="gui">
  <object name="hint" type="cooldown"><object name="hint_percent"/></object>
  <object name="restore"/>
</object>)");
        hint = gc().mHint;
        hint->mController = &gc();
        // An effect with its beam and its marker, as "hint_fx" gives one.
        hint->mEffect = ObjectTest::Parse(R"(<root><object name="fx" enabled="false"><object name="target"/><object name="tool"/></object></root>)").release();
        hint->mTool = hint->mEffect->FindChild("tool", false);
        LoadHint(R"(<hint hint_time="10" duration="5" hint_restore_anim="restore"/>)");
    }
    void LoadHint(const std::string& xml) {
        stXmlDoc doc;
        XmlParseDocument(&doc, xml.c_str());
        hint->Load(gui.get(), doc.document->RootElement());
        XmlFreeDocument(&doc);
    }
    cHint* hint = nullptr;
};

TEST_F(Hint, NoTargetRaisesFailureAndPointsAtTheOpenWindowsWayOut) {
    hint->mCharge = 4.0f;
    hint->Start(nullptr, true);
    EXPECT_EQ(SignalsOf("hint"), (std::vector<std::string>{"$hint_failed"}));
    EXPECT_FALSE(hint->IsShown());
    EXPECT_FLOAT_EQ(hint->mCharge, 4.0f);

    cObject* window = Find("window");
    window->SetCloseButton(window->FindChild("close_btn", false));
    window->SetVisible(true, 0.0f, false);
    HintTest::Signals().clear();
    hint->Start(nullptr, true);
    // The close button is hinted free of charge: the gauge is full again.
    EXPECT_EQ(SignalsOf("hint"), (std::vector<std::string>{"$hint_failed", "$hint_clicked"}));
    EXPECT_EQ(hint->mTarget, window->FindChild("close_btn", false));
    EXPECT_FLOAT_EQ(hint->mCharge, 10.0f);
}

TEST_F(Hint, StartUsesTheChargeExceptOnDoorsToPlayLocations) {
    struct Case {
        const char* target;
        bool consume;
        const char* signal;
        float charge;
    };
    // A door to a location played in the play state costs nothing.
    cObject* gardenLink = AddLocation("garden", "<object name=\"garden\"/>", 27, 0);
    const Case cases[] = {{"vase", true, "$hint_start", 0.0f}, {"vase", false, "$hint_clicked", 10.0f}, {"garden", true, "$hint_clicked", 10.0f}};
    for (const Case& c : cases) {
        HintTest::Signals().clear();
        hint->mCharge = 3.0f;
        cObject* target = std::string(c.target) == "garden" ? gardenLink : Find(c.target);
        hint->Start(target, c.consume);
        EXPECT_EQ(SignalsOf("hint"), (std::vector<std::string>{c.signal})) << c.target;
        EXPECT_FLOAT_EQ(hint->mCharge, c.charge) << c.target;
        EXPECT_TRUE(hint->IsShown());
    }
}

TEST_F(Hint, AParticleToolsParticlesAreBornAlongTheBeam) {
    // The tool at (100, 100), the hint point 3-4-5 away from it: the beam is 50 long.
    hint->mTool->SetPosition(GX50::TVec2(100.0f, 100.0f));
    hint->mHintPoint = GX50::TVec2(130.0f, 140.0f);
    // Turned as the hint aims it: its own y axis runs along the beam.
    hint->mTool->SetRotation(VectorAngleDeg(GX50::TVec2(30.0f, 40.0f)) + 180.0f);
    float nearest = 1e9f, farthest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        PyroParticles::CParticle particle;
        hint->PlaceBeamParticle(&particle);
        const float dx = particle.x - 100.0f, dy = particle.y - 100.0f;
        const float along = std::sqrt(dx * dx + dy * dy);
        // On the segment from the tool towards the hint point.
        EXPECT_NEAR(dx * 40.0f - dy * 30.0f, 0.0f, 0.05f * 50.0f) << i;
        EXPECT_GE(dx * 30.0f + dy * 40.0f, -1e-3f) << i;
        EXPECT_LE(along, 50.0f + 1e-3f) << i;
        nearest = std::min(nearest, along);
        farthest = std::max(farthest, along);
    }
    // Spread over the whole beam.
    EXPECT_LT(nearest, 5.0f);
    EXPECT_GT(farthest, 45.0f);
}

TEST_F(Hint, HiddenTargetsAreRevealedByWhatShowsThemWithoutGoingRound) {
    hint->Start(Find("coin"), true);
    EXPECT_EQ(hint->mTarget, Find("coin"));
    EXPECT_EQ(hint->mRevealer, Find("vase"));

    // ping and pong show each other and neither is visible: the walk stops at the repeat with
    // the last object it remembered.
    hint->Start(Find("ping"), true);
    EXPECT_EQ(hint->mRevealer, Find("pong"));
}

TEST_F(Hint, RechargeFillsTheGaugeAndShowsTheFrames) {
    cObject* restore = GuiFind("restore");
    for (int i = 0; i < 4; ++i) AddNamedGraphic(restore, "f" + std::to_string(i))->SetVisible(false, 0.0f);
    hint->mCharge = 4.9f;
    hint->Update(0.1f);  // 5 of 10 seconds: frame 2 fades in, frame 1 stays
    const auto& frames = restore->GetGraphics();
    EXPECT_TRUE(frames[2]->IsVisible());
    EXPECT_FLOAT_EQ(frames[2]->GetFadeMaxTime(), 2.5f);
    EXPECT_TRUE(frames[1]->IsVisible());
    EXPECT_FALSE(frames[0]->IsVisible());
    EXPECT_FALSE(frames[3]->IsVisible());
    EXPECT_FLOAT_EQ(dynamic_cast<GUI::cCooldown*>(GuiFind("hint"))->GetTargetValue(), 0.5f);

    hint->Update(4.99f);  // just below full: the frame index stays inside the list
    EXPECT_TRUE(frames[3]->IsVisible());
    hint->Update(1.0f);
    EXPECT_FLOAT_EQ(hint->mCharge, 10.0f);
    EXPECT_EQ(SignalsOf("hint"), (std::vector<std::string>{"$hint_refill"}));
    EXPECT_EQ(SignalsOf("restore"), (std::vector<std::string>{"$hint_refill"}));
}

TEST_F(Hint, RestoreAnimationWithoutFramesIsSkipped) {
    hint->mCharge = 1.0f;
    hint->Update(0.5f);  // no graphics: no frame time to divide by, nothing shown
    EXPECT_FLOAT_EQ(hint->mCharge, 1.5f);
}

TEST_F(Hint, PercentTextFollowsTheChargeAndGivesWayToTheFullSign) {
    ASSERT_TRUE(DisplayTest::Up());  // a text lays itself out with its font
    SetGui(R"(<object name="gui"><object name="hint"><object name="hint_percent">
  <graphics name="text" type="text" size="14" width="80" height="20"/><graphics name="full"/>
</object></object></object>)");
    gui->Activate();
    hint->BindInterface(gui.get());
    cObject* percent = GuiFind("hint_percent");
    cGraphics* text = percent->GetGraphics()[0];
    cGraphics* full = percent->GetGraphics()[1];
    hint->mCharge = 5.0f;
    hint->Draw(1.0f);
    EXPECT_EQ(text->GetTextPart()->GetShownText(), "50%");
    EXPECT_TRUE(text->IsVisible());
    EXPECT_FALSE(full->IsVisible());
    hint->mCharge = 9.95f;
    hint->Draw(1.0f);
    EXPECT_FALSE(text->IsVisible());
    EXPECT_TRUE(full->IsVisible());
    hint->mHintTime = 0.0f;
    hint->Draw(1.0f);
    EXPECT_FALSE(full->IsVisible());
}

TEST_F(Hint, FlightFollowsItsQuadrantsChainAndEndsOnTheCirclePoint) {
    using V = GX50::TVec2;
    struct Case {
        V centre;
        float k;
        V expected;
    };
    const V s(640.0f, 480.0f);
    const Case cases[] = {
        {V(600, 500), 0.0f, V(912, 675)},   // below right: start at the button
        {V(600, 500), 0.25f, V(412, 500)},  // a boundary belongs to the later segment
        {V(600, 500), 0.5f, V(100, 393)},
        {V(600, 500), 0.75f, V(350, 120)},
        {V(700, 200), 0.25f, V(512, 550)},  // above right
        {V(700, 200), 0.5f, V(100, 393)},
        {V(300, 200), 0.33f, V(768, 384)},  // above left
        {V(300, 200), 0.66f, V(550, 220)},
        {V(512, 393), 0.25f, V(412, 500)},  // the middle itself flies the lower-right chain
        {V(512, 300), 0.33f, V(768, 384)},  // above, not right of the middle: upper left
        {V(300, 500), 0.33f, V(700, 384)},  // below left
        {V(300, 500), 0.66f, V(550, 120)},
        {V(300, 500), 1.0f, s},
        {V(600, 500), 1.0f, s},
    };
    for (const Case& c : cases) {
        const V p = cHint::FlightPoint(c.centre, s, c.k);
        EXPECT_NEAR(p.x, c.expected.x, 0.01f) << c.centre.x << "," << c.centre.y << " k=" << c.k;
        EXPECT_NEAR(p.y, c.expected.y, 0.01f) << c.centre.x << "," << c.centre.y << " k=" << c.k;
    }
}

TEST_F(Hint, TrailParticlesStartInTurnAndAllEndAfterFlightAndCircling) {
    ASSERT_TRUE(DisplayTest::Up());
    hint->mParticleTexture = GX50::TTexture::Create(4, 4);
    LoadHint(R"(<hint hint_time="10" duration="10" hint_particles_num="40"/>)");
    hint->Start(Find("vase"), true);
    ASSERT_EQ(hint->mParticles.size(), 40u);
    EXPECT_NEAR(-hint->mParticles.back().time, 1.17f, 1e-4f);
    float t = 0.0f;
    while (!hint->mParticles.empty() && t < 10.0f) {
        hint->Update(0.01f);
        t += 0.01f;
    }
    EXPECT_NEAR(t, 4.6f, 0.03f);
}

TEST_F(Hint, BadFlightSettingsGiveAFiniteFlight) {
    ASSERT_TRUE(DisplayTest::Up());
    hint->mParticleTexture = GX50::TTexture::Create(4, 4);
    LoadHint(R"(<hint hint_particles_num="-5" hint_fly_time="0"/>)");
    EXPECT_EQ(hint->mParticleCount, 0);
    hint->mParticleCount = 2;
    hint->Start(Find("vase"), true);
    ASSERT_EQ(hint->mParticles.size(), 2u);
    hint->Update(0.01f);
    for (const stHintParticle& p : hint->mParticles) {
        EXPECT_TRUE(std::isfinite(p.position.x));
        EXPECT_TRUE(std::isfinite(p.position.y));
    }
}

TEST_F(Hint, ChargeFromOutsideIsKeptInsideTheGauge) {
    struct Case {
        float value;
        float charge;
        const char* signal;
    };
    const Case cases[] = {{4.0f, 4.0f, "$hint_start"},
                          {-3.0f, 0.0f, "$hint_start"},
                          {1e9f, 10.0f, "$hint_refill"},
                          {std::numeric_limits<float>::quiet_NaN(), 10.0f, "$hint_refill"},
                          {std::numeric_limits<float>::infinity(), 10.0f, "$hint_refill"}};
    for (const Case& c : cases) {
        HintTest::Signals().clear();
        hint->SetCharge(c.value);
        EXPECT_FLOAT_EQ(hint->mCharge, c.charge) << c.value;
        EXPECT_EQ(SignalsOf("restore"), (std::vector<std::string>{c.signal})) << c.value;
    }
}

TEST_F(Hint, RechargeTimeChangesKeepTheShareAndDisablingEmptiesTheGauge) {
    hint->mCharge = 2.5f;
    hint->SetHintTime(20.0f);
    EXPECT_FLOAT_EQ(hint->mCharge, 5.0f);
    hint->SetEnabled(false);
    EXPECT_EQ(SignalsOf("hint"), (std::vector<std::string>{"$hint_disabled"}));
    EXPECT_FLOAT_EQ(hint->mHintTime, 0.0f);
    EXPECT_FLOAT_EQ(hint->mCharge, 0.0f);
    hint->SetHintTime(30.0f);  // starts from an empty gauge
    EXPECT_FLOAT_EQ(hint->mCharge, 0.0f);
}

TEST_F(Hint, ArrowNeedsItsControllerAndTheTargetsCursorName) {
    // Without controller: no arrow, whatever the cursor.
    hint->Start(Find("key"), true);
    EXPECT_FALSE(hint->mArrow.IsShown());

    cController* c = cController::FromPool();
    c->AddKey(cController::kOpacity, 0.0f, 100.0f, 0.0f);
    c->AddKey(cController::kOpacity, 0.5f, 50.0f, 0.0f);
    hint->mArrow.SetArrowController(c);
    ASSERT_TRUE(DisplayTest::Up());  // the arrow's picture is a texture: tests/data/images/hand.png
    hint->Start(Find("vase"), true);  // no cursor name
    EXPECT_FALSE(hint->mArrow.IsShown());
    hint->Start(Find("key"), true);
    ASSERT_TRUE(hint->mArrow.IsShown());
    EXPECT_FLOAT_EQ(hint->mArrow.GetPivot().x, 4.0f);
    EXPECT_FLOAT_EQ(hint->mArrow.GetPosition().x, 610.0f);
    // A controller that does not loop hides the arrow when it ends, the hint still shown.
    hint->Update(0.6f);
    EXPECT_FALSE(hint->mArrow.IsShown());
    EXPECT_TRUE(hint->IsShown());
}

TEST_F(Hint, PickUpHintRunsTheBeamFromTheThingToItsPlace) {
    hint->Start(Find("key"), true);
    EXPECT_EQ(hint->mItemObject, Find("key"));
    EXPECT_EQ(hint->mTarget, Find("chest"));
    EXPECT_FLOAT_EQ(hint->mHintPoint.x, 825.0f);
}

TEST_F(Hint, ATargetWithNothingToMeasureIsPointedAtItsPlace) {
    // The vase loses its area and shows no picture: its rectangle is the empty marker.
    cObject* vase = Find("vase");
    vase->SetArea(GX50::TRect(), false);
    auto* picture = new cGraphics;
    picture->SetVisible(false, 0.0f);
    vase->AddGraphics(picture, true);
    vase->SetPosition(GX50::TVec2(150.0f, 120.0f));
    vase->InvalidateTransform();
    ASSERT_TRUE(vase->GetBoundingRect(true).IsEmpty());
    hint->Start(vase, true);
    EXPECT_FLOAT_EQ(hint->mHintPoint.x, 150.0f);
    EXPECT_FLOAT_EQ(hint->mHintPoint.y, 120.0f);
}

TEST_F(Hint, DisplayTimeEndsTheHint) {
    hint->Start(Find("vase"), true);
    hint->Update(4.0f);
    EXPECT_TRUE(hint->IsShown());
    hint->Update(1.5f);
    EXPECT_FALSE(hint->IsShown());
    EXPECT_EQ(hint->mTarget, nullptr);
}

TEST_F(Hint, ItsEffectIsDrawnOverTheSceneButNeverTakesTheMouse) {
    RuntimeTest::StubInput input;
    env.app.mInputManager = &input;
    // The ring lies over the vase, shown and enabled as a content file may leave it.
    cObject* ring = hint->mEffect->FindChild("target", false);
    ring->SetArea(GX50::TRect(100, 100, 200, 200), false);
    hint->mEffect->Activate();
    input.MoveMouse(150, 150);
    for (bool running : {false, true}) {
        if (running) hint->Start(Find("vase"), true);
        gc().mMouseTarget = nullptr;
        // The interface, the hint among it, is updated before the scene.
        hint->Update(0.016f);
        Find("room")->Update(0.016f);
        EXPECT_EQ(gc().mMouseTarget, Find("vase")) << (running ? "a hint running" : "no hint");
    }
    env.app.mInputManager = nullptr;
}

TEST_F(Hint, AToolOfNoHeightKeepsItsScale) {
    LoadHint(R"(<hint hint_time="10" duration="5"/>)");
    auto effect = ObjectTest::Parse(R"(<root><object name="fx"><object name="tool"/></object></root>)");
    cObject* tool = effect->FindChild("tool", true);
    AddNamedGraphic(tool, "beam");  // no picture: height 0
    hint->mTool = tool;
    hint->mItemObject = Find("vase");
    hint->mTarget = Find("chest");
    hint->mElapsed = 0.0f;
    hint->Update(0.01f);
    EXPECT_FLOAT_EQ(tool->GetScale().y, 1.0f);
    EXPECT_TRUE(std::isfinite(tool->GetRotation()));
    hint->mTool = nullptr;
}

TEST_F(Hint, VectorAngleTable) {
    EXPECT_FLOAT_EQ(cHint::VectorAngleDeg(GX50::TVec2(0, -1)), 0.0f);
    EXPECT_FLOAT_EQ(cHint::VectorAngleDeg(GX50::TVec2(1, 0)), 90.0f);
    EXPECT_FLOAT_EQ(cHint::VectorAngleDeg(GX50::TVec2(-1, 0)), -90.0f);
    EXPECT_FLOAT_EQ(cHint::VectorAngleDeg(GX50::TVec2(0, 1)), 180.0f);
}

} // namespace
