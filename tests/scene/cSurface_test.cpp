// The surface kind: graphics and children rendered into a texture and drawn through a disc.
#include "KindTestSupport.h"

#include "framework/TTexture.h"
#include "framework/TURect.h"
#include "scene/cRenderTargetManager.h"
#include "scene/cSurface.h"
#include "script/EventNames.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>

using DisplayTest::Argb;
using DisplayTest::Near;
using DisplayTest::PixelOf;
using GX50::TVec2;

namespace {

constexpr uint32_t kGreen = 0xFF00FF00u, kBlack = 0xFF000000u;

class Surface : public KindTest::Fixture {
protected:
    // A surface holding one child "fish" with a 40 x 40 green picture at (10, 10), activated.
    std::unique_ptr<cSurface> Make(const std::string& attributes) {
        auto s = Load<cSurface>("<root><object type=\"surface\" name=\"porthole\" " + attributes +
                                "><object name=\"fish\"><transform><position x=\"10\" y=\"10\"/></transform>"
                                "<graphics name=\"body\"/></object></object></root>");
        Paint(*s->FindChild("fish", false), 0, 40, 40, [](unsigned, unsigned) { return kGreen; });
        s->Activate();
        return s;
    }
};

TEST(SurfaceTexture, SidesAreTwiceTheLargestPowerOfTwoNotAboveTheSize) {
    const struct {
        int size;
        unsigned start, side;
    } cases[] = {
        {800, 2048, 1024}, {512, 2048, 1024}, {600, 1024, 1024}, {1023, 1024, 1024}, {1024, 1024, 2048},
        {5000, 2048, 4096}, {5000, 1024, 2048}, {1, 2048, 2}, {0, 2048, 2}, {-7, 1024, 2}, {3, 2048, 4},
    };
    for (const auto& c : cases) EXPECT_EQ(cSurface::TextureSide(c.size, c.start), c.side) << c.size;
}

TEST_F(Surface, TheFanClosesNSegmentsOnTheInscribedEllipse) {
    auto s = Make(R"(width="100" height="60" triangles="8")");
    ASSERT_TRUE(s->GetTexture());
    EXPECT_EQ(s->GetTexture()->GetWidth(), 128u);
    EXPECT_EQ(s->GetTexture()->GetHeight(), 64u);
    const auto& v = s->GetBaseVertices();
    ASSERT_EQ(v.size(), 9u);
    EXPECT_EQ(v[0].pos.x, 50.0f);
    EXPECT_EQ(v[0].pos.y, 30.0f);
    for (size_t k = 1; k < v.size(); ++k) {
        const float ex = (v[k].pos.x - 50.0f) / 50.0f, ey = (v[k].pos.y - 30.0f) / 30.0f;
        EXPECT_NEAR(ex * ex + ey * ey, 1.0f, 1e-5f) << k;
        EXPECT_NEAR(v[k].uv.x, v[k].pos.x / 128.0f, 1e-6f);
        EXPECT_NEAR(v[k].uv.y, v[k].pos.y / 64.0f, 1e-6f);
    }
    // The first ring vertex is straight below the centre (angle 0: sin 0, cos 0).
    EXPECT_NEAR(v[1].pos.x, 50.0f, 1e-4f);
    EXPECT_NEAR(v[1].pos.y, 60.0f, 1e-4f);
    const std::vector<uint16_t> fan = {0, 1, 2, 3, 4, 5, 6, 7, 8, 1};
    EXPECT_EQ(s->GetIndices(), fan);
}

TEST_F(Surface, ChildrenAreRenderedInTheSurfacesOwnCoordinates) {
    auto s = Make(R"(width="64" height="64"><transform><position x="50" y="40"/></transform)");
    s->Update(0.0f);
    ASSERT_TRUE(s->GetTexture());
    // The child's picture starts at (10, 10) of the texture, whatever the surface's position.
    EXPECT_TRUE(Near(PixelOf(*s->GetTexture(), 12, 12), kGreen));
    EXPECT_EQ(PixelOf(*s->GetTexture(), 5, 5) >> 24, 0u);
    EXPECT_EQ(PixelOf(*s->GetTexture(), 62, 52) >> 24, 0u);
    // The surface's matrix is its own again afterwards.
    const GX50::TMat3& m = s->UpdateMatrix();
    EXPECT_EQ(m.m[2][0], 50.0f);
    EXPECT_EQ(m.m[2][1], 40.0f);
    EXPECT_FALSE(cRenderTargetManager::Get().IsRendering());
}

TEST_F(Surface, ItIsDrawnAsADiscCarryingItsAlpha) {
    auto s = Make(R"(width="60" height="60")");
    s->SetOpacity(0.5f);
    s->Update(0.0f);
    auto target = GX50::TTexture::Create(64, 64, true, GX50::TTexture::kTypeRenderTarget);
    renderer->FillRect(GX50::TURect(0, 0, 64, 64), GX50::TColor(0, 0, 0, 1), target);
    ASSERT_TRUE(renderer->BeginRenderTarget(target));
    s->Draw();
    renderer->EndRenderTarget();
    // Half green inside the disc, over black; the box's corners lie outside the disc.
    EXPECT_TRUE(Near(PixelOf(*target, 30, 30) | 0xFF000000u, Argb(255, 0, 128, 0), 4));
    EXPECT_TRUE(Near(PixelOf(*target, 30, 45) | 0xFF000000u, Argb(255, 0, 128, 0), 4));
    EXPECT_TRUE(Near(PixelOf(*target, 52, 52) | 0xFF000000u, kBlack));
    // Outside the child's picture but inside the disc: the transparent texture shows black.
    EXPECT_TRUE(Near(PixelOf(*target, 30, 6) | 0xFF000000u, kBlack));
    for (const GX50::TVertex& v : s->GetScreenVertices()) EXPECT_EQ(v.color.Alpha(), 128);
}

TEST_F(Surface, ItsOwnGraphicsGoIntoTheTextureWholeAsItsChildrenDo) {
    auto s = Load<cSurface>(R"(<root><object type="surface" width="16" height="16"><graphics name="water"/>
        </object></root>)");
    Paint(*s, 0, 16, 16, [](unsigned, unsigned) { return kGreen; });
    s->Activate();
    s->SetOpacity(0.5f);
    s->Update(0.0f);
    ASSERT_TRUE(s->GetTexture());
    EXPECT_TRUE(Near(PixelOf(*s->GetTexture(), 8, 8), kGreen));
    EXPECT_EQ(s->GetOpacity(), 0.5f);
}

TEST_F(Surface, FadingOutReleasesTheTextureAndFadingInMakesItAgain) {
    auto s = Make(R"(width="32" height="32" triangles="12")");
    ASSERT_TRUE(s->GetTexture());
    for (int round = 0; round < 3; ++round) {
        s->SetOpacity(0.0005f);
        s->Update(0.0f);
        EXPECT_FALSE(s->GetTexture());
        EXPECT_TRUE(s->GetBaseVertices().empty());
        s->SetOpacity(0.002f);
        s->Update(0.0f);
        ASSERT_TRUE(s->GetTexture());
        // The loaded number of segments every time.
        EXPECT_EQ(s->GetBaseVertices().size(), 13u);
        EXPECT_EQ(s->GetIndices().size(), 14u);
    }
}

TEST_F(Surface, HidingReleasesAndShowingMakesTheResourcesAgain) {
    auto root = Load<cObject>(R"(<root><object name="root"><object type="surface" name="porthole" width="16"
        height="16" triangles="5"/></object></root>)");
    root->Activate();
    auto* s = static_cast<cSurface*>(root->FindChild("porthole", false));
    ASSERT_TRUE(s->GetTexture());
    for (int round = 0; round < 3; ++round) {
        s->SetVisible(false, 0.0f, false);
        EXPECT_FALSE(s->GetTexture());
        s->SetVisible(true, 0.0f, false);
        ASSERT_TRUE(s->GetTexture());
        EXPECT_EQ(s->GetBaseVertices().size(), 6u);
    }
    // A hidden parent hides it too: its next event lets the texture go.
    root->SetVisible(false, 0.0f, false);
    s->FireEvent(EventType::OnMessage, false);
    EXPECT_FALSE(s->GetTexture());
    s->Deactivate();
    EXPECT_FALSE(s->GetTexture());
}

TEST_F(Surface, OutOfRangeSizesAndSegmentCountsAreBroughtIntoRange) {
    const struct {
        const char* attributes;
        int triangles;
        bool logged;
        unsigned textureWidth;
    } cases[] = {
        {R"(width="0" height="10" triangles="0")", 3, true, 2},
        {R"(width="-5" height="10" triangles="-4")", 3, true, 2},
        {R"(width="10" height="10" triangles="70000")", 65534, true, 16},
        {R"(width="10" height="10" triangles="3")", 3, false, 16},
        {R"(width="10" height="10")", 60, false, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        LogCapture log;
        auto s = Make(c.attributes);
        EXPECT_EQ(s->GetTriangles(), c.triangles);
        EXPECT_EQ(log.Contains("\"porthole\"", "\"triangles\""), c.logged);
        ASSERT_TRUE(s->GetTexture());
        EXPECT_EQ(s->GetTexture()->GetWidth(), c.textureWidth);
        EXPECT_EQ(s->GetBaseVertices().size(), size_t(c.triangles) + 1);
        EXPECT_EQ(s->GetIndices().back(), 1);
        s->Update(0.0f);
        s->Draw();
    }
}

TEST_F(Surface, APreloadedSurfaceGetsTheTextureOfItsSize) {
    auto s = Load<cSurface>(R"(<root><object type="surface" preload="true" width="300" height="100"/></root>)");
    ASSERT_TRUE(s->GetTexture());
    EXPECT_EQ(s->GetTexture()->GetWidth(), 512u);
    EXPECT_EQ(s->GetTexture()->GetHeight(), 128u);
}

} // namespace
