// The preset tables offered by the frame and picture-in-picture panels.
// Thread: any. Built once, on first use, and never changed.
#pragma once

#include "model/Geometry.h"
#include "model/settings/Rgba.h"

#include <span>
#include <string_view>

namespace tavix {

// A backdrop gradient: the first preset equals the default frame colours.
struct GradientPreset {
    std::string_view name;
    Rgba colorA;
    Rgba colorB;
};

// A corner for the picture-in-picture's centre: the last preset is the default centre.
struct PiPCornerPreset {
    std::string_view name;
    Float2 center;
};

// The 12 gradients, in the order the frame panel shows them.
std::span<const GradientPreset> gradientPresets();

// Top left, top right, bottom left, bottom right.
std::span<const PiPCornerPreset> pipCornerPresets();

}  // namespace tavix
