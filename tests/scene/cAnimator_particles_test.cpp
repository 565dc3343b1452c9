// The animator's particles: the end state waits for them, and with "particles_mask_target"
// they are born on the opaque pixels of what it carries, where it draws it.
#include "GraphicsTestSupport.h"
#include "ObjectTestSupport.h"

#include "media/cParticleEffectInstance.h"
#include "media/cParticlesManager.h"
#include "scene/cAnimator.h"
#include "scene/cParticleKindPart.h"

#include <gtest/gtest.h>

using GX50::TVec2;

namespace {

// Each test gets a fresh Env and a particle manager wired into the app. Both random generators are
// seeded with fixed values, so emission is the same on every run.
class AnimatorParticles : public GraphicsTest::DisplayFixture {
protected:
    void SetUp() override {
        GraphicsTest::DisplayFixture::SetUp();
        env = std::make_unique<ObjectTest::Env>();
        ASSERT_TRUE(manager.Initialize());
        // With the manager's generator seeded, particle counts and birth places repeat across
        // runs.
        manager.SeedRandom(3);
        env->app.mParticlesManager = &manager;
        env->app.mRandom.Seed(5);
    }
    void TearDown() override {
        // The manager is a fixture member, so the app's pointer to it is cleared before the Env is
        // reset.
        env->app.mParticlesManager = nullptr;
        env.reset();
        GraphicsTest::DisplayFixture::TearDown();
    }
    // A 32 x 32 picture whose left half is clear and right half opaque.
    static std::string HalfImage() {
        // Alpha is 0 for columns 0..15 and 255 for columns 16..31, so the opaque pixels are
        // exactly the right half. The texture is saved to user storage and the path is returned
        // for use as a source attribute.
        auto t = DisplayTest::MakeTexture(32, 32, [](unsigned x, unsigned) { return x < 16 ? 0x00FFFFFFu : 0xFFFFFFFFu; });
        EXPECT_TRUE(t->Save("user:half.png"));
        return "user:half.png";
    }

    std::unique_ptr<ObjectTest::Env> env;
    cParticlesManager manager;
};

// With live particles the animator holds kEnd past its own end and reaches kFinished only once the
// burst has died.
TEST_F(AnimatorParticles, TheEndStateWaitsForTheLastParticle) {
    cAnimator a;
    a.Load("scene/animators/sparks.xml");
    ASSERT_NE(a.GetParticles(), nullptr);
    a.Start();
    a.AddPositionPoint(TVec2(10.0f, 10.0f));
    a.Update(0.1f);
    EXPECT_GT(a.GetParticles()->GetLiveCount(), 0);
    a.Update(0.1f);
    EXPECT_EQ(a.GetState(), cAnimator::kEnd);
    // The burst lives half a second: the effect stays in its end state meanwhile.
    for (int i = 0; i < 2; ++i) a.Update(0.1f);
    EXPECT_EQ(a.GetState(), cAnimator::kEnd);
    // At most five more frames of 0.1 s; the loop stops at the first frame that reaches kFinished.
    for (int i = 0; i < 5 && a.GetState() != cAnimator::kFinished; ++i) a.Update(0.1f);
    EXPECT_EQ(a.GetState(), cAnimator::kFinished);
    EXPECT_EQ(a.GetParticles()->GetLiveCount(), 0);
}

TEST_F(AnimatorParticles, AStartRestartsTheParticles) {
    cAnimator a;
    a.Load("scene/animators/sparks.xml");
    a.Start();
    for (int i = 0; i < 12; ++i) a.Update(0.1f);
    EXPECT_EQ(a.GetState(), cAnimator::kFinished);
    a.Start();
    a.Update(0.05f);
    EXPECT_GT(a.GetParticles()->GetLiveCount(), 0);
}

TEST_F(AnimatorParticles, AnUnknownEffectLeavesThePartOut) {
    cAnimator a;
    a.Load("scene/animators/no_effect.xml");
    EXPECT_EQ(a.GetParticles(), nullptr);
    EXPECT_FLOAT_EQ(a.GetDuration(), 0.5f);
    a.Start();
    for (int i = 0; i < 6; ++i) a.Update(0.1f);
    EXPECT_EQ(a.GetState(), cAnimator::kFinished);
}

// The graphic is carried to (100, 200). Its opaque columns 16..31 then span x 116 up to but not
// including 132, and its 32 rows span y 200 up to but not including 232. All twenty births must
// fall in that box.
TEST_F(AnimatorParticles, ParticlesAreBornOnTheOpaquePixelsOfTheCarriedGraphicWhereItFlies) {
    GraphicsTest::GraphicsPtr g = GraphicsTest::FromXml("<graphics source='" + HalfImage() + "'/>");
    cAnimator a;
    a.Load("scene/animators/sparks.xml");
    a.SetGraphics(g.get());
    ASSERT_EQ(a.GetParticleMask(), g.get());
    a.Start();
    a.AddPositionPoint(TVec2(100.0f, 200.0f));
    a.Update(0.01f);
    stParticlesMask* mask = a.GetParticleMaskContext();
    ASSERT_NE(mask, nullptr);
    for (int i = 0; i < 20; ++i) {
        PyroParticles::CParticle p;
        // The emit callback is called directly with the animator's mask context, so each birth
        // position can be read from p.
        ParticleMaskEmitCallback(&p, mask);
        EXPECT_GE(p.x, 116.0f);
        EXPECT_LT(p.x, 132.0f);
        EXPECT_GE(p.y, 200.0f);
        EXPECT_LT(p.y, 232.0f);
    }
}

TEST_F(AnimatorParticles, ACarriedObjectsFirstGraphicIsTheMask) {
    auto root = ObjectTest::Parse("<root><object name='room'><object name='shell'><graphics name='pic' source='" +
                                  HalfImage() + "'/></object></object></root>");
    root->Activate();
    cObject* shell = root->FindChild("shell", false);
    cAnimator a;
    a.Load("scene/animators/sparks.xml");
    a.SetObject(shell, false);
    // With a carried object rather than a graphic, the mask is the object's first graphic. That
    // graphic is the same half-clear picture, so births are again offset 16..32 from the
    // animator's x of 300.
    EXPECT_EQ(a.GetParticleMask(), shell->GetGraphics().front());
    a.Start();
    a.AddPositionPoint(TVec2(300.0f, 50.0f));
    a.Update(0.01f);
    PyroParticles::CParticle p;
    ParticleMaskEmitCallback(&p, a.GetParticleMaskContext());
    EXPECT_GE(p.x, 316.0f);
    EXPECT_LT(p.x, 332.0f);
    // Without the setting nothing is masked.
    cAnimator plain;
    plain.SetGraphics(shell->GetGraphics().front());
    EXPECT_EQ(plain.GetParticleMask(), nullptr);
}

} // namespace
