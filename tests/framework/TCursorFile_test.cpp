/*
 * Tests cursor decoding by building cursor files byte by byte in memory: little-endian writers, a
 * DIB as icon files store it, the .cur container with its picture directory, and the RIFF animated
 * form with anih, frame list, rate and seq chunks. TCursorFile::Parse and ParseCur turn these into
 * TCursorImage and TCursorAnimation values whose pixels are ARGB with the top row first. Damaged
 * files must fail with a fixed message and leave the output untouched. TOsCursor then takes
 * decoded pictures, scales their alpha and advances animation steps from the clock passed to
 * UpdateAnimation.
 */
#include "framework/TCursorFile.h"
#include "framework/TOsCursor.h"
#include "support/TestEnv.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <random>

using GX50::TCursorAnimation;
using GX50::TCursorFile;
using GX50::TCursorImage;
using GX50::TOsCursor;

namespace {

// Writes the low byte first, as every multibyte field in these formats is little-endian; Put32 is
// two Put16 calls, low half first.
void Put16(std::string& s, unsigned v) {
    s += char(v & 255);
    s += char(v >> 8 & 255);
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// A DIB as icon files hold it. argb(x, y) gives the picture (top row first); with bits
// 32 alpha comes from the picture, with 1 the palette is black and white and a pixel is
// white when its red is above 127, and the mask hides alpha-0 pixels.
template <class F>
std::string Dib(int w, int h, int bits, F argb) {
    std::string s;
    Put32(s, 40);
    Put32(s, uint32_t(w));
    // The stored height is doubled because the colour rows are followed by an AND mask of the same
    // height: 32 becomes 64.
    Put32(s, uint32_t(h * 2));
    Put16(s, 1);
    Put16(s, unsigned(bits));
    Put32(s, 0);
    for (int i = 0; i < 5; ++i) Put32(s, 0);
    if (bits == 1) {
        Put32(s, 0x000000);
        Put32(s, 0xFFFFFF);
    }
    // Rows are padded to 4 bytes: a 32-pixel row takes (1024 + 31) / 32 * 4 = 128 bytes at 32
    // bits, (32 + 31) / 32 * 4 = 4 bytes at 1 bit, and the mask likewise 4.
    const int colorStride = (w * bits + 31) / 32 * 4, maskStride = (w + 31) / 32 * 4;
    // Rows are written bottom-up, so the first row in the file is picture row h - 1.
    for (int row = h - 1; row >= 0; --row) {
        std::string line(size_t(colorStride), '\0');
        for (int x = 0; x < w; ++x) {
            const uint32_t p = argb(x, row);
            if (bits == 32) {
                // Byte k takes bits 8k of the ARGB value, so each pixel is stored blue, green,
                // red, alpha.
                for (int k = 0; k < 4; ++k) line[size_t(x * 4 + k)] = char(p >> (8 * k) & 255);
            } else if (((p >> 16) & 255) > 127) {
                // Bits run most significant first: pixel x = 2 sets 0x80 >> 2 = 0x20 in byte 0.
                line[size_t(x / 8)] = char(line[size_t(x / 8)] | (0x80 >> (x % 8)));
            }
        }
        s += line;
    }
    for (int row = h - 1; row >= 0; --row) {
        std::string line(size_t(maskStride), '\0');
        for (int x = 0; x < w; ++x)
            if ((argb(x, row) >> 24) == 0) line[size_t(x / 8)] = char(line[size_t(x / 8)] | (0x80 >> (x % 8)));
        s += line;
    }
    return s;
}

std::string CurFile(const std::vector<std::string>& pictures, const std::vector<std::pair<int, int>>& sizes,
                    int hotX, int hotY, unsigned type = 2) {
    std::string s;
    Put16(s, 0);
    Put16(s, type);
    Put16(s, unsigned(pictures.size()));
    // Picture data starts after the 6-byte header and one 16-byte directory entry per picture, so
    // with one picture it starts at offset 22.
    uint32_t offset = uint32_t(6 + 16 * pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        // Width and height get one byte each, so a 256-pixel size would be written as 0.
        s += char(sizes[i].first & 255);
        s += char(sizes[i].second & 255);
        s += '\0';
        s += '\0';
        // In a cursor directory the two 16-bit fields after the colour count and reserved byte
        // hold the hot spot.
        Put16(s, unsigned(hotX));
        Put16(s, unsigned(hotY));
        Put32(s, uint32_t(pictures[i].size()));
        Put32(s, offset);
        offset += uint32_t(pictures[i].size());
    }
    for (const std::string& p : pictures) s += p;
    return s;
}

std::string Chunk(const char* id, const std::string& data) {
    std::string s(id, 4);
    Put32(s, uint32_t(data.size()));
    s += data;
    // Odd-sized data gets one pad byte that the size field does not count, keeping the next chunk
    // on an even offset.
    if (data.size() & 1) s += '\0';
    return s;
}

std::string AniFile(const std::vector<std::string>& frames, const std::vector<uint32_t>& seq,
                    const std::vector<uint32_t>& rates, uint32_t defaultRate) {
    std::string anih;
    // The anih header is 36 bytes: its size, frame count, step count, four zero fields, the
    // default rate and the flags.
    Put32(anih, 36);
    Put32(anih, uint32_t(frames.size()));
    Put32(anih, uint32_t(seq.empty() ? frames.size() : seq.size()));
    for (int i = 0; i < 4; ++i) Put32(anih, 0);
    Put32(anih, defaultRate);
    // Flag 1 marks the frames as icon data; 3 adds the bit saying a seq chunk orders the steps.
    Put32(anih, seq.empty() ? 1 : 3);
    std::string fram = "fram";
    for (const std::string& f : frames) fram += Chunk("icon", f);
    // Frames go in a LIST chunk of type fram, each a complete .cur file in its own icon chunk.
    std::string body = "ACON" + Chunk("anih", anih) + Chunk("LIST", fram);
    std::string list;
    for (uint32_t r : rates) Put32(list, r);
    if (!rates.empty()) body += Chunk("rate", list);
    list.clear();
    for (uint32_t q : seq) Put32(list, q);
    if (!seq.empty()) body += Chunk("seq ", list);
    std::string s = "RIFF";
    Put32(s, uint32_t(body.size()));
    return s + body;
}

// A 32x32 arrow-ish test picture: opaque red left half, transparent right half.
uint32_t HalfRed(int x, int) { return x < 16 ? 0xFFFF0000u : 0x00000000u; }
uint32_t HalfWhite(int x, int) { return x < 16 ? 0xFFFFFFFFu : 0x00000000u; }

std::string RedCursor() { return CurFile({Dib(32, 32, 32, HalfRed)}, {{32, 32}}, 5, 7); }
std::string Frame(uint32_t color) {
    return CurFile({Dib(32, 32, 32, [=](int, int) { return color; })}, {{32, 32}}, 1, 1);
}

TEST(CursorFile, ReadsCursorPicturesOfEveryDepth) {
    TCursorImage image;
    std::string error;
    const std::string cur = RedCursor();
    ASSERT_TRUE(TCursorFile::ParseCur(cur.data(), cur.size(), image, error)) << error;
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 32);
    EXPECT_EQ(image.hotX, 5);
    EXPECT_EQ(image.hotY, 7);
    EXPECT_EQ(image.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(image.pixels[31 * 32 + 31], 0u);

    // Monochrome: white where set, masked pixels transparent; top row first.
    const std::string mono = CurFile({Dib(32, 32, 1, [](int x, int y) { return y < 4 ? 0u : HalfWhite(x, y); })},
                                     {{32, 32}}, 0, 0);
    ASSERT_TRUE(TCursorFile::ParseCur(mono.data(), mono.size(), image, error)) << error;
    // Rows 0 to 3 have alpha 0 in the picture, so they are masked and read back as 0 whatever
    // their colour bit.
    EXPECT_EQ(image.pixels[0], 0u);
    EXPECT_EQ(image.pixels[10 * 32 + 2], 0xFFFFFFFFu);
    EXPECT_EQ(image.pixels[10 * 32 + 20], 0u);

    // Of several pictures the one nearest 32x32 is taken.
    const std::string several = CurFile({Dib(16, 16, 32, HalfRed), Dib(32, 32, 32, HalfWhite), Dib(48, 48, 32, HalfRed)},
                                        {{16, 16}, {32, 32}, {48, 48}}, 3, 3);
    ASSERT_TRUE(TCursorFile::ParseCur(several.data(), several.size(), image, error)) << error;
    EXPECT_EQ(image.width, 32);
    // A white first pixel shows the middle, 32x32 entry was chosen over the 16 and 48 pictures.
    EXPECT_EQ(image.pixels[0], 0xFFFFFFFFu);
}

TEST(CursorFile, ReadsPngPictures) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 24, 24, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, 0x8000FF00u);
    std::vector<char> buffer(65536);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), int(buffer.size()));
    ASSERT_EQ(IMG_SavePNG_RW(surface, rw, 0), 0);
    const std::string png(buffer.data(), size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(surface);

    // The encoded PNG sits where a DIB would in an ordinary .cur entry; its hot spot 30 lies
    // outside the 24-pixel picture.
    const std::string cur = CurFile({png}, {{24, 24}}, 30, 2);
    TCursorImage image;
    std::string error;
    ASSERT_TRUE(TCursorFile::ParseCur(cur.data(), cur.size(), image, error)) << error;
    EXPECT_EQ(image.width, 24);
    // pixels[5] must hold the exact fill value, alpha included, so PNG pixels come back as
    // straight ARGB.
    EXPECT_EQ(image.pixels[5], 0x8000FF00u);
    EXPECT_EQ(image.hotX, 23);  // a hot spot outside the picture is pulled to its edge
}

