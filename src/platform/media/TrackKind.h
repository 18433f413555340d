// The kinds of track the media layer reads and copies. Value type.
#pragma once

namespace tavix::media {

enum class TrackKind { video, audio };

// "video" or "audio", as error texts name a track ("no audio stream in <path>").
const char* trackKindName(TrackKind kind);

}  // namespace tavix::media
