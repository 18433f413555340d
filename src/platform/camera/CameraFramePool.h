// Frames a source fills again and again: a camera frame is megabytes, taken 30 times a second, and
// lives only until the recorder and the preview are done with it. A frame handed out comes back to
// the pool when its last holder drops it, and the next take reuses its memory.
// Thread: any; take from one thread or many, frames come back from any thread, also after the pool
// is gone (they are then freed).
#pragma once

#include "platform/camera/CameraFrame.h"

#include <memory>
#include <mutex>
#include <vector>

namespace tavix::camera {

class CameraFramePool {
public:
    // Spare frames kept for reuse: those in flight at once (one being filled, a few waiting for the
    // recorder, one in the preview) come back without a new allocation.
    static constexpr size_t kKeptFrames = 6;

    CameraFramePool();

    // A frame of width x height tightly packed BGRA pixels (contents undefined), time 0.
    std::shared_ptr<CameraFrame> take(int width, int height);

private:
    struct Spares {
        std::mutex mutex;
        std::vector<std::unique_ptr<CameraFrame>> frames;
    };
    std::shared_ptr<Spares> spares_;
};

}  // namespace tavix::camera
