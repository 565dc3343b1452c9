#include "TImageCodec.h"
#include "TFile.h"
#include "TImageCheck.h"
#include "kvWriteDbg.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gif_lib.h>  // GIF pictures: SDL_image's own GIF reader is unsafe on damaged data

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <strings.h>

namespace GX50 {

namespace {

// A write-only SDL_RWops that appends to a string (SDL2 has no growable memory stream).
size_t StringWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* out = static_cast<std::string*>(rw->hidden.unknown.data1);
    out->append(static_cast<const char*>(data), size * count);
    return count;
}
Sint64 StringSize(SDL_RWops* rw) { return Sint64(static_cast<std::string*>(rw->hidden.unknown.data1)->size()); }
Sint64 StringSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    // Encoders only ask where they are; appending is the only way to move.
    const Sint64 size = StringSize(rw);
    if ((whence == RW_SEEK_CUR && offset == 0) || (whence == RW_SEEK_END && offset == 0) ||
        (whence == RW_SEEK_SET && offset == size))
        return size;
    return -1;
}
size_t StringRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
int StringClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

SDL_RWops* StringWriter(std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->size = StringSize;
    rw->seek = StringSeek;
    rw->read = StringRead;
    rw->write = StringWrite;
    rw->close = StringClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    return rw;
}

SDL_Surface* WrapPixels(const uint32_t* pixels, unsigned width, unsigned height, unsigned pitch) {
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), int(width), int(height), 32,
                                              int(pitch * 4), SDL_PIXELFORMAT_ARGB8888);
}

bool IsAbsolute(const std::string& name) { return !name.empty() && name[0] == '/'; }

bool IsGif(const std::string& bytes) {
    return bytes.compare(0, 6, "GIF87a") == 0 || bytes.compare(0, 6, "GIF89a") == 0;
}

// giflib reads through this from the file's bytes in memory.
struct GifSource {
    const std::string* bytes;
    size_t pos;
};

int GifRead(GifFileType* gif, GifByteType* out, int count) {
    auto* source = static_cast<GifSource*>(gif->UserData);
    const size_t n = std::min(size_t(count > 0 ? count : 0), source->bytes->size() - source->pos);
    std::memcpy(out, source->bytes->data() + source->pos, n);
    source->pos += n;
    return int(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

SDL_Surface* GifRefused(int error) {
    // A few of giflib's refusals carry no code: data cut short or damaged.
    const char* reason = GifErrorString(error);
    SDL_SetError("GIF not decoded: %s", reason ? reason : "damaged or cut short data");
    return nullptr;
}

// The image that giflib has just read the descriptor of, as SDL_image's GIF reader gave it:
// at its own size, in its own colour table else the screen's, the transparent index (-1 for
// none) at alpha 0. An index past the table is white (a new SDL palette's colour); without any
// table the screen's size of table is black. screenFlags: the screen descriptor's flag byte.
SDL_Surface* ReadGifImage(GifFileType* gif, int transparent, uint8_t screenFlags) {
    const int width = gif->Image.Width, height = gif->Image.Height;
    if (width <= 0 || height <= 0) {
        SDL_SetError("GIF not decoded: its first image is empty");
        return nullptr;
    }
    uint32_t palette[256];
    std::fill(std::begin(palette), std::end(palette), 0xFFFFFFFFu);
    if (const ColorMapObject* map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap) {
        for (int i = 0; i < map->ColorCount && i < 256; ++i) {
            const GifColorType& c = map->Colors[i];
            palette[i] = 0xFF000000u | uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue;
        }
    } else {
        std::fill_n(palette, size_t(2) << (screenFlags & 7), 0xFF000000u);
    }
    if (transparent >= 0) palette[transparent] &= 0x00FFFFFFu;

    // The indexes first, the 32-bit surface only once they all decoded: a file cut short
    // costs only what its data filled (pages never written are never touched).
    const size_t count = size_t(width) * size_t(height);
    std::unique_ptr<GifPixelType[]> indexes(new (std::nothrow) GifPixelType[count]);
    if (!indexes) {
        SDL_OutOfMemory();
        return nullptr;
    }
    auto readRow = [&](int y) { return DGifGetLine(gif, indexes.get() + size_t(y) * size_t(width), width) == GIF_OK; };
    bool ok = true;
    if (gif->Image.Interlace) {
        // Every eighth row from 0, every eighth from 4, every fourth from 2, every second from 1.
        static const int kFirst[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4 && ok; ++pass)
            for (int y = kFirst[pass]; y < height && ok; y += kStep[pass]) ok = readRow(y);
    } else {
        for (int y = 0; y < height && ok; ++y) ok = readRow(y);
    }
    if (!ok) return GifRefused(gif->Error);

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + size_t(y) * surface->pitch);
        const GifPixelType* in = indexes.get() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) row[x] = palette[in[x]];
    }
    return surface;
}

