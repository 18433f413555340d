// The export's source of camera pictures: a forward-only decoder of camera.mov. Each call gives the first
// frame whose presentation time is at or after the asked camera time; it never goes back (an earlier
// time gives the current frame again), and once the movie is exhausted it gives the last frame forever.
// A reader on a missing or unreadable file, or one without a video track, is inert and gives nothing.
// Times are seconds on the movie's own time line.
// Thread: frame() from one thread (the export's); the movie is decoded ahead on the reader's own thread,
// so the picture-in-picture draw does not wait for the decoder. Owns: the prefetching reader of the movie
// (its decoder thread stops when the reader is dropped, or once the movie is exhausted) and the current frame.
#pragma once

#include "platform/media/PrefetchingFrameReader.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace tavix {

class CameraFrameReader {
public:
    // Never fails: what cannot be opened leaves the reader inert.
    explicit CameraFrameReader(const std::filesystem::path& movie);

    bool isInert() const { return inert_; }

    // The current frame after moving forward to `cameraSeconds`, or nullptr before any frame (inert, or
    // a movie without a single decodable frame). The pointer stays valid until the next call.
    const media::VideoFrame* frame(double cameraSeconds);

private:
    std::unique_ptr<media::PrefetchingFrameReader> reader_;  // dropped once the movie is exhausted
    bool inert_ = true;
    std::optional<media::VideoFrame> current_;
    double currentTime_ = -1.0;  // presentation time of current_
    bool finished_ = false;      // the movie has no more frames
};

}  // namespace tavix
