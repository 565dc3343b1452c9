// Scene objects drawn headless into a render target: the tree, the mask sequence, the
// brightness overlay and the render-target pass.
#include "ObjectTestSupport.h"
#include "RuntimeTestSupport.h"

#include "framework/DisplayFixture.h"
#include "framework/TColor32.h"
#include "scene/cBrightnessController.h"
#include "scene/cGraphics.h"
#include "scene/cRenderTargetManager.h"
#include "script/EventNames.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using DisplayTest::Argb;
using DisplayTest::Near;
using DisplayTest::PixelOf;

namespace {

// Opaque colours as 0xAARRGGBB.
constexpr uint32_t kRed = 0xFFFF0000u, kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;

// Draws into a 32 x 32 render target; the stub input manager is set for each test and cleared
// after it, and the brightness singleton is reset so one test's overlay and level do not carry
// into the next.
class ObjectDraw : public DisplayTest::Fixture {
protected:
    void SetUp() override {
        DisplayTest::Fixture::SetUp();
        target = GX50::TTexture::Create(32, 32, true, GX50::TTexture::kTypeRenderTarget);
        ASSERT_TRUE(target);
        env.app.mInputManager = &input;
    }
    void TearDown() override {
        env.app.mInputManager = nullptr;
        cBrightnessController::Get().Reset();
        DisplayTest::Fixture::TearDown();
    }
    void Clear(uint32_t argb) { renderer->FillRect(GX50::TURect(0, 0, 32, 32), GX50::TColor32(argb).ToColor(), target); }
    template <class F>
    void Render(F draw) {
        // Draws go to the target between Begin and End; the assert stops the helper if the target
        // cannot be bound.
        ASSERT_TRUE(renderer->BeginRenderTarget(target));
        draw();
        renderer->EndRenderTarget();
    }
    // Alpha is forced to 0xFF so comparisons go by colour alone, whatever alpha the target holds.
    uint32_t At(unsigned x, unsigned y) { return PixelOf(*target, x, y) | 0xFF000000u; }

