/*
 * Exercises cGraphics on its own, without a scene, across several areas: animation frame stepping
 * and blending, fading, hit testing and mouse picking, UV scrolling, channel controllers,
 * save/load and copying. Each test builds a graphic from an XML snippet, either through FromXml
 * alone or through LoadedImage, which also loads resources. Tests that need a parent attach a
 * TestOwner, which supplies the world matrix, a bounding box and clipping, and counts the events
 * and mouse picks the graphic reports. Time only moves through explicit Update calls, so each
 * expected value follows from the sum of the deltas passed so far. The save tests write through
 * cSaveDocument and parse the bytes back before loading them into a second graphic.
 */
#include "GraphicsTestSupport.h"
#include "RuntimeTestSupport.h"

#include "app/cApplication.h"
#include "core/cSaveDocument.h"
#include "framework/TTexture.h"
#include "media/cInputManager.h"
#include "scene/cController.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>

using GraphicsTest::FromXml;
using GraphicsTest::GraphicsPtr;
using GraphicsTest::TestOwner;
using GX50::TMat3;
using GX50::TRect;
using GX50::TVec2;

namespace {

// Adds nothing to the display fixture; it exists so the tests share one gtest suite name over a
// live renderer.
class Graphics : public GraphicsTest::DisplayFixture {};

// FromXml alone leaves resources unloaded, and the hit test near the end of the first hit-test
// case relies on that difference, so the two must stay separate.
GraphicsPtr LoadedImage(const char* xml, cGraphicsOwner* owner = nullptr) {
    GraphicsPtr g = FromXml(xml, owner);
    g->LoadResources();
    return g;
}

} // namespace

// ---- Animation frames ----

TEST_F(Graphics, AnimationSelectsFramesForwardAndEndsOnce) {
    TestOwner owner;
    GraphicsPtr g = LoadedImage(R"(<graphics type="animation" source="scene/graphics/anim_once.xml"/>)", &owner);
    const stGraphicsAnimation& a = g->GetAnimation();
    g->Play(false);
    const struct {
        float dt;
        int frame;
        TRect rect;
    } steps[] = {{0.05f, 0, {0, 0, 4, 4}}, {0.1f, 1, {4, 0, 8, 4}}, {0.1f, 2, {8, 0, 12, 4}}};
    for (const auto& s : steps) {
        g->Update(s.dt, false);
        EXPECT_EQ(a.currentFrame, s.frame);
        EXPECT_EQ(g->GetDrawParams().mSourceRect, s.rect);
    }
    EXPECT_EQ(a.nextFrame, -1);  // the last frame of a one-shot has nothing to blend into
    // The last frame is still running at 0.25 s, so no end event has been raised yet.
    EXPECT_EQ(owner.Count(cGraphicsOwner::kEventAnimationEnd), 0);
    // This update takes the time to 0.35 s, past the end. The frame stays on 2 and playback stops.
    g->Update(0.1f, false);
    EXPECT_EQ(a.currentFrame, 2);
    EXPECT_FALSE(g->IsPlaying());
    g->Update(0.1f, false);
    g->Update(0.1f, false);
    // The two extra updates show the end event is counted once, not once per update after
    // stopping.
    EXPECT_EQ(owner.Count(cGraphicsOwner::kEventAnimationEnd), 1);
}

