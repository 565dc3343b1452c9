#pragma once
#include <cstdint>
#include <string>

struct SDL_Surface;

namespace GX50 {

// Image files to and from 32-bit ARGB pixels (giflib decodes GIFs, SDL2_image the rest).
class TImageCodec {
public:
    // Decodes an image file's bytes. ext ("png", "tga"...) helps formats without a signature
    // (TGA). Returns a new ARGB8888 surface the caller frees, or null (SDL_GetError tells
    // why; bytes that fail TImageCheck never reach the decoder). A GIF gives its first image
    // at the image's own size, its transparent index at alpha 0.
    static SDL_Surface* Decode(const std::string& bytes, const std::string& ext);

    // Encodes width x height ARGB pixels (pitch in pixels). False when the encoder fails.
    static bool EncodePng(const uint32_t* pixels, unsigned width, unsigned height, unsigned pitch,
                          std::string& out);
    // quality 0..1.
    static bool EncodeJpeg(const uint32_t* pixels, unsigned width, unsigned height, unsigned pitch,
                           float quality, std::string& out);

    // Writes a whole file: an engine name through TFile::WriteAtomic; an absolute path (only
    // from the operator's environment settings, such as KV_SCREENSHOT) written directly.
    static bool WriteFile(const std::string& name, const std::string& bytes);
    // Reads a whole file likewise (TFile for engine names, directly for absolute paths).
    static bool ReadFile(const std::string& name, std::string& out);
};

} // namespace GX50
