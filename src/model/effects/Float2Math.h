// Arithmetic on Float2 (pairs of 32-bit floats) for the effect engine. Every operation stays in
// single precision, as the camera path's picture coordinates are defined.
#pragma once

#include "model/Geometry.h"

#include <cmath>

namespace tavix {

constexpr Float2 operator+(Float2 a, Float2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Float2 operator-(Float2 a, Float2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Float2 operator*(Float2 a, float f) { return {a.x * f, a.y * f}; }
constexpr Float2 operator/(Float2 a, float f) { return {a.x / f, a.y / f}; }
constexpr Float2 operator-(Float2 a, float f) { return {a.x - f, a.y - f}; }
constexpr Float2 operator+(Float2 a, float f) { return {a.x + f, a.y + f}; }

inline float length(Float2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline float distance(Float2 a, Float2 b) { return length(a - b); }

}  // namespace tavix