TEST_F(Graphics, ReversedAnimationRunsBackAndEndsOnFrameZero) {
    TestOwner owner;
    GraphicsPtr g = LoadedImage(R"(<graphics type="animation" source="scene/graphics/anim_once.xml"/>)", &owner);
    const stGraphicsAnimation& a = g->GetAnimation();
    // Playing in reverse starts on the last frame before any update.
    g->Play(true);
    EXPECT_EQ(a.currentFrame, 2);
    for (int expected : {2, 1, 0}) {
        // The first step is 0.05 s and later ones 0.1 s, so each sample falls mid-frame, mirroring
        // the forward test.
        g->Update(a.currentFrame == 2 && a.time == 0.0f ? 0.05f : 0.1f, false);
        EXPECT_EQ(a.currentFrame, expected);
    }
    g->Update(0.2f, false);
    EXPECT_EQ(a.currentFrame, 0);
    EXPECT_EQ(owner.Count(cGraphicsOwner::kEventAnimationEnd), 1);
    g->Update(0.2f, false);
    // Updates after the reversed end raise no second end event.
    EXPECT_EQ(owner.Count(cGraphicsOwner::kEventAnimationEnd), 1);

    // The file's own "reverse" plays backwards from loading.
    GraphicsPtr r = LoadedImage(R"(<graphics type="animation" source="scene/graphics/anim_reverse.xml"/>)");
    // The file's reverse flag is read at load and already places the animation on frame 2 without
    // a Play call.
    EXPECT_EQ(r->GetAnimation().reverse, 1);
    EXPECT_EQ(r->GetAnimation().currentFrame, 2);
}

TEST_F(Graphics, LoopingAnimationWrapsAndBlendsTowardTheNextFrame) {
    TestOwner owner;
    GraphicsPtr g = LoadedImage(R"(<graphics type="animation" source="scene/graphics/anim_loop.xml"/>)", &owner);
    stGraphicsAnimation& a = g->GetAnimation();
    const struct {
        float time;  // absolute time reached
        int frame, next;
        float blend;
    } steps[] = {
        {0.025f, 0, 1, 0.25f}, {0.125f, 1, 2, 0.25f}, {0.275f, 2, 0, 0.75f},
        {0.325f, 0, 1, 0.25f},  // wrapped by one total
        {0.975f, 0, 1, 0.75f},  // wrapped by whole multiples at once
    };
    float now = 0.0f;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.time);
        g->Update(s.time - now, false);
        now = s.time;
        EXPECT_EQ(a.currentFrame, s.frame);
        EXPECT_EQ(a.nextFrame, s.next);
        EXPECT_NEAR(a.blendFactor, s.blend, 1e-3f);
        // Wrapping subtracts whole totals, so the stored time never reaches the total.
        EXPECT_LT(a.time, a.total);
    }
    EXPECT_EQ(owner.Count(cGraphicsOwner::kEventAnimationEnd), 0);

    // Reverse looping wraps from frame 0 to the last.
    g->Play(true);
    // After 0.275 s of reversed play the animation sits in frame 0, three quarters of the way to
    // wrapping back to frame 2.
    g->Update(0.275f, false);
    EXPECT_EQ(a.currentFrame, 0);
    EXPECT_EQ(a.nextFrame, 2);
    EXPECT_NEAR(a.blendFactor, 0.75f, 1e-3f);

    // The frame's offset moves the graphic: translation by (20, 5) before the (5, 6) position.
    g->Play(false);
    g->Update(0.25f, false);
    ASSERT_EQ(a.currentFrame, 2);
    g->SetPosition(TVec2(5, 6));
    // The test reads the translation from the matrix's third row, m[2][0] and m[2][1].
    const TMat3& m = g->GetMatrix();
    EXPECT_FLOAT_EQ(m.m[2][0], 25.0f);
    EXPECT_FLOAT_EQ(m.m[2][1], 11.0f);
}

// ---- Visibility ----

