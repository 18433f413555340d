#include "model/EventsFileReader.h"

#include "model/EventLineFastDecoder.h"
#include "model/HugePageAdvice.h"
#include "model/RecordedEventJson.h"
#include "base/text/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tavix {
namespace {

// Large enough that the read calls cost nothing next to decoding, small enough to stay in cache.
constexpr size_t kChunkBytes = 1 << 20;

class EventsFile {
public:
    explicit EventsFile(const std::filesystem::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~EventsFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    EventsFile(const EventsFile&) = delete;
    EventsFile& operator=(const EventsFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    bool rewind() { return ::lseek(fd_, 0, SEEK_SET) == 0; }

    // Bytes read into buffer, 0 at the end, -1 on an error (errno set).
    ssize_t read(char* buffer, size_t size) {
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, size);
            if (n >= 0 || errno != EINTR) return n;
        }
    }

private:
    int fd_;
};

std::string failure(const char* what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

void decodeEventLineInto(std::string_view line, DecodedEvents& into) {
    if (auto plain = decodePlainEventLine(line)) {
        into.events.push_back(std::move(*plain));
        return;
    }
    if (!text::isValidUtf8(line)) {
        ++into.badLines;
        return;
    }
    if (auto strict = decodeEventLine(line))
        into.events.push_back(std::move(*strict));
    else
        ++into.badLines;
}

std::expected<DecodedEvents, std::string> readEventsFile(const std::filesystem::path& path) {
    EventsFile file(path);
    if (!file.isOpen()) return std::unexpected(failure("cannot open", path));
    std::string chunk(kChunkBytes, '\0');

    // First pass: count the lines so that the event list is allocated once, at its final size.
    size_t lineCount = 1;
    for (;;) {
        const ssize_t n = file.read(chunk.data(), chunk.size());
        if (n < 0) return std::unexpected(failure("cannot read", path));
        if (n == 0) break;
        lineCount += size_t(std::count(chunk.data(), chunk.data() + n, '\n'));
    }
    if (!file.rewind()) return std::unexpected(failure("cannot rewind", path));

    DecodedEvents decoded;
    decoded.events.reserve(lineCount);
    adviseHugePages(decoded.events);
    std::string partial;  // the start of a line that continues in the next chunk
    for (;;) {
        const ssize_t n = file.read(chunk.data(), chunk.size());
        if (n < 0) return std::unexpected(failure("cannot read", path));
        if (n == 0) break;
        const char* p = chunk.data();
        const char* end = p + n;
        while (p < end) {
            const char* feed = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            if (!feed) {
                partial.append(p, end);
                break;
            }
            if (!partial.empty()) {
                partial.append(p, feed);
                decodeEventLineInto(partial, decoded);
                partial.clear();
            } else if (feed != p) {
                decodeEventLineInto(std::string_view(p, size_t(feed - p)), decoded);
            }
            p = feed + 1;
        }
    }
    if (!partial.empty()) decodeEventLineInto(partial, decoded);
    return decoded;
}

}  // namespace tavix
