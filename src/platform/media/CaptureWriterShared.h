// Inside the capture writer: what its inputs share (the file, written one packet at a time; the fragment
// cuts the writer's caller asks for; the status with the first error; the session start) and the bounded
// queue between an appending thread and an input's encoder thread. Not for use outside CaptureWriter*.cpp.
// Thread: every member is safe from any thread.
#pragma once

#include "platform/media/AvHandles.h"
#include "platform/media/CaptureWriter.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <pthread.h>

namespace tavix::media {

struct CaptureWriterShared {
    CaptureWriterShared(std::filesystem::path path, Muxer muxer) : path(std::move(path)), muxer(std::move(muxer)) {}

    // Fragments cut on request, for a file of `streams` streams: from now on packets wait for the cuts their
    // inputs have passed (reachCut). Before the inputs start.
    void cutOnRequest(int streams);
    // Writes one packet (timestamps in fromTimeBase), or keeps it until the fragment before it is cut; a
    // failure fails the writer.
    bool write(AVPacket* packet, int streamIndex, AVRational fromTimeBase);
    // Sends the frame (nullptr: drain) to the encoder and writes every packet it gives out. A failure fails the
    // writer.
    bool encodeAndWrite(Encoder& encoder, const AVFrame* frame, AVPacket* packet, int streamIndex);
    // The input of the stream has written everything it was given before the next fragment cut; its later
    // packets wait until every input has, when the fragment is cut and they follow. A failure fails the writer.
    void reachCut(int streamIndex);
    // Writes the packets still waiting for a cut that will not come (the inputs have ended).
    void writeWaiting();
    // The first failure wins; later ones are only logged.
    void fail(const MediaError& error);
    bool isWriting() const;
    std::optional<double> sessionStart() const;

    const std::filesystem::path path;
    std::mutex muxMutex;  // guards the muxer and the fragment cuts below
    Muxer muxer;
    // A packet of an input that has passed a cut the others have not reached yet.
    struct WaitingPacket {
        PacketPtr packet;
        int streamIndex = 0;
        int timeBaseNum = 1, timeBaseDen = 1;  // of its time stamps (FFmpeg stays out of this header)
        int64_t afterCut = 0;                  // written once this many cuts are made
    };
    std::vector<int64_t> cutsReached;  // by stream; empty when the muxer cuts fragments by itself
    int64_t cutsMade = 0;
    std::deque<WaitingPacket> waiting;  // in the order they came
    // What is not in the file yet: the packets the muxer gathers for its next fragment, and those waiting.
    std::shared_ptr<UnwrittenBytes> unwritten;
    int64_t fragmentBytes = 0;
    int64_t waitingBytes = 0;
    mutable std::mutex stateMutex;  // guards the three below
    WriterStatus status = WriterStatus::unknown;
    std::optional<MediaError> error;
    std::optional<double> start;

private:
    // With muxMutex held.
    std::expected<void, MediaError> writeNow(AVPacket* packet, int streamIndex, AVRational fromTimeBase);
    // Writes the waiting packets whose cut is made, in their order. With muxMutex held.
    std::expected<void, MediaError> writeReleased();
    // Tells `unwritten` what is held now. With muxMutex held.
    void publishUnwritten();
};

// An input's encoder thread, as the writer drives it.
class InputWorker {
public:
    virtual ~InputWorker() = default;
    virtual void startThread() = 0;
    // Queues the end of the fragment behind what is queued (CaptureWriter::cutFragment).
    virtual void cutFragment() = 0;
    // No more samples: the thread encodes what is queued, drains the encoder and ends.
    virtual void finish() = 0;
    // The thread drops what is queued and ends.
    virtual void cancel() = 0;
    virtual void join() = 0;
};

// A write error as the user reads it: a full disk or a file too large in words, anything else as
// FFmpeg says it.
MediaError describeWriteFailure(const MediaError& error, const std::filesystem::path& path);

// The queue between the appending thread and an input's encoder thread. The producer asks hasRoom and
// pushes; the encoder thread pops until the queue is finished and empty, or cancelled.
template <class Item>
class BoundedQueue {
public:
    explicit BoundedQueue(size_t capacity) : capacity_(capacity) {}

    bool hasRoom() const {
        std::lock_guard lock(mutex_);
        return !finished_ && !cancelled_ && items_.size() < capacity_;
    }
    void push(Item item) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(item));
        changed_.notify_all();
    }
    // Runs change on the newest item while the consumer has not taken it (under the queue's lock, so keep it
    // short); change says whether it changed the item. Whether it did.
    template <class Change>
    bool changeNewest(Change&& change) {
        std::lock_guard lock(mutex_);
        return !items_.empty() && change(items_.back());
    }
    // The next item; nothing once finished and empty, or cancelled.
    std::optional<Item> pop() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return cancelled_ || finished_ || !items_.empty(); });
        if (cancelled_ || items_.empty()) return std::nullopt;
        Item item = std::move(items_.front());
        items_.pop_front();
        changed_.notify_all();
        return item;
    }
    void finish() {
        std::lock_guard lock(mutex_);
        finished_ = true;
        changed_.notify_all();
    }
    void cancel() {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        items_.clear();
        changed_.notify_all();
    }
    bool cancelled() const {
        std::lock_guard lock(mutex_);
        return cancelled_;
    }
    size_t size() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }

private:
    const size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Item> items_;
    bool finished_ = false;
    bool cancelled_ = false;
};

// An input whose items, and the fragment cuts between them, wait in a bounded queue for its encoder thread,
// which runs run().
template <class Item>
class QueuedInputWorker : public InputWorker {
public:
    struct Entry {
        Item item;
        bool fragmentCut = false;  // no item: the end of a movie fragment
    };

    // threadName: at most 15 characters, shown by debuggers and top.
    QueuedInputWorker(size_t capacity, const char* threadName) : queue(capacity), threadName_(threadName) {}
    void startThread() override {
        thread = std::thread([this] { run(); });
        pthread_setname_np(thread.native_handle(), threadName_);
    }
    // Taken whether or not the queue has room: the cut is no sample to drop.
    void cutFragment() override { queue.push(Entry{{}, true}); }
    void finish() override { queue.finish(); }
    void cancel() override { queue.cancel(); }
    void join() override {
        if (thread.joinable()) thread.join();
    }

    BoundedQueue<Entry> queue;

protected:
    // Pops items until the queue ends; drains the encoder unless cancelled.
    virtual void run() = 0;

    std::thread thread;

private:
    const char* threadName_;
};

}  // namespace tavix::media
