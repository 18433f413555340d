// The picture formats a camera hands over, turned into the BGRA of a CameraFrame.
// Thread: one thread at a time per converter. Owns: the planes of the last decoded JPEG.
#pragma once

#include "platform/camera/CameraFrame.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavix::camera {

enum class CameraPixelFormat {
    yuyv,   // packed 4:2:2, Y0 U Y1 V (BT.601, limited range, as webcams send it)
    mjpeg,  // one JPEG picture per frame (BT.601, full range, as JPEG defines)
};

class CameraPictureConverter {
public:
    // Fills frame (already sized: width, height, bytesPerRow, pixels) from one captured picture of the
    // same size. YUYV rows are sourceBytesPerLine apart. False, with the frame's pixels undefined, when
    // the data is too short for the size, or the JPEG cannot be decoded or has another size (cameras
    // send a broken one now and then, mostly while they start).
    bool convert(CameraPixelFormat format, const uint8_t* data, size_t size, int sourceBytesPerLine,
                 CameraFrame& frame);

private:
    std::vector<uint8_t> planes_;  // the JPEG's 4:2:0 planes, reused from frame to frame
};

}  // namespace tavix::camera
