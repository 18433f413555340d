/*
 * Runs a producer and an encoder thread over one shared queue. start opens the muxer and the
 * encoder, writes the header, prepares a single reusable YUV frame and launches run. append checks
 * sizes, and enqueue blocks on changed_ until readyLocked holds before it queues. run pops each
 * item, fills yuv_ by copying planes or converting pixels, stamps the frame index as pts and
 * encodes it, then returns the emptied buffer to spare_ or sparePlanes_ for makePicture and
 * makePlanes. mutex_ guards all of this shared state, and finish or cancel set stop_ and join.
 */
#include "platform/media/VideoWriter.h"

#include "base/log/Log.h"
#include "platform/media/Bt709Converter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
}

namespace tavix::media {

std::expected<std::unique_ptr<VideoWriter>, MediaError> VideoWriter::start(const VideoWriterSettings& settings) {
    // Checked before anything is created, so bad settings touch no file.
    if (settings.queueCapacity < 1) return std::unexpected(MediaError{"queue capacity must be positive"});
    auto muxer = Muxer::create(settings.path, settings.container);
    if (!muxer) return std::unexpected(muxer.error());
    auto encoder = Encoder::openVideo(settings.video, muxer->needsGlobalHeader());
    if (!encoder) return std::unexpected(encoder.error());
    auto stream = muxer->addStream(*encoder);
    if (!stream) return std::unexpected(stream.error());
    if (auto begun = muxer->begin(); !begun) return std::unexpected(begun.error());
    std::unique_ptr<VideoWriter> writer(new VideoWriter(settings, std::move(*encoder), std::move(*muxer), *stream));
    AVFrame* f = writer->yuv_.get();
    f->format = AV_PIX_FMT_YUV420P;
    f->width = settings.video.width;
    f->height = settings.video.height;
    f->color_primaries = AVCOL_PRI_BT709;
    f->color_trc = AVCOL_TRC_BT709;
    f->colorspace = AVCOL_SPC_BT709;
    f->color_range = AVCOL_RANGE_MPEG;
    // A failure here drops the writer before its thread starts, so the destructor has nothing to
    // join.
    if (int code = av_frame_get_buffer(f, 0); code < 0) return std::unexpected(avError("allocate a YUV frame", code));
    // Started last, once yuv_ has its buffers; the destructor joins before the writer goes away.
    writer->thread_ = std::thread([w = writer.get()] { w->run(); });
    return writer;
}

VideoWriter::VideoWriter(const VideoWriterSettings& settings, Encoder encoder, Muxer muxer, int streamIndex)
    : settings_(settings), encoder_(std::move(encoder)), muxer_(std::move(muxer)), streamIndex_(streamIndex) {}

VideoWriter::~VideoWriter() {
    if (thread_.joinable()) cancel();
}

bool VideoWriter::readyLocked() const {
    // An error or an ended thread counts as ready, so a producer waiting for room is released
    // instead of waiting on a queue nobody empties.
    return error_ || threadDone_ || static_cast<int>(queue_.size()) < settings_.queueCapacity;
}

bool VideoWriter::isReadyForMoreMediaData() const {
    std::lock_guard lock(mutex_);
    return readyLocked();
}

void VideoWriter::waitForRoom() const {
    std::unique_lock lock(mutex_);
    // Any stop request, finish included, ends the wait; enqueue then reports the stop.
    changed_.wait(lock, [&] { return readyLocked() || stop_ != Stop::none; });
}

RgbaImage VideoWriter::makePicture() {
    {
        std::lock_guard lock(mutex_);
        if (!spare_.empty()) {
            RgbaImage picture = std::move(spare_.back());
            spare_.pop_back();
            return picture;
        }
    }
    RgbaImage picture;
    picture.width = settings_.video.width;
    picture.height = settings_.video.height;
    // Widened to size_t before multiplying; at 1920x1080 this is 8,294,400 bytes. A recycled
    // picture keeps its old pixels.
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height * 4);
    return picture;
}

I420Image VideoWriter::makePlanes() {
    {
        std::lock_guard lock(mutex_);
        if (!sparePlanes_.empty()) {
            I420Image planes = std::move(sparePlanes_.back());
            sparePlanes_.pop_back();
            return planes;
        }
    }
    I420Image planes;
    planes.resize(settings_.video.width, settings_.video.height);
    return planes;
}

std::expected<void, MediaError> VideoWriter::append(RgbaImage&& picture, int64_t frameIndex) {
    if (picture.width != settings_.video.width || picture.height != settings_.video.height ||
        picture.pixels.size() < static_cast<size_t>(picture.width) * picture.height * 4)
        return std::unexpected(MediaError{"picture size does not match the video size"});
    return enqueue(Queued{std::move(picture), {}, frameIndex});
}

std::expected<void, MediaError> VideoWriter::append(I420Image&& planes, int64_t frameIndex) {
    // Example: 1920x1080 gives 2,073,600 luma samples and asks for at least 518,400 in each chroma
    // plane.
    const size_t lumaSize = static_cast<size_t>(planes.width) * static_cast<size_t>(planes.height);
    if (planes.width != settings_.video.width || planes.height != settings_.video.height ||
        planes.y.size() < lumaSize || planes.u.size() < lumaSize / 4 || planes.v.size() < lumaSize / 4)
        return std::unexpected(MediaError{"picture size does not match the video size"});
    return enqueue(Queued{{}, std::move(planes), frameIndex});
}

