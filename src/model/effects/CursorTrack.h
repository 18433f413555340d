// The smoothed cursor path of a recording, sampled at any playback time.
// Immutable value built once per opened recording; every operation is pure and may run on any thread.
// Times are seconds on the recording's time line; positions are fractions of the captured area
// (origin top-left) in single precision.
#pragma once

#include "model/Geometry.h"
#include "model/RecordingProject.h"
#include "model/effects/SampleTimeIndex.h"

#include <vector>

namespace tavix {

class CursorTrack {
public:
    struct Sample {
        double t = 0;
        Float2 p;
        bool operator==(const Sample&) const = default;
    };

    // Smoothing fades out within this distance of a click, so clicks land where they were made.
    static constexpr double kAnchorWindow = 0.08;

    CursorTrack() = default;
    // Samples from the pointer events (click, up, move, scroll) that carry both coordinates.
    // Expects the project's clicks in ascending time, as a loaded project holds them.
    explicit CursorTrack(const RecordingProject& project);

    const std::vector<Sample>& samples() const { return samples_; }
    const std::vector<double>& clickTimes() const { return clickTimes_; }
    double anchorWindow() const { return anchorWindow_; }

    // The linearly interpolated position blended with a Gaussian mean whose width and weight grow with the
    // effective smoothing. (0.5, 0.5) without samples. O(log n + samples within the kernel).
    Float2 position(double t, double smoothing, double window) const;
    // The linearly interpolated position; (0.5, 0.5) without samples.
    Float2 rawPosition(double t) const;
    // The smoothing s reduced linearly to 0 within anchorWindow of the nearest click.
    double effectiveSmoothing(double t, double smoothing) const;

private:
    double nearestClickDistance(double t) const;
    size_t firstSampleAtOrAfter(double t) const { return timeIndex_.firstAtOrAfter(sampleTimes_, t); }

    std::vector<Sample> samples_;
    std::vector<double> sampleTimes_;  // the samples' times again, for the searches
    SampleTimeIndex timeIndex_;
    std::vector<double> clickTimes_;
    double anchorWindow_ = kAnchorWindow;
    bool clickTimesAscending_ = true;
};

}  // namespace tavix
