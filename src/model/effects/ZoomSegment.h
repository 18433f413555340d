// One zoom effect on the recording's time line. Value type, identified by id.
// Times are seconds; focus points are fractions of the captured area (origin top-left).
#pragma once

#include "model/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace tavix {

struct ZoomSegment {
    // What a new segment starts with, whether made from a mark, inferred from clicks or read from an edit
    // document that leaves the field out.
    static constexpr double kLevel = 2.0;         // twice the picture: text becomes readable, context stays
    static constexpr double kDeadzone = 0.67;     // the cursor moves freely in this share of the view
    static constexpr double kFollowSpeed = 0.3;   // how quickly the view catches up with the cursor, 0..1
    static constexpr double kEaseIn = 0.45;       // seconds to push in
    static constexpr double kEaseOut = 0.55;      // seconds to pull back, a little slower than the push
    static constexpr double kHoldMin = 0.8;       // seconds the zoom holds at least before pulling back
    static constexpr double kMotionBlur = 0.35;   // blur of the camera's own moves, 0..1
    static constexpr double kPanDuration = 0.55;  // seconds from one waypoint to the next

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
    double level = kLevel;
    Float2 focus{0.5f, 0.5f};
    bool followCursor = true;
    double deadzone = kDeadzone;
    double followSpeed = kFollowSpeed;
    bool isManual = false;
    bool endsWithExplicitReset = false;
    double easeIn = kEaseIn;
    double easeOut = kEaseOut;
    double holdMin = kHoldMin;
    double motionBlur = kMotionBlur;
    std::vector<Waypoint> waypoints;
    double panDuration = kPanDuration;

    bool operator==(const ZoomSegment&) const = default;
};

}  // namespace tavix
