// Places the overlay patches of several frames side by side in one framebuffer of the output's size, shelf
// by shelf (rows of patches, each as tall as its tallest), so that their overlays are drawn and read back in
// one go. A frame's patches are placed all together or not at all.
//
// Thread: any; plain arithmetic.
#pragma once

#include "render/PictureCover.h"

#include <optional>
#include <vector>

namespace tavix {

class PatchShelves {
public:
    PatchShelves(int width, int height) : width_(width), height_(height) {}

    // Where each box goes (the box moved there keeps its size), or nothing when they do not all fit in the
    // room left; then nothing is taken.
    std::optional<std::vector<PixelBox>> place(const std::vector<PixelBox>& boxes);
    // Frees the whole framebuffer again.
    void clear() { *this = PatchShelves(width_, height_); }
    // Takes all the room: nothing more is placed until clear.
    void fill() { shelfTop_ = height_; }

private:
    int width_;
    int height_;
    int shelfTop_ = 0;     // the shelf being filled
    int shelfHeight_ = 0;  // its tallest patch so far
    int shelfRight_ = 0;   // where its next patch goes
};

}  // namespace tavix
