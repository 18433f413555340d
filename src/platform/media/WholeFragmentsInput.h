// FFmpeg's input for a movie written in fragments (a recording's screen.mov and mic.m4a): the file read through
// its own descriptor and ending where its whole fragments end (readableFragmentedMovie). A recorder killed, or a
// machine that lost power, while a fragment was being written leaves it torn at the end; FFmpeg would take its
// index at its word, state the length the index promises and fail where the data stops. Bounded here, every
// reader of the file sees the same whole part, and the file itself stays as it is.
// Thread: one thread at a time (the demuxer's). Owns: the descriptor and the I/O context.
#pragma once

#include "platform/media/MediaError.h"

#include <cerrno>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>

struct AVIOContext;

namespace tavix::media {

// The code of the error for a movie written in fragments that holds nothing whole yet: its writer stopped
// before the movie's header and its first fragment were on disk (a crash, a power loss, a full disk).
inline constexpr int kNothingWholeCode = -ENODATA;

class WholeFragmentsInput {
public:
    // The input for the file when it is a movie written in fragments; nullptr for any other file (and one that
    // cannot be opened here), which FFmpeg opens itself. Fails with kNothingWholeCode when the movie holds
    // nothing whole.
    static std::expected<std::unique_ptr<WholeFragmentsInput>, MediaError> open(const std::filesystem::path& path);
    ~WholeFragmentsInput();
    WholeFragmentsInput(const WholeFragmentsInput&) = delete;
    WholeFragmentsInput& operator=(const WholeFragmentsInput&) = delete;

    // For the format context's pb; it stays this object's.
    AVIOContext* context() const { return context_; }
    // Bytes of the file that are read; what lies beyond is not.
    int64_t end() const { return end_; }

private:
    WholeFragmentsInput(int fd, int64_t end) : fd_(fd), end_(end) {}
    static int read(void* opaque, uint8_t* buffer, int size);
    static int64_t seek(void* opaque, int64_t offset, int whence);

    int fd_;
    int64_t end_;
    int64_t position_ = 0;
    AVIOContext* context_ = nullptr;
};

}  // namespace tavix::media
