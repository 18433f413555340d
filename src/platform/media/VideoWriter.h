// Writes a video file from 32-bit pictures or YUV 4:2:0 planes on its own encoder thread: colour
// conversion of 32-bit pictures to BT.709 YUV 4:2:0 (planes go in as they are), encoding (H.264 into MP4, HEVC into
// MOV) and muxing happen there, so the caller only hands pictures over. A bounded queue between the two gives the
// caller back-pressure: isReadyForMoreMediaData() is false while the queue is full, and waitForRoom() blocks until it
// is not.
//
// Errors: the first failure of the encoder or the file (a full disk, for example) stops the
// thread and is kept; from then on isReadyForMoreMediaData() is true, so a caller's wait ends,
// and append/finish return that error. A writer never blocks forever on a failed file.
// Files: a finished writer leaves a complete file; a failed or cancelled one leaves what was
// written so far, which its owner removes.
// Thread: append, waitForRoom, finish and cancel from one producer thread; requestCancel,
// isReadyForMoreMediaData and error from any thread. Owns: the encoder thread, the encoder, the
// muxer and the queued pictures.
#pragma once

#include "platform/media/Encoder.h"
#include "platform/media/I420Image.h"
#include "platform/media/MediaError.h"
#include "platform/media/Muxer.h"
#include "platform/media/RgbaImage.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tavix::media {

struct VideoWriterSettings {
    // Pictures waiting for the encoder: enough to cover one slow encode, little memory (8 MB each
    // at 1080p).
    static constexpr int kDefaultQueueCapacity = 4;

    std::filesystem::path path;
    Container container = Container::mp4;  // mp4 for H.264, mov for HEVC
    VideoEncoderSettings video;
    PixelOrder pixelOrder = PixelOrder::rgba;  // byte order of the appended pictures
    // Pictures come bottom row first, as OpenGL reads them back; they are turned upright while
    // converting, at no cost.
    bool rowsBottomUp = false;
    int queueCapacity = kDefaultQueueCapacity;
};

class VideoWriter {
public:
    // Creates the file, opens the encoder, writes the header and starts the encoder thread.
    static std::expected<std::unique_ptr<VideoWriter>, MediaError> start(const VideoWriterSettings& settings);

    // Cancels when neither finish nor cancel was called.
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // True when append would not wait: the queue has room, or the writer has failed or stopped.
    bool isReadyForMoreMediaData() const;
    // Blocks until append would not wait or a cancel is requested; returns at once when either holds.
    void waitForRoom() const;

    // A picture of the output size to draw into (an already encoded one when available, else new).
    // Its bytes are in the settings' pixel order despite the type's name.
    RgbaImage makePicture();

    // Queues the picture as frame number frameIndex (presentation time frameIndex / fps). Indices
    // must increase. Waits while the queue is full. Returns the writer's error once it has failed.
    std::expected<void, MediaError> append(RgbaImage&& picture, int64_t frameIndex);

    // The same for pictures already in the encoder's form (BT.709 limited range), encoded without
    // conversion: makePlanes gives planes of the output size (recycled ones when available, samples as
    // they were left), append(I420Image&&) queues them. Both kinds may be mixed in one file.
    I420Image makePlanes();
    std::expected<void, MediaError> append(I420Image&& planes, int64_t frameIndex);

    // Encodes what is queued, drains the encoder and completes the file; waits for all of it.
    std::expected<void, MediaError> finish();

    // Stops at once: queued pictures are dropped, the file stays incomplete.
    void cancel();
    // Asks for cancel from any thread without waiting: the encoder thread stops after the picture in
    // hand, and a waitForRoom or append in progress returns (append with an error). The producer still
    // calls cancel or finish (or drops the writer) to end the thread.
    void requestCancel();

    std::optional<MediaError> error() const;
    int64_t framesWritten() const;

private:
    struct Queued {
        RgbaImage picture;
        I420Image planes;  // used instead of picture when it has a size
        int64_t frameIndex;
    };
    enum class Stop { none, finish, cancel };

    VideoWriter(const VideoWriterSettings& settings, Encoder encoder, Muxer muxer, int streamIndex);
    void run();
    std::expected<void, MediaError> encode(const AVFrame* frame);
    // Queues an item whose picture or planes were checked.
    std::expected<void, MediaError> enqueue(Queued&& item);
    // Fills yuv_ from the item (converting a 32-bit picture), then hands its buffer back for reuse.
    void fillYuv(Queued& item);
    bool readyLocked() const;  // isReadyForMoreMediaData with mutex_ held
    void requestStop(Stop how);
    std::expected<void, MediaError> stopThread(Stop how);

    const VideoWriterSettings settings_;
    Encoder encoder_;
    Muxer muxer_;
    const int streamIndex_;
    FramePtr yuv_ = makeFrame();

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<Queued> queue_;
    std::vector<RgbaImage> spare_;
    std::vector<I420Image> sparePlanes_;
    std::optional<MediaError> error_;
    Stop stop_ = Stop::none;
    bool threadDone_ = false;
    int64_t lastIndex_ = -1;
    int64_t written_ = 0;
    std::thread thread_;
};

}  // namespace tavix::media
