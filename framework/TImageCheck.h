#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace GX50 {

// A look at an image file's structure before it goes to a decoder, which trusts what the
// file declares: a picture that claims more data than the file holds, or a size no game
// picture has, keeps a decoder busy for minutes or makes it allocate gigabytes.
// docs/input-limits.md lists the limits.
class TImageCheck {
public:
    // The largest width and height a picture may declare.
    static constexpr uint32_t kMaxSide = 16384;
    // Deflate's largest expansion (a PNG's pixel data is one deflate stream).
    static constexpr uint64_t kMaxInflateRatio = 1032;
    // A JPEG, GIF, BMP or TGA picture of more than kPixelsAnyFileMayDeclare pixels may declare
    // at most kMaxPixelsPerByte of them for each byte of the file. Real files pack far fewer
    // (Huffman-coded JPEG about 512, GIF about 2,730, run-length TGA 64); those that pack more
    // (run-length BMPs leaving areas to their escapes, arithmetic-coded JPEGs) stay within
    // 4096 x 4096. Below that, a file costs at most about 130 MB however few its bytes.
    static constexpr uint64_t kMaxPixelsPerByte = 4096;
    static constexpr uint64_t kPixelsAnyFileMayDeclare = 4096 * 4096;

    // True when the bytes may be decoded. A file whose ext is "tga" is checked as TGA whatever
    // it holds (SDL_image decodes it so); any other by its signature, as the decoder is
    // picked. PNG: every chunk lies within the bytes, the image data chunks hold enough to
    // inflate to the declared pixels, the size is within the limit. JPEG: the markers lead to
    // the image data as SDL_image's detector reads them, with no marker byte 00 or 01 on the
    // way (the decoder reads those otherwise), every header segment lies within the bytes, the
    // frame size is within the limit. GIF: the screen and every image descriptor the decoder
    // can reach are within the limit. BMP and TGA: the declared size is within the limit (a
    // BMP's read as its header's length says: 16-bit in OS/2's 12-byte header); an
    // uncompressed one (BMP without compression or with bit fields, TGA of types 1 to 3) holds
    // its pixel array: the data offset plus the row size times the height. JPEG, GIF (each
    // image, not the screen, which is never decoded), BMP and TGA: the pixels within the
    // bytes as kMaxPixelsPerByte says. Anything else (SVG, PNM, XCF...) is refused: the engine
    // reads no other format. Otherwise false with why saying what was wrong.
    static bool Check(const void* data, size_t size, const std::string& ext, std::string& why);
};

} // namespace GX50