TEST(CursorFile, ReadsAnimatedCursorsWithSequenceAndRates) {
    // Rates are in sixtieths of a second: 6, 12 and 30 become 100, 200 and 500 ms, as the checks
    // below expect.
    const std::string ani = AniFile({Frame(0xFFFF0000u), Frame(0xFF00FF00u)}, {0, 1, 0}, {6, 12, 30}, 10);
    TCursorAnimation animation;
    std::string error;
    ASSERT_TRUE(TCursorFile::Parse(ani.data(), ani.size(), animation, error)) << error;
    ASSERT_EQ(animation.frames.size(), 2u);
    ASSERT_EQ(animation.steps.size(), 3u);
    EXPECT_EQ(animation.steps[0].frame, 0u);
    EXPECT_EQ(animation.steps[1].frame, 1u);
    EXPECT_EQ(animation.steps[2].frame, 0u);
    EXPECT_EQ(animation.steps[0].milliseconds, 100u);
    EXPECT_EQ(animation.steps[1].milliseconds, 200u);
    EXPECT_EQ(animation.steps[2].milliseconds, 500u);
    EXPECT_EQ(animation.frames[1].pixels[0], 0xFF00FF00u);

    // Without sequence and rates: every frame in order at the default rate.
    const std::string plain = AniFile({Frame(0xFFFF0000u), Frame(0xFF00FF00u)}, {}, {}, 3);
    ASSERT_TRUE(TCursorFile::Parse(plain.data(), plain.size(), animation, error)) << error;
    ASSERT_EQ(animation.steps.size(), 2u);
    EXPECT_EQ(animation.steps[1].frame, 1u);
    // The default rate 3 gives 3 * 1000 / 60 = 50 ms for each step.
    EXPECT_EQ(animation.steps[1].milliseconds, 50u);
}

