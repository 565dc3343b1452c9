/*
 * Loads cGraphics from XML and checks what each attribute turns into: kind, effect and blend
 * names, image and atlas sources, pick masks and animation files with their start frame. It also
 * checks the bad animation cases that get logged, glint announcements through gGraphicsHooks, and
 * kinds plugged in through cGraphicsKindRegistry. Parsing happens in LoadFromXml, reached through
 * FromXml or LoadFixture, while textures appear only after LoadResources, and several tests check
 * both stages in that order. Tests that change process-wide hooks or the registry put them back
 * before they end.
 */
#include "GraphicsTestSupport.h"

#include "app/cApplication.h"
#include "framework/TTexture.h"
#include "media/cTextureAtlas.h"
#include "scene/cGraphicsKindPart.h"
#include "scene/cGraphicsKindRegistry.h"
#include "scene/stGraphicsHooks.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>

using GraphicsTest::FromXml;
using GraphicsTest::GraphicsPtr;
using GraphicsTest::TestOwner;
using GX50::TRect;
using GX50::TVec2;

namespace {

class GraphicsLoad : public GraphicsTest::DisplayFixture {};

// Every "graphics" element of scene/graphics/graphics.xml, loaded in order.
std::vector<GraphicsPtr> LoadFixture() {
    std::vector<GraphicsPtr> out;
    stXmlDoc doc;
    XmlLoadDocument(&doc, "scene/graphics/graphics.xml");
    TiXmlNode* root = XmlFindPath(doc.document, "root");
    // Without a root element the loop never runs and an empty vector comes back, which the
    // callers' size assertions catch.
    for (TiXmlElement* e = root ? root->FirstChildElement("graphics") : nullptr; e; e = e->NextSiblingElement("graphics")) {
        GraphicsPtr g(new cGraphics());
        g->LoadFromXml(&doc, e);
        out.push_back(std::move(g));
    }
    // The document is freed before returning, so each graphic must have taken what it needs from
    // its element during LoadFromXml.
    XmlFreeDocument(&doc);
    return out;
}

} // namespace

TEST_F(GraphicsLoad, ImageElementReadsEveryKeyAndLoadsItsTextureOnlyWithResources) {
    std::vector<GraphicsPtr> all = LoadFixture();
    // The fixture file holds three elements in this order: an image, an animation and a pick mask.
    ASSERT_EQ(all.size(), 3u);
    cGraphics& g = *all[0];
    EXPECT_EQ(g.GetKind(), cGraphics::kImage);
    EXPECT_EQ(g.GetName(), "sign");
    EXPECT_EQ(g.GetIndex(), 2);
    EXPECT_FALSE(g.IsEnabled());
    EXPECT_TRUE(g.IsIgnoredInBBox());
    EXPECT_TRUE(g.IsVisible());
    EXPECT_EQ(g.GetOpacity(), 1.0f);
    EXPECT_EQ(g.GetAnimationSpeed(), 2.0f);
    EXPECT_EQ(g.GetBlendMode(), 2);
    EXPECT_EQ(g.GetPosition(), TVec2(10, 20));
    EXPECT_EQ(g.GetDrawParams().mSourceRect, TRect(1, 1, 3, 4));
    EXPECT_TRUE(g.GetDrawParams().mFlags & stDrawParams::kExplicitRect);
    EXPECT_TRUE(g.HasTextureMode());
    EXPECT_EQ(g.GetRect(), TRect(0, 0, 16, 8));
    EXPECT_EQ(g.GetWidth(), 16);
    // Colour bytes are stored scaled to 0..1, so 128 becomes 128 / 255.
    EXPECT_NEAR(g.GetDrawParams().mColor.g, 128 / 255.0f, 1e-6f);
    EXPECT_TRUE(g.HasShadow());
    EXPECT_TRUE(g.IsStroke());
    EXPECT_EQ(g.GetShadowOffset(), TVec2(2, 3));
    EXPECT_EQ(g.GetShadowColor(), GX50::TColor(0, 0, 0, 1));

    // Parsing alone makes no texture.
    EXPECT_EQ(g.GetTexture(), nullptr);
    g.LoadResources();
    ASSERT_NE(g.GetTexture(), nullptr);
    EXPECT_EQ(g.GetTexture()->GetWidth(), 4u);
    EXPECT_EQ(g.GetDrawParams().mSourceRect, TRect(1, 1, 3, 4));  // explicit: kept

    // Without a source rectangle the whole texture is taken.
    GraphicsPtr plain = FromXml(R"(<graphics source="scene/graphics/red.png"/>)");
    plain->LoadResources();
    // Without a rectangle in the XML the whole 4 x 4 texture is taken once it loads;
    // UnloadResources drops the texture again.
    EXPECT_EQ(plain->GetDrawParams().mSourceRect, TRect(0, 0, 4, 4));
    EXPECT_EQ(plain->GetBlendMode(), 0);
    plain->UnloadResources();
    EXPECT_EQ(plain->GetTexture(), nullptr);
}

