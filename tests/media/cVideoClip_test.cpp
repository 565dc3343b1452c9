/*
 * Runs cVideoClip against small Theora clips that the test helpers write to disk. Open reads and
 * checks the three headers. Advance spends elapsed seconds on the frames that fall due and carries
 * the remainder to the next call, returning false while too little time has passed or the clip is
 * paused. UpdateTexture and UpdateTextureAlpha convert the last decoded frame into a texture,
 * optionally with a second clip as alpha. Frame numbers read -1 before the first decode. Bad
 * headers, truncated or bit-flipped files and clips without frames must fail or close with a log
 * line, never crash.
 */
#include "media/cVideoClip.h"

#include "framework/DisplayFixture.h"
#include "support/TestEnv.h"
#include "support/VideoTestClips.h"

#include <gtest/gtest.h>

#include <theora/codec.h>

#include <utility>

using DisplayTest::Argb;
using DisplayTest::PixelOf;
using VideoTest::ClipFolder;

namespace {

// Frame and picture share one size with no offset; the other stClipSpec fields keep their
// defaults, which give 0.04 s per frame in the timing test.
stClipSpec Spec(unsigned w = 32, unsigned h = 32) {
    stClipSpec s;
    s.frameWidth = s.picWidth = w;
    s.frameHeight = s.picHeight = h;
    return s;
}

class VideoClip : public DisplayTest::Fixture {};

} // namespace

TEST(VideoClipTiming, AdvanceDecodesTheFramesDueAndKeepsTheRemainder) {
    ClipFolder folder("video_timing");
    const std::string name = folder.Put("c.ogv", VideoTest::FlatClip(Spec(), 10));
    cVideoClip clip;
    ASSERT_TRUE(clip.Open(name, false, -1));
    // One over the default rate: 1 / 25 = 0.04 s.
    EXPECT_FLOAT_EQ(clip.GetFrameDuration(), 0.04f);
    EXPECT_EQ(clip.GetFrameNumber(), -1);

    // 0.1 s covers frames due at 0.04 and 0.08 s, so frames 0 and 1 decode and 0.02 s stays as
    // clip time.
    EXPECT_TRUE(clip.Advance(0.1f));
    EXPECT_EQ(clip.GetFrameNumber(), 1);  // frames 0 and 1
    EXPECT_NEAR(clip.GetClipTime(), 0.02f, 1e-5f);

    cVideoClip slow;
    ASSERT_TRUE(slow.Open(name, false, -1));
    // 0.03 s is short of one frame; it adds to the next 0.03 s, and 0.06 s is enough for frame 0.
    EXPECT_FALSE(slow.Advance(0.03f));
    EXPECT_EQ(slow.GetFrameNumber(), -1);
    EXPECT_TRUE(slow.Advance(0.03f));
    EXPECT_EQ(slow.GetFrameNumber(), 0);

    // Paused: time does not move.
    slow.SetPaused(true);
    EXPECT_FALSE(slow.Advance(1.0f));
    EXPECT_EQ(slow.GetFrameNumber(), 0);
}

TEST(VideoClipTiming, PlaysCountsTheLoops) {
    ClipFolder folder("video_plays");
    const std::string name = folder.Put("c.ogv", VideoTest::FlatClip(Spec(), 5));
    // With loop off a clip plays once; with loop on, plays 0 also gives one pass, 2 gives two
    // passes, and -1 never ends.
    struct Case {
        bool loop;
        int plays;
        bool endless;
        int frames;  // decoded before the clip closes
    } cases[] = {{false, -1, false, 5}, {true, 0, false, 5}, {true, 2, false, 10}, {true, -1, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("loop " + std::to_string(c.loop) + " plays " + std::to_string(c.plays));
        cVideoClip clip;
        ASSERT_TRUE(clip.Open(name, c.loop, c.plays));
        int decoded = 0;
        // At most 60 steps of one frame each, more than the ten frames of two passes. A frame
        // counts only if the clip is still open after its step, so the step that closes the clip
        // adds nothing.
        for (int step = 0; step < 60 && clip.IsOpen(); ++step)
            if (clip.Advance(0.04f) && clip.IsOpen()) ++decoded;
        if (c.endless) {
            EXPECT_TRUE(clip.IsOpen());
            EXPECT_EQ(clip.GetPlaysLeft(), -1);
        } else {
            EXPECT_FALSE(clip.IsOpen());
            EXPECT_EQ(decoded, c.frames);
        }
    }
}

TEST(VideoClipTiming, ALoopingClipRewindsToItsFirstFrame) {
    ClipFolder folder("video_rewind");
    const std::string name = folder.Put("c.ogv", VideoTest::FlatClip(Spec(), 3));
    cVideoClip clip;
    ASSERT_TRUE(clip.Open(name, true, -1));
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i) {
        clip.Advance(0.04f);
        seen.push_back(clip.GetFrameNumber());
    }
    // The frame number counts within a pass and goes back to 0 after frame 2.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));

    // A step longer than the clip rewinds once and drops the rest.
    EXPECT_TRUE(clip.Advance(1000.0f));
    EXPECT_TRUE(clip.IsOpen());

    // A clip of a single frame keeps looping without getting stuck.
    const std::string one = folder.Put("one.ogv", VideoTest::FlatClip(Spec(), 1));
    cVideoClip single;
    ASSERT_TRUE(single.Open(one, true, -1));
    // Each step decodes the single frame again and reports it.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(single.Advance(0.04f));
    EXPECT_TRUE(single.IsOpen());
    EXPECT_EQ(single.GetFrameNumber(), 0);
}

