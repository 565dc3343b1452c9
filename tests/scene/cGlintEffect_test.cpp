/*
 * Tests a sparkle effect read from an appear_mask element. Sparkles fly between a ring around the
 * mask and its opaque pixels, inward or outward depending on appear, and the effect ends once
 * every sparkle is done. Loaded builds an effect from an attribute string and starts it, and the
 * fixture seeds the effect's random source before every test so placement repeats. Other tests
 * reach the effect through a graphic's XML, covering missing masks, very short durations, the
 * single end event sent to the owner, and saving and restoring the effect's time.
 */
#include "GraphicsTestSupport.h"

#include "core/cSaveDocument.h"
#include "framework/TTexture.h"
#include "scene/cGlintEffect.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>

using GraphicsTest::FromXml;
using GraphicsTest::GraphicsPtr;
using GraphicsTest::TestOwner;

namespace {

class GlintEffect : public GraphicsTest::DisplayFixture {
protected:
    void SetUp() override {
        GraphicsTest::DisplayFixture::SetUp();
        // A fixed seed makes sparkle positions, delays and scales the same on every run.
        cGlintEffect::SeedRandom(7);
    }
};

std::unique_ptr<cGlintEffect> Loaded(const std::string& attrs) {
    stXmlDoc doc;
    XmlParseDocument(&doc, ("<appear_mask " + attrs + "/>").c_str());
    auto effect = std::make_unique<cGlintEffect>();
    // Load gets the parsed document and the appear_mask element found in it; the document is freed
    // right after, before Start.
    const bool ok = effect->Load(&doc, XmlFindPath(doc.document, "appear_mask")->ToElement());
    XmlFreeDocument(&doc);
    if (!ok) return nullptr;
    effect->Start();
    return effect;
}

} // namespace

TEST_F(GlintEffect, SparklesFlyBetweenTheRingAndOpaqueMaskPixels) {
    for (bool appear : {true, false}) {
        SCOPED_TRACE(appear);
        auto e = Loaded(std::string(R"(mask="scene/graphics/halfmask.png" glint="scene/graphics/white.png"
                                       radius="100" glints_number="50" appear=")") + (appear ? "true" : "false") + "\"");
        ASSERT_TRUE(e);
        ASSERT_EQ(e->GetSparkles().size(), 50u);
        for (const stGlint& g : e->GetSparkles()) {
            // With appear true a sparkle flies from the ring to the mask, so the mask point is its
            // target; otherwise the two roles swap.
            const float maskX = appear ? g.toX : g.fromX, maskY = appear ? g.toY : g.fromY;
            const float ringX = appear ? g.fromX : g.toX, ringY = appear ? g.fromY : g.toY;
            EXPECT_LT(maskX, 4.0f);  // the opaque left half of the 8 x 8 mask
            EXPECT_GE(maskX, 0.0f);
            EXPECT_LT(maskY, 8.0f);
            // Distances are measured from the centre (4, 4) of the 8 x 8 mask; radius 100 places
            // ring points between half the radius and the full radius.
            const float d = std::hypot(ringX - 4.0f, ringY - 4.0f);
            EXPECT_GE(d, 50.0f - 1e-3f);
            EXPECT_LE(d, 100.0f + 1e-3f);
            // A negative time is the sparkle's start delay, and time 0 is when it begins to move.
            EXPECT_LE(g.time, 0.0f);
            EXPECT_FLOAT_EQ(g.life - g.time, 3.0f);  // life = duration - delay
            EXPECT_GE(g.scale, 0.25f);
            EXPECT_LT(g.scale, 1.05f);
        }
    }
}

TEST_F(GlintEffect, SparkleReachesItsTargetAtSeventyPercentOfItsLifeAndTheEffectEnds) {
    auto e = Loaded(R"(mask="scene/graphics/halfmask.png" glint="scene/graphics/white.png" glints_number="1")");
    ASSERT_TRUE(e);
    const stGlint first = e->GetSparkles()[0];
    const float delay = -first.time;
    // Skipping the delay and then 35% of the life covers half of the 70% travel, so x sits midway
    // between start and target.
    e->Update(delay + 0.7f * first.life * 0.5f);
    EXPECT_NEAR(e->GetSparkles()[0].x, (first.fromX + first.toX) * 0.5f, 1e-2f);
    e->Update(0.7f * first.life * 0.5f);
    EXPECT_NEAR(e->GetSparkles()[0].x, first.toX, 1e-3f);
    EXPECT_NEAR(e->GetSparkles()[0].y, first.toY, 1e-3f);
    e->Draw();
    EXPECT_FALSE(e->IsFinished());
    // The last 30% of life plus a margin ends the only sparkle, which ends the effect and empties
    // the list.
    e->Update(0.3f * first.life + 0.01f);
    EXPECT_TRUE(e->IsFinished());
    EXPECT_TRUE(e->GetSparkles().empty());
    EXPECT_GT(e->GetTime(), 0.0f);
}

