/*
 * Hands out frames whose deleter returns them to a shared spare list, so the next take reuses
 * their pixel memory.
 */
#include "platform/camera/CameraFramePool.h"

namespace tavix::camera {

CameraFramePool::CameraFramePool() : spares_(std::make_shared<Spares>()) {}

std::shared_ptr<CameraFrame> CameraFramePool::take(int width, int height) {
    std::unique_ptr<CameraFrame> frame;
    {
        std::lock_guard lock(spares_->mutex);
        if (!spares_->frames.empty()) {
            frame = std::move(spares_->frames.back());
            spares_->frames.pop_back();
        }
    }
    // With no spare, a fresh frame is made; resize keeps a returned frame's buffer when the new
    // size fits.
    if (!frame) frame = std::make_unique<CameraFrame>();
    frame->pts = 0;
    frame->width = width;
    frame->height = height;
    frame->bytesPerRow = width * 4;
    frame->pixels.resize(size_t(frame->bytesPerRow) * size_t(height));
    // The deleter holds only a weak reference, so a frame dropped after the pool is gone is freed,
    // as is any beyond kKeptFrames spares.
    std::weak_ptr<Spares> home = spares_;
    return std::shared_ptr<CameraFrame>(frame.release(), [home](CameraFrame* returned) {
        std::unique_ptr<CameraFrame> owned(returned);
        if (auto spares = home.lock()) {
            std::lock_guard lock(spares->mutex);
            if (spares->frames.size() < kKeptFrames) spares->frames.push_back(std::move(owned));
        }
    });
}

}  // namespace tavix::camera
