/*
 * Tests the particle manager and its effect instances: the quad index buffer built by Initialize,
 * caching of effect files with a separate instance for each caller, instance lifetime through idle
 * time, Kill and Restart, the transform applied to emitted particles, the mapping of device blend
 * modes, and drawing to a render target. Each test makes its own manager and calls Initialize
 * before asking for effects. Make hands each instance to a unique_ptr.
 */
#include "media/cParticlesManager.h"

#include "framework/DisplayFixture.h"
#include "framework/TURect.h"
#include "media/cParticleEffectInstance.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using DisplayTest::Argb;
using DisplayTest::Near;
using DisplayTest::PixelOf;
using GX50::TMat3;

namespace {

// Emit callback target: context is the Births object, and each emitted particle is copied into
// seen.
struct Births {
    std::vector<PyroParticles::CParticle> seen;
    static void Record(PyroParticles::CParticle* p, void* context) { static_cast<Births*>(context)->seen.push_back(*p); }
};

// The caller owns the returned instance; a failed creation stays null.
std::unique_ptr<cParticleEffectInstance> Make(cParticlesManager& manager, const std::string& name) {
    return std::unique_ptr<cParticleEffectInstance>(manager.CreateEffectInstance(name));
}

} // namespace

TEST(ParticlesManager, BuildsTheQuadIndexPatternOnInitialize) {
    cParticlesManager manager;
    // Before Initialize, no effect can be created.
    EXPECT_EQ(manager.CreateEffectInstance("effects/spray.xml"), nullptr);  // no library yet
    ASSERT_TRUE(manager.Initialize());
    const std::vector<uint16_t>& idx = manager.GetQuadIndices();
    ASSERT_GE(idx.size(), 12u);
    EXPECT_EQ(idx.size() % 6, 0u);
    // Each quad of four vertices with base v = 4k gives triangles (v, v+2, v+3) and (v, v+1, v+2).
    // For example, quad 1 gives 4, 6, 7, 4, 5, 6.
    EXPECT_EQ(std::vector<uint16_t>(idx.begin(), idx.begin() + 12),
              (std::vector<uint16_t>{0, 2, 3, 0, 1, 2, 4, 6, 7, 4, 5, 6}));
    const size_t last = idx.size() - 6;
    // The last quad starts at index last, so its base vertex is last / 6 * 4. With 12 indices,
    // last = 6, v = 4, idx[7] = 6 and idx[10] = 5.
    const uint16_t v = uint16_t(last / 6 * 4);
    EXPECT_EQ(idx[last + 1], v + 2);
    EXPECT_EQ(idx[last + 4], v + 1);
}

TEST(ParticlesManager, CachesEachFileOnceAndGivesEachCallerItsOwnInstance) {
    cParticlesManager manager;
    ASSERT_TRUE(manager.Initialize());
    auto a = Make(manager, "effects/spray.xml");
    auto b = Make(manager, "effects/spray.xml");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(manager.GetCachedEffectCount(), 1u);
    EXPECT_EQ(a->GetEmitters().size(), 1u);
    // Two instances share one cache entry but get separate emitters.
    EXPECT_NE(a->GetEmitters()[0], b->GetEmitters()[0]);
    manager.PreloadEffect("effects/burst.xml");
    EXPECT_EQ(manager.GetCachedEffectCount(), 2u);

    // A missing file gives no instance and no message; a malformed one is logged once.
    LogCapture log;
    EXPECT_EQ(Make(manager, "effects/none.xml"), nullptr);
    EXPECT_TRUE(log.Lines().empty());
    // The path resolves to an image, which fails to parse. It is logged and not added to the
    // cache.
    EXPECT_EQ(Make(manager, "effects/../effects/white.png"), nullptr);
    EXPECT_EQ(manager.GetCachedEffectCount(), 2u);
    EXPECT_FALSE(log.Lines().empty());
}