TEST_F(GraphicsLoad, MissingImageLeavesTheGraphicWithoutTexture) {
    LogCapture log;
    GraphicsPtr g = FromXml(R"(<graphics source="scene/graphics/nothing_here.png"/>)");
    // A texture that fails to load leaves the graphic loaded but empty: hit tests miss and the
    // file name goes to the log.
    g->LoadResources();
    EXPECT_EQ(g->GetTexture(), nullptr);
    EXPECT_TRUE(g->IsLoaded());
    EXPECT_FALSE(g->HitTest(TVec2(0, 0)));
    EXPECT_TRUE(log.Contains("nothing_here"));
    g->Draw(1.0f);  // draws nothing, no crash
}

TEST_F(GraphicsLoad, UnknownNamesFallBackToImageNoEffectAndNormalBlend) {
    // Effect and blend names match case-sensitively ("Blur" and "ADD" give 0). Blends have short
    // and long names (sub/subtractive 3, add/additive 2, mul/multiplicative 4), and an unknown
    // type such as particles falls back to image, kind 0.
    const struct {
        const char* attrs;
        int kind, effect, blend;
    } cases[] = {
        {"", 0, 0, 0},
        {R"(type="Image")", 0, 0, 0},
        {R"(type="particles")", 0, 0, 0},
        {R"(type="animation")", 1, 0, 0},
        {R"(type="particle_system")", 2, 0, 0},
        {R"(type="video")", 3, 0, 0},
        {R"(type="text")", 4, 0, 0},
        {R"(effect="grayscale" blend="sub")", 0, 1, 3},
        {R"(effect="blur" blend="subtractive")", 0, 2, 3},
        {R"(effect="bloom" blend="additive")", 0, 3, 2},
        {R"(effect="grayscale_blur" blend="mul")", 0, 4, 4},
        {R"(effect="Blur" blend="multiplicative")", 0, 0, 4},
        {R"(blend="ADD")", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attrs);
        GraphicsPtr g = FromXml(std::string("<graphics ") + c.attrs + "/>");
        EXPECT_EQ(g->GetKind(), c.kind);
        EXPECT_EQ(g->GetEffect(), c.effect);
        EXPECT_EQ(g->GetBlendMode(), c.blend);
    }
}

TEST_F(GraphicsLoad, PickMaskWithoutVisibleLoadsHidden) {
    std::vector<GraphicsPtr> all = LoadFixture();
    ASSERT_EQ(all.size(), 3u);
    // A pick mask that does not say visible loads hidden with opacity 0; visible="true" wins, and
    // visible="false" alone also gives opacity 0.
    EXPECT_TRUE(all[2]->IsPickMask());
    EXPECT_FALSE(all[2]->IsVisible());
    EXPECT_EQ(all[2]->GetOpacity(), 0.0f);

    GraphicsPtr shown = FromXml(R"(<graphics pick_mask="true" visible="true"/>)");
    EXPECT_TRUE(shown->IsVisible());
    EXPECT_EQ(shown->GetOpacity(), 1.0f);
    GraphicsPtr hidden = FromXml(R"(<graphics visible="false"/>)");
    EXPECT_EQ(hidden->GetOpacity(), 0.0f);
}

