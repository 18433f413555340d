// One connected monitor as the model sees it.
// Value type. The primary screen is the first of a screens list; the main screen is chosen by MainScreen.h.
#pragma once

#include "model/Geometry.h"

#include <cstdint>
#include <optional>

namespace tavix {

struct Screen {
    Rect frame;                         // global screen space: points, origin bottom left of the primary screen, y up
    Rect pixelBounds;                   // the same area in pixels of the X root window (origin top left, y down)
    std::optional<uint32_t> displayID;  // nothing when the desktop gives the monitor no ID
    double backingScaleFactor = 1.0;    // pixels per point
    bool operator==(const Screen&) const = default;
};

}  // namespace tavix
