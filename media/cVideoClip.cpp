/*
 * Decodes the Theora video stream of an Ogg file and converts its frames into 32-bit textures.
 * Open resets the timing state and calls InitDecoder, which picks the first stream the Theora
 * header decoder accepts, gathers its three headers and records mDataStart. Advance turns elapsed
 * time into a number of ReadFrame calls, each pulling packets (through ReadPage) until one yields
 * a new frame. At the end of the file ReadFrame either rewinds from mDataStart with a fresh
 * decoder or leaves the clip closed. UpdateTexture and UpdateTextureAlpha read the decoder's
 * current YUV planes and convert them through lookup tables built once.
 */
#include "media/cVideoClip.h"

#include "framework/TTexture.h"
#include "framework/kvWriteDbg.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <cmath>

// Everything the Ogg and Theora libraries keep for one clip.
struct stVideoDecoder {
    ogg_sync_state sync{};
    bool syncReady = false;
    ogg_stream_state stream{};
    bool streamReady = false;
    ogg_page page{};
    ogg_packet packet{};
    th_info info{};
    th_comment comment{};
    bool infoReady = false;
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    // After the headers this is the file offset that Rewind seeks back to, because ReadPage adds
    // both page lengths and skipped runs.
    long consumed = 0;  // bytes of the file taken out as pages (or skipped) so far
};

namespace {

constexpr size_t kReadBlock = 8192;
constexpr unsigned kMaxFrameSide = 4096;

// BT.601 studio range in 8-bit fixed point, no rounding term.
struct stConversionTables {
    // One coefficient term per 8-bit sample. For example, y[235] is (298 * 219) >> 8 = 254, and
    // every chroma term is 0 at 128, so Y 235 with U = V = 128 gives grey 254, 254, 254.
    int y[256], ub[256], ug[256], vg[256], vr[256];
    uint8_t clamp[1024];  // indexed from -384
    stConversionTables() {
        for (int i = 0; i < 256; ++i) {
            y[i] = (298 * (i - 16)) >> 8;
            ub[i] = (516 * (i - 128)) >> 8;
            ug[i] = (100 * (i - 128)) >> 8;
            vg[i] = (208 * (i - 128)) >> 8;
            vr[i] = (409 * (i - 128)) >> 8;
        }
        // Every sum of these terms lies between about -277 (y[0] + ub[0]) and 533 (y[255] +
        // ub[255]), inside the -384..639 span covered here, so Clamp needs no range check.
        for (int i = 0; i < 1024; ++i) clamp[i] = uint8_t(std::clamp(i - 384, 0, 255));
    }
    uint8_t Clamp(int v) const { return clamp[v + 384]; }
    // Packs the clamped channels as 0x00RRGGBB, leaving the top byte for the caller's alpha.
    uint32_t Rgb(int Y, int U, int V) const {
        const int l = y[Y];
        return uint32_t(Clamp(l + vr[V])) << 16 | uint32_t(Clamp(l - ug[U] - vg[V])) << 8 | Clamp(l + ub[U]);
    }
    // The blue channel depends only on luma and U. The alpha paths use it as the mask value.
    uint8_t Blue(int Y, int U) const { return Clamp(y[Y] + ub[U]); }
};

const stConversionTables& Tables() {
    static const stConversionTables tables;
    return tables;
}

// Where the picture of a decoded frame starts in each plane.
struct stPicture {
    const unsigned char* y = nullptr;
    const unsigned char* u = nullptr;
    const unsigned char* v = nullptr;
    int yStride = 0, cStride = 0;
    int width = 0, height = 0;  // the picture clipped to the decoded frame
    int frameWidth = 0, frameHeight = 0;
};

// Moves each plane to the picture origin. For 4:2:0 the chroma planes are half size both ways, so
// pic_x 10 and pic_y 6 start chroma at column 5 of row 3. Width and height are clipped to what the
// decoded frame holds and never go below 0.
stPicture PictureOf(const th_info& info, const th_ycbcr_buffer yuv) {
    stPicture p;
    p.yStride = yuv[0].stride;
    p.cStride = yuv[1].stride;
    p.frameWidth = yuv[0].width;
    p.frameHeight = yuv[0].height;
    const int px = int(info.pic_x), py = int(info.pic_y);
    p.y = yuv[0].data + ptrdiff_t(py) * p.yStride + px;
    p.u = yuv[1].data + ptrdiff_t(py / 2) * p.cStride + px / 2;
    p.v = yuv[2].data + ptrdiff_t(py / 2) * p.cStride + px / 2;
    p.width = std::max(0, std::min(int(info.pic_width), p.frameWidth - px));
    p.height = std::max(0, std::min(int(info.pic_height), p.frameHeight - py));
    return p;
}

// Calls put(texel, luma, u, v) for every texel of the w x h area in 2 x 2 blocks that share one
// chroma sample; the last block of an odd width or height writes only what lies inside.
template <class Put>
void ForEachBlock(const stPicture& p, int w, int h, uint32_t* pixels, unsigned pitch, Put put) {
    for (int y = 0; y < h; y += 2) {
        const unsigned char* y0 = p.y + ptrdiff_t(y) * p.yStride;
        const unsigned char* y1 = y0 + p.yStride;
        const unsigned char* us = p.u + ptrdiff_t(y / 2) * p.cStride;
        const unsigned char* vs = p.v + ptrdiff_t(y / 2) * p.cStride;
        uint32_t* row0 = pixels + size_t(y) * pitch;
        uint32_t* row1 = row0 + pitch;
        // With an odd h the last pass has no second row. y1 and row1 are computed but never
        // written through.
        const bool second = y + 1 < h;
        for (int x = 0; x < w; x += 2) {
            const int u = us[x / 2], v = vs[x / 2];
            const bool right = x + 1 < w;
            put(row0[x], y0[x], u, v);
            if (right) put(row0[x + 1], y0[x + 1], u, v);
            if (second) {
                put(row1[x], y1[x], u, v);
                if (right) put(row1[x + 1], y1[x + 1], u, v);
            }
        }
    }
}

} // namespace

