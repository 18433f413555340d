// Reads the packets of one media file (any container FFmpeg knows: mov, mp4, m4a, ...). A movie written in
// fragments is read up to the end of its last whole fragment (WholeFragmentsInput), so that every reader of a
// recording torn while it was written sees the same whole part.
// Thread: one thread at a time. Owns: the format context and the open file.
#pragma once

#include "platform/media/AvHandles.h"
#include "platform/media/MediaError.h"
#include "platform/media/TrackKind.h"
#include "platform/media/WholeFragmentsInput.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>

namespace tavix::media {

class Demuxer {
public:
    // Opens the file and reads its stream information. Fails on a missing or unreadable file, on anything
    // but a regular file (a FIFO, a device, a folder), and with kNothingWholeCode on a movie written in
    // fragments that holds no whole one.
    static std::expected<Demuxer, MediaError> open(const std::filesystem::path& path);

    Demuxer(Demuxer&&) noexcept = default;
    Demuxer& operator=(Demuxer&& other) noexcept;

    // Index of the file's n-th stream of that kind in file order, counting from 0; -1 when there is no
    // such stream.
    int findStream(TrackKind kind, int ordinal = 0) const;
    int streamCount() const;
    const AVStream* stream(int index) const;
    // Packets of the stream are dropped by the demuxer itself (readPacket never returns them).
    void discardStream(int index);

    // Length of the file in seconds as the container states it, 0 when unknown.
    double durationSeconds() const;

    // Reads the next packet of any stream into packet (unreferencing what it held).
    // true: a packet; false: end of file; error: a read failure.
    std::expected<bool, MediaError> readPacket(AVPacket* packet);

    // Moves the read position to the key frame of the stream at or before the time (seconds on the
    // stream's timeline); before the first key frame it goes to the start of the file. Decoders fed
    // from this demuxer must be flushed afterwards.
    std::expected<void, MediaError> seekToKeyFrameAtOrBefore(int streamIndex, double seconds);

    // Time of the stream's key frame at or before the time according to the file's index; nullopt when
    // the index does not tell.
    std::optional<double> keyFrameAtOrBefore(int streamIndex, double seconds);

private:
    Demuxer(std::unique_ptr<WholeFragmentsInput> input, InputContextPtr context, std::filesystem::path path)
        : input_(std::move(input)), context_(std::move(context)), path_(std::move(path)) {}

    // Declared before the context, which reads through it until it is closed.
    std::unique_ptr<WholeFragmentsInput> input_;
    InputContextPtr context_;
    std::filesystem::path path_;
};

// Seconds of a timestamp in a time base; AV_NOPTS_VALUE gives NaN.
double toSeconds(int64_t timestamp, AVRational timeBase);
// The timestamp in the time base nearest to the seconds.
int64_t fromSeconds(double seconds, AVRational timeBase);

}  // namespace tavix::media
