/*
 * Tests the texture class against a live display fixture, covering fills and drawing into a
 * texture as a render target, locking and uploading pixels, and creating, caching, loading, saving
 * and reloading textures after a device loss. Pixels are checked through PixelOf, either exactly
 * or with Near where drawing passes through the renderer and may round. The tests also cover the
 * refresh-listener list, corner and coordinate maths for a source rectangle, and the per-draw
 * choice between nearest and linear scaling.
 */
#include "DisplayFixture.h"
#include "framework/TTask.h"
#include "support/TestEnv.h"

#include <SDL.h>

using namespace GX50;
using DisplayTest::Argb;
using DisplayTest::MakeTexture;
using DisplayTest::Near;
using DisplayTest::PixelOf;

namespace {

class TextureTest : public DisplayTest::Fixture {};

// Each texel differs from its neighbours, so a shifted or swapped read shows; for x=2, y=3 the
// channels after the first are 60, 90 and 128.
uint32_t Pattern(unsigned x, unsigned y) { return Argb(255, int(x * 30), int(y * 30), 128); }

TEST_F(TextureTest, FillRectClearsPartOfATextureOutsideAFrame) {
    auto t = MakeTexture(8, 8, [](unsigned, unsigned) { return Argb(255, 255, 255, 0); });
    ASSERT_TRUE(t);
    ASSERT_FALSE(renderer->IsInFrame());
    // TURect is x, y, width, height: (2,2,4,4) covers columns and rows 2 to 5, so (3,3) and (2,5)
    // are cleared while (0,0) and (6,6) keep the fill. The zero colour gives a 0 pixel, so the
    // fill replaces rather than blends.
    renderer->FillRect(TURect(2, 2, 4, 4), TColor(0, 0, 0, 0), t);
    EXPECT_EQ(PixelOf(*t, 3, 3), 0u);
    EXPECT_EQ(PixelOf(*t, 2, 5), 0u);
    EXPECT_EQ(PixelOf(*t, 0, 0), Argb(255, 255, 255, 0));
    EXPECT_EQ(PixelOf(*t, 6, 6), Argb(255, 255, 255, 0));

    // Drawn into, then cleared again: the clear wins over what was drawn.
    ASSERT_TRUE(renderer->BeginRenderTarget(t));
    TVertex v[4];
    TRenderer::CreateVertsFromRect(v, 0, 0, 8, 8, TColor32(255, 0, 0, 255));
    renderer->DrawVertices(TRenderer::kTriangleFan, TVertexSet(v, 4));
    renderer->EndRenderTarget();
    // Near, not an exact match, because the red comes through the renderer's drawing.
    EXPECT_TRUE(Near(PixelOf(*t, 3, 3), Argb(255, 255, 0, 0)));
    renderer->FillRect(TURect(0, 0, 8, 8), TColor(0, 0, 1, 1), t);
    // An exact match: the fill replaces the drawn red outright, with float channels 0,0,1,1
    // becoming 255 alpha and 255 blue.
    EXPECT_EQ(PixelOf(*t, 3, 3), Argb(255, 0, 0, 255));
    // A rectangle reaching past the texture is cut to it.
    renderer->FillRect(TURect(6, 6, 100, 100), TColor(0, 0, 0, 0), t);
    // The rectangle 6..105 is clipped to 6..7 of the 8-wide texture, so the corner texel is
    // cleared.
    EXPECT_EQ(PixelOf(*t, 7, 7), 0u);
}

TEST_F(TextureTest, LockUnlockRoundTrip) {
    auto t = MakeTexture(5, 3, Pattern);
    ASSERT_TRUE(t);
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    ASSERT_TRUE(t->Lock(TTexture::kLockRead, &pixels, &pitch));
    // The pitch is counted in pixels, not bytes: for this 5-wide texture it equals the width, and
    // texel (x,y) sits at y*pitch+x.
    EXPECT_EQ(pitch, 5u);
    for (unsigned y = 0; y < 3; ++y)
        for (unsigned x = 0; x < 5; ++x) EXPECT_EQ(pixels[y * pitch + x], Pattern(x, y));
    // A second lock is refused while the first holds.
    uint32_t* other = nullptr;
    unsigned otherPitch = 0;
    EXPECT_FALSE(t->Lock(TTexture::kLockRead, &other, &otherPitch));
    // A refused lock leaves the caller's pointer untouched, still null.
    EXPECT_EQ(other, nullptr);
    t->Unlock();

    // Read-write keeps the contents and uploads the change.
    ASSERT_TRUE(t->Lock(TTexture::kLockReadWrite, &pixels, &pitch));
    EXPECT_EQ(pixels[pitch + 1], Pattern(1, 1));
    // Texel (1,1) is at index pitch+1, which is 6 here.
    pixels[pitch + 1] = 0x80402010u;
    t->Unlock();
    EXPECT_EQ(PixelOf(*t, 1, 1), 0x80402010u);

    // A texture drawn into is read back from the renderer.
    ASSERT_TRUE(renderer->BeginRenderTarget(t));
    TVertex v[4];
    TRenderer::CreateVertsFromRect(v, 0, 0, 2, 2, TColor32(0, 255, 0, 255));
    renderer->DrawVertices(TRenderer::kTriangleFan, TVertexSet(v, 4));
    renderer->EndRenderTarget();
    EXPECT_TRUE(Near(PixelOf(*t, 1, 1), Argb(255, 0, 255, 0)));
    // Only the 2x2 corner was drawn over, so (4,2) still holds the pattern uploaded before the
    // draw.
    EXPECT_EQ(PixelOf(*t, 4, 2), Pattern(4, 2));

    // The uploaded pixels draw: the texture as a sprite on a target.
    auto target = TTexture::Create(5, 3, true, 1);
    ASSERT_TRUE(renderer->BeginRenderTarget(target));
    t->DrawSprite(stDrawParams(TVec2(0, 0), 1.0f, 1.0f));
    renderer->EndRenderTarget();
    // Near, because the sprite is drawn through the renderer.
    EXPECT_TRUE(Near(PixelOf(*target, 3, 0), Pattern(3, 0)));

    // A mode value outside the named ones is refused even though no lock is held.
    EXPECT_FALSE(t->Lock(7, &pixels, &pitch));
}

TEST_F(TextureTest, UnlockWithAChangedRectangleUploadsOnlyThatPart) {
    auto t = MakeTexture(5, 3, Pattern);
    ASSERT_TRUE(t);
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    ASSERT_TRUE(t->Lock(TTexture::kLockReadWrite, &pixels, &pitch));
    pixels[pitch + 1] = 0xff402010u;
    // Texel (4,2) is index 2*pitch+4, which is 14.
    pixels[2 * pitch + 4] = 0xff223344u;  // outside the rectangle handed on: never uploaded
    // TRect is left, top, right, bottom with the far edges exclusive, so (1,1,2,2) is the single
    // texel (1,1).
    const TRect changed(1, 1, 2, 2);
    t->Unlock(&changed);
    EXPECT_EQ(t->GetLastUpload(), changed);
    // Read back from the renderer: only the rectangle reached it.
    t->MarkRenderedInto();
    EXPECT_TRUE(Near(PixelOf(*t, 1, 1), 0xff402010u));
    EXPECT_TRUE(Near(PixelOf(*t, 4, 2), Pattern(4, 2)));

    // Clipped to the texture; an empty one uploads nothing; none at all uploads everything.
    const TRect cases[][2] = {{TRect(-3, 2, 9, 7), TRect(0, 2, 5, 3)}, {TRect(6, 0, 9, 3), TRect()},
                              {TRect(2, 2, 2, 3), TRect()}};
    // On the 5x3 texture, (-3,2,9,7) clips to (0,2,5,3); (6,0,9,3) lies wholly right of column 4
    // and (2,2,2,3) has zero width, so both upload nothing.
    for (const auto& c : cases) {
        ASSERT_TRUE(t->Lock(TTexture::kLockReadWrite, &pixels, &pitch));
        t->Unlock(&c[0]);
        EXPECT_EQ(t->GetLastUpload(), c[1]);
    }
    // A write lock unlocked without a rectangle uploads the whole 5x3 texture.
    ASSERT_TRUE(t->Lock(TTexture::kLockWrite, &pixels, &pitch));
    t->Unlock();
    EXPECT_EQ(t->GetLastUpload(), TRect(0, 0, 5, 3));
    // Reading uploads nothing and leaves the last upload as it was.
    ASSERT_TRUE(t->Lock(TTexture::kLockRead, &pixels, &pitch));
    t->Unlock();
    EXPECT_EQ(t->GetLastUpload(), TRect(0, 0, 5, 3));
}

TEST_F(TextureTest, CreatedTexturesStartTransparentAndRefuseBadSizes) {
    auto t = TTexture::Create(3, 2, true, TTexture::kTypeStreamed);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetWidth(), 3u);
    EXPECT_EQ(t->GetHeight(), 2u);
    // A created texture counts as loaded at once, and LoadNow succeeds without any file.
    EXPECT_EQ(t->GetLoadState(), TAsset::kLoaded);
    EXPECT_TRUE(t->LoadNow());
    EXPECT_EQ(PixelOf(*t, 2, 1), 0u);
    LogCapture log;
    // A zero width and an oversized height are both refused, each logging one line, which gives
    // the two lines counted below.
    EXPECT_EQ(TTexture::Create(0, 4), nullptr);
    EXPECT_EQ(TTexture::Create(4, 100000), nullptr);
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(TextureTest, GetSharesByNameAndDynamicCopiesAreIndependent) {
    auto source = MakeTexture(4, 4, Pattern);
    // Saving under the user prefix gives the later Get calls a real file to decode.
    ASSERT_TRUE(source && source->Save("user:shared_image.png"));

    auto plain = TTexture::Get("user:shared_image.png");
    ASSERT_TRUE(plain);
    // Get with the same name hands back the same shared instance.
    EXPECT_EQ(plain, TTexture::Get("user:shared_image.png"));
    EXPECT_TRUE(plain->IsKindOf("TTexture"));
    EXPECT_EQ(PixelOf(*plain, 2, 3), Pattern(2, 3));
    // Without the extension the common ones are tried.
    EXPECT_EQ(TTexture::Get("user:shared_image"), TTexture::Get("user:shared_image"));
    EXPECT_NE(TTexture::Get("user:shared_image"), nullptr);

    // The dynamic suffix gives a separate instance from the plain one, itself shared among dynamic
    // requests for that name.
    auto dynamic = TTexture::Get("user:shared_image.png?dynamic");
    ASSERT_TRUE(dynamic);
    EXPECT_NE(dynamic, plain);
    EXPECT_EQ(dynamic, TTexture::Get("user:shared_image.png?dynamic"));
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    ASSERT_TRUE(dynamic->Lock(TTexture::kLockReadWrite, &pixels, &pitch));
    pixels[0] = 0xFF000000u;
    dynamic->Unlock();
    // Filling texel (3,3) of the dynamic copy must leave the plain texture's (3,3) as it was.
    renderer->FillRect(TURect(3, 3, 1, 1), TColor(1, 1, 1, 1), dynamic);
    EXPECT_EQ(PixelOf(*dynamic, 0, 0), 0xFF000000u);
    EXPECT_EQ(PixelOf(*plain, 0, 0), Pattern(0, 0));
    EXPECT_EQ(PixelOf(*plain, 3, 3), Pattern(3, 3));

    // Once nobody holds it, the next Get decodes the file again.
    dynamic.reset();
    auto again = TTexture::Get("user:shared_image.png?dynamic");
    ASSERT_TRUE(again);
    // The lock-written black at (0,0) is gone because the file was decoded afresh.
    EXPECT_EQ(PixelOf(*again, 0, 0), Pattern(0, 0));
}

TEST_F(TextureTest, MissingOrBrokenImagesGiveNullAndOneLogLine) {
    // A file that exists but whose bytes are no image, so loading fails at decoding rather than at
    // finding the file.
    TestEnv::WriteFile(TestEnv::UserDir() + "/broken.png", "not an image at all");
    struct Case {
        const char* name;
        const char* logged;
    };
    const Case cases[] = {
        {"user:no_such_image.png", "user:no_such_image.png: image not found"},
        {"user:broken.png", "user:broken.png: image does not decode"},
        // 307 bytes whose image data claims 1.19 GB: refused before the decoder spins on it.
        {"hostile/image-data-chunk-overclaim.png",
         "hostile/image-data-chunk-overclaim.png: image does not decode: refused before decoding: chunk \"IDAT\" "
         "claims 1191182586 bytes"},
        {"?dynamic", "texture without a file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // Each failure returns null and logs exactly one line naming the cause.
        EXPECT_EQ(TTexture::Get(c.name), nullptr);
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_EQ(log.Lines().size(), 1u);
    }
}

TEST_F(TextureTest, SaveWritesPngAndJpeg) {
    // The left eight columns take one colour and the right eight another; sampling at columns 2
    // and 13 stays clear of the edge, where JPEG blurs.
    auto t = MakeTexture(16, 8, [](unsigned x, unsigned) { return x < 8 ? Argb(255, 200, 40, 40) : Argb(255, 40, 40, 200); });
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->Save("user:saved.jpg", 0.9f));
    ASSERT_TRUE(t->Save("user:saved.png"));
    // A JPEG file starts with the bytes FF D8, and a PNG signature carries "PNG" in bytes 1 to 3.
    EXPECT_EQ(TestEnv::ReadFile(TestEnv::UserDir() + "/saved.jpg").substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(TestEnv::ReadFile(TestEnv::UserDir() + "/saved.png").substr(1, 3), "PNG");
    auto jpeg = TTexture::Get("user:saved.jpg");
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->GetWidth(), 16u);
    // A tolerance of 16 per channel allows for lossy compression.
    EXPECT_TRUE(Near(PixelOf(*jpeg, 2, 4), Argb(255, 200, 40, 40), 16));
    EXPECT_TRUE(Near(PixelOf(*jpeg, 13, 4), Argb(255, 40, 40, 200), 16));
    // Captures the line the refused absolute path logs, so it does not reach the test output.
    LogCapture log;
    EXPECT_FALSE(t->Save("/absolute/refused.png"));
}

// Counts refresh notices; returning true keeps the notification going.
struct CountingListener : TTask {
    int calls = 0;
    bool OnTextureRefresh() override {
        ++calls;
        return true;
    }
};

TEST_F(TextureTest, DeviceLossReachesTheListenersAndDropsDrawnContents) {
    auto source = MakeTexture(4, 4, Pattern);
    ASSERT_TRUE(source && source->Save("user:reloaded.png"));
    auto loaded = TTexture::Get("user:reloaded.png");
    auto created = MakeTexture(4, 4, [](unsigned, unsigned) { return 0xFFFFFFFFu; });
    ASSERT_TRUE(loaded && created);

    CountingListener first, second;
    TPlatform::AdoptTextureRefreshListener(&first);
    // A listener adopted twice is held once, so each loss reaches it a single time.
    TPlatform::AdoptTextureRefreshListener(&first);  // once only
    TPlatform::AdoptTextureRefreshListener(&second);
    renderer->SimulateDeviceLoss();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    // Images come back from their files; drawn or filled textures come back empty.
    EXPECT_EQ(PixelOf(*loaded, 1, 2), Pattern(1, 2));
    // A texture filled through a lock has no file to reload from, so it returns as zeros.
    EXPECT_EQ(PixelOf(*created, 1, 2), 0u);

    TPlatform::OrphanTextureRefreshListener(&first);
    renderer->SimulateDeviceLoss();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 2);
    // Orphans the stack object so no later notice reaches it after the test returns.
    TPlatform::OrphanTextureRefreshListener(&second);

