/*
 * Checks how cTextureAtlas turns an image path into a sheet path and a rectangle. A lookup reads
 * the atlas.xml in the path's folder and matches the file name against the ids written there. On a
 * hit it rewrites the path to that entry's source in the same folder and fills four ints; on a
 * miss it leaves both path and rectangle as they were. Folders are read on first lookup and kept
 * until Clear, a folder without the file is probed again on later lookups, and a rejected file
 * logs its own path.
 */
#include "media/cTextureAtlas.h"

#include "framework/KorvendExec.h"
#include "framework/TTexture.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

namespace {

using Rect = std::array<int, 4>;

// One lookup and what must hold after it; a miss must leave resolved equal to path and rect equal
// to kUntouched.
struct LookupCase {
    const char* path;
    bool hit;
    const char* resolved;  // path afterwards
    Rect rect;             // rect afterwards
};

// Values differ in every slot, so any write to the rectangle shows as a mismatch, even a write to
// only one of the four ints.
const Rect kUntouched = {-1, -2, -3, -4};

} // namespace

TEST(cTextureAtlas, LookupResolvesEachFolderToItsOwnAtlas) {
    // Each f1 hit resolves to f1's own sheet and each f2 hit to f2's, so one atlas keeps its
    // folders apart.
    const LookupCase cases[] = {
        {"media/atlas/f1/a.png", true, "media/atlas/f1/sheet.png", {0, 0, 16, 8}},
        {"media/atlas/f1/b.png", true, "media/atlas/f1/sheet.png", {16, 0, 20, 4}},
        {"media/atlas/f2/a.png", true, "media/atlas/f2/other.png", {3, 5, 13, 25}},
        {"media/atlas/f1/defaults.png", true, "media/atlas/f1/sheet.png", {0, 0, 0, 0}},
        // ids are compared as written: no separator or case folding
        {"media/atlas/f1/sub\\c.png", true, "media/atlas/f1/sheet.png", {20, 0, 22, 2}},
        {"media/atlas/f1/sub/c.png", false, "media/atlas/f1/sub/c.png", kUntouched},
        {"media/atlas/f1/A.png", false, "media/atlas/f1/A.png", kUntouched},
        {"media/atlas/f1/missing.png", false, "media/atlas/f1/missing.png", kUntouched},
        // a folder without an atlas
        {"media/atlas/plain/a.png", false, "media/atlas/plain/a.png", kUntouched},
    };
    // One atlas serves every case, so f1's file is read on its first lookup and served from memory
    // after; the final entry count depends on that.
    cTextureAtlas atlas;
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.path);
        std::string path = c.path;
        Rect rect = kUntouched;
        EXPECT_EQ(atlas.Lookup(path, rect.data()), c.hit);
        EXPECT_EQ(path, c.resolved);
        EXPECT_EQ(rect, c.rect);
    }
    // Each folder was read once: f1 has four entries, f2 one.
    EXPECT_EQ(atlas.GetEntries().size(), 5u);
}

TEST(cTextureAtlas, BadAtlasFilesAreMissesAndLogged) {
    cTextureAtlas atlas;
    // Both folders hold an atlas.xml that the atlas rejects; a rejection must add no entries and
    // must log that file's path.
    for (const char* folder : {"media/atlas/noroot/", "media/atlas/broken/"}) {
        SCOPED_TRACE(folder);
        // A fresh capture per folder, so the log check sees only that folder's lines.
        LogCapture log;
        std::string path = std::string(folder) + "a.png";
        Rect rect = kUntouched;
        EXPECT_FALSE(atlas.Lookup(path, rect.data()));
        EXPECT_EQ(path, std::string(folder) + "a.png");
        EXPECT_EQ(rect, kUntouched);
        EXPECT_TRUE(log.Contains(std::string(folder) + "atlas.xml"));
    }
    EXPECT_TRUE(atlas.GetEntries().empty());
    // A folder with no atlas.xml at all makes LoadFolder report false.
    EXPECT_FALSE(atlas.LoadFolder("media/atlas/plain/"));
}