TEST_F(Graphics, FadesOutAndInAndAReversedFadeContinuesFromItsOpacity) {
    cGraphics g;
    g.SetVisible(true, 1.0f);  // already visible: nothing changes
    EXPECT_EQ(g.GetFadeMaxTime(), 0.0f);

    // Fading out over 1 s lowers the opacity by 0.25 for each 0.25 s update.
    g.SetVisible(false, 1.0f);
    g.Update(0.25f, false);
    EXPECT_FLOAT_EQ(g.GetOpacity(), 0.75f);
    g.Update(0.25f, false);
    EXPECT_FLOAT_EQ(g.GetOpacity(), 0.5f);

    g.SetVisible(true, 2.0f);  // back in over 2 s, from 0.5: one more second to go
    EXPECT_FLOAT_EQ(g.GetFadeCurrentTime(), 1.0f);
    g.Update(0.5f, false);
    // The fade resumes at 1.0 of 2.0 s, so 0.5 s more reaches 1.5 / 2 = 0.75. The next 0.75 s
    // overshoots and is held at 2.0 s with full opacity.
    EXPECT_FLOAT_EQ(g.GetOpacity(), 0.75f);
    g.Update(0.75f, false);
    EXPECT_FLOAT_EQ(g.GetOpacity(), 1.0f);
    EXPECT_FLOAT_EQ(g.GetFadeCurrentTime(), 2.0f);

    // A zero or negative fade time switches opacity at once, with no fade in progress.
    for (float time : {0.0f, -1.0f}) {
        SCOPED_TRACE(time);
        g.SetVisible(false, time);
        EXPECT_EQ(g.GetOpacity(), 0.0f);
        g.Update(0.1f, false);
        EXPECT_EQ(g.GetOpacity(), 0.0f);
        g.SetVisible(true, time);
        EXPECT_EQ(g.GetOpacity(), 1.0f);
    }
}

// ---- Hit tests ----

TEST_F(Graphics, HitTestMapsThePointThroughTheInverseWorldMatrix) {
    TestOwner owner;
    // Scale 2 then a shift of (100, 50) puts pos_x 1 at screen x 102. The 4-pixel image then spans
    // 8 pixels, so the screen rect is 102..110 by 50..58.
    owner.SetWorld(TMat3::Scale(2.0f) * TMat3::Translation(100, 50));
    GraphicsPtr g = LoadedImage(R"(<graphics source="scene/graphics/red.png" pos_x="1"/>)", &owner);
    const struct {
        float x, y;
        bool hit;
    } points[] = {
        {102, 50, true}, {109.9f, 57.9f, true}, {110, 50, false}, {101.9f, 50, false},
        {102, 58, false}, {1, 0, false},
    };
    for (const auto& p : points) EXPECT_EQ(g->HitTest(TVec2(p.x, p.y)), p.hit) << p.x << "," << p.y;
    EXPECT_EQ(g->GetScreenRect(), TRect(102, 50, 110, 58));

    // Not loaded or no texture: never hit.
    GraphicsPtr unloaded = FromXml(R"(<graphics source="scene/graphics/red.png"/>)");
    // This graphic was built without LoadResources.
    EXPECT_FALSE(unloaded->HitTest(TVec2(1, 1)));
}

// A collapsed graphic (scale 0) must not catch the mouse at untransformed coordinates.
TEST_F(Graphics, SingularMatrixNeverHits) {
    TestOwner owner;
    owner.SetWorld(TMat3::Translation(100, 50));
    GraphicsPtr g = LoadedImage(R"(<graphics source="scene/graphics/red.png"/>)", &owner);
    ASSERT_TRUE(g->HitTest(TVec2(101, 51)));
    g->SetScale(TVec2(0, 1));
    // With x scale 0 the matrix has no inverse, and every point misses, including ones a skipped
    // inverse would have hit.
    for (TVec2 p : {TVec2(1, 1), TVec2(100, 51), TVec2(101, 51)}) EXPECT_FALSE(g->HitTest(p));
    g->SetScale(TVec2(1, 1));
    owner.SetWorld(TMat3::Scale(0.0f));
    // The owner's new world reaches the graphic only after InvalidateMatrix, so the all-zero world
    // scale is applied here.
    g->InvalidateMatrix();
    EXPECT_FALSE(g->HitTest(TVec2(1, 1)));
}

TEST_F(Graphics, ClippingAncestorsLimitTheHit) {
    TestOwner grandparent, parent, owner;
    owner.parent = &parent;
    parent.parent = &grandparent;
    GraphicsPtr g = LoadedImage(R"(<graphics source="scene/graphics/red.png"/>)", &owner);
    parent.bbox = TRect(0, 0, 2, 2);
    // A parent whose clip flag is off does not limit the hit, whatever its bbox.
    EXPECT_TRUE(g->HitTest(TVec2(3, 3)));  // parent does not clip
    grandparent.clip = true;
    grandparent.bbox = TRect(1, 1, 3, 3);
    EXPECT_TRUE(g->HitTest(TVec2(1, 2.9f)));
    EXPECT_FALSE(g->HitTest(TVec2(3, 2)));  // right edge exclusive
    // The clipping grandparent's box, 1..3, limits the hit even though the owner's own parent does
    // not clip.
    EXPECT_FALSE(g->HitTest(TVec2(0.5f, 2)));
}

