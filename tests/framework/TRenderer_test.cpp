/*
 * Pixel tests for TRenderer on the DisplayTest fixture: each test draws through the renderer into
 * the screen or into a TTexture render target, reads pixels back with PixelOf or ReadPixels, and
 * compares them with Near against colours worked out by hand. They cover blend modes for vertex
 * and sprite draws, sprite matrices, repeat and clamp texture modes, clipping stacks per target,
 * the world matrix across render targets, refused draws, end-draw hooks with screenshots, and
 * drawing straight into the window or through a screen texture. Screen drawing sits between
 * BeginDraw and EndDraw, and texture drawing between BeginRenderTarget and EndRenderTarget.
 */
#include "DisplayFixture.h"
#include "framework/TMat3.h"
#include "support/TestEnv.h"

#include <SDL.h>

#include <cmath>
#include <string>

using namespace GX50;
using DisplayTest::Argb;
using DisplayTest::MakeTexture;
using DisplayTest::Near;
using DisplayTest::PixelOf;

namespace {

// Adds drawing and reading helpers that act on the fixture's renderer and its current target.
class RendererTest : public DisplayTest::Fixture {
protected:
    // Draws an untextured quad over the whole of the current target in one colour.
    void FillWithQuad(unsigned w, unsigned h, TColor32 color) {
        // Clearing the default 2D effect's texture leaves the quad with only its vertex colour; a
        // failed ASSERT returns from this helper only, and the test then carries on.
        TVertex v[4];
        TRenderer::CreateVertsFromRect(v, 0, 0, float(w), float(h), color);
        renderer->GetDefault2dEffect()->SetTexture(nullptr);
        ASSERT_TRUE(renderer->DrawVertices(TRenderer::kTriangleFan, TVertexSet(v, 4)));
    }