    // The screen still works after the loss.
    ASSERT_TRUE(renderer->BeginDraw());
    renderer->FillRect(TURect(0, 0, 4, 4), TColor(1, 0, 0, 1));
    std::vector<uint32_t> pixels;
    unsigned w = 0, h = 0;
    ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
    EXPECT_EQ(w, DisplayTest::kScreenW);
    // After the second loss the screen clears to red as usual: the renderer works again.
    EXPECT_EQ(pixels[0], Argb(255, 255, 0, 0));
    renderer->EndDraw(false);
}

TEST_F(TextureTest, AListenerMayOrphanItselfWhileBeingTold) {
    struct Leaving : TTask {
        int calls = 0;
        bool OnTextureRefresh() override {
            ++calls;
            TPlatform::OrphanTextureRefreshListener(this);
            return true;
        }
    } leaving;
    CountingListener after;
    TPlatform::AdoptTextureRefreshListener(&leaving);
    TPlatform::AdoptTextureRefreshListener(&after);
    // The first notice reaches both listeners; during it, leaving removes itself. The second
    // reaches only after, so a removal mid-notice does not skip the listener behind it.
    TPlatform::NotifyTextureRefresh();
    TPlatform::NotifyTextureRefresh();
    EXPECT_EQ(leaving.calls, 1);
    EXPECT_EQ(after.calls, 2);
    TPlatform::OrphanTextureRefreshListener(&after);
}

