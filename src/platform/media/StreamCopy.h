// Copies tracks of existing files unchanged (no decoding, no re-encoding) into one new file, with
// each track moved along the timeline by an offset: the mux step of the export (rendered video
// plus system audio and microphone, or plus a pre-mixed audio track).
// Thread: any; the call blocks until the file is written.
#pragma once

#include "platform/media/MediaError.h"
#include "platform/media/Muxer.h"
#include "platform/media/TrackKind.h"

#include <expected>
#include <filesystem>
#include <limits>
#include <vector>

namespace tavix::media {

struct CopiedTrack {
    std::filesystem::path file;
    TrackKind type = TrackKind::audio;  // the file's first track of this kind is copied
    // Added to every time of the track: the track's first sample plays at offsetSeconds (an AAC
    // track's encoder priming stays before it, so the sound itself starts exactly there).
    double offsetSeconds = 0;
    // Packets that would start at or after this time (on the new timeline) are left out, so the
    // track ends within one packet (21 ms of AAC) after it. Meant for audio; video tracks are
    // copied whole (B-frames would make a cut in decode order lose frames).
    double endSeconds = std::numeric_limits<double>::infinity();
};

// Writes the tracks, in the given order as the file's streams, interleaved by time. Fails when a
// file cannot be read, lacks the track, or the output cannot be written; the output is then
// incomplete and the caller removes it.
std::expected<void, MediaError> copyTracks(const std::vector<CopiedTrack>& tracks, const std::filesystem::path& output,
                                           Container container);

}  // namespace tavix::media
