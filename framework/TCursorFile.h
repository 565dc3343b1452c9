#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace GX50 {

// One cursor picture: straight (not premultiplied) ARGB pixels, top row first.
struct TCursorImage {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint32_t> pixels;
};

// The pictures of a cursor file and the order and times they are shown in. A still
// cursor has one frame and one step.
struct TCursorAnimation {
    struct Step {
        size_t frame = 0;
        unsigned milliseconds = 0;
    };
    std::vector<TCursorImage> frames;
    std::vector<Step> steps;
};

// Readers of the Windows cursor formats: ".cur" (and ".ico": an icon directory of
// DIB or PNG pictures) and ".ani" (a RIFF "ACON" file of such pictures with rates and a
// sequence). Every offset and size in a file is checked against the data, so a damaged
// or hostile file gives false and a reason, never a read outside the data.
class TCursorFile {
public:
    // Largest picture side accepted; cursor files hold 256 at most.
    static constexpr int kMaxSide = 256;

    // Reads an icon directory; picks the picture nearest 32x32 (deepest colour on ties).
    // out is untouched when this returns false.
    static bool ParseCur(const void* data, size_t size, TCursorImage& out, std::string& error);
    static bool ParseAni(const void* data, size_t size, TCursorAnimation& out, std::string& error);
    // Either format, told apart by the content. out is untouched on failure.
    static bool Parse(const void* data, size_t size, TCursorAnimation& out, std::string& error);

    // Reads a cursor file of the game (through TFile). One log line naming the file when
    // it is missing or damaged; out is untouched then.
    static bool Load(const std::string& name, TCursorAnimation& out);
};

} // namespace GX50
