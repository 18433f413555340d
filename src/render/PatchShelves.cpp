/*
 * Places each frame's boxes left to right along shelves, opening a new shelf under the current one
 * when a box would pass the right edge, and keeps the result only if every box fits.
 */
#include "render/PatchShelves.h"

#include <algorithm>

namespace tavix {

std::optional<std::vector<PixelBox>> PatchShelves::place(const std::vector<PixelBox>& boxes) {
    // Works on a copy, so a box that fails leaves this object as it was.
    PatchShelves trial = *this;
    std::vector<PixelBox> placed;
    for (const PixelBox& box : boxes) {
        const int w = box.right - box.left, h = box.bottom - box.top;
        if (trial.shelfRight_ + w > width_) {  // on a new shelf below this one
            trial.shelfTop_ += trial.shelfHeight_;
            trial.shelfHeight_ = 0;
            trial.shelfRight_ = 0;
        }
        // A box wider than the framebuffer fails even on a fresh shelf.
        if (w > width_ || trial.shelfTop_ + h > height_) return std::nullopt;
        placed.push_back({trial.shelfRight_, trial.shelfTop_, trial.shelfRight_ + w, trial.shelfTop_ + h});
        trial.shelfRight_ += w;
        trial.shelfHeight_ = std::max(trial.shelfHeight_, h);
    }
    *this = trial;
    return placed;
}

}  // namespace tavix
