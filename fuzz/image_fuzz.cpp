// Image files: the structure check, then the decoder for what passes it. The first byte
// picks the extension a file would have had (TGA is known only by it).
#include "framework/TImageCodec.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const kExtensions[] = {"png", "jpg", "bmp", "tga", "gif"};
    const std::string ext = kExtensions[data[0] % 5];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (SDL_Surface* surface = GX50::TImageCodec::Decode(bytes, ext)) SDL_FreeSurface(surface);
    return 0;
}
