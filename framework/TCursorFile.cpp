/*
 * Decodes Windows cursor and icon files into straight ARGB pictures. Bytes wraps the input with
 * bounds-checked little-endian reads. ParseCur reads an icon directory, chooses one entry and
 * hands its bytes to DecodePng or DecodeDib. ParseAni walks the RIFF chunks of an animated cursor,
 * decodes each embedded frame through ParseCur, and builds the steps from the header, rate and
 * sequence chunks. Parse tells the two formats apart by the RIFF tag and wraps a still picture as
 * a one-step animation; Load reads the file through TFile and logs the reason for a failure.
 */
#include "TCursorFile.h"
#include "TFile.h"
#include "TImageCheck.h"
#include "kvWriteDbg.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>

namespace GX50 {

namespace {

// Little-endian reads of a byte range; every read is checked against the range.
class Bytes {
public:
    // A null pointer gives an empty range, so any Has that asks for bytes then fails.
    Bytes(const void* data, size_t size) : mData(static_cast<const uint8_t*>(data)), mSize(data ? size : 0) {}

    size_t Size() const { return mSize; }
    const uint8_t* At(size_t offset) const { return mData + offset; }
    // The check is count <= mSize - offset, taken after offset <= mSize, so no sum can overflow;
    // with size 10, Has(8, 2) is true, Has(8, 3) is false and Has(11, 0) is false.
    bool Has(size_t offset, size_t count) const { return offset <= mSize && count <= mSize - offset; }
    // The readers and Sub do not check: callers test Has first, for this range or a larger one.
    uint16_t U16(size_t o) const { return uint16_t(mData[o] | mData[o + 1] << 8); }
    uint32_t U32(size_t o) const {
        return uint32_t(mData[o]) | uint32_t(mData[o + 1]) << 8 | uint32_t(mData[o + 2]) << 16 | uint32_t(mData[o + 3]) << 24;
    }
    int32_t S32(size_t o) const { return int32_t(U32(o)); }
    bool Tag(size_t o, const char* tag) const { return Has(o, 4) && std::memcmp(mData + o, tag, 4) == 0; }
    Bytes Sub(size_t offset, size_t count) const { return Bytes(mData + offset, count); }

private:
    const uint8_t* mData;
    size_t mSize;
};

// Alpha goes in the high byte; Argb(255, 0, 0, 0) is 0xFF000000, which is opaque black.
constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

bool DecodePng(const Bytes& bytes, TCursorImage& out, std::string& error) {
    std::string why;
    // The picture is checked before SDL sees it, and the checker's reason becomes the error.
    if (!TImageCheck::Check(bytes.At(0), bytes.Size(), "png", why)) {
        error = "PNG picture refused: " + why;
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.At(0), int(bytes.Size()));
    SDL_Surface* loaded = rw ? IMG_LoadPNG_RW(rw) : nullptr;
    // IMG_LoadPNG_RW does not close the stream it is given, so it is closed here whether or not
    // loading worked.
    if (rw) SDL_RWclose(rw);
    if (!loaded) {
        error = "unreadable PNG picture";
        return false;
    }
    // Converting to ARGB8888 gives four bytes a pixel in the layout of TCursorImage::pixels,
    // whatever the PNG held.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) {
        error = "unreadable PNG picture";
        return false;
    }
    bool ok = argb->w > 0 && argb->h > 0 && argb->w <= TCursorFile::kMaxSide && argb->h <= TCursorFile::kMaxSide;
    if (ok) {
        out.width = argb->w;
        out.height = argb->h;
        out.pixels.resize(size_t(argb->w) * size_t(argb->h));
        // The copy goes row by row because the surface pitch can be wider than w * 4.
        for (int y = 0; y < argb->h; ++y)
            std::memcpy(&out.pixels[size_t(y) * size_t(argb->w)], static_cast<const uint8_t*>(argb->pixels) + size_t(y) * size_t(argb->pitch),
                        size_t(argb->w) * 4);
    } else {
        error = "PNG picture too large for a cursor";
    }
    SDL_FreeSurface(argb);
    return ok;
}

// A device-independent bitmap as icon files store it: the colour rows, then a 1-bit
// transparency mask, both bottom row first, the header's height counting both.
bool DecodeDib(const Bytes& bytes, TCursorImage& out, std::string& error) {
    // Every field read below lies in the first 40 bytes; a larger headerSize only moves where the
    // palette starts.
    if (!bytes.Has(0, 40)) {
        error = "picture header cut short";
        return false;
    }
    const uint32_t headerSize = bytes.U32(0);
    const int32_t width = bytes.S32(4);
    const int32_t doubleHeight = bytes.S32(8);
    const uint16_t bitCount = bytes.U16(14);
    const uint32_t compression = bytes.U32(16);
    uint32_t colorsUsed = bytes.U32(32);
    if (headerSize < 40 || !bytes.Has(0, headerSize)) {
        error = "bad picture header size";
        return false;
    }
    const bool topDown = doubleHeight < 0;
    // The height is widened to 64 bits so that negating the smallest int32 cannot overflow. The
    // colour rows and the mask share it: 64 gives 32 rows of each.
    const int64_t absHeight = doubleHeight < 0 ? -int64_t(doubleHeight) : int64_t(doubleHeight);
    const int64_t height = absHeight / 2;
    // With both sides at most kMaxSide, the products w * h and stride * h below stay small.
    if (width <= 0 || height <= 0 || width > TCursorFile::kMaxSide || height > TCursorFile::kMaxSide) {
        error = "bad picture size";
        return false;
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) {
        error = "unsupported colour depth " + std::to_string(bitCount);
        return false;
    }
    // Plain RGB; 32-bit pictures with the standard bit fields are laid out the same.
    if (compression != 0 && !(compression == 3 && bitCount == 32)) {
        error = "unsupported picture compression";
        return false;
    }
    const size_t w = size_t(width), h = size_t(height);
    size_t offset = headerSize;
    if (compression == 3 && headerSize == 40) offset += 12;  // the three masks follow the header
    std::vector<uint32_t> palette;
    if (bitCount <= 8) {
        // For example, 4 bits allow 16 entries; a colorsUsed of 0 means all 16.
        const uint32_t maxColors = 1u << bitCount;
        if (colorsUsed == 0) colorsUsed = maxColors;
        if (colorsUsed > maxColors) {
            error = "bad palette size";
            return false;
        }
        if (!bytes.Has(offset, size_t(colorsUsed) * 4)) {
            error = "palette cut short";
            return false;
        }
        // The palette always holds maxColors entries, filled with opaque black, so an index past
        // colorsUsed reads black and stays inside the vector.
        palette.resize(maxColors, Argb(255, 0, 0, 0));
        for (uint32_t i = 0; i < colorsUsed; ++i) {
            const uint8_t* p = bytes.At(offset + i * 4);
            // Entries are stored blue, green, red, then a reserved byte that is ignored; every
            // palette colour is opaque.
            palette[i] = Argb(255, p[2], p[1], p[0]);
        }
        offset += size_t(colorsUsed) * 4;
    }
    // Rows are padded to 4 bytes: 3 pixels at 24 bits take (72 + 31) / 32 * 4 = 12 bytes, and a
    // 32-pixel mask row takes 4 bytes.
    const size_t colorStride = (w * bitCount + 31) / 32 * 4;
    const size_t maskStride = (w + 31) / 32 * 4;
    if (!bytes.Has(offset, colorStride * h)) {
        error = "picture rows cut short";
        return false;
    }
    // The mask rows follow the colour rows directly, in the same row order.
    const size_t maskOffset = offset + colorStride * h;
    // 32-bit pictures carry their own alpha and often come without a usable mask.
    const bool hasMask = bytes.Has(maskOffset, maskStride * h);
    if (!hasMask && bitCount != 32) {
        error = "transparency mask cut short";
        return false;
    }

    std::vector<uint32_t> pixels(w * h);
    bool anyAlpha = false;
    for (size_t row = 0; row < h; ++row) {
        // In a bottom-up picture the first stored row becomes row h - 1.
        const size_t y = topDown ? row : h - 1 - row;  // destination row, top first
        const uint8_t* src = bytes.At(offset + row * colorStride);
        const uint8_t* mask = hasMask ? bytes.At(maskOffset + row * maskStride) : nullptr;
        for (size_t x = 0; x < w; ++x) {
            uint32_t argb;
            switch (bitCount) {
            // The leftmost pixel sits in the high bit, or in the high nibble at 4 bits.
            case 1: argb = palette[(src[x / 8] >> (7 - x % 8)) & 1]; break;
            case 4: argb = palette[(src[x / 2] >> (x % 2 ? 0 : 4)) & 15]; break;
            case 8: argb = palette[src[x]]; break;
            case 24: argb = Argb(255, src[x * 3 + 2], src[x * 3 + 1], src[x * 3]); break;
            default:
                // Pixels of 32 bits are stored as blue, green, red, alpha.
                argb = Argb(src[x * 4 + 3], src[x * 4 + 2], src[x * 4 + 1], src[x * 4]);
                if (src[x * 4 + 3]) anyAlpha = true;
                break;
            }
            // A set mask bit means transparent. 32-bit pictures skip the mask here and use it only
            // below, when their alpha turns out empty.
            if (bitCount != 32 && mask && ((mask[x / 8] >> (7 - x % 8)) & 1)) {
                // Masked out. A masked pixel with colour would invert the screen under it,
                // which colour cursors cannot do: it is shown black instead.
                argb = (argb & 0xFFFFFFu) != 0 ? Argb(255, 0, 0, 0) : 0;
            }
            pixels[y * w + x] = argb;
        }
    }
    // A 32-bit picture whose alpha is all zero is an old-style one: the mask decides.
    if (bitCount == 32 && !anyAlpha) {
        if (!hasMask) {
            error = "transparency mask cut short";
            return false;
        }
        for (size_t row = 0; row < h; ++row) {
            const size_t y = topDown ? row : h - 1 - row;
            const uint8_t* mask = bytes.At(maskOffset + row * maskStride);
            for (size_t x = 0; x < w; ++x) {
                uint32_t& p = pixels[y * w + x];
                // A set bit gives 0, fully transparent; otherwise the colour is kept and made
                // opaque.
                p = ((mask[x / 8] >> (7 - x % 8)) & 1) ? 0 : (p | 0xFF000000u);
            }
        }
    }
    // out is written only here, so any failure above leaves it as it was.
    out.width = width;
    out.height = int(height);
    out.pixels.swap(pixels);
    return true;
}

// The picture counts as PNG when it starts with the standard 8-byte PNG signature; anything else
// is decoded as a DIB.
bool IsPng(const Bytes& bytes) { return bytes.Has(0, 8) && std::memcmp(bytes.At(0), "\x89PNG\r\n\x1a\n", 8) == 0; }

} // namespace

