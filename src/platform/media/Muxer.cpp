#include "platform/media/Muxer.h"

#include "platform/media/FfmpegLog.h"
#include "platform/media/WholeFragments.h"

#include "base/log/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace tavix::media {

struct Muxer::Context {
    AVFormatContext* format = nullptr;
    PacketPtr encoded = makePacket();
    std::filesystem::path path;
    bool begun = false;
    bool finished = false;
    bool interleave = true;
    // Fragmented files: the size of the file after the last successful write, all of it on disk.
    std::optional<int64_t> durableSize;
    // The file itself, for cutting it back: the path may lead elsewhere once its folder has been moved.
    int fileFd = -1;

    ~Context() {
        if (fileFd >= 0) ::close(fileFd);
        if (!format) return;
        if (format->pb) avio_closep(&format->pb);
        avformat_free_context(format);
    }
};

Muxer::Muxer(std::unique_ptr<Context> context) : context_(std::move(context)) {}
Muxer::Muxer(Muxer&&) noexcept = default;
Muxer& Muxer::operator=(Muxer&&) noexcept = default;
Muxer::~Muxer() = default;

std::expected<Muxer, MediaError> Muxer::create(const std::filesystem::path& path, Container container) {
    const char* formatName = container == Container::mp4 ? "mp4" : container == Container::mov ? "mov" : "ipod";
    installFfmpegLog();
    auto context = std::make_unique<Context>();
    context->path = path;
    if (int code = avformat_alloc_output_context2(&context->format, nullptr, formatName, path.c_str()); code < 0)
        return std::unexpected(avError("create " + path.string(), code));
    if (int code = avio_open(&context->format->pb, path.c_str(), AVIO_FLAG_WRITE); code < 0)
        return std::unexpected(avError("open " + path.string() + " for writing", code));
    context->fileFd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (context->fileFd < 0)
        TAVIX_LOG("media", error, "%s cannot be cut back if a write fails: %s", path.c_str(), std::strerror(errno));
    return Muxer(std::move(context));
}

bool Muxer::needsGlobalHeader() const { return context_->format->oformat->flags & AVFMT_GLOBALHEADER; }

std::expected<int, MediaError> Muxer::addStream(const Encoder& encoder) {
    AVStream* stream = avformat_new_stream(context_->format, nullptr);
    if (!stream) return std::unexpected(MediaError{"cannot add a stream to " + context_->path.string()});
    if (int code = avcodec_parameters_from_context(stream->codecpar, encoder.context()); code < 0)
        return std::unexpected(avError("stream parameters", code));
    stream->time_base = encoder.timeBase();
    if (encoder.context()->codec_type == AVMEDIA_TYPE_VIDEO) stream->avg_frame_rate = encoder.context()->framerate;
    if (stream->codecpar->codec_id == AV_CODEC_ID_HEVC) stream->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
    return stream->index;
}

std::expected<int, MediaError> Muxer::addCopiedStream(const AVStream* source) {
    AVStream* stream = avformat_new_stream(context_->format, nullptr);
    if (!stream) return std::unexpected(MediaError{"cannot add a stream to " + context_->path.string()});
    if (int code = avcodec_parameters_copy(stream->codecpar, source->codecpar); code < 0)
        return std::unexpected(avError("stream parameters", code));
    // The source container's tag may mean nothing in this one; HEVC keeps the QuickTime-friendly tag.
    stream->codecpar->codec_tag = stream->codecpar->codec_id == AV_CODEC_ID_HEVC ? MKTAG('h', 'v', 'c', '1') : 0;
    stream->time_base = source->time_base;
    stream->avg_frame_rate = source->avg_frame_rate;
    return stream->index;
}

std::expected<void, MediaError> Muxer::begin(const MuxerOptions& options) {
    if (context_->begun) return std::unexpected(MediaError{"header already written"});
    AVDictionary* formatOptions = nullptr;
    if (options.fragmentIntervalSeconds && options.fragmentsOnRequest) {
        av_dict_set(&formatOptions, "movflags", "frag_custom", 0);
        context_->format->flush_packets = 1;  // a finished fragment goes to the file at once
    } else if (options.fragmentIntervalSeconds) {
        const auto interval = static_cast<int64_t>(*options.fragmentIntervalSeconds * AV_TIME_BASE);
        av_dict_set(&formatOptions, "movflags", "frag_keyframe", 0);
        av_dict_set_int(&formatOptions, "min_frag_duration", interval, 0);
        // Cut by duration, at the first packet the interval in, key frame or not: waiting for a key
        // frame (up to 2 s later in a recording) would let a killed recorder lose more than the
        // interval. Every fragment still plays on from the key frame before it.
        av_dict_set_int(&formatOptions, "frag_duration", interval, 0);
        context_->format->flush_packets = 1;  // a finished fragment goes to the file at once
    }
    const int code = avformat_write_header(context_->format, &formatOptions);
    av_dict_free(&formatOptions);
    if (code < 0) return std::unexpected(avError("write header of " + context_->path.string(), code));
    context_->interleave = options.interleave;
    if (options.fragmentIntervalSeconds) context_->durableSize = avio_tell(context_->format->pb);
    context_->begun = true;
    return {};
}

