// Reads the frames of a movie's video track as RGBA pictures with their presentation times.
// Frames come in presentation order; seek gives the first frame at or after a time exactly
// (decoding forward from the key frame before it). Used for camera.mov, screen.mov and thumbnails.
// Thread: one thread at a time (decoding itself is multi-threaded inside FFmpeg).
// Owns: the demuxer, the decoder, the scaler and one decoded frame.
#pragma once

#include "platform/media/RgbaImage.h"
#include "platform/media/StreamDecoder.h"
#include "platform/media/RgbaScaler.h"

#include <expected>
#include <filesystem>
#include <optional>

namespace tavix::media {

struct VideoFrame {
    RgbaImage image;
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

    // The next frame, or nullopt at the end of the track.
    std::expected<std::optional<VideoFrame>, MediaError> next();
    // The same into a caller's frame, reusing its pixel buffer: true, or false at the end.
    std::expected<bool, MediaError> next(VideoFrame& frame);

    // The first frame whose time is at or after the seconds (within a microsecond); nullopt when the
    // track ends before it. Later calls of next continue after the returned frame. Any time is
    // allowed, backwards too; a time a little ahead (no key frame in between) is reached by decoding
    // on, without going back to the key frame.
    std::expected<std::optional<VideoFrame>, MediaError> seek(double seconds);

private:
    VideoFrameReader(StreamDecoder decoder, VideoTrackInfo info)
        : decoder_(std::move(decoder)), info_(info), outWidth_(info.width), outHeight_(info.height) {}

    // Decodes the next frame into decoded_ and returns its time; nullopt at the end.
    std::expected<std::optional<double>, MediaError> decodeNext();
    // Whether the frame at the time is ahead in the current run of frames (no key frame between).
    bool reachableByDecodingOn(double seconds);

    StreamDecoder decoder_;
    VideoTrackInfo info_;
    int outWidth_;
    int outHeight_;
    RgbaScaler scaler_;
    FramePtr decoded_ = makeFrame();
    std::optional<double> lastTime_;  // of the frame decoded last, until a seek
};

}  // namespace tavix::media