TEST_F(Graphics, PickMaskHitsOnlyOpaquePixelsAndPicksWhileHidden) {
    cApplication app;
    RuntimeTest::StubInput input;  // its mouse position is all picking reads
    app.mInputManager = &input;
    TestOwner owner;
    GraphicsPtr g = LoadedImage(R"(<graphics source="scene/graphics/halfmask.png" pick_mask="true"/>)", &owner);
    // This pick-mask graphic reports itself hidden, yet it still hit-tests and is picked.
    EXPECT_FALSE(g->IsVisible());
    EXPECT_TRUE(g->HitTest(TVec2(3.9f, 7)));
    // The mask's opaque pixels end at column 3, so x 3.9 hits and x 4 misses.
    EXPECT_FALSE(g->HitTest(TVec2(4, 7)));

    const struct {
        int x, y;
        bool hitTest, enabled;
        int picks;
    } cases[] = {
        {2, 2, true, true, 1},
        {6, 2, true, true, 0},   // transparent pixel
        {2, 2, false, true, 0},  // the owner did not ask for picking
        {2, 2, true, false, 0},  // disabled
        {9, 2, true, true, 0},   // outside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.hitTest << c.enabled);
        // The pick counter is reset for each case, so every row counts only its own update.
        owner.mouseTargets = 0;
        input.mMouseX = c.x;
        input.mMouseY = c.y;
        g->SetEnabled(c.enabled);
        // The second argument tells the graphic whether the owner asks for picking this frame. A
        // pick raises owner.mouseTargets.
        g->Update(0.016f, c.hitTest);
        EXPECT_EQ(owner.mouseTargets, c.picks);
    }

    // A hidden graphic without a pick mask is not picked.
    GraphicsPtr hidden = LoadedImage(R"(<graphics source="scene/graphics/red.png" visible="false"/>)", &owner);
    owner.mouseTargets = 0;
    input.mMouseX = 1;
    input.mMouseY = 1;
    hidden->Update(0.016f, true);
    EXPECT_EQ(owner.mouseTargets, 0);
}

TEST_F(Graphics, PickMaskOfAnAtlasCutReadsInsideTheTexture) {
    GraphicsPtr g = LoadedImage(R"(<graphics source="scene/graphics/halfmask.png" pick_mask="true">
                                     <source_rect x="2" y="0" w="8" h="8"/></graphics>)");
    // The source rect starts at texture x 2, so graphic x 1 reads texture column 3 and x 2 reads
    // column 4.
    EXPECT_TRUE(g->HitTest(TVec2(1, 1)));   // texture column 3: opaque
    EXPECT_FALSE(g->HitTest(TVec2(2, 1)));  // column 4: transparent
    EXPECT_FALSE(g->HitTest(TVec2(7.5f, 1)));  // column 9 lies past the texture: its last column
}

// ---- UV scroll ----

TEST_F(Graphics, UVScrollKeepsTheOffsetWithinOne) {
    const struct {
        float u, v, dt, expectU, expectV;
    } cases[] = {
        {0.5f, -0.75f, 3.0f, 0.5f, -0.25f},
        {0.25f, 0.0f, 2.0f, 0.5f, 0.0f},
        {1.0f, 0.0f, 1.0f, 1.0f, 0.0f},  // exactly 1 is kept
    };
    for (const auto& c : cases) {
        cGraphics g;
        g.SetUVDirection(c.u, c.v);
        g.Update(c.dt, false);
        EXPECT_FLOAT_EQ(g.GetUVOffset().x, c.expectU);
        EXPECT_FLOAT_EQ(g.GetUVOffset().y, c.expectV);
    }
    cGraphics g;
    g.SetUVOffset(TVec2(1.5f, -1.25f));
    // A directly set offset is folded on the next update, even one with zero time.
    g.Update(0.0f, false);
    EXPECT_FLOAT_EQ(g.GetUVOffset().x, 0.5f);
    EXPECT_FLOAT_EQ(g.GetUVOffset().y, -0.25f);
}

