#include "DisplayFixture.h"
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

// A row of the check's tables: bytes that pass (why null), or are refused with why in the reason.
struct CheckRow {
    const char* what;
    std::string bytes;
    const char* ext;
    const char* why;
};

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

std::string Le16(unsigned value) { return {char(value & 0xFF), char(value >> 8)}; }

// A GIF's header with a screen of width x height and a global table of four colours: black,
// red, green, blue.
std::string GifHeader(unsigned width, unsigned height) {
    return "GIF89a" + Le16(width) + Le16(height) + std::string("\x81\0\0", 3) +
           std::string("\0\0\0\xFF\0\0\0\xFF\0\0\0\xFF", 12);
}
// An image descriptor at (0, 0); flags 0x81 adds a local table of four colours.
std::string GifDescriptor(unsigned width, unsigned height, uint8_t flags = 0) {
    return "," + Le16(0) + Le16(0) + Le16(width) + Le16(height) + char(flags);
}
std::string SubBlock(const std::string& data) { return char(data.size()) + data; }
// Data in sub-blocks of up to 255 bytes, then the empty one that ends them.
std::string SubBlocks(const std::string& data) {
    std::string out;
    for (size_t i = 0; i < data.size(); i += 255) out += SubBlock(data.substr(i, 255));
    return out + '\0';
}
// An image's code size and data sub-blocks for the given colour indexes (0..3). A clear code
// before each pixel keeps every code 3 bits wide.
std::string GifData(const std::vector<unsigned>& pixels) {
    std::string packed;
    uint32_t bits = 0;
    int count = 0;
    auto put = [&](unsigned code) {
        bits |= code << count;
        for (count += 3; count >= 8; count -= 8, bits >>= 8) packed += char(bits & 0xFF);
    };
    for (unsigned p : pixels) {
        put(4);
        put(p);
    }
    put(5);
    if (count > 0) packed += char(bits);
    return '\x02' + SubBlocks(packed);
}
// An image's code size and data sub-blocks for colour indexes 0..3, coded as a GIF writer
// codes them: the code table grows to its 4096 codes, then a clear code starts it again.
std::string GifLzwData(const std::vector<uint8_t>& pixels) {
    const unsigned kClear = 4, kEnd = 5;
    std::vector<int> codeOf(4096 * 4, -1);  // the code of a code followed by a pixel
    unsigned width = 3, nextCode = kClear + 2;
    std::string packed;
    uint32_t bits = 0;
    unsigned count = 0;
    auto put = [&](unsigned code) {
        bits |= code << count;
        for (count += width; count >= 8; count -= 8, bits >>= 8) packed += char(bits & 0xFF);
    };
    put(kClear);
    unsigned prefix = pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
        int& code = codeOf[prefix * 4 + pixels[i]];
        if (code >= 0) {
            prefix = unsigned(code);
            continue;
        }
        put(prefix);
        code = int(nextCode++);
        // The reader adds each code one step later: it widens once it has added 2^width.
        if (nextCode > (1u << width) && width < 12) ++width;
        if (nextCode == 4096) {
            put(kClear);
            std::fill(codeOf.begin(), codeOf.end(), -1);
            width = 3;
            nextCode = kClear + 2;
        }
        prefix = pixels[i];
    }
    put(prefix);
    put(kEnd);
    if (count > 0) packed += char(bits);
    return '\x02' + SubBlocks(packed);
}

// A GIF with a small screen and one image of width x height: the reader sizes its surface
// by the image.
std::string GifWithImage(unsigned width, unsigned height) {
    return GifHeader(1, 1) + GifDescriptor(width, height) + GifData({1}) + ";";
}

// An uncompressed top-down 24-bit TGA of one colour.
std::string Tga(unsigned width, unsigned height, uint8_t r, uint8_t g, uint8_t b) {
    std::string out(18, '\0');
    out[2] = 2;
    out.replace(12, 4, Le16(width) + Le16(height));
    out[16] = 24;
    out[17] = 0x20;
    for (unsigned i = 0; i < width * height; ++i) out += std::string{char(b), char(g), char(r)};
    return out;
}

