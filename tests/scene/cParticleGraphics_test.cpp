// Graphics of type "particle_system": pre-warming, the end event, saving, showing, and the
// particles mask.
#include "GraphicsTestSupport.h"
#include "ObjectTestSupport.h"

#include "core/cSaveDocument.h"
#include "media/cParticleEffectInstance.h"
#include "media/cParticlesManager.h"
#include "scene/cParticleKindPart.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

using GraphicsTest::FromXml;
using GraphicsTest::GraphicsPtr;
using GraphicsTest::TestOwner;
using GX50::TVec2;

namespace {

// Fixture for particle-system graphics; each test gets a fresh display, object environment and
// particles manager, and the manager and application random generators are seeded with fixed
// values so emitted particle positions repeat from run to run.
class ParticleGraphics : public GraphicsTest::DisplayFixture {
protected:
    // The manager must initialize successfully before the application is pointed at it, so no
    // graphic loaded in a test sees an uninitialized manager.
    void SetUp() override {
        GraphicsTest::DisplayFixture::SetUp();
        env = std::make_unique<ObjectTest::Env>();
        ASSERT_TRUE(manager.Initialize());
        manager.SeedRandom(3);
        env->app.mParticlesManager = &manager;
        env->app.mRandom.Seed(5);
    }
    void TearDown() override {
        // The application's pointer is cleared before the environment is reset because it points
        // at this fixture's own manager member, which is destroyed with the fixture after
        // TearDown.
        env->app.mParticlesManager = nullptr;
        env.reset();
        GraphicsTest::DisplayFixture::TearDown();
    }
    // Attributes and inner XML are pasted verbatim into one graphics element owned by the
    // fixture's owner; resources are loaded at once so GetParticleInstance has an effect to
    // return.
    GraphicsPtr Load(const std::string& attributes, const std::string& inside = std::string()) {
        GraphicsPtr g =
            FromXml("<graphics type='particle_system' " + attributes + ">" + inside + "</graphics>", &owner);
        g->LoadResources();
        return g;
    }
    // The dynamic_cast result is dereferenced unchecked, so this may only be called on graphics
    // whose kind part really is a cParticleKindPart.
    static cParticleKindPart& Part(cGraphics& g) { return *dynamic_cast<cParticleKindPart*>(g.GetKindPart()); }

    // A half-transparent 32 x 32 image: left half clear, right half opaque.
    static std::string HalfImage() {
        // Columns 0 to 15 get the clear value and 16 to 31 the opaque one; saving under user: lets
        // scene XML load the image by that name.
        auto t = DisplayTest::MakeTexture(32, 32, [](unsigned x, unsigned) { return x < 16 ? 0x00FFFFFFu : 0xFFFFFFFFu; });
        EXPECT_TRUE(t->Save("user:half.png"));
        return "user:half.png";
    }

    std::unique_ptr<ObjectTest::Env> env;
    cParticlesManager manager;
    TestOwner owner;
};

} // namespace