std::expected<void, MediaError> Muxer::write(AVPacket* packet, int streamIndex, AVRational fromTimeBase) {
    if (!context_->begun || context_->finished) return std::unexpected(MediaError{"muxer is not writing"});
    packet->stream_index = streamIndex;
    av_packet_rescale_ts(packet, fromTimeBase, context_->format->streams[streamIndex]->time_base);
    const int code = context_->interleave ? av_interleaved_write_frame(context_->format, packet)
                                          : av_write_frame(context_->format, packet);
    av_packet_unref(packet);  // av_write_frame leaves it filled
    return keptOnDisk(code, "write ");
}

std::expected<void, MediaError> Muxer::cutFragment() {
    if (!context_->begun || context_->finished) return std::unexpected(MediaError{"muxer is not writing"});
    return keptOnDisk(av_write_frame(context_->format, nullptr), "write a fragment of ");
}

std::expected<void, MediaError> Muxer::keptOnDisk(int code, const char* what) {
    if (code < 0) {
        // A fragment cut off in the middle would spoil the whole file for readers: cut the file back
        // to the fragments that were complete. (Shortening a file works on a full disk too.)
        if (context_->durableSize &&
            (context_->fileFd < 0 || ::ftruncate(context_->fileFd, *context_->durableSize) != 0))
            TAVIX_LOG("media", error, "cannot cut %s back to its last fragment: %s", context_->path.c_str(),
                      context_->fileFd < 0 ? "not open" : std::strerror(errno));
        return std::unexpected(avError(what + context_->path.string(), code));
    }
    // The muxer keeps a fragment in memory and writes it out whole when it is cut.
    if (context_->durableSize) context_->durableSize = avio_tell(context_->format->pb);
    return {};
}

std::expected<void, MediaError> Muxer::encodeAndWrite(Encoder& encoder, const AVFrame* frame, int streamIndex) {
    if (auto sent = encoder.send(frame); !sent) return sent;
    while (true) {
        auto received = encoder.receive(context_->encoded.get());
        if (!received) return std::unexpected(received.error());
        if (!*received) return {};
        if (auto written = write(context_->encoded.get(), streamIndex, encoder.timeBase()); !written) return written;
    }
}

std::expected<void, MediaError> Muxer::finish() {
    if (!context_->begun || context_->finished) return std::unexpected(MediaError{"muxer is not writing"});
    context_->finished = true;
    int code = av_write_trailer(context_->format);
    int closeCode = avio_closep(&context_->format->pb);
    if (code < 0 || closeCode < 0) cutBackTornEnd();
    if (code < 0) return std::unexpected(avError("finish " + context_->path.string(), code));
    if (closeCode < 0) return std::unexpected(avError("close " + context_->path.string(), closeCode));
    return {};
}

void Muxer::cutBackTornEnd() {
    // The trailer of a fragmented file holds its last fragment, then an index of them all: keep whatever of that
    // is whole.
    if (!context_->durableSize || context_->fileFd < 0) return;
    const std::expected<int64_t, std::string> cut = cutBackToWholeFragments(context_->fileFd);
    if (!cut)
        TAVIX_LOG("media", error, "cannot cut %s back to its whole fragments: %s", context_->path.c_str(),
                  cut.error().c_str());
    else if (*cut > 0)
        TAVIX_LOG("media", notice, "%s cut back to its whole fragments (%lld torn bytes)", context_->path.c_str(),
                  static_cast<long long>(*cut));
}

int64_t Muxer::bytesInFile() const {
    if (!context_->format->pb) return 0;
    return avio_tell(context_->format->pb);
}

const AVStream* Muxer::stream(int index) const { return context_->format->streams[index]; }

double movieDurationSeconds(int64_t frames, int64_t fps) {
    constexpr int64_t kMovieTimeScale = 1000;  // the writer's movie header time scale
    const int64_t headerUnits = av_rescale_rnd(frames, kMovieTimeScale, fps, AV_ROUND_UP);
    // As the reader converts it, to the same double.
    return static_cast<double>(av_rescale(headerUnits, AV_TIME_BASE, kMovieTimeScale)) / AV_TIME_BASE;
}

}  // namespace tavix::media
