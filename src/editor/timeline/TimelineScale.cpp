/*
 * Pure scale helpers: the zoom steps clamp to the header's limits, and the ruler picks a step from
 * a fixed ladder and formats labels with integer minute arithmetic.
 */
#include "editor/timeline/TimelineScale.h"

#include "base/text/TextFormat.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace tavix::timeline {
namespace {

// Ascending, so the first step reaching the raw spacing is the smallest that keeps ticks apart.
constexpr std::array kTickSteps{0.5, 1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0};
constexpr double kLongestTickStep = 600;

}  // namespace

// For example, 5 / 1.4 ≈ 3.57 is raised to the floor of 4.
double zoomedOut(double pxPerSec) { return std::max(pxPerSec / kZoomFactor, kMinPxPerSec); }

// The outer max keeps a scale already above the top, such as 300 after fitting, from dropping to
// 200.
double zoomedIn(double pxPerSec) { return std::max(pxPerSec, std::min(pxPerSec * kZoomFactor, kMaxPxPerSec)); }

double zoomedToFit(double pxPerSec, double duration, double headWidth) {
    if (!(duration > 0)) return pxPerSec;
    // For example, 60 s with heads 120 wide gives (900 − 120) / 60 = 13 points per second.
    return std::max((kFitWidth - headWidth) / duration, kMinPxPerSec);
}

double contentWidth(double duration, double pxPerSec) { return duration * pxPerSec + kTrailingRoom; }

double tickStep(double pxPerSec) {
    // At 30 points per second the raw spacing is 3 s, so the step is 5.
    const double raw = kMinTickSpacing / pxPerSec;
    for (double step : kTickSteps)
        if (step >= raw) return step;
    return kLongestTickStep;
}

std::string rulerLabel(double t, double pxPerSec) {
    // Clamped before the conversion, which is undefined outside int's range (and for NaN, read as 0).
    const double clamped = std::isnan(t) ? 0 : std::clamp(std::trunc(t), double(INT_MIN), double(INT_MAX));
    const int whole = int(clamped);
    const int minutes = whole / 60;
    // For example, 125 s gives 2 minutes and 5 seconds.
    const int seconds = whole - 60 * minutes;
    if (pxPerSec > kTenthsAbovePxPerSec) {
        // For example, 62.57 s gives 5 tenths.
        const int tenths = std::isfinite(t) ? int((t - std::floor(t)) * 10) : 0;
        return text::formatText("%d:%02d.%d", minutes, seconds, tenths);
    }
    return text::formatText("%d:%02d", minutes, seconds);
}

}  // namespace tavix::timeline