TEST(CursorFile, DamagedFilesAreRefusedWithoutReadingOutside) {
    const std::string files[] = {
        RedCursor(),
        CurFile({Dib(32, 32, 1, HalfWhite)}, {{32, 32}}, 0, 0),
        AniFile({Frame(0xFFFF0000u), Frame(0xFF00FF00u)}, {0, 1, 0}, {6, 12, 30}, 10),
    };
    TCursorAnimation animation;
    std::string error;
    // Every truncation: refused or read, never a crash (the sanitizer build checks reads).
    for (const std::string& file : files)
        for (size_t n = 0; n < file.size(); n += (n < 200 ? 1 : 97)) {
            // Every prefix is tried up to 200 bytes, then every 97th length; copying into a vector
            // of exactly n bytes leaves nothing readable past the end, so any overread is a real
            // out-of-bounds access.
            const std::string cut = file.substr(0, n);
            std::vector<char> exact(cut.begin(), cut.end());  // no slack after the data
            TCursorFile::Parse(exact.data(), exact.size(), animation, error);
        }
    // Random damage, seeded.
    std::mt19937 random(1234);
    for (const std::string& file : files)
        for (int i = 0; i < 300; ++i) {
            std::vector<char> damaged(file.begin(), file.end());
            // Four random positions per copy get random bytes; Parse's result is not checked, only
            // that it returns.
            for (int k = 0; k < 4; ++k) damaged[random() % damaged.size()] = char(random());
            TCursorFile::Parse(damaged.data(), damaged.size(), animation, error);
        }

    struct Case {
        std::string data;
        const char* error;
    };
    std::string hugeOffset = RedCursor();
    // Bytes 18 to 21 are the data offset of the first directory entry (entry at 6, offset field at
    // +12), set to 0xFFFFFFFF.
    hugeOffset[6 + 12] = hugeOffset[6 + 13] = hugeOffset[6 + 14] = hugeOffset[6 + 15] = char(0xFF);
    std::string manyPictures = RedCursor();
    // Bytes 4 and 5 are the picture count; 65535 entries would need 6 + 16 * 65535 bytes of
    // directory.
    manyPictures[4] = manyPictures[5] = char(0xFF);
    std::string hugeWidth = RedCursor();
    // The DIB header starts at 22 and its width field at 26; byte 28 is the third byte of that
    // width.
    hugeWidth[6 + 16 + 4 + 2] = 1;  // width 65536 + 32
    std::string hugeChunk = AniFile({Frame(0xFFFF0000u)}, {}, {}, 3);
    // Bytes 16 to 18 are the low three bytes of the anih chunk size, which follows the 12 bytes of
    // RIFF, its size and ACON, then the four-byte id.
    hugeChunk[12 + 4] = hugeChunk[12 + 5] = hugeChunk[12 + 6] = char(0xFF);
    std::string noFlag = AniFile({Frame(0xFFFF0000u)}, {}, {}, 3);
    // Offset 52 is the low byte of the anih flags, 32 bytes into the chunk data; clearing it drops
    // the icon flag.
    noFlag[12 + 8 + 32] = 0;
    // The last case has one frame but a sequence naming frames 5 and 6, which do not exist.
    const Case cases[] = {
        {"", "not a cursor or icon file"},
        {hugeOffset, "picture data outside the file"},
        {manyPictures, "picture directory cut short"},
        {hugeWidth, "bad picture size"},
        {hugeChunk, "chunk cut short"},
        {noFlag, "raw frame data is not supported"},
        {AniFile({}, {}, {}, 3), "no frames"},
        {AniFile({Frame(0xFFFF0000u)}, {5, 6}, {}, 3), "no readable frames"},
    };
    // Each failure must report exactly the listed message and leave the pre-filled step {7, 7} as
    // it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        TCursorAnimation untouched;
        untouched.steps.push_back({7, 7});
        EXPECT_FALSE(TCursorFile::Parse(c.data.data(), c.data.size(), untouched, error));
        EXPECT_EQ(error, c.error);
        ASSERT_EQ(untouched.steps.size(), 1u);
        EXPECT_EQ(untouched.steps[0].frame, 7u);
    }
}

