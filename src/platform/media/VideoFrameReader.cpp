#include "platform/media/VideoFrameReader.h"

#include <cmath>

extern "C" {
#include <libavformat/avformat.h>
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

void VideoFrameReader::setOutputSize(int width, int height) {
    if (width > 0 && height > 0) {
        outWidth_ = width;
        outHeight_ = height;
    }
}

std::expected<std::optional<double>, MediaError> VideoFrameReader::decodeNext() {
    auto got = decoder_.nextFrame(decoded_.get());
    if (!got) return std::unexpected(got.error());
    if (!*got) return std::optional<double>();
    int64_t timestamp =
        decoded_->best_effort_timestamp != AV_NOPTS_VALUE ? decoded_->best_effort_timestamp : decoded_->pts;
    double seconds = toSeconds(timestamp, decoder_.stream()->time_base);
    lastTime_ = std::isnan(seconds) ? 0.0 : seconds;
    return lastTime_;
}

std::expected<bool, MediaError> VideoFrameReader::next(VideoFrame& frame) {
    auto time = decodeNext();
    if (!time) return std::unexpected(time.error());
    if (!*time) return false;
    if (auto converted = scaler_.convert(*decoded_, outWidth_, outHeight_, frame.image); !converted)
        return std::unexpected(converted.error());
    frame.ptsSeconds = **time;
    return true;
}

std::expected<std::optional<VideoFrame>, MediaError> VideoFrameReader::next() {
    VideoFrame frame;
    auto got = next(frame);
    if (!got) return std::unexpected(got.error());
    if (!*got) return std::optional<VideoFrame>();
    return std::optional<VideoFrame>(std::move(frame));
}

bool VideoFrameReader::reachableByDecodingOn(double seconds) {
    if (!lastTime_ || seconds <= *lastTime_ + kTimeTolerance) return false;
    // The key frame that a seek would start from has been decoded already: going on is shorter.
    auto key = decoder_.keyFrameAtOrBefore(seconds);
    return key && *key <= *lastTime_ + kTimeTolerance;
}

std::expected<std::optional<VideoFrame>, MediaError> VideoFrameReader::seek(double seconds) {
    if (!reachableByDecodingOn(seconds)) {
        if (auto sought = decoder_.seekToKeyFrameAtOrBefore(seconds); !sought) return std::unexpected(sought.error());
        lastTime_.reset();
    }
    while (true) {
        auto time = decodeNext();
        if (!time) return std::unexpected(time.error());
        if (!*time) return std::optional<VideoFrame>();
        if (**time + kTimeTolerance < seconds) continue;  // decoded only to reach the asked time
        VideoFrame frame;
        if (auto converted = scaler_.convert(*decoded_, outWidth_, outHeight_, frame.image); !converted)
            return std::unexpected(converted.error());
        frame.ptsSeconds = **time;
        return std::optional<VideoFrame>(std::move(frame));
    }
}

}  // namespace tavix::media
