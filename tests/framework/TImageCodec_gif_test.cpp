#include "DisplayFixture.h"
#include "framework/TImageCodec.h"
#include "framework/TTexture.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using GX50::TImageCodec;

namespace {

std::string Hostile(const char* name) { return TestEnv::ReadFile(TestEnv::DataDir() + "/hostile/" + name); }

// A GIF written by giflib's encoder.
class GifWriter {
public:
    GifWriter() {
        int error = 0;
        mGif = EGifOpen(&mBytes, Write, &error);
        EXPECT_NE(mGif, nullptr) << GifErrorString(error);
        if (mGif) EGifSetGifVersion(mGif, true);
    }
    ~GifWriter() {
        if (mGif) EGifCloseFile(mGif, nullptr);
    }
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // colours: 0xRRGGBB, a power of two of them; none for a screen without a global table.
    void Screen(int width, int height, const std::vector<uint32_t>& colours) {
        ColorMapObject* map = Map(colours);
        EXPECT_EQ(EGifPutScreenDesc(mGif, width, height, 8, 0, map), GIF_OK);
        GifFreeMapObject(map);
    }
    void Control(int transparent, int delay = 0) {
        GraphicsControlBlock gcb{DISPOSE_BACKGROUND, false, delay, transparent};
        GifByteType block[4];
        EGifGCBToExtension(&gcb, block);
        EXPECT_EQ(EGifPutExtension(mGif, GRAPHICS_EXT_FUNC_CODE, 4, block), GIF_OK);
    }
    void Loop() {
        EXPECT_EQ(EGifPutExtensionLeader(mGif, APPLICATION_EXT_FUNC_CODE), GIF_OK);
        EXPECT_EQ(EGifPutExtensionBlock(mGif, 11, "NETSCAPE2.0"), GIF_OK);
        EXPECT_EQ(EGifPutExtensionBlock(mGif, 3, "\x01\x00\x00"), GIF_OK);
        EXPECT_EQ(EGifPutExtensionTrailer(mGif), GIF_OK);
    }
    void Comment(const char* text) { EXPECT_EQ(EGifPutComment(mGif, text), GIF_OK); }
    // indexes: width x height, top row first; written in the file's row order.
    void Image(int left, int top, int width, int height, const std::vector<uint8_t>& indexes, bool interlace = false,
               const std::vector<uint32_t>& localColours = {}) {
        ColorMapObject* map = Map(localColours);
        EXPECT_EQ(EGifPutImageDesc(mGif, left, top, width, height, interlace, map), GIF_OK);
        GifFreeMapObject(map);
        std::vector<int> rows;
        if (interlace) {
            for (int y = 0; y < height; y += 8) rows.push_back(y);
            for (int y = 4; y < height; y += 8) rows.push_back(y);
            for (int y = 2; y < height; y += 4) rows.push_back(y);
            for (int y = 1; y < height; y += 2) rows.push_back(y);
        } else {
            for (int y = 0; y < height; ++y) rows.push_back(y);
        }
        for (int y : rows) {
            std::vector<GifPixelType> row(indexes.begin() + y * width, indexes.begin() + (y + 1) * width);
            EXPECT_EQ(EGifPutLine(mGif, row.data(), width), GIF_OK);
        }
    }
    std::string Finish() {
        EXPECT_EQ(EGifCloseFile(mGif, nullptr), GIF_OK);
        mGif = nullptr;
        return mBytes;
    }

private:
    static int Write(GifFileType* gif, const GifByteType* data, int count) {
        static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), size_t(count));
        return count;
    }
    static ColorMapObject* Map(const std::vector<uint32_t>& colours) {
        if (colours.empty()) return nullptr;
        std::vector<GifColorType> entries;
        for (uint32_t c : colours) entries.push_back({uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        return GifMakeMapObject(int(entries.size()), entries.data());
    }

    std::string mBytes;
    GifFileType* mGif = nullptr;
};

std::vector<uint8_t> Noise(size_t count, unsigned colours, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> out(count);
    for (uint8_t& v : out) v = uint8_t(random() % colours);
    return out;
}

std::vector<uint32_t> Colours(unsigned count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint32_t> out(count);
    for (uint32_t& c : out) c = random() & 0xFFFFFFu;
    return out;
}

// The pixels of an ARGB8888 surface, row after row; the surface is freed.
std::vector<uint32_t> TakePixels(SDL_Surface* surface, int& width, int& height) {
    width = height = -1;
    std::vector<uint32_t> out;
    if (!surface) return out;
    EXPECT_EQ(surface->format->format, uint32_t(SDL_PIXELFORMAT_ARGB8888));
    width = surface->w;
    height = surface->h;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
        out.insert(out.end(), row, row + surface->w);
    }
    SDL_FreeSurface(surface);
    return out;
}

