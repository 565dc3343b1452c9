#include "TImageCheck.h"

#include <cstring>
#include <strings.h>

namespace GX50 {

namespace {

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t Be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
int32_t Le32(const uint8_t* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }

std::string SizeText(uint64_t width, uint64_t height) { return std::to_string(width) + "x" + std::to_string(height); }

bool SizeWithin(uint64_t width, uint64_t height, std::string& why) {
    if (width <= TImageCheck::kMaxSide && height <= TImageCheck::kMaxSide) return true;
    why = "declared size " + SizeText(width, height) + " is beyond " + SizeText(TImageCheck::kMaxSide, TImageCheck::kMaxSide);
    return false;
}

// A decoder allocates the whole picture before it finds the data short: a few bytes must not
// declare gigabytes. No real JPEG, GIF or run-length TGA packs anywhere near this many pixels
// into a byte; the pictures that do (run-length BMPs leaving areas to their escapes,
// arithmetic-coded JPEGs) stay within the size any file may declare.
bool PixelsWithinBytes(uint64_t width, uint64_t height, size_t size, std::string& why) {
    const uint64_t pixels = width * height;
    if (pixels <= TImageCheck::kPixelsAnyFileMayDeclare || pixels <= uint64_t(size) * TImageCheck::kMaxPixelsPerByte)
        return true;
    why = std::to_string(size) + " bytes cannot hold " + SizeText(width, height) + " pixels";
    return false;
}

// An uncompressed file holds its whole pixel array after offset; no real one lacks it.
bool HoldsPixels(uint64_t width, uint64_t height, uint64_t offset, uint64_t rowSize, size_t size, std::string& why) {
    const uint64_t need = offset + rowSize * height;
    if (need <= size) return true;
    why = SizeText(width, height) + " pixels need " + std::to_string(need) + " bytes, " + std::to_string(size) +
          " are there";
    return false;
}

std::string ChunkName(const uint8_t* p) {
    std::string name(reinterpret_cast<const char*>(p), 4);
    for (char& c : name)
        if (c < 0x20 || c > 0x7E) c = '?';
    return name;
}

bool CheckPng(const uint8_t* d, size_t size, std::string& why) {
    size_t pos = 8;
    uint64_t width = 0, height = 0, bitsPerPixel = 0, imageData = 0;
    bool haveHeader = false;
    while (pos < size) {
        if (size - pos < 12) {
            why = "chunk header cut short at offset " + std::to_string(pos);
            return false;
        }
        const uint64_t length = Be32(d + pos);
        const std::string name = ChunkName(d + pos + 4);
        if (length > size - pos - 12) {
            why = "chunk \"" + name + "\" claims " + std::to_string(length) + " bytes, " +
                  std::to_string(size - pos - 12) + " are there";
            return false;
        }
        const uint8_t* body = d + pos + 8;
        if (name == "IHDR" && length >= 13) {
            width = Be32(body);
            height = Be32(body + 4);
            // Samples per pixel by colour type: grey, -, RGB, palette, grey+alpha, -, RGBA.
            static const unsigned kSamples[7] = {1, 0, 3, 1, 2, 0, 4};
            const unsigned type = body[9];
            bitsPerPixel = uint64_t(body[8]) * (type < 7 ? kSamples[type] : 0);
            haveHeader = true;
        } else if (name == "IDAT") {
            imageData += length;
        }
        pos += 12 + size_t(length);
        if (name == "IEND") break;
    }
    if (!haveHeader) return true;  // the decoder refuses it on its own
    if (!SizeWithin(width, height, why)) return false;
    // The pixels alone, without the filter byte of each row, must be reachable.
    const uint64_t pixels = height * ((width * bitsPerPixel + 7) / 8);
    if (pixels > (imageData + 1) * TImageCheck::kMaxInflateRatio) {
        why = std::to_string(imageData) + " bytes of image data cannot hold " + std::to_string(width) + "x" +
              std::to_string(height) + " pixels";
        return false;
    }
    return true;
}

// Walks the markers as SDL_image's JPEG detector does: what it does not take for a JPEG goes
// on to the next detector (an SVG's anywhere in the first 4 KB), so such bytes are refused.
// It ends at the start of the scan, the detector's proof; the frame sizes met on the way are
// checked. The detector takes a TEM marker (01) or a stuffed zero (00) for a segment with a
// length; the decoder takes TEM for a lone marker and 00 for a stray byte, after which it
// hunts for the next marker byte by byte through what the detector skipped. The two then read
// different headers (a frame header hidden in the skipped bytes), so both are refused: no
// real file holds either before its image data.
bool CheckJpeg(const uint8_t* d, size_t size, std::string& why) {
    size_t pos = 2;
    for (;;) {
        if (size - pos < 2) {
            why = "JPEG markers end at offset " + std::to_string(pos) + ", before the image data";
            return false;
        }
        const uint8_t marker = d[pos + 1];
        if (d[pos] != 0xFF || marker == 0x00 || marker == 0x01) {
            why = "no JPEG marker at offset " + std::to_string(pos);
            return false;
        }
        if (marker == 0xFF) {
            ++pos;  // fill byte
            continue;
        }
        if (marker == 0xD9) return true;  // the image ends: the decoder reports no frame
        if (marker >= 0xD0 && marker <= 0xD8) {
            pos += 2;
            continue;
        }
        if (size - pos < 4) {
            why = "segment at offset " + std::to_string(pos) + " cut short";
            return false;
        }
        const size_t length = Be16(d + pos + 2);
        if (length < 2 || length > size - pos - 2) {
            why = "segment at offset " + std::to_string(pos) + " claims " + std::to_string(length) + " bytes, " +
                  std::to_string(size - pos - 2) + " are there";
            return false;
        }
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && length >= 7 && (!SizeWithin(Be16(d + pos + 7), Be16(d + pos + 5), why) ||
                                     !PixelsWithinBytes(Be16(d + pos + 7), Be16(d + pos + 5), size, why)))
            return false;
        if (marker == 0xDA) return true;  // entropy-coded data follows
        pos += 2 + length;
    }
}

// Skips data sub-blocks up to the empty one that ends them; the bytes' end when they are cut short.
size_t SkipSubBlocks(const uint8_t* d, size_t size, size_t pos) {
    while (pos < size) {
        const size_t count = d[pos];
        pos += 1 + count;
        if (count == 0) return pos;
    }
    return size;
}

// Finds the image descriptors as the GIF decoder (giflib, record by record) does, and checks
// each one's size. The decoder refuses a byte that starts no block and a code size past 8
// bits, and reads nothing after them: the walk stops there too. It reads the first image
// only, but the later images of an animation are checked too.
bool CheckGif(const uint8_t* d, size_t size, std::string& why) {
    if (size < 13) {
        why = "GIF screen descriptor cut short";
        return false;
    }
    if (!SizeWithin(Le16(d + 6), Le16(d + 8), why)) return false;
    size_t pos = 13;
    if (d[10] & 0x80) pos += 3 * (size_t(2) << (d[10] & 7));  // the global colour table
    while (pos < size) {
        const uint8_t c = d[pos++];
        if (c == '!') {
            if (pos >= size) break;
            pos = SkipSubBlocks(d, size, pos + 1);  // after the label, up to the empty sub-block
            continue;
        }
        if (c != ',') break;  // the trailer, or a byte the decoder refuses
        if (size - pos < 9) break;
        // The decoder allocates the image's size; the screen's is never decoded.
        const uint32_t width = Le16(d + pos + 4), height = Le16(d + pos + 6);
        if (!SizeWithin(width, height, why) || !PixelsWithinBytes(width, height, size, why)) return false;
        const uint8_t flags = d[pos + 8];
        pos += 9;
        if (flags & 0x80) pos += 3 * (size_t(2) << (flags & 7));  // a local colour table
        if (pos >= size || d[pos] > 8) break;  // no code size, or one the decoder refuses
        pos = SkipSubBlocks(d, size, pos + 1);
    }
    return true;
}

bool CheckBmp(const uint8_t* d, size_t size, std::string& why) {
    if (size < 26) {
        why = "BMP header cut short";
        return false;
    }
    // Past the file's end the header reads as zeros, as the decoder's reads give them.
    uint8_t header[34] = {};
    std::memcpy(header, d, size < sizeof header ? size : sizeof header);
    // The header's own length tells its layout: OS/2's 12-byte core header holds 16-bit sizes
    // and has no compression.
    const bool core = Le32(header + 14) == 12;
    int64_t width = core ? int64_t(Le16(header + 18)) : int64_t(Le32(header + 18));
    int64_t height = core ? int64_t(Le16(header + 20)) : int64_t(Le32(header + 22));  // negative: top-down rows
    width = width < 0 ? -width : width;
    height = height < 0 ? -height : height;
    const uint32_t bits = core ? Le16(header + 24) : Le16(header + 28);
    const uint32_t compression = core ? 0 : uint32_t(Le32(header + 30));
    if (!SizeWithin(uint64_t(width), uint64_t(height), why)) return false;
    // No compression or bit fields: rows of whole 4-byte words.
    if ((compression == 0 || compression == 3) &&
        !HoldsPixels(uint64_t(width), uint64_t(height), uint32_t(Le32(header + 10)),
                     (uint64_t(width) * bits + 31) / 32 * 4, size, why))
        return false;
    return PixelsWithinBytes(uint64_t(width), uint64_t(height), size, why);
}

bool CheckTga(const uint8_t* d, size_t size, std::string& why) {
    if (size < 18) {
        why = "TGA header cut short";
        return false;
    }
    const uint32_t width = Le16(d + 12), height = Le16(d + 14);
    if (!SizeWithin(width, height, why)) return false;
    // Types 1 to 3 are uncompressed: the pixels follow the ID field and the colour map.
    const unsigned type = d[2];
    const uint64_t offset = 18 + uint64_t(d[0]) + (d[1] ? uint64_t(Le16(d + 5)) * ((d[7] + 7u) / 8) : 0);
    if (type >= 1 && type <= 3 && !HoldsPixels(width, height, offset, uint64_t(width) * ((d[16] + 7u) / 8), size, why))
        return false;
    return PixelsWithinBytes(width, height, size, why);
}

} // namespace

bool TImageCheck::Check(const void* data, size_t size, const std::string& ext, std::string& why) {
    const auto* d = static_cast<const uint8_t*>(data);
    if (!d) size = 0;
    // SDL_image decodes a file typed TGA as TGA whatever it holds (TGA has no signature).
    if (strcasecmp(ext.c_str(), "tga") == 0) return CheckTga(d, size, why);
    // Anything else is decoded by what its bytes look like, whatever its name.
    if (size >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) return CheckPng(d, size, why);
    if (size >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return CheckJpeg(d, size, why);
    if (size >= 6 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0))
        return CheckGif(d, size, why);
    if (size >= 2 && d[0] == 'B' && d[1] == 'M') return CheckBmp(d, size, why);
    // SVG, PNM, XCF and the rest SDL_image can read: the engine reads none of them, and their
    // decoders trust the size they declare.
    why = "not a PNG, JPEG, GIF or BMP picture";
    return false;
}

} // namespace GX50
