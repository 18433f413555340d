/*
 * Finds how far the camera may stand from the picture while the picture still covers the whole
 * output. fitDistance tries 40, then shrinks by 15% until coverage appears and bisects between the
 * last failing and first covering distance. solveFill starts at the distance that gives the pose's
 * framing, slides the target until the projected corners sit inside the picture, and moves closer
 * only when that is not enough.
 */
#include "model/effects/CameraPose.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavix {
namespace {

constexpr double kMaxDistance = 40;

// Every output corner sees the picture: min(u, 1 - u, v, 1 - v) >= 0 for each corner (false for NaN).
bool coversOutput(const std::optional<std::array<Float2, 4>>& corners) {
    if (!corners) return false;
    return std::all_of(corners->begin(), corners->end(),
                       [](Float2 c) { return c.x >= 0 && 1 - c.x >= 0 && c.y >= 0 && 1 - c.y >= 0; });
}

}  // namespace

std::optional<double> CameraPose::fitDistance(double frameAspect, double viewAspect) const {
    auto covers = [&](double d) { return coversOutput(projectedFrameCorners(d, frameAspect, viewAspect)); };
    if (covers(kMaxDistance)) return kMaxDistance;

    constexpr int kTries = 60;
    constexpr double kShrink = 0.85;
    double bad = kMaxDistance;
    double d = kMaxDistance;
    std::optional<double> good;
    for (int i = 0; i < kTries; ++i) {
        // Sixty shrinks reach about 40 × 0.85^60 ≈ 0.0023; no coverage by then gives nothing.
        d *= kShrink;
        if (covers(d)) {
            good = d;
            break;
        }
        bad = d;
    }
    if (!good) return std::nullopt;

    constexpr int kBisectionSteps = 32;
    for (int i = 0; i < kBisectionSteps; ++i) {
        // good is a covering distance at every step, so the result covers.
        double mid = (*good + bad) / 2;
        if (covers(mid))
            good = mid;
        else
            bad = mid;
    }
    return good;
}

std::optional<CameraPose::Fill> CameraPose::solveFill(double frameAspect, double viewAspect) const {
    // Example: fov 28 and framing 2 give 0.5 / tan 14° / 2 ≈ 1.0.
    double d = 0.5 / std::tan(fov * std::numbers::pi / 360) / std::max(framing, 0.0001);
    CameraPose p = *this;

    constexpr int kShiftIterations = 6;
    for (int i = 0; i < kShiftIterations; ++i) {
        auto corners = p.projectedFrameCorners(d, frameAspect, viewAspect);
        if (!corners) break;
        Float2 lo = (*corners)[0], hi = (*corners)[0];
        for (Float2 c : *corners) {
            lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
            hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
        }
        // The output seeing more than the picture on an axis keeps it centred there.
        auto shiftOf = [](float min, float max) -> float {
            // Example: x corners spanning -0.1..0.7 give a shift of +0.1, moving that edge onto 0.
            if (max - min >= 1) return 0;
            if (min < 0) return -min;
            if (max > 1) return 1 - max;
            return 0;
        };
        Float2 shift{shiftOf(lo.x, hi.x), shiftOf(lo.y, hi.y)};
        if (std::sqrt(shift.x * shift.x + shift.y * shift.y) < 1e-6f) break;
        p.target = {p.target.x + shift.x, p.target.y + shift.y};
    }

    if (coversOutput(p.projectedFrameCorners(d, frameAspect, viewAspect))) return Fill{p, d};
    auto fitted = p.fitDistance(frameAspect, viewAspect);
    if (!fitted) return std::nullopt;
    // min keeps the result at or below d, so the view is never wider than the requested framing.
    return Fill{p, std::min(d, *fitted)};
}

}  // namespace tavix
