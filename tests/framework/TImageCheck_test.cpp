#include "framework/TCursorFile.h"
#include "framework/TImageCheck.h"
#include "framework/TImageCodec.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using GX50::TCursorFile;
using GX50::TImageCheck;
using GX50::TImageCodec;

namespace {

std::string Encoded(bool jpeg, unsigned width = 16, unsigned height = 8) {
    std::vector<uint32_t> pixels(size_t(width) * height, 0xFF336699u);
    std::string out;
    const bool ok = jpeg ? TImageCodec::EncodeJpeg(pixels.data(), width, height, width, 0.9f, out)
                         : TImageCodec::EncodePng(pixels.data(), width, height, width, out);
    EXPECT_TRUE(ok);
    return out;
}

void PutBe(std::string& s, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) s[at + size_t(i)] = char(value >> (8 * (bytes - 1 - i)));
}
void PutLe(std::string& s, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) s[at + size_t(i)] = char(value >> (8 * i));
}

// Offset of a JPEG's frame header (the SOF0 marker).
size_t FrameOffset(const std::string& jpeg) { return jpeg.find("\xFF\xC0"); }

std::string Hostile(const char* name) { return TestEnv::ReadFile(TestEnv::DataDir() + "/hostile/" + name); }

TEST(TImageCheck, RefusesWhatADecoderWouldTrustAndPassesRealPictures) {
    const std::string png = Encoded(false);
    const std::string jpeg = Encoded(true);
    ASSERT_NE(FrameOffset(jpeg), std::string::npos);

    std::string wide = png;  // IHDR width
    PutBe(wide, 16, 20000, 4);
    std::string starved = png;  // within the limit, but far more pixels than the data holds
    PutBe(starved, 16, 16000, 4);
    PutBe(starved, 20, 16000, 4);
    std::string cutChunk = png.substr(0, png.size() - 20);
    std::string tallJpeg = jpeg;
    PutBe(tallJpeg, FrameOffset(jpeg) + 5, 30000, 2);
    std::string longSegment = jpeg;
    PutBe(longSegment, 4, 0xFFF0, 2);  // the APP0 segment after the start marker
    std::string gif = "GIF89a" + std::string(20, '\0');
    PutLe(gif, 6, 17000, 2);
    std::string bmp = "BM" + std::string(60, '\0');
    PutLe(bmp, 18, 100, 4);
    PutLe(bmp, 22, uint32_t(-20000), 4);  // top-down rows: a negative height
    std::string tga(40, '\0');
    PutLe(tga, 12, 40000, 2);

    const struct {
        const char* what;
        std::string bytes;
        const char* ext;
        const char* why;  // null: passes
    } cases[] = {
        {"real PNG", png, "png", nullptr},
        {"real JPEG", jpeg, "jpg", nullptr},
        {"unknown bytes", "whatever this is", "png", nullptr},
        {"reproducer", Hostile("image-data-chunk-overclaim.png"), "png",
         "chunk \"IDAT\" claims 1191182586 bytes, 262 are there"},
        {"PNG too wide", wide, "png", "declared size 20000x8 is beyond 16384x16384"},
        {"PNG pixels beyond its data", starved, "png", "cannot hold 16000x16000 pixels"},
        {"PNG cut inside a chunk", cutChunk, "png", "claims"},
        {"JPEG too tall", tallJpeg, "jpg", "declared size 16x30000 is beyond"},
        {"JPEG segment past the end", longSegment, "jpg", "claims 65520 bytes"},
        {"GIF too wide", gif, "gif", "declared size 17000x0"},
        {"BMP too tall", bmp, "bmp", "declared size 100x20000"},
        {"TGA too wide", tga, "tga", "declared size 40000x0"},
        {"TGA header under another name", tga, "png", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_EQ(TImageCheck::Check(c.bytes.data(), c.bytes.size(), c.ext, why), c.why == nullptr);
        if (c.why) {
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
            // The decoder is never reached: the refusal is the error it reports.
            EXPECT_EQ(TImageCodec::Decode(c.bytes, c.ext), nullptr);
            EXPECT_NE(std::string(SDL_GetError()).find(why), std::string::npos) << SDL_GetError();
        }
    }
    SDL_Surface* surface = TImageCodec::Decode(png, "png");
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->w, 16);
    SDL_FreeSurface(surface);
}

TEST(TImageCheck, CursorPicturesAreCheckedBeforeDecoding) {
    LogCapture log;
    GX50::TCursorAnimation animation;
    EXPECT_FALSE(TCursorFile::Load("hostile/cursor-image-data-chunk-overclaim.cur", animation));
    EXPECT_TRUE(log.Contains("hostile/cursor-image-data-chunk-overclaim.cur: cursor file not loaded: PNG picture "
                             "refused: chunk \"IDAT\" claims 1191182586 bytes"));
}

} // namespace
