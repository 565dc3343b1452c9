// The alpha mask kind: graphics cut to the alpha of the "alpha_mask" graphic, pixel by pixel.
#include "KindTestSupport.h"

#include "framework/TTexture.h"
#include "scene/cAlphaMask.h"
#include "scene/cObjectFactory.h"

#include <gtest/gtest.h>

using DisplayTest::Argb;
using DisplayTest::PixelOf;
using GX50::TTexture;
using GX50::TVec2;

namespace {

// Mask: opaque in columns 0-1, half in columns 2-3. Picture: red, alpha 200 but 100 at (0, 0).
uint32_t MaskPixel(unsigned x, unsigned) { return Argb(x < 2 ? 255 : 128, 255, 255, 255); }
uint32_t PicturePixel(unsigned x, unsigned y) { return Argb(x == 0 && y == 0 ? 100 : 200, 255, 0, 0); }

class AlphaMask : public KindTest::Fixture {
protected:
    // graphics: the picture (6 x 4) and the mask (4 x 4), in the order of the XML.
    std::unique_ptr<cAlphaMask> Make(const std::string& graphicsXml) {
        auto mask = Load<cAlphaMask>("<root><object type=\"alphamask\">" + graphicsXml + "</object></root>");
        for (size_t i = 0; i < mask->GetGraphics().size(); ++i) {
            if (mask->GetGraphics()[i]->GetName() == "alpha_mask") Paint(*mask, i, 4, 4, MaskPixel);
            else Paint(*mask, i, 6, 4, PicturePixel);
        }
        return mask;
    }
    static int AlphaAt(const cGraphics& g, unsigned x, unsigned y) { return int(PixelOf(*g.GetTexture(), x, y) >> 24); }
};

TEST_F(AlphaMask, ThePictureTakesTheMasksAlphaAndOutsideTheMaskBecomesTransparent) {
    auto object = Make(R"(<graphics name="picture"/><graphics name="alpha_mask"/>)");
    object->Activate();
    const cGraphics& picture = *object->GetGraphics()[0];
    const struct {
        unsigned x, y;
        int alpha;
    } cases[] = {
        {0, 0, 100}, {1, 3, 200},  // under the opaque columns
        {2, 1, 100}, {3, 2, 100},  // 200 x 128 / 255
        {4, 0, 0},   {5, 3, 0},    // beyond the mask's width
    };
    for (const auto& c : cases) EXPECT_EQ(AlphaAt(picture, c.x, c.y), c.alpha) << c.x << "," << c.y;
    // Colours are untouched.
    EXPECT_EQ(PixelOf(*picture.GetTexture(), 4, 0) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(PixelOf(*picture.GetTexture(), 2, 1) & 0xFFFFFFu, 0xFF0000u);
}

TEST_F(AlphaMask, MaskingAgainStartsFromTheUnmaskedAlpha) {
    auto object = Make(R"(<graphics name="picture"/><graphics name="alpha_mask"/>)");
    object->Activate();
    const cGraphics& picture = *object->GetGraphics()[0];
    std::vector<uint32_t> first;
    for (unsigned y = 0; y < 4; ++y)
        for (unsigned x = 0; x < 6; ++x) first.push_back(PixelOf(*picture.GetTexture(), x, y));
    object->ApplyMask(0);
    object->ApplyMask(0);
    std::vector<uint32_t> again;
    for (unsigned y = 0; y < 4; ++y)
        for (unsigned x = 0; x < 6; ++x) again.push_back(PixelOf(*picture.GetTexture(), x, y));
    EXPECT_EQ(first, again);
}

TEST_F(AlphaMask, OtherUsersOfThePictureStayWhole) {
    auto object = Make(R"(<graphics name="picture"/><graphics name="alpha_mask"/>)");
    const std::shared_ptr<TTexture> shared = object->GetGraphics()[0]->GetTexture();
    object->Activate();
    EXPECT_NE(object->GetGraphics()[0]->GetTexture(), shared);
    EXPECT_EQ(PixelOf(*shared, 4, 0), PicturePixel(4, 0));
    EXPECT_EQ(AlphaAt(*object->GetGraphics()[0], 4, 0), 0);
}

TEST_F(AlphaMask, TheFirstMaskGraphicWinsAndIsNeverShown) {
    auto object = Make(R"(<graphics name="alpha_mask"/><graphics name="picture"/><graphics name="alpha_mask"/>)");
    // The second "alpha_mask" is a 4 x 4 picture like the mask itself: masked by the first.
    object->Activate();
    const auto& g = object->GetGraphics();
    EXPECT_EQ(object->GetMaskGraphic(), g[0]);
    EXPECT_FALSE(g[0]->IsVisible());
    EXPECT_EQ(g[0]->GetOpacity(), 0.0f);
    EXPECT_TRUE(g[2]->IsVisible());
    EXPECT_EQ(object->GetStore().count(0), 0u);
    EXPECT_EQ(object->GetStore().count(2), 1u);
    EXPECT_EQ(AlphaAt(*g[2], 3, 0), 128 * 128 / 255);
    EXPECT_EQ(AlphaAt(*g[1], 5, 0), 0);
}

TEST_F(AlphaMask, AMaskWithoutPictureMasksNothingAndALaterOneTakesOver) {
    auto object = Load<cAlphaMask>(R"(<root><object type="alphamask"><graphics name="alpha_mask"/>
        <graphics name="picture"/><graphics name="alpha_mask"/></object></root>)");
    Paint(*object, 1, 6, 4, PicturePixel);
    Paint(*object, 2, 4, 4, MaskPixel);
    object->Activate();
    EXPECT_EQ(object->GetMaskGraphic(), object->GetGraphics()[2]);
    EXPECT_EQ(AlphaAt(*object->GetGraphics()[1], 5, 0), 0);
    EXPECT_EQ(AlphaAt(*object->GetGraphics()[1], 0, 0), 100);
}

TEST_F(AlphaMask, WithoutAMaskGraphicsStayAsTheyAre) {
    auto object = Make(R"(<graphics name="picture"/>)");
    const std::shared_ptr<TTexture> texture = object->GetGraphics()[0]->GetTexture();
    object->Activate();
    EXPECT_EQ(object->GetGraphics()[0]->GetTexture(), texture);
    EXPECT_EQ(PixelOf(*texture, 5, 3), PicturePixel(5, 3));
    // Updates never touch the picture.
    const unsigned locks = texture->GetLockCount();
    object->Update(0.1f);
    EXPECT_EQ(texture->GetLockCount(), locks);
}

TEST_F(AlphaMask, EqualPositionsLineUpFromTheRectanglesTopLeftCorners) {
    // The picture is the right half (x 2..5) of its texture; mask column 0 meets texture column 2.
    auto object = Load<cAlphaMask>(R"(<root><object type="alphamask"><transform><position x="30" y="40"/></transform>
        <graphics name="picture"><source_rect x="2" y="0" w="4" h="4"/>
          <transform><position x="7" y="5"/></transform></graphics>
        <graphics name="alpha_mask" pos_x="7" pos_y="5"/></object></root>)");
    const GX50::TRect rect = object->GetGraphics()[0]->GetDrawParams().mSourceRect;
    const int r[4] = {rect.left, rect.top, rect.right, rect.bottom};
    object->GetGraphics()[0]->SetTexture(DisplayTest::MakeTexture(6, 4, PicturePixel), r);
    // The mask: opaque only in its column 0.
    Paint(*object, 1, 4, 4, [](unsigned x, unsigned) { return Argb(x == 0 ? 255 : 0, 255, 255, 255); });
    object->Activate();
    const cGraphics& picture = *object->GetGraphics()[0];
    EXPECT_EQ(AlphaAt(picture, 2, 1), 200);
    EXPECT_EQ(AlphaAt(picture, 3, 1), 0);
    // Outside the rectangle nothing is written.
    EXPECT_EQ(AlphaAt(picture, 1, 1), 200);
    EXPECT_EQ(AlphaAt(picture, 0, 0), 100);
}

// Every place of the mask against the picture, overlapping each edge, inside and wholly beside
// it: each pixel's alpha is its own times the mask's under it (0 beyond the mask), colours kept.
TEST_F(AlphaMask, EveryOffsetGivesThePerPixelProductOfBothAlphas) {
    auto picturePixel = [](unsigned x, unsigned y) { return Argb(40 + 20 * x + 7 * y, x * 30, y * 40, 9); };
    auto maskAlpha = [](int x, int y) { return 255 - 50 * x - 30 * y; };
    auto object = Load<cAlphaMask>(R"(<root><object type="alphamask"><graphics name="picture"/>
        <graphics name="alpha_mask"/></object></root>)");
    Paint(*object, 0, 9, 6, picturePixel);
    Paint(*object, 1, 4, 3, [&](unsigned x, unsigned y) { return Argb(maskAlpha(int(x), int(y)), 1, 2, 3); });
    object->Activate();
    const cGraphics& picture = *object->GetGraphics()[0];
    for (int dy = -4; dy <= 7; ++dy)
        for (int dx = -5; dx <= 10; ++dx) {
            object->GetGraphics()[1]->SetPosition(TVec2(float(dx), float(dy)));
            object->ApplyMask(0);
            for (unsigned y = 0; y < 6; ++y)
                for (unsigned x = 0; x < 9; ++x) {
                    const int mx = int(x) - dx, my = int(y) - dy;
                    const bool under = mx >= 0 && mx < 4 && my >= 0 && my < 3;
                    const uint32_t own = picturePixel(x, y);
                    const uint32_t alpha = under ? (own >> 24) * uint32_t(maskAlpha(mx, my)) / 255u : 0u;
                    ASSERT_EQ(PixelOf(*picture.GetTexture(), x, y), (own & 0xFFFFFFu) | alpha << 24)
                        << "mask at " << dx << "," << dy << ", pixel " << x << "," << y;
                }
        }
}

TEST_F(AlphaMask, GraphicsUnderAControllerAreMaskedAgainEveryFrameOthersNever) {
    auto object = Make(R"(<graphics name="moving"/><graphics name="still"/><graphics name="alpha_mask"/>)");
    object->Activate();
    cGraphics& moving = *object->GetGraphics()[0];
    cGraphics& still = *object->GetGraphics()[1];
    // Two pixels to the left over two seconds: column 2 then lies under the mask's column 0.
    moving.AnimateChannel(1, 2.0f, false, false, false, TVec2(-2.0f, 0.0f));
    ASSERT_TRUE(moving.GetController());
    const unsigned movingLocks = moving.GetTexture()->GetLockCount();
    const unsigned stillLocks = still.GetTexture()->GetLockCount();
    still.SetPosition(TVec2(-2.0f, 0.0f));  // moved without a controller: keeps its first masking

    object->Update(1.0f);
    object->Update(1.0f);
    EXPECT_EQ(moving.GetPosition(), TVec2(-2.0f, 0.0f));
    EXPECT_EQ(AlphaAt(moving, 2, 1), 200);  // now under an opaque column
    EXPECT_EQ(AlphaAt(moving, 0, 1), 0);    // now left of the mask
    EXPECT_GE(moving.GetTexture()->GetLockCount(), movingLocks + 1);

    EXPECT_EQ(still.GetTexture()->GetLockCount(), stillLocks);
    EXPECT_EQ(AlphaAt(still, 2, 1), 100);
    EXPECT_EQ(AlphaAt(still, 0, 1), 200);
}

TEST_F(AlphaMask, AHiddenGraphicUnderAControllerIsNotMaskedAgain) {
    auto object = Make(R"(<graphics name="moving"/><graphics name="alpha_mask"/>)");
    object->Activate();
    cGraphics& moving = *object->GetGraphics()[0];
    moving.AnimateChannel(1, 2.0f, false, false, false, TVec2(-2.0f, 0.0f));
    moving.SetVisible(false, 0.0f);
    const unsigned locks = moving.GetTexture()->GetLockCount();
    object->Update(0.5f);
    EXPECT_EQ(moving.GetTexture()->GetLockCount(), locks);
}

TEST_F(AlphaMask, RectanglesBeyondTheTextureAreClippedAndANewRectangleIsReadAgain) {
    // A source rectangle of 10 x 10 over a 6 x 4 texture: only the texture's pixels are touched.
    auto object = Load<cAlphaMask>(R"(<root><object type="alphamask">
        <graphics name="picture" type="animation"/><graphics name="alpha_mask"/></object></root>)");
    const int big[4] = {-2, -2, 8, 8};
    object->GetGraphics()[0]->SetTexture(DisplayTest::MakeTexture(6, 4, PicturePixel), big);
    Paint(*object, 1, 4, 4, MaskPixel);
    object->Activate();
    const cGraphics& picture = *object->GetGraphics()[0];
    // Mask column 0 meets rectangle column 0, which is texture column -2.
    EXPECT_EQ(AlphaAt(picture, 0, 0), 100 * 128 / 255);
    EXPECT_EQ(AlphaAt(picture, 2, 0), 0);

    // Another frame: a 2 x 2 rectangle. The kept alpha is read again for it, never reused.
    const int small[4] = {4, 2, 6, 4};
    object->GetGraphics()[0]->SetTexture(DisplayTest::MakeTexture(6, 4, PicturePixel), small);
    object->ApplyMask(0);
    EXPECT_EQ(object->GetStore().at(0).clipped, GX50::TRect(4, 2, 6, 4));
    EXPECT_EQ(AlphaAt(picture, 4, 2), 200);
    EXPECT_EQ(AlphaAt(picture, 5, 3), 200);
    EXPECT_EQ(AlphaAt(picture, 0, 0), 100);  // outside the new rectangle: untouched
}

TEST_F(AlphaMask, TheFactoryMakesItForItsKeywordAndCode) {
    std::unique_ptr<cObject> byName(cObjectFactory::CreateByTypeName("alphamask"));
    std::unique_ptr<cObject> byCode(cObjectFactory::CreateByTypeCode(cObject::kTypeAlphaMask));
    EXPECT_TRUE(dynamic_cast<cAlphaMask*>(byName.get()));
    EXPECT_TRUE(dynamic_cast<cAlphaMask*>(byCode.get()));
    EXPECT_EQ(byName->GetTypeCode(), 14);
}

} // namespace
