// Graphics drawn headless into a render target and probed pixel by pixel.
#include "GraphicsTestSupport.h"

#include "app/cApplication.h"
#include "framework/TColor32.h"
#include "framework/TTexture.h"
#include "framework/TURect.h"
#include "media/cTextureAtlas.h"
#include "scene/cGlintEffect.h"
#include "scene/stGraphicsHooks.h"

#include <gtest/gtest.h>

using DisplayTest::Argb;
using DisplayTest::MakeTexture;
using DisplayTest::Near;
using DisplayTest::PixelOf;
using GraphicsTest::FromXml;
using GraphicsTest::GraphicsPtr;
using GX50::TMat3;
using GX50::TTexture;
using GX50::TVec2;

namespace {

// Opaque ARGB colours; kGrey is 0x80 per channel, which is what halves red in the mul case.
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kBlack = 0xFF000000u,
                   kWhite = 0xFFFFFFFFu, kGrey = 0xFF808080u;

// Each test draws into its own 32 x 32 render target made in SetUp, so pixels can be read back
// after Render.
class GraphicsDraw : public GraphicsTest::DisplayFixture {
protected:
    void SetUp() override {
        GraphicsTest::DisplayFixture::SetUp();
        target = TTexture::Create(32, 32, true, TTexture::kTypeRenderTarget);
        ASSERT_TRUE(target);
    }
    void TearDown() override {
        // The hooks and both occlusion globals are process-wide and some tests set them, so they
        // are reset here before the base fixture tears the display down.
        gGraphicsHooks = stGraphicsHooks();
        gOcclusionPass = false;
        gOcclusionTarget = nullptr;
        GraphicsTest::DisplayFixture::TearDown();
    }
    void Clear(uint32_t argb) {
        // Fills the target directly through the renderer, outside any
        // BeginRenderTarget/EndRenderTarget pair.
        renderer->FillRect(GX50::TURect(0, 0, 32, 32), GX50::TColor32(argb).ToColor(), target);
    }
    template <class F>
    void Render(F draw) {
        // ASSERT_TRUE returns from this void function on failure, so draw is skipped when the
        // target cannot be bound.
        ASSERT_TRUE(renderer->BeginRenderTarget(target));
        draw();
        renderer->EndRenderTarget();
    }
    void Render(std::initializer_list<cGraphics*> graphics) {
        Render([&] {
            // Each graphic draws at full opacity in list order, so later ones cover earlier ones.
            for (cGraphics* g : graphics) g->Draw(1.0f);
        });
    }
    // The colour of a pixel (the alpha of a render target is not what these tests are about).
    uint32_t At(unsigned x, unsigned y) { return PixelOf(*target, x, y) | 0xFF000000u; }

    static GraphicsPtr Loaded(const std::string& xml) {
        GraphicsPtr g = FromXml(xml);
        // Textures load here, so a graphic built from XML has something to draw.
        g->LoadResources();
        return g;
    }

    std::shared_ptr<TTexture> target;
};

} // namespace

