// Plain geometry values shared by the model. Units depend on the use (points, pixels or fractions);
// each field that holds one of these says which.
#pragma once

namespace tavix {

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

// Origin plus size; which corner the origin is depends on the coordinate system in use.
struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
};

// The area two rectangles share (of the same coordinate system); empty when they do not meet.
inline Rect intersectionOf(const Rect& a, const Rect& b) {
    const double x = a.minX() > b.minX() ? a.minX() : b.minX();
    const double y = a.minY() > b.minY() ? a.minY() : b.minY();
    const double right = a.maxX() < b.maxX() ? a.maxX() : b.maxX();
    const double top = a.maxY() < b.maxY() ? a.maxY() : b.maxY();
    return {x, y, right > x ? right - x : 0, top > y ? top - y : 0};
}

// A pair of 32-bit floats: focus points and camera targets (picture fractions, origin top-left).
struct Float2 {
    float x = 0, y = 0;
    bool operator==(const Float2&) const = default;
};

}  // namespace tavix
