#pragma once

namespace GX50 {

// Integer rectangle by its edges; right and bottom are exclusive.
struct TRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr TRect() = default;
    constexpr TRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    // True when the two rectangles share some area (touching edges do not overlap).
    constexpr bool Overlaps(const TRect& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    constexpr TRect United(const TRect& o) const {
        if (o.IsEmpty()) return *this;
        if (IsEmpty()) return o;
        return TRect(left < o.left ? left : o.left, top < o.top ? top : o.top, right > o.right ? right : o.right,
                     bottom > o.bottom ? bottom : o.bottom);
    }
    constexpr bool operator==(const TRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

} // namespace GX50
