/*
 * Writes one capture file from several encoder threads through a shared state: CaptureWriterShared
 * holds the muxer, its cut bookkeeping and byte counts under muxMutex, and status, error and
 * session start under stateMutex. Where both are needed, muxMutex is taken first, and fail is
 * called only after muxMutex is released. With fragments cut on request, each stream counts the
 * cuts it has reached; its packets beyond the cuts the muxer has made wait, and a fragment is cut
 * only once every stream has reached it. CaptureWriter configures the muxer, adds inputs, starts
 * their workers, and on finishing joins them, flushes waiting packets and completes the file.
 */
#include "platform/media/CaptureWriter.h"

#include "base/log/Log.h"
#include "platform/media/CaptureWriterShared.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace tavix::media {

// One zeroed count per worker; a non-empty vector is what turns on cut accounting in write and
// reachCut.
void CaptureWriterShared::cutOnRequest(int streams) {
    std::lock_guard lock(muxMutex);
    cutsReached.assign(size_t(streams), 0);
}

bool CaptureWriterShared::write(AVPacket* packet, int streamIndex, AVRational fromTimeBase) {
    std::expected<void, MediaError> written;
    {
        std::lock_guard lock(muxMutex);
        // Example: two streams, cutsMade 0, stream 0 has reached its first cut (cutsReached
        // {1,0}); its packets now wait tagged afterCut 1, while stream 1 still writes into the
        // current fragment.
        if (!cutsReached.empty() && cutsReached[size_t(streamIndex)] > cutsMade) {
            WaitingPacket later{makePacket(), streamIndex, fromTimeBase.num, fromTimeBase.den,
                                cutsReached[size_t(streamIndex)]};
            // Counted before the move, which leaves the caller's packet empty so the encoder can
            // reuse it.
            waitingBytes += packet->size;
            av_packet_move_ref(later.packet.get(), packet);
            waiting.push_back(std::move(later));
            publishUnwritten();
            // A queued packet counts as success for the caller.
            return true;
        }
        written = writeNow(packet, streamIndex, fromTimeBase);
    }
    // Outside muxMutex, since fail takes stateMutex and logs.
    if (!written) fail(written.error());
    return bool(written);
}

std::expected<void, MediaError> CaptureWriterShared::writeNow(AVPacket* packet, int streamIndex,
                                                              AVRational fromTimeBase) {
    const int64_t bytes = packet->size;
    const int64_t before = muxer.bytesInFile();
    auto written = muxer.write(packet, streamIndex, fromTimeBase);
    if (!written) return std::unexpected(describeWriteFailure(written.error(), path));
    // A file that grew wrote out what it held (a fragment the muxer cut by itself, or a file without fragments):
    // the packet is what it holds now.
    fragmentBytes = muxer.bytesInFile() > before ? bytes : fragmentBytes + bytes;
    publishUnwritten();
    return {};
}

void CaptureWriterShared::publishUnwritten() {
    // Called with muxMutex held; isWriting takes stateMutex, keeping the mux-then-state lock
    // order, and reports 0 once writing stopped.
    if (unwritten) unwritten->set(isWriting() ? fragmentBytes + waitingBytes : 0);
}

std::expected<void, MediaError> CaptureWriterShared::writeReleased() {
    // Each stream's packets stay in their order: a stream's later ones wait for later cuts.
    for (auto it = waiting.begin(); it != waiting.end();) {
        // Packets tagged with a later cut stay; erasing the others keeps every stream's remaining
        // packets in arrival order.
        if (it->afterCut > cutsMade) {
            ++it;
            continue;
        }
        waitingBytes -= it->packet->size;
        // On failure the rest, this packet included, stay in the list.
        if (auto written = writeNow(it->packet.get(), it->streamIndex, AVRational{it->timeBaseNum, it->timeBaseDen});
            !written)
            return written;
        it = waiting.erase(it);
    }
    return {};
}

