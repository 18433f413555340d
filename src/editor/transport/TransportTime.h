// The transport bar's arithmetic of time: the text of its two time labels and the size of a frame step.
// Pure; any thread. Times are seconds.
#pragma once

#include <cstdint>
#include <string>

namespace tavix {

// "MM:SS.hh": whole minutes (more digits from 100 minutes on), seconds, and hundredths truncated (0.29 shows
// as 00:00.28: 0.29 × 100 is a little below 29 in binary). A time that is not finite shows as "00:00.00"; a
// time beyond the 64-bit integer range (a corrupt duration) is clamped to it first.
std::string formatTime(double seconds);

// Frames per second assumed without a recording, or for a stored frame rate that is not a positive number
// (which would otherwise make a step infinite and throw the playhead to an end).
inline constexpr double kFallbackFrameRate = 60;
// What Shift turns a frame step into.
inline constexpr double kLongStep = 1.0;

// One step of the playhead: a frame at `storedFps` (the recording's meta.json value), or kLongStep.
double frameStep(int64_t storedFps, bool oneSecond);

}  // namespace tavix
