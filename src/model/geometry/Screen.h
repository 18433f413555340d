// One connected monitor as the model sees it.
// Value type. The main screen is the first of a screens list.
#pragma once

#include "model/Geometry.h"

#include <cstdint>
#include <optional>

namespace tavix {

struct Screen {
    Rect frame;                         // global screen space: points, origin bottom left of the primary screen, y up
    Rect pixelBounds;                   // the same area in pixels of the X root window (origin top left, y down)
    std::optional<uint32_t> displayID;  // nothing when the monitor has no output to name it by
    double backingScaleFactor = 1.0;    // pixels per point
    bool operator==(const Screen&) const = default;
};

}  // namespace tavix
