// Turns pictures into JPEG files, for the demo's wallpapers (the asset script writes PNG only):
//
//     build/makejpeg in.png out.jpg [in.png out.jpg ...]
//
// Each input is removed once its JPEG is written.
#include "framework/TImageCodec.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

bool Convert(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened leaves the stream failed, so it is reported as not a picture;
    // the bytes are always decoded as PNG.
    SDL_Surface* surface = in ? GX50::TImageCodec::Decode(bytes, "png") : nullptr;
    if (!surface) {
        std::fprintf(stderr, "%s: not a picture\n", from.c_str());
        return false;
    }
    std::string jpeg;
    // The row stride is passed in pixels, so the byte pitch is divided by four for 32-bit pixels;
    // 0.9 is the quality given to the encoder.
    const bool encoded = GX50::TImageCodec::EncodeJpeg(static_cast<const uint32_t*>(surface->pixels), unsigned(surface->w),
                                                       unsigned(surface->h), unsigned(surface->pitch / 4), 0.9f, jpeg);
    SDL_FreeSurface(surface);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    // The output is opened and truncated before the encode result is checked.
    if (!encoded || !out.write(jpeg.data(), std::streamsize(jpeg.size()))) {
        std::fprintf(stderr, "%s: cannot be written\n", to.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Arguments must come in pairs after the program name, so argc must be odd and at least 3.
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: makejpeg in.png out.jpg [in.png out.jpg ...]\n");
        return 2;
    }
    int failed = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        // A failed pair keeps its input and does not stop the remaining pairs.
        if (Convert(argv[i], argv[i + 1])) std::filesystem::remove(argv[i]);
        else ++failed;
    }
    return failed == 0 ? 0 : 1;
}
