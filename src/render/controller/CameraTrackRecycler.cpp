/*
 * Shares camera tracks through a custom deleter that moves a released track's samples into the
 * recycler's spare, keeping whichever vector has the larger capacity. takeStorage hands that spare
 * out again. The generation is captured at share time and bumped by forget, so tracks shared
 * before forget cannot refill the spare.
 */
#include "render/controller/CameraTrackRecycler.h"

#include <utility>

namespace tavix {

std::vector<CameraPose> CameraTrackRecycler::takeStorage() {
    std::lock_guard lock(spare_->mutex);
    return std::exchange(spare_->samples, {});
}

std::shared_ptr<const CameraTrack> CameraTrackRecycler::share(CameraTrack track) {
    std::weak_ptr<Spare> spare = spare_;
    uint64_t generation = 0;
    {
        std::lock_guard lock(spare_->mutex);
        generation = spare_->generation;
    }
    // The deleter holds only a weak pointer, so a track let go after the recycler is gone simply
    // frees its samples.
    return std::shared_ptr<CameraTrack>(new CameraTrack(std::move(track)), [spare, generation](CameraTrack* letGo) {
        std::vector<CameraPose> samples = std::move(letGo->samples);
        delete letGo;
        if (std::shared_ptr<Spare> box = spare.lock()) {
            std::lock_guard lock(box->mutex);
            // The larger keeps its place; the other is freed when `samples` ends, outside the lock.
            if (box->generation == generation && samples.capacity() > box->samples.capacity())
                std::swap(samples, box->samples);
        }
    });
}

void CameraTrackRecycler::forget() {
    // Declared before the lock, so the old samples are destroyed only after the mutex is released.
    std::vector<CameraPose> freed;
    std::lock_guard lock(spare_->mutex);
    ++spare_->generation;
    std::swap(freed, spare_->samples);
}

}  // namespace tavix
