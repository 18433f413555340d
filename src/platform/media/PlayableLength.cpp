#include "platform/media/PlayableLength.h"

#include "platform/media/Demuxer.h"

namespace tavix::media {

std::optional<double> playableSeconds(const std::filesystem::path& movie) {
    auto demuxer = Demuxer::open(movie);
    if (!demuxer) return std::nullopt;
    const double seconds = demuxer->durationSeconds();
    if (!(seconds > 0)) return std::nullopt;
    return seconds;
}

}  // namespace tavix::media