TEST(CursorFile, LoadNamesTheFileWhenItFails) {
    TestEnv::WriteFile(TestEnv::UserDir() + "/cursors/bad.cur", "garbage");
    TestEnv::WriteFile(TestEnv::UserDir() + "/cursors/good.ani",
                       AniFile({Frame(0xFFFF0000u), Frame(0xFF00FF00u)}, {}, {}, 3));
    LogCapture log;
    TCursorAnimation animation;
    EXPECT_FALSE(TCursorFile::Load("user:cursors/bad.cur", animation));
    // A parse failure is logged as the path, then "cursor file not loaded:", then Parse's own
    // message.
    EXPECT_TRUE(log.Contains("user:cursors/bad.cur: cursor file not loaded: not a cursor or icon file"));
    EXPECT_FALSE(TCursorFile::Load("user:cursors/none.cur", animation));
    EXPECT_TRUE(log.Contains("user:cursors/none.cur: cursor file not found"));
    EXPECT_TRUE(TCursorFile::Load("user:cursors/good.ani", animation));
    EXPECT_EQ(animation.frames.size(), 2u);
}

TEST(OsCursor, FadesAlphaAndFailsQuietlyWithoutACursorDriver) {
    const uint32_t pixels[4] = {0xFFFF0000u, 0x80FFFFFFu, 0x01000000u, 0x00000000u};
    // Arguments are pixels, width, height, pitch in pixels, hot spot and an alpha factor, as the
    // refusals below show.
    auto cursor = TOsCursor::Create(pixels, 2, 2, 2, 1, 1, 0.5f);
    ASSERT_NE(cursor, nullptr);
    const auto& frame = cursor->GetAnimation().frames[0];
    EXPECT_EQ(frame.pixels[0], 0x7FFF0000u);  // integer part of 255 x 0.5
    EXPECT_EQ(frame.pixels[1], 0x40FFFFFFu);
    // Alpha 0x01 times 0.5 truncates to 0, leaving the pixel fully transparent.
    EXPECT_EQ(frame.pixels[2], 0x00000000u);
    auto faded = cursor->Faded(0.5f);
    // Faded applies its factor to the already faded alpha: 0x7F x 0.5 = 63.5, kept as 0x3F.
    EXPECT_EQ(faded->GetAnimation().frames[0].pixels[0], 0x3FFF0000u);

    // A zero width, a pitch below the width or a null pixel pointer each make Create return null.
    EXPECT_EQ(TOsCursor::Create(pixels, 0, 2, 2, 0, 0), nullptr);
    EXPECT_EQ(TOsCursor::Create(pixels, 2, 2, 1, 0, 0), nullptr);  // pitch below the width
    EXPECT_EQ(TOsCursor::Create(nullptr, 2, 2, 2, 0, 0), nullptr);

    // Offscreen has no cursors: the calls succeed or fail, quietly, and the state holds.
    cursor->Set();
    TOsCursor::Show(false);
    EXPECT_FALSE(TOsCursor::IsShown());
    TOsCursor::Show(true);
    EXPECT_TRUE(TOsCursor::IsShown());
    TOsCursor::SetDefault();
    EXPECT_EQ(TOsCursor::GetCurrent(), nullptr);
}

