/*
 * Decodes the first video track through a StreamDecoder and hands frames out as RGBA pictures,
 * optionally with their I420 planes. Two AVFrames rotate: decoded_ holds the current frame, with
 * its time in lastTime_, and ahead_ holds the frame after it once frameOnDisplayAt has peeked.
 * decodeNext takes the peeked frame before decoding anything new. seek and frameOnDisplayAt first
 * ask reachableByDecodingOn whether to decode on or call rewindTo, then step with decodeNext, and
 * only the frame finally handed out goes through convertDecoded.
 */
#include "platform/media/VideoFrameReader.h"

#include <cmath>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

namespace tavix::media {
namespace {

constexpr double kTimeTolerance = 1e-6;  // a frame "at" the asked time may be off by float rounding

}  // namespace

std::expected<VideoFrameReader, MediaError> VideoFrameReader::open(const std::filesystem::path& path) {
    auto decoder = StreamDecoder::open(path, TrackKind::video);
    if (!decoder) return std::unexpected(decoder.error());
    const AVStream* stream = decoder->stream();
    VideoTrackInfo info;
    info.width = stream->codecpar->width;
    info.height = stream->codecpar->height;
    if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0)
        info.frameRate = av_q2d(stream->avg_frame_rate);
    info.durationSeconds = stream->duration != AV_NOPTS_VALUE ? toSeconds(stream->duration, stream->time_base)
                                                              : decoder->demuxer().durationSeconds();
    if (info.width <= 0 || info.height <= 0)
        return std::unexpected(MediaError{"video track without a picture size in " + path.string()});
    return VideoFrameReader(std::move(*decoder), info);
}

// A size with either side 0 or negative is ignored as a whole, and the previous output size stays.
void VideoFrameReader::setOutputSize(int width, int height) {
    if (width > 0 && height > 0) {
        outWidth_ = width;
        outHeight_ = height;
    }
}

std::expected<std::optional<double>, MediaError> VideoFrameReader::decodeInto(AVFrame* frame) {
    auto got = decoder_.nextFrame(frame);
    if (!got) return std::unexpected(got.error());
    if (!*got) return std::optional<double>();
    int64_t timestamp = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    double seconds = toSeconds(timestamp, decoder_.stream()->time_base);
    return std::isnan(seconds) ? 0.0 : seconds;
}

std::expected<std::optional<double>, MediaError> VideoFrameReader::decodeNext() {
    if (aheadTime_) {
        // Swapping the frame pointers makes the peeked frame current without a copy and gives the
        // old buffer to ahead_ for its next decode.
        std::swap(decoded_, ahead_);
        lastTime_ = aheadTime_;
        aheadTime_.reset();
        return lastTime_;
    }
    auto time = decodeInto(decoded_.get());
    // At the end of the track lastTime_ keeps the last frame's time, so a later seek still
    // compares against it.
    if (time && *time) lastTime_ = *time;
    return time;
}

std::expected<void, MediaError> VideoFrameReader::convertDecoded(double seconds, VideoFrame& frame) {
    // At the picture's own size libyuv converts (faster than swscale, as exact); swscale does the
    // rest (scaling, other pixel formats).
    const bool ownSize = outWidth_ == decoded_->width && outHeight_ == decoded_->height;
    keepPlanes(frame);
    // The picture is skipped only when planes were actually kept (width above 0); a frame whose
    // planes do not qualify still gets its RGBA picture.
    if (planes_ == FramePlanes::insteadOfThePicture && frame.planes.width > 0) {
        frame.image.width = frame.image.height = 0;
    } else if (!ownSize || !yuvToRgba_.convert(*decoded_, frame.image)) {
        if (auto converted = scaler_.convert(*decoded_, outWidth_, outHeight_, frame.image); !converted)
            return std::unexpected(converted.error());
    }
    frame.ptsSeconds = seconds;
    return {};
}

bool VideoFrameReader::planesQualify() const {
    const AVFrame& d = *decoded_;
    return planes_ != FramePlanes::none && d.format == AV_PIX_FMT_YUV420P && d.colorspace == AVCOL_SPC_BT709 &&
           d.color_range != AVCOL_RANGE_JPEG && d.width == outWidth_ && d.height == outHeight_ && d.width % 2 == 0 &&
           d.height % 2 == 0;
}

void VideoFrameReader::keepPlanes(VideoFrame& frame) const {
    if (!planesQualify()) {
        frame.planes.resize(0, 0);
        return;
    }
    const AVFrame& d = *decoded_;
    I420Image& planes = frame.planes;
    planes.resize(d.width, d.height);
    av_image_copy_plane(planes.y.data(), planes.width, d.data[0], d.linesize[0], planes.width, planes.height);
    av_image_copy_plane(planes.u.data(), planes.chromaWidth(), d.data[1], d.linesize[1], planes.chromaWidth(),
                        planes.chromaHeight());
    av_image_copy_plane(planes.v.data(), planes.chromaWidth(), d.data[2], d.linesize[2], planes.chromaWidth(),
                        planes.chromaHeight());
}

