// Where a track of a finished MP4 or MOV file starts to play, as its edit list says.
//
// FFmpeg's muxer writes a track whose first packet comes after 0 as an empty edit up to that packet,
// then the media from its first sample. For AAC that first packet is the encoder's priming, so the
// track appears to start one priming (about 21 ms) before its sound. startSoundAt rewrites the two
// entries into the form players know from other writers: nothing until the sound's start, then the
// media from its first real sample. Sizes stay the same, so the file is patched in place.
// Thread: any; blocks on file access.
#pragma once

#include "platform/media/MediaError.h"

#include <expected>
#include <filesystem>

namespace tavix::media {

// For the track at trackIndex (file order, counting from 0): when its edit list is an empty edit
// followed by the media from media time 0, makes it an empty edit of soundStartSeconds followed by the
// media from primingSeconds on, keeping the track's end. A track with
// another edit list is left as it is. Fails when the file cannot be read or written or is not an
// MP4/MOV file with that track.
std::expected<void, MediaError> startSoundAt(const std::filesystem::path& file, int trackIndex,
                                             double soundStartSeconds, double primingSeconds);

// The encoder priming of the file's first audio track: how far before 0 its first packet starts; 0
// when none.
std::expected<double, MediaError> primingSeconds(const std::filesystem::path& file);

}  // namespace tavix::media
