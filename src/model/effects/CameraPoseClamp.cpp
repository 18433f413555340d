/*
 * Limits a camera pose to the lens settings' ranges and keeps its combined tilt below the angle at
 * which an output corner could look past the horizon. The field of view is clamped first because
 * the tilt limit depends on it; excess tilt is removed by scaling yaw and pitch by one common
 * factor found by bisection.
 */
#include "model/effects/CameraPose.h"

#include "model/effects/Clamp.h"
#include "model/settings/Camera3DSettings.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavix {
namespace {

constexpr double kDegrees = std::numbers::pi / 180;

// The angle (degrees) between the viewing direction and the picture's normal.
double combinedTilt(double yaw, double pitch) {
    // Clamped so rounding just beyond ±1 cannot make acos return NaN.
    double c = clampTo(std::cos(yaw * kDegrees) * std::cos(pitch * kDegrees), -1.0, 1.0);
    return std::acos(c) / kDegrees;
}

}  // namespace

double CameraPose::tiltLimit(double fov, double viewAspect) {
    constexpr double kHorizonAngle = 82;  // keep every corner ray this far below grazing the picture plane
    constexpr double kMinLimit = 6;
    double h = std::tan(fov * std::numbers::pi / 360);
    // Example: fov 28 and viewAspect 16/9 give h ≈ 0.249, a corner ray about 27° off axis and a
    // limit of about 55°.
    double halfDiagonal = std::atan(std::sqrt(h * h + (viewAspect * h) * (viewAspect * h))) / kDegrees;
    return std::max(kHorizonAngle - halfDiagonal, kMinLimit);
}

CameraPose CameraPose::clamped(double viewAspect) const {
    CameraPose p = *this;
    using Lens = Camera3DSettings;
    p.fov = clampTo(p.fov, Lens::kFovMin, Lens::kFovMax);
    p.yaw = clampTo(p.yaw, -Lens::kYawLimit, Lens::kYawLimit);
    p.pitch = clampTo(p.pitch, -Lens::kPitchLimit, Lens::kPitchLimit);

    double limit = tiltLimit(p.fov, viewAspect);
    if (combinedTilt(p.yaw, p.pitch) > limit) {
        constexpr int kBisectionSteps = 40;
        // Factor 0 means no tilt and the limit is at least 6, so low always stays within it.
        double low = 0, high = 1;
        for (int step = 0; step < kBisectionSteps; ++step) {
            double mid = (low + high) / 2;
            if (combinedTilt(mid * p.yaw, mid * p.pitch) > limit)
                high = mid;
            else
                low = mid;
        }
        p.yaw *= low;
        p.pitch *= low;
    }

    p.framing = clampTo(p.framing, 1.0, 6.0);
    p.target = {clampTo(p.target.x, -0.5f, 1.5f), clampTo(p.target.y, -0.5f, 1.5f)};
    p.roll = clampTo(p.roll, -Lens::kRollLimit, Lens::kRollLimit);
    return p;
}

}  // namespace tavix
