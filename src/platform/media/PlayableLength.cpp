#include "platform/media/PlayableLength.h"

#include "platform/media/Demuxer.h"
#include "platform/media/MovieIndex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
}

namespace tavix::media {
namespace {

// The movie's index, when the file is a regular file whose boxes it reads.
std::expected<MovieIndex, MovieIndexError> indexOf(const std::filesystem::path& movie) {
    // Non-blocking, so that a FIFO put in the file's place does not hold the open.
    const int fd = ::open(movie.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::unexpected(MovieIndexError::unreadable);
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    auto index = regular ? readMovieIndex(fd) : std::unexpected(MovieIndexError::unreadable);
    ::close(fd);
    return index;
}

// As the demuxer states it, for a file whose boxes the index does not read.
std::optional<double> demuxedPictureSeconds(const std::filesystem::path& movie) {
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

}  // namespace

std::optional<double> playableSeconds(const std::filesystem::path& movie) {
    auto demuxer = Demuxer::open(movie);
    if (!demuxer) return std::nullopt;
    const double seconds = demuxer->durationSeconds();
    if (!(seconds > 0)) return std::nullopt;
    return seconds;
}

std::optional<double> playablePictureSeconds(const std::filesystem::path& movie) {
    const std::expected<MovieIndex, MovieIndexError> index = indexOf(movie);
    if (!index) return index.error() == MovieIndexError::notAMovie ? demuxedPictureSeconds(movie) : std::nullopt;
    const IndexedTrack* picture = index->firstTrack(TrackKind::video);
    const std::optional<double> seconds = picture ? picture->seconds() : std::nullopt;
    if (!seconds || !(*seconds > 0)) return std::nullopt;
    return seconds;
}

}  // namespace tavix::media
