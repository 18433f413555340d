// The timeline's horizontal scale and what follows from it: the zoom buttons' steps, the scrollable
// content's width, the ruler's tick spacing and its labels. A time t sits at content x = t × pxPerSec;
// x = 0 is time 0.
// Thread: any. Pure functions; times in seconds, lengths in points, scales in points per second.
#pragma once

#include <string>

namespace tavix::timeline {

// "−" and "+" never go past these; "▭" may go above the top for a short recording.
inline constexpr double kMinPxPerSec = 4;
inline constexpr double kMaxPxPerSec = 200;
// One press of "−" or "+" divides or multiplies the scale by this.
inline constexpr double kZoomFactor = 1.4;
// "▭" fits the recording into this nominal timeline width (less the lane heads), not the measured one, so
// the same recording always fits at the same scale.
inline constexpr double kFitWidth = 900;
// Room after the recording's end, so its last tick, label and marker stay clear of the edge.
inline constexpr double kTrailingRoom = 40;
// Ruler ticks stand at least this far apart.
inline constexpr double kMinTickSpacing = 90;
// Above this scale the ruler's labels carry tenths of a second.
inline constexpr double kTenthsAbovePxPerSec = 60;

double zoomedOut(double pxPerSec);
// Never lowers the scale: a scale already above kMaxPxPerSec (after "▭") stays.
double zoomedIn(double pxPerSec);
// The scale that fits `duration` into kFitWidth − headWidth; `pxPerSec` unchanged without a duration.
double zoomedToFit(double pxPerSec, double duration, double headWidth);

double contentWidth(double duration, double pxPerSec);

// Seconds between ruler ticks: the first of 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300 at least
// kMinTickSpacing / pxPerSec, else 600.
double tickStep(double pxPerSec);
// "m:ss" ("0:05", "62:05"), or "m:ss.t" above kTenthsAbovePxPerSec ("0:00.5"); minutes are not wrapped into
// hours. Times beyond the integer range read as its ends.
std::string rulerLabel(double t, double pxPerSec);

}  // namespace tavix::timeline
