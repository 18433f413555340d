// A media file written live by a recorder (screen.mov, camera.mov, mic.m4a). The recorder adds its
// inputs, starts writing, starts the session at the source time of its first sample and hands over
// samples stamped in host-clock seconds; each lands in the file at its time after the session start.
//
// Inputs encode on threads of their own behind bounded queues: a full queue makes an input not ready,
// and the caller drops what it cannot hand over; an append never waits for the encoder. The video queue
// also holds no more than about a second of the encoder's recent work, so finishing stays prompt.
// Status: unknown until startWriting, then writing; completed after finishWriting succeeded; failed,
// with the error, after the first failure of an encoder or of the file (a full disk, for example),
// which ends all writing. Whatever reached the file before stays there.
// Thread: set-up (options, inputs, startWriting) from one thread; then each input is fed from one
// thread at a time; status, error and readiness from any thread; finishWriting once no more samples
// come. Owns: the open file, the encoders, their threads and the queued samples. A writer dropped
// without finishWriting stops at once and leaves the file as far as it got. A fragmented file whose writing
// fails, also while it is finished, is cut back to its whole fragments (Muxer).
#pragma once

#include "platform/media/Encoder.h"
#include "platform/media/MediaError.h"
#include "platform/media/Muxer.h"
#include "platform/media/RgbaImage.h"

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavix::media {

enum class WriterStatus { unknown, writing, completed, failed };

// 32-bit pixels to be encoded, borrowed for the duration of an append. For BGRA the fourth byte may
// be anything (X11 grabs leave it undefined).
struct PictureView {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // bytes from one row to the next
    PixelOrder order = PixelOrder::bgra;
};

struct CaptureVideoSettings {
    VideoCodec codec = VideoCodec::hevc;
    int width = 0;   // pixels, even, > 0
    int height = 0;  // pixels, even, > 0
    int fps = 60;    // the rate frames come at, at most
    int64_t bitRate = 0;
    // A key frame at least every keyFrameInterval frames and every keyFrameInterval / fps seconds:
    // frames come only when the picture changed, so counting frames alone could space key frames far
    // apart in time. (A frame after a long pause may still be further from the last key frame.)
    int keyFrameInterval = 120;
    std::string preset;  // x264/x265 speed preset; empty: the encoder's default
};

struct CaptureAudioSettings {
    AacEncoderSettings aac;  // the appended samples have this rate and channel count
};

// Two pictures of a video input closer than this are one (see CaptureVideoInput::append): well under a frame of
// the 60 fps capture, and well above the jitter of the clock that stamps them.
inline constexpr double kMinPictureGapSeconds = 0.004;

class CaptureWriter;
class InputWorker;
struct CaptureWriterShared;

// The bytes a recorder's writer holds that are not in its file yet: the movie fragment it gathers (written out
// whole when it is cut) and the packets that wait for a cut. A recorder keeps one for its writers (one at a
// time), so that the room its file still needs can be read from any thread.
class UnwrittenBytes {
public:
    int64_t bytes() const { return bytes_.load(std::memory_order_relaxed); }
    void set(int64_t bytes) { bytes_.store(bytes, std::memory_order_relaxed); }

private:
    std::atomic<int64_t> bytes_{0};
};

// The video input: pictures are converted to BT.709 YUV 4:2:0 on the appending thread, then encoded
// (without B-frames, so the first frame is at file time 0, and without frame delay) on the input's own thread.
// Each picture's packet goes to the file when the next one is encoded, which says how long it lasts (the last,
// when the input finishes, lasts a frame).
class CaptureVideoInput {
public:
    ~CaptureVideoInput();
    CaptureVideoInput(const CaptureVideoInput&) = delete;
    CaptureVideoInput& operator=(const CaptureVideoInput&) = delete;

    // The queue has room: an append now will be taken.
    bool isReadyForMoreMediaData() const;
    // Waits until the queue has room, at most timeoutSeconds, for a last picture that must not be
    // dropped (nothing appends meanwhile). Whether it has.
    bool waitUntilReady(double timeoutSeconds);
    // Queues the picture for host time pts. Not taken (false) when the input is not ready or finished,
    // the writer is not writing, the session has not started, pts is before the session start or the
    // picture does not have the input's size. A picture less than kMinPictureGapSeconds after the one before
    // (or not after it) is that picture, newer: it takes its place, at its time, while the encoder has not
    // taken it and no fragment cut came between (then also when the input is not ready); otherwise it comes
    // the gap after it. So no two pictures of the file lie closer than the gap.
    bool append(const PictureView& picture, double pts);
    // As append, but also taken when the input is not ready: for a copy of the last picture that keeps the
    // movie's timing across a fragment cut, which must not be lost to a busy moment.
    bool appendEvenIfBusy(const PictureView& picture, double pts);
    // No more pictures: the rest is encoded and the encoder drained.
    void markAsFinished();

private:
    friend class CaptureWriter;
    struct Impl;
    explicit CaptureVideoInput(std::unique_ptr<Impl> impl);
    static std::expected<std::unique_ptr<CaptureVideoInput>, MediaError> create(
        const std::shared_ptr<CaptureWriterShared>& shared, const CaptureVideoSettings& settings);
    InputWorker& worker();
    std::unique_ptr<Impl> impl_;
};

// The AAC input: interleaved 32-bit float samples. The file's audio is continuous from the session
// start: a buffer that starts later than the samples so far (the first one: than the session start)
// leaves silence, one that starts earlier loses its overlap (both only beyond a small tolerance for
// clock jitter, except before the first buffer).
class CaptureAudioInput {
public:
    ~CaptureAudioInput();
    CaptureAudioInput(const CaptureAudioInput&) = delete;
    CaptureAudioInput& operator=(const CaptureAudioInput&) = delete;

    bool isReadyForMoreMediaData() const;
    // Queues frameCount sample frames (frameCount × channels floats) whose first is at host time pts.
    // Not taken as for video; samples before the session start are cut off.
    bool append(const float* interleaved, int frameCount, double pts);
    void markAsFinished();

private:
    friend class CaptureWriter;
    struct Impl;
    explicit CaptureAudioInput(std::unique_ptr<Impl> impl);
    static std::expected<std::unique_ptr<CaptureAudioInput>, MediaError> create(
        const std::shared_ptr<CaptureWriterShared>& shared, const CaptureAudioSettings& settings);
    InputWorker& worker();
    std::unique_ptr<Impl> impl_;
};

class CaptureWriter {
public:
    ~CaptureWriter();
    CaptureWriter(const CaptureWriter&) = delete;
    CaptureWriter& operator=(const CaptureWriter&) = delete;

    // Before startWriting. Movie fragments of about this length (MuxerOptions): a killed recorder
    // keeps all but its last fragment.
    void setMovieFragmentInterval(double seconds);
    // Before startWriting, with a fragment interval: the fragments are cut only by cutFragment, where the
    // caller knows each input has all the fragment is to hold (a movie of picture and sound).
    void cutFragmentsOnRequest();
    // Ends the fragment being written once each input has written everything appended to it before this
    // call (the cut waits in the inputs' queues behind it): that is then on disk, each input's last sample
    // lasting as long as its packet says, and what the inputs write after it begins the next fragment.
    // Each stream's next fragment begins where its last one ends, whatever the time of its first sample:
    // the video input's last picture lasts until its first picture after the cut, so its part of the cut is
    // made once that one is encoded, and the caller appends one right after the cut (at the cut's time: a
    // picture that stands for a while is appended again there). From the thread that feeds the inputs, before
    // they are finished; nothing without cutFragmentsOnRequest.
    void cutFragment();
    // Before startWriting: `counter` follows the bytes this writer holds for its file from now on (0 once the
    // file is complete, or the writer failed and nothing more will be written).
    void countUnwrittenBytesIn(std::shared_ptr<UnwrittenBytes> counter);
    // Before startWriting. The error says why the writer cannot take the input (an encoder that does
    // not open with these settings). The input belongs to the writer.
    std::expected<CaptureVideoInput*, MediaError> addVideoInput(const CaptureVideoSettings& settings);
    std::expected<CaptureAudioInput*, MediaError> addAudioInput(const CaptureAudioSettings& settings);

    // Writes the header and starts the inputs' threads; false (status failed, error set) when the
    // header cannot be written. Once.
    bool startWriting();
    // The file's time 0 is this host time. Once; samples before it are not taken.
    void startSession(double sourceTime);

    WriterStatus status() const;
    std::optional<MediaError> error() const;

    // Marks every input finished, waits until each has encoded its queue, then completes the file.
    // Returns the error when the writer failed before or while finishing. Once.
    std::expected<void, MediaError> finishWriting();

private:
    friend std::expected<std::unique_ptr<CaptureWriter>, MediaError> makeAssetWriter(const std::filesystem::path& path,
                                                                                     Container container);
    explicit CaptureWriter(std::shared_ptr<CaptureWriterShared> shared);
    std::vector<InputWorker*> workers() const;

    std::shared_ptr<CaptureWriterShared> shared_;
    MuxerOptions options_;
    std::vector<std::unique_ptr<CaptureVideoInput>> videoInputs_;
    std::vector<std::unique_ptr<CaptureAudioInput>> audioInputs_;
};

// The writer of one recorder file: screen.mov and camera.mov are Container::mov, mic.m4a is
// Container::m4a. It creates the file, replacing one that is there (it never deletes anything
// itself: each recorder deletes the old file first). Fails when the file cannot be created.
std::expected<std::unique_ptr<CaptureWriter>, MediaError> makeAssetWriter(const std::filesystem::path& path,
                                                                          Container container);

}  // namespace tavix::media
