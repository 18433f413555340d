/*
 * Reads a regular file in chunks of a fixed size into one reusable buffer, either as raw chunks
 * with next or as runs of whole lines with nextLines. open refuses anything but a regular file, so
 * devices and pipes never hand out endless or blocking data. The views it returns point into
 * buffer_ and hold only until the next call. Moves pass the descriptor on and leave -1 behind, so
 * the source closes nothing.
 */
#include "base/files/ChunkedFileReader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tavix::files {
namespace {

std::string failure(const char* what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

std::expected<ChunkedFileReader, std::string> ChunkedFileReader::open(const std::filesystem::path& path,
                                                                      size_t chunkBytes) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::unexpected(failure("cannot open", path));
    struct stat info {};
    std::string refused;
    if (::fstat(fd, &info) != 0)
        refused = failure("cannot open", path);
    else if (!S_ISREG(info.st_mode))
        refused = "cannot open " + path.string() + ": " + kNotARegularFile;
    if (!refused.empty()) {
        ::close(fd);
        return std::unexpected(std::move(refused));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // A chunk size of zero would read nothing and look like the end of the file, so the default is
    // used instead.
    return ChunkedFileReader(fd, path, chunkBytes > 0 ? chunkBytes : kDefaultChunkBytes);
}

ChunkedFileReader::ChunkedFileReader(int fd, std::filesystem::path path, size_t chunkBytes)
    : fd_(fd), path_(std::move(path)), chunkBytes_(chunkBytes) {}

ChunkedFileReader::~ChunkedFileReader() {
    if (fd_ >= 0) ::close(fd_);
}

ChunkedFileReader::ChunkedFileReader(ChunkedFileReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      chunkBytes_(other.chunkBytes_),
      buffer_(std::move(other.buffer_)),
      filled_(other.filled_),
      handedOut_(other.handedOut_),
      atEnd_(other.atEnd_) {}

ChunkedFileReader& ChunkedFileReader::operator=(ChunkedFileReader&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        chunkBytes_ = other.chunkBytes_;
        buffer_ = std::move(other.buffer_);
        filled_ = other.filled_;
        handedOut_ = other.handedOut_;
        atEnd_ = other.atEnd_;
    }
    return *this;
}

std::expected<size_t, std::string> ChunkedFileReader::fill() {
    // The buffer only grows, to the kept bytes plus one chunk.
    if (buffer_.size() < filled_ + chunkBytes_) buffer_.resize(filled_ + chunkBytes_);
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data() + filled_, chunkBytes_);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::unexpected(failure("cannot read", path_));
        // A read of zero bytes marks the end of the file for both next and nextLines.
        filled_ += size_t(n);
        return size_t(n);
    }
}

std::expected<std::string_view, std::string> ChunkedFileReader::next() {
    filled_ = 0;
    auto read = fill();
    if (!read) return std::unexpected(read.error());
    return std::string_view(buffer_.data(), *read);
}

std::expected<LineRun, std::string> ChunkedFileReader::nextLines() {
    // handedOut_ is the length of the run handed out last time, and the bytes after it belong to a
    // line not finished yet; with 100 bytes filled and 60 handed out, the remaining 40 move to the
    // front.
    if (handedOut_ > 0) {  // keep only the unfinished line, at the front
        std::memmove(buffer_.data(), buffer_.data() + handedOut_, filled_ - handedOut_);
        filled_ -= handedOut_;
        handedOut_ = 0;
    }
    while (!atEnd_) {
        // The kept bytes hold no line feed: one line, as long as a chunk already. Its piece goes out, so
        // that a file of one endless line (a sparse file of zeros) costs no more than a chunk or two.
        if (filled_ >= chunkBytes_) {
            handedOut_ = filled_;
            return LineRun{std::string_view(buffer_.data(), handedOut_), true};
        }
        // Only the new bytes can hold a line feed, since the kept ones held none.
        const size_t searchFrom = filled_;
        auto read = fill();
        if (!read) return std::unexpected(read.error());
        if (*read == 0) {
            atEnd_ = true;
            break;
        }
        if (const void* lastFeed = ::memrchr(buffer_.data() + searchFrom, '\n', *read)) {
            // The run ends just after the last line feed; a feed at index 59 hands out 60 bytes
            // and keeps the rest.
            handedOut_ = size_t(static_cast<const char*>(lastFeed) - buffer_.data()) + 1;
            return LineRun{std::string_view(buffer_.data(), handedOut_), false};
        }
    }
    handedOut_ = filled_;  // the last line, without its line feed (or nothing)
    return LineRun{std::string_view(buffer_.data(), handedOut_), false};
}

std::expected<void, std::string> ChunkedFileReader::rewind() {
    // lseek returns the new offset, which is 0 on success.
    if (::lseek(fd_, 0, SEEK_SET) != 0) return std::unexpected(failure("cannot rewind", path_));
    filled_ = 0;
    handedOut_ = 0;
    atEnd_ = false;
    return {};
}

}  // namespace tavix::files
