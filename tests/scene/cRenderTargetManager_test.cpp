/*
 * Tests the render-target manager singleton, which lends screen-sized textures to objects:
 * reserved for an object, rendered per frame, or taken out, with a free pool behind them. The
 * fixture sets a 64 x 48 screen and releases everything before and after each test, because the
 * shared singleton would otherwise carry textures between tests.
 */
#include "ObjectTestSupport.h"

#include "framework/DisplayFixture.h"
#include "framework/TTexture.h"
#include "scene/cRenderTargetManager.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace ObjectTest;

namespace {

class RenderTargets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(DisplayTest::Up());
        env.app.mVideoWidth = 64;
        env.app.mVideoHeight = 48;
        // The pool is emptied on entry, so counts in each test start from zero whatever an earlier
        // test left.
        rtm.ReleaseAll();
    }
    void TearDown() override { rtm.ReleaseAll(); }

    Env env;
    cRenderTargetManager& rtm = cRenderTargetManager::Get();
};

} // namespace

// Registering a and reserving b use both pooled textures; reserving a object already rendered per
// frame leaves it per frame and unreserved, and c, finding the pool empty, makes a third texture.
TEST_F(RenderTargets, SetsTakeTexturesFromThePoolAndKeepOneSpare) {
    cObject a, b, c;
    rtm.AddFreeTexture();
    rtm.AddFreeTexture();
    EXPECT_EQ(rtm.GetFreeCount(), 2u);

    rtm.AddRenderedObject(&a);
    rtm.AddRenderedObject(&a);  // registered already
    rtm.AddObject(&a);          // in the per-frame set already
    rtm.AddObject(&b);
    EXPECT_TRUE(rtm.IsPerFrame(&a));
    EXPECT_FALSE(rtm.IsReserved(&a));
    EXPECT_TRUE(rtm.IsReserved(&b));
    EXPECT_EQ(rtm.GetFreeCount(), 0u);
    rtm.AddObject(&c);  // the pool is empty: a new texture
    EXPECT_EQ(rtm.GetTextureCount(), 3u);

    // Taking moves a from the per-frame set to the taken set, so later takes return the same
    // texture and removing a from the rendered set returns nothing.
    auto texture = rtm.TakeTexture(&a);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 64u);
    EXPECT_EQ(rtm.TakeTexture(&a), texture);  // taken stays taken
    EXPECT_TRUE(rtm.IsTaken(&a));
    EXPECT_FALSE(rtm.IsPerFrame(&a));
    EXPECT_EQ(rtm.RemoveRenderedObject(&a), nullptr);  // no longer in the per-frame set
    EXPECT_NE(rtm.TakeTexture(&b), nullptr);
    EXPECT_NE(rtm.TakeTexture(&c), nullptr);
    cObject none;
    EXPECT_EQ(rtm.TakeTexture(&none), nullptr);

    // After three objects release their textures, the free pool holds one.
    rtm.ReleaseObject(&a);
    rtm.ReleaseObject(&b);
    rtm.ReleaseObject(&c);
    EXPECT_EQ(rtm.GetTakenCount(), 0u);
    EXPECT_EQ(rtm.GetFreeCount(), 1u);
    EXPECT_EQ(rtm.GetTextureCount(), 1u);

    rtm.AddRenderedObject(&a);
    auto rendered = rtm.RemoveRenderedObject(&a);
    EXPECT_NE(rendered, nullptr);
    EXPECT_EQ(rtm.GetFreeCount(), 1u);
}

// Destroying an object removes it from every set; the three textures stay alive and all go back to
// the free pool.
TEST_F(RenderTargets, DestroyedObjectsLeaveEverySetAndReturnTheirTextures) {
    auto reserved = std::make_unique<cObject>();
    auto taken = std::make_unique<cObject>();
    auto perFrame = std::make_unique<cObject>();
    rtm.AddObject(reserved.get());
    rtm.AddRenderedObject(taken.get());
    rtm.TakeTexture(taken.get());
    rtm.AddRenderedObject(perFrame.get());
    ASSERT_EQ(rtm.GetTextureCount(), 3u);
    const cObject* gone[] = {reserved.get(), taken.get(), perFrame.get()};
    reserved.reset();
    taken.reset();
    perFrame.reset();
    for (const cObject* o : gone) {
        EXPECT_FALSE(rtm.IsReserved(o));
        EXPECT_FALSE(rtm.IsTaken(o));
        EXPECT_FALSE(rtm.IsPerFrame(o));
    }
    EXPECT_EQ(rtm.GetFreeCount(), 3u);
    EXPECT_EQ(rtm.GetTextureCount(), 3u);
}

// Activating an object whose graphic is named back_render_target reserves a texture for that
// object; destroying it returns that texture to the pool.
TEST_F(RenderTargets, BackRenderTargetRegistersOnActivation) {
    auto o = Parse(R"(<root><object name="blurred">
        <graphics name="back_render_target"><source_rect x="0" y="0" w="8" h="8"/></graphics>
        <object name="child" preload="false"/>
    </object></root>)");
    EXPECT_FALSE(rtm.IsReserved(o.get()));
    o->Activate();
    EXPECT_TRUE(o->IsActivated());
    EXPECT_TRUE(o->FindChild("child", false)->IsActivated());
    EXPECT_TRUE(rtm.IsReserved(o.get()));
    o.reset();
    EXPECT_EQ(rtm.GetReservedCount(), 0u);
    EXPECT_EQ(rtm.GetFreeCount(), 1u);
}

// A zero video width makes the manager log and refuse to create a texture, leaving the object
// unregistered.
TEST_F(RenderTargets, NoScreenSizeGivesNoEntry) {
    env.app.mVideoWidth = 0;
    cObject a;
    LogCapture log;
    rtm.AddRenderedObject(&a);
    EXPECT_FALSE(rtm.IsPerFrame(&a));
    EXPECT_EQ(rtm.GetTextureCount(), 0u);
    EXPECT_TRUE(log.Contains("render targets", "no texture"));
}

// Only when the wide layout is shown does the texture use the 80-pixel width, with a scene shift
// of (80 - 64) / 2 = 8; otherwise the width is 64 and the shift 0.
TEST_F(RenderTargets, TheWidescreenLayoutShownUsesTheWidescreenSize) {
    // The option alone (a picture between bars) keeps the game's own size.
    env.app.mWidescreenWidth = 80;
    env.app.mWidescreenHeight = 48;
    for (bool layout : {false, true}) {
        env.app.mWidescreen = true;
        env.app.mWideLayout = layout;
        cObject a;
        rtm.AddRenderedObject(&a);
        auto texture = rtm.TakeTexture(&a);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetWidth(), layout ? 80u : unsigned(env.app.mVideoWidth)) << layout;
        EXPECT_EQ(cRenderTargetManager::GetSceneShift(), layout ? float(80 - env.app.mVideoWidth) / 2.0f : 0.0f);
        rtm.ReleaseAll();
        EXPECT_EQ(rtm.GetTextureCount(), 0u);
        EXPECT_FALSE(rtm.IsTaken(&a));
    }
    env.app.mWideLayout = false;
}