cVideoClip::cVideoClip() : mDecoder(std::make_unique<stVideoDecoder>()) {}

cVideoClip::~cVideoClip() { Close(); }

// Each part is freed only when its flag or pointer shows it was set up, so this may run on a
// half-built or already released decoder. The final assignment resets every flag and pointer for
// the next InitDecoder.
void cVideoClip::ReleaseDecoder() {
    stVideoDecoder& d = *mDecoder;
    if (d.decoder) th_decode_free(d.decoder);
    if (d.setup) th_setup_free(d.setup);
    if (d.infoReady) {
        th_comment_clear(&d.comment);
        th_info_clear(&d.info);
    }
    if (d.streamReady) ogg_stream_clear(&d.stream);
    if (d.syncReady) ogg_sync_clear(&d.sync);
    d = stVideoDecoder();
}

void cVideoClip::Close() {
    if (mFile.IsValid()) {
        ReleaseDecoder();
        mFile.Close();
    }
    mOpen = false;
}

// Runs before Open divides by the numerator. The picture sums are widened to 64 bits so that a
// huge pic_x cannot wrap below the frame size.
bool cVideoClip::CheckHeader(const th_info& info, std::string& why) {
    if (info.fps_numerator == 0 || info.fps_denominator == 0) {
        why = "frame rate " + std::to_string(info.fps_numerator) + "/" + std::to_string(info.fps_denominator) +
              " has a zero part";
        return false;
    }
    if (info.frame_width == 0 || info.frame_height == 0 || info.frame_width > kMaxFrameSide ||
        info.frame_height > kMaxFrameSide) {
        why = "frame " + std::to_string(info.frame_width) + " x " + std::to_string(info.frame_height) +
              " is empty or above 4096 x 4096";
        return false;
    }
    if (uint64_t(info.pic_x) + info.pic_width > info.frame_width ||
        uint64_t(info.pic_y) + info.pic_height > info.frame_height) {
        why = "picture lies outside the frame";
        return false;
    }
    if (info.pixel_fmt != TH_PF_420) {
        why = "pixel format is not 4:2:0";
        return false;
    }
    return true;
}

// Every timing and frame field is reset before the file is opened, so a failed Open leaves a clip
// reporting no frame and size 0.
bool cVideoClip::Open(const std::string& name, bool loop, int plays) {
    Close();
    mClipTime = 0.0f;
    mFrameTime = 0.0f;
    mFrameNumber = -1;
    mPreviousFrameNumber = -1;
    mPlaysLeft = -1;
    mWidth = mHeight = 0;
    mPaused = false;
    mFramesThisPass = 0;
    mName = "assets/" + name;
    if (!mFile.Open(mName)) return false;
    std::string why;
    if (!InitDecoder(why)) {
        // A missing Theora stream is an ordinary "not a video" and stays quiet.
        if (!why.empty()) kvWriteDbg("%s: %s; the clip does not play", mName.c_str(), why.c_str());
        ReleaseDecoder();
        mFile.Close();
        return false;
    }
    const th_info& info = mDecoder->info;
    // Seconds per frame: 25/1 gives 0.04, and 30000/1001 gives about 0.0334.
    mFrameDuration = float(double(info.fps_denominator) / double(info.fps_numerator));
    mLoop = loop;
    mPlaysLeft = plays;
    mOpen = true;
    mWidth = int(info.pic_width);
    mHeight = int(info.pic_height);
    Tables();
    return true;
}