// ---- Controller ----

TEST_F(Graphics, FinishedControllerRaisesTransformEndAndIsReleased) {
    TestOwner owner;
    cGraphics g;
    g.SetOwner(&owner);
    g.AnimateChannel(cController::kPosition, 0.5f, false, false, false, TVec2(10, 0));
    ASSERT_NE(g.GetController(), nullptr);
    g.Update(0.25f, false);
    // Half of the 0.5 s duration gives half of the way to x 10.
    EXPECT_NEAR(g.GetPosition().x, 5.0f, 1e-4f);
    EXPECT_EQ(owner.Count(cGraphicsOwner::kEventTransformEnd), 0);
    // The total, 0.75 s, overshoots the duration, so the controller finishes, raises one
    // transform-end event, is released, and leaves the position exactly at its target.
    g.Update(0.5f, false);
    EXPECT_EQ(owner.Count(cGraphicsOwner::kEventTransformEnd), 1);
    EXPECT_EQ(g.GetController(), nullptr);
    EXPECT_EQ(g.GetPosition().x, 10.0f);
}

// ---- Saving ----

namespace {

// Writes g's state through the stored form and back into a fresh document positioned on it.
void RoundTrip(cGraphics& g, cSaveDocument& loaded) {
    cSaveDocument doc;
    // An ASSERT failing here returns only from RoundTrip, and the calling test goes on with an
    // empty document.
    g.Save(&doc);
    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(doc.Serialize("g", &data, &size));
    // Parse reads from this test's own copy of the bytes rather than from doc's buffer.
    const std::vector<uint8_t> bytes(data, data + size);
    ASSERT_TRUE(loaded.Parse(bytes.data(), bytes.size(), "g"));
}

} // namespace

