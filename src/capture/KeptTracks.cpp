#include "capture/KeptTracks.h"

#include "model/RecordingPackageFiles.h"
#include "platform/media/HeldSamples.h"
#include "platform/media/PlayableLength.h"

namespace tavix {

KeptTracks readKeptTracks(const std::filesystem::path& package) {
    const std::filesystem::path screen = package / package::kScreenFile;
    KeptTracks kept;
    // As the loader and the library judge it: the picture's playable length.
    kept.picture = media::playablePictureSeconds(screen).has_value();
    kept.systemAudio = media::trackHoldsSamples(screen, media::TrackKind::audio);
    kept.microphone = media::trackHoldsSamples(package / package::kMicrophoneFile, media::TrackKind::audio);
    kept.camera = media::trackHoldsSamples(package / package::kCameraFile, media::TrackKind::video);
    return kept;
}

}  // namespace tavix
