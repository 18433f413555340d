/*
 * Records the default PulseAudio microphone into an m4a file. start checks the default source,
 * opens a record stream and an asset writer, resets the shared State on the serial queue, and only
 * then starts the stream. Each delivered block is posted to that queue, where handleSample opens
 * the writer's session at the first block's timestamp and appends. Every access to State goes
 * through the queue, so the getters block on it. stop ends the stream before it finishes the
 * writer, and fail keeps only the first failure.
 */
#include "capture/MicrophoneRecorder.h"

#include "base/concurrency/SerialQueue.h"
#include "base/log/Log.h"
#include "platform/audio/PulseConnection.h"
#include "platform/media/CaptureWriter.h"

#include <algorithm>
#include <system_error>

namespace tavix {
namespace {

const char* const kInputRefused = "writer 不接受音频输入";
const char* const kWriterEndedWithoutError = "麦克风写入器异常终止";
const char* const kStreamLost = "录音在录制途中断开了（声音服务器停止，或麦克风被移除），之后的声音没有录下";
const char* const kStreamName = "Tavix 麦克风";

// The server's default source when it is a microphone; nothing when there is none or the default
// is a monitor (what a sink plays is no microphone).
std::expected<std::optional<audio::PulseConnection::Source>, audio::AudioError> defaultMicrophone(
    audio::PulseConnection& connection) {
    auto defaults = connection.defaults();
    if (!defaults) return std::unexpected(defaults.error());
    // An empty default source name means the server has no default source.
    if (defaults->sourceName.empty()) return std::nullopt;
    auto sources = connection.sources();
    if (!sources) return std::unexpected(sources.error());
    const auto found = std::find_if(sources->begin(), sources->end(),
                                    [&](const auto& source) { return source.name == defaults->sourceName; });
    // The default source must appear in the list and must not be a monitor; otherwise there is no
    // microphone.
    if (found == sources->end() || found->isMonitor) return std::nullopt;
    return *found;
}

}  // namespace

std::string MicrophoneRecorder::MicError::description() const {
    switch (kind_) {
        case Kind::sessionSetupFailed:
            return "麦克风会话创建失败：" + text_;
        case Kind::writerSetupFailed:
            return "麦克风写入器创建失败：" + text_;
        case Kind::noDevice:
            return "找不到可用的麦克风";
    }
    return text_;
}

// Touched only on the queue, by handleSample, fail and the blocks that start, stop and the getters
// post.
struct MicrophoneRecorder::State {
    std::shared_ptr<media::CaptureWriter> writer;
    media::CaptureAudioInput* input = nullptr;
    bool started = false;
    std::optional<double> firstSamplePTS;
    int64_t sampleCount = 0;
    // Holds the first failure only; fail ignores any later one.
    std::optional<std::string> failure;
};

MicrophoneRecorder::MicrophoneRecorder(double movieFragmentInterval)
    : movieFragmentInterval_(movieFragmentInterval),
      unwritten_(std::make_shared<media::UnwrittenBytes>()),
      state_(std::make_unique<State>()),
      queue_(std::make_unique<SerialQueue>("tavix.mic")) {}

MicrophoneRecorder::~MicrophoneRecorder() {
    if (session_) session_->stop();  // no block is posted to the queue any more
}

std::expected<void, MicrophoneRecorder::MicError> MicrophoneRecorder::start(const std::filesystem::path& url) {
    auto connection = audio::PulseConnection::shared();
    if (!connection) return std::unexpected(MicError::sessionSetupFailed(connection.error().message));
    auto microphone = defaultMicrophone(**connection);
    if (!microphone) return std::unexpected(MicError::sessionSetupFailed(microphone.error().message));
    if (!*microphone) {
        TAVIX_LOG("mic", error, "no microphone: the default source is missing or a monitor");
        return std::unexpected(MicError::noDevice());
    }
    auto stream = audio::RecordStream::open(
        *connection, (*microphone)->name, kChannels, kStreamName,
        [this](audio::RecordStream::Block block) {
            // The block is moved into the queued closure, so blocks are handled in arrival order
            // on the queue, outside the stream's callback.
            queue_->async([this, block = std::move(block)] { handleSample(block); });
        },
        // The sound server ended the stream while recording (it stopped, or the microphone went away):
        // mic.m4a ends there, which the recording must say as it says a writer failure.
        [this] { queue_->async([this] { fail(kStreamLost, false); }); });
    if (!stream) return std::unexpected(MicError::sessionSetupFailed(stream.error().message));

    std::error_code ignored;
    // A leftover file at url is removed first. An error there is ignored; a real problem shows up
    // in makeAssetWriter.
    std::filesystem::remove(url, ignored);
    auto made = media::makeAssetWriter(url, media::Container::m4a);
    if (!made) return std::unexpected(MicError::writerSetupFailed(made.error().message));
    std::shared_ptr<media::CaptureWriter> writer = std::move(*made);
    writer->setMovieFragmentInterval(movieFragmentInterval_);
    // unwritten_ is shared with the writer, so unwrittenBytes can read it without the queue.
    writer->countUnwrittenBytesIn(unwritten_);
    auto input = writer->addAudioInput(media::CaptureAudioSettings{{kSampleRate, kChannels, kBitRate}});
    if (!input) {
        TAVIX_LOG("mic", error, "audio input refused: %s", input.error().message.c_str());
        return std::unexpected(MicError::writerSetupFailed(kInputRefused));
    }
    if (!writer->startWriting()) {
        const std::optional<media::MediaError> error = writer->error();
        return std::unexpected(MicError::writerSetupFailed(error ? error->message : "startWriting 失败"));
    }

    // Reset before any block can come, so that a recording never reports an earlier one's failure.
    queue_->sync([&] {
        *state_ = State{};
        state_->writer = writer;
        state_->input = *input;
    });
    if (auto running = (*stream)->start(); !running) {
        // Cleared again, so a failed start leaves no writer or input in State.
        queue_->sync([&] { *state_ = State{}; });
        return std::unexpected(MicError::sessionSetupFailed(running.error().message));
    }
    session_ = std::move(*stream);
    TAVIX_LOG("mic", info, "mic started device=%s", (*microphone)->description.c_str());
    return {};
}

void MicrophoneRecorder::handleSample(const audio::RecordStream::Block& block) {
    State& s = *state_;
    // Blocks that arrive when no writer is set are dropped.
    if (!s.writer || !s.input) return;
    if (!s.started) {
        s.firstSamplePTS = block.pts;
        // The first block's timestamp opens the writer's session, so the file's timeline starts at
        // that block's pts.
        s.writer->startSession(block.pts);
        s.started = true;
        TAVIX_LOG("mic", info, "mic first sample pts=%f", block.pts);
        if (onFirstSample) onFirstSample(block.pts);
    }
    const media::WriterStatus status = s.writer->status();
    // Checked on every block but reported once. A failed status also skips the append below.
    if (status == media::WriterStatus::failed && !s.failure) {
        const std::optional<media::MediaError> error = s.writer->error();
        fail(error ? error->message : kWriterEndedWithoutError, true);
    }
    // A block is dropped, with no retry, when the input is not ready. sampleCount counts appended
    // blocks, not frames.
    if (status == media::WriterStatus::writing && s.input->isReadyForMoreMediaData() &&
        s.input->append(block.interleaved.data(), block.frames(), block.pts))
        ++s.sampleCount;
}

void MicrophoneRecorder::fail(const std::string& failure, bool writer) {
    State& s = *state_;
    // With no writer there is no recording to fail, and an earlier failure wins.
    if (!s.writer || s.failure) return;
    s.failure = failure;
    if (writer)
        TAVIX_LOG("mic", error, "mic writer failed: %s", failure.c_str());
    else
        TAVIX_LOG("mic", error, "mic stream lost while recording");
    if (onFailure) onFailure(failure);
}

void MicrophoneRecorder::stop() {
    if (session_) {
        // A stream the server ended without its word reaching the queue yet.
        const bool lost = session_->failed();
        session_->stop();
        session_.reset();
        if (lost) queue_->sync([&] { fail(kStreamLost, false); });
    }
    std::shared_ptr<media::CaptureWriter> writer;
    queue_->sync([&] {
        writer = state_->writer;
        // Marked on the queue, after any queued handleSample, so no append follows the finished
        // mark.
        if (state_->input) state_->input->markAsFinished();
    });
    // Only a writer that is still writing is finished; a failed writer is left as it is.
    if (writer && writer->status() == media::WriterStatus::writing) {
        // A file that cannot be completed is unreadable: it counts as a failed writer.
        if (auto finished = writer->finishWriting(); !finished)
            queue_->sync([&] { fail(finished.error().message, true); });
    }
    queue_->sync([&] {
        // With the writer and input dropped, any late block makes handleSample return at once.
        state_->writer.reset();
        state_->input = nullptr;
        const std::string first =
            state_->firstSamplePTS ? log::format("%f", *state_->firstSamplePTS) : std::string("nil");
        TAVIX_LOG("mic", info, "mic stopped samples=%ld firstPTS=%s", long(state_->sampleCount), first.c_str());
    });
}

std::optional<double> MicrophoneRecorder::firstSamplePTS() const {
    std::optional<double> value;
    queue_->sync([&] { value = state_->firstSamplePTS; });
    return value;
}

std::optional<std::string> MicrophoneRecorder::failure() const {
    std::optional<std::string> value;
    queue_->sync([&] { value = state_->failure; });
    return value;
}

int64_t MicrophoneRecorder::sampleCount() const {
    int64_t value = 0;
    queue_->sync([&] { value = state_->sampleCount; });
    return value;
}

// Read straight from the shared counter, not through the queue.
int64_t MicrophoneRecorder::unwrittenBytes() const { return unwritten_->bytes(); }

}  // namespace tavix
