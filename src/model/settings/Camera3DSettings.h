// The 3D perspective lens of the editor. Angles in degrees.
#pragma once

namespace tavix {

struct Camera3DSettings {
    bool enabled = false;
    double fov = 28;  // vertical field of view, passed to buildCameraTrack
    double yaw = 12;  // tilt amplitudes, passed to applyPerspective
    double pitch = 6;
    double roll = 0;
    bool operator==(const Camera3DSettings&) const = default;
};

}  // namespace tavix
