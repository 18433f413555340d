/*
 * A worker thread pulls frames from a VideoFrameReader into a queue of at most kAheadFrames, and
 * the consumer takes them with next. One mutex and one condition variable guard the queue, the
 * spare buffers and the end, error and stop flags. The worker waits while the queue is full and
 * stops for good after the first error or the end of the track. next wakes it again by taking a
 * frame. Frames handed to recycle go to the spare list, so the worker decodes into a buffer that
 * already exists.
 */
#include "platform/media/PrefetchingFrameReader.h"

namespace tavix::media {

std::expected<std::unique_ptr<PrefetchingFrameReader>, MediaError> PrefetchingFrameReader::open(
    const std::filesystem::path& path, int outWidth, int outHeight, FramePlanes planes) {
    auto reader = VideoFrameReader::open(path);
    if (!reader) return std::unexpected(reader.error());
    reader->setOutputSize(outWidth, outHeight);
    reader->setFramePlanes(planes);
    std::unique_ptr<PrefetchingFrameReader> prefetching(new PrefetchingFrameReader(std::move(*reader)));
    // The thread starts only once the object is on the heap, so the raw pointer it captures stays
    // valid until the destructor joins the thread.
    prefetching->worker_ = std::thread([p = prefetching.get()] { p->run(); });
    return prefetching;
}

PrefetchingFrameReader::PrefetchingFrameReader(VideoFrameReader reader)
    : reader_(std::move(reader)), info_(reader_.info()) {}

PrefetchingFrameReader::~PrefetchingFrameReader() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
    }
    if (worker_.joinable()) worker_.join();
}

void PrefetchingFrameReader::run() {
    while (true) {
        VideoFrame frame;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || static_cast<int>(ready_.size()) < kAheadFrames; });
            if (stopping_) return;
            if (!spare_.empty()) {
                frame = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        // Decoding runs outside the lock, so next and recycle are not held up while a frame is
        // being decoded.
        auto got = reader_.next(frame);
        std::lock_guard lock(mutex_);
        if (!got)
            error_ = got.error();
        else if (!*got)
            ended_ = true;
        else
            ready_.push_back(std::move(frame));
        changed_.notify_all();
        if (!got || !*got) return;
    }
}

std::expected<std::optional<VideoFrame>, MediaError> PrefetchingFrameReader::next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !ready_.empty() || error_ || ended_; });
    if (!ready_.empty()) {
        VideoFrame frame = std::move(ready_.front());
        ready_.pop_front();
        changed_.notify_all();
        return std::optional<VideoFrame>(std::move(frame));
    }
    if (error_) return std::unexpected(*error_);
    return std::optional<VideoFrame>();
}

void PrefetchingFrameReader::recycle(VideoFrame&& frame) {
    std::lock_guard lock(mutex_);
    if (static_cast<int>(spare_.size()) < kAheadFrames) spare_.push_back(std::move(frame));
}

}  // namespace tavix::media
