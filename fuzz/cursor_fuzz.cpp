// Cursor files: ".cur"/".ico" pictures (DIB or PNG) and ".ani" animations.
#include "framework/TCursorFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    GX50::TCursorImage image;
    GX50::TCursorFile::ParseCur(data, size, image, error);
    GX50::TCursorAnimation animation;
    GX50::TCursorFile::ParseAni(data, size, animation, error);
    return 0;
}
