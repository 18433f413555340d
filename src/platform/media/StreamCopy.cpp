/*
 * Opens one demuxer for each requested track and adds each track, in the given order, as a copied
 * stream of a new muxer. It then writes packets by always taking the pending packet with the
 * smallest time across all sources, which interleaves the output by time. Each Source keeps one
 * packet read ahead, already shifted by its offset and with its discard mark cleared. A Source
 * marks itself ended at end of file or at its cut time. The muxer begins only after every stream
 * is added, and finishes after the last source ends.
 */
#include "platform/media/StreamCopy.h"

#include "platform/media/Demuxer.h"

#include <cmath>
#include <optional>

extern "C" {
#include <libavformat/avformat.h>
}

namespace tavix::media {
namespace {

// One source track with its next packet, already moved to the output timeline (source time base).
struct Source {
    Demuxer demuxer;
    int streamIndex;
    int outputIndex;
    int64_t shift;  // in the source stream's time base
    double endSeconds;
    PacketPtr pending = makePacket();
    bool ended = false;

    AVRational timeBase() const { return demuxer.stream(streamIndex)->time_base; }

    // Skips packets of other streams. pts and dts move by the same shift, so the gap between them
    // (the reordering of B-frames) stays as it was.
    std::expected<void, MediaError> advance() {
        while (true) {
            auto read = demuxer.readPacket(pending.get());
            if (!read) return std::unexpected(read.error());
            if (!*read) {
                ended = true;
                return {};
            }
            if (pending->stream_index != streamIndex) continue;
            if (pending->pts != AV_NOPTS_VALUE) pending->pts += shift;
            if (pending->dts != AV_NOPTS_VALUE) pending->dts += shift;
            int64_t start = pending->pts != AV_NOPTS_VALUE ? pending->pts : pending->dts;
            // The cut compares the shifted start time on the new timeline. With endSeconds 10, a
            // packet starting at 10.0 s ends the track and is not written.
            if (start != AV_NOPTS_VALUE && toSeconds(start, timeBase()) >= endSeconds) {
                ended = true;  // packets come in decode order; nothing later is wanted either
                return {};
            }
            // The priming packet's "discard" mark belongs to the old timeline; the new file's edit
            // list says where playback starts.
            pending->flags &= ~AV_PKT_FLAG_DISCARD;
            return {};
        }
    }

    double nextSeconds() const {
        // Sources are ordered by decode time, falling back to presentation time. A packet with
        // neither sorts as time 0, so it is written first.
        int64_t t = pending->dts != AV_NOPTS_VALUE ? pending->dts : pending->pts;
        return t == AV_NOPTS_VALUE ? 0 : toSeconds(t, timeBase());
    }
};

}  // namespace

std::expected<void, MediaError> copyTracks(const std::vector<CopiedTrack>& tracks, const std::filesystem::path& output,
                                           Container container) {
    std::vector<Source> sources;
    sources.reserve(tracks.size());
    for (const auto& track : tracks) {
        auto demuxer = Demuxer::open(track.file);
        if (!demuxer) return std::unexpected(demuxer.error());
        int index = demuxer->findStream(track.type);
        if (index < 0)
            return std::unexpected(
                MediaError{std::string("no ") + trackKindName(track.type) + " stream in " + track.file.string()});
        // Dropping the other streams at the demuxer spares reading them into packets that advance
        // would only skip.
        for (int i = 0; i < demuxer->streamCount(); ++i)
            if (i != index) demuxer->discardStream(i);
        // The offset is turned into ticks of this stream's own time base, the unit that advance
        // adds to pts and dts.
        int64_t shift = fromSeconds(track.offsetSeconds, demuxer->stream(index)->time_base);
        sources.push_back(Source{std::move(*demuxer), index, -1, shift, track.endSeconds});
    }
    auto muxer = Muxer::create(output, container);
    if (!muxer) return std::unexpected(muxer.error());
    for (auto& source : sources) {
        auto added = muxer->addCopiedStream(source.demuxer.stream(source.streamIndex));
        if (!added) return std::unexpected(added.error());
        source.outputIndex = *added;
    }
    if (auto begun = muxer->begin(); !begun) return begun;
    // Each source is primed with its first wanted packet. A source with nothing before its
    // endSeconds starts out ended and adds only its stream header.
    for (auto& source : sources)
        if (auto advanced = source.advance(); !advanced) return advanced;
    while (true) {
        Source* earliest = nullptr;
        for (auto& source : sources)
            if (!source.ended && (!earliest || source.nextSeconds() < earliest->nextSeconds())) earliest = &source;
        if (!earliest) break;
        if (auto written = muxer->write(earliest->pending.get(), earliest->outputIndex, earliest->timeBase()); !written)
            return written;
        if (auto advanced = earliest->advance(); !advanced) return advanced;
    }
    return muxer->finish();
}

}  // namespace tavix::media
