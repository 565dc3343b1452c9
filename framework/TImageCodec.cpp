#include "TImageCodec.h"
#include "TFile.h"
#include "TImageCheck.h"
#include "kvWriteDbg.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <fstream>
#include <iterator>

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

} // namespace

SDL_Surface* TImageCodec::Decode(const std::string& bytes, const std::string& ext) {
    std::string why;
    if (!TImageCheck::Check(bytes.data(), bytes.size(), ext, why)) {
        SDL_SetError("refused before decoding: %s", why.c_str());
        return nullptr;
    }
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