    // Reads the whole current target row by row on every call, so pixel (x, y) sits at y * w + x.
    uint32_t ScreenPixel(unsigned x, unsigned y) {
        std::vector<uint32_t> pixels;
        unsigned w = 0, h = 0;
        // A failed read or an out-of-range coordinate returns a fixed marker value instead of
        // indexing past the buffer, so the caller's comparison fails.
        if (!renderer->ReadPixels(pixels, w, h) || x >= w || y >= h) return 0xDEADBEEFu;
        return pixels[size_t(y) * w + x];
    }
};

// Picks the 8-bit channel at a bit shift of a packed pixel; these tests use 24 for alpha and 16, 8
// and 0 for the three colour channels.
int Channel(uint32_t p, int shift) { return int((p >> shift) & 0xFF); }

TEST_F(RendererTest, EachBlendModeGivesItsResultOnAKnownBackground) {
    const uint32_t background = Argb(255, 100, 150, 200);
    const TColor32 source(200, 100, 50, 128);
    // The formulas use the same alpha as the source colour, 128, which is about 0.502 once divided
    // by 255.
    const float a = 128.0f / 255.0f;
    // Applies a case's formula to one channel of source and background, clamps to 0..255, rounds,
    // and shifts the result back into place. Worked example: normal blend with s = 200 and d = 100
    // gives 200 × 0.502 + 100 × 0.498 ≈ 150.2, which rounds to 150. Additive with s = d = 200
    // gives 300.4, which clamps to 255.
    auto mix = [&](int shift, float (*f)(float s, float d, float a)) {
        const float v = f(float(Channel(source.argb, shift)), float(Channel(background, shift)), a);
        return uint32_t(std::lround(std::fmin(255.0f, std::fmax(0.0f, v)))) << shift;
    };
    struct Case {
        int mode;
        float (*rgb)(float, float, float);
        // The expected alpha of the blended pixel, kept apart from the colour formula.
        uint32_t alpha;
    };
    const Case cases[] = {
        {TEffect::kBlendNormal, [](float s, float d, float a) { return s * a + d * (1 - a); }, 255},
        {TEffect::kBlendNormalTarget, [](float s, float d, float a) { return s * a + d * (1 - a); }, 255},
        {TEffect::kBlendAdditive, [](float s, float d, float a) { return d + s * a; }, 255},
        {TEffect::kBlendSubtractive, [](float s, float d, float a) { return d - s * a; }, 255},
        // Multiplies alpha too: masks cut shapes with it.
        {TEffect::kBlendMultiplicative, [](float s, float d, float) { return d * s / 255.0f; }, 128},
    };
    auto white = MakeTexture(4, 4, [](unsigned, unsigned) { return 0xFFFFFFFFu; });
    ASSERT_TRUE(white);
    auto target = TTexture::Create(8, 8, true, 1);
    ASSERT_TRUE(target);
    for (const Case& c : cases) {
        const uint32_t expected = c.alpha << 24 | mix(16, c.rgb) | mix(8, c.rgb) | mix(0, c.rgb);
        // Each mode is checked along two paths that must give the same pixel: a tinted sprite of a
        // white texture and an untextured quad.
        for (bool sprite : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << (sprite ? " sprite" : " vertices"));
            // The target is refilled with the background before every case, because each blend
            // reads the pixel left by the draw before it.
            renderer->FillRect(TURect(0, 0, 8, 8), TColor32(background).ToColor(), target);
            ASSERT_TRUE(renderer->BeginRenderTarget(target));
            if (sprite) {
                // The sprite gets the source alpha as its alpha and the source colour as mColor
                // with full alpha. Over white texels, that gives the blend the same colour and
                // alpha as the quad. The 2.0 makes the 4×4 texture cover the 8×8 target, which the
                // pixel at (4, 4) needs.
                stDrawParams params(TVec2(0, 0), source.Alpha() / 255.0f, 2.0f);
                params.mColor = TColor(source.Red() / 255.0f, source.Green() / 255.0f, source.Blue() / 255.0f, 1.0f);
                params.mBlendMode = c.mode;
                white->DrawSprite(params);
            } else {
                renderer->GetEffect()->SetBlendMode(c.mode);
                FillWithQuad(8, 8, source);
                // Setting mode 0 again stops the case's mode from carrying over to later draws
                // that use the same effect.
                renderer->GetEffect()->SetBlendMode(0);
            }
            renderer->EndRenderTarget();
            // Samples the centre of the target, away from its edges.
            const uint32_t got = PixelOf(*target, 4, 4);
            EXPECT_TRUE(Near(got, expected)) << std::hex << got << " expected " << expected;
        }
    }
}

TEST_F(RendererTest, SkewedTexturedQuadMapsEachTexelThroughTheMatrix) {
    const uint32_t red = Argb(255, 255, 0, 0), green = Argb(255, 0, 255, 0), blue = Argb(255, 0, 0, 255),
                   white = 0xFFFFFFFFu;
    auto image = MakeTexture(2, 2, [&](unsigned x, unsigned y) { return y == 0 ? (x == 0 ? red : green) : (x == 0 ? blue : white); });
    auto target = TTexture::Create(64, 64, true, 1);
    ASSERT_TRUE(image && target);
    ASSERT_TRUE(renderer->BeginRenderTarget(target));
    // Scale 16, x sheared by half of y, moved to (8, 8): local (x, y) -> (16x + 8y + 8, 16y + 8).
    stDrawParams params;
    params.mMatrix = TMat3(16, 0, 0, 8, 16, 0, 8, 8, 1);
    image->DrawSprite(params);
    renderer->EndRenderTarget();
    struct Sample {
        unsigned x, y;
        uint32_t color;
    };
    // Texel centres run through the mapping as follows: red (0.5, 0.5) goes to (20, 16), green
    // (1.5, 0.5) to (36, 16), blue (0.5, 1.5) to (28, 32), white (1.5, 1.5) to (44, 32). At y = 36
    // the local y is 1.75, so x = 46 gives local x = 1.5, which is inside; without the shear it
    // would be 2.375. At (10, 38) the local x is about -0.81; without the shear it would be 0.125.
    const Sample samples[] = {
        {20, 16, red}, {36, 16, green}, {28, 32, blue}, {44, 32, white},
        {46, 36, white},  // inside only because of the skew
        {10, 38, 0},      // outside only because of the skew
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(testing::Message() << s.x << "," << s.y);
        // Linear filtering blends a little at pixel centres half a pixel off the texel centres.
        EXPECT_TRUE(Near(PixelOf(*target, s.x, s.y), s.color, 20)) << std::hex << PixelOf(*target, s.x, s.y);
    }
}

