// Recording packages with known content and no media, for the self-checks: a meta.json of a
// 1920 × 1080 display recording at 60 fps, one events.jsonl line per given mark, an empty
// screen.mov. They live in the per-user private temporary folder.
// Thread: the caller's; all file work is synchronous. Prints nothing.
#pragma once

#include "model/RecordedEvent.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavix::cli {

// One event of a synthetic package: time in seconds, kind, position as picture fractions.
struct SyntheticMark {
    double t = 0;
    RecordedEvent::Kind kind = RecordedEvent::Kind::zoomIn;
    double x = 0.5;
    double y = 0.5;
};

// "tavix-test-<mark count>-<duration in whole milliseconds, truncated>.recording".
std::string syntheticPackageName(size_t markCount, double durationSeconds);

// Replaces any package of the same name and writes a fresh one. None when the temporary folder or
// the package folder cannot be made, or the duration is not finite (its metadata cannot be encoded).
std::optional<std::filesystem::path> makeSyntheticPackage(const std::vector<SyntheticMark>& marks,
                                                          double durationSeconds);

// Removes the folder and everything in it; errors (a missing folder) are ignored.
void removeSyntheticPackage(const std::filesystem::path& folder);

}  // namespace tavix::cli
