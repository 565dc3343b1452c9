// The textured kinds drawn together on the headless screen, written as a screenshot and probed.
#include "KindTestSupport.h"

#include "framework/TImageCodec.h"
#include "framework/TURect.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

class TextureKindsScreenshot : public KindTest::Fixture {};

// Loads the three-kind scene, parks the cursor, runs ten frames with the last one kept, saves it
// as a PNG, reads the file back and checks eight probe pixels against red, blue, green or black.
TEST_F(TextureKindsScreenshot, ClothMaskedPictureAndDiscShowWhereExpected) {
    std::unique_ptr<cObject> root = ObjectTest::LoadFile("scene/kinds/scene.xml");
    ASSERT_EQ(root->GetChildren().size(), 3u);
    // The cursor rests away from the cloth.
    input.mMouseX = input.mPrevMouseX = 150;
    input.mMouseY = input.mPrevMouseY = 5;
    root->Activate();
    renderer->SetKeepLastFrame(true);
    // Ten frames of 0.05 s give the cloth half a second to hang. Each frame is cleared to opaque
    // black first, so any place nothing draws on probes as black.
    for (int frame = 0; frame < 10; ++frame) {
        root->Update(0.05f);
        ASSERT_TRUE(renderer->BeginDraw());
        renderer->FillRect(GX50::TURect(0, 0, DisplayTest::kScreenW, DisplayTest::kScreenH),
                           GX50::TColor(0, 0, 0, 1));
        root->Draw();
        renderer->EndDraw(false);
    }
    ASSERT_TRUE(renderer->WriteLastFrame("user:texture_kinds.png"));
    renderer->SetKeepLastFrame(false);

    std::string png;
    ASSERT_TRUE(GX50::TImageCodec::ReadFile("user:texture_kinds.png", png));
    SDL_Surface* decoded = GX50::TImageCodec::Decode(png, "png");
    ASSERT_TRUE(decoded);
    // Converting to ARGB8888 makes each pixel one 32-bit word with alpha in the top byte, whatever
    // format the decoder produced, so the lambda below can index it directly.
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    ASSERT_TRUE(shot);
    auto at = [&](int x, int y) {
        // The pitch is in bytes; dividing by 4 gives the row stride in 32-bit pixels, which can be
        // wider than the image when rows are padded.
        const auto* row = static_cast<const uint32_t*>(shot->pixels) + size_t(y) * size_t(shot->pitch / 4);
        // Forcing the alpha byte to 0xFF means only colour is compared: a read of 0x00FF0000
        // becomes 0xFFFF0000 and matches red.
        return row[x] | 0xFF000000u;
    };
    const uint32_t red = 0xFFFF0000u, blue = 0xFF0000FFu, green = 0xFF00FF00u, black = 0xFF000000u;
    const struct {
        int x, y;
        uint32_t colour;
        const char* what;
    } probes[] = {
        {30, 14, red, "cloth, near its pinned top"},
        {30, 30, red, "cloth, hanging middle"},
        {5, 30, black, "left of the cloth"},
        {70, 30, blue, "picture under the mask's opaque half"},
        {95, 30, black, "picture under the mask's transparent half"},
        {130, 80, green, "fish through the disc"},
        {112, 62, black, "surface box corner, outside the disc"},
        {130, 62, green, "top of the disc"},
    };
    // Each probe must be within a tolerance of 8 of its colour; a failure prints the probe's label
    // and the value read, in hex.
    for (const auto& p : probes)
        EXPECT_TRUE(DisplayTest::Near(at(p.x, p.y), p.colour, 8)) << p.what << std::hex << " " << at(p.x, p.y);
    SDL_FreeSurface(shot);
}

} // namespace
