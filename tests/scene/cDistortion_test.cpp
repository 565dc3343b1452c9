// The distortion kind: a picture drawn through a grid whose inner texture coordinates circle.
#include "KindTestSupport.h"

#include "framework/TTexture.h"
#include "framework/TURect.h"
#include "scene/cDistortion.h"
#include "support/TestEnv.h"
#include "support/VideoTestClips.h"

#include <gtest/gtest.h>

#include <cmath>

using DisplayTest::Argb;
using DisplayTest::PixelOf;
using GX50::TVec2;

namespace {

class Distortion : public KindTest::Fixture {
protected:
    // A distortion over a 40 x 20 picture, activated.
    std::unique_ptr<cDistortion> Make(const std::string& attributes,
                                      const std::string& graphic = "<graphics name=\"water\"/>") {
        // The attributes and graphic markup go into one distortion object named pond; a graphic
        // without markup of its own has an empty source rectangle.
        auto d = Load<cDistortion>("<root><object type=\"distortion\" name=\"pond\" " + attributes + ">" + graphic +
                                   "</object></root>");
        const int* rect = nullptr;
        const GX50::TRect r = d->GetGraphics()[0]->GetDrawParams().mSourceRect;
        const int explicitRect[4] = {r.left, r.top, r.right, r.bottom};
        // An empty source rectangle means the whole texture, so only a rectangle that is set gets
        // passed to SetTexture.
        if (!r.IsEmpty()) rect = explicitRect;
        auto grey = [](unsigned, unsigned) { return Argb(255, 128, 128, 128); };
        // Every texel is the same grey, so a pixel drawn from it has that colour wherever the mesh
        // samples. The texture is set before Activate so the picture has a size at activation;
        // without one, the kind logs and draws nothing, as a later test shows.
        d->GetGraphics()[0]->SetTexture(DisplayTest::MakeTexture(40, 20, grey), rect);
        d->Activate();
        return d;
    }
    // The undistorted texture coordinate of grid point (x, y).
    static TVec2 Base(const cDistortion& d, unsigned x, unsigned y) {
        const GX50::TRect r = d.GetDistortionGraphic()->GetDrawParams().mSourceRect;
        const TVec2 uv0 = d.GetTextureRangeTopLeft(), uv1 = d.GetTextureRangeBottomRight();
        // The grid spans 0 to 1 on each axis, and the source rectangle then adds its offset in
        // units of its own size: left 8 over width 16 adds 0.5.
        const float bx = float(x) / float(d.GetGridWidth() - 1) + float(r.left) / float(r.Width());
        const float by = float(y) / float(d.GetGridHeight() - 1) + float(r.top) / float(r.Height());
        // The base is that fraction mapped into the texture range between uv0 and uv1.
        return TVec2(uv0.x + bx * (uv1.x - uv0.x), uv0.y + by * (uv1.y - uv0.y));
    }
    static TVec2 Uv(const cDistortion& d, unsigned x, unsigned y) {
        // Vertices are stored row by row, grid width per row.
        return d.GetMesh().GetVertices()[y * d.GetGridWidth() + x].uv;
    }
};

TEST_F(Distortion, BorderPointsKeepTheirTextureCoordinatesInnerOnesCircle) {
    auto d = Make(R"(grid_width="3" grid_height="3" radius="4" distortion_speed="2")");
    const TVec2 range = d->GetTextureRangeBottomRight() - d->GetTextureRangeTopLeft();
    TVec2 previous;
    for (int frame = 0; frame < 5; ++frame) {
        d->Update(0.1f);
        for (unsigned y = 0; y < 3; ++y)
            for (unsigned x = 0; x < 3; ++x) {
                // Only (1, 1) is an inner point in a 3 x 3 grid; the eight border points must stay
                // at their base.
                if (x == 1 && y == 1) continue;
                EXPECT_NEAR(Uv(*d, x, y).x, Base(*d, x, y).x, 1e-6f);
                EXPECT_NEAR(Uv(*d, x, y).y, Base(*d, x, y).y, 1e-6f);
            }
        // On the ellipse of radii radius / W and radius / H (in range units) about the base.
        const TVec2 off = Uv(*d, 1, 1) - Base(*d, 1, 1);
        // Radius 4 over the 40 x 20 picture gives radii of 0.1 and 0.2 of the range; dividing by
        // them maps the offset onto the unit circle.
        const float ex = off.x / (range.x * 4.0f / 40.0f), ey = off.y / (range.y * 4.0f / 20.0f);
        EXPECT_NEAR(ex * ex + ey * ey, 1.0f, 1e-3f);
        if (frame > 0) {
            // Each 0.1 s step must move the inner point along its path.
            EXPECT_NE(Uv(*d, 1, 1), previous);
        }
        previous = Uv(*d, 1, 1);
    }
}

TEST_F(Distortion, SmallGridsAndRadiusZeroNeverDistort) {
    for (const char* attributes :
         {R"(grid_width="2" grid_height="2" radius="6")", R"(grid_width="5" grid_height="4")"}) {
        SCOPED_TRACE(attributes);
        auto d = Make(attributes);
        for (int frame = 0; frame < 3; ++frame) {
            d->Update(0.3f);
            for (unsigned y = 0; y < d->GetGridHeight(); ++y)
                for (unsigned x = 0; x < d->GetGridWidth(); ++x) {
                    EXPECT_NEAR(Uv(*d, x, y).x, Base(*d, x, y).x, 1e-6f);
                    EXPECT_NEAR(Uv(*d, x, y).y, Base(*d, x, y).y, 1e-6f);
                }
        }
    }
}

TEST_F(Distortion, ASourceRectangleAddsItsOffsetToTheBase) {
    auto d = Make(R"(grid_width="3" grid_height="3")",
                  R"(<graphics name="water"><source_rect x="8" y="4" w="16" h="8"/></graphics>)");
    // A zero step fills the mesh, and with no radius set every point sits at its base.
    d->Update(0.0f);
    // uv0 = (8/40, 4/20 + 1/8), uv1 = (24/40, 12/20 - 1/8); the base of (0, 0) is (8/16, 4/8).
    const TVec2 uv0(0.2f, 0.2f + 0.125f), uv1(0.6f, 0.6f - 0.125f);
    EXPECT_NEAR(d->GetTextureRangeTopLeft().x, uv0.x, 1e-6f);
    EXPECT_NEAR(d->GetTextureRangeTopLeft().y, uv0.y, 1e-6f);
    EXPECT_NEAR(Uv(*d, 0, 0).x, uv0.x + 0.5f * (uv1.x - uv0.x), 1e-6f);
    EXPECT_NEAR(Uv(*d, 0, 0).y, uv0.y + 0.5f * (uv1.y - uv0.y), 1e-6f);
    // Grid x = 2 reaches 1 + 0.5 = 1.5 of the range, past uv1, because the offset is added on top
    // of the full 0 to 1 span.
    EXPECT_NEAR(Uv(*d, 2, 2).x, uv0.x + 1.5f * (uv1.x - uv0.x), 1e-6f);
}

TEST_F(Distortion, VerticesSitOnTheRestGridThroughThePicturesMatrix) {
    auto d = Make(R"(grid_width="3" grid_height="3" radius="3")",
                  R"(<graphics name="water"/><transform><position x="5" y="7"/></transform>)");
    d->Update(0.1f);
    const GX50::TVertex& corner = d->GetMesh().GetVertices()[8];
    // Index 8 is the bottom-right point (2, 2). It sits at the picture's full 40 x 20 size plus
    // the position (5, 7), giving (45, 27).
    EXPECT_EQ(corner.pos.x, 45.0f);
    EXPECT_EQ(corner.pos.y, 27.0f);
    // The picture itself is switched off, since it is drawn only through the mesh.
    EXPECT_FALSE(d->GetDistortionGraphic()->IsEnabled());
}

TEST_F(Distortion, PhasesComeFromTheApplicationsGenerator) {
    // Seeding the application's generator the same way before each build must give the same
    // phases, which shows the phases come from it.
    env->app.mRandom.Seed(42);
    auto a = Make(R"(grid_width="4" grid_height="3")");
    env->app.mRandom.Seed(42);
    auto b = Make(R"(grid_width="4" grid_height="3")");
    ASSERT_EQ(a->GetPoints().size(), 12u);
    bool differ = false;
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(a->GetPoints()[i].phase, b->GetPoints()[i].phase);
        EXPECT_GE(a->GetPoints()[i].phase, 0.0f);
        // Every phase lies in [0, 2π); 6.2832 is just above 2π.
        EXPECT_LT(a->GetPoints()[i].phase, 6.2832f);
        differ = differ || a->GetPoints()[i].phase != a->GetPoints()[0].phase;
    }
    // At least one phase differs from the first, so the phases are not a single constant.
    EXPECT_TRUE(differ);
}

