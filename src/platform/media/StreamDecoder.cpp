#include "platform/media/StreamDecoder.h"

namespace tavix::media {

std::expected<StreamDecoder, MediaError> StreamDecoder::open(const std::filesystem::path& path, AVMediaType type,
                                                             int ordinal) {
    auto demuxer = Demuxer::open(path);
    if (!demuxer) return std::unexpected(demuxer.error());
    int index = demuxer->findStream(type, ordinal);
    if (index < 0)
        return std::unexpected(
            MediaError{std::string("no ") + av_get_media_type_string(type) + " stream in " + path.string()});
    // Packets of the other streams are never needed: let the demuxer drop them early.
    for (int i = 0; i < demuxer->streamCount(); ++i)
        if (i != index) demuxer->context()->streams[i]->discard = AVDISCARD_ALL;
    auto decoder = Decoder::open(demuxer->stream(index));
    if (!decoder) return std::unexpected(decoder.error());
    return StreamDecoder(std::move(*demuxer), std::move(*decoder), index);
}

std::expected<bool, MediaError> StreamDecoder::nextFrame(AVFrame* frame) {
    while (true) {
        auto received = decoder_.receive(frame);
        if (!received || *received) return received;
        if (draining_) return false;
        auto read = demuxer_.readPacket(packet_.get());
        if (!read) return std::unexpected(read.error());
        if (!*read) {
            draining_ = true;
            if (auto sent = decoder_.send(nullptr); !sent) return std::unexpected(sent.error());
            continue;
        }
        if (packet_->stream_index != streamIndex_) continue;
        if (auto sent = decoder_.send(packet_.get()); !sent) return std::unexpected(sent.error());
    }
}

std::expected<void, MediaError> StreamDecoder::seekToKeyFrameAtOrBefore(double seconds) {
    if (auto sought = demuxer_.seekToKeyFrameAtOrBefore(streamIndex_, seconds); !sought) return sought;
    decoder_.flush();
    draining_ = false;
    return {};
}

std::optional<double> StreamDecoder::keyFrameAtOrBefore(double seconds) {
    AVStream* s = demuxer_.context()->streams[streamIndex_];
    const AVIndexEntry* entry =
        avformat_index_get_entry_from_timestamp(s, fromSeconds(seconds, s->time_base), AVSEEK_FLAG_BACKWARD);
    if (!entry) return std::nullopt;
    return toSeconds(entry->timestamp, s->time_base);
}

}  // namespace tavix::media
