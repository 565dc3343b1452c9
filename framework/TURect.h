#pragma once

namespace GX50 {

// Unsigned rectangle by position and size: clipping rectangles and viewports.
struct TURect {
    unsigned x = 0;
    unsigned y = 0;
    unsigned w = 0;
    unsigned h = 0;

    constexpr TURect() = default;
    constexpr TURect(unsigned x_, unsigned y_, unsigned w_, unsigned h_) : x(x_), y(y_), w(w_), h(h_) {}

    constexpr bool operator==(const TURect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

} // namespace GX50