TEST_F(RendererTest, RenderTargetDrawnBackWithAlpha) {
    auto target = TTexture::Create(16, 16, true, TTexture::kTypeRenderTarget);
    ASSERT_TRUE(target);
    // Left half opaque green drawn in (normal-into-a-target), right half left transparent.
    renderer->FillRect(TURect(0, 0, 16, 16), TColor(0, 0, 0, 0), target);
    ASSERT_TRUE(renderer->BeginRenderTarget(target));
    renderer->GetEffect()->SetBlendMode(TEffect::kBlendNormalTarget);
    FillWithQuad(8, 16, TColor32(0, 255, 0, 255));
    renderer->GetEffect()->SetBlendMode(0);
    renderer->EndRenderTarget();

    ASSERT_TRUE(renderer->BeginDraw());
    renderer->FillRect(TURect(0, 0, DisplayTest::kScreenW, DisplayTest::kScreenH), TColor(0, 0, 1, 1));
    // Drawn at (10, 10) at scale 1, so the opaque left half covers x 10 to 17. At alpha 0.5, green
    // comes out near 255 × 0.5 ≈ 128 and the blue underneath near 127.
    target->DrawSprite(stDrawParams(TVec2(10, 10), 0.5f, 1.0f));
    EXPECT_TRUE(Near(ScreenPixel(13, 18), Argb(255, 0, 128, 127)));  // half green over blue
    EXPECT_TRUE(Near(ScreenPixel(22, 18), Argb(255, 0, 0, 255)));    // transparent part: blue
    EXPECT_TRUE(Near(ScreenPixel(5, 5), Argb(255, 0, 0, 255)));      // outside
    renderer->EndDraw(false);
}

TEST_F(RendererTest, ClippingStackPerTarget) {
    const TURect whole(0, 0, DisplayTest::kScreenW, DisplayTest::kScreenH);
    ASSERT_TRUE(renderer->BeginDraw());
    EXPECT_EQ(renderer->GetClippingRectangle(), whole);
    renderer->FillRect(whole, TColor(0, 0, 0, 1));
    const TURect a(10, 10, 20, 20), b(40, 40, 10, 10);
    renderer->PushClippingRectangle(a);
    // These full-screen quads show the clip at work: white lands only inside a (10..30), and red
    // then lands only inside b (40..50), which is why (45, 45) stays red later on.
    FillWithQuad(DisplayTest::kScreenW, DisplayTest::kScreenH, TColor32(255, 255, 255, 255));
    renderer->PushClippingRectangle(b);
    FillWithQuad(DisplayTest::kScreenW, DisplayTest::kScreenH, TColor32(255, 0, 0, 255));
    EXPECT_EQ(renderer->GetClippingRectangle(), b);
    renderer->PopClippingRectangle();
    EXPECT_EQ(renderer->GetClippingRectangle(), a);

    // A render target has a stack of its own; the screen's comes back afterwards.
    auto target = TTexture::Create(32, 32, true, 1);
    ASSERT_TRUE(renderer->BeginRenderTarget(target));
    EXPECT_EQ(renderer->GetClippingRectangle(), TURect(0, 0, 32, 32));
    // Pushed onto the target's own stack and never popped; EndRenderTarget must drop it, or the
    // screen's clip would not come back as a.
    renderer->PushClippingRectangle(TURect(0, 0, 4, 4));
    renderer->EndRenderTarget();
    EXPECT_EQ(renderer->GetClippingRectangle(), a);

    // Green fills only a, because a is on top again after the target is left.
    FillWithQuad(DisplayTest::kScreenW, DisplayTest::kScreenH, TColor32(0, 255, 0, 255));
    EXPECT_TRUE(Near(ScreenPixel(15, 15), Argb(255, 0, 255, 0)));   // inside a, drawn last in green
    EXPECT_TRUE(Near(ScreenPixel(45, 45), Argb(255, 255, 0, 0)));   // inside b only
    EXPECT_TRUE(Near(ScreenPixel(5, 5), Argb(255, 0, 0, 0)));       // outside both
    EXPECT_TRUE(Near(ScreenPixel(35, 35), Argb(255, 0, 0, 0)));

    // The bottom entry stays, and Set replaces the top.
    renderer->PopClippingRectangle();
    // The first pop removed a. This one meets only the bottom entry, so the clip returns to the
    // whole screen.
    renderer->PopClippingRectangle();
    EXPECT_EQ(renderer->GetClippingRectangle(), whole);
    // Set replaces the top entry, here the bottom one, with an empty rectangle.
    renderer->SetClippingRectangle(TURect(0, 0, 0, 0));
    FillWithQuad(DisplayTest::kScreenW, DisplayTest::kScreenH, TColor32(0, 0, 255, 255));
    EXPECT_TRUE(Near(ScreenPixel(5, 5), Argb(255, 0, 0, 0)));  // an empty clip draws nothing
    // Puts the whole screen back as the bottom entry, so the empty rectangle is not left as the
    // screen's clip.
    renderer->SetClippingRectangle(whole);
    renderer->EndDraw(false);
}

