// Reads a file front to back in chunks, so a large file (the events of a long recording) is never held
// whole: raw chunks, or runs of whole lines with the unfinished line carried into the next run. Only
// regular files are read: a FIFO, a device or a folder would block or never end.
// Thread: one thread at a time. Owns: the open file and a buffer of at most two chunks.
#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tavix::files {

// Text of nextLines: whole lines, or one piece of a line longer than a chunk.
struct LineRun {
    std::string_view text;
    // The text is a piece of one long line (it holds no line feed): the line goes on at the start of
    // the next run.
    bool lineGoesOn = false;

    bool empty() const { return text.empty(); }
};

class ChunkedFileReader {
public:
    // Large enough that the read calls cost nothing next to what is done with the bytes, small enough to
    // stay in the cache.
    static constexpr size_t kDefaultChunkBytes = size_t(1) << 20;
    static constexpr const char* kNotARegularFile = "not a regular file";

    // Opens a regular file (also through a symbolic link) for reading, without waiting on anything else.
    // The error is "cannot open <path>: <reason>"; for a FIFO, a device or a folder the reason is
    // kNotARegularFile.
    static std::expected<ChunkedFileReader, std::string> open(const std::filesystem::path& path,
                                                              size_t chunkBytes = kDefaultChunkBytes);
    ~ChunkedFileReader();
    ChunkedFileReader(ChunkedFileReader&& other) noexcept;
    ChunkedFileReader& operator=(ChunkedFileReader&& other) noexcept;
    ChunkedFileReader(const ChunkedFileReader&) = delete;
    ChunkedFileReader& operator=(const ChunkedFileReader&) = delete;

    // The next bytes of the file, at most one chunk; empty at the end. Valid until the next call. The
    // error (an I/O failure) is "cannot read <path>: <reason>".
    std::expected<std::string_view, std::string> next();

    // The next lines of the file: text that ends just after a line feed, except at the end of a file
    // whose last line has none. No more than two chunks are ever held: a line that has reached a chunk
    // without its end comes in pieces (lineGoesOn), so only lines shorter than two chunks come whole.
    // Empty at the end. Valid until the next call. Errors as next().
    // Use either next or nextLines on one reader (until a rewind).
    std::expected<LineRun, std::string> nextLines();

    // Back to the start of the file (what was carried is dropped).
    std::expected<void, std::string> rewind();

private:
    ChunkedFileReader(int fd, std::filesystem::path path, size_t chunkBytes);
    // Reads up to one chunk after the kept bytes: the count read, 0 at the end.
    std::expected<size_t, std::string> fill();

    int fd_ = -1;
    std::filesystem::path path_;
    size_t chunkBytes_;
    std::vector<char> buffer_;
    size_t filled_ = 0;     // bytes of buffer_ holding file content
    size_t handedOut_ = 0;  // of those, the ones the last nextLines returned
    bool atEnd_ = false;
};

}  // namespace tavix::files