std::expected<void, MediaError> VideoWriter::enqueue(Queued&& item) {
    const int64_t frameIndex = item.frameIndex;
    // Only this producer adds items, so room found here is still there under the lock; a stop or
    // failure is caught below.
    waitForRoom();
    std::unique_lock lock(mutex_);
    if (error_) return std::unexpected(*error_);
    if (threadDone_ || stop_ != Stop::none) return std::unexpected(MediaError{"the writer has stopped"});
    // lastIndex_ starts at -1, so the first index must be 0 or more; a rejected index leaves the
    // queue and lastIndex_ unchanged.
    if (frameIndex <= lastIndex_) return std::unexpected(MediaError{"frame indices must increase"});
    lastIndex_ = frameIndex;
    queue_.push_back(std::move(item));
    changed_.notify_all();
    return {};
}

std::expected<void, MediaError> VideoWriter::encode(const AVFrame* frame) {
    return muxer_.encodeAndWrite(encoder_, frame, streamIndex_);
}

void VideoWriter::run() {
    std::optional<MediaError> failure;
    while (!failure) {
        Queued item;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stop_ != Stop::none || !queue_.empty(); });
            // Cancel leaves at once even with items queued; finish keeps encoding until the queue
            // is empty.
            if (stop_ == Stop::cancel) break;
            if (queue_.empty()) {  // finishing and everything queued is encoded
                lock.unlock();
                // A null frame drains the encoder; the muxer is finished only when draining
                // succeeded.
                if (auto drained = encode(nullptr); !drained)
                    failure = drained.error();
                else if (auto done = muxer_.finish(); !done)
                    failure = done.error();
                break;
            }
            item = std::move(queue_.front());
            queue_.pop_front();
            changed_.notify_all();
        }
        // The encoder may still hold references to the previous frame's buffers; making the frame
        // writable gives it its own buffers before they are overwritten.
        if (int code = av_frame_make_writable(yuv_.get()); code < 0) {
            failure = avError("YUV frame", code);
            break;
        }
        fillYuv(item);
        AVFrame* f = yuv_.get();
        f->pts = item.frameIndex;
        if (auto encoded = encode(f); !encoded) {
            failure = encoded.error();
            break;
        }
        std::lock_guard lock(mutex_);
        ++written_;
    }
    std::lock_guard lock(mutex_);
    if (failure) {
        TAVIX_LOG("media", error, "video writer failed: %s", failure->message.c_str());
        error_ = failure;
    }
    // Items not yet encoded after a cancel or failure are dropped here; threadDone_ and the notify
    // release waiting producers.
    queue_.clear();
    threadDone_ = true;
    changed_.notify_all();
}

void VideoWriter::fillYuv(Queued& item) {
    AVFrame* f = yuv_.get();
    if (item.planes.width > 0) {
        I420Image& planes = item.planes;
        av_image_copy_plane(f->data[0], f->linesize[0], planes.y.data(), planes.width, planes.width, planes.height);
        av_image_copy_plane(f->data[1], f->linesize[1], planes.u.data(), planes.chromaWidth(), planes.chromaWidth(),
                            planes.chromaHeight());
        av_image_copy_plane(f->data[2], f->linesize[2], planes.v.data(), planes.chromaWidth(), planes.chromaWidth(),
                            planes.chromaHeight());
        std::lock_guard lock(mutex_);
        // Returned under the lock because makePlanes takes from the same list on the producer
        // thread.
        sparePlanes_.push_back(std::move(planes));
        return;
    }
    const uint8_t* firstRow = item.picture.pixels.data();
    int stride = item.picture.stride();
    if (settings_.rowsBottomUp) {
        // Example: height 1080 and stride 7680 start at byte offset 1079 × 7680, and the negated
        // stride walks up one row at a time.
        firstRow += static_cast<ptrdiff_t>(f->height - 1) * stride;
        stride = -stride;
    }
    convertToYuv420Bt709(
        firstRow, stride, settings_.pixelOrder, f->width, f->height,
        Yuv420Planes{f->data[0], f->data[1], f->data[2], f->linesize[0], f->linesize[1], f->linesize[2]});
    std::lock_guard lock(mutex_);
    spare_.push_back(std::move(item.picture));
}

void VideoWriter::requestStop(Stop how) {
    std::lock_guard lock(mutex_);
    // The first request wins: a finish after a requested cancel still ends as a cancel.
    if (stop_ == Stop::none) stop_ = how;
    changed_.notify_all();
}

void VideoWriter::requestCancel() { requestStop(Stop::cancel); }

std::expected<void, MediaError> VideoWriter::stopThread(Stop how) {
    requestStop(how);
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    if (error_) return std::unexpected(*error_);
    // Reached also when finish follows a cancel, since stop_ keeps the first request.
    if (stop_ != Stop::finish) return std::unexpected(MediaError{"the writer was cancelled"});
    return {};
}

std::expected<void, MediaError> VideoWriter::finish() { return stopThread(Stop::finish); }

void VideoWriter::cancel() { (void)stopThread(Stop::cancel); }

std::optional<MediaError> VideoWriter::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

int64_t VideoWriter::framesWritten() const {
    std::lock_guard lock(mutex_);
    return written_;
}

}  // namespace tavix::media