TEST_F(ParticleGraphics, PreWarmsToTheStartTimeInQuarterSecondsUpToTwelveSeconds) {
    struct Case {
        float start;
        float warmed;
    } cases[] = {{20.0f, 12.0f}, {12.0f, 12.0f}, {0.3f, 0.5f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        GraphicsPtr g = Load("source='effects/spray.xml' start_time='" + std::to_string(c.start) + "'");
        ASSERT_TRUE(g->GetParticleInstance());
        EXPECT_NEAR(g->GetParticleInstance()->GetTime(), c.warmed, 1e-4f) << c.start;
        // After warming, the kind part's own clock stays at or below zero; only the effect
        // instance carries the warmed time.
        EXPECT_LE(Part(*g).GetTime(), 0.0f);
        EXPECT_TRUE(g->IsPlaying());
    }
    // Placed where the graphic stands while warming: no particle waits at the origin.
    GraphicsPtr g = Load("source='effects/spray.xml' start_time='1' pos_x='300' pos_y='200'");
    // Particles alive right after loading show that warming ran with the graphic placed at its
    // position.
    EXPECT_GT(g->GetParticleInstance()->GetLiveCount(), 0);
}

TEST_F(ParticleGraphics, ReportsTheEndOnceAndSavesItsState) {
    GraphicsPtr g = Load("source='effects/burst.xml'");
    g->Update(0.1f, false);
    EXPECT_EQ(g->GetParticleInstance()->GetLiveCount(), 10);
    // Elapsed time reaches 0.1 + 0.6 = 0.7; the effect ends during the first 0.5 update at 1.2
    // seconds, and the later updates do nothing.
    g->Update(0.6f, false);
    for (int i = 0; i < 5; ++i) g->Update(0.5f, false);
    EXPECT_FALSE(g->IsPlaying());
    // Six updates run after the first, but the end event is counted only once.
    EXPECT_EQ(owner.Count(cGraphicsOwner::kEventParticlesEnd), 1);

    cSaveDocument doc;
    g->Save(&doc);
    // The save document's current object must be set back to the root before the saved fields can
    // be read.
    doc.SetCurrentObject(doc.GetRoot());
    bool active = true;
    float time = 0.0f;
    EXPECT_TRUE(doc.GetBool("active", &active));
    EXPECT_TRUE(doc.GetFloat("time", &time));
    EXPECT_FALSE(active);
    EXPECT_NEAR(time, 1.2f, 1e-4f);  // no update runs once it is inactive

    // Loaded into a new graphic: an ended effect is loaded killed and reports nothing.
    TestOwner other;
    GraphicsPtr again = FromXml("<graphics type='particle_system' source='effects/burst.xml'/>", &other);
    // State is loaded before resources, so the effect is created already killed rather than
    // running from zero.
    again->Load(&doc);
    again->LoadResources();
    EXPECT_FALSE(again->IsPlaying());
    again->Update(1.0f, false);
    EXPECT_EQ(other.Count(cGraphicsOwner::kEventParticlesEnd), 0);

    // Unloading keeps the place for the next loading.
    GraphicsPtr spray = Load("source='effects/spray.xml'");
    // 0.75 seconds is saved across the unload and restored when resources are loaded again.
    spray->Update(0.75f, false);
    spray->UnloadResources();
    EXPECT_EQ(spray->GetParticleInstance(), nullptr);
    spray->LoadResources();
    EXPECT_NEAR(spray->GetParticleInstance()->GetTime(), 0.75f, 1e-4f);
}

TEST_F(ParticleGraphics, ShowingAndEnablingRestartTheEffect) {
    GraphicsPtr g = Load("source='effects/spray.xml'");
    g->Update(1.0f, false);
    ASSERT_NEAR(g->GetParticleInstance()->GetTime(), 1.0f, 1e-5f);
    // A fade keeps a running effect going; showing at once restarts it.
    g->SetVisible(false, 0.0f);
    g->SetVisible(true, 0.5f);
    EXPECT_NEAR(g->GetParticleInstance()->GetTime(), 1.0f, 1e-5f);
    g->SetVisible(false, 0.0f);
    g->SetVisible(true, 0.0f);
    EXPECT_EQ(g->GetParticleInstance()->GetTime(), 0.0f);

    // Both re-enabling and Restart bring back a stopped effect.
    g->Stop();
    EXPECT_FALSE(g->IsPlaying());
    g->SetEnabled(false);
    g->SetEnabled(true);
    EXPECT_TRUE(g->IsPlaying());
    g->Stop();
    g->Restart();
    EXPECT_TRUE(g->IsPlaying());
}

TEST_F(ParticleGraphics, MaskedParticlesAreBornOnOpaquePixelsOnly) {
    const std::string image = HalfImage();
    auto root = ObjectTest::Parse("<root><object name='scene'>"
                                  "<object name='shape'><transform><position x='100' y='50'/></transform>"
                                  "  <graphics name='pic' source='" + image + "'/></object>"
                                  "<object name='fx'><graphics name='sparks' type='particle_system' "
                                  "source='effects/spray.xml'><particles_mask mask_object='shape'/></graphics>"
                                  "<graphics name='own' type='particle_system' source='effects/spray.xml'>"
                                  "<particles_mask mask_graphics='own'/></graphics></object>"
                                  "</object></root>");
    root->Activate();
    cObject* fx = root->FindChild("fx", true);
    ASSERT_TRUE(fx);
    cGraphics* sparks = fx->FindGraphics("sparks");
    ASSERT_TRUE(sparks && sparks->GetParticleInstance());
    // The mask callbacks take a mutable pointer, hence the const_cast on the returned mask.
    auto& mask = const_cast<stParticlesMask&>(Part(*sparks).GetMask());
    ASSERT_TRUE(mask.bound);
    // The mask is bound to the graphic "pic" inside the object named by mask_object.
    EXPECT_EQ(mask.FindMaskGraphic(), root->FindChild("shape", true)->FindGraphics("pic"));

    // With the shape at (100, 50) and only columns 16 to 31 of its 32 x 32 image opaque, every
    // born particle must fall in x 116 to 131 and y 50 to 81.
    for (int i = 0; i < 200; ++i) {
        PyroParticles::CParticle p;
        ParticleMaskEmitCallback(&p, &mask);
        ASSERT_GE(p.x, 116.0f);
        ASSERT_LT(p.x, 132.0f);
        ASSERT_GE(p.y, 50.0f);
        ASSERT_LT(p.y, 82.0f);
    }
    // Attracted particles keep their place and turn towards an opaque pixel.
    PyroParticles::CParticle p;
    // (0, 66) lies level with the opaque band, which starts at x = 116, so the attract callback
    // should leave the position alone and point the direction almost straight along +x.
    p.x = 0.0f;
    p.y = 66.0f;
    ParticleMaskAttractCallback(&p, &mask);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_GT(p.dirX, 0.99f);

    // A graphic naming itself as its mask is not masked.
    EXPECT_FALSE(Part(*fx->FindGraphics("own")).GetMask().bound);
}

// Covers a fully transparent mask, a target object, and a mask whose rectangle is emptied after
// binding.
TEST_F(ParticleGraphics, MaskWithoutOpaquePixelsOrAreaAndTargets) {
    // A fully transparent mask: the search gives up and the particle takes the last pick.
    auto clear = DisplayTest::MakeTexture(8, 8, [](unsigned, unsigned) { return 0x00FFFFFFu; });
    ASSERT_TRUE(clear->Save("user:clear.png"));
    auto root = ObjectTest::Parse("<root><object name='scene'>"
                                  "<object name='shape'><graphics source='user:clear.png'/></object>"
                                  "<object name='goal'><area x='500' y='500' w='10' h='10'/></object>"
                                  "<object name='fx'><graphics name='a' type='particle_system' source='effects/spray.xml'>"
                                  "<particles_mask mask_object='shape' target='goal'/></graphics></object>"
                                  "</object></root>");
    root->Activate();
    cGraphics* a = root->FindChild("fx", true)->FindGraphics("a");
    auto& mask = const_cast<stParticlesMask&>(Part(*a).GetMask());
    ASSERT_TRUE(mask.bound);
    ASSERT_TRUE(mask.targetObject.Get());
    PyroParticles::CParticle p;
    // Emitted particles still land within the 8 x 8 image at the origin; from there, the goal area
    // at (500, 500) lies down and to the right, so both direction components exceed 0.6.
    ParticleMaskEmitCallback(&p, &mask);
    EXPECT_GE(p.x, 0.0f);
    EXPECT_LT(p.x, 8.0f);
    // Aimed at the target's rectangle, down and to the right.
    EXPECT_GT(p.dirX, 0.6f);
    EXPECT_GT(p.dirY, 0.6f);

    // An empty rectangle: no placement, one log line however many particles.
    cGraphics* shape = root->FindChild("shape", true)->FindGraphics("#0");
    // A 0 x 0 texture mode leaves the mask with an empty rectangle to sample.
    shape->SetTextureMode(0, 0);
    LogCapture log;
    PyroParticles::CParticle q;
    q.x = 7.0f;
    // Three emits leave x at 7 and write a single log line between them.
    for (int i = 0; i < 3; ++i) ParticleMaskEmitCallback(&q, &mask);
    EXPECT_EQ(q.x, 7.0f);
    EXPECT_EQ(log.Lines().size(), 1u);
}

// Checks that sparse masks never place a particle off an opaque texel, even when opaque texels are
// only a few percent of the image.
TEST_F(ParticleGraphics, AMaskWithFewOpaqueTexelsStillPlacesEveryParticleOnOne) {
    // 8 x 8 with one opaque texel at (5, 3); 100 x 4 with eight (2 %) along its top row.
    struct Case {
        const char* what;
        unsigned w, h;
        bool (*opaque)(unsigned x, unsigned y);
    };
    const Case cases[] = {
        {"one texel", 8, 8, [](unsigned x, unsigned y) { return x == 5 && y == 3; }},
        {"a sparse strip", 100, 4, [](unsigned x, unsigned y) { return y == 0 && x % 13 == 0 && x < 100; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto opaque = c.opaque;
        auto t = DisplayTest::MakeTexture(c.w, c.h, [opaque](unsigned x, unsigned y) {
            return opaque(x, y) ? 0xFFFFFFFFu : 0x00FFFFFFu;
        });
        ASSERT_TRUE(t->Save("user:sparse.png"));
        auto root = ObjectTest::Parse("<root><object name='scene'>"
                                      "<object name='shape'><graphics source='user:sparse.png'/></object>"
                                      "<object name='fx'><graphics name='a' type='particle_system' "
                                      "source='effects/spray.xml'><particles_mask mask_object='shape'/></graphics>"
                                      "</object></object></root>");
        root->Activate();
        auto& mask = const_cast<stParticlesMask&>(Part(*root->FindChild("fx", true)->FindGraphics("a")).GetMask());
        ASSERT_TRUE(mask.bound);
        // A particle counts as off when its texel is clear or its x is not a whole number, since
        // the callback places particles on texel coordinates.
        int off = 0;
        for (int i = 0; i < 300; ++i) {
            PyroParticles::CParticle p;
            ParticleMaskEmitCallback(&p, &mask);
            if (!opaque(unsigned(p.x), unsigned(p.y)) || p.x != std::floor(p.x)) ++off;
        }
        EXPECT_EQ(off, 0);
    }
}

// Shows that the set of candidate texels is rebuilt when the graphic's rectangle or texture
// changes, rather than kept from the first binding.
TEST_F(ParticleGraphics, TheOpaqueTexelsFollowTheMasksRectangleAndTexture) {
    // Opaque at (1, 1) and (6, 6) only.
    auto two = DisplayTest::MakeTexture(8, 8, [](unsigned x, unsigned y) {
        return (x == 1 && y == 1) || (x == 6 && y == 6) ? 0xFFFFFFFFu : 0x00FFFFFFu;
    });
    ASSERT_TRUE(two->Save("user:two.png"));
    auto root = ObjectTest::Parse("<root><object name='scene'>"
                                  "<object name='shape'><graphics source='user:two.png'/></object>"
                                  "<object name='fx'><graphics name='a' type='particle_system' source='effects/spray.xml'>"
                                  "<particles_mask mask_object='shape'/></graphics></object>"
                                  "</object></root>");
    root->Activate();
    auto& mask = const_cast<stParticlesMask&>(Part(*root->FindChild("fx", true)->FindGraphics("a")).GetMask());
    cGraphics* shape = root->FindChild("shape", true)->FindGraphics("#0");
    // 200 emits collect every distinct integer spot chosen, so a stale texel list would show up as
    // an extra or missing pair.
    auto spots = [&mask] {
        std::set<std::pair<int, int>> seen;
        for (int i = 0; i < 200; ++i) {
            PyroParticles::CParticle p;
            ParticleMaskEmitCallback(&p, &mask);
            seen.insert({int(p.x), int(p.y)});
        }
        return seen;
    };
    using Spots = std::set<std::pair<int, int>>;
    EXPECT_EQ(spots(), (Spots{{1, 1}, {6, 6}}));
    // A 4 x 4 rectangle covers texels 0 to 3, which keeps (1, 1) and drops (6, 6).
    shape->SetTextureMode(4, 4);  // the upper-left quarter only
    EXPECT_EQ(spots(), (Spots{{1, 1}}));
    // Another texture of the same size: its own opaque texel.
    auto other = DisplayTest::MakeTexture(8, 8, [](unsigned x, unsigned y) {
        return x == 2 && y == 3 ? 0xFFFFFFFFu : 0x00FFFFFFu;
    });
    // Same size, different pixels: only (2, 3) may be picked afterwards.
    shape->SetTexture(other, nullptr);
    EXPECT_EQ(spots(), (Spots{{2, 3}}));
}

// The goal object has no area, so aiming is skipped while placement on the mask still happens.
TEST_F(ParticleGraphics, ATargetWithAnEmptyRectangleIsReportedOnce) {
    auto root = ObjectTest::Parse("<root><object name='scene'>"
                                  "<object name='shape'><graphics source='" + HalfImage() + "'/></object>"
                                  "<object name='goal'/>"
                                  "<object name='fx'><graphics name='a' type='particle_system' source='effects/spray.xml'>"
                                  "<particles_mask mask_object='shape' target='goal'/></graphics></object>"
                                  "</object></root>");
    root->Activate();
    auto& mask = const_cast<stParticlesMask&>(Part(*root->FindChild("fx", true)->FindGraphics("a")).GetMask());
    ASSERT_TRUE(mask.targetObject.Get());
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        PyroParticles::CParticle p;
        // A preset direction shows the emit callback left it alone.
        p.dirX = 0.25f;
        ParticleMaskEmitCallback(&p, &mask);
        EXPECT_GE(p.x, 16.0f);       // still placed on the mask
        EXPECT_EQ(p.dirX, 0.25f);    // but not aimed
    }
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("\"goal\"", "empty"));
}

// Checks that the mask drops its binding when the mask object is deleted and binds again on a
// later update when a new object with that name appears.
TEST_F(ParticleGraphics, ADeletedMaskObjectUnbindsAndANewOneOfTheNameBindsAgain) {
    const std::string image = HalfImage();
    auto root = ObjectTest::Parse("<root><object name='scene'>"
                                  "<object name='fx'><graphics name='a' type='particle_system' source='effects/spray.xml'>"
                                  "<particles_mask mask_object='shape'/></graphics></object>"
                                  "<object name='shape'><graphics source='" + image + "'/></object>"
                                  "</object></root>");
    root->Activate();
    cGraphics* a = root->FindChild("fx", true)->FindGraphics("a");
    const stParticlesMask& mask = Part(*a).GetMask();
    ASSERT_TRUE(mask.bound);
    cObject* scene = root.get();
    cObject* shape = scene->FindChild("shape", false);
    // Right after removal the mask no longer finds its graphic, but the bound flag only clears
    // after scene updates have run.
    delete scene->RemoveChild(shape);
    EXPECT_EQ(mask.FindMaskGraphic(), nullptr);
    for (int i = 0; i < 10; ++i) root->Update(0.05f);
    EXPECT_FALSE(mask.bound);

    // A new object of that name (a reloaded panel, say) is found on the next update.
    auto again = ObjectTest::Parse("<root><object name='shape'><graphics source='" + image + "'/></object></root>");
    // The new object is added and activated before the next update, which rebinds the mask and
    // points it at the new object's "#0" graphic.
    scene->AddChild(again.release(), true);
    scene->FindChild("shape", false)->Activate();
    root->Update(0.05f);
    EXPECT_TRUE(mask.bound);
    EXPECT_EQ(mask.FindMaskGraphic(), scene->FindChild("shape", false)->FindGraphics("#0"));
}