TEST_F(Distortion, AScrollingPictureKeepsTheRangeOfItsActivation) {
    auto scrolling = Make("", R"(<graphics name="water" u_direction="0.5"/>)");
    auto still = Make("");
    scrolling->Update(0.5f);
    scrolling->Update(0.5f);
    // Two half-second steps scroll the picture's offset, yet its range stays where activation put
    // it.
    EXPECT_NE(scrolling->GetDistortionGraphic()->GetUVOffset().x, 0.0f);
    EXPECT_NEAR(scrolling->GetTextureRangeTopLeft().x, 0.0f, 1e-6f);
    // A still picture follows its offset.
    still->GetDistortionGraphic()->SetUVOffset(TVec2(0.25f, 0.0f));
    // A still picture picks up, on its next Update, an offset set after activation.
    still->Update(0.1f);
    EXPECT_NEAR(still->GetTextureRangeTopLeft().x, 0.25f, 1e-6f);
}

TEST_F(Distortion, ThePictureIsDrawnOnceThroughTheMeshAndShownAgainAtFullOpacity) {
    // Added grey on black: drawn once gives 128, twice would give 255.
    auto d = Make(R"(grid_width="3" grid_height="3" radius="0")", R"(<graphics name="water" blend="add"/>)");
    cGraphics& water = *d->GetDistortionGraphic();
    // Opacity 0.5 is set before drawing, yet the add blend still yields 128, and afterwards the
    // picture reports full opacity.
    water.SetOpacity(0.5f);
    d->Update(0.0f);
    auto target = GX50::TTexture::Create(64, 32, true, GX50::TTexture::kTypeRenderTarget);
    renderer->FillRect(GX50::TURect(0, 0, 64, 32), GX50::TColor(0, 0, 0, 1), target);
    ASSERT_TRUE(renderer->BeginRenderTarget(target));
    d->Draw();
    renderer->EndRenderTarget();
    // Alpha is forced to 255 before the compare so only the colour counts, within 3 per channel.
    EXPECT_TRUE(DisplayTest::Near(PixelOf(*target, 20, 10) | 0xFF000000u, Argb(255, 128, 128, 128), 3));
    EXPECT_TRUE(water.IsVisible());
    EXPECT_EQ(water.GetOpacity(), 1.0f);

    // A hidden picture is not drawn and stays hidden.
    water.SetVisible(false, 0.0f);
    renderer->FillRect(GX50::TURect(0, 0, 64, 32), GX50::TColor(0, 0, 0, 1), target);
    ASSERT_TRUE(renderer->BeginRenderTarget(target));
    d->Draw();
    renderer->EndRenderTarget();
    // Only the colour bits are compared; the black fill keeps them at 0 when nothing is drawn.
    EXPECT_EQ(PixelOf(*target, 20, 10) & 0xFFFFFFu, 0u);
    EXPECT_FALSE(water.IsVisible());
}