void CaptureWriterShared::reachCut(int streamIndex) {
    std::expected<void, MediaError> done;
    {
        std::lock_guard lock(muxMutex);
        // No accounting unless cutOnRequest sized the vector.
        if (cutsReached.empty()) return;
        ++cutsReached[size_t(streamIndex)];
        // done starts as success. Several cuts can become due at once: with cutsReached {2,1} and
        // cutsMade 0, stream 1 reaching its cut gives {2,2}, and the loop cuts twice, ending with
        // cutsMade 2.
        while (done && *std::min_element(cutsReached.begin(), cutsReached.end()) > cutsMade) {
            done = muxer.cutFragment();
            if (!done) {
                done = std::unexpected(describeWriteFailure(done.error(), path));
                break;
            }
            ++cutsMade;
            // The cut wrote the gathered fragment to the file.
            fragmentBytes = 0;
            // Packets tagged with this cut go into the new fragment before any later cut is made.
            done = writeReleased();
        }
    }
    if (!done) fail(done.error());
}

void CaptureWriterShared::writeWaiting() {
    std::expected<void, MediaError> done;
    {
        std::lock_guard lock(muxMutex);
        // Every afterCut is now at most cutsMade, so all waiting packets are written in order with
        // no further cut, and write no longer queues anything.
        cutsMade = INT64_MAX;
        done = writeReleased();
    }
    if (!done) fail(done.error());
}

bool CaptureWriterShared::encodeAndWrite(Encoder& encoder, const AVFrame* frame, AVPacket* packet, int streamIndex) {
    if (auto sent = encoder.send(frame); !sent) {
        fail(sent.error());
        return false;
    }
    // Drains every packet the send produced; receive reporting none (*received false) ends the
    // loop with success.
    while (true) {
        auto received = encoder.receive(packet);
        if (!received) {
            fail(received.error());
            return false;
        }
        if (!*received) return true;
        if (!write(packet, streamIndex, encoder.timeBase())) return false;
    }
}

void CaptureWriterShared::fail(const MediaError& failure) {
    std::lock_guard lock(stateMutex);
    TAVIX_LOG("media", error, "capture writer %s: %s", path.filename().c_str(), failure.message.c_str());
    // Every failure is logged, but only the first sets status and error.
    if (status == WriterStatus::failed) return;
    status = WriterStatus::failed;
    error = failure;
    // Nothing more reaches the file.
    if (unwritten) unwritten->set(0);
}

bool CaptureWriterShared::isWriting() const {
    std::lock_guard lock(stateMutex);
    return status == WriterStatus::writing;
}

std::optional<double> CaptureWriterShared::sessionStart() const {
    std::lock_guard lock(stateMutex);
    return start;
}

// Out-of-space, over-quota and file-too-large codes get a message naming the file; any other error
// is returned unchanged.
MediaError describeWriteFailure(const MediaError& error, const std::filesystem::path& path) {
    const std::string file = path.filename().string();
    if (error.code == AVERROR(ENOSPC) || error.code == AVERROR(EDQUOT))
        return {"磁盘空间不足，" + file + " 无法继续写入", error.code};
    if (error.code == AVERROR(EFBIG)) return {file + " 超过了系统允许的文件大小，无法继续写入", error.code};
    return error;
}

CaptureWriter::CaptureWriter(std::shared_ptr<CaptureWriterShared> shared) : shared_(std::move(shared)) {}

CaptureWriter::~CaptureWriter() {
    // Every worker is cancelled before any is joined, so they stop together rather than one after
    // another.
    for (InputWorker* worker : workers()) worker->cancel();
    for (InputWorker* worker : workers()) worker->join();
    // Whatever was still held is dropped with the writer.
    if (shared_->unwritten) shared_->unwritten->set(0);
}

std::vector<InputWorker*> CaptureWriter::workers() const {
    std::vector<InputWorker*> all;
    for (const auto& input : videoInputs_) all.push_back(&input->worker());
    for (const auto& input : audioInputs_) all.push_back(&input->worker());
    return all;
}

void CaptureWriter::setMovieFragmentInterval(double seconds) {
    options_.fragmentIntervalSeconds = seconds;
    // Each packet goes to its fragment as it comes: one stream that stalls must not hold back another.
    options_.interleave = false;
}

void CaptureWriter::cutFragmentsOnRequest() { options_.fragmentsOnRequest = true; }

void CaptureWriter::countUnwrittenBytesIn(std::shared_ptr<UnwrittenBytes> counter) {
    std::lock_guard lock(shared_->muxMutex);
    shared_->unwritten = std::move(counter);
    if (shared_->unwritten) shared_->unwritten->set(0);
}

