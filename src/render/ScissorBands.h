// Drawing limited with the scissor to part of the output: inside a box, or everywhere within bounds except
// a hole. Boxes are output pixels with the origin top-left (GL counts scissor rows from the bottom).
// Thread: with the GL context current; the scissor test is off again afterwards.
#pragma once

#include "render/PictureCover.h"

#include <functional>
#include <vector>

namespace tavix {

void drawInside(const PixelBox& box, int outputHeight, const std::function<void()>& draw);

// Calls draw once for each band of `bounds` around `hole` (above, below, left, right of it) with the
// scissor set to that band, so that together they draw every pixel of bounds but the hole's.
// The bands of `bounds` around `hole` (above, below, left, right of it; empty ones left out): together
// every pixel of bounds but the hole's.
std::vector<PixelBox> bandsAroundHole(const PixelBox& hole, const PixelBox& bounds);
void drawAroundHole(const PixelBox& hole, const PixelBox& bounds, int outputHeight, const std::function<void()>& draw);

}  // namespace tavix
