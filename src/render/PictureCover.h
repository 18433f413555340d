// The output pixels the screen picture is sure to paint over opaquely, so the backdrop beneath them need
// not be drawn: more than a pixel inside the content rectangle's rounded corners (where the frame pass
// keeps every pixel whole) and inside the picture as the camera projects it. Screen pictures are opaque.
#pragma once

#include "model/effects/Matrix4.h"
#include "render/ContentRect.h"

#include <optional>

namespace tavix {

// Output pixels, origin top-left; right and bottom exclusive.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const PixelBox&) const = default;
};

// `mvp` places the picture as the frame pass draws it; cornerRadius as the frame pass takes it (a fraction
// of the rectangle's shorter side). Nothing when no such box is left (or the camera cannot be trusted).
std::optional<PixelBox> pixelsCoveredByPicture(const Matrix4f& mvp, const ContentRect& rect, double cornerRadius,
                                               double outputWidth, double outputHeight);

}  // namespace tavix
