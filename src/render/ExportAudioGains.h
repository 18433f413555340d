// The rules of the export's audio stage that need no media: the gain each source is mixed with, when a
// gain list counts as unity (the tracks are then copied unchanged), the text the stage logs for a gain
// list, and where the microphone lands on the exported timeline.
// Pure; any thread. Times are seconds.
#pragma once

#include "model/RecordingMeta.h"
#include "model/settings/ControlRanges.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavix {

// One source of the mix: its track number in the exported file (the video is 1) and its gain.
struct AudioGainEntry {
    int32_t trackId = 0;
    float gain = 1;
};

// Volumes are clamped to 0...kUpperGain (the audio panel's range); a gain counts as unity within
// kGainTolerance of 1.
inline constexpr double kUpperGain = controls::kVolume.highest;
inline constexpr float kGainTolerance = 0.001f;
// The microphone's insertion time is rounded to this grid (1/600 s, the editor's media timescale).
inline constexpr int kOffsetTimescale = 600;
// Alignments larger than this are worth a log line; smaller ones are capture jitter.
inline constexpr double kOffsetLogThreshold = 0.05;

// v for 0 <= v < 2; 2 for v >= 2 and for NaN; 0 for v < 0. A volume of 0 stays in the mix as gain 0.
float gainFromVolume(double volume);

// True when every gain is within kGainTolerance of 1 (also for an empty list).
bool allGainsUnity(const std::vector<AudioGainEntry>& gains);

// "2:0.5 3:1.0": each entry as track id, colon and the shortest decimal text that reads back as the
// same float, with at least one digit after the point; entries joined by single blanks.
std::string describeGains(const std::vector<AudioGainEntry>& gains);

// How much later than the first screen frame the microphone's first sample came: micFirstSamplePTS -
// firstFramePTS; 0 when either is missing (a host-clock value alone is no offset).
double micOffsetSeconds(const RecordingMeta& meta);

// Where the microphone's first sample is placed: max(0, offset) rounded to the nearest 1/600 s. A
// microphone that started early is not trimmed; its first sample plays at 0.
double micInsertSeconds(double offsetSeconds);

}  // namespace tavix
