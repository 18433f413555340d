/*
 * Appends byte batches to one owned write-only descriptor and counts in size_ the bytes written
 * whole. A batch that fails part way is cut back off with ftruncate and lseek, so the next batch
 * starts at that same offset. Moves hand the descriptor over and leave the source at -1, so that
 * close and the destructor release it only once.
 */
#include "capture/EventsFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace tavix {

std::expected<EventsFile, std::string> EventsFile::create(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return std::unexpected("未能打开文件“" + path.filename().string() + "”：" + std::strerror(errno));
    return EventsFile(fd);
}

EventsFile::EventsFile(EventsFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(std::exchange(other.size_, 0)) {}

EventsFile& EventsFile::operator=(EventsFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

EventsFile::~EventsFile() { close(); }

std::expected<void, std::string> EventsFile::write(std::string_view bytes) {
    if (fd_ < 0) return std::unexpected(std::string("the file is not open"));
    std::string_view rest = bytes;
    while (!rest.empty()) {
        // ::write may take fewer bytes than asked, so the loop goes on with the rest until all of
        // it is written or an error ends it.
        const ssize_t written = ::write(fd_, rest.data(), rest.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            // The text is taken before ftruncate and lseek, which may change errno. The truncation
            // runs only when this batch has already put some bytes in; a failure on the first call
            // leaves the file as it was.
            const std::string error = std::strerror(errno);
            // Half a line would spoil the first line of the next batch as well.
            if (rest.size() != bytes.size() && ::ftruncate(fd_, size_) == 0) ::lseek(fd_, size_, SEEK_SET);
            return std::unexpected(error);
        }
        rest.remove_prefix(size_t(written));
    }
    // Only a whole batch moves size_: for example, 120 bytes and then a 40-byte batch give 160.
    size_ += off_t(bytes.size());
    return {};
}

void EventsFile::close() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));  // an error on closing changes nothing for the recording
}

}  // namespace tavix
