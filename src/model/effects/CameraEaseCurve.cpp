/*
 * Turns linear progress into eased progress: springy uses a closed-form polynomial, the other
 * eases a cubic Bezier whose x(s) = t is solved for the parameter s by Newton's method.
 */
#include "model/effects/CameraEaseCurve.h"

#include "model/effects/Clamp.h"

#include <cmath>

namespace tavix {
namespace {

// A cubic Bezier from (0, 0) to (1, 1) with control points (x1, y1) and (x2, y2).
struct Bezier {
    double x1, y1, x2, y2;

    double x(double s) const {
        double m = 1 - s;
        return 3 * m * m * s * x1 + 3 * m * s * s * x2 + s * s * s;
    }
    double y(double s) const {
        double m = 1 - s;
        return 3 * m * m * s * y1 + 3 * m * s * s * y2 + s * s * s;
    }
    double dx(double s) const {
        double m = 1 - s;
        return 3 * m * m * x1 + 6 * m * s * (x2 - x1) + 3 * s * s * (1 - x2);
    }

    // Solves x(s) = t by Newton's method and returns y(s).
    double valueAt(double t) const {
        constexpr int kNewtonSteps = 8;
        // Starts from s = t and clamps each step to [0, 1]; a flat slope, such as dx(0) = 0 when
        // x1 = 0, ends the search early.
        double s = t;
        for (int step = 0; step < kNewtonSteps; ++step) {
            double slope = dx(s);
            if (std::abs(slope) < 1e-9) return y(s);
            s = clampTo(s - (x(s) - t) / slope, 0.0, 1.0);
        }
        return y(s);
    }
};

Bezier bezierOf(CameraEase ease) {
    switch (ease) {
        case CameraEase::smooth:
            return {0.65, 0, 0.35, 1};
        case CameraEase::snappy:
            return {0.16, 0.9, 0.2, 1};
        case CameraEase::cinema:
            return {0.83, 0, 0.17, 1};
        case CameraEase::springy:
        case CameraEase::linear:
            break;
    }
    // With (0, 0, 1, 1), y(s) equals x(s) for every s, so the result is t itself.
    return {0, 0, 1, 1};
}

}  // namespace

double value(CameraEase ease, double t) {
    t = clampTo(t, 0.0, 1.0);
    if (ease == CameraEase::springy) {
        double u = t - 1;
        // At t = 0, u = -1 gives 1 - 2.28 + 1.28 = 0; at t = 1 it gives 1.
        return 1 + 2.28 * u * u * u + 1.28 * u * u;
    }
    return bezierOf(ease).valueAt(t);
}

}  // namespace tavix