bool TCursorFile::ParseCur(const void* data, size_t size, TCursorImage& out, std::string& error) {
    const Bytes bytes(data, size);
    // The 6-byte header holds a reserved 0, a type (1 for an icon, 2 for a cursor) and the entry
    // count.
    if (!bytes.Has(0, 6) || bytes.U16(0) != 0 || (bytes.U16(2) != 1 && bytes.U16(2) != 2)) {
        error = "not a cursor or icon file";
        return false;
    }
    const bool isCursor = bytes.U16(2) == 2;
    const size_t count = bytes.U16(4);
    if (count == 0 || !bytes.Has(6, count * 16)) {
        error = "picture directory cut short";
        return false;
    }
    // Nearest to the usual 32x32 size first, then the deepest colour.
    size_t best = count;
    // best == count means no entry has been chosen yet, so the first entry always takes it.
    int bestDistance = 0, bestDepth = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t e = 6 + i * 16;
        // A size byte of 0 stands for 256.
        const int w = bytes.At(e)[0] ? bytes.At(e)[0] : 256;
        const int h = bytes.At(e + 1)[0] ? bytes.At(e + 1)[0] : 256;
        // For example, 48x48 and 16x16 are both 32 away from 32x32, so the tie goes to the deeper
        // colour.
        const int distance = std::abs(w - 32) + std::abs(h - 32);
        // In cursor files these bytes hold the hot spot, so depth is 0 there and the first of tied
        // entries wins.
        const int depth = isCursor ? 0 : bytes.U16(e + 6);
        if (best == count || distance < bestDistance || (distance == bestDistance && depth > bestDepth)) {
            best = i;
            bestDistance = distance;
            bestDepth = depth;
        }
    }
    const size_t e = 6 + best * 16;
    const uint32_t length = bytes.U32(e + 8);
    const uint32_t offset = bytes.U32(e + 12);
    if (!bytes.Has(offset, length) || length == 0) {
        error = "picture data outside the file";
        return false;
    }
    const Bytes picture = bytes.Sub(offset, length);
    TCursorImage image;
    // The result is built in a local and moved into out only after decoding and the hot-spot fix,
    // so out stays untouched on failure.
    if (!(IsPng(picture) ? DecodePng(picture, image, error) : DecodeDib(picture, image, error))) return false;
    if (isCursor) {
        image.hotX = bytes.U16(e + 4);
        image.hotY = bytes.U16(e + 6);
    } else {
        // Icons carry no hot spot, so the centre is used: (16, 16) for a 32x32 picture.
        image.hotX = image.width / 2;
        image.hotY = image.height / 2;
    }
    // A hot spot outside the picture would place the cursor away from the pointer.
    if (image.hotX >= image.width) image.hotX = image.width - 1;
    if (image.hotY >= image.height) image.hotY = image.height - 1;
    out = std::move(image);
    return true;
}