// ogg_sync_pageseek returns a complete page's length, a negative count of bytes skipped to resync,
// or 0 when it needs more data. In the last case another block of up to kReadBlock bytes is fed
// in. Returns false only at the end of the file or when no sync buffer is given.
bool cVideoClip::ReadPage() {
    stVideoDecoder& d = *mDecoder;
    for (;;) {
        const long n = ogg_sync_pageseek(&d.sync, &d.page);
        if (n > 0) {
            d.consumed += n;
            return true;
        }
        if (n < 0) {
            d.consumed -= n;
            continue;
        }
        char* buffer = ogg_sync_buffer(&d.sync, long(kReadBlock));
        if (!buffer) return false;
        const size_t got = mFile.Read(buffer, kReadBlock);
        if (got == 0) return false;
        ogg_sync_wrote(&d.sync, long(got));
    }
}

bool cVideoClip::InitDecoder(std::string& why) {
    ReleaseDecoder();
    stVideoDecoder& d = *mDecoder;
    ogg_sync_init(&d.sync);
    d.syncReady = true;
    th_info_init(&d.info);
    th_comment_init(&d.comment);
    d.infoReady = true;

    // The first page of every logical stream comes first; the video stream is the first whose
    // opening packet the Theora header decoder accepts.
    int headers = 0;
    for (;;) {
        if (!ReadPage()) {
            if (headers > 0) why = "file ends before the three Theora headers";
            return false;
        }
        if (!ogg_page_bos(&d.page)) {
            // No Theora stream among the opening pages. why stays empty, so Open logs nothing.
            if (headers == 0) return false;
            // The first data page may already carry the video stream's header packets, so it is
            // handed in before the header loop.
            if (ogg_page_serialno(&d.page) == d.stream.serialno) ogg_stream_pagein(&d.stream, &d.page);
            break;
        }
        // Each opening page gets a trial stream. Once the video stream is found, later opening
        // pages take the TH_ENOTFORMAT branch and their trial is cleared.
        ogg_stream_state test;
        ogg_stream_init(&test, ogg_page_serialno(&d.page));
        ogg_stream_pagein(&test, &d.page);
        const int r = headers == 0 && ogg_stream_packetout(&test, &d.packet) == 1
                          ? th_decode_headerin(&d.info, &d.comment, &d.setup, &d.packet)
                          : TH_ENOTFORMAT;
        if (r > 0) {
            // The trial state is copied over and not cleared, so its buffers now belong to
            // d.stream.
            d.stream = test;
            d.streamReady = true;
            headers = 1;
            continue;
        }
        ogg_stream_clear(&test);
        // A Theora stream whose identification the decoder refuses (a zero frame rate, a
        // picture outside the frame, a damaged packet) is not another kind of stream.
        if (r != TH_ENOTFORMAT) {
            why = "the Theora identification header is refused";
            return false;
        }
    }
    // packetout returning 0 means another page is needed. Pages of other streams are read but not
    // handed in.
    while (headers < 3) {
        const int r = ogg_stream_packetout(&d.stream, &d.packet);
        if (r < 0) {
            why = "a Theora header is damaged";
            return false;
        }
        if (r > 0) {
            // th_decode_headerin returns 0 at the first data packet, so a stream with fewer than
            // three headers fails here.
            if (th_decode_headerin(&d.info, &d.comment, &d.setup, &d.packet) <= 0) {
                why = "Theora headers are damaged or incomplete";
                return false;
            }
            ++headers;
            continue;
        }
        if (!ReadPage()) {
            why = "file ends before the three Theora headers";
            return false;
        }
        if (ogg_page_serialno(&d.page) == d.stream.serialno) ogg_stream_pagein(&d.stream, &d.page);
    }
    // The pages read so far end with the last header: a rewind starts reading here.
    mDataStart = d.consumed;
    if (!CheckHeader(d.info, why)) return false;
    d.decoder = th_decode_alloc(&d.info, d.setup);
    if (!d.decoder) {
        why = "the Theora decoder refused the headers";
        return false;
    }
    return true;
}