// The first image of a GIF, record by record: the later images of an animation are never
// read. bytes start with a GIF signature.
SDL_Surface* DecodeGif(const std::string& bytes) {
    GifSource source{&bytes, 0};
    int error = 0;
    GifFile gif(DGifOpen(&source, GifRead, &error));
    if (!gif) return GifRefused(error);
    const uint8_t screenFlags = bytes.size() > 10 ? uint8_t(bytes[10]) : 0;
    int transparent = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return GifRefused(gif->Error);
        if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return GifRefused(gif->Error);
            return ReadGifImage(gif.get(), transparent, screenFlags);
        }
        if (type == TERMINATE_RECORD_TYPE) {
            SDL_SetError("GIF not decoded: it holds no image");
            return nullptr;
        }
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return GifRefused(gif->Error);
        // A control block naming no transparent index leaves an earlier one in force, as
        // SDL_image's reader had it.
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 && (block[1] & 1)) transparent = block[4];
        while (block)
            if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return GifRefused(gif->Error);
    }
}

} // namespace

SDL_Surface* TImageCodec::Decode(const std::string& bytes, const std::string& ext) {
    std::string why;
    if (!TImageCheck::Check(bytes.data(), bytes.size(), ext, why)) {
        SDL_SetError("refused before decoding: %s", why.c_str());
        return nullptr;
    }
    // Every GIF goes to giflib whatever its name; SDL_image's GIF reader writes out of bounds
    // on a damaged code stream. A ".tga" file is a TGA to SDL_image whatever it holds.
    if (strcasecmp(ext.c_str(), "tga") != 0 && IsGif(bytes)) return DecodeGif(bytes);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return nullptr;
    std::string type = ext;
    for (char& c : type) c = char(SDL_toupper(c));
    // TGA has no signature: only the extension tells it.
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, type.empty() ? nullptr : type.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return argb;
}

bool TImageCodec::EncodePng(const uint32_t* pixels, unsigned width, unsigned height, unsigned pitch,
                            std::string& out) {
    SDL_Surface* surface = WrapPixels(pixels, width, height, pitch);
    if (!surface) return false;
    std::string bytes;
    SDL_RWops* rw = StringWriter(bytes);
    const bool ok = rw && IMG_SavePNG_RW(surface, rw, 1) == 0;
    SDL_FreeSurface(surface);
    if (ok) out.swap(bytes);
    return ok;
}

bool TImageCodec::EncodeJpeg(const uint32_t* pixels, unsigned width, unsigned height, unsigned pitch,
                             float quality, std::string& out) {
    SDL_Surface* surface = WrapPixels(pixels, width, height, pitch);
    if (!surface) return false;
    std::string bytes;
    SDL_RWops* rw = StringWriter(bytes);
    int q = int(quality * 100.0f + 0.5f);
    q = q < 1 ? 1 : (q > 100 ? 100 : q);
    const bool ok = rw && IMG_SaveJPG_RW(surface, rw, 1, q) == 0;
    SDL_FreeSurface(surface);
    if (ok) out.swap(bytes);
    return ok;
}

bool TImageCodec::WriteFile(const std::string& name, const std::string& bytes) {
    if (!IsAbsolute(name)) return TFile::WriteAtomic(name, bytes.data(), bytes.size());
    // Paths given by the operator (the headless screenshot) are outside the game's folders.
    const std::string temp = name + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        kvWriteDbgLine(name + ": cannot be written");
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !ok || std::rename(temp.c_str(), name.c_str()) != 0) {
        std::remove(temp.c_str());
        kvWriteDbgLine(name + ": write failed");
        return false;
    }
    return true;
}

bool TImageCodec::ReadFile(const std::string& name, std::string& out) {
    if (!IsAbsolute(name)) return TFile::ReadAll(name, out);
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace GX50
