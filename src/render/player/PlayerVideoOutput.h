// The pictures of one movie for a player: opened and decoded on a thread of its own, a few frames
// ahead of the time last asked for, and handed to the compositor by item time.
//
// Item time t shows the frame on display at source time t - targetStart + sourceStart, counted from
// the movie's first frame (the rule ExportRenderer samples by): the latest frame whose time is at
// most that, within a microsecond; the first frame before it and the last one after the end.
// seek goes there exactly, decoding on from the key frame at or before it (or straight from the
// frames already decoded ahead); a newer seek abandons the one in progress, so a scrub settles on
// its last request without finishing the ones in between. While time moves on, frames already due
// when their turn to be decoded comes are decoded but not converted, so a slow machine catches up.
// Each converted picture comes with its mip levels (MipLevels, the full chain), made on the decoding
// thread: a compositor that draws it minified only uploads them.
//
// Thread: seek, newFrame, hasNewFrame and the queries from one thread (the main thread); decoding on
// the output's own thread. Owns: the reader, the thread and up to kAheadFrames + 2 RGBA pictures
// with their levels.
// Dropping it stops the thread (after the frame in hand) and joins it.
#pragma once

#include "platform/media/VideoFrameReader.h"
#include "render/MipLevels.h"
#include "render/VideoFrameSource.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tavix {

class PlayerVideoOutput : public VideoFrameSource {
public:
    // Frames decoded ahead of the one on display: ~130 ms at 60 fps, enough to hide a key frame's
    // longer decode; 8 MB each at 1080p.
    static constexpr int kAheadFrames = 8;

    enum class Status { opening, ready, failed };
    // Where the movie sits on the item's timeline.
    struct Placement {
        double targetStart = 0;
        double sourceStart = 0;
    };

    // Starts opening the movie on the output's thread; status() tells how that went.
    static std::shared_ptr<PlayerVideoOutput> open(std::filesystem::path movie, Placement placement);
    static std::shared_ptr<PlayerVideoOutput> open(std::filesystem::path movie) { return open(std::move(movie), {}); }
    ~PlayerVideoOutput() override;
    PlayerVideoOutput(const PlayerVideoOutput&) = delete;
    PlayerVideoOutput& operator=(const PlayerVideoOutput&) = delete;

    Status status() const;
    // Why it failed (the reader's technical text), empty otherwise.
    std::string errorText() const;
    // Blocks until the opening has ended (the movie opened and its first frame decoded, or not): ready or
    // failed. Bounded by the reading of the movie's header and first frame.
    Status waitUntilOpened() const;
    // Length of the video track once ready (0 before); for a file that does not say, known once the
    // frames decoded ahead reach its end.
    double durationSeconds() const;

    void seek(double itemSeconds);
    // The frame on display at the time when it differs from the one handed out last; nothing when
    // there is nothing new, while a seek is in progress or before the first frame is decoded.
    std::optional<RgbaFrame> newFrame(double itemSeconds) override;
    void handOutAgain() override;
    // Whether newFrame would give a frame now; hands nothing out.
    bool hasNewFrame(double itemSeconds) const override;

    // Source time (from the movie's first frame) of the frame newFrame handed out last.
    std::optional<double> handedSeconds() const;

    // Blocks until the last seek (or the opening) has its frame, or the time has passed; false then.
    // For tests and benchmarks.
    bool waitUntilSettled(double timeoutSeconds) const;
    // Seeks that were decoded to their frame, and seeks abandoned for a newer one.
    struct SeekCounts {
        int finished = 0;
        int abandoned = 0;
    };
    SeekCounts seekCounts() const;

private:
    // A decoded picture and its mip levels.
    struct Picture {
        media::VideoFrame frame;
        MipLevels levels;
    };
    // A picture in the ring and its time from the movie's first frame; serial tells pictures apart.
    struct Slot {
        Picture picture;
        double seconds = 0;
        uint64_t serial = 0;
    };

    PlayerVideoOutput(std::filesystem::path movie, Placement placement);
    void run();
    void decodeLoop(media::VideoFrameReader& reader);
    double sourceSeconds(double itemSeconds) const {
        return itemSeconds - placement_.targetStart + placement_.sourceStart;
    }
    // With mutex_ held:
    std::optional<size_t> displayIndex(double seconds) const;
    bool settlesAt(double seconds) const;  // the ring already holds the frame on display there, for certain
    bool wantsMore() const;
    void dropFront(size_t count);
    void push(Picture&& picture);
    Picture takeSpare();
    // Without mutex_, on the decoding thread: the levels of the picture just converted.
    static void makeLevels(Picture& picture);
    void recycle(std::shared_ptr<Slot>&& slot);

    const std::filesystem::path movie_;
    const Placement placement_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Status status_ = Status::opening;
    std::string error_;
    double duration_ = 0;
    double origin_ = 0;                       // presentation time of the movie's first frame
    double frameInterval_ = 1.0 / 60;         // of the track, for telling a frame that is already due
    std::deque<std::shared_ptr<Slot>> ring_;  // consecutive frames in presentation order
    bool ringStartsTheMovie_ = false;         // ring_.front() is the movie's first frame
    bool ended_ = false;                      // no frame follows ring_.back()
    std::vector<Picture> spare_;
    uint64_t nextSerial_ = 1;
    uint64_t handedSerial_ = 0;            // of the picture newFrame handed out last
    std::optional<double> handedSeconds_;  // and its source time
    double wanted_ = 0;                    // source time asked for last: decoding stays ahead of it
    std::optional<double> pendingSeek_;    // source time of a seek the thread has not taken up yet
    bool seeking_ = false;                 // the thread is decoding a seek's frame
    bool decodingAhead_ = false;           // the thread is decoding the frame after ring_.back()
    SeekCounts counts_;
    bool stopping_ = false;
    std::atomic<uint64_t> seekGeneration_ = 0;  // counts seeks; a seek in progress gives up when it moves
    std::atomic<bool> stopFlag_ = false;
    std::thread worker_;
};

}  // namespace tavix
