// A colour of the picture settings: sRGB red, green, blue and alpha, each in 0..1.
#pragma once

namespace tavix {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
    bool operator==(const Rgba&) const = default;
};

}  // namespace tavix