// A BMP's file header and 40-byte information header, with colours palette entries to follow
// before the pixels.
std::string BmpHeader(int32_t width, int32_t height, unsigned bits, unsigned compression, unsigned colours = 0) {
    std::string out = "BM" + std::string(52, '\0');
    PutLe(out, 10, 54 + 4 * colours, 4);
    PutLe(out, 14, 40, 4);
    PutLe(out, 18, uint32_t(width), 4);
    PutLe(out, 22, uint32_t(height), 4);
    PutLe(out, 26, 1, 2);
    PutLe(out, 28, bits, 2);
    PutLe(out, 30, compression, 4);
    PutLe(out, 46, colours, 4);
    return out;
}

// A BMP of one colour, written by SDL.
std::string Bmp(unsigned width, unsigned height, uint8_t r, uint8_t g, uint8_t b) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, int(width), int(height), 24, SDL_PIXELFORMAT_RGB24);
    if (!surface) return std::string();
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, r, g, b));
    std::string out(1024 + size_t(width) * height * 4, '\0');
    SDL_RWops* rw = SDL_RWFromMem(out.data(), int(out.size()));
    const bool ok = rw && SDL_SaveBMP_RW(surface, rw, 0) == 0;
    out.resize(ok ? size_t(SDL_RWtell(rw)) : 0);
    if (rw) SDL_RWclose(rw);
    SDL_FreeSurface(surface);
    return out;
}

// An OS/2 bitmap: the 12-byte core header with a 16-bit width and height, a palette of 3-byte
// entries (B, G, R), then the rows, bottom row first, each padded to 4 bytes.
std::string Os2Bmp(unsigned width, unsigned height, unsigned bits, const std::string& palette,
                   const std::string& rows) {
    std::string out = "BM" + std::string(24, '\0');
    PutLe(out, 2, uint32_t(26 + palette.size() + rows.size()), 4);
    PutLe(out, 10, uint32_t(26 + palette.size()), 4);
    PutLe(out, 14, 12, 4);
    PutLe(out, 18, width, 2);
    PutLe(out, 20, height, 2);
    PutLe(out, 22, 1, 2);
    PutLe(out, 24, bits, 2);
    return out + palette + rows;
}

std::string ExtensionOf(const std::string& file) { return file.substr(file.find_last_of('.') + 1); }

// Offset of a JPEG's frame header (the SOF0 marker).
size_t FrameOffset(const std::string& jpeg) { return jpeg.find("\xFF\xC0"); }