// The picture SDL_image's GIF reader makes of the bytes, as the engine took it before.
SDL_Surface* SdlImageDecode(const std::string& bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* loaded = IMG_LoadGIF_RW(rw);
    SDL_RWclose(rw);
    if (!loaded) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return argb;
}

// Fully transparent pixels are the same whatever colour they keep.
bool SamePixel(uint32_t a, uint32_t b) { return a == b || ((a >> 24) == 0 && (b >> 24) == 0); }

// The test's palettes: black, red, green, blue; and a duplicate of red.
const std::vector<uint32_t> kFour = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
const std::vector<uint32_t> kDuplicateRed = {0x000000, 0xFF0000, 0x00FF00, 0xFF0000};

std::string TwoColour() {
    GifWriter w;
    w.Screen(9, 7, {0x102030, 0xF0E0D0});
    w.Image(0, 0, 9, 7, Noise(63, 2, 1));
    return w.Finish();
}

std::string Interlaced(int width, int height, bool interlace) {
    GifWriter w;
    w.Screen(width, height, kFour);
    std::vector<uint8_t> rows(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) rows[size_t(y) * width + x] = uint8_t((y + x / 3) % 4);
    w.Image(0, 0, width, height, rows, interlace);
    return w.Finish();
}

std::string Transparent() {
    GifWriter w;
    w.Screen(8, 6, kDuplicateRed);
    w.Control(1);
    w.Image(0, 0, 8, 6, Noise(48, 4, 2));
    return w.Finish();
}

std::string Animation() {
    GifWriter w;
    w.Screen(12, 10, kFour);
    w.Loop();
    w.Control(-1, 10);
    w.Image(0, 0, 12, 10, Noise(120, 4, 3));
    w.Control(0, 10);
    w.Image(2, 2, 5, 4, Noise(20, 4, 4));
    w.Control(2, 10);
    w.Image(0, 0, 12, 10, Noise(120, 4, 5), false, Colours(4, 6));
    return w.Finish();
}

std::string Noise256() {
    GifWriter w;
    w.Screen(61, 47, Colours(256, 7));
    w.Image(0, 0, 61, 47, Noise(61 * 47, 256, 8));
    return w.Finish();
}

std::string SmallImageAtAnOffset() {
    GifWriter w;
    w.Screen(40, 30, kFour);
    w.Comment("an image smaller than its screen");
    w.Image(7, 11, 13, 5, Noise(65, 8, 9), false, Colours(8, 10));
    return w.Finish();
}

// Later control blocks without a transparent index leave the first one's in force.
std::string TransparentThenOpaqueControl() {
    GifWriter w;
    w.Screen(6, 5, kFour);
    w.Control(2);
    w.Control(-1);
    w.Image(0, 0, 6, 5, Noise(30, 4, 11));
    return w.Finish();
}

// Four colours in a picture whose global table is cut to the first two: indexes past it.
std::string PastTheTable() {
    GifWriter w;
    w.Screen(5, 4, kFour);
    w.Image(0, 0, 5, 4, Noise(20, 4, 12));
    std::string bytes = w.Finish();
    bytes[10] = char(0x80 | (bytes[10] & 0x70));  // a table of two colours
    return bytes.erase(13 + 6, 6);
}

// The same without the global table (nor a local one).
std::string NoColourTable() {
    GifWriter w;
    w.Screen(5, 4, kFour);
    w.Image(0, 0, 5, 4, Noise(20, 4, 13));
    std::string bytes = w.Finish();
    bytes[10] = char(bytes[10] & 0x7F);
    return bytes.erase(13, 12);
}