TEST_F(GraphicsLoad, AtlasImageTakesTheAtlasTextureAndItsRectangle) {
    cApplication app;
    cTextureAtlas atlas;
    // The atlas swaps the source for the page and sets the rectangle while parsing, before any
    // texture loads; GetWidth is the rectangle's 4, not the page's 8.
    app.mTextureAtlas = &atlas;
    GraphicsPtr g = FromXml(R"(<graphics source="scene/graphics/atlas/blue.png"/>)");
    EXPECT_EQ(g->GetSource(), "scene/graphics/atlas/page.png");
    EXPECT_EQ(g->GetDrawParams().mSourceRect, TRect(4, 0, 8, 4));
    g->LoadResources();
    ASSERT_NE(g->GetTexture(), nullptr);
    EXPECT_EQ(g->GetTexture()->GetWidth(), 8u);
    EXPECT_EQ(g->GetDrawParams().mSourceRect, TRect(4, 0, 8, 4));
    EXPECT_EQ(g->GetWidth(), 4);
}

TEST_F(GraphicsLoad, AnimationElementReadsItsFileAndStartFrame) {
    std::vector<GraphicsPtr> all = LoadFixture();
    ASSERT_EQ(all.size(), 3u);
    cGraphics& g = *all[1];
    // a refers into the graphic, so it also shows the textures that LoadResources adds later.
    const stGraphicsAnimation& a = g.GetAnimation();
    EXPECT_EQ(g.GetKind(), cGraphics::kAnimation);
    ASSERT_EQ(a.frames.size(), 3u);
    EXPECT_FLOAT_EQ(a.frameDuration, 0.1f);
    EXPECT_FLOAT_EQ(a.total, 0.3f);
    EXPECT_TRUE(a.loop);
    EXPECT_TRUE(a.playing);
    EXPECT_EQ(a.reverse, 0);
    EXPECT_EQ(a.texturePaths, std::vector<std::string>{"scene/graphics/sheet.png"});
    EXPECT_EQ(a.frames[2].offset, TVec2(20, 5));
    EXPECT_EQ(a.frames[1].left, 4);
    EXPECT_EQ(a.frames[1].right, 8);
    // The fixture's element starts the animation two frame durations in.
    EXPECT_EQ(a.time, 2 * a.frameDuration);
    EXPECT_EQ(g.GetDrawParams().mSourceRect, TRect(0, 0, 4, 4));
    EXPECT_EQ(g.GetPosition(), TVec2(5, 6));

    g.LoadResources();
    ASSERT_EQ(a.textures.size(), 1u);
    EXPECT_EQ(g.GetTexture(), a.textures[0]);

    // "start_frame" must name a frame after the first.
    for (int start : {-1, 0, 1, 2, 3, 9}) {
        SCOPED_TRACE(start);
        GraphicsPtr s = FromXml(R"(<graphics type="animation" source="scene/graphics/anim_once.xml" start_frame=")" +
                                std::to_string(start) + R"("/>)");
        // Only start_frame 1 or 2 counts in this 3-frame file, as start x 0.1; -1, 0, 3 and 9 all
        // leave time at 0.
        const float expected = start > 0 && start < 3 ? float(start) * 0.1f : 0.0f;
        EXPECT_FLOAT_EQ(s->GetAnimation().time, expected);
    }
}

