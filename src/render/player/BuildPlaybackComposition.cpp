#include "render/player/BuildPlaybackComposition.h"

#include "base/log/Log.h"
#include "model/RecordingPackageFiles.h"
#include "platform/media/AudioReader.h"
#include "platform/media/VideoFrameReader.h"
#include "render/ExportAudioGains.h"

#include <algorithm>

namespace tavix {
namespace {

using Kind = CompositionTrack::Kind;

// The ticks of a track that an insertion of `wanted` ticks from its start gets: all of them when the
// file does not say how long it is.
int64_t insertedLength(int64_t wanted, double mediaSeconds) {
    if (!(mediaSeconds > 0)) return wanted;
    return std::min(wanted, compositionTicks(mediaSeconds));
}

// A track of one stretch of `file` from its start, placed at `at`.
CompositionTrack trackOf(int32_t id, Kind kind, const std::filesystem::path& file, int64_t at, int64_t length) {
    CompositionTrack track{id, kind, {}};
    if (at > 0) track.segments.push_back(CompositionSegment{0, at, std::nullopt, 0});
    track.segments.push_back(CompositionSegment{at, length, file, 0});
    return track;
}

}  // namespace

PlaybackItem buildPlaybackComposition(const RecordingProject& project) {
    const std::filesystem::path screen = project.url / package::kScreenFile;
    PlaybackItem screenAlone{screen, std::nullopt, std::nullopt};
    const std::optional<std::filesystem::path> mic = project.micURL();
    const double duration = project.recordingDuration();
    if (!mic || !(duration > 0)) return screenAlone;

    auto video = media::VideoFrameReader::open(screen);
    if (!video) {
        TAVIX_LOG("preview", error, "composition: cannot read %s: %s", screen.c_str(), video.error().message.c_str());
        return screenAlone;
    }
    const int64_t length = compositionTicks(duration);
    PlaybackComposition composition;
    PlaybackItem item{PlaybackComposition{}, std::nullopt, std::nullopt};
    composition.tracks.push_back(
        trackOf(1, Kind::video, screen, 0, insertedLength(length, video->info().durationSeconds)));
    if (auto systemAudio = media::AudioReader::open(screen)) {
        item.systemTrackId = composition.nextTrackId();
        composition.tracks.push_back(trackOf(*item.systemTrackId, Kind::audio, screen, 0,
                                             insertedLength(length, systemAudio->durationSeconds())));
    }

    // Where the narration goes: the export's rule, so that preview and export place it alike.
    const int64_t offset = compositionTicks(micInsertSeconds(micOffsetSeconds(project.meta)));
    const int64_t remaining = length - offset;
    if (remaining > 0) {
        if (auto narration = media::AudioReader::open(*mic)) {
            const int64_t micLength = insertedLength(remaining, narration->durationSeconds());
            if (micLength > 0) {
                item.micTrackId = composition.nextTrackId();
                composition.tracks.push_back(trackOf(*item.micTrackId, Kind::audio, *mic, offset, micLength));
            }
        } else {
            TAVIX_LOG("preview", error, "composition: cannot read %s: %s", mic->c_str(),
                      narration.error().message.c_str());
        }
    }
    item.asset = std::move(composition);
    return item;
}

}  // namespace tavix