void CaptureWriter::cutFragment() {
    // Ignored unless cuts are on request and the writer is writing.
    if (!options_.fragmentsOnRequest || status() != WriterStatus::writing) return;
    for (InputWorker* worker : workers()) worker->cutFragment();
}

std::expected<CaptureVideoInput*, MediaError> CaptureWriter::addVideoInput(const CaptureVideoSettings& settings) {
    // Inputs can only be added before writing starts.
    if (status() != WriterStatus::unknown) return std::unexpected(MediaError{"the writer has already started"});
    auto input = CaptureVideoInput::create(shared_, settings);
    if (!input) return std::unexpected(input.error());
    videoInputs_.push_back(std::move(*input));
    return videoInputs_.back().get();
}

std::expected<CaptureAudioInput*, MediaError> CaptureWriter::addAudioInput(const CaptureAudioSettings& settings) {
    if (status() != WriterStatus::unknown) return std::unexpected(MediaError{"the writer has already started"});
    auto input = CaptureAudioInput::create(shared_, settings);
    if (!input) return std::unexpected(input.error());
    audioInputs_.push_back(std::move(*input));
    return audioInputs_.back().get();
}

bool CaptureWriter::startWriting() {
    if (status() != WriterStatus::unknown) return false;
    std::expected<void, MediaError> begun;
    {
        std::lock_guard lock(shared_->muxMutex);
        begun = shared_->muxer.begin(options_);
    }
    if (!begun) {
        shared_->fail(describeWriteFailure(begun.error(), shared_->path));  // a disk full from the start, too
        return false;
    }
    // Sized before status becomes writing and before any worker thread starts, so no packet can
    // reach write before the vector exists.
    if (options_.fragmentIntervalSeconds && options_.fragmentsOnRequest) shared_->cutOnRequest(int(workers().size()));
    {
        std::lock_guard lock(shared_->stateMutex);
        shared_->status = WriterStatus::writing;
    }
    // Started last, so the workers' first packets find the status writing.
    for (InputWorker* worker : workers()) worker->startThread();
    return true;
}

void CaptureWriter::startSession(double sourceTime) {
    std::lock_guard lock(shared_->stateMutex);
    // Only the first call sets the start.
    if (!shared_->start) shared_->start = sourceTime;
}

WriterStatus CaptureWriter::status() const {
    std::lock_guard lock(shared_->stateMutex);
    return shared_->status;
}

std::optional<MediaError> CaptureWriter::error() const {
    std::lock_guard lock(shared_->stateMutex);
    return shared_->error;
}

std::expected<void, MediaError> CaptureWriter::finishWriting() {
    if (status() == WriterStatus::unknown) return std::unexpected(MediaError{"the writer never started"});
    // All inputs are told to finish before any join, so their queues drain in parallel.
    for (InputWorker* worker : workers()) worker->finish();
    for (InputWorker* worker : workers()) worker->join();
    // Only after every worker has joined can no packet arrive behind the flushed ones.
    if (shared_->isWriting()) shared_->writeWaiting();
    // Checked again because flushing the waiting packets may have failed.
    if (shared_->isWriting()) {
        std::expected<void, MediaError> finished;
        {
            std::lock_guard lock(shared_->muxMutex);
            finished = shared_->muxer.finish();
        }
        if (finished) {
            std::lock_guard lock(shared_->stateMutex);
            shared_->status = WriterStatus::completed;
            if (shared_->unwritten) shared_->unwritten->set(0);
            return {};
        }
        shared_->fail(describeWriteFailure(finished.error(), shared_->path));
    }
    // Also reached when the status was already completed, which leaves no error to return.
    return std::unexpected(error().value_or(MediaError{"the writer did not complete"}));
}

std::expected<std::unique_ptr<CaptureWriter>, MediaError> makeAssetWriter(const std::filesystem::path& path,
                                                                          Container container) {
    auto muxer = Muxer::create(path, container);
    // A muxer that cannot be created is reported with its own error, without describeWriteFailure.
    if (!muxer) return std::unexpected(muxer.error());
    return std::unique_ptr<CaptureWriter>(
        new CaptureWriter(std::make_shared<CaptureWriterShared>(path, std::move(*muxer))));
}

}  // namespace tavix::media
