// Writes packets of one or more streams into an MP4, MOV or M4A file.
// Thread: one thread at a time. Owns: the output format context and the open file.
// A muxer dropped before finish() closes the file as it is (incomplete); the caller removes it.
// A fragmented file is cut back to its whole fragments whenever a write fails, through a descriptor of its own,
// so also after its folder was moved.
#pragma once

#include "platform/media/AvHandles.h"
#include "platform/media/Encoder.h"
#include "platform/media/MediaError.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>

namespace tavix::media {

enum class Container { mp4, mov, m4a };

// How a file is laid out while it is written.
struct MuxerOptions {
    // MOV/MP4 movie fragments: the file is cut at the first packet after each interval into a piece
    // that is on disk at once (it plays on from the key frame before it), so a
    // file whose writer was killed still plays up to its last complete fragment; a failed write
    // cuts the file back to the fragments before it.
    // Nothing: one index, written at the end.
    std::optional<double> fragmentIntervalSeconds;
    // Fragmented files: the fragments are cut only by cutFragment, when the caller knows that every stream
    // has all it is to hold (fragmentIntervalSeconds is then the caller's plan only). A file of several
    // streams needs that: a cut made by the first packet after the interval, of any stream, leaves the
    // others' latest samples for the next fragment, where a killed writer loses them.
    bool fragmentsOnRequest = false;
    // Put packets of several streams into time order before writing (they wait for each other). A live
    // writer whose streams may stall independently writes each packet as it comes.
    bool interleave = true;
};

class Muxer {
public:
    // Creates (or truncates) the file. Fails when it cannot be opened for writing.
    static std::expected<Muxer, MediaError> create(const std::filesystem::path& path, Container container);

    Muxer(Muxer&&) noexcept;
    Muxer& operator=(Muxer&&) noexcept;
    ~Muxer();

    // Whether encoders for this file must be opened with globalHeader (true for all three).
    bool needsGlobalHeader() const;

    // Adds a stream carrying the encoder's packets; returns its index. HEVC gets the tag "hvc1".
    std::expected<int, MediaError> addStream(const Encoder& encoder);
    // Adds a stream that carries packets copied unchanged from another file's stream.
    std::expected<int, MediaError> addCopiedStream(const AVStream* source);

    // Writes the file header; call once after adding the streams and before the first packet.
    std::expected<void, MediaError> begin(const MuxerOptions& options = {});
    // Writes one packet of a stream (interleaved by time); its timestamps are in fromTimeBase and
    // are converted to the stream's. The packet is consumed (left empty).
    std::expected<void, MediaError> write(AVPacket* packet, int streamIndex, AVRational fromTimeBase);
    // Fragments on request: ends the fragment being written; it is on disk when this returns and what is
    // written next begins the next one. Each stream's last sample there lasts as long as its packet said.
    std::expected<void, MediaError> cutFragment();
    // Sends the frame (nullptr: drain) to the encoder and writes every packet it gives out.
    std::expected<void, MediaError> encodeAndWrite(Encoder& encoder, const AVFrame* frame, int streamIndex);
    // Writes the trailer (index) and closes the file; the file is complete only after this. A fragmented file
    // whose trailer cannot be written whole is cut back to its whole fragments.
    std::expected<void, MediaError> finish();

    // How far the file reaches: the bytes written out so far (those a fragmented file gathers for its next
    // fragment are not among them). 0 once finished.
    int64_t bytesInFile() const;

    const AVStream* stream(int index) const;

private:
    struct Context;
    explicit Muxer(std::unique_ptr<Context> context);
    // The outcome of a write or a cut (an FFmpeg code): a failure cuts a fragmented file back to the
    // fragments complete on disk; `what` begins the error's text, which ends with the file's path.
    std::expected<void, MediaError> keptOnDisk(int code, const char* what);
    // After a failed finish of a fragmented file: cuts the torn end off.
    void cutBackTornEnd();
    std::unique_ptr<Context> context_;
};

// The length Demuxer::durationSeconds gives for an MP4 or MOV movie this muxer wrote with `frames` video
// frames of 1/fps seconds each: the movie header keeps its length in milliseconds, rounded up.
double movieDurationSeconds(int64_t frames, int64_t fps);

}  // namespace tavix::media