// TH_DUPFRAME counts as success. Every success counts toward mFramesThisPass, which ReadFrame
// checks before rewinding. The granule position gives the frame number and time stamp.
bool cVideoClip::DecodePacket(bool& isNew) {
    stVideoDecoder& d = *mDecoder;
    ogg_int64_t granule = -1;
    const int r = th_decode_packetin(d.decoder, &d.packet, &granule);
    if (r != 0 && r != TH_DUPFRAME) return false;
    ++mFramesThisPass;
    const int frame = int(th_granule_frame(d.decoder, granule));
    const float time = float(th_granule_time(d.decoder, granule));
    isNew = frame != mFrameNumber;
    if (isNew) {
        mPreviousFrameNumber = mFrameNumber;
        mFrameNumber = frame;
        mFrameTime = time;
    }
    // A frame stamped 0 is reported as new even with an unchanged number. One such case is a
    // one-frame clip after a rewind, where the number stays 0.
    isNew = isNew || time == 0.0f;
    return true;
}

bool cVideoClip::ReadFrame() {
    stVideoDecoder& d = *mDecoder;
    for (;;) {
        const int r = ogg_stream_packetout(&d.stream, &d.packet);
        if (r > 0) {
            bool isNew = false;
            // A packet the decoder refuses ends this read without a frame.
            return DecodePacket(isNew) && isNew;
        }
        // ogg_stream_packetout reports a hole in the data with a negative result; the packets
        // after it are still taken.
        if (r < 0) continue;  // a gap in the stream: the next packet follows
        if (ReadPage()) {
            if (ogg_page_serialno(&d.page) == d.stream.serialno) ogg_stream_pagein(&d.stream, &d.page);
            continue;
        }
        // End of the file.
        if (mLoop && mPlaysLeft != 0 && mRewoundThisAdvance) {
            // A step longer than the whole clip: the rest of it is dropped, not decoded pass
            // after pass (the end is met again by the next Advance).
            mAdvanceCut = true;
            return false;
        }
        // -1 is never decremented, so that clip loops for ever. With plays 2, the first end leaves
        // 1 and rewinds, and the second leaves 0 and closes the clip.
        if (mLoop && mPlaysLeft > 0) --mPlaysLeft;
        if (mLoop && mPlaysLeft != 0) {
            // A whole pass without one frame would rewind for ever.
            if (mFramesThisPass == 0) {
                CloseBroken("a whole pass decoded no frame");
                return false;
            }
            // The rewound first frame counts as read: a clip of one frame still moves on.
            mRewoundThisAdvance = true;
            return Rewind();
        }
        mOpen = false;
        return false;
    }
}

// Resets both Ogg states so that no bytes or packets from before the seek remain. It then decodes
// until the decoder accepts one packet, new frame or not; running out of file first closes the
// clip.
bool cVideoClip::Rewind() {
    stVideoDecoder& d = *mDecoder;
    mFile.Seek(mDataStart);
    ogg_sync_reset(&d.sync);
    ogg_stream_reset(&d.stream);
    d.consumed = mDataStart;
    // A fresh decoder forgets the frame counters of the pass before.
    th_decode_free(d.decoder);
    d.decoder = th_decode_alloc(&d.info, d.setup);
    mFramesThisPass = 0;
    if (!d.decoder) {
        CloseBroken("the decoder cannot be made again");
        return false;
    }
    for (;;) {
        const int r = ogg_stream_packetout(&d.stream, &d.packet);
        if (r > 0) {
            bool isNew = false;
            if (DecodePacket(isNew)) return true;
            continue;
        }
        if (r < 0) continue;
        if (!ReadPage()) {
            CloseBroken("a whole pass decoded no frame");
            return false;
        }
        if (ogg_page_serialno(&d.page) == d.stream.serialno) ogg_stream_pagein(&d.stream, &d.page);
    }
}

void cVideoClip::CloseBroken(const char* why) {
    kvWriteDbg("%s: %s; the clip is closed", mName.c_str(), why);
    mOpen = false;
    ReleaseDecoder();
    mFile.Close();
}

bool cVideoClip::Advance(float dt) {
    if (mPaused || !IsOpen()) return false;
    mClipTime += dt;
    // Negated comparisons, so a NaN clip time also takes this branch.
    if (!(mClipTime >= mFrameDuration)) {
        if (!(mClipTime >= 0.0f)) mClipTime = 0.0f;  // a negative or NaN step must not stick
        return false;
    }
    // Whole periods are due, and the remainder is kept: 0.1 s at 0.04 s per frame gives 2 frames
    // and leaves 0.02. The fmod also drops every frame above the kMaxFramesPerAdvance cap.
    const double due = std::floor(double(mClipTime) / double(mFrameDuration));
    const int n = int(std::min(due, double(kMaxFramesPerAdvance)));
    mClipTime = std::fmod(mClipTime, mFrameDuration);
    mRewoundThisAdvance = false;
    mAdvanceCut = false;
    // read grows only when a frame is returned. The loop also ends when the clip closes or the
    // step was cut, and Advance still returns true.
    for (int read = 0; read < n && IsOpen() && !mAdvanceCut;)
        if (ReadFrame()) ++read;
    return true;
}