// A JPEG header segment: the marker, the length, the body.
std::string Segment(uint8_t marker, const std::string& body) {
    std::string out = {'\xFF', char(marker), '\0', '\0'};
    PutBe(out, 2, uint32_t(body.size() + 2), 2);
    return out + body;
}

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
    std::string jpegStray = jpeg;  // the APP0 segment (offset 2, 16 bytes) followed by a stray byte
    jpegStray.insert(20, 1, 'x');
    // A segment of its own to a detector, a stray byte to the decoder, which then hunts for the
    // next marker inside what the detector skipped: a whole JPEG but its start marker.
    auto behindStuffedZero = [](std::string hidden) {
        hidden.erase(0, 2);
        std::string out = std::string("\xFF\xD8\xFF\0\0\0", 6) + hidden + std::string("\xFF\xDA\0\x02", 4);
        PutBe(out, 4, uint32_t(hidden.size() + 2), 2);
        return out;
    };
    std::string hugeJpeg = jpeg;
    PutBe(hugeJpeg, FrameOffset(jpeg) + 5, 20000, 2);
    PutBe(hugeJpeg, FrameOffset(jpeg) + 7, 20000, 2);
    // After the start marker: an Exif and an ICC segment, a comment, fill bytes before the APP0.
    const std::string jpegSegments = jpeg.substr(0, 2) + Segment(0xE1, std::string("Exif\0\0II*\0", 10)) +
                                     Segment(0xE2, "ICC_PROFILE") + Segment(0xFE, "made by hand") + "\xFF\xFF" +
                                     jpeg.substr(2);

    const std::string huge = GifDescriptor(30000, 30000) + GifData({1});
    const std::string gifReal = GifHeader(3, 2) + GifDescriptor(3, 2) + GifData({0, 1, 2, 3, 2, 1}) + ";";
    // A walk forgetting the local table would take its first byte for a good code size and
    // its second for the length of a sub-block hiding the second image.
    const std::string gifLocalTable = GifHeader(1, 1) + GifDescriptor(1, 1, 0x81) +
                                      std::string("\x02\xFF\0\0\0\0\0\0\0\0\0\0", 12) + std::string("\x02\0", 2) +
                                      huge + std::string(255, '\0');
    // An empty first sub-block ends a control block as any other block: a descriptor follows.
    const std::string gifControl = GifHeader(1, 1) + std::string("!\xF9\0", 3) + huge + ";" + std::string(64, '\0');
    const std::string gifCut = GifHeader(1, 1) + GifDescriptor(30000, 30000);
    const std::string gifSecondFrame = gifReal.substr(0, gifReal.size() - 1) + huge + ";";
    const std::string gifCommas = GifHeader(1, 1) + std::string("!\xFE", 2) + SubBlock(huge) + '\0' +
                                  GifDescriptor(1, 1) + "\x02" + SubBlock(huge) + '\0' + ";";

    const CheckRow cases[] = {
        {"real PNG", png, "png", nullptr},
        {"real JPEG", jpeg, "jpg", nullptr},
        {"unknown bytes", "whatever this is", "png", "not a PNG, JPEG, GIF or BMP picture"},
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
        {"TGA header under another name", tga, "png", "not a PNG, JPEG, GIF or BMP picture"},
        {"JPEG without image data", jpeg.substr(0, FrameOffset(jpeg)), "jpg", "before the image data"},
        {"JPEG with a byte that is no marker", jpegStray, "jpg", "no JPEG marker at offset 20"},
        {"JPEG frame beyond the limit behind a stuffed zero", behindStuffedZero(hugeJpeg), "jpg",
         "no JPEG marker at offset 2"},
        {"JPEG frame within the limit behind a stuffed zero", behindStuffedZero(jpeg), "jpg",
         "no JPEG marker at offset 2"},
        {"real progressive JPEG", TestEnv::ReadFile(TestEnv::DataDir() + "/images/progressive.jpg"), "jpg", nullptr},
        {"JPEG with APPn and comment segments and fill bytes", jpegSegments, "jpg", nullptr},
        {"BMP header cut short", "BM" + std::string(10, '\0'), "bmp", "BMP header cut short"},
        {"OS/2 BMP too large", Os2Bmp(20000, 20000, 24, "", ""), "bmp", "declared size 20000x20000 is beyond"},
        // The decoder reads one record after another; a descriptor it reaches is checked, a
        // later image's too.
        {"real GIF", gifReal, "gif", nullptr},
        {"GIF image after a local table", gifLocalTable, "gif", "declared size 30000x30000"},
        {"GIF image after a control block with an empty first sub-block", gifControl, "gif",
         "declared size 30000x30000"},
        {"GIF image whose data is cut short", gifCut, "gif", "declared size 30000x30000"},
        {"GIF frame beyond the limit after a small one", gifSecondFrame, "gif", "declared size 30000x30000"},
        {"GIF with a ',' in an image's data and in a comment", gifCommas, "gif", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        const bool passed = TImageCheck::Check(c.bytes.data(), c.bytes.size(), c.ext, why);
        EXPECT_EQ(passed, c.why == nullptr);
        // What should have been refused and was not is not decoded: it may take gigabytes.
        if (c.why && !passed) {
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

// Where the GIF decoder stops reading, the check stops too: what follows is never decoded,
// and the decoder's refusal tells what was wrong.
TEST(TImageCheck, GifBytesTheDecoderStopsAtAreLeftToItsRefusal) {
    const std::string huge = GifDescriptor(30000, 30000) + GifData({1});
    const struct {
        const char* what;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"bytes that start no block", GifHeader(1, 1) + "no block starts here" + huge + ";",
         "GIF not decoded: Wrong record type detected"},
        {"a code size past 8 bits", GifHeader(1, 1) + GifDescriptor(1, 1) + "\x0D" + SubBlock(huge) + '\0' + ";",
         "GIF not decoded: Failed to read from given file"},
        {"a control block's empty first sub-block, then sub-block data",
         GifHeader(1, 1) + std::string("!\xF9\0", 3) + SubBlock(GifDescriptor(1, 1) + "\x02\x40") + '\0' + huge + ";",
         "GIF not decoded: Wrong record type detected"},
        {"an empty first image", GifHeader(1, 1) + GifDescriptor(0, 1) + "\x02" + SubBlock(huge) + '\0' + ";",
         "GIF not decoded: its first image is empty"},
        {"no image", GifHeader(1, 1) + std::string("!\xFE", 2) + SubBlock(huge) + '\0' + ";",
         "GIF not decoded: it holds no image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_TRUE(TImageCheck::Check(c.bytes.data(), c.bytes.size(), "gif", why)) << why;
        EXPECT_EQ(TImageCodec::Decode(c.bytes, "gif"), nullptr);
        EXPECT_EQ(std::string(SDL_GetError()), c.why);
    }
}

// A few bytes that declare a picture within the size limit make a decoder allocate the whole
// of it: gigabytes, and the 32-bit copy on top. Only the check is run: on a check that lets
// one through, decoding would take that memory.
TEST(TImageCheck, RefusesFilesFarTooSmallForThePixelsTheyDeclare) {
    std::string tgaHeader(18, '\0');  // uncompressed true colour, 32 bits, no pixels
    tgaHeader[2] = 2;
    PutLe(tgaHeader, 12, 16384, 2);
    PutLe(tgaHeader, 14, 16384, 2);
    tgaHeader[16] = 32;
    std::string tgaRun = tgaHeader + "\xFF" + std::string(4, '\x7F');  // one packet: 128 pixels
    tgaRun[2] = 10;
    std::string tgaRunJustBelow = tgaRun;
    PutLe(tgaRunJustBelow, 12, 4096, 2);
    PutLe(tgaRunJustBelow, 14, 4096, 2);
    std::string tgaRunJustAbove = tgaRunJustBelow;
    PutLe(tgaRunJustAbove, 12, 4097, 2);
    std::string jpeg = Encoded(true);
    PutBe(jpeg, FrameOffset(jpeg) + 5, 16384, 2);
    PutBe(jpeg, FrameOffset(jpeg) + 7, 16384, 2);
    const std::string bmp = BmpHeader(16384, 16384, 32, 0) + std::string(16, '\x7F');
    const std::string bmpBelowTheFloor = BmpHeader(4096, -4096, 32, 3) + std::string(16, '\x7F');
    const std::string bmpBySdl = Bmp(5, 3, 0x12, 0x34, 0x56);
    // Indexed: an ID field of 3 bytes and a colour map of two 24-bit entries before the pixels.
    std::string tgaMapped = std::string(18, '\0') + "ID!" + std::string(6, '\x40') + std::string(8, '\x01');
    tgaMapped[0] = 3;
    tgaMapped[1] = 1;
    tgaMapped[2] = 1;
    PutLe(tgaMapped, 5, 2, 2);
    tgaMapped[7] = 24;
    PutLe(tgaMapped, 12, 4, 2);
    PutLe(tgaMapped, 14, 2, 2);
    tgaMapped[16] = 8;
    // 16384 x 16384 is 4096 pixels for each of 65536 bytes.
    const std::string gifLargest = GifWithImage(16384, 16384);
    const std::string gifIn64K = gifLargest + std::string(65536 - gifLargest.size(), '\0');
    const std::string gifInOneByteLess = gifIn64K.substr(0, 65535);

    const CheckRow cases[] = {
        {"TGA header alone", tgaHeader, "tga", "16384x16384 pixels need 1073741842 bytes, 18 are there"},
        {"TGA of one run-length packet", tgaRun, "tga", "23 bytes cannot hold 16384x16384 pixels"},
        {"JPEG scan under a far larger frame", jpeg, "jpg", "cannot hold 16384x16384 pixels"},
        {"GIF of one pixel of data", gifLargest, "gif", "cannot hold 16384x16384 pixels"},
        {"BMP with 16 bytes of pixels", bmp, "bmp", "16384x16384 pixels need 1073741878 bytes, 70 are there"},
        // Uncompressed files hold their pixels whatever their size.
        {"BMP of bit fields below 4096 x 4096 pixels, 16 bytes of them", bmpBelowTheFloor, "bmp",
         "4096x4096 pixels need 67108918 bytes, 70 are there"},
        {"BMP written by SDL, one byte short", bmpBySdl.substr(0, bmpBySdl.size() - 1), "bmp", "5x3 pixels need"},
        {"indexed TGA with an ID field and a colour map", tgaMapped, "tga", nullptr},
        {"indexed TGA one byte short", tgaMapped.substr(0, tgaMapped.size() - 1), "tga",
         "4x2 pixels need 35 bytes, 34 are there"},
        // Compressed ones: up to 4096 x 4096 pixels from any number of bytes, 4096 a byte beyond.
        {"run-length TGA of 4096 x 4096 pixels", tgaRunJustBelow, "tga", nullptr},
        {"run-length TGA of 4097 x 4096 pixels", tgaRunJustAbove, "tga", "23 bytes cannot hold 4097x4096 pixels"},
        {"GIF of the largest size in 64 KB", gifIn64K, "gif", nullptr},
        {"GIF of the largest size in a byte less", gifInOneByteLess, "gif", "65535 bytes cannot hold"},
        // The reader sizes its picture by the image, not the screen.
        {"GIF with the largest screen and a small image",
         GifHeader(16384, 16384) + GifDescriptor(1, 1) + GifData({1}) + ";", "gif", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_EQ(TImageCheck::Check(c.bytes.data(), c.bytes.size(), c.ext, why), c.why == nullptr);
        if (c.why) {
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        }
    }
}

class TImageCheckTexture : public DisplayTest::Fixture {};

// Small files that make a decoder allocate gigabytes: formats the engine does not read, whose
// decoders SDL_image picks by the content whatever the name, and a GIF or a TGA whose size the
// check did not look at.
TEST_F(TImageCheckTexture, FilesThatNoCheckedDecoderReadsAreRefusedWithTheFileNamed) {
    std::string xcf = std::string("gimp xcf file\0", 14) + std::string(21, '\0');
    PutBe(xcf, 14, 30000, 4);
    PutBe(xcf, 18, 30000, 4);
    std::string bmpHeadedTga = "BM" + std::string(62, '\0');  // a 0 x 0 BMP, a 20000 x 20000 TGA
    bmpHeadedTga[2] = 2;                                      // uncompressed true colour
    PutLe(bmpHeadedTga, 12, 20000, 2);
    PutLe(bmpHeadedTga, 14, 20000, 2);
    bmpHeadedTga[16] = 32;
    // SDL_image's JPEG detector gives up where the comment ends; its SVG detector finds the tag.
    std::string svgBehindJpeg = "<svg width=\"30000\" height=\"30000\"></svg>";
    svgBehindJpeg = std::string("\xFF\xD8\xFF\xFE\x01\x01", 6) + svgBehindJpeg +
                    std::string(0x101 - 2 - svgBehindJpeg.size(), ' ');

    const struct {
        const char* file;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"wide.svg", "<svg width=\"30000\" height=\"30000\"></svg>\n", "not a PNG, JPEG, GIF or BMP picture"},
        {"wide.ppm", std::string("P6 30000 30000 255\n\0", 20), "not a PNG, JPEG, GIF or BMP picture"},
        {"wide.xcf", xcf, "not a PNG, JPEG, GIF or BMP picture"},
        {"wide-image.gif", GifWithImage(30000, 30000), "declared size 30000x30000 is beyond"},
        {"bmp-header.tga", bmpHeadedTga, "declared size 20000x20000 is beyond"},
        {"svg-behind-a-jpeg-signature.jpg", svgBehindJpeg, "JPEG markers end at offset 261"},
        // The SVG decoder leaks on it.
        {"open-tag.png", "<svg ", "not a PNG, JPEG, GIF or BMP picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string why;
        const bool passed = TImageCheck::Check(c.bytes.data(), c.bytes.size(), ExtensionOf(c.file), why);
        EXPECT_FALSE(passed);
        if (passed) continue;  // never handed to a decoder here: it would take gigabytes
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        TestEnv::WriteFile(TestEnv::UserDir() + "/" + c.file, c.bytes);
        const std::string name = std::string("user:") + c.file;
        LogCapture log;
        EXPECT_EQ(GX50::TTexture::Get(name), nullptr);
        EXPECT_TRUE(log.Contains(name + ": image does not decode: refused before decoding: " + why));
        EXPECT_EQ(log.Lines().size(), 1u);
    }
}

TEST_F(TImageCheckTexture, SmallPicturesOfEveryFormatTheEngineReadsLoad) {
    // OS/2 bitmaps of 4 x 2 whose pixel (1, 1), in the bottom row, differs from the top row.
    std::string os2Palette(256 * 3, '\0');
    os2Palette.replace(3, 6, "\x56\x34\x12\xFF\xFF\xFF");
    const std::string os2Rows8 = std::string("\0\x01\0\0", 4) + "\x02\x02\x02\x02";
    const std::string os2Rows24 =
        std::string(3, '\0') + "\x21\x43\x65" + std::string(6, '\0') + std::string(12, '\xFF');
    const struct {
        const char* file;
        std::string bytes;
        unsigned width, height;
        uint32_t pixel;  // at (1, 1)
        int tolerance;
    } cases[] = {
        {"small.png", Encoded(false), 16, 8, 0xFF336699u, 0},
        {"small.jpg", Encoded(true), 16, 8, 0xFF336699u, 8},
        {"small.gif", GifHeader(3, 2) + GifDescriptor(3, 2) + GifData({0, 1, 2, 3, 2, 1}) + ";", 3, 2, 0xFF00FF00u, 0},
        {"small.bmp", Bmp(5, 3, 0x12, 0x34, 0x56), 5, 3, 0xFF123456u, 0},
        {"small.tga", Tga(4, 2, 0xAB, 0xCD, 0xEF), 4, 2, 0xFFABCDEFu, 0},
        {"os2-8-bit.bmp", Os2Bmp(4, 2, 8, os2Palette, os2Rows8), 4, 2, 0xFF123456u, 0},
        {"os2-24-bit.bmp", Os2Bmp(4, 2, 24, "", os2Rows24), 4, 2, 0xFF654321u, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_FALSE(c.bytes.empty());
        TestEnv::WriteFile(TestEnv::UserDir() + "/" + c.file, c.bytes);
        LogCapture log;
        auto texture = GX50::TTexture::Get(std::string("user:") + c.file);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->GetWidth(), c.width);
        EXPECT_EQ(texture->GetHeight(), c.height);
        EXPECT_TRUE(DisplayTest::Near(DisplayTest::PixelOf(*texture, 1, 1), c.pixel, c.tolerance))
            << std::hex << DisplayTest::PixelOf(*texture, 1, 1);
        EXPECT_TRUE(log.Lines().empty());
    }
}

// Real files that pack the most pixels into their bytes, at the size below which any file may
// declare its pixels: a one-colour GIF (about 1,450 pixels a byte), an optimised progressive
// JPEG (256, written by libjpeg), a run-length BMP that leaves every pixel to its end-of-bitmap
// escape (262,144).
TEST_F(TImageCheckTexture, PicturesPackingTheMostPixelsIntoTheirBytesLoad) {
    const std::string bmp = BmpHeader(4096, 4096, 8, 1, 2) + std::string("\x56\x34\x12\0\xFF\xFF\xFF\0", 8) +
                            std::string("\0\x01", 2);
    const struct {
        const char* file;
        std::string bytes;
        uint32_t pixel;  // at (1, 1)
        int tolerance;
    } cases[] = {
        {"one-colour.gif",
         GifHeader(4096, 4096) + GifDescriptor(4096, 4096) + GifLzwData(std::vector<uint8_t>(4096 * 4096, 2)) + ";",
         0xFF00FF00u, 0},
        {"progressive.jpg", TestEnv::ReadFile(TestEnv::DataDir() + "/images/grey-4096x4096-progressive.jpg"),
         0xFF808080u, 2},
        {"end-of-bitmap.bmp", bmp, 0xFF123456u, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ", " + std::to_string(c.bytes.size()) + " bytes");
        ASSERT_FALSE(c.bytes.empty());
        TestEnv::WriteFile(TestEnv::UserDir() + "/" + c.file, c.bytes);
        LogCapture log;
        auto texture = GX50::TTexture::Get(std::string("user:") + c.file);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->GetWidth(), 4096u);
        EXPECT_EQ(texture->GetHeight(), 4096u);
        EXPECT_TRUE(DisplayTest::Near(DisplayTest::PixelOf(*texture, 1, 1), c.pixel, c.tolerance))
            << std::hex << DisplayTest::PixelOf(*texture, 1, 1);
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST(TImageCheck, CursorPicturesAreCheckedBeforeDecoding) {
    LogCapture log;
    GX50::TCursorAnimation animation;
    EXPECT_FALSE(TCursorFile::Load("hostile/cursor-image-data-chunk-overclaim.cur", animation));
    EXPECT_TRUE(log.Contains("hostile/cursor-image-data-chunk-overclaim.cur: cursor file not loaded: PNG picture "
                             "refused: chunk \"IDAT\" claims 1191182586 bytes"));
}

} // namespace
