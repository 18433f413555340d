// Records the default microphone (the sound server's default source; a monitor of a sink is not a
// microphone) into the package's mic.m4a: AAC, mono, 48 kHz, 128 kbit/s, the file's time 0 at its
// first sample, whose host time the session keeps as micFirstSamplePTS. The file is written in
// movie fragments, like screen.mov, so a recording that is killed keeps all but its last fragment.
// A microphone failure never stops a recording: setup failures are thrown by start; a writer that
// fails while recording, or a record stream that the sound server ends (it stopped, or the microphone
// went away), is kept in failure() for the session to read after stop, and told through onFailure at once.
//
// Thread: start and stop from one thread at a time (the session's), never from the queue; they
// block until done. The writer state lives on the queue "tavix.mic", where the recorded blocks are
// handled one at a time. firstSamplePTS, failure and sampleCount are read after stop returned.
// Owns: the record stream of a running recording and the writer of mic.m4a until stop.
#pragma once

#include "platform/audio/RecordStream.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tavix {

namespace media {
class CaptureWriter;
class CaptureAudioInput;
class UnwrittenBytes;
}  // namespace media
class SerialQueue;

class MicrophoneRecorder {
public:
    static constexpr int kChannels = 1;
    static constexpr int kSampleRate = 48000;
    static constexpr int64_t kBitRate = 128000;
    // Seconds of sound a killed recording may lose at most (as screen.mov's fragments).
    static constexpr double kMovieFragmentInterval = 10;

    class MicError {
    public:
        enum class Kind { sessionSetupFailed, writerSetupFailed, noDevice };

        static MicError sessionSetupFailed(std::string text) { return {Kind::sessionSetupFailed, std::move(text)}; }
        static MicError writerSetupFailed(std::string text) { return {Kind::writerSetupFailed, std::move(text)}; }
        static MicError noDevice() { return {Kind::noDevice, {}}; }

        Kind kind() const { return kind_; }
        // The text the user reads.
        std::string description() const;
        bool operator==(const MicError&) const = default;

    private:
        MicError(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
        Kind kind_;
        std::string text_;
    };

    // movieFragmentInterval: tests shorten it.
    explicit MicrophoneRecorder(double movieFragmentInterval = kMovieFragmentInterval);
    ~MicrophoneRecorder();
    MicrophoneRecorder(const MicrophoneRecorder&) = delete;
    MicrophoneRecorder& operator=(const MicrophoneRecorder&) = delete;

    // Set before start: told the first sample's host time as soon as it is written, on the queue.
    std::function<void(double firstSamplePTS)> onFirstSample;
    // Set before start: told the recording's first failure (failure()) as soon as it happens, on the queue.
    std::function<void(const std::string& failure)> onFailure;

    // Opens the default microphone, replaces the file at url with a new mic.m4a and starts
    // recording. On failure nothing of the previous recording's results changes, and without a
    // microphone or a sound server the file is not touched.
    std::expected<void, MicError> start(const std::filesystem::path& url);
    // Stops recording and completes the file (unless its writer failed). Fine without a start.
    void stop();

    // Host seconds of the first sample written in the last recording; nothing when none came.
    std::optional<double> firstSamplePTS() const;
    // The first failure of the last recording (its writer's, or the lost stream), for the user.
    std::optional<std::string> failure() const;
    // Blocks of sound appended in the last recording.
    int64_t sampleCount() const;
    // Any thread: the bytes of sound mic.m4a's writer holds and has not written yet (its movie fragment so
    // far), which the file still needs room for; 0 when nothing is recorded.
    int64_t unwrittenBytes() const;

private:
    struct State;
    void handleSample(const audio::RecordStream::Block& block);
    // On the queue: keeps the recording's first failure (of the writer, else of the stream) and tells it.
    void fail(const std::string& failure, bool writer);

    const double movieFragmentInterval_;
    // What every writer the recorder makes holds for its file.
    const std::shared_ptr<media::UnwrittenBytes> unwritten_;

    std::unique_ptr<audio::RecordStream> session_;  // the caller's thread
    std::unique_ptr<State> state_;                  // the queue's
    std::unique_ptr<SerialQueue> queue_;            // last: stopped first, running what was posted before
};

}  // namespace tavix