TEST(VideoClipHeader, CheckRefusesBadStreams) {
    // A valid 64 x 32, 4:2:0, 25 fps header; each case below changes one field of a copy and must
    // be refused with a reason.
    th_info good;
    th_info_init(&good);
    good.frame_width = good.pic_width = 64;
    good.frame_height = good.pic_height = 32;
    good.fps_numerator = 25;
    good.fps_denominator = 1;
    good.pixel_fmt = TH_PF_420;
    std::string why;
    EXPECT_TRUE(cVideoClip::CheckHeader(good, why)) << why;

    // pic_x = 8 puts the 64-wide picture at columns 8 to 71 of a 64-wide frame; pic_y = 0xFFFFFFF0
    // plus a height of 32 wraps in 32 bits to 16, which would look in range; 4112 is a multiple of
    // 16 just above 4096.
    struct Case {
        const char* what;
        void (*edit)(th_info&);
    } cases[] = {
        {"zero numerator", [](th_info& i) { i.fps_numerator = 0; }},
        {"zero denominator", [](th_info& i) { i.fps_denominator = 0; }},
        {"frame too wide", [](th_info& i) { i.frame_width = i.pic_width = 4112; }},
        {"frame too high", [](th_info& i) { i.frame_height = i.pic_height = 4112; }},
        {"empty frame", [](th_info& i) { i.frame_width = i.pic_width = 0; }},
        {"picture past the right", [](th_info& i) { i.pic_x = 8; }},
        {"picture past the bottom", [](th_info& i) { i.pic_height = 33; }},
        {"huge offset", [](th_info& i) { i.pic_y = 0xFFFFFFF0u; }},
        {"4:2:2", [](th_info& i) { i.pixel_fmt = TH_PF_422; }},
        {"4:4:4", [](th_info& i) { i.pixel_fmt = TH_PF_444; }},
    };
    // why is cleared each time so that a reason left from the previous case cannot pass the
    // non-empty check.
    for (const Case& c : cases) {
        th_info bad = good;
        c.edit(bad);
        why.clear();
        EXPECT_FALSE(cVideoClip::CheckHeader(bad, why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
    th_info_clear(&good);
}

TEST(VideoClipHeader, OpenRefusesMissingForeignAndBrokenFiles) {
    ClipFolder folder("video_open");
    // The clip must be longer than the 70-byte first page cut off below.
    const std::string clip = VideoTest::FlatClip(Spec(), 4);
    ASSERT_GT(clip.size(), 200u);

    cVideoClip video;
    {
        LogCapture log;
        // Neither a missing file nor one that is not Ogg logs anything; Open just returns false.
        EXPECT_FALSE(video.Open("missing.ogv", false, -1));
        EXPECT_FALSE(video.Open(folder.Put("text.ogv", "not a video at all"), false, -1));
        EXPECT_TRUE(log.Lines().empty());
    }

    // The identification header alone: the other two headers never come.
    const size_t firstPage = 27 + 1 + 42;
    {
        LogCapture log;
        // The first page is a 27-byte Ogg header, one lacing byte and the 42-byte identification
        // packet, so this file holds only that header.
        EXPECT_FALSE(video.Open(folder.Put("head.ogv", clip.substr(0, firstPage)), false, -1));
        EXPECT_TRUE(log.Contains("assets/head.ogv", "three Theora headers"));
        EXPECT_FALSE(video.IsOpen());
    }

    // A zero frame rate written into the stream (the checksums stay valid).
    for (int field : {22, 26}) {
        stClipSpec spec = Spec();
        // In header 0, the identification packet, bytes 22 and 26 start the four-byte frame-rate
        // numerator and denominator; zeroing either gives a zero rate.
        spec.editHeader = [field](ogg_packet& p, int header) {
            if (header == 0) std::fill(p.packet + field, p.packet + field + 4, 0);
        };
        LogCapture log;
        EXPECT_FALSE(video.Open(folder.Put("zero.ogv", VideoTest::FlatClip(spec, 2)), true, -1));
        EXPECT_TRUE(log.Contains("assets/zero.ogv")) << field;
        // One refusal, one log line.
        EXPECT_EQ(log.Lines().size(), 1u);
    }
}

TEST(VideoClipHeader, TruncatedAndBitFlippedHeadersNeverCrash) {
    ClipFolder folder("video_fuzz");
    const std::string clip = VideoTest::FlatClip(Spec(48, 32), 3);
    LogCapture log;
    cVideoClip video;
    // Cut anywhere in the header pages.
    for (size_t cut = 0; cut < std::min<size_t>(clip.size(), 4000); cut += 37) {
        // Cuts every 37 bytes through the first 4000 land in header pages and in frame data; when
        // a cut still opens, a few advances must run without crashing.
        if (video.Open(folder.Put("cut.ogv", clip.substr(0, cut)), true, -1))
            for (int i = 0; i < 4; ++i) video.Advance(0.04f);
    }
    // Flip single bits of the header packets, keeping the checksums right.
    for (int header = 0; header < 3; ++header) {
        for (int bit = 0; bit < 400; bit += 7) {
            stClipSpec spec = Spec(48, 32);
            // Every seventh of the first 400 bits of each of the three headers is flipped; bit / 8
            // < p.bytes keeps the flip inside the packet.
            spec.editHeader = [header, bit](ogg_packet& p, int h) {
                if (h == header && bit / 8 < p.bytes) p.packet[bit / 8] ^= uint8_t(1 << (bit % 8));
            };
            if (video.Open(folder.Put("flip.ogv", VideoTest::FlatClip(spec, 2)), true, -1)) {
                for (int i = 0; i < 4; ++i) video.Advance(0.04f);
                // Whatever a flipped header opens with, the reported width stays within 4096.
                EXPECT_LE(video.GetWidth(), 4096);
            }
        }
    }
    video.Close();
}

TEST(VideoClipEnd, ALoopingClipWithoutDecodableFramesClosesWithALogLine) {
    ClipFolder folder("video_noframes");
    stClipSpec spec = Spec();
    // Headers only: a whole pass holds no frame.
    const std::string headers = EncodeTheoraClip(spec, 0, nullptr);
    cVideoClip clip;
    ASSERT_TRUE(clip.Open(folder.Put("empty.ogv", headers), true, -1));
    {
        LogCapture log;
        // The step that finds a whole pass without a frame still returns true, and it closes the
        // clip.
        EXPECT_TRUE(clip.Advance(0.5f));
        EXPECT_FALSE(clip.IsOpen());
        EXPECT_TRUE(log.Contains("assets/empty.ogv", "no frame"));
    }

    {
        cVideoClip broken;
        // Garbage after the headers is no page at all: the same as no frames.
        std::string garbage = headers + std::string(3000, '\x5a');
        ASSERT_TRUE(broken.Open(folder.Put("garbage.ogv", garbage), true, 3));
        LogCapture log;
        broken.Advance(1.0f);
        EXPECT_FALSE(broken.IsOpen());
        EXPECT_TRUE(log.Contains("assets/garbage.ogv"));
    }
}

TEST_F(VideoClip, ConvertsStudioRangeGreys) {
    ClipFolder folder("video_grey");
    // Studio-range luma: 16 converts to black and 235 to 254, one short of white.
    struct Case {
        int luma;
        int rgb;
    } cases[] = {{16, 0}, {235, 254}};
    for (const Case& c : cases) {
        cVideoClip clip;
        ASSERT_TRUE(clip.Open(folder.Put("g.ogv", VideoTest::FlatClip(Spec(), 1, c.luma)), false, -1));
        ASSERT_TRUE(clip.Advance(0.04f));
        // Texels start as 0x40123456, so the alpha byte 0x40 shows whether the conversion wrote
        // alpha.
        auto texture = DisplayTest::MakeTexture(32, 32, [](unsigned, unsigned) { return 0x40123456u; });
        // No alpha clip; with alpha requested each texel becomes opaque.
        clip.UpdateTexture(true, nullptr, texture);
        EXPECT_EQ(PixelOf(*texture, 5, 7), Argb(255, c.rgb, c.rgb, c.rgb)) << c.luma;
        // Without alpha the texel keeps its alpha byte.
        auto keep = DisplayTest::MakeTexture(32, 32, [](unsigned, unsigned) { return 0x40123456u; });
        clip.UpdateTexture(false, nullptr, keep);
        EXPECT_EQ(PixelOf(*keep, 31, 31), Argb(0x40, c.rgb, c.rgb, c.rgb)) << c.luma;
    }
}

// A 101 x 61 picture at (16, 16) of a 128 x 96 frame: odd in both sizes, off the frame's corner.
static stClipSpec OddPictureSpec() {
    stClipSpec spec;
    spec.frameWidth = 128;
    spec.frameHeight = 96;
    spec.picWidth = 101;
    spec.picHeight = 61;
    spec.picX = 16;
    spec.picY = 16;
    return spec;
}

TEST_F(VideoClip, AnOddPictureAtAnOffsetIsConvertedWholeAndNoFurther) {
    ClipFolder folder("video_odd");
    const stClipSpec spec = OddPictureSpec();
    // The picture's first 16 x 16 pixels are black, the rest one colour; the encoder pads what
    // lies outside the picture itself. Edges fall on block edges of the lossy coder.
    const std::string bytes = EncodeTheoraClip(spec, 1, [](int, th_ycbcr_buffer planes) {
        // The whole frame, padding included, gets one colour, then the 16 x 16 block at the
        // picture's origin (16, 16) becomes the black corner read at texture (0..15, 0..15).
        FillClipRect(planes, 0, 0, planes[0].width, planes[0].height, 180, 128, 200);
        FillClipRect(planes, 16, 16, 16, 16, 16, 128, 128);
    });
    cVideoClip clip;
    ASSERT_TRUE(clip.Open(folder.Put("odd.ogv", bytes), false, -1));
    // Width and height report the picture, not the 128 x 96 frame.
    EXPECT_EQ(clip.GetWidth(), 101);
    EXPECT_EQ(clip.GetHeight(), 61);
    ASSERT_TRUE(clip.Advance(0.04f));

    const uint32_t sentinel = 0x11223344u;
    const uint32_t picture = Argb(255, 255, 132, 190);
    // Three texels wider and higher than the picture, so the texels past it can be checked for the
    // sentinel.
    auto wide = DisplayTest::MakeTexture(104, 64, [&](unsigned, unsigned) { return sentinel; });
    clip.UpdateTexture(true, nullptr, wide);
    for (unsigned y : {0u, 15u})
        for (unsigned x : {0u, 15u}) EXPECT_TRUE(DisplayTest::Near(PixelOf(*wide, x, y), Argb(255, 0, 0, 0), 3));
    for (unsigned y : {16u, 30u, 59u, 60u})
        for (unsigned x : {16u, 50u, 99u, 100u})
            EXPECT_TRUE(DisplayTest::Near(PixelOf(*wide, x, y), picture, 3)) << x << "," << y;
    // Column 101 and row 61 are the first past the picture; they must keep the sentinel.
    for (unsigned y : {0u, 60u, 63u}) EXPECT_EQ(PixelOf(*wide, 101, y), sentinel) << y;
    for (unsigned x : {0u, 100u, 103u}) EXPECT_EQ(PixelOf(*wide, x, 61), sentinel) << x;

    // A texture of exactly the picture, and one smaller: written up to their own edges.
    auto exact = DisplayTest::MakeTexture(101, 61, [&](unsigned, unsigned) { return sentinel; });
    // Without alpha the sentinel's alpha byte 0x11 stays over the picture colour.
    clip.UpdateTexture(false, nullptr, exact);
    EXPECT_TRUE(DisplayTest::Near(PixelOf(*exact, 100, 60), (picture & 0x00FFFFFFu) | 0x11000000u, 3));
    auto small = DisplayTest::MakeTexture(51, 31, [&](unsigned, unsigned) { return sentinel; });
    // 51 x 31 is smaller than the picture; conversion goes up to the texture's last texel (50,
    // 30).
    clip.UpdateTexture(true, nullptr, small);
    EXPECT_TRUE(DisplayTest::Near(PixelOf(*small, 50, 30), picture, 3));
    // The mask pass touches only alpha, so the colour just written stays equal at neighbouring
    // texels.
    clip.UpdateTextureAlpha(small);
    EXPECT_EQ(PixelOf(*small, 50, 30) & 0x00FFFFFFu, PixelOf(*small, 49, 29) & 0x00FFFFFFu);
}

// The mask variant writes odd sizes too (the converter clips each 2 x 2 block), up to the edge
// of the picture or the texture, whichever comes first.
TEST_F(VideoClip, TheMaskVariantWritesOddSizesUpToTheirEdges) {
    ClipFolder folder("video_odd_alpha");
    const stClipSpec spec = OddPictureSpec();
    const std::string bytes = EncodeTheoraClip(spec, 1, [](int, th_ycbcr_buffer planes) {
        // Luma 235 gives alpha 0xFE in the even clip below; the lossy coder may give a little less
        // here, hence the 0xF0 bound.
        FillClipRect(planes, 0, 0, planes[0].width, planes[0].height, 235, 128, 128);
    });
    cVideoClip odd, even;
    ASSERT_TRUE(odd.Open(folder.Put("odd.ogv", bytes), false, -1));
    ASSERT_TRUE(even.Open(folder.Put("even.ogv", VideoTest::FlatClip(Spec(32, 32), 1, 235)), false, -1));
    ASSERT_TRUE(odd.Advance(0.04f));
    ASSERT_TRUE(even.Advance(0.04f));

    const uint32_t sentinel = 0x11223344u;
    auto alphaOf = [](uint32_t texel) { return texel >> 24; };
    // An odd picture in a larger texture: its last column and row are written, nothing beyond.
    auto wide = DisplayTest::MakeTexture(104, 64, [&](unsigned, unsigned) { return sentinel; });
    odd.UpdateTextureAlpha(wide);
    // The four picture corners and the texel before the last: the odd last column and row get
    // alpha, and the sentinel's colour bytes stay.
    for (const auto& [x, y] : {std::pair{0u, 0u}, {100u, 0u}, {0u, 60u}, {100u, 60u}, {99u, 59u}}) {
        EXPECT_GE(alphaOf(PixelOf(*wide, x, y)), 0xF0u) << x << "," << y;
        EXPECT_EQ(PixelOf(*wide, x, y) & 0x00FFFFFFu, sentinel & 0x00FFFFFFu);
    }
    for (const auto& [x, y] : {std::pair{101u, 0u}, {101u, 60u}, {0u, 61u}, {103u, 63u}})
        EXPECT_EQ(PixelOf(*wide, x, y), sentinel) << x << "," << y;
    // An even picture in an odd texture: written to the texture's last column and row.
    auto narrow = DisplayTest::MakeTexture(31, 17, [&](unsigned, unsigned) { return sentinel; });
    // A 32 x 32 clip into a 31 x 17 texture: alpha reaches texture column 30 and row 16, halfway
    // through a 2 x 2 block.
    even.UpdateTextureAlpha(narrow);
    for (const auto& [x, y] : {std::pair{0u, 0u}, {30u, 0u}, {0u, 16u}, {30u, 16u}})
        EXPECT_EQ(PixelOf(*narrow, x, y), (sentinel & 0x00FFFFFFu) | 0xFE000000u) << x << "," << y;
}

TEST_F(VideoClip, AlphaComesFromASecondClipOfTheSameSizeOnly) {
    ClipFolder folder("video_alpha");
    cVideoClip colour, alpha, other;
    ASSERT_TRUE(colour.Open(folder.Put("c.ogv", VideoTest::FlatClip(Spec(32, 32), 1, 128)), false, -1));
    ASSERT_TRUE(alpha.Open(folder.Put("a.ogv", VideoTest::FlatClip(Spec(32, 32), 1, 235)), false, -1));
    ASSERT_TRUE(other.Open(folder.Put("o.ogv", VideoTest::FlatClip(Spec(48, 32), 1, 235)), false, -1));
    for (cVideoClip* c : {&colour, &alpha, &other}) ASSERT_TRUE(c->Advance(0.04f));

    const uint32_t sentinel = 0x11223344u;
    auto texture = DisplayTest::MakeTexture(32, 32, [&](unsigned, unsigned) { return sentinel; });
    // other is 48 x 32 against colour's 32 x 32; the texture stays the sentinel, colour included.
    colour.UpdateTexture(true, &other, texture);
    EXPECT_EQ(PixelOf(*texture, 3, 3), sentinel);

    colour.UpdateTexture(true, &alpha, texture);
    // Luma 128 converts to grey 130 and the alpha clip's 235 to alpha 254, out to the far corner
    // (31, 31).
    EXPECT_EQ(PixelOf(*texture, 3, 3), Argb(254, 130, 130, 130));
    EXPECT_EQ(PixelOf(*texture, 31, 31), Argb(254, 130, 130, 130));

    // The mask variant writes only the alpha byte.
    auto mask = DisplayTest::MakeTexture(32, 32, [&](unsigned, unsigned) { return sentinel; });
    alpha.UpdateTextureAlpha(mask);
    EXPECT_EQ(PixelOf(*mask, 17, 9), (sentinel & 0x00FFFFFFu) | 0xFE000000u);
}
