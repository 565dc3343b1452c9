// Writes the demo's clips: a looping fire for the hall's fireplace.
//
//     build/makeclip demo/assets/video/fire.ogv
//
// The flames are drawn from sines whose periods divide the clip's length, so that the last
// frame leads back into the first without a jump.
#include "tools/ClipWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 48;  // two seconds at 25 frames a second
constexpr double kTau = 6.283185307179586;

struct Ycc {
    int y, cb, cr;
};

// Studio-range BT.601, the range the engine's converter expects.
Ycc FromRgb(double r, double g, double b) {
    const double y = 16.0 + 65.481 * r + 128.553 * g + 24.966 * b;
    const double cb = 128.0 - 37.797 * r - 74.203 * g + 112.0 * b;
    const double cr = 128.0 + 112.0 * r - 93.786 * g - 18.214 * b;
    return {int(std::lround(y)), int(std::lround(cb)), int(std::lround(cr))};
}

// The flame's colour at heat h (0 cold .. 1 hottest): dark red, orange, yellow, near white.
void Heat(double h, double& r, double& g, double& b) {
    h = std::clamp(h, 0.0, 1.0);
    r = std::min(1.0, h * 2.2);
    g = std::clamp((h - 0.3) * 1.6, 0.0, 1.0);
    b = std::clamp((h - 0.8) * 3.0, 0.0, 1.0);
}

void FireFrame(int index, th_ycbcr_buffer planes, int width, int height) {
    const double t = double(index) / kFrames;
    std::vector<Ycc> row(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width;
            // The flame's top at this column: three tongues that sway and flicker.
            const double top = 0.35 + 0.18 * std::sin(kTau * (u * 3.0 + t)) +
                               0.10 * std::sin(kTau * (u * 7.0 - 2.0 * t)) + 0.05 * std::sin(kTau * (u * 13.0 + 3.0 * t));
            const double v = double(y) / height;  // 0 top .. 1 bottom
            double heat = (v - top) / (1.0 - top);
            // Narrower at the sides of the hearth.
            heat *= 1.0 - std::pow(std::abs(u - 0.5) * 2.0, 3.0);
            double r = 0.0, g = 0.0, b = 0.0;
            if (heat > 0.0) Heat(heat * 1.3, r, g, b);
            row[size_t(x)] = FromRgb(r, g, b);
        }
        unsigned char* luma = planes[0].data + y * planes[0].stride;
        for (int x = 0; x < width; ++x) luma[x] = (unsigned char)std::clamp(row[size_t(x)].y, 16, 235);
        if (y % 2 == 0) {
            unsigned char* cb = planes[1].data + (y / 2) * planes[1].stride;
            unsigned char* cr = planes[2].data + (y / 2) * planes[2].stride;
            for (int x = 0; x + 1 < width; x += 2) {
                cb[x / 2] = (unsigned char)std::clamp(row[size_t(x)].cb, 16, 240);
                cr[x / 2] = (unsigned char)std::clamp(row[size_t(x)].cr, 16, 240);
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.ogv\n", argv[0]);
        return 2;
    }
    const stClipSpec spec{
        .frameWidth = 112, .frameHeight = 96, .picWidth = 112, .picHeight = 96, .quality = 40, .keyframeShift = 5};
    const std::string bytes = EncodeTheoraClip(spec, kFrames, [&](int i, th_ycbcr_buffer planes) {
        FireFrame(i, planes, int(spec.frameWidth), int(spec.frameHeight));
    });
    if (bytes.empty()) {
        std::fprintf(stderr, "makeclip: the encoder refused the clip\n");
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << bytes;
    if (!out.flush()) {
        std::fprintf(stderr, "makeclip: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s: %zu bytes, %d frames\n", argv[1], bytes.size(), kFrames);
    return 0;
}
