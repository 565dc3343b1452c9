#pragma once
// Makes Ogg/Theora clips in memory: the video tests, the benchmark and the demo's clip tool.
// Not part of the engine (the engine only decodes).
#include <functional>
#include <string>

#include <ogg/ogg.h>
#include <theora/codec.h>

struct stClipSpec {
    unsigned frameWidth = 32;  // multiples of 16
    unsigned frameHeight = 32;
    unsigned picWidth = 32;  // the picture inside the frame
    unsigned picHeight = 32;
    unsigned picX = 0;
    unsigned picY = 0;
    unsigned fpsNumerator = 25;
    unsigned fpsDenominator = 1;
    int quality = 63;  // 0..63
    int keyframeShift = 6;
    // Called with each header packet (0, 1, 2) before it goes into the stream, so that a test
    // can damage it and still get pages with valid checksums.
    std::function<void(ogg_packet& packet, int header)> editHeader{};
};

// Fills frame number index: planes[0] is Y' (frame size), planes[1] Cb and planes[2] Cr (half
// size each way). The planes hold the previous frame's samples on entry.
using ClipFrameFn = std::function<void(int index, th_ycbcr_buffer planes)>;

// The clip's bytes; empty when the encoder refuses the spec.
std::string EncodeTheoraClip(const stClipSpec& spec, int frames, const ClipFrameFn& fill);

// Sets a rectangle of frame pixels (clipped to the frame) to one Y'CbCr colour; the chroma of
// every 2 x 2 block the rectangle touches takes the colour.
void FillClipRect(th_ycbcr_buffer planes, int x, int y, int w, int h, int Y, int Cb, int Cr);
