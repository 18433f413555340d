// Decodes a movie's video frames ahead of their use on a worker thread, so decoding overlaps the
// caller's own work (the export draws frame n while the next ones are decoded). Forward only:
// frames come once each, in presentation order, as VideoFrameReader::next gives them.
// Thread: open, next and recycle from one consumer thread; decoding runs on the reader's own
// thread. Owns: the VideoFrameReader, the worker thread and up to kAheadFrames decoded frames.
// Dropping the reader stops the worker (it finishes the frame in hand) and joins it.
#pragma once

#include "platform/media/VideoFrameReader.h"

#include <condition_variable>
#include <deque>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tavix::media {

class PrefetchingFrameReader {
public:
    // Frames decoded ahead: enough to hide a key frame's longer decode and the decoder's bursts; at 1080p
    // 8 MB each with the RGBA picture, 3 MB with the planes instead.
    static constexpr int kAheadFrames = 8;

    // Opens the movie's first video track; outWidth x outHeight (both > 0) scales the pictures,
    // otherwise they keep the track's size; `planes` as VideoFrameReader::setFramePlanes. Fails as
    // VideoFrameReader::open does.
    static std::expected<std::unique_ptr<PrefetchingFrameReader>, MediaError> open(
        const std::filesystem::path& path, int outWidth = 0, int outHeight = 0, FramePlanes planes = FramePlanes::none);
    ~PrefetchingFrameReader();
    PrefetchingFrameReader(const PrefetchingFrameReader&) = delete;
    PrefetchingFrameReader& operator=(const PrefetchingFrameReader&) = delete;

    const VideoTrackInfo& info() const { return info_; }

    // The next frame, waiting for it when it is not decoded yet; nullopt at the end of the track.
    // A decoding error is returned after the frames before it, and again on every later call.
    std::expected<std::optional<VideoFrame>, MediaError> next();

    // Hands a frame's picture buffer back for reuse (saves an allocation per frame).
    void recycle(VideoFrame&& frame);

private:
    explicit PrefetchingFrameReader(VideoFrameReader reader);
    void run();

    VideoFrameReader reader_;  // used only by the worker once it runs
    const VideoTrackInfo info_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<VideoFrame> ready_;
    std::vector<VideoFrame> spare_;
    std::optional<MediaError> error_;
    bool ended_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace tavix::media