TEST_F(Distortion, APictureWithoutSizeIsNotDrawnAndLoggedOnce) {
    LogCapture log;
    auto d = Load<cDistortion>(
        R"(<root><object type="distortion" name="pond"><graphics name="water"/></object></root>)");
    d->Activate();
    d->Update(0.1f);
    d->Update(0.1f);
    d->Draw();
    int lines = 0;
    // Counts the log lines naming pond across two updates and a draw; exactly one means the
    // missing size is reported only once.
    for (const std::string& line : log.Lines()) lines += line.find("\"pond\"") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(log.Contains("\"pond\"", "no width or height"));
}

TEST_F(Distortion, AVideoPictureShowsItsLatestFrameThroughTheMesh) {
    VideoTest::ClipFolder folder("distortion_video");
    stClipSpec spec;
    spec.frameWidth = spec.picWidth = 32;
    spec.frameHeight = spec.picHeight = 32;
    folder.Put("clips/flat.ogv", VideoTest::FlatClip(spec, 3, 200));
    auto d = Load<cDistortion>(R"(<root><object type="distortion" grid_width="3" grid_height="3">
        <graphics name="film" type="video" source="clips/flat.ogv"/></object></root>)");
    d->Activate();
    // One 0.04 s step lets the clip deliver a frame before drawing.
    d->Update(0.04f);
    auto target = GX50::TTexture::Create(64, 64, true, GX50::TTexture::kTypeRenderTarget);
    renderer->FillRect(GX50::TURect(0, 0, 64, 64), GX50::TColor(0, 0, 0, 1), target);
    ASSERT_TRUE(renderer->BeginRenderTarget(target));
    d->Draw();
    renderer->EndRenderTarget();
    // Luma 200 is a light grey; the texture before any frame is black.
    const int red = int((PixelOf(*target, 16, 16) >> 16) & 0xFF);
    // Luma maps to red as 298 * (Y - 16) / 256, and 298 * 184 >> 8 = 214; a margin of 6 is
    // allowed.
    EXPECT_NEAR(red, (298 * (200 - 16)) >> 8, 6);
}

} // namespace
