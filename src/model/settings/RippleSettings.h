// The ripples drawn at clicks, and their shapes. Defaults are the program's default picture.
#pragma once

#include "model/settings/Rgba.h"

#include <optional>

namespace tavix {

// The raw value is a float because the shader receives it as one. Not listable.
enum class RippleStyle { ripple, ring, dot };

inline float rawValue(RippleStyle style) {
    switch (style) {
        case RippleStyle::ripple:
            return 0;
        case RippleStyle::ring:
            return 1;
        case RippleStyle::dot:
            return 2;
    }
    return 0;
}

// Only the exact floats 0, 1 and 2 name a style.
inline std::optional<RippleStyle> rippleStyleFromRaw(float raw) {
    if (raw == 0) return RippleStyle::ripple;
    if (raw == 1) return RippleStyle::ring;
    if (raw == 2) return RippleStyle::dot;
    return std::nullopt;
}

struct RippleSettings {
    RippleStyle style = RippleStyle::ripple;
    double size = 0.022;     // largest radius as a share of the picture height, times the framing
    double duration = 0.25;  // seconds a ripple lasts
    Rgba color{1.0f, 0.843f, 0.0f, 1.0f};
    double opacity = 0.85;
    bool stroke = true;  // ring outline instead of a filled shape
    bool enabled = true;

    bool operator==(const RippleSettings&) const = default;
};

}  // namespace tavix
