/*
 * Derives whole-composition figures by scanning its tracks: the end of the longest track, the
 * number of audio tracks, and the next free track id.
 */
#include "render/player/PlaybackComposition.h"

#include <algorithm>
#include <cmath>

namespace tavix {

// Rounds to the nearest tick, so 0.1 s gives 60 ticks.
int64_t compositionTicks(double seconds) { return std::llround(seconds * kCompositionTimescale); }

int64_t PlaybackComposition::duration() const {
    int64_t end = 0;
    for (const CompositionTrack& track : tracks) end = std::max(end, track.rangeEnd());
    return end;
}

int PlaybackComposition::audioTrackCount() const {
    return static_cast<int>(std::count_if(tracks.begin(), tracks.end(), [](const CompositionTrack& track) {
        return track.kind == CompositionTrack::Kind::audio;
    }));
}

int32_t PlaybackComposition::nextTrackId() const {
    int32_t largest = 0;
    for (const CompositionTrack& track : tracks) largest = std::max(largest, track.trackId);
    // An empty composition gives 1, and gaps between ids are not filled: ids 1 and 5 give 6.
    return largest + 1;
}

}  // namespace tavix