TEST_F(TextureTest, DrawCornersAndCoordinatesOfASourceRectangle) {
    auto t = TTexture::Create(64, 32);
    ASSERT_TRUE(t);
    // With scale 2 and centre (16,8), the top-left corner is 100-16*2=68, 50-8*2=34. The 32x16
    // source rectangle then spans 64x32, so the far corner is (132,66).
    stDrawParams params(TVec2(100, 50), 1.0f, 2.0f);
    params.mSourceRect = TRect(16, 8, 48, 24);
    params.mCenter = TVec2(16, 8);
    TVec2 corners[4], uv0, uv1;
    t->GetDrawCorners(params, corners, uv0, uv1);
    EXPECT_EQ(corners[0], TVec2(68, 34));
    EXPECT_EQ(corners[2], TVec2(132, 66));
    // Texture coordinates divide the source edges by the 64x32 size: 16/64 and 8/32 give 0.25,
    // while 48/64 and 24/32 give 0.75.
    EXPECT_EQ(uv0, TVec2(0.25f, 0.25f));
    EXPECT_EQ(uv1, TVec2(0.75f, 0.75f));
    // An empty rectangle is the whole texture.
    t->GetDrawCorners(stDrawParams(TVec2(0, 0), 1.0f, 1.0f), corners, uv0, uv1);
    EXPECT_EQ(corners[2], TVec2(64, 32));
    EXPECT_EQ(uv1, TVec2(1, 1));
}