TEST(ParticlesManager, AnInstanceTurnsInactiveOneSecondAfterItsLastParticle) {
    cParticlesManager manager;
    ASSERT_TRUE(manager.Initialize());
    auto burst = Make(manager, "effects/burst.xml");
    ASSERT_TRUE(burst);
    burst->Update(0.1f, 0, 0, true);
    EXPECT_EQ(burst->GetLiveCount(), 10);
    // The 0.6 s step kills every particle and already counts toward idle time: 0.6 + 0.3 = 0.9 s,
    // which is still active.
    burst->Update(0.6f, 0, 0, true);  // all dead: this step counts as idle already
    EXPECT_EQ(burst->GetLiveCount(), 0);
    burst->Update(0.3f, 0, 0, true);
    EXPECT_NEAR(burst->GetIdleTime(), 0.9f, 1e-4f);
    EXPECT_TRUE(burst->IsActive());
    // The idle time reaches 1.01 s, past the one-second limit.
    burst->Update(0.11f, 0, 0, true);
    EXPECT_FALSE(burst->IsActive());
    const float time = burst->GetTime();
    burst->Update(1.0f, 0, 0, true);  // nothing while inactive
    EXPECT_EQ(burst->GetTime(), time);

    // A steady emitter never idles.
    auto spray = Make(manager, "effects/spray.xml");
    // Thirty steps of 0.1 s hold a steady 50 live particles.
    for (int i = 0; i < 30; ++i) spray->Update(0.1f, 0, 0, true);
    EXPECT_TRUE(spray->IsActive());
    EXPECT_EQ(spray->GetLiveCount(), 50);
}

