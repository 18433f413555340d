// The camera picture-in-picture. Positions and sizes are fractions of the output picture (origin top-left).
// Defaults are the program's default picture.
#pragma once

#include "model/Geometry.h"
#include "model/RawValue.h"

#include <optional>
#include <string_view>

namespace tavix {

struct PiPSettings {
    enum class Shape { circle, rounded };

    bool enabled = true;
    Shape shape = Shape::circle;
    double size = 0.22;           // height of the picture as a share of the output height
    Float2 center{0.845f, 0.8f};  // compared exactly, float by float
    double cornerRadius = 0.18;   // of the rounded shape; the circle uses 0.5
    double border = 0.018;
    double shadow = 0;
    bool mirrored = true;  // flip the camera picture horizontally

    bool operator==(const PiPSettings&) const = default;
};

inline constexpr PiPSettings::Shape kAllPiPShapes[] = {PiPSettings::Shape::circle, PiPSettings::Shape::rounded};

inline std::string_view rawValue(PiPSettings::Shape shape) {
    switch (shape) {
        case PiPSettings::Shape::circle:
            return "圆形";
        case PiPSettings::Shape::rounded:
            return "圆角";
    }
    return "圆形";
}

inline std::optional<PiPSettings::Shape> pipShapeFromRaw(std::string_view raw) {
    return caseWithRawValue(kAllPiPShapes, raw);
}

}  // namespace tavix