    ObjectTest::Env env;
    RuntimeTest::StubInput input;
    std::shared_ptr<GX50::TTexture> target;
};

// Each object stands 8 pixels right of the last; pixel x = 1, 9, 17, 25 samples each picture and x
// = 5 the gap between the first two, so only the root's own picture and "shown" draw red.
TEST_F(ObjectDraw, GraphicsThenChildrenAndNothingHiddenOrTransparent) {
    auto root = ObjectTest::Parse(R"(<root><object name="r">
        <graphics source="scene/graphics/red.png"/>
        <object name="shown"><transform><position x="8" y="0"/></transform><graphics source="scene/graphics/red.png"/></object>
        <object name="hidden" visible="false"><transform><position x="16" y="0"/></transform><graphics source="scene/graphics/red.png"/></object>
        <object name="clear"><transform><position x="24" y="0"/></transform><graphics source="scene/graphics/red.png"/></object>
      </object></root>)");
    root->Activate();
    // Opacity 0 is set after activation; a fully transparent object draws nothing.
    root->FindChild("clear", false)->SetOpacity(0.0f);
    Clear(kBlack);
    Render([&] { root->Draw(); });
    EXPECT_TRUE(Near(At(1, 1), kRed));
    EXPECT_TRUE(Near(At(9, 1), kRed));
    EXPECT_TRUE(Near(At(17, 1), kBlack));
    EXPECT_TRUE(Near(At(25, 1), kBlack));
    EXPECT_TRUE(Near(At(5, 1), kBlack));
}

// The box is 6 x 6 at the origin; the child's picture, scaled by 4, reaches past it, so x = 3 is
// red and x = 10, outside the box, stays black.
TEST_F(ObjectDraw, ClipByBoxCutsTheChildrenAtTheObjectsOwnBox) {
    auto root = ObjectTest::Parse(R"(<root><object name="r" clip_by_bbox="true"><area x="0" y="0" w="6" h="6"/>
        <object name="wide"><graphics source="scene/graphics/red.png"><transform><scale x="4" y="4"/></transform></graphics></object>
      </object></root>)");
    root->Activate();
    cGraphics* g = root->FindChild("wide", false)->GetGraphics().at(0);
    g->SetScale(GX50::TVec2(4.0f, 4.0f));
    Clear(kBlack);
    Render([&] { root->Draw(); });
    EXPECT_TRUE(Near(At(3, 3), kRed));
    EXPECT_TRUE(Near(At(10, 3), kBlack));
    // The clipping rectangle is given back.
    EXPECT_EQ(renderer->GetClippingRectangle().w, DisplayTest::kScreenW);
}

// The masked object draws only its first graphic, multiplied by each enabled mask in turn: m1
// makes pixels 0-1 black and leaves 2-3 red, the disabled m2 is skipped, and the blue background
// shows where the second graphic and the child would be.
TEST_F(ObjectDraw, MaskSequenceDrawsOnlyTheMaskedFirstGraphic) {
    auto root = ObjectTest::Parse(R"(<root><object name="r">
        <object name="masked" mask_sequence="m1, m2">
          <graphics source="scene/graphics/red.png"/>
          <graphics source="scene/graphics/white.png"><transform><position x="8" y="0"/></transform></graphics>
          <object name="kid"><transform><position x="12" y="0"/></transform><graphics source="scene/graphics/white.png"/></object>
        </object>
        <object name="m1" visible="false"><graphics source="scene/graphics/red.png"/></object>
        <object name="m2" visible="false" enabled="false"><graphics source="scene/graphics/red.png"/></object>
      </object></root>)");
    root->Activate();
    cObject* masked = root->FindChild("masked", false);
    cObject* m1 = root->FindChild("m1", false);
    // m1 multiplies: black on the left half, white on the right.
    // Activated (pictures loaded) before the test's own pictures go in.
    root->Update(0.0f);
    m1->GetGraphics()[0]->SetTexture(
        DisplayTest::MakeTexture(4, 4, [](unsigned x, unsigned) { return x < 2 ? kBlack : kWhite; }), nullptr);
    // A disabled mask (black everywhere) is skipped.
    root->FindChild("m2", false)->GetGraphics()[0]->SetTexture(DisplayTest::MakeTexture(4, 4, [](unsigned, unsigned) { return kBlack; }),
                                                              nullptr);

    // This update renders the sequence into its texture.
    root->Update(0.0f);
    const std::shared_ptr<GX50::TTexture> texture = masked->GetMaskSequence().texture;
    ASSERT_TRUE(texture);
    EXPECT_EQ(masked->GetMaskSequence().objects.size(), 2u);
    EXPECT_TRUE(masked->GetMaskSequence().rendered);
    // Mask objects stay hidden: the normal pass never draws them.
    EXPECT_FALSE(m1->visible);

    Clear(Argb(255, 0, 0, 255));
    Render([&] { root->Draw(); });
    EXPECT_TRUE(Near(At(0, 1), kBlack));
    EXPECT_TRUE(Near(At(3, 1), kRed));
    EXPECT_TRUE(Near(At(8, 0), Argb(255, 0, 0, 255)));   // second graphic not drawn
    EXPECT_TRUE(Near(At(12, 0), Argb(255, 0, 0, 255)));  // child not drawn

    // Made once: later updates reuse the texture until the first graphic changes size.
    root->Update(0.0f);
    root->Update(0.0f);
    EXPECT_EQ(masked->GetMaskSequence().texture, texture);
    // A 6 x 6 first graphic needs a texture of that size, so the next update makes a new one.
    masked->GetGraphics()[0]->SetTextureMode(6, 6);
    root->Update(0.0f);
    ASSERT_TRUE(masked->GetMaskSequence().texture);
    EXPECT_NE(masked->GetMaskSequence().texture, texture);
    EXPECT_EQ(masked->GetMaskSequence().texture->GetWidth(), 6u);
}

// The sequence keeps one handle per listed name, in order; "nowhere" names no object, so its slot
// holds an empty handle.
TEST_F(ObjectDraw, MaskSequenceHoldsItsObjectsUntilTheyAreGone) {
    auto root = ObjectTest::Parse(R"(<root><object name="r">
        <object name="masked" mask_sequence="m1, nowhere"><graphics source="scene/graphics/red.png"/></object>
        <object name="m1" visible="false"><graphics source="scene/graphics/red.png"/></object>
      </object></root>)");
    root->Activate();
    cObject* masked = root->FindChild("masked", false);
    cObject* first = root->FindChild("m1", false);
    root->Update(0.0f);
    const auto& held = masked->GetMaskSequence().objects;
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].Get(), first);
    EXPECT_EQ(held[1].Get(), nullptr);

    // Found once and held: a rename does not make the sequence look again.
    first->name = "renamed";
    auto second = ObjectTest::Parse(R"(<root><object name="m1" visible="false"><graphics source="scene/graphics/white.png"/></object></root>)");
    cObject* replacement = second.release();
    // A second object named m1 arrives while the first is still alive; it is not taken.
    root->AddChild(replacement, true);
    root->Update(0.0f);
    EXPECT_EQ(held[0].Get(), first);

    // Once the held object is gone the name is resolved again; a name found late is taken up.
    delete root->RemoveChild(first);
    auto late = ObjectTest::Parse(R"(<root><object name="nowhere" visible="false"/></root>)");
    cObject* found = late.release();
    root->AddChild(found, true);
    root->Update(0.0f);
    // The freed slot is filled by the replacement m1, which is activated by then and not visible.
    EXPECT_EQ(held[0].Get(), replacement);
    EXPECT_EQ(held[1].Get(), found);
    EXPECT_TRUE(replacement->IsActivated());
    EXPECT_FALSE(replacement->visible);
    Render([&] { root->Draw(); });  // draws through the live handles only
}

