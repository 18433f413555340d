// One zoom effect on the recording's time line. Value type, identified by id.
// Times are seconds; focus points are fractions of the captured area (origin top-left).
#pragma once

#include "model/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace tavix {

struct ZoomSegment {
    // A later aim point inside the segment.
    struct Waypoint {
        double t = 0;
        Float2 focus;
        bool operator==(const Waypoint&) const = default;
    };

    std::string id;
    double start = 0;
    double end = 0;
    bool enabled = true;
    std::optional<double> sourceClickTime;
    double level = 2.0;
    Float2 focus{0.5f, 0.5f};
    bool followCursor = true;
    double deadzone = 0.67;
    double followSpeed = 0.3;
    bool isManual = false;
    bool endsWithExplicitReset = false;
    double easeIn = 0.45;
    double easeOut = 0.55;
    double holdMin = 0.8;
    double motionBlur = 0.35;
    std::vector<Waypoint> waypoints;
    double panDuration = 0.55;

    bool operator==(const ZoomSegment&) const = default;
};

}  // namespace tavix
