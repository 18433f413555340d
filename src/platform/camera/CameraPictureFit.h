// A camera picture brought to the size of the camera file: scaled to cover it (the middle of a picture
// of another shape is kept, nothing is stretched or framed in black).
// Thread: any; no state.
#pragma once

#include "platform/camera/CameraFrame.h"

#include <cstdint>
#include <vector>

namespace tavix::camera {

struct CropRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const CropRect&) const = default;
};

// The largest centred part of a sourceWidth x sourceHeight picture with the shape of width x height.
CropRect coverCrop(int sourceWidth, int sourceHeight, int width, int height);

// Writes frame's picture, covered onto width x height, as tightly packed BGRA into out (resized as
// needed). False when the frame has no readable picture.
bool fitToCover(const CameraFrame& frame, int width, int height, std::vector<uint8_t>& out);

}  // namespace tavix::camera