TEST_F(ObjectDraw, BrightnessOverlayFollowsTheOption) {
    // Loads the preferences so the brightness option can be set.
    env.app.mPrefs.Load();
    cBrightnessController& overlay = cBrightnessController::Get();
    overlay.LoadOverlay("scene/brightness.xml");
    ASSERT_NE(overlay.GetOverlay(), nullptr);
    const struct {
        int option;
        uint32_t background, expected;
    } cases[] = {
        {100, kBlack, Argb(255, 128, 128, 128)},  // white at 0.5
        {51, kBlack, Argb(255, 3, 3, 3)},         // white at 0.01
        {50, kWhite, kWhite},                     // black at 0: nothing shows
        {0, kWhite, Argb(255, 128, 128, 128)},    // black at 0.5
    };
    // Each option becomes the controller's brightness after one update, and the pixel is read with
    // a tolerance of 3. The cases fit an overlay opacity of |option - 50| / 100, white above 50
    // and black below: 100 gives 0.5, about 128 over black, and 51 gives 0.01, about 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        env.app.mPrefs.SetBrightnessVolume(c.option);
        overlay.Update(0.02f);
        EXPECT_FLOAT_EQ(overlay.GetBrightness(), float(c.option));
        Clear(c.background);
        Render([&] { overlay.Draw(1.0f); });
        EXPECT_TRUE(Near(At(0, 0), c.expected, 3)) << std::hex << At(0, 0);
    }
    // Puts the option back at the neutral 50.
    env.app.mPrefs.SetBrightnessVolume(50);
}

// A missing file logs one line naming it and leaves no overlay, and drawing then changes nothing,
// even at brightness 100.
TEST_F(ObjectDraw, MissingOverlayFileLeavesNoOverlay) {
    LogCapture log;
    cBrightnessController& overlay = cBrightnessController::Get();
    overlay.LoadOverlay("scene/no_such_overlay.xml");
    EXPECT_EQ(overlay.GetOverlay(), nullptr);
    EXPECT_TRUE(log.Contains("scene/no_such_overlay.xml", "no overlay"));
    EXPECT_EQ(log.Lines().size(), 1u);
    overlay.SetBrightness(100.0f);
    Clear(kBlack);
    Render([&] { overlay.Draw(1.0f); });
    EXPECT_TRUE(Near(At(0, 0), kBlack));
}

