/*
 * Opens a media file through FFmpeg, reading through a WholeFragmentsInput I/O context when one is
 * given, and answers stream lookups, packet reads and key-frame seeks for it. Seeks and index
 * lookups convert between seconds and stream ticks with toSeconds and fromSeconds. The format
 * context must close before the input it reads through, which both the member order and the move
 * assignment keep.
 */
#include "platform/media/Demuxer.h"

#include "platform/media/FfmpegLog.h"

#include <cerrno>
#include <cmath>
#include <limits>
#include <sys/stat.h>

extern "C" {
#include <libavformat/avformat.h>
}

namespace tavix::media {

double toSeconds(int64_t timestamp, AVRational timeBase) {
    // NaN rather than 0, so an unknown time cannot pass for the start of the stream.
    if (timestamp == AV_NOPTS_VALUE) return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(timestamp) * av_q2d(timeBase);
}

// Rounds to the nearest tick: 1.5 s in a 1/1000 base gives 1500, and 0.0005 s gives llround(0.5) =
// 1.
int64_t fromSeconds(double seconds, AVRational timeBase) { return std::llround(seconds / av_q2d(timeBase)); }

std::expected<Demuxer, MediaError> Demuxer::open(const std::filesystem::path& path) {
    installFfmpegLog();
    // FFmpeg would wait for ever on a FIFO and never reach the end of a device; a missing file is left
    // to FFmpeg's own message.
    if (struct stat info{}; ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return std::unexpected(MediaError{"open " + path.string() + ": not a regular file", AVERROR(EINVAL)});
    auto input = WholeFragmentsInput::open(path);
    if (!input) return std::unexpected(input.error());
    AVFormatContext* raw = nullptr;
    // A null input leaves raw null, so avformat_open_input allocates the context and opens the
    // file with FFmpeg's own I/O; otherwise the context is allocated first so that its pb reads
    // through the input.
    if (*input) {
        raw = avformat_alloc_context();
        if (!raw) return std::unexpected(MediaError{"open " + path.string() + ": out of memory", AVERROR(ENOMEM)});
        raw->pb = (*input)->context();
    }
    // On failure FFmpeg frees the context; the input stays ours.
    if (int code = avformat_open_input(&raw, path.c_str(), nullptr, nullptr); code < 0)
        return std::unexpected(avError("open " + path.string(), code));
    InputContextPtr context(raw);
    if (int code = avformat_find_stream_info(context.get(), nullptr); code < 0)
        return std::unexpected(avError("read stream information of " + path.string(), code));
    return Demuxer(std::move(*input), std::move(context), path);
}

Demuxer& Demuxer::operator=(Demuxer&& other) noexcept {
    context_ = std::move(other.context_);  // the context this held closes while its input is still there
    input_ = std::move(other.input_);
    path_ = std::move(other.path_);
    return *this;
}

int Demuxer::findStream(TrackKind kind, int ordinal) const {
    const AVMediaType type = kind == TrackKind::video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
    // Each stream of the kind counts ordinal down, so ordinal 1 returns the second match; a
    // negative ordinal never reaches 0 and gives -1.
    for (int i = 0; i < streamCount(); ++i)
        if (stream(i)->codecpar->codec_type == type && ordinal-- == 0) return i;
    return -1;
}

int Demuxer::streamCount() const { return static_cast<int>(context_->nb_streams); }

const AVStream* Demuxer::stream(int index) const { return context_->streams[index]; }

void Demuxer::discardStream(int index) { context_->streams[index]->discard = AVDISCARD_ALL; }

double Demuxer::durationSeconds() const {
    // The duration is in AV_TIME_BASE units (microseconds): 90,000,000 gives 90 s.
    if (context_->duration == AV_NOPTS_VALUE || context_->duration <= 0) return 0;
    return static_cast<double>(context_->duration) / AV_TIME_BASE;
}

std::expected<bool, MediaError> Demuxer::readPacket(AVPacket* packet) {
    // The packet is unreferenced first, so reusing one packet across calls does not keep the
    // previous packet's buffer.
    av_packet_unref(packet);
    int code = av_read_frame(context_.get(), packet);
    if (code == AVERROR_EOF) return false;
    if (code < 0) return std::unexpected(avError("read " + path_.string(), code));
    return true;
}

std::expected<void, MediaError> Demuxer::seekToKeyFrameAtOrBefore(int streamIndex, double seconds) {
    const AVStream* s = context_->streams[streamIndex];
    int64_t target = fromSeconds(seconds, s->time_base);
    // An unbounded min_ts with max_ts at the target asks for a key frame at or before it; with a
    // stream index the timestamps are in that stream's time base.
    if (avformat_seek_file(context_.get(), streamIndex, std::numeric_limits<int64_t>::min(), target, target, 0) >= 0)
        return {};
    // No key frame at or before the time (it lies before the first one): start from the beginning.
    int64_t start = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
    if (int code = av_seek_frame(context_.get(), streamIndex, start, AVSEEK_FLAG_BACKWARD); code < 0)
        return std::unexpected(avError("seek " + path_.string(), code));
    return {};
}

std::optional<double> Demuxer::keyFrameAtOrBefore(int streamIndex, double seconds) {
    AVStream* s = context_->streams[streamIndex];
    const AVIndexEntry* entry =
        avformat_index_get_entry_from_timestamp(s, fromSeconds(seconds, s->time_base), AVSEEK_FLAG_BACKWARD);
    if (!entry) return std::nullopt;
    return toSeconds(entry->timestamp, s->time_base);
}

}  // namespace tavix::media
