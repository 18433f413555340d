// The 3D perspective lens of the editor. Angles in degrees.
#pragma once

namespace tavix {

struct Camera3DSettings {
    // The angles the camera takes: CameraPose::clamped holds every pose to them, and lens angles read from
    // an edit document or given on the command line are held to them as they are read.
    static constexpr double kFovMin = 12;
    static constexpr double kFovMax = 70;
    static constexpr double kYawLimit = 45;  // either way, like the pitch and the roll
    static constexpr double kPitchLimit = 35;
    static constexpr double kRollLimit = 15;

    bool enabled = false;
    double fov = 28;  // vertical field of view, passed to buildCameraTrack
    double yaw = 12;  // tilt amplitudes, passed to applyPerspective
    double pitch = 6;
    double roll = 0;
    bool operator==(const Camera3DSettings&) const = default;
};

}  // namespace tavix
