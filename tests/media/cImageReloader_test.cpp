/*
 * Tests that cImageReloader, adopted as the platform's texture refresh listener, refills
 * registered textures with their saved pixels after a simulated device loss. MakePatterned fills
 * textures with a pattern built from position and seed, and CountMismatches checks them. A count
 * of w*h mismatches means the texture was not refilled. SetUp initialises the graphics layer
 * before adopting the reloader, and TearDown orphans it so that no listener outlives the fixture.
 */
#include "media/cImageReloader.h"

#include "framework/KorvendExec.h"
#include "framework/TPlatform.h"
#include "framework/TRenderer.h"
#include "framework/TTexture.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using GX50::TTexture;

// The low byte is the seed, so textures made with different seeds from 1 to 255 never match one
// another.
uint32_t PatternPixel(unsigned x, unsigned y, uint32_t seed) {
    return 0xFF000000u | ((x * 37 + seed) & 0xFF) << 16 | ((y * 53 + seed) & 0xFF) << 8 | (seed & 0xFF);
}

std::shared_ptr<TTexture> MakePatterned(unsigned w, unsigned h, uint32_t seed) {
    std::shared_ptr<TTexture> texture = TTexture::Create(w, h);
    if (!texture) return nullptr;
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    if (!texture->Lock(TTexture::kLockWrite, &pixels, &pitch)) return nullptr;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) pixels[y * pitch + x] = PatternPixel(x, y, seed);
    texture->Unlock();
    return texture;
}

// Mismatching pixels of the texture's top-left w x h against the pattern.
int CountMismatches(TTexture& texture, unsigned w, unsigned h, uint32_t seed) {
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    // -1 reports a failed lock, which no real count can equal.
    if (!texture.Lock(TTexture::kLockRead, &pixels, &pitch)) return -1;
    int bad = 0;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) bad += pixels[y * pitch + x] != PatternPixel(x, y, seed);
    texture.Unlock();
    return bad;
}

class cImageReloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kvGXInit());
        GX50::TPlatform::AdoptTextureRefreshListener(&mReloader);
    }
    void TearDown() override { GX50::TPlatform::OrphanTextureRefreshListener(&mReloader); }

    void LoseDevice() { GX50::TRenderer::GetInstance()->SimulateDeviceLoss(); }

    cImageReloader mReloader;
};

} // namespace

TEST_F(cImageReloaderTest, RefillsRegisteredTexturesAfterDeviceLoss) {
    std::shared_ptr<TTexture> kept = MakePatterned(13, 7, 1);
    std::shared_ptr<TTexture> twice = MakePatterned(5, 5, 2);
    std::shared_ptr<TTexture> unregistered = MakePatterned(4, 4, 3);
    std::shared_ptr<TTexture> dropped = MakePatterned(4, 4, 4);
    std::shared_ptr<TTexture> neverCopied = MakePatterned(4, 4, 5);
    std::shared_ptr<TTexture> emptyOwner;
    ASSERT_TRUE(kept && twice && unregistered && dropped && neverCopied);

    // There are seven registrations, including a duplicate for twice. Removing unregistered and
    // the unknown key leaves 6, so a duplicate registration keeps its own entry.
    mReloader.Register(0, &kept, true, false);
    mReloader.Register(0, &twice, true, false);
    mReloader.Register(0, &twice, true, false);
    mReloader.Register(0, &unregistered, true, false);
    mReloader.Register(0, &dropped, true, true);
    mReloader.Register(1, &neverCopied, true, false);
    mReloader.Register(0, &emptyOwner, true, false);
    mReloader.Unregister(&unregistered);
    int never = 0;
    mReloader.Unregister(reinterpret_cast<cImageReloader::TTextureKey>(&never));
    EXPECT_EQ(mReloader.GetEntryCount(), 6u);

    LoseDevice();

    EXPECT_EQ(CountMismatches(*kept, 13, 7, 1), 0);
    EXPECT_EQ(CountMismatches(*twice, 5, 5, 2), 0);
    // Not registered, or registered without a copy: left as the device recreated it.
    EXPECT_EQ(CountMismatches(*unregistered, 4, 4, 3), 16);
    EXPECT_EQ(CountMismatches(*neverCopied, 4, 4, 5), 16);
    // The entry registered with a true last argument has its owner reset to null. emptyOwner was
    // null from the start and stays null.
    EXPECT_EQ(dropped, nullptr);
    EXPECT_EQ(emptyOwner, nullptr);
}

TEST_F(cImageReloaderTest, OwnerThatReplacedItsTextureGetsTheOldCopy) {
    std::shared_ptr<TTexture> owner = MakePatterned(6, 6, 7);
    ASSERT_TRUE(owner);
    mReloader.Register(0, &owner, true, false);
    // The owner now holds a blank texture. The reloader fills it from the copy taken at
    // registration, so entries follow the owner pointer, not the texture it held then.
    owner = TTexture::Create(6, 6);
    ASSERT_TRUE(owner);
    LoseDevice();
    EXPECT_EQ(CountMismatches(*owner, 6, 6, 7), 0);

    // A replacement of another size gets the part both share, and nothing is written past it.
    owner = TTexture::Create(3, 9);
    ASSERT_TRUE(owner);
    LoseDevice();
    // The 3x9 replacement against the 6x6 copy shares 3 columns by 6 rows, so only that area is
    // compared.
    EXPECT_EQ(CountMismatches(*owner, 3, 6, 7), 0);
    mReloader.Unregister(&owner);
    EXPECT_EQ(mReloader.GetEntryCount(), 0u);
}

// A reloader that is not adopted, and an empty one, take the notice without effect.
TEST(cImageReloader, RefreshWithoutEntriesOrTexturesIsHarmless) {
    cImageReloader reloader;
    // Returns true with no entries, with an owner that holds null, and with a null owner pointer.
    // Both of those still count as entries until they are unregistered.
    EXPECT_TRUE(reloader.OnTextureRefresh());
    std::shared_ptr<TTexture> none;
    reloader.Register(0, &none, true, false);
    reloader.Register(0, nullptr, true, false);
    EXPECT_TRUE(reloader.OnTextureRefresh());
    EXPECT_EQ(reloader.GetEntryCount(), 2u);
    reloader.Unregister(&none);
    reloader.Unregister(nullptr);
    EXPECT_EQ(reloader.GetEntryCount(), 0u);
}
