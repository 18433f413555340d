#include "platform/media/AudioReader.h"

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
    return AudioReader(std::move(*decoder), start, duration);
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
            return out.size() > before;
        }
        if (auto converted = resampler_.convert(frame_.get(), out); !converted)
            return std::unexpected(converted.error());
    }
    return true;
}

}  // namespace tavix::media