bool TCursorFile::ParseAni(const void* data, size_t size, TCursorAnimation& out, std::string& error) {
    const Bytes file(data, size);
    // The file needs "RIFF" at offset 0 and the form type "ACON" at 8; the size at offset 4 counts
    // from offset 8.
    if (!file.Tag(0, "RIFF") || !file.Tag(8, "ACON")) {
        error = "not an animated cursor file";
        return false;
    }
    // The RIFF size may claim more than there is; the data decides.
    const size_t end = file.Has(8, file.U32(4)) ? 8 + size_t(file.U32(4)) : file.Size();
    // With a size of 1000 in a 600-byte file, end is 600. Every chunk is read within riff only.
    const Bytes riff = file.Sub(0, end);

    // This caps the rate and sequence lists, the number of frames and the steps, which bounds
    // memory for any input.
    static constexpr uint32_t kMaxSteps = 4096;
    bool haveHeader = false;
    uint32_t frameCount = 0, stepCount = 0, defaultRate = 0, flags = 0;
    std::vector<uint32_t> rates, sequence;
    std::vector<TCursorImage> frames;
    std::vector<bool> frameOk;

    // Only whole 4-byte values are taken, and a trailing 1 to 3 bytes are ignored. Clearing first
    // makes a repeated chunk replace the earlier one.
    auto readList = [&](const Bytes& chunk, std::vector<uint32_t>& into) {
        into.clear();
        for (size_t o = 0; o + 4 <= chunk.Size() && into.size() < kMaxSteps; o += 4) into.push_back(chunk.U32(o));
    };

    size_t pos = 12;
    while (riff.Has(pos, 8)) {
        const uint32_t chunkSize = riff.U32(pos + 4);
        // A chunk that runs past the end fails the whole file.
        if (!riff.Has(pos + 8, chunkSize)) {
            error = "chunk cut short";
            return false;
        }
        const Bytes chunk = riff.Sub(pos + 8, chunkSize);
        if (riff.Tag(pos, "anih")) {
            // The last field read, flags, sits at bytes 32 to 35, so 36 bytes are needed.
            if (chunkSize < 36) {
                error = "header chunk too small";
                return false;
            }
            frameCount = chunk.U32(4);
            stepCount = chunk.U32(8);
            defaultRate = chunk.U32(28);
            flags = chunk.U32(32);
            haveHeader = true;
        } else if (riff.Tag(pos, "rate")) {
            readList(chunk, rates);
        } else if (riff.Tag(pos, "seq ")) {
            readList(chunk, sequence);
        } else if (riff.Tag(pos, "LIST") && chunk.Tag(0, "fram")) {
            size_t sub = 4;
            while (chunk.Has(sub, 8) && frames.size() < kMaxSteps) {
                const uint32_t subSize = chunk.U32(sub + 4);
                if (!chunk.Has(sub + 8, subSize)) {
                    error = "frame cut short";
                    return false;
                }
                if (chunk.Tag(sub, "icon")) {
                    TCursorImage image;
                    std::string frameError;
                    // A frame that fails to decode is still stored, marked false, so that sequence
                    // indices keep pointing at the right frames.
                    const bool ok = ParseCur(chunk.At(sub + 8), subSize, image, frameError);
                    frames.push_back(std::move(image));
                    frameOk.push_back(ok);
                }
                sub += 8 + subSize + (subSize & 1);  // chunks are padded to even sizes
            }
        }
        // A chunk of odd size is followed by one pad byte.
        pos += 8 + size_t(chunkSize) + (chunkSize & 1);
    }
    if (!haveHeader) {
        error = "no header chunk";
        return false;
    }
    // Bit 0 of the flags marks frames stored as icon chunks, the only kind read here.
    if (!(flags & 1)) {
        error = "raw frame data is not supported";
        return false;
    }
    if (frames.empty()) {
        error = "no frames";
        return false;
    }
    (void)frameCount;  // the frames actually present count

    // Steps: the sequence (or the frames in order), each with its own rate or the default.
    if (stepCount == 0 || stepCount > kMaxSteps) stepCount = uint32_t(sequence.empty() ? frames.size() : sequence.size());
    TCursorAnimation result;
    // remap maps a file frame to its index in result.frames, with SIZE_MAX for a frame not yet
    // used. Only frames some step shows are copied: a sequence of 2, 0, 2 gives frames [f2, f0]
    // and steps 0, 1, 0.
    std::vector<size_t> remap(frames.size(), SIZE_MAX);
    for (uint32_t i = 0; i < stepCount; ++i) {
        // Without a sequence, step i shows frame i. Steps past the end of a shorter sequence get
        // SIZE_MAX and are skipped.
        const size_t frame = i < sequence.size() ? sequence[i] : (sequence.empty() ? i : SIZE_MAX);
        if (frame >= frames.size() || !frameOk[frame]) continue;  // damaged or missing frames are left out
        if (remap[frame] == SIZE_MAX) {
            remap[frame] = result.frames.size();
            result.frames.push_back(frames[frame]);
        }
        const uint32_t rate = i < rates.size() ? rates[i] : defaultRate;
        // Zero would spin; very long rates are capped at a minute.
        const unsigned jiffies = rate == 0 ? 1u : (rate > 3600 ? 3600u : unsigned(rate));
        // Rates count sixtieths of a second.
        result.steps.push_back({remap[frame], jiffies * 1000u / 60u});
    }
    // Every step was skipped, because its frame was missing or damaged.
    if (result.steps.empty()) {
        error = "no readable frames";
        return false;
    }
    out = std::move(result);
    return true;
}

bool TCursorFile::Parse(const void* data, size_t size, TCursorAnimation& out, std::string& error) {
    // Only the leading tag decides the format; anything without it goes to ParseCur.
    if (Bytes(data, size).Tag(0, "RIFF")) return ParseAni(data, size, out, error);
    TCursorImage image;
    if (!ParseCur(data, size, image, error)) return false;
    TCursorAnimation still;
    still.frames.push_back(std::move(image));
    // A still picture gets one step of 0 milliseconds.
    still.steps.push_back({0, 0});
    out = std::move(still);
    return true;
}

bool TCursorFile::Load(const std::string& name, TCursorAnimation& out) {
    std::string data;
    if (!TFile::ReadAll(name, data)) {
        kvWriteDbgLine(name + ": cursor file not found");
        return false;
    }
    std::string error;
    // error is filled by the parser and logged with the file name.
    if (!Parse(data.data(), data.size(), out, error)) {
        kvWriteDbgLine(name + ": cursor file not loaded: " + error);
        return false;
    }
    return true;
}

} // namespace GX50