TEST(OsCursor, AnimatedCursorsStepByTheirRates) {
    TCursorAnimation animation;
    std::string error;
    const std::string ani = AniFile({Frame(0xFFFF0000u), Frame(0xFF00FF00u)}, {0, 1, 0}, {6, 12, 30}, 10);
    ASSERT_TRUE(TCursorFile::Parse(ani.data(), ani.size(), animation, error));
    // The cursor built from the parsed animation has steps of 100, 200 and 500 ms, a cycle of 800
    // ms.
    auto cursor = TOsCursor::Create(animation);
    ASSERT_NE(cursor, nullptr);
    cursor->Set();  // refused on offscreen; the animation keeps time all the same
    const unsigned t0 = 0xFFFFFF00u;  // the clock wraps during the test
    // The first update at t0 leaves step 0 current; from t0 + 256 the 32-bit clock has wrapped
    // past zero, so the later checks hold only if elapsed time is taken modulo 2^32.
    TOsCursor::UpdateAnimation(t0);
    EXPECT_EQ(cursor->GetCurrentFrame(), 0u);
    TOsCursor::UpdateAnimation(t0 + 99);
    EXPECT_EQ(cursor->GetCurrentFrame(), 0u);
    TOsCursor::UpdateAnimation(t0 + 100);
    EXPECT_EQ(cursor->GetCurrentFrame(), 1u);
    // At 300 ms steps 0 and 1 (100 + 200) have passed, so step 2, showing frame 0, begins.
    TOsCursor::UpdateAnimation(t0 + 300);  // third step: frame 0 again
    EXPECT_EQ(cursor->GetCurrentFrame(), 0u);
    // 800 + 800 * 1000 + 150 is 1001 whole cycles plus 150 ms, which falls in step 1 (100 to 300
    // ms), showing frame 1.
    TOsCursor::UpdateAnimation(t0 + 800 + 800 * 1000 + 150);  // many cycles later, into step 2
    EXPECT_EQ(cursor->GetCurrentFrame(), 1u);
    TOsCursor::SetDefault();
}

} // namespace
