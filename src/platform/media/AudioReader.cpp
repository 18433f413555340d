#include "platform/media/AudioReader.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavformat/avformat.h>
}

namespace tavix::media {

std::expected<AudioReader, MediaError> AudioReader::open(const std::filesystem::path& path, int ordinal) {
    auto decoder = StreamDecoder::open(path, TrackKind::audio, ordinal);
    if (!decoder) return std::unexpected(decoder.error());
    const AVStream* stream = decoder->stream();
    double start = stream->start_time == AV_NOPTS_VALUE ? 0 : toSeconds(stream->start_time, stream->time_base);
    double duration = stream->duration != AV_NOPTS_VALUE ? toSeconds(stream->duration, stream->time_base)
                                                         : decoder->demuxer().durationSeconds();
    return AudioReader(std::move(*decoder), path, ordinal, start, duration);
}

std::expected<bool, MediaError> AudioReader::read(StereoSamples& out) {
    if (ended_) return false;
    size_t before = out.size();
    while (out.size() == before) {
        auto got = decoder_.nextFrame(frame_.get());
        if (!got) return std::unexpected(got.error());
        if (!*got) {
            ended_ = true;
            if (auto flushed = resampler_.convert(nullptr, out); !flushed) return std::unexpected(flushed.error());
            if (skipUntil_) {  // sought past the end
                out.left.resize(before);
                out.right.resize(before);
            }
            return out.size() > before;
        }
        const size_t frameStart = out.size();
        if (auto converted = resampler_.convert(frame_.get(), out); !converted)
            return std::unexpected(converted.error());
        if (skipUntil_) dropBeforeSkipTarget(out, frameStart);
    }
    return true;
}

void AudioReader::dropBeforeSkipTarget(StereoSamples& out, size_t frameStart) {
    const int64_t timestamp = frame_->pts != AV_NOPTS_VALUE ? frame_->pts : frame_->best_effort_timestamp;
    const double frameSeconds = toSeconds(timestamp, decoder_.stream()->time_base);
    const size_t produced = out.size() - frameStart;
    // Without a time the frame cannot be placed: the first timed frame after it decides.
    size_t drop = produced;
    if (!std::isnan(frameSeconds)) {
        const long early = std::lround((*skipUntil_ - frameSeconds) * StereoSamples::kSampleRate);
        drop = static_cast<size_t>(std::clamp<long>(early, 0, static_cast<long>(produced)));
        if (drop < produced) skipUntil_.reset();  // the target is inside this frame: from here on, every sample counts
    }
    out.left.erase(out.left.begin() + static_cast<std::ptrdiff_t>(frameStart),
                   out.left.begin() + static_cast<std::ptrdiff_t>(frameStart + drop));
    out.right.erase(out.right.begin() + static_cast<std::ptrdiff_t>(frameStart),
                    out.right.begin() + static_cast<std::ptrdiff_t>(frameStart + drop));
}

std::expected<void, MediaError> AudioReader::seek(double seconds) {
    const double target = std::max(seconds, startSeconds_);
    if (target - kSeekPreRollSeconds <= startSeconds_) {
        // From the top the file is read anew: a seek to the start lands after the encoder's priming
        // packet, which the first frame needs to come out right.
        auto decoder = StreamDecoder::open(path_, TrackKind::audio, ordinal_);
        if (!decoder) return std::unexpected(decoder.error());
        decoder_ = std::move(*decoder);
    } else if (auto sought = decoder_.seekToKeyFrameAtOrBefore(target - kSeekPreRollSeconds); !sought) {
        // Decoding starts a little earlier: an AAC frame needs the one before it to come out right.
        return std::unexpected(sought.error());
    }
    resampler_ = AudioResampler();
    ended_ = false;
    skipUntil_ = target;
    return {};
}

}  // namespace tavix::media
