// Reads the frames of a movie's video track as RGBA pictures with their presentation times.
// Frames come in presentation order; seek gives the first frame at or after a time exactly, and
// frameOnDisplayAt the frame on display at a time (both decoding forward from the key frame before
// it). Pictures at the track's own size are converted by libyuv, scaled ones by swscale.
// Used for camera.mov, screen.mov, thumbnails and the player.
// Thread: one thread at a time (decoding itself is multi-threaded inside FFmpeg).
// Owns: the demuxer, the decoder, the scaler and one decoded frame.
#pragma once

#include "platform/media/I420Image.h"
#include "platform/media/RgbaImage.h"
#include "platform/media/StreamDecoder.h"
#include "platform/media/RgbaScaler.h"
#include "platform/media/YuvToRgba.h"

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>

namespace tavix::media {

// Whether frames carry their decoded planes (VideoFrame::planes) where they qualify: not at all, beside
// the RGBA picture, or instead of it (the picture left empty, width 0: YuvToRgba::convertBt709Limited
// makes the very bytes from the planes when they are needed).
enum class FramePlanes { none, besideThePicture, insteadOfThePicture };

struct VideoFrame {
    // Empty (width 0; its buffer kept for reuse) when the planes stand in for it (insteadOfThePicture).
    RgbaImage image;
    // The decoded planes as they are, when the reader keeps them (setFramePlanes) and the picture is
    // 8-bit 4:2:0, BT.709 limited range (untagged range counts as limited) at the output size; else
    // empty (width 0). `image` is made from them by YuvToRgba.
    I420Image planes;
    // Presentation time in seconds on the file's timeline (normally the first frame is at 0; the
    // export takes the first frame's time as its origin).
    double ptsSeconds = 0;
};

struct VideoTrackInfo {
    int width = 0;  // coded picture size in pixels
    int height = 0;
    double frameRate = 0;        // average frames per second, 0 when unknown
    double durationSeconds = 0;  // of the track, else of the file; 0 when unknown
};

class VideoFrameReader {
public:
    // Opens the first video track. Fails on a missing or unreadable file, or one without video.
    static std::expected<VideoFrameReader, MediaError> open(const std::filesystem::path& path);

    const VideoTrackInfo& info() const { return info_; }

    // Size of the RGBA pictures handed out; the track's own size until changed. Both > 0.
    void setOutputSize(int width, int height);
    // Whether frames carry their decoded planes where they qualify, and with or without the picture;
    // FramePlanes::none until set.
    void setFramePlanes(FramePlanes planes) { planes_ = planes; }

    // The next frame, or nullopt at the end of the track.
    std::expected<std::optional<VideoFrame>, MediaError> next();
    // The same into a caller's frame, reusing its pixel buffer: true, or false at the end.
    std::expected<bool, MediaError> next(VideoFrame& frame);

    // The first frame whose time is at or after the seconds (within a microsecond); nullopt when the
    // track ends before it. Later calls of next continue after the returned frame. Any time is
    // allowed, backwards too; a time a little ahead (no key frame in between) is reached by decoding
    // on, without going back to the key frame.
    std::expected<std::optional<VideoFrame>, MediaError> seek(double seconds);

    // The frame on display at the seconds: the latest whose time is at most the seconds (within a
    // microsecond); the first frame for a time before it, the last one for a time after the end.
    // Written into frame (its buffer reused); false when the track has no frame at all, or when
    // `abandoned` (asked between decoded frames) said true. Only the frame handed out is converted.
    // Later calls of next continue after it; a later time in the same run of frames is reached by
    // decoding on, an abandoned call's work is kept for the next one.
    std::expected<bool, MediaError> frameOnDisplayAt(double seconds, VideoFrame& frame,
                                                     const std::function<bool()>& abandoned = {});

private:
    VideoFrameReader(StreamDecoder decoder, VideoTrackInfo info)
        : decoder_(std::move(decoder)), info_(info), outWidth_(info.width), outHeight_(info.height) {}

    // Decodes the next frame into decoded_ (taking the one looked ahead at first) and returns its
    // time; nullopt at the end.
    std::expected<std::optional<double>, MediaError> decodeNext();
    // Decodes the next frame of the stream into frame; its time, nullopt at the end.
    std::expected<std::optional<double>, MediaError> decodeInto(AVFrame* frame);
    // Whether the time is reached from the frame in decoded_ without going back to a key frame.
    bool reachableByDecodingOn(double seconds, bool includingCurrent);
    // Goes back to the key frame at or before the time; nothing is decoded then.
    std::expected<void, MediaError> rewindTo(double seconds);
    // decoded_ as the RGBA picture of frame.
    std::expected<void, MediaError> convertDecoded(double seconds, VideoFrame& frame);
    // Whether decoded_'s planes qualify to be kept (see VideoFrame::planes).
    bool planesQualify() const;
    // decoded_'s planes into frame.planes when they qualify, else empties them.
    void keepPlanes(VideoFrame& frame) const;

    StreamDecoder decoder_;
    VideoTrackInfo info_;
    int outWidth_;
    int outHeight_;
    FramePlanes planes_ = FramePlanes::none;
    RgbaScaler scaler_;
    YuvToRgba yuvToRgba_;
    FramePtr decoded_ = makeFrame();
    std::optional<double> lastTime_;  // of the frame in decoded_, until a seek
    FramePtr ahead_ = makeFrame();    // the frame after decoded_, once frameOnDisplayAt looked at it
    std::optional<double> aheadTime_;
};

}  // namespace tavix::media
