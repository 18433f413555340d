#include "platform/media/PlayableLength.h"

#include "platform/media/Demuxer.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace tavix::media {

std::optional<double> playableSeconds(const std::filesystem::path& movie) {
    auto demuxer = Demuxer::open(movie);
    if (!demuxer) return std::nullopt;
    const double seconds = demuxer->durationSeconds();
    if (!(seconds > 0)) return std::nullopt;
    return seconds;
}

std::optional<double> playablePictureSeconds(const std::filesystem::path& movie) {
    auto demuxer = Demuxer::open(movie);
    if (!demuxer) return std::nullopt;
    const int video = demuxer->findStream(TrackKind::video);
    if (video < 0) return std::nullopt;
    const AVStream* stream = demuxer->stream(video);
    // A track states its own length; where it does not, the file's is the picture's.
    const double seconds = stream->duration != AV_NOPTS_VALUE ? toSeconds(stream->duration, stream->time_base)
                                                              : demuxer->durationSeconds();
    if (!(seconds > 0)) return std::nullopt;
    return seconds;
}

}  // namespace tavix::media
