/*
 * Builds Ogg/Theora clips in memory for tests and tools. EncodeTheoraClip sets up the encoder from
 * the spec and puts the three header packets into an Ogg stream, letting editHeader change each
 * one first. It then hands persistent 4:2:0 planes to fill once per frame and pushes each encoded
 * packet into the stream. Every byte reaches the output through AppendPages. FillClipRect is a
 * helper that fill callbacks use to paint rectangles.
 */
#include "tools/ClipWriter.h"

#include <theora/theoraenc.h>

#include <algorithm>
#include <vector>

namespace {

// With flush set, every buffered packet is forced out as pages, so a page can end where the caller
// needs it; otherwise only full pages come out, and the rest stays in the stream.
void AppendPages(ogg_stream_state& stream, std::string& out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
    }
}

} // namespace

void FillClipRect(th_ycbcr_buffer planes, int x, int y, int w, int h, int Y, int Cb, int Cr) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // The rectangle is clipped to the luma plane; when it lies fully outside, x0 >= x1 or y0 >= y1
    // and nothing is written.
    const int x1 = std::min(x + w, planes[0].width), y1 = std::min(y + h, planes[0].height);
    for (int r = y0; r < y1; ++r)
        for (int c = x0; c < x1; ++c) planes[0].data[r * planes[0].stride + c] = (unsigned char)Y;
    // Chroma covers every 2x2 block the rectangle touches: x=3, w=2 gives luma columns 3..4 and
    // chroma columns 1 and 2 (from 3/2=1 up to (5+1)/2=3, exclusive).
    for (int r = y0 / 2; r < (y1 + 1) / 2; ++r) {
        for (int c = x0 / 2; c < (x1 + 1) / 2; ++c) {
            planes[1].data[r * planes[1].stride + c] = (unsigned char)Cb;
            planes[2].data[r * planes[2].stride + c] = (unsigned char)Cr;
        }
    }
}

std::string EncodeTheoraClip(const stClipSpec& spec, int frames, const ClipFrameFn& fill) {
    th_info info;
    th_info_init(&info);
    info.frame_width = spec.frameWidth;
    info.frame_height = spec.frameHeight;
    info.pic_width = spec.picWidth;
    info.pic_height = spec.picHeight;
    info.pic_x = spec.picX;
    info.pic_y = spec.picY;
    info.fps_numerator = spec.fpsNumerator;
    info.fps_denominator = spec.fpsDenominator;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    info.target_bitrate = 0;
    info.quality = spec.quality;
    info.keyframe_granule_shift = spec.keyframeShift;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    if (!encoder) return std::string();

    std::string out;
    ogg_stream_state stream;
    // A fixed serial number makes the output bytes the same on every run.
    ogg_stream_init(&stream, 0x5eed);
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    for (int header = 0; th_encode_flushheader(encoder, &comment, &packet) > 0; ++header) {
        if (spec.editHeader) spec.editHeader(packet, header);
        ogg_stream_packetin(&stream, &packet);
        // The first page holds the identification header alone; the others end on a page.
        if (header == 0) AppendPages(stream, out, true);
    }
    // This flush ends the last header page, so the frame data begins on a fresh page.
    AppendPages(stream, out, true);
    th_comment_clear(&comment);

    const unsigned cw = spec.frameWidth / 2, ch = spec.frameHeight / 2;
    // The planes start black (luma 16, neutral chroma 128) and are never reset, so each fill sees
    // the previous frame's samples.
    std::vector<unsigned char> y(size_t(spec.frameWidth) * spec.frameHeight, 16), cb(size_t(cw) * ch, 128),
        cr(size_t(cw) * ch, 128);
    th_ycbcr_buffer planes;
    planes[0] = {int(spec.frameWidth), int(spec.frameHeight), int(spec.frameWidth), y.data()};
    planes[1] = {int(cw), int(ch), int(cw), cb.data()};
    planes[2] = {int(cw), int(ch), int(cw), cr.data()};
    for (int i = 0; i < frames; ++i) {
        if (fill) fill(i, planes);
        // If the encoder rejects a frame, encoding stops and the clip holds only the frames before
        // it.
        if (th_encode_ycbcr_in(encoder, planes) != 0) break;
        // The last frame passes a nonzero flag, which tells the encoder to mark that packet as the
        // end of the stream.
        while (th_encode_packetout(encoder, i == frames - 1, &packet) > 0) {
            ogg_stream_packetin(&stream, &packet);
            AppendPages(stream, out, false);
        }
    }
    // The final flush writes out any packets still buffered in a partial page.
    AppendPages(stream, out, true);
    ogg_stream_clear(&stream);
    th_encode_free(encoder);
    return out;
}