// A mask without an opaque pixel ends the search after a bounded number of tries.
TEST_F(GlintEffect, TransparentMaskKeepsTheFirstPoints) {
    auto e = Loaded(R"(mask="scene/graphics/clear.png" glints_number="200")");
    ASSERT_TRUE(e);
    ASSERT_EQ(e->GetSparkles().size(), 200u);
    for (const stGlint& g : e->GetSparkles()) {
        EXPECT_GE(g.toX, 0.0f);
        // No opaque pixel is ever found, yet all 200 targets stay within x 0 to 3 instead of the
        // load failing.
        EXPECT_LE(g.toX, 3.0f);
    }
}

TEST_F(GlintEffect, MissingMaskGivesNoEffect) {
    LogCapture log;
    EXPECT_EQ(Loaded(R"(mask="scene/graphics/no_mask.png")"), nullptr);
    EXPECT_TRUE(log.Contains("no_mask.png", "no sparkle effect"));

    log.Clear();
    TestOwner owner;
    GraphicsPtr g = FromXml(R"(<graphics><appear_mask glint="scene/graphics/white.png"/></graphics>)", &owner);
    EXPECT_EQ(g->GetGlintEffect(), nullptr);
    // Without a mask attribute the graphic gets no effect, so no end event is sent when it
    // updates.
    EXPECT_TRUE(log.Contains("appear_mask", "missing"));
    g->Update(5.0f, false);
    EXPECT_EQ(owner.Count(cGraphicsOwner::kEventEffectEnd), 0);
}

// A duration below a second must still give every sparkle a positive life, and end.
TEST_F(GlintEffect, ShortDurationsStillEnd) {
    for (const char* duration : {"0.5", "0.02", "0", "-1"}) {
        SCOPED_TRACE(duration);
        TestOwner owner;
        GraphicsPtr g = FromXml(std::string(R"(<graphics><appear_mask mask="scene/graphics/halfmask.png"
                                      glints_number="100" duration=")") + duration + R"("/></graphics>)", &owner);
        ASSERT_NE(g->GetGlintEffect(), nullptr);
        for (const stGlint& s : g->GetGlintEffect()->GetSparkles()) {
            EXPECT_GE(s.life, cGlintEffect::kMinLife);
            // The start delay never exceeds the duration, and a negative duration is treated as 0.
            EXPECT_LE(-s.time, std::max(0.0f, std::stof(duration)));
        }
        // At most 40 steps of 0.05 s, two seconds in all, must be enough for the effect to end and
        // be removed.
        for (int i = 0; i < 40 && g->GetGlintEffect(); ++i) g->Update(0.05f, false);
        EXPECT_EQ(g->GetGlintEffect(), nullptr);
        // The owner hears of the end exactly once.
        EXPECT_EQ(owner.Count(cGraphicsOwner::kEventEffectEnd), 1);
    }
}

TEST_F(GlintEffect, SavedEffectResumesOrIsDroppedQuietly) {
    const char* xml = R"(<graphics><appear_mask mask="scene/graphics/halfmask.png" glints_number="10"/></graphics>)";
    TestOwner owner;
    GraphicsPtr g = FromXml(xml, &owner);
    g->Update(1.0f, false);
    cSaveDocument doc;
    g->Save(&doc);
    doc.SetCurrentObject(doc.GetRoot());
    float time = 0;
    // The effect's time is saved under appear_mask_time; here it is the one second the effect has
    // run.
    EXPECT_TRUE(doc.GetFloat("appear_mask_time", &time));
    EXPECT_FLOAT_EQ(time, 1.0f);

    GraphicsPtr resumed = FromXml(xml, &owner);
    resumed->Load(&doc);
    ASSERT_NE(resumed->GetGlintEffect(), nullptr);
    EXPECT_FLOAT_EQ(resumed->GetGlintEffect()->GetTime(), 1.0f);

    cSaveDocument ended;
    // A false saved under appear_mask marks an effect that had ended; loading it removes the
    // effect without sending an end event.
    ended.PutBool("appear_mask", false);
    ended.SetCurrentObject(ended.GetRoot());
    GraphicsPtr dropped = FromXml(xml, &owner);
    dropped->Load(&ended);
    EXPECT_EQ(dropped->GetGlintEffect(), nullptr);
    dropped->Update(0.1f, false);
    EXPECT_EQ(owner.Count(cGraphicsOwner::kEventEffectEnd), 0);
}