void cVideoClip::UpdateTexture(bool writeAlpha, cVideoClip* alphaClip, const std::shared_ptr<GX50::TTexture>& texture) {
    if (!mFile.IsValid() || !texture || !mDecoder->decoder) return;
    th_ycbcr_buffer yuv;
    // The planes are those of the last packet the decoder took.
    if (th_decode_ycbcr_out(mDecoder->decoder, yuv) != 0) return;
    stPicture p = PictureOf(mDecoder->info, yuv);
    stPicture a;
    if (writeAlpha && alphaClip) {
        th_ycbcr_buffer alphaYuv;
        if (!alphaClip->mFile.IsValid() || !alphaClip->mDecoder->decoder ||
            th_decode_ycbcr_out(alphaClip->mDecoder->decoder, alphaYuv) != 0)
            return;
        a = PictureOf(alphaClip->mDecoder->info, alphaYuv);
        // Frames of different sizes leave the texture untouched.
        if (a.frameWidth != p.frameWidth || a.frameHeight != p.frameHeight) return;
    }
    // Never past the picture, the decoded frame or the texture.
    int w = std::min(p.width, int(texture->GetWidth()));
    int h = std::min(p.height, int(texture->GetHeight()));
    if (writeAlpha && alphaClip) {
        w = std::min(w, a.width);
        h = std::min(h, a.height);
    }
    if (w <= 0 || h <= 0) return;

    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    // A write-only lock when every byte of each texel is written. A read-write lock when the
    // existing alpha must stay.
    const int mode = writeAlpha ? GX50::TTexture::kLockWrite : GX50::TTexture::kLockReadWrite;
    if (!texture->Lock(mode, &pixels, &pitch)) return;
    const stConversionTables& t = Tables();
    if (!writeAlpha) {
        ForEachBlock(p, w, h, pixels, pitch,
                     [&](uint32_t& out, int Y, int U, int V) { out = (out & 0xFF000000u) | t.Rgb(Y, U, V); });
    } else if (!alphaClip) {
        ForEachBlock(p, w, h, pixels, pitch,
                     [&](uint32_t& out, int Y, int U, int V) { out = 0xFF000000u | t.Rgb(Y, U, V); });
    } else {
        // The alpha clip's samples at the same place of its own picture.
        for (int y = 0; y < h; ++y) {
            uint32_t* row = pixels + size_t(y) * pitch;
            const unsigned char* ay = a.y + ptrdiff_t(y) * a.yStride;
            const unsigned char* au = a.u + ptrdiff_t(y / 2) * a.cStride;
            const unsigned char* py = p.y + ptrdiff_t(y) * p.yStride;
            const unsigned char* pu = p.u + ptrdiff_t(y / 2) * p.cStride;
            const unsigned char* pv = p.v + ptrdiff_t(y / 2) * p.cStride;
            // Texel by texel, since each picture has its own chroma rows. The alpha byte is the
            // blue value of the alpha clip's sample.
            for (int x = 0; x < w; ++x)
                row[x] = uint32_t(t.Blue(ay[x], au[x / 2])) << 24 | t.Rgb(py[x], pu[x / 2], pv[x / 2]);
        }
    }
    texture->Unlock();
}

void cVideoClip::UpdateTextureAlpha(const std::shared_ptr<GX50::TTexture>& texture) {
    if (!mFile.IsValid() || !texture || !mDecoder->decoder) return;
    th_ycbcr_buffer yuv;
    if (th_decode_ycbcr_out(mDecoder->decoder, yuv) != 0) return;
    const stPicture p = PictureOf(mDecoder->info, yuv);
    const int w = std::min(p.width, int(texture->GetWidth()));
    const int h = std::min(p.height, int(texture->GetHeight()));
    if (w <= 0 || h <= 0) return;
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    if (!texture->Lock(GX50::TTexture::kLockReadWrite, &pixels, &pitch)) return;
    const stConversionTables& t = Tables();
    // Only the top byte changes; V is not needed for the blue mask value.
    ForEachBlock(p, w, h, pixels, pitch, [&](uint32_t& out, int Y, int U, int) {
        out = (out & 0x00FFFFFFu) | uint32_t(t.Blue(Y, U)) << 24;
    });
    texture->Unlock();
}
