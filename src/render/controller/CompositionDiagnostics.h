// What the editor's diagnostics tell about a playback item: its tracks line by line, and the first thing
// wrong with how it lays a recording out (the screen stretched past the recording, a hole inside a track,
// an empty track, a narration that did not make it in).
// Pure; any thread. Times are seconds.
#pragma once

#include "render/player/PlaybackComposition.h"

#include <optional>
#include <string>
#include <vector>

namespace tavix {

// An item much longer than the recording: longer than kStretchFactor x duration + kStretchSlack.
inline constexpr double kStretchFactor = 1.05;
inline constexpr double kStretchSlack = 0.5;
// Empty stretches inside a track up to this long are rounding between files, not a hole.
inline constexpr double kToleratedHole = 0.2;

// One line per track of a composition ("视频    id=1  轨范围 0.000 → 2.000   [目标 0.000+2.000 ← 源 0.000]");
// one line saying so for screen.mov alone.
std::vector<std::string> compositionTrackLines(const PlaybackAsset& asset);

// The first issue, or none (also for screen.mov alone). hasMicFile: the package has mic.m4a, so the
// composition should carry two audio tracks. A track's leading empty stretch (the narration's start
// delay) is no hole.
std::optional<std::string> compositionLayoutIssue(const PlaybackAsset& asset, double recordingDuration,
                                                  bool hasMicFile);

}  // namespace tavix
