// Click counts for button presses, as a desktop reports them: a press of the same button soon after
// and near the previous press continues its series (2 for a double click), anything else starts at 1.
// Thread: one owner thread. Times are the X server's event times in milliseconds; positions in root
// pixels.
#pragma once

#include "model/Geometry.h"

#include <cstdint>
#include <optional>

namespace tavix::x11 {

class ClickCounter {
public:
    static constexpr uint32_t kIntervalMs = 400;  // the usual double-click interval of desktops
    static constexpr double kDistancePixels = 5;  // hands move a little between the clicks of a series

    // The click count of this press; it becomes the previous press.
    int64_t press(uint32_t button, uint32_t timeMs, Point rootPixels);

private:
    struct Press {
        uint32_t button;
        uint32_t timeMs;
        Point rootPixels;
        int64_t count;
    };
    std::optional<Press> previous_;
};

}  // namespace tavix::x11
