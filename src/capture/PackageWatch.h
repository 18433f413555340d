// Watches the package of a running recording: the room left on its disk against what the recording still has to
// write, and where its folder is. It looks every kIntervalSeconds through the folder's descriptor (so it follows
// a moved folder), on a queue of its own, and tells:
//  - once, that the room is running out: the disk has less room than the recorders' unwritten bytes (the movie
//    fragments they gather, written whole at their cuts) plus a margin for what they write until they have
//    stopped and for the files' closing indexes; stopped then, the recording still fits on the disk. Another
//    program that fills the disk at once is noticed within the interval, not a movie fragment later.
//  - each new place of a folder that was moved on its disk, and once, that it is gone (deleted, or moved to
//    another disk).
// Thread: start and stop from one thread; the callbacks run on the watch's queue ("tavix.package"); after stop
// returns none runs. Owns: a descriptor of the folder while it watches.
#pragma once

#include "base/concurrency/SerialQueue.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace tavix {

class PackageWatch {
public:
    // A recording at 1080p60 writes some 0.8 MB a second: 0.2 s is a few hundred kilobytes.
    static constexpr double kIntervalSeconds = 0.2;
    // The margin: what the recorders write after the stop was asked for (the frames in the encoders, those
    // still coming before the capture stops, the static tail) at up to twice their nominal rate, and the files'
    // closing indexes, events.jsonl and the like.
    static constexpr double kMarginSeconds = 2.0;
    static constexpr int64_t kMarginFloorBytes = 1 << 20;

    struct Callbacks {
        std::function<int64_t()> unwrittenBytes;                      // any thread
        std::function<void(int64_t availableBytes)> roomRunningOut;   // once
        std::function<void(const std::filesystem::path& now)> moved;  // empty: the system does not say where
        std::function<void()> gone;                                   // once
    };

    // The margin kept for a recording whose picture and camera have this nominal rate (the sound tracks' few
    // kilobytes a second are within the floor), in bytes.
    static int64_t marginBytes(int64_t bitsPerSecond);
    // Whether a look that finds this much room on the disk, and this much held by the recorders, stops the
    // recording.
    static bool runsOut(int64_t availableBytes, int64_t unwrittenBytes, int64_t marginBytes) {
        return availableBytes < unwrittenBytes + marginBytes;
    }
    // The room left on the disk of the folder open as folderFd when it is less than `unwrittenBytes` plus
    // `marginBytes` (what a look finds running out); nothing while there is enough, or when the disk does not say.
    static std::optional<int64_t> roomRunningOut(int folderFd, int64_t unwrittenBytes, int64_t marginBytes);

    PackageWatch();
    ~PackageWatch();
    PackageWatch(const PackageWatch&) = delete;
    PackageWatch& operator=(const PackageWatch&) = delete;

    // Watches the folder open as folderFd (the watch holds a descriptor of its own), made or last seen at
    // `seenAt`. A running watch is stopped first.
    void start(int folderFd, std::filesystem::path seenAt, int64_t marginBytes, Callbacks callbacks);
    void stop();

private:
    struct Watched;
    void look();

    std::unique_ptr<Watched> watched_;  // the queue's while it runs
    SerialQueue queue_{"tavix.package"};
};

}  // namespace tavix
