#include "capture/KeptTracks.h"

#include "model/RecordingPackageFiles.h"
#include "platform/media/HeldSamples.h"
#include "platform/media/PlayableLength.h"

namespace tavix {
namespace {

// A track is lost only when its file holds nothing: one that cannot be read at this moment (an I/O error, no
// permission, something else in its place) keeps its claim.
bool notLost(media::HeldTrack held) { return held != media::HeldTrack::nothing; }

}  // namespace

KeptTracks readKeptTracks(const std::filesystem::path& package) {
    const std::filesystem::path screen = package / package::kScreenFile;
    KeptTracks kept;
    // As the loader and the library judge it: the picture's playable length.
    kept.picture = media::playablePictureSeconds(screen).has_value() ||
                   media::heldSamples(screen, media::TrackKind::video) == media::HeldTrack::unknown;
    kept.systemAudio = notLost(media::heldSamples(screen, media::TrackKind::audio));
    kept.microphone = notLost(media::heldSamples(package / package::kMicrophoneFile, media::TrackKind::audio));
    kept.camera = notLost(media::heldSamples(package / package::kCameraFile, media::TrackKind::video));
    return kept;
}

}  // namespace tavix
