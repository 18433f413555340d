/*
 * Computes a centred crop with the target's shape, then scales only that crop with libyuv's
 * bilinear filter into a tightly packed buffer.
 */
#include "platform/camera/CameraPictureFit.h"

#include <libyuv/scale_argb.h>

#include <algorithm>

namespace tavix::camera {

CropRect coverCrop(int sourceWidth, int sourceHeight, int width, int height) {
    // Compare the shapes in integers: sourceWidth / sourceHeight against width / height.
    const int64_t sourceShape = int64_t(sourceWidth) * height;
    const int64_t targetShape = int64_t(width) * sourceHeight;
    // Example: 1920x1080 onto 640x640 compares 1228800 with 691200, so cropWidth is 1080*640/640 =
    // 1080 and x is (1920-1080)/2 = 420.
    if (sourceShape > targetShape) {  // wider: keep the full height
        const int cropWidth = std::max(1, int(int64_t(sourceHeight) * width / height));
        return {(sourceWidth - cropWidth) / 2, 0, cropWidth, sourceHeight};
    }
    // Equal or narrower shapes keep the full width; max(1, ...) keeps a tiny result from becoming
    // an empty crop.
    const int cropHeight = std::max(1, int(int64_t(sourceWidth) * height / width));
    return {0, (sourceHeight - cropHeight) / 2, sourceWidth, cropHeight};
}

bool fitToCover(const CameraFrame& frame, int width, int height, std::vector<uint8_t>& out) {
    const uint8_t* base = frame.baseAddress();
    if (!base || width < 1 || height < 1) return false;
    out.resize(size_t(width) * size_t(height) * 4);
    const CropRect crop = coverCrop(frame.width, frame.height, width, height);
    // Start at the crop's top-left pixel but keep the frame's row stride, so libyuv reads the crop
    // inside the full picture.
    const uint8_t* first = base + size_t(crop.y) * frame.bytesPerRow + size_t(crop.x) * 4;
    return libyuv::ARGBScale(first, frame.bytesPerRow, crop.width, crop.height, out.data(), width * 4, width, height,
                             libyuv::kFilterBilinear) == 0;
}

}  // namespace tavix::camera