TEST(TImageCodecGif, DecodesRealGifsAsSdlImageDid) {
    const struct {
        const char* what;
        std::string bytes;
        int width, height;
    } cases[] = {
        {"interlaced", Interlaced(11, 13, true), 11, 13},
        {"transparent index", Transparent(), 8, 6},
        {"animation: the first frame", Animation(), 12, 10},
        {"two colours", TwoColour(), 9, 7},
        {"256 colours of noise", Noise256(), 61, 47},
        {"first image smaller than the screen, at an offset, with its own table", SmallImageAtAnOffset(), 13, 5},
        {"a transparent index, then a control block without one", TransparentThenOpaqueControl(), 6, 5},
        {"indexes past the colour table", PastTheTable(), 5, 4},
        {"no colour table", NoColourTable(), 5, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.empty());
        int sdlWidth = 0, sdlHeight = 0;
        const std::vector<uint32_t> expected = TakePixels(SdlImageDecode(c.bytes), sdlWidth, sdlHeight);
        ASSERT_EQ(sdlWidth, c.width) << IMG_GetError();
        ASSERT_EQ(sdlHeight, c.height);
        // Under any name but ".tga" the bytes tell a GIF.
        for (const char* ext : {"gif", "GIF", "png", "jpg", "bmp", ""}) {
            SCOPED_TRACE(ext);
            int width = 0, height = 0;
            const std::vector<uint32_t> got = TakePixels(TImageCodec::Decode(c.bytes, ext), width, height);
            ASSERT_EQ(width, c.width) << SDL_GetError();
            ASSERT_EQ(height, c.height);
            size_t differ = 0, transparent = 0;
            for (size_t i = 0; i < got.size(); ++i) {
                if (!SamePixel(got[i], expected[i]) && differ++ == 0)
                    ADD_FAILURE() << "first difference at (" << i % size_t(width) << ", " << i / size_t(width)
                                  << "): " << std::hex << got[i] << " for " << expected[i];
                transparent += (got[i] >> 24) == 0;
            }
            EXPECT_EQ(differ, 0u);
            if (std::string(c.what).find("transparent") != std::string::npos) {
                EXPECT_GT(transparent, 0u);
            }
        }
    }
}

// Rows come in display order whatever the height, the short pictures whose later passes hold
// no row or one included (SDL_image's reader left rows of those blank).
TEST(TImageCodecGif, InterlacedRowsComeInDisplayOrder) {
    for (int height = 1; height <= 17; ++height) {
        SCOPED_TRACE(height);
        int width = 0, rows = 0;
        const std::vector<uint32_t> interlaced =
            TakePixels(TImageCodec::Decode(Interlaced(4, height, true), "gif"), width, rows);
        ASSERT_EQ(rows, height) << SDL_GetError();
        const std::vector<uint32_t> straight =
            TakePixels(TImageCodec::Decode(Interlaced(4, height, false), "gif"), width, rows);
        ASSERT_EQ(rows, height) << SDL_GetError();
        EXPECT_EQ(interlaced, straight);
        // Row y starts with colour (y mod 4): black, red, green, blue.
        for (int y = 0; y < height; ++y)
            EXPECT_EQ(interlaced[size_t(y) * 4], 0xFF000000u | kFour[size_t(y % 4)]) << "row " << y;
    }
}

// Damaged code streams that made SDL_image's GIF reader write out of bounds (its trace through
// the code table pushes without end on a table that loops): 80 bytes found by fuzzing; two
// codes naming each other as prefix in a 64 x 64 picture; three codes in a ring, eight-bit
// codes in an interlaced image with its own table behind a comment and a control block, in a
// GIF87a file. The bytes tell a GIF under any name; a ".tga" name makes them a TGA, refused.
TEST(TImageCodecGif, DamagedCodeStreamsAreRefusedUnderEveryName) {
    const char* const files[] = {"gif-lzw-stack-overrun-80-bytes.gif", "gif-lzw-two-codes-in-a-cycle.gif",
                                 "gif-lzw-three-codes-in-a-ring.gif"};
    for (const char* file : files) {
        const std::string bytes = Hostile(file);
        ASSERT_FALSE(bytes.empty()) << file;
        for (const char* ext : {"gif", "png", "jpg", "bmp", "tga"}) {
            SCOPED_TRACE(std::string(file) + " as ." + ext);
            SDL_ClearError();
            EXPECT_EQ(TImageCodec::Decode(bytes, ext), nullptr);
            if (std::string(ext) != "tga") {
                EXPECT_NE(std::string(SDL_GetError()).find("GIF not decoded: "), std::string::npos) << SDL_GetError();
            }
        }
    }
}

class TImageCodecGifTexture : public DisplayTest::Fixture {};

// A texture refused by giflib names the file and giflib's reason in one line.
TEST_F(TImageCodecGifTexture, RefusalIsLoggedWithTheDecodersReason) {
    const std::string bytes = Hostile("gif-lzw-two-codes-in-a-cycle.gif");
    for (const char* file : {"cycle.gif", "cycle.png"}) {
        SCOPED_TRACE(file);
        TestEnv::WriteFile(TestEnv::UserDir() + "/" + file, bytes);
        const std::string name = std::string("user:") + file;
        LogCapture log;
        EXPECT_EQ(GX50::TTexture::Get(name), nullptr);
        EXPECT_TRUE(log.Contains(name + ": image does not decode: GIF not decoded: " +
                                 GifErrorString(D_GIF_ERR_IMAGE_DEFECT)));
        EXPECT_EQ(log.Lines().size(), 1u);
    }
}

} // namespace
