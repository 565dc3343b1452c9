#include "TImageCheck.h"

#include <cstring>
#include <strings.h>

namespace GX50 {

namespace {

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t Be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
int32_t Le32(const uint8_t* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }

bool SizeWithin(uint64_t width, uint64_t height, std::string& why) {
    if (width <= TImageCheck::kMaxSide && height <= TImageCheck::kMaxSide) return true;
    why = "declared size " + std::to_string(width) + "x" + std::to_string(height) + " is beyond " +
          std::to_string(TImageCheck::kMaxSide) + "x" + std::to_string(TImageCheck::kMaxSide);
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

bool CheckJpeg(const uint8_t* d, size_t size, std::string& why) {
    size_t pos = 2;
    while (pos + 4 <= size) {
        if (d[pos] != 0xFF) return true;  // not a marker: the decoder reports it
        const uint8_t marker = d[pos + 1];
        if (marker == 0xFF) {
            ++pos;  // fill byte
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            pos += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return true;  // entropy-coded data follows
        const size_t length = Be16(d + pos + 2);
        if (length < 2 || length > size - pos - 2) {
            why = "segment at offset " + std::to_string(pos) + " claims " + std::to_string(length) + " bytes, " +
                  std::to_string(size - pos - 2) + " are there";
            return false;
        }
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && length >= 7 && !SizeWithin(Be16(d + pos + 7), Be16(d + pos + 5), why)) return false;
        pos += 2 + length;
    }
    return true;
}

} // namespace

bool TImageCheck::Check(const void* data, size_t size, const std::string& ext, std::string& why) {
    const auto* d = static_cast<const uint8_t*>(data);
    if (!d) size = 0;
    if (size >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) return CheckPng(d, size, why);
    if (size >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return CheckJpeg(d, size, why);
    if (size >= 10 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0))
        return SizeWithin(Le16(d + 6), Le16(d + 8), why);
    if (size >= 26 && d[0] == 'B' && d[1] == 'M') {
        const int64_t width = Le32(d + 18), height = Le32(d + 22);
        return SizeWithin(uint64_t(width < 0 ? -width : width), uint64_t(height < 0 ? -height : height), why);
    }
    if (size >= 18 && strcasecmp(ext.c_str(), "tga") == 0) return SizeWithin(Le16(d + 12), Le16(d + 14), why);
    return true;
}

} // namespace GX50
