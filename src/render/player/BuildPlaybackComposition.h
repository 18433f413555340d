// The editor's playback item for a recording: screen.mov alone when there is no narration to place
// (no mic.m4a, or no recording duration), else a composition of the screen's video (track 1) and
// system audio (track 2, when screen.mov has sound) over [0, duration) and the narration on a track of
// its own, starting where the microphone's first sample fell after the first screen frame (the
// export's rule, on the 1/600 s grid) and cut at the duration.
// A stretch asked beyond a file's end takes what the file has; a file that cannot be read adds no
// track (an unreadable screen.mov gives screen.mov alone, so the player reports it).
// Thread: any; reads the media files' headers, synchronously.
#pragma once

#include "model/RecordingProject.h"
#include "render/player/PlaybackComposition.h"

#include <cstdint>
#include <optional>

namespace tavix {

struct PlaybackItem {
    PlaybackAsset asset;
    std::optional<int32_t> systemTrackId;
    std::optional<int32_t> micTrackId;
};

PlaybackItem buildPlaybackComposition(const RecordingProject& project);

}  // namespace tavix
