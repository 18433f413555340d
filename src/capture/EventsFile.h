// The events.jsonl file of a recording, open for appending lines.
// Thread: one user at a time (the event recorder's queue). Owns the file descriptor; it is closed when
// the object is dropped or closed.
#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace tavix {

class EventsFile {
public:
    // Creates the file empty (an existing one is emptied) and opens it for writing. The error is the
    // user-facing description.
    static std::expected<EventsFile, std::string> create(const std::filesystem::path& path);

    EventsFile() = default;
    EventsFile(EventsFile&& other) noexcept;
    EventsFile& operator=(EventsFile&& other) noexcept;
    ~EventsFile();

    bool isOpen() const { return fd_ >= 0; }
    // Writes all bytes at the end of what was written so far; the error is the system's text. A write
    // that fails part way is taken back, so that the next one starts on a line of its own.
    std::expected<void, std::string> write(std::string_view bytes);
    void close();

private:
    explicit EventsFile(int fd) : fd_(fd) {}
    int fd_ = -1;
    off_t size_ = 0;  // bytes written whole
};

}  // namespace tavix