TEST_F(GraphicsDraw, BlendModesMixWithTheBackground) {
    // red.png is 4 x 4 and drawn at (2, 2), covering 2..5; (6, 6) and (1, 3) lie outside and must
    // keep the background. Add sums channels, so red plus (0, 0, 128) gives (255, 0, 128), while
    // mul with grey 128 leaves (128, 0, 0).
    const struct {
        const char* blend;
        uint32_t background, expected;
    } cases[] = {
        {"normal", Argb(255, 0, 0, 128), kRed},
        {"add", Argb(255, 0, 0, 128), Argb(255, 255, 0, 128)},
        {"mul", kGrey, Argb(255, 128, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blend);
        Clear(c.background);
        GraphicsPtr g = Loaded(std::string(R"(<graphics source="scene/graphics/red.png" pos_x="2" pos_y="2" blend=")") +
                               c.blend + "\"/>");
        Render({g.get()});
        EXPECT_TRUE(Near(At(3, 3), c.expected)) << std::hex << At(3, 3);
        EXPECT_TRUE(Near(At(5, 5), c.expected));
        EXPECT_TRUE(Near(At(6, 6), c.background | 0xFF000000u));
        EXPECT_TRUE(Near(At(1, 3), c.background | 0xFF000000u));
    }
}

TEST_F(GraphicsDraw, ShadowIsDrawnFirstAtItsOffset) {
    // The graphic covers x 10..13 and y 2..5, its shadow 12..15 and 4..7. (13, 5) lies in both and
    // shows red, so the shadow went first, while (15, 7) lies in the shadow alone and shows black.
    Clear(kWhite);
    GraphicsPtr g = Loaded(R"(<graphics source="scene/graphics/red.png" pos_x="10" pos_y="2">
                                <shadow x="2" y="2" a="255"/></graphics>)");
    Render({g.get()});
    EXPECT_TRUE(Near(At(11, 3), kRed));
    EXPECT_TRUE(Near(At(13, 5), kRed));    // the graphic covers its shadow
    EXPECT_TRUE(Near(At(15, 7), kBlack));  // shadow only
    EXPECT_TRUE(Near(At(16, 8), kWhite));
    EXPECT_EQ(g->GetPosition(), TVec2(10, 2));
    EXPECT_TRUE(g->HasShadow());
}

TEST_F(GraphicsDraw, StrokeDrawsCopiesAlongTheOffsetAxisOnly) {
    Clear(kGrey);
    GraphicsPtr g = Loaded(R"(<graphics source="scene/graphics/white.png" pos_x="20" pos_y="20">
                                <shadow x="2" a="255" stroke="true"/></graphics>)");
    Render({g.get()});
    // white.png covers only (20, 20); stroke with x 2 draws black copies 1 and 2 pixels to either
    // side along x, and since y is 0, none above or below.
    for (unsigned x : {18u, 19u, 21u, 22u}) EXPECT_TRUE(Near(At(x, 20), kBlack)) << x;
    EXPECT_TRUE(Near(At(20, 20), kWhite));
    for (auto p : {std::pair{17u, 20u}, {23u, 20u}, {20u, 19u}, {20u, 21u}})
        EXPECT_TRUE(Near(At(p.first, p.second), kGrey)) << p.first << "," << p.second;
}

TEST_F(GraphicsDraw, AtlasCutDrawsOnlyItsRectangle) {
    // The graphic looks its source up in the application's atlas, so the atlas is attached before
    // loading; blue.png maps to the right half, (4, 0)-(8, 4), of an 8-wide page.
    cApplication app;
    cTextureAtlas atlas;
    app.mTextureAtlas = &atlas;
    Clear(kBlack);
    GraphicsPtr g = Loaded(R"(<graphics source="scene/graphics/atlas/blue.png" pos_x="2" pos_y="10"/>)");
    Render({g.get()});
    EXPECT_TRUE(Near(At(2, 10), kBlue));
    EXPECT_TRUE(Near(At(5, 13), kBlue));
    EXPECT_TRUE(Near(At(6, 11), kBlack));  // the page's green half is not drawn
}

TEST_F(GraphicsDraw, TextureModeTilesAndUVOffsetScrolls) {
    // Columns 0-1 are red and 2-3 blue.
    auto stripes = MakeTexture(4, 4, [](unsigned x, unsigned) { return x < 2 ? kRed : kBlue; });
    ASSERT_TRUE(stripes);
    cGraphics g;
    g.SetTexture(stripes, nullptr);
    // An 8 x 4 area over a 4-wide texture repeats it twice along x; (8, 21) is past the area.
    g.SetTextureMode(8, 4);
    g.SetPosition(TVec2(0, 20));
    Clear(kBlack);
    Render({&g});
    const uint32_t plain[8] = {kRed, kRed, kBlue, kBlue, kRed, kRed, kBlue, kBlue};
    for (unsigned x = 0; x < 8; ++x) EXPECT_TRUE(Near(At(x, 21), plain[x], 40)) << x;
    EXPECT_TRUE(Near(At(8, 21), kBlack));

    // An offset of half the texture moves sampling by 2 pixels: x 0 reads column 2 (blue), and x 2
    // reads column 4, which wraps to column 0 (red).
    g.SetUVOffset(TVec2(0.5f, 0));
    Clear(kBlack);
    Render({&g});
    EXPECT_TRUE(Near(At(0, 21), kBlue, 40));
    EXPECT_TRUE(Near(At(2, 21), kRed, 40));
    // The renderer's effect is left as it was found.
    EXPECT_EQ(renderer->GetDefault2dEffect()->GetTextureMapModeU(), 0);
    EXPECT_EQ(renderer->GetDefault2dEffect()->GetBlendMode(), 0);
}

TEST_F(GraphicsDraw, AdditiveAnimationCrossFadesIntoTheNextFrame) {
    for (const char* blend : {"add", "normal"}) {
        SCOPED_TRACE(blend);
        GraphicsPtr g = Loaded(std::string(R"(<graphics type="animation" source="scene/graphics/anim_loop.xml" blend=")") +
                               blend + "\"/>");
        g->Update(0.125f, false);  // frame 1 (green at x 10), a quarter of the way to frame 2 (blue at 20, 5)
        ASSERT_EQ(g->GetAnimation().currentFrame, 1);
        Clear(kBlack);
        Render({g.get()});
        // With additive blend frame 1 is drawn at 1 - 0.25 of its weight and frame 2 at 0.25: 255
        // x 0.75 gives about 191 green and 255 x 0.25 about 64 blue. Normal blend shows frame 1
        // alone, so frame 2's spot stays black.
        if (std::string(blend) == "add") {
            EXPECT_TRUE(Near(At(11, 1), Argb(255, 0, 191, 0), 3)) << std::hex << At(11, 1);
            EXPECT_TRUE(Near(At(21, 6), Argb(255, 0, 0, 64), 3)) << std::hex << At(21, 6);
        } else {
            EXPECT_TRUE(Near(At(11, 1), kGreen));
            EXPECT_TRUE(Near(At(21, 6), kBlack));
        }
    }
}

TEST_F(GraphicsDraw, HiddenGraphicsAndTheOcclusionSkipDrawNothing) {
    GraphicsPtr a = Loaded(R"(<graphics source="scene/graphics/red.png" pos_x="0"/>)");
    GraphicsPtr b = Loaded(R"(<graphics source="scene/graphics/red.png" pos_x="8"/>)");
    GraphicsPtr c = Loaded(R"(<graphics source="scene/graphics/red.png" pos_x="16"/>)");
    GraphicsPtr hidden = Loaded(R"(<graphics source="scene/graphics/red.png" pos_x="24" visible="false"/>)");
    // b offers itself as fully opaque with a back render target, so it becomes gOcclusionTarget.
    b->OfferAsOcclusionTarget(true, 1.0f);
    EXPECT_EQ(gOcclusionTarget, b.get());
    c->OfferAsOcclusionTarget(true, 1.0f);  // a target is set already
    EXPECT_EQ(gOcclusionTarget, b.get());
    // In the occlusion pass graphics drawn before the target are skipped, the target and later
    // ones draw, and drawing the target clears gOcclusionTarget; hidden draws in no case.
    gOcclusionPass = true;
    Clear(kBlack);
    Render({a.get(), b.get(), c.get(), hidden.get()});
    EXPECT_TRUE(Near(At(1, 1), kBlack));  // before the opaque target: skipped
    EXPECT_TRUE(Near(At(9, 1), kRed));
    EXPECT_TRUE(Near(At(17, 1), kRed));
    EXPECT_TRUE(Near(At(25, 1), kBlack));
    EXPECT_EQ(gOcclusionTarget, nullptr);

    // Starts empty so each of the next offers is judged on its own.
    gOcclusionTarget = nullptr;
    a->OfferAsOcclusionTarget(true, 0.5f);  // not fully opaque
    a->OfferAsOcclusionTarget(false, 1.0f);  // no back render target
    EXPECT_EQ(gOcclusionTarget, nullptr);
}

TEST_F(GraphicsDraw, NormalBlendTakesTheTargetModeWhileRenderingIntoTargets) {
    // The hook is a captureless lambda, so the count lives in a static, zeroed on every run.
    static int asked = 0;
    asked = 0;
    gGraphicsHooks.isRenderingToTarget = [] {
        ++asked;
        return true;
    };
    Clear(kBlack);
    GraphicsPtr g = Loaded(R"(<graphics source="scene/graphics/red.png"/>)");
    Render({g.get()});
    // The hook is asked once for the single normal-blend draw, and the graphic's stored blend mode
    // stays 0.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(g->GetBlendMode(), 0);
    EXPECT_TRUE(Near(At(1, 1), kRed));
}

TEST_F(GraphicsDraw, DrawAtPositionAndWithMatrixUseTheirOwnPlacement) {
    GraphicsPtr g = Loaded(R"(<graphics source="scene/graphics/red.png" pos_x="0" pos_y="0" blend="add">
                                <color r="0" g="0" b="0"/></graphics>)");
    Clear(kBlack);
    // DrawAtPosition ignores pos (0, 0) and draws at (24, 24); DrawWithMatrix takes its own
    // translation, colour, alpha and source rectangle, here a single pixel.
    Render([&] {
        g->DrawAtPosition(TVec2(24, 24));                                    // white tint: red
        const int rect[4] = {0, 0, 1, 1};
        g->DrawWithMatrix(TMat3::Translation(10, 24), 0xFF00FF00u, 1.0f, rect);  // one green pixel
        g->DrawWithMatrix(TMat3::Translation(14, 24), 0xFF00FF00u, 0.0f, rect);  // alpha 0: nothing
    });
    EXPECT_TRUE(Near(At(25, 25), kRed));
    EXPECT_TRUE(Near(At(10, 24), Argb(255, 0, 0, 0)));  // red texture tinted green: black
    EXPECT_TRUE(Near(At(11, 24), kBlack));
}

TEST_F(GraphicsDraw, SparklesDrawThroughTheGraphicMatrix) {
    // A fixed seed gives the same glint positions on every run.
    cGlintEffect::SeedRandom(3);
    GraphicsPtr g = Loaded(R"(<graphics pos_x="12" pos_y="12">
        <appear_mask mask="scene/graphics/halfmask.png" glint="scene/graphics/white.png" radius="8"
                     glints_number="40" duration="1"/></graphics>)");
    ASSERT_NE(g->GetGlintEffect(), nullptr);
    // At 0.9 s of the 1 s appear effect with 40 glints, at least one pixel somewhere on the target
    // must be lit.
    g->Update(0.9f, false);
    Clear(kBlack);
    Render({g.get()});
    int lit = 0;
    for (unsigned y = 0; y < 32; ++y)
        for (unsigned x = 0; x < 32; ++x) lit += At(x, y) != kBlack;
    EXPECT_GT(lit, 0);
}
