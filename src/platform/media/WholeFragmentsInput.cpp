/*
 * Gives FFmpeg an AVIO context over a fragmented movie whose read and seek callbacks stop at the
 * end of its whole part, so the demuxer never sees a torn tail. open decides the case: nullptr
 * lets FFmpeg open the file itself, and an error reports a movie with nothing whole. The object is
 * the callbacks' opaque pointer and keeps the position they share. The destructor frees the
 * context's current buffer and the context, then closes the descriptor.
 */
#include "platform/media/WholeFragmentsInput.h"

#include "platform/media/WholeFragments.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace tavix::media {
namespace {

constexpr int kBufferBytes = 64 * 1024;

}  // namespace

std::expected<std::unique_ptr<WholeFragmentsInput>, MediaError> WholeFragmentsInput::open(
    const std::filesystem::path& path) {
    // Non-blocking, so that a FIFO put in the file's place meanwhile does not hold the open; it is no movie.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // A file that cannot be opened is no error here: nullptr hands it to FFmpeg.
    if (fd < 0) return nullptr;
    const std::optional<ReadableMovie> movie = readableFragmentedMovie(fd);
    if (!movie) {
        ::close(fd);
        return nullptr;
    }
    if (!movie->holdsMedia) {
        ::close(fd);
        return std::unexpected(MediaError{"open " + path.string() + ": no movie fragment is whole", kNothingWholeCode});
    }
    // From here the object owns the descriptor, so the out-of-memory return below closes it too.
    std::unique_ptr<WholeFragmentsInput> input(new WholeFragmentsInput(fd, movie->end));
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    if (buffer)
        input->context_ = avio_alloc_context(buffer, kBufferBytes, 0, input.get(), &WholeFragmentsInput::read, nullptr,
                                             &WholeFragmentsInput::seek);
    if (!input->context_) {
        av_free(buffer);
        return std::unexpected(MediaError{"open " + path.string() + ": out of memory", AVERROR(ENOMEM)});
    }
    return input;
}

WholeFragmentsInput::~WholeFragmentsInput() {
    if (context_) av_freep(&context_->buffer);  // the one FFmpeg holds now, which may not be the first
    avio_context_free(&context_);
    ::close(fd_);
}

int WholeFragmentsInput::read(void* opaque, uint8_t* buffer, int size) {
    auto* input = static_cast<WholeFragmentsInput*>(opaque);
    // Reads stop at end_: at position 990 of 1000, a request for 4096 bytes reads 10, and the next
    // read gives AVERROR_EOF.
    const int64_t wanted = std::min<int64_t>(size, input->end_ - input->position_);
    if (wanted <= 0) return AVERROR_EOF;
    ssize_t got;
    do {
        got = ::pread(input->fd_, buffer, size_t(wanted), off_t(input->position_));
    } while (got < 0 && errno == EINTR);
    if (got < 0) return AVERROR(errno);
    if (got == 0) return AVERROR_EOF;  // the file was shortened since it was opened
    input->position_ += got;
    return int(got);
}

int64_t WholeFragmentsInput::seek(void* opaque, int64_t offset, int whence) {
    auto* input = static_cast<WholeFragmentsInput*>(opaque);
    int64_t target;
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            // The size reported is the whole part's, not the file's.
            return input->end_;
        case SEEK_SET:
            target = offset;
            break;
        case SEEK_CUR:
            target = input->position_ + offset;
            break;
        case SEEK_END:
            target = input->end_ + offset;
            break;
        default:
            return AVERROR(EINVAL);
    }
    // A position past end_ is accepted; read then gives EOF.
    if (target < 0) return AVERROR(EINVAL);
    input->position_ = target;
    return target;
}

}  // namespace tavix::media
