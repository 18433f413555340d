// The backdrop and rounded frame around the screen picture. Sizes are fractions of the output picture.
// Defaults are the program's default picture (the first gradient preset).
#pragma once

#include "model/RawValue.h"
#include "model/settings/Rgba.h"

#include <optional>
#include <string_view>

namespace tavix {

struct FrameStyle {
    enum class Background { none, solid, gradient };

    bool enabled = false;  // draw the backdrop and inset the screen picture
    Background background = Background::gradient;
    double padding = 0.07;  // inset on each side; the picture is scaled by 1 - 2 x padding
    double cornerRadius = 0.02;
    double shadow = 0.5;
    Rgba colorA{0.075f, 0.082f, 0.11f, 1};  // the solid colour, or the gradient's first colour
    Rgba colorB{0.15f, 0.125f, 0.195f, 1};  // the gradient's second colour

    bool operator==(const FrameStyle&) const = default;
};

inline constexpr FrameStyle::Background kAllFrameBackgrounds[] = {
    FrameStyle::Background::none, FrameStyle::Background::solid, FrameStyle::Background::gradient};

inline std::string_view rawValue(FrameStyle::Background background) {
    switch (background) {
        case FrameStyle::Background::none:
            return "无";
        case FrameStyle::Background::solid:
            return "纯色";
        case FrameStyle::Background::gradient:
            return "渐变";
    }
    return "渐变";
}

inline std::optional<FrameStyle::Background> frameBackgroundFromRaw(std::string_view raw) {
    return caseWithRawValue(kAllFrameBackgrounds, raw);
}

}  // namespace tavix