TEST_F(RendererTest, RepeatModeTilesOverACoordinateRangeOfThree) {
    const uint32_t red = Argb(255, 255, 0, 0), blue = Argb(255, 0, 0, 255);
    auto image = MakeTexture(4, 1, [&](unsigned x, unsigned) { return x < 2 ? red : blue; });
    auto target = TTexture::Create(48, 8, true, 1);
    ASSERT_TRUE(image && target);
    TVertex v[4];
    const TVec2 corners[4] = {{0, 0}, {48, 0}, {48, 8}, {0, 8}};
    // Texture coordinates run from 0 to 3 over 48 pixels, so each copy spans 16 pixels. At x = 18,
    // u = 1.125: repeat wraps it to 0.125, in the red half, while clamp holds it at the blue right
    // edge.
    TRenderer::CreateVertsFromRect(v, corners, TVec2(0, 0), TVec2(3, 1), TColor(1, 1, 1, 1), 1.0f);
    TBasicEffect* fx = renderer->GetDefault2dEffect();
    struct Case {
        int mode;
        uint32_t expected[6];  // at x = 2, 12, 18, 28, 34, 44
    };
    const Case cases[] = {
        {TBasicEffect::kRepeat, {red, blue, red, blue, red, blue}},
        // Clamp: past 1 the edge texel stretches.
        {TBasicEffect::kClamp, {red, blue, blue, blue, blue, blue}},
    };
    // Each sample lies at least 2 pixels inside one colour of a copy, away from the red-blue
    // boundary 8 pixels into it.
    const unsigned xs[6] = {2, 12, 18, 28, 34, 44};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode == TBasicEffect::kRepeat ? "repeat" : "clamp");
        // The target is cleared for each case, so the repeat result cannot show through the clamp
        // draw.
        renderer->FillRect(TURect(0, 0, 48, 8), TColor(0, 0, 0, 0), target);
        ASSERT_TRUE(renderer->BeginRenderTarget(target));
        fx->SetTexture(image);
        fx->SetTextureMapMode(c.mode, c.mode);
        EXPECT_TRUE(renderer->DrawVertices(TRenderer::kTriangleFan, TVertexSet(v, 4)));
        renderer->EndRenderTarget();
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(Near(PixelOf(*target, xs[i], 4), c.expected[i], 3)) << "x " << xs[i] << " " << std::hex
                                                                           << PixelOf(*target, xs[i], 4);
    }
}

