// One sample of the virtual camera that films the recorded picture inside a 3D scene, and its geometry.
// Value type; every operation is pure 64-bit math (single precision where a Float2 is involved) and may
// run on any thread.
//
// Scene: the picture lies in the plane z = 0, centred on the origin, frameAspect wide and 1 high, x right,
// y up; picture point (u, v) (0..1, origin top-left) is at (frameAspect * (u - 0.5), 0.5 - v, 0).
// frameAspect is the recorded picture's width over height; viewAspect that of the output area drawn into.
// Output UV runs 0..1 across and down the output, origin top-left. Angles are degrees.
#pragma once

#include "model/Geometry.h"
#include "model/effects/Matrix4.h"

#include <array>
#include <optional>

namespace tavix {

struct CameraPose {
    Float2 target{0.5f, 0.5f};  // the picture point looked at
    double yaw = 0;             // around the vertical axis
    double pitch = 0;           // up or down
    double roll = 0;            // around the viewing direction
    double fov = 28;            // vertical field of view
    double framing = 1;         // zoom: 1 shows the picture's full height, 2 half of it
    double motionBlur = 0;      // passed through untouched

    // A pose placed so that the picture fills the output, with the orbit distance to draw it at.
    struct Fill;

    bool operator==(const CameraPose&) const = default;

    // The largest combined tilt (degrees) at which no output corner can look past the horizon.
    static double tiltLimit(double fov, double viewAspect);

    // The pose limited to safe ranges; the tilt keeps its direction when it shrinks.
    CameraPose clamped(double viewAspect) const;
    // Right-handed look-at from the orbit position at distance d around the target.
    Matrix4d viewMatrix(double distance, double frameAspect) const;
    // The picture point seen at each output corner (top-left, top-right, bottom-right, bottom-left), or
    // nothing when a corner ray misses the picture plane.
    std::optional<std::array<Float2, 4>> projectedFrameCorners(double distance, double frameAspect,
                                                               double viewAspect) const;
    // The largest orbit distance, at most 40, at which the picture covers the whole output.
    std::optional<double> fitDistance(double frameAspect, double viewAspect) const;
    // The target shifted so that the picture fills the output, with the distance to use; nothing when no
    // distance makes the picture cover the output (the frame then shows no picture).
    std::optional<Fill> solveFill(double frameAspect, double viewAspect) const;
};

struct CameraPose::Fill {
    CameraPose pose;
    double distance = 0;
    bool operator==(const Fill&) const = default;
};

// Right-handed perspective with depth 0..1, near 0.002 and far 100.
Matrix4d cameraProjection(double fovDegrees, double viewAspect);

// Where a picture point (u, v) lands in output UV under the matrix the picture quad is drawn with
// (model position (u - 0.5, 0.5 - v, 0, 1)); nothing when it lies behind the camera.
std::optional<Float2> projectToOutputUV(Float2 picturePoint, const Matrix4f& mvp);

}  // namespace tavix