// A texture that may go unfiltered where it is drawn texel for pixel gives the pixels of one that
// filters in every kind of draw: unfiltered only on whole pixels at its own size, filtering again
// wherever a pixel takes parts of several texels (a checkerboard shows any mix-up at once).
TEST_F(TextureTest, UnfilteredWhenAlignedDrawsTheSamePixelsAsFiltering) {
    // Neighbouring texels alternate black and white, so any blending of two texels turns grey and
    // fails the comparison.
    auto checker = [](unsigned x, unsigned y) { return (x + y) % 2 ? Argb(255, 255, 255, 255) : Argb(255, 0, 0, 0); };
    auto filtered = MakeTexture(16, 8, checker);
    auto aligned = MakeTexture(16, 8, checker);
    ASSERT_TRUE(filtered && aligned);
    aligned->SetUnfilteredWhenAligned(true);
    struct Case {
        const char* name;
        TMat3 place;
        SDL_ScaleMode mode;  // the aligned texture's after the draw
    };
    // Only the whole-pixel translations at unit scale may go nearest; fractional offsets, scaling,
    // rotation and flipping all need linear.
    const Case cases[] = {
        {"whole pixels", TMat3::Translation(10, 10), SDL_ScaleModeNearest},
        {"half a pixel off", TMat3::Translation(10.5f, 10.25f), SDL_ScaleModeLinear},
        {"again on whole pixels", TMat3::Translation(31, 7), SDL_ScaleModeNearest},
        {"scaled", TMat3::Scale(1.5f) * TMat3::Translation(10, 10), SDL_ScaleModeLinear},
        {"turned", TMat3::GetRotation(0.5f) * TMat3::Translation(30, 20), SDL_ScaleModeLinear},
        {"flipped", TMat3::Scale(-1.0f, 1.0f) * TMat3::Translation(40, 10), SDL_ScaleModeLinear},
    };
    // Each draw gets a fresh 64x48 target cleared to transparent, so the two textures' results
    // start from the same pixels.
    auto target = [&](const std::shared_ptr<TTexture>& texture, const TMat3& place) {
        auto t = TTexture::Create(64, 48);
        if (!t) return t;
        renderer->FillRect(TURect(0, 0, 64, 48), TColor(0, 0, 0, 0), t);
        renderer->BeginRenderTarget(t);
        stDrawParams params;
        params.mMatrix = place;
        texture->DrawSprite(params);
        renderer->EndRenderTarget();
        return t;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto expected = target(filtered, c.place);
        auto drawn = target(aligned, c.place);
        ASSERT_TRUE(expected && drawn);
        // Starts at a mode no case expects, so a call that leaves it unwritten fails the check.
        // SDL returns 0 on success.
        SDL_ScaleMode mode = SDL_ScaleModeBest;
        ASSERT_EQ(SDL_GetTextureScaleMode(aligned->GetSDLTexture(), &mode), 0);
        EXPECT_EQ(mode, c.mode);
        int differing = 0;
        for (unsigned y = 0; y < 48; ++y)
            for (unsigned x = 0; x < 64; ++x)
                if (!Near(PixelOf(*drawn, x, y), PixelOf(*expected, x, y), 1)) ++differing;
        EXPECT_EQ(differing, 0);
    }
    // A texture that never asked filters wherever it lands.
    SDL_ScaleMode mode = SDL_ScaleModeBest;
    ASSERT_EQ(SDL_GetTextureScaleMode(filtered->GetSDLTexture(), &mode), 0);
    EXPECT_EQ(mode, SDL_ScaleModeLinear);
}

} // namespace
