// Hands the memory of a camera track no one draws with any more to the next rebuild. A long recording's
// track is large (145 MB for 12 hours) and fresh pages cost more to touch than the camera chain takes to
// compute, so the editor writes each new track into the samples of one it let go. The price is one spare
// track's memory while a recording is open; forget() gives it back when the recording closes.
//
// Thread: share, takeStorage and forget on the owner's thread (the main thread); the tracks it shares may
// be let go on any thread (the preview's render thread, an export's), which the lock-guarded spare allows.
// Tracks outliving the recycler are simply freed.
// Owns: at most one spare sample vector, the largest let go since the last takeStorage.
#pragma once

#include "model/effects/CameraTrack.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace tavix {

class CameraTrackRecycler {
public:
    // The samples of a track let go since the last call (their contents are to be replaced), or an empty
    // vector.
    std::vector<CameraPose> takeStorage();
    // The track as the renderer holds it; when its last holder lets it go, its samples become the spare
    // (unless forget() was called since).
    std::shared_ptr<const CameraTrack> share(CameraTrack track);
    // Frees the spare; the tracks shared so far free their samples when they are let go.
    void forget();

private:
    struct Spare {
        std::mutex mutex;
        std::vector<CameraPose> samples;
        uint64_t generation = 0;  // of the tracks whose samples may become the spare
    };
    std::shared_ptr<Spare> spare_ = std::make_shared<Spare>();
};

}  // namespace tavix