TEST_F(RendererTest, RepeatModeMeshTilesInBothDirections) {
    const uint32_t red = Argb(255, 255, 0, 0), green = Argb(255, 0, 255, 0), blue = Argb(255, 0, 0, 255),
                   white = 0xFFFFFFFFu;
    auto image = MakeTexture(2, 2, [&](unsigned x, unsigned y) { return y == 0 ? (x == 0 ? red : green) : (x == 0 ? blue : white); });
    auto target = TTexture::Create(32, 32, true, 1);
    ASSERT_TRUE(image && target);
    TVertex v[4] = {
        {TVec3(0, 0, 0), TColor32(0xFFFFFFFFu), TVec2(0, 0)},
        {TVec3(32, 0, 0), TColor32(0xFFFFFFFFu), TVec2(2, 0)},
        {TVec3(32, 32, 0), TColor32(0xFFFFFFFFu), TVec2(2, 2)},
        {TVec3(0, 32, 0), TColor32(0xFFFFFFFFu), TVec2(0, 2)},
    };
    // Two triangles share the 0-2 diagonal and together cover the whole 32×32 square.
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(renderer->BeginRenderTarget(target));
    renderer->GetDefault2dEffect()->SetTexture(image);
    renderer->GetDefault2dEffect()->SetTextureMapMode(1, 1);
    EXPECT_TRUE(renderer->DrawIndexedVertices(TRenderer::kTriangleList, TVertexSet(v, 4), indices, 6));
    renderer->EndRenderTarget();
    // Each 16-pixel tile holds the whole image; texel centres sit 4 pixels into each half (pixel
    // centres half a pixel off them pick up a little of the neighbours through linear filtering).
    for (unsigned tile : {0u, 16u}) {
        EXPECT_TRUE(Near(PixelOf(*target, tile + 4, tile + 4), red, 40));
        EXPECT_TRUE(Near(PixelOf(*target, tile + 12, tile + 4), green, 40));
        EXPECT_TRUE(Near(PixelOf(*target, tile + 4, tile + 12), blue, 40));
        EXPECT_TRUE(Near(PixelOf(*target, tile + 12, tile + 12), white, 40));
    }
}

TEST_F(RendererTest, ClampModeDrawsMeshesWithCoordinatesOutsideTheTexture) {
    // Scrolled coordinates (-0.5 .. 1.5) must still draw: SDL alone would refuse them.
    auto image = MakeTexture(2, 2, [](unsigned, unsigned) { return Argb(255, 0, 255, 0); });
    auto target = TTexture::Create(16, 16, true, 1);
    TVertex v[4];
    const TVec2 corners[4] = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
    TRenderer::CreateVertsFromRect(v, corners, TVec2(-0.5f, -0.5f), TVec2(1.5f, 1.5f), TColor(1, 1, 1, 1), 1.0f);
    ASSERT_TRUE(renderer->BeginRenderTarget(target));
    renderer->GetDefault2dEffect()->SetTexture(image);
    EXPECT_TRUE(renderer->DrawVertices(TRenderer::kTriangleFan, TVertexSet(v, 4)));
    renderer->EndRenderTarget();
    // The texture is green throughout, so any texel clamping picks gives green; these checks show
    // the draw was not refused and covered both corners.
    EXPECT_TRUE(Near(PixelOf(*target, 1, 1), Argb(255, 0, 255, 0)));
    EXPECT_TRUE(Near(PixelOf(*target, 14, 14), Argb(255, 0, 255, 0)));
}

TEST_F(RendererTest, WorldMatrixAppliesToEveryDraw) {
    auto target = TTexture::Create(32, 32, true, 1);
    ASSERT_TRUE(renderer->BeginRenderTarget(target));
    renderer->SetWorldMatrix(TMat4::From2d(TMat3::Scale(2.0f) * TMat3::Translation(4, 4)));
    FillWithQuad(4, 4, TColor32(255, 0, 0, 255));  // becomes (4, 4) .. (12, 12)
    renderer->EndRenderTarget();
    // The quad covers 4..12: pixel 11 is its last inside pixel, while 13 and 3 lie just past each
    // edge.
    EXPECT_TRUE(Near(PixelOf(*target, 11, 11), Argb(255, 255, 0, 0)));
    EXPECT_TRUE(Near(PixelOf(*target, 13, 13), 0));
    EXPECT_TRUE(Near(PixelOf(*target, 3, 3), 0));
    // Leaving the target gave back the world matrix it found.
    EXPECT_EQ(renderer->GetWorldMatrix(), TMat4());
}

