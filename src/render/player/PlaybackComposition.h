// What the editor's player plays: screen.mov itself, or a composition of tracks that places the
// screen's video and system audio and the narration on one timeline. Times of a composition are on
// the editor's media grid (1/600 s), counted in ticks. Value types; pure; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <variant>
#include <vector>

namespace tavix {

// Ticks per second of every composition time: the editor's media time scale.
inline constexpr int64_t kCompositionTimescale = 600;

// The nearest tick of a time in seconds, and back.
int64_t compositionTicks(double seconds);
inline double compositionSeconds(int64_t ticks) { return static_cast<double>(ticks) / kCompositionTimescale; }

// One stretch of a track: from targetStart, for duration, it plays the source file from sourceStart
// on (the file's first track of the track's kind; times on the file's own timeline), or nothing.
struct CompositionSegment {
    int64_t targetStart = 0;
    int64_t duration = 0;
    std::optional<std::filesystem::path> source;  // none: an empty stretch (silence, no picture)
    int64_t sourceStart = 0;

    bool isEmpty() const { return !source; }
    int64_t targetEnd() const { return targetStart + duration; }
    bool operator==(const CompositionSegment&) const = default;
};

struct CompositionTrack {
    enum class Kind { video, audio };

    int32_t trackId = 0;
    Kind kind = Kind::video;
    std::vector<CompositionSegment> segments;  // in time order, without gaps between them

    // The track's time range: from 0 (a leading empty stretch included) to the end of its last
    // segment; 0 for a track without segments.
    int64_t rangeStart() const { return 0; }
    int64_t rangeEnd() const { return segments.empty() ? 0 : segments.back().targetEnd(); }
    bool operator==(const CompositionTrack&) const = default;
};

struct PlaybackComposition {
    std::vector<CompositionTrack> tracks;  // in the order they were added; ids count from 1

    // The end of its longest track.
    int64_t duration() const;
    int audioTrackCount() const;
    // The id a newly added track gets: one more than the largest so far.
    int32_t nextTrackId() const;
    bool operator==(const PlaybackComposition&) const = default;
};

// A player's item: the movie file alone, or a composition.
using PlaybackAsset = std::variant<std::filesystem::path, PlaybackComposition>;

}  // namespace tavix