TEST(ParticlesManager, KillAndRestartRunTheParticlesOutFirst) {
    cParticlesManager manager;
    ASSERT_TRUE(manager.Initialize());
    auto burst = Make(manager, "effects/burst.xml");
    burst->Update(0.1f, 0, 0, true);
    ASSERT_EQ(burst->GetLiveCount(), 10);
    burst->Restart();
    EXPECT_TRUE(burst->IsActive());
    EXPECT_EQ(burst->GetTime(), 0.0f);
    EXPECT_EQ(burst->GetLiveCount(), 0);
    // A zero step after Restart is enough to fire the burst again.
    burst->Update(0.0f, 0, 0, true);
    EXPECT_EQ(burst->GetLiveCount(), 10);  // the burst again

    // Particles that never die: the run-out gives up after its bound, logs, and empties them.
    auto endless = Make(manager, "effects/endless.xml");
    endless->Update(0.5f, 0, 0, true);
    ASSERT_EQ(endless->GetLiveCount(), 5);
    {
        LogCapture log;
        endless->Restart();
        // The message names the effect by its path under assets/.
        EXPECT_TRUE(log.Contains("assets/effects/endless.xml", "dropped"));
    }
    EXPECT_TRUE(endless->IsActive());
    EXPECT_EQ(endless->GetTime(), 0.0f);
    endless->Update(0.1f, 0, 0, true);
    EXPECT_EQ(endless->GetLiveCount(), 5);
    {
        LogCapture log;
        endless->Kill();
        // Kill runs the same bounded run-out, so it logs exactly one line.
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    EXPECT_FALSE(endless->IsActive());
    EXPECT_EQ(endless->GetLiveCount(), 0);
    EXPECT_EQ(endless->GetEmitters()[0]->GetNumParticles(), 0);
}

TEST(ParticlesManager, TheTransformPlacesAndTurnsTheEffect) {
    cParticlesManager manager;
    ASSERT_TRUE(manager.Initialize());
    // A fixed seed keeps the emitted particle repeatable.
    manager.SeedRandom(7);
    auto still = Make(manager, "effects/still.xml");
    ASSERT_TRUE(still);
    Births births;
    still->GetEmitters()[0]->SetEmitCallback(&Births::Record, &births);
    // A quarter turn (clockwise on screen), twice the size, then moved to (100, 50).
    still->SetTransform(TMat3::Scale(2.0f) * TMat3::GetRotation(3.14159265f / 2) * TMat3::Translation(100, 50));
    still->Update(0.0f, 5, 0, true);
    ASSERT_EQ(births.seen.size(), 1u);
    // The emitter sits at (10, 0) of the effect: (20, 0) scaled, (0, 20) turned, then moved,
    // plus the update's (5, 0).
    EXPECT_NEAR(births.seen[0].x, 105.0f, 1e-3f);
    EXPECT_NEAR(births.seen[0].y, 70.0f, 1e-3f);
    // Its direction (angle 0, along x) turns with it.
    EXPECT_NEAR(births.seen[0].dirX, 0.0f, 1e-3f);
    // Only the sign of dirY is checked; a clockwise quarter turn sends x onto +y.
    EXPECT_GT(births.seen[0].dirY, 0.0f);
}

TEST(ParticlesManager, DeviceBlendModeOneIsAdditive) {
    cParticlesManager manager;
    struct Case {
        int mode;
        int expected;
    } cases[] = {{1, GX50::TEffect::kBlendAdditive}, {0, GX50::TEffect::kBlendNormal}, {7, GX50::TEffect::kBlendNormal}};
    ASSERT_TRUE(DisplayTest::Up());
    ASSERT_TRUE(manager.Initialize());
    GX50::TEffect* effect = GX50::TRenderer::GetInstance()->GetEffect();
    for (const Case& c : cases) {
        // Reset to 5 before each case, so the check sees a value that SetBlend wrote.
        effect->SetBlendMode(5);
        manager.SetBlend(0, c.mode);
        EXPECT_EQ(effect->GetBlendMode(), c.expected) << c.mode;
    }
    effect->SetBlendMode(0);
}

class ParticlesDraw : public DisplayTest::Fixture {};

TEST_F(ParticlesDraw, DrawsEachEmitterWithItsBlendAndNothingOnceInactive) {
    cParticlesManager manager;
    ASSERT_TRUE(manager.Initialize());
    auto still = Make(manager, "effects/still.xml");
    ASSERT_TRUE(still);
    still->SetTransform(TMat3::Translation(30, 10));
    still->Update(0.0f, 0, 0, true);
    ASSERT_EQ(still->GetLiveCount(), 2);

    auto target = GX50::TTexture::Create(64, 64, true, GX50::TTexture::kTypeRenderTarget);
    auto draw = [&] {
        // A red channel of 0.4 fills to 102, which is the background value the checks expect.
        renderer->FillRect(GX50::TURect(0, 0, 64, 64), GX50::TColor(0.4f, 0.0f, 0.0f, 1.0f), target);
        ASSERT_TRUE(renderer->BeginRenderTarget(target));
        still->Render();
        renderer->EndRenderTarget();
    };
    draw();
    // White, normal blend, around (40, 10); blue added to the red background around (30, 30).
    EXPECT_TRUE(Near(PixelOf(*target, 40, 10) | 0xFF000000u, Argb(255, 255, 255, 255), 3));
    // The additive blue particle adds 255 blue onto the red background of 102.
    EXPECT_TRUE(Near(PixelOf(*target, 30, 30) | 0xFF000000u, Argb(255, 102, 0, 255), 3));
    EXPECT_TRUE(Near(PixelOf(*target, 50, 50) | 0xFF000000u, Argb(255, 102, 0, 0), 3));
    // Render leaves the blend mode back at normal.
    EXPECT_EQ(renderer->GetEffect()->GetBlendMode(), 0);

    still->Kill();
    draw();
    // After Kill, nothing is drawn and the background shows through.
    EXPECT_TRUE(Near(PixelOf(*target, 40, 10) | 0xFF000000u, Argb(255, 102, 0, 0), 3));
}