TEST_F(RendererTest, BadDrawsAreRefused) {
    TVertex v[4];
    TRenderer::CreateVertsFromRect(v, 0, 0, 4, 4, TColor32(0xFFFFFFFFu));
    const uint16_t pastTheEnd[3] = {0, 1, 4};
    // Collects log output while it lives, so the test can check the message that names the bad
    // index.
    LogCapture log;
    EXPECT_FALSE(renderer->DrawIndexedVertices(TRenderer::kTriangleList, TVertexSet(v, 4), pastTheEnd, 3));
    EXPECT_TRUE(log.Contains("index 4"));
    // A primitive type of 5 is refused, and so is a triangle list with fewer than three vertices.
    EXPECT_FALSE(renderer->DrawVertices(5, TVertexSet(v, 4)));
    EXPECT_FALSE(renderer->DrawVertices(TRenderer::kTriangleList, TVertexSet(v, 2)));
    // BeginRenderTarget refuses a null target.
    EXPECT_FALSE(renderer->BeginRenderTarget(nullptr));
}

TEST_F(RendererTest, EndDrawHooksRunOverTheFrameAtIdentity) {
    int calls = 0;
    // The hook captures locals and this test's fixture by reference, so it has to be removed
    // before they go away.
    const int id = renderer->AddEndDrawHook([&] {
        ++calls;
        EXPECT_EQ(renderer->GetWorldMatrix(), TMat4());
        FillWithQuad(4, 4, TColor32(255, 255, 0, 255));
    });
    ASSERT_TRUE(renderer->BeginDraw());
    renderer->FillRect(TURect(0, 0, DisplayTest::kScreenW, DisplayTest::kScreenH), TColor(0, 0, 0, 1));
    // The translation would shift the hook's quad to (50, 50). Because the hook runs at identity,
    // yellow must instead appear at (1, 1).
    renderer->SetWorldMatrix(TMat4::From2d(TMat3::Translation(50, 50)));
    // The screenshot is requested before EndDraw, yet it must include the hook's drawing, so the
    // hooks run before the frame is captured.
    renderer->RequestScreenshot("user:hooked.png");
    renderer->EndDraw(false);
    // Removing the hook stops it from running in later frames.
    renderer->RemoveEndDrawHook(id);
    EXPECT_EQ(calls, 1);
    // The hook's drawing made it into the frame the screenshot took.
    auto shot = TTexture::Get("user:hooked.png");
    ASSERT_TRUE(shot);
    EXPECT_TRUE(Near(PixelOf(*shot, 1, 1), Argb(255, 255, 255, 0)));
    EXPECT_EQ(shot->GetWidth(), DisplayTest::kScreenW);
}