// Animation files that cannot play as written: each loads into something safe, and says so.
TEST_F(GraphicsLoad, BadAnimationFilesAreLoggedAndPlaySafely) {
    // Each case gives the text expected in the log next to the file name, the frame count and loop
    // flag after parsing, and the frame reached and end events seen after five 16 ms updates. The
    // looping file with no length is logged and loaded as not looping, so it ends on frame 1 with
    // one end event.
    const struct {
        const char* file;
        const char* logged;  // null: nothing to say
        size_t frames;
        bool loop;
        int endFrame;  // frame shown after a few updates; -1: none (no texture)
        int endEvents;
    } cases[] = {
        {"anim_noframes.xml", "no \"frame\"", 0, true, -1, 0},  // nothing to loop over
        {"missing_animation.xml", "missing", 0, false, -1, 0},
        {"anim_zero_fps_loop.xml", "no length", 2, false, 1, 1},
        {"anim_zero_fps.xml", nullptr, 2, false, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        LogCapture log;
        TestOwner owner;
        GraphicsPtr g = FromXml(std::string(R"(<graphics type="animation" source="scene/graphics/)") + c.file + R"("/>)",
                                &owner);
        const stGraphicsAnimation& a = g->GetAnimation();
        EXPECT_EQ(a.frames.size(), c.frames);
        EXPECT_EQ(a.loop, c.loop);
        if (c.logged)
            EXPECT_TRUE(log.Contains(c.file, c.logged));
        else
            EXPECT_TRUE(log.Lines().empty());
        g->LoadResources();
        // Play is asked for only when there are frames to play.
        if (c.frames > 0) g->Play(false);
        for (int i = 0; i < 5; ++i) g->Update(0.016f, false);
        g->Draw(1.0f);
        EXPECT_EQ(owner.Count(cGraphicsOwner::kEventAnimationEnd), c.endEvents);
        if (c.endFrame < 0) {
            EXPECT_EQ(g->GetTexture(), nullptr);
        } else {
            EXPECT_EQ(a.currentFrame, c.endFrame);
            EXPECT_FALSE(g->IsPlaying());
        }
    }
}

TEST_F(GraphicsLoad, FrameNamingAMissingTextureShowsNothing) {
    LogCapture log;
    GraphicsPtr g = FromXml(R"(<graphics type="animation" source="scene/graphics/anim_bad_texture.xml"/>)");
    const stGraphicsAnimation& a = g->GetAnimation();
    ASSERT_EQ(a.frames.size(), 3u);
    // texture_id 3 and -1 name no texture and are both logged. Frame 1 keeps -1, and selecting it
    // or frame 2 leaves no texture, while frame 1 still sets the rectangle (4, 0)-(8, 4) and Draw
    // copes.
    EXPECT_TRUE(log.Contains("anim_bad_texture.xml", "\"texture_id\" 3"));
    EXPECT_TRUE(log.Contains("anim_bad_texture.xml", "\"texture_id\" -1"));
    EXPECT_EQ(a.frames[0].textureId, 0);
    EXPECT_EQ(a.frames[1].textureId, -1);
    g->LoadResources();
    g->SelectAnimationFrame(0);
    EXPECT_NE(g->GetTexture(), nullptr);
    g->SelectAnimationFrame(1);
    EXPECT_EQ(g->GetTexture(), nullptr);
    EXPECT_EQ(g->GetDrawParams().mSourceRect, TRect(4, 0, 8, 4));
    g->Draw(1.0f);
    g->SelectAnimationFrame(2);
    EXPECT_EQ(g->GetTexture(), nullptr);
}

namespace {
// The hooks are captureless lambdas, so what they see is kept in these globals.
std::vector<cGraphics*> gAdded, gRemoved;
}

TEST_F(GraphicsLoad, GlintGraphicsAnnounceThemselvesAndCentreOnTheOwnerArea) {
    gAdded.clear();
    gRemoved.clear();
    gGraphicsHooks.addGlint = [](cGraphics* g) { gAdded.push_back(g); };
    gGraphicsHooks.removeGlint = [](cGraphics* g) { gRemoved.push_back(g); };
    {
        TestOwner owner;
        // The owner's area (10, 20)-(30, 60) has centre (20, 40), which replaces a glint's own pos
        // (1, 2); a graphic that is not a glint keeps its position.
        owner.area = TRect(10, 20, 30, 60);
        GraphicsPtr glint = FromXml(R"(<graphics type="animation" glint="true" pos_x="1" pos_y="2"
                                      source="scene/graphics/anim_loop.xml"/>)", &owner);
        GraphicsPtr ho = FromXml(R"(<graphics type="animation" glint_ho="true" source="scene/graphics/anim_loop.xml"/>)");
        GraphicsPtr plain = FromXml(R"(<graphics pos_x="1" pos_y="2"/>)", &owner);
        // Only the glint and glint_ho graphics are announced, in creation order; the plain one is
        // not.
        EXPECT_EQ(gAdded, (std::vector<cGraphics*>{glint.get(), ho.get()}));
        EXPECT_TRUE(ho->IsGlint());
        EXPECT_EQ(glint->GetPosition(), TVec2(20, 40));
        EXPECT_EQ(plain->GetPosition(), TVec2(1, 2));

        // A glint waits for the scheduler; a glint_ho keeps playing.
        glint->LoadResources();
        ho->LoadResources();
        EXPECT_FALSE(glint->IsPlaying());
        EXPECT_TRUE(ho->IsPlaying());
        // Cleared so that only the removals caused by destroying the graphics at the end of the
        // block are counted: one per glint.
        gRemoved.clear();
    }
    EXPECT_EQ(gRemoved.size(), 2u);
    // Reset so later tests see empty hooks.
    gGraphicsHooks = stGraphicsHooks();
}

namespace {

// A kind registered from outside, recording what the graphic asks of it.
struct RecordingPart : cGraphicsKindPart {
    // The registry makes parts through a captureless lambda, so every RecordingPart logs into this
    // one static list.
    static std::vector<std::string>& Calls() {
        static std::vector<std::string> calls;
        return calls;
    }
    std::unique_ptr<cGraphicsKindPart> Clone(cGraphics&) const override {
        Calls().push_back("clone");
        return std::make_unique<RecordingPart>();
    }
    void LoadSource(cGraphics&, stXmlDoc*, TiXmlElement*, std::string& source) override {
        Calls().push_back("source " + source);
    }
    void LoadXml(cGraphics&, stXmlDoc*, TiXmlElement* e) override {
        Calls().push_back(std::string("xml ") + (e->Attribute("text") ? e->Attribute("text") : ""));
    }
    void LoadResources(cGraphics&) override { Calls().push_back("load"); }
    void Update(cGraphics&, float) override { Calls().push_back("update"); }
    void DrawExtra(cGraphics&, float) override { Calls().push_back("draw"); }
    // Returning false lets the test tell the part's answer from the true that a graphic without a
    // part gives.
    bool IsPlaying(const cGraphics&) const override { return false; }
};

} // namespace

TEST_F(GraphicsLoad, LaterKindsPlugInThroughTheRegistry) {
    RecordingPart::Calls().clear();
    // The current kText maker is saved and restored at the end so later tests still get it.
    const cGraphicsKindRegistry::CreateFn registered = cGraphicsKindRegistry::GetMaker(cGraphicsKindRegistry::kText);
    cGraphicsKindRegistry::Register(cGraphicsKindRegistry::kText, [] {
        return std::unique_ptr<cGraphicsKindPart>(new RecordingPart());
    });
    {
        GraphicsPtr g = FromXml(R"(<graphics type="text" text="HELLO" source="Font.ttf"/>)");
        ASSERT_NE(dynamic_cast<RecordingPart*>(g->GetKindPart()), nullptr);
        g->LoadResources();
        g->Update(0.1f, false);
        g->Draw(1.0f);
        EXPECT_FALSE(g->IsPlaying());
        GraphicsPtr copy(new cGraphics());
        copy->CopyFrom(*g);
        EXPECT_EQ(copy->GetKind(), cGraphics::kText);
        // The graphic hands the part the source, then the element, then resources, update and
        // draw, and CopyFrom clones the part.
        EXPECT_EQ(RecordingPart::Calls(),
                  (std::vector<std::string>{"source Font.ttf", "xml HELLO", "load", "update", "draw", "clone"}));
    }
    // Registering nullptr removes the maker for kText.
    cGraphicsKindRegistry::Register(cGraphicsKindRegistry::kText, nullptr);
    // Without a maker the kind is kept but has no behaviour of its own.
    GraphicsPtr bare = FromXml(R"(<graphics type="text"/>)");
    EXPECT_EQ(bare->GetKind(), cGraphics::kText);
    EXPECT_EQ(bare->GetKindPart(), nullptr);
    EXPECT_TRUE(bare->IsPlaying());
    cGraphicsKindRegistry::Register(cGraphicsKindRegistry::kText, registered);
}
