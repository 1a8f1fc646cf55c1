// Plain geometry and colour values of the window layer, in pixels unless said.
#pragma once

#include <cstdint>

namespace ui {

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// 0x00BBGGRR, as colours travel everywhere in the system.
using COLORREF = std::uint32_t;

// Masking wraps instead of clamping: 256 becomes 0 and -1 becomes 255. RGB(255, 128, 0) gives
// 0x000080FF, red in the lowest byte.
constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GetGValue(COLORREF c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

struct CPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const CPoint&, const CPoint&) = default;
};

struct CSize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const CSize&, const CSize&) = default;
};

// Left and top inside, right and bottom outside, as window rectangles are.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

    // Negative when right lies left of left. Nothing here normalises a rectangle, so callers that
    // need a size must clamp it.
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // Half-open test: in (0, 0, 10, 10) the point (9, 9) is inside and (10, 10) is not, so
    // adjoining rectangles never share a point. An empty or inverted rectangle contains none.
    constexpr bool PtInRect(CPoint p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    constexpr CPoint TopLeft() const { return {left, top}; }
    constexpr void OffsetRect(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    friend bool operator==(const CRect&, const CRect&) = default;
};

// Packing of points and sizes into message parameters (16-bit signed halves).
constexpr LPARAM MakeLParam(int lo, int hi) {
    // The cast through uint32_t keeps a negative hi from filling the upper bits of a 64-bit
    // LPARAM. MakeLParam(-5, 10) gives 0x000AFFFB.
    return static_cast<LPARAM>(static_cast<std::uint32_t>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}
constexpr int LoWordSigned(LPARAM v) {
    // The int16_t cast restores the sign: 0xFFFB reads back as -5. Values outside -32768 to 32767
    // do not survive the round trip.
    return static_cast<std::int16_t>(v & 0xFFFF);
}
constexpr int HiWordSigned(LPARAM v) {
    return static_cast<std::int16_t>((v >> 16) & 0xFFFF);
}
constexpr int LoWord(std::uintptr_t v) {
    return static_cast<int>(v & 0xFFFF);
}
constexpr int HiWord(std::uintptr_t v) {
    return static_cast<int>((v >> 16) & 0xFFFF);
}
constexpr WPARAM MakeWParam(int lo, int hi) {
    // Masking as unsigned keeps a high half of 0x8000 or more out of a sign bit.
    return static_cast<WPARAM>((static_cast<std::uint32_t>(lo) & 0xFFFF) |
                               ((static_cast<std::uint32_t>(hi) & 0xFFFF) << 16));
}

}  // namespace ui