TEST_F(Graphics, SavedKeysRoundTrip) {
    GraphicsPtr g = LoadedImage(R"(<graphics type="animation" source="scene/graphics/anim_loop.xml"/>)");
    g->SetPosition(TVec2(7, 8));
    g->SetRotation(30);
    g->SetUVDirection(0.5f, 0.0f);
    g->SetUVOffset(TVec2(0.25f, 0));
    g->SetColor(GX50::TColor(1, 0, 0, 1));
    g->SetVisible(false, 100.0f);
    g->SetEnabled(false);
    g->Play(true);
    g->AnimateChannel(cController::kScale, 4.0f, false, false, false, TVec2(200, 200));
    // After 1.125 s the 100 s fade and the 4 s scale channel are both still running, so their
    // saved times are mid-way.
    g->Update(1.125f, false);
    ASSERT_TRUE(g->IsControllerActive());

    cSaveDocument loaded;
    RoundTrip(*g, loaded);
    float f = 0;
    EXPECT_FALSE(loaded.GetFloat("v_offset", &f));  // zero offsets are left out
    EXPECT_TRUE(loaded.GetFloat("u_offset", &f));

    GraphicsPtr r = LoadedImage(R"(<graphics type="animation" source="scene/graphics/anim_loop.xml"/>)");
    r->Load(&loaded);
    EXPECT_EQ(r->GetPosition(), TVec2(7, 8));
    EXPECT_FLOAT_EQ(r->GetRotation(), 30.0f);
    EXPECT_EQ(r->GetScale(), g->GetScale());
    EXPECT_FLOAT_EQ(r->GetOpacity(), g->GetOpacity());
    EXPECT_FALSE(r->IsVisible());
    EXPECT_FALSE(r->IsEnabled());
    EXPECT_FLOAT_EQ(r->GetFadeMaxTime(), 100.0f);
    EXPECT_FLOAT_EQ(r->GetFadeCurrentTime(), 1.125f);
    EXPECT_EQ(r->GetUVOffset(), g->GetUVOffset());
    EXPECT_EQ(r->GetDrawParams().mColor, GX50::TColor(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(r->GetAnimation().time, g->GetAnimation().time);
    EXPECT_TRUE(r->GetAnimation().playing);
    EXPECT_EQ(r->GetAnimation().reverse, 1);
    ASSERT_NE(r->GetController(), nullptr);  // the run-time controller, with the time it had left

    // From here both run alike: fade, UV scroll, animation and scale.
    for (int i = 0; i < 4; ++i) {
        g->Update(0.75f, false);
        r->Update(0.75f, false);
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(r->GetOpacity(), g->GetOpacity());
        EXPECT_FLOAT_EQ(r->GetUVOffset().x, g->GetUVOffset().x);
        EXPECT_EQ(r->GetAnimation().currentFrame, g->GetAnimation().currentFrame);
        EXPECT_NEAR(r->GetScale().x, g->GetScale().x, 1e-4f);
    }
    // The target value of 200 ends as a scale of 2.0.
    EXPECT_NEAR(r->GetScale().x, 2.0f, 1e-4f);
    r->Update(0.1f, false);
    // The controller is gone only after one more update.
    EXPECT_EQ(r->GetController(), nullptr);
}

TEST_F(Graphics, UnloadedGraphicSavesOnlyThatAndLoadsHiddenAndDisabled) {
    cSaveDocument doc;
    doc.PutBool("unloaded", true);
    doc.PutBool("visible", true);
    // Load reads the current object, so the hand-built keys must sit on the root before loading.
    doc.SetCurrentObject(doc.GetRoot());
    GraphicsPtr g = LoadedImage(R"(<graphics source="scene/graphics/red.png"/>)");
    g->SetVisible(false, 1.0f);
    g->Update(0.5f, false);
    g->Load(&doc);
    EXPECT_TRUE(g->IsUnloaded());
    EXPECT_FALSE(g->IsVisible());
    EXPECT_FALSE(g->IsEnabled());
    // The unloaded mark wins over the stored visible=true: the graphic loads hidden, disabled, at
    // zero opacity, and the fade in progress is dropped.
    EXPECT_EQ(g->GetOpacity(), 0.0f);
    EXPECT_EQ(g->GetFadeMaxTime(), 0.0f);

    cSaveDocument loaded;
    RoundTrip(*g, loaded);
    EXPECT_EQ(loaded.GetKeyAt(0), "unloaded");
    // The saved form holds only the unloaded key. The second key comes back empty.
    EXPECT_EQ(loaded.GetKeyAt(1), "");

    // Resources stay unloaded while the mark is set.
    GraphicsPtr fresh = FromXml(R"(<graphics source="scene/graphics/red.png"/>)");
    fresh->Load(&doc);
    fresh->LoadResources();
    // With the mark set, LoadResources leaves the texture unset.
    EXPECT_EQ(fresh->GetTexture(), nullptr);
}

TEST_F(Graphics, CopyTakesTheDescriptionButNotTheIndex) {
    GraphicsPtr g = LoadedImage(R"(<graphics name="n" index="3" type="animation" blend="add"
                                     source="scene/graphics/anim_loop.xml" pos_x="4"/>)");
    cGraphics copy;
    copy.CopyFrom(*g);
    EXPECT_EQ(copy.GetIndex(), -1);
    EXPECT_EQ(copy.GetName(), "n");
    EXPECT_EQ(copy.GetKind(), cGraphics::kAnimation);
    // The blend attribute "add" reads back as mode 2.
    EXPECT_EQ(copy.GetBlendMode(), 2);
    EXPECT_EQ(copy.GetPosition(), TVec2(4, 0));
    // The copy shares the source's texture pointer instead of loading its own.
    EXPECT_EQ(copy.GetTexture(), g->GetTexture());
    EXPECT_EQ(copy.GetAnimation().frames.size(), 3u);
    EXPECT_TRUE(copy.IsLoaded());
    copy.Update(0.15f, false);
    // Copied frames keep their timing: 0.15 s lands in frame 1, as for the source.
    EXPECT_EQ(copy.GetAnimation().currentFrame, 1);
}