// A screen of the window's size is drawn straight into the window; any other size through the
// screen texture scaled into it. Reads, screenshots, render targets, clipped fills and hooks
// see the screen's pixels either way.
TEST_F(RendererTest, FramesLookTheSameDrawnIntoTheWindowOrThroughTheScreenTexture) {
    int windowW = 0, windowH = 0;
    SDL_Renderer* sdl = renderer->GetSDLRenderer();
    // Saves the screen texture, which is the current SDL target, so that it can be restored after
    // the window size is queried.
    SDL_Texture* screen = SDL_GetRenderTarget(sdl);
    SDL_SetRenderTarget(sdl, nullptr);  // SDL answers the size of the current target
    ASSERT_EQ(SDL_GetRendererOutputSize(sdl, &windowW, &windowH), 0);
    SDL_SetRenderTarget(sdl, screen);
    const struct {
        unsigned w, h;
        bool direct;
    } cases[] = {{unsigned(windowW), unsigned(windowH), true}, {DisplayTest::kScreenW, DisplayTest::kScreenH, false}};
    auto blue = MakeTexture(8, 8, [](unsigned, unsigned) { return Argb(255, 0, 0, 255); });
    auto target = TTexture::Create(8, 8, true, 1);
    ASSERT_TRUE(blue && target);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direct ? "into the window" : "through the screen texture");
        // Each case resizes the display before drawing, so the renderer picks its path for that
        // size.
        ASSERT_TRUE(TPlatform::SetDisplay(c.w, c.h, false));
        const int hook = renderer->AddEndDrawHook([&] { FillWithQuad(2, 2, TColor32(255, 255, 0, 255)); });
        for (int frame = 0; frame < 2; ++frame) {  // a frame after a shown one starts clean
            ASSERT_TRUE(renderer->BeginDraw());
            EXPECT_EQ(renderer->IsDrawingToWindow(), c.direct);
            renderer->FillRect(TURect(0, 0, c.w, c.h), TColor(1, 0, 0, 1));
            renderer->PushClippingRectangle(TURect(0, 30, 10, 10));
            renderer->FillRect(TURect(0, 0, c.w, c.h), TColor(0, 1, 0, 1));  // clipped: not a clear
            renderer->PopClippingRectangle();
            // A render target inside the frame, then the screen again.
            ASSERT_TRUE(renderer->BeginRenderTarget(target));
            renderer->FillRect(TURect(0, 0, 8, 8), TColor(0, 0, 1, 1));
            renderer->EndRenderTarget();
            target->DrawSprite(stDrawParams(TVec2(20, 10), 1.0f, 1.0f));
            // Reads the screen in the middle of the frame, after the render target pass, to check
            // that the screen is current again.
            EXPECT_TRUE(Near(ScreenPixel(24, 14), Argb(255, 0, 0, 255)));
            // The name holds the width and the frame index; only frame 1 is checked, so it shows
            // that the second frame was drawn cleanly after the first was shown.
            renderer->RequestScreenshot("user:frame_" + std::to_string(c.w) + "_" + std::to_string(frame) + ".png");
            renderer->EndDraw(true);
        }
        renderer->RemoveEndDrawHook(hook);
        auto shot = TTexture::Get("user:frame_" + std::to_string(c.w) + "_1.png");
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->GetWidth(), c.w);
        EXPECT_EQ(shot->GetHeight(), c.h);
        EXPECT_TRUE(Near(PixelOf(*shot, 1, 1), Argb(255, 255, 255, 0)));   // the hook
        EXPECT_TRUE(Near(PixelOf(*shot, 5, 5), Argb(255, 255, 0, 0)));     // the clear
        EXPECT_TRUE(Near(PixelOf(*shot, 5, 35), Argb(255, 0, 255, 0)));    // the clipped fill
        // Just right of the clipped fill, which is 10 pixels wide, the red clear must still show.
        EXPECT_TRUE(Near(PixelOf(*shot, 15, 35), Argb(255, 255, 0, 0)));
        EXPECT_TRUE(Near(PixelOf(*shot, 24, 14), Argb(255, 0, 0, 255)));   // the render target
        // Between frames the screen's pixels are read too (a frame not shown stays readable).
        ASSERT_TRUE(renderer->BeginDraw());
        renderer->FillRect(TURect(0, 0, c.w, c.h), TColor(0, 0, 1, 1));
        renderer->EndDraw(false);
        // The bottom-right corner is read after EndDraw(false), so a frame that was not shown must
        // still be readable.
        EXPECT_TRUE(Near(ScreenPixel(c.w - 1, c.h - 1), Argb(255, 0, 0, 255)));
    }
    // Restores the fixture's display size so later tests draw at the size they expect.
    EXPECT_TRUE(TPlatform::SetDisplay(DisplayTest::kScreenW, DisplayTest::kScreenH, false));
}

TEST_F(RendererTest, BlendModesAreSupportedOnTheTestDriver) {
    // Each listed mode number must be reported as supported by the driver these tests run on.
    for (int mode : {0, 2, 3, 4, 6}) EXPECT_TRUE(renderer->IsBlendModeSupported(mode)) << mode;
}

} // namespace