std::expected<bool, MediaError> VideoFrameReader::next(VideoFrame& frame) {
    auto time = decodeNext();
    if (!time) return std::unexpected(time.error());
    if (!*time) return false;
    if (auto converted = convertDecoded(**time, frame); !converted) return std::unexpected(converted.error());
    return true;
}

std::expected<std::optional<VideoFrame>, MediaError> VideoFrameReader::next() {
    VideoFrame frame;
    auto got = next(frame);
    if (!got) return std::unexpected(got.error());
    if (!*got) return std::optional<VideoFrame>();
    return std::optional<VideoFrame>(std::move(frame));
}

// Example: lastTime_ 2.0, key frames at 0 and 4. For 3.0 the key frame is 0, already passed, so
// decoding goes on; for 5.0 the key frame 4 lies ahead, so a rewind follows.
bool VideoFrameReader::reachableByDecodingOn(double seconds, bool includingCurrent) {
    if (!lastTime_) return false;
    // For seek the current frame was already handed out, so a time at or before it needs a rewind;
    // for frameOnDisplayAt the current frame itself may answer.
    if (includingCurrent ? seconds + kTimeTolerance < *lastTime_ : seconds <= *lastTime_ + kTimeTolerance) return false;
    // The key frame that a seek would start from has been decoded already: going on is shorter.
    auto key = decoder_.keyFrameAtOrBefore(seconds);
    return key && *key <= *lastTime_ + kTimeTolerance;
}

std::expected<void, MediaError> VideoFrameReader::rewindTo(double seconds) {
    if (auto sought = decoder_.seekToKeyFrameAtOrBefore(seconds); !sought) return std::unexpected(sought.error());
    // Both times are cleared so the stale frames in decoded_ and ahead_ are ignored and the next
    // decodeNext decodes from the key frame.
    lastTime_.reset();
    aheadTime_.reset();
    return {};
}

std::expected<std::optional<VideoFrame>, MediaError> VideoFrameReader::seek(double seconds) {
    if (!reachableByDecodingOn(seconds, false))
        if (auto rewound = rewindTo(seconds); !rewound) return std::unexpected(rewound.error());
    while (true) {
        auto time = decodeNext();
        if (!time) return std::unexpected(time.error());
        if (!*time) return std::optional<VideoFrame>();
        // Example: a frame at 0.9999995 asked for 1.0 gives 1.0000005 with the tolerance, which is
        // not below 1.0, so that frame is returned. Frames skipped here are decoded but never
        // converted.
        if (**time + kTimeTolerance < seconds) continue;  // decoded only to reach the asked time
        VideoFrame frame;
        if (auto converted = convertDecoded(**time, frame); !converted) return std::unexpected(converted.error());
        return std::optional<VideoFrame>(std::move(frame));
    }
}

std::expected<bool, MediaError> VideoFrameReader::frameOnDisplayAt(double seconds, VideoFrame& frame,
                                                                   const std::function<bool()>& abandoned) {
    // The frame in decoded_ may itself be the one on display (a second look at the same time).
    if (!reachableByDecodingOn(seconds, true))
        if (auto rewound = rewindTo(seconds); !rewound) return std::unexpected(rewound.error());
    // After a rewind there is no candidate yet, so the first frame decoded becomes one; a time
    // before the first frame therefore gets that frame.
    if (!lastTime_) {
        auto first = decodeNext();
        if (!first) return std::unexpected(first.error());
        if (!*first) return false;
    }
    // decoded_ holds a candidate; look at the frame after it until that one is due later.
    while (true) {
        // Asked before each peek; returning here leaves decoded_ and ahead_ as they are, so the
        // next call resumes the walk.
        if (abandoned && abandoned()) return false;
        if (!aheadTime_) {
            auto after = decodeInto(ahead_.get());
            if (!after) return std::unexpected(after.error());
            if (!*after) break;  // decoded_ is the last frame
            aheadTime_ = *after;
        }
        // Example: frames at 0, 0.04 and 0.08, asked 0.05: 0.04 is taken over, 0.08 is due later,
        // so 0.04 is converted and 0.08 waits in ahead_.
        if (*aheadTime_ > seconds + kTimeTolerance) break;
        if (auto moved = decodeNext(); !moved) return std::unexpected(moved.error());
    }
    if (auto converted = convertDecoded(*lastTime_, frame); !converted) return std::unexpected(converted.error());
    return true;
}

}  // namespace tavix::media