TEST(cTextureAtlas, FoldersAreReadOnceUntilClearedAndProbedUntilReadable) {
    const std::string dir = TestEnv::UserDir() + "/atlas_reload";
    // Removing any file left in the user folder makes the first lookup a miss.
    std::filesystem::remove(dir + "/atlas.xml");
    cTextureAtlas atlas;
    std::string path = "user:atlas_reload/a.png";
    Rect rect = kUntouched;

    // No atlas yet: a miss, and the folder is not remembered as read.
    EXPECT_FALSE(atlas.Lookup(path, rect.data()));

    // Written after the miss; the lookup finds it only because a folder without a file was not
    // marked as read.
    TestEnv::WriteFile(dir + "/atlas.xml", "<root><i id=\"a.png\" source=\"s1.png\" x=\"1\" y=\"2\" w=\"3\" h=\"4\"/></root>");
    ASSERT_TRUE(atlas.Lookup(path, rect.data()));
    EXPECT_EQ(path, "user:atlas_reload/s1.png");
    // x=1, y=2, w=3, h=4 come back as {1, 2, 4, 6}: the third and fourth values are x + w and y +
    // h.
    EXPECT_EQ(rect, (Rect{1, 2, 4, 6}));

    // A changed file is not seen while the folder is loaded...
    TestEnv::WriteFile(dir + "/atlas.xml", "<root><i id=\"a.png\" source=\"s2.png\" x=\"5\" y=\"6\" w=\"7\" h=\"8\"/></root>");
    // The previous lookup rewrote path to the sheet, so it is reset to the image name before each
    // lookup.
    path = "user:atlas_reload/a.png";
    ASSERT_TRUE(atlas.Lookup(path, rect.data()));
    EXPECT_EQ(path, "user:atlas_reload/s1.png");

    // ...and is read again after Clear.
    atlas.Clear();
    // Clear drops every entry and forgets which folders were read, so the next lookup rereads the
    // changed file.
    EXPECT_TRUE(atlas.GetEntries().empty());
    path = "user:atlas_reload/a.png";
    ASSERT_TRUE(atlas.Lookup(path, rect.data()));
    EXPECT_EQ(path, "user:atlas_reload/s2.png");
    EXPECT_EQ(rect, (Rect{5, 6, 12, 14}));
}

TEST(cTextureAtlas, HugeRectanglesDoNotOverflow) {
    const std::string dir = TestEnv::UserDir() + "/atlas_huge";
    TestEnv::WriteFile(dir + "/atlas.xml",
                       "<root><i id=\"a.png\" source=\"s.png\" x=\"2147483000\" y=\"0\" w=\"2147483000\" h=\"1\"/></root>");
    cTextureAtlas atlas;
    std::string path = "user:atlas_huge/a.png";
    Rect rect = kUntouched;
    ASSERT_TRUE(atlas.Lookup(path, rect.data()));
    // 2147483000 + 2147483000 is past the int range; the right edge saturates at INT_MAX instead
    // of wrapping.
    EXPECT_EQ(rect[2], 2147483647);
}

// The rectangle a lookup answers cuts exactly the packed image out of the atlas texture.
TEST(cTextureAtlas, LookupCutsThePackedImageOutOfTheAtlasTexture) {
    // TTexture::Get below needs the graphics layer started.
    ASSERT_TRUE(kvGXInit());
    // An 8x4 sheet: image "left" fills x 0..3 with red, image "right" x 4..7 with a gradient.
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(sheet, nullptr);
    // Left half opaque red; right half green rising by 60 per column from x = 4 and blue by 60 per
    // row, so (6, 3) gives 0xFF0078B4.
    auto expected = [](int x, int y) -> uint32_t {
        return x < 4 ? 0xFFFF0000u : 0xFF000000u | static_cast<uint32_t>((x - 4) * 60) << 8 | static_cast<uint32_t>(y * 60);
    };
    // SDL's pitch counts bytes, hence the division by four for 32-bit texels.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            static_cast<uint32_t*>(sheet->pixels)[y * sheet->pitch / 4 + x] = expected(x, y);
    const std::string dir = TestEnv::UserDir() + "/atlas_pixels";
    TestEnv::WriteFile(dir + "/atlas.xml",
                       "<root><i id=\"left.png\" source=\"sheet.bmp\" x=\"0\" y=\"0\" w=\"4\" h=\"4\"/>"
                       "<i id=\"right.png\" source=\"sheet.bmp\" x=\"4\" y=\"0\" w=\"4\" h=\"4\"/></root>");
    ASSERT_EQ(SDL_SaveBMP(sheet, (dir + "/sheet.bmp").c_str()), 0);
    SDL_FreeSurface(sheet);

    cTextureAtlas atlas;
    for (const char* name : {"left.png", "right.png"}) {
        SCOPED_TRACE(name);
        std::string path = std::string("user:atlas_pixels/") + name;
        Rect rect = kUntouched;
        ASSERT_TRUE(atlas.Lookup(path, rect.data()));
        // The lookup rewrote path to user:atlas_pixels/sheet.bmp, so this loads the whole sheet.
        std::shared_ptr<GX50::TTexture> texture = GX50::TTexture::Get(path);
        ASSERT_NE(texture, nullptr);
        uint32_t* pixels = nullptr;
        unsigned pitch = 0;
        ASSERT_TRUE(texture->Lock(GX50::TTexture::kLockRead, &pixels, &pitch));
        // sx is where the image starts in the sheet and x - rect[0] the column inside the image; a
        // rectangle off by one column compares against shifted colours and fails.
        int sx = name[0] == 'l' ? 0 : 4;
        for (int y = rect[1]; y < rect[3]; ++y)
            for (int x = rect[0]; x < rect[2]; ++x)
                EXPECT_EQ(pixels[y * pitch + x], expected(sx + x - rect[0], y)) << x << "," << y;
        texture->Unlock();
    }
}