TEST_F(ObjectDraw, BackRenderTargetObjectIsRenderedOnceWithTheScene) {
    // Video size matched to the 32 x 32 target.
    env.app.mVideoWidth = 32;
    env.app.mVideoHeight = 32;
    auto root = ObjectTest::Parse(R"(<root><object name="r">
        <graphics source="scene/graphics/red.png"/>
        <object name="blurred" type="recorder"><graphics name="back_render_target" source="scene/graphics/white.png"/></object>
      </object></root>)");
    cObject* blurred = root->FindChild("blurred", false);
    root->Activate();
    cRenderTargetManager& manager = cRenderTargetManager::Get();
    // A recorder with a graphic named back_render_target is reserved in the manager at activation;
    // one Render pass draws it and clears the reservation, and no rendering or drawing-through
    // state is left behind.
    ASSERT_TRUE(manager.IsReserved(blurred));
    manager.Render();
    EXPECT_FALSE(manager.IsReserved(blurred));
    EXPECT_FALSE(manager.IsRendering());
    EXPECT_FALSE(manager.IsDrawnThrough());
    // The objects go before the manager releases its textures.
    root.reset();
    manager.ReleaseAll();
}

TEST_F(ObjectDraw, FadingObjectDrawsThroughItsTexture) {
    env.app.mVideoWidth = 32;
    env.app.mVideoHeight = 32;
    // The two graphics stand at the same place and overlap fully.
    auto root = ObjectTest::Parse(R"(<root><object name="r">
        <object name="fader" use_render_target="true"><graphics source="scene/graphics/red.png"/>
          <graphics source="scene/graphics/red.png"/></object>
      </object></root>)");
    root->Activate();
    cObject* fader = root->FindChild("fader", false);
    cRenderTargetManager& manager = cRenderTargetManager::Get();
    // Starts hiding the object over 1 s; after 0.5 s it is half faded and registered to be
    // rendered through its texture for this frame.
    fader->SetVisible(false, 1.0f, false);
    root->Update(0.5f);
    EXPECT_TRUE(manager.IsPerFrame(fader));
    manager.Render();
    Clear(kBlack);
    // Drawn one by one at 0.5 each, red over red would reach 0.5 + 0.5 * 0.5 = 0.75, about 191;
    // through the texture it is 0.5, about 128.
    Render([&] { root->Draw(); });
    // Two overlapping graphics fade as one picture: half red, not three quarters.
    EXPECT_TRUE(Near(At(1, 1), Argb(255, 128, 0, 0), 3)) << std::hex << At(1, 1);
    // The per-frame registration is cleared once drawn.
    EXPECT_FALSE(manager.IsPerFrame(fader));
    root.reset();
    manager.ReleaseAll();
}

// With the widescreen layout the scene is drawn into its textures shifted right, to hold the
// margins; an object drawn back through its texture stands where it stands without one.
TEST_F(ObjectDraw, AFadingObjectStaysInPlaceWithTheWidescreenLayout) {
    env.app.mVideoWidth = 32;
    env.app.mVideoHeight = 32;
    env.app.mWidescreenWidth = 48;  // the scene 8 pixels right in the textures
    env.app.mWidescreenHeight = 32;
    // Runs once without and once with the widescreen layout; the object must land at the same
    // place both times.
    for (bool widescreen : {false, true}) {
        // The option on and its layout shown.
        env.app.mWidescreen = env.app.mWideLayout = widescreen;
        auto root = ObjectTest::Parse(R"(<root><object name="r">
            <object name="fader" use_render_target="true"><transform><position x="12" y="12"/></transform>
              <graphics source="scene/graphics/red.png"/></object>
          </object></root>)");
        root->Activate();
        cObject* fader = root->FindChild("fader", false);
        cRenderTargetManager& manager = cRenderTargetManager::Get();
        fader->SetVisible(false, 1.0f, false);
        root->Update(0.5f);
        ASSERT_TRUE(manager.IsPerFrame(fader));
        manager.Render();
        Clear(kBlack);
        Render([&] { root->Draw(); });
        // The picture placed at 12 covers pixel 13; were the 8-pixel shift kept on the way back it
        // would stand at 21, which must stay black.
        EXPECT_TRUE(Near(At(13, 13), Argb(255, 128, 0, 0), 3)) << widescreen << " " << std::hex << At(13, 13);
        EXPECT_TRUE(Near(At(21, 13), kBlack)) << widescreen << " " << std::hex << At(21, 13);
        root.reset();
        manager.ReleaseAll();
    }
    // Flags restored for later tests.
    env.app.mWidescreen = env.app.mWideLayout = false;
}

} // namespace
