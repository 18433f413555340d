#include "platform/media/HeldSamples.h"

#include "platform/media/AvHandles.h"
#include "platform/media/Demuxer.h"
#include "platform/media/MovieIndex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

extern "C" {
#include <libavformat/avformat.h>
}

namespace tavix::media {
namespace {

// Whether the stream of the open file has a sample: in the index the movie reader made as it opened the file
// (the samples of the movie's header and of the fragments it read), else in a packet of the stream read from
// the file, the other streams' data skipped.
bool streamHoldsSamples(Demuxer& demuxer, int index) {
    if (avformat_index_get_entries_count(demuxer.stream(index)) > 0) return true;
    for (int other = 0; other < demuxer.streamCount(); ++other)
        if (other != index) demuxer.discardStream(other);
    const PacketPtr packet = makePacket();
    while (true) {
        const std::expected<bool, MediaError> read = demuxer.readPacket(packet.get());
        if (!read || !*read) return false;
        if (packet->stream_index == index) return true;
    }
}

}  // namespace

HeldTrack heldSamples(const std::filesystem::path& file, TrackKind kind) {
    // Non-blocking, so that a FIFO put in the file's place does not hold the open.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? HeldTrack::nothing : HeldTrack::unknown;
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const std::expected<MovieIndex, MovieIndexError> index =
        regular ? readMovieIndex(fd) : std::unexpected(MovieIndexError::unreadable);
    ::close(fd);
    if (index) {
        const IndexedTrack* track = index->firstTrack(kind);
        return track && track->samples > 0 ? HeldTrack::samples : HeldTrack::nothing;
    }
    if (index.error() == MovieIndexError::unreadable) return HeldTrack::unknown;
    // A file whose boxes the index does not read: as the demuxer reads it.
    auto demuxer = Demuxer::open(file);
    if (!demuxer) return HeldTrack::unknown;
    const int stream = demuxer->findStream(kind);
    return stream >= 0 && streamHoldsSamples(*demuxer, stream) ? HeldTrack::samples : HeldTrack::nothing;
}

std::optional<bool> soundHeld(const std::filesystem::path& file) {
    const HeldTrack held = heldSamples(file, TrackKind::audio);
    if (held == HeldTrack::unknown) return std::nullopt;
    return held == HeldTrack::samples;
}

bool trackHoldsSamples(const std::filesystem::path& file, TrackKind kind) {
    return heldSamples(file, kind) == HeldTrack::samples;
}

}  // namespace tavix::media
