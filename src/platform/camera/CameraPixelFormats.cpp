#include "platform/camera/CameraPixelFormats.h"

#include <libyuv/convert.h>
#include <libyuv/convert_argb.h>

namespace tavix::camera {

bool CameraPictureConverter::convert(CameraPixelFormat format, const uint8_t* data, size_t size, int sourceBytesPerLine,
                                     CameraFrame& frame) {
    if (!data || frame.baseAddress() == nullptr) return false;
    const int width = frame.width;
    const int height = frame.height;
    // libyuv's "ARGB" is B, G, R, A in memory: the frame's BGRA.
    switch (format) {
        case CameraPixelFormat::yuyv:
            if (sourceBytesPerLine < width * 2 || size < size_t(sourceBytesPerLine) * size_t(height)) return false;
            return libyuv::YUY2ToARGB(data, sourceBytesPerLine, frame.pixels.data(), frame.bytesPerRow, width,
                                      height) == 0;
        case CameraPixelFormat::mjpeg: {
            // Decoded to its own planes, then converted with the full-range matrix that JPEG uses
            // (libyuv's direct JPEG-to-ARGB takes the planes as limited range and oversaturates).
            int jpegWidth = 0, jpegHeight = 0;
            if (libyuv::MJPGSize(data, size, &jpegWidth, &jpegHeight) != 0 || jpegWidth != width ||
                jpegHeight != height)
                return false;
            const int chromaWidth = (width + 1) / 2;
            const int chromaHeight = (height + 1) / 2;
            const size_t lumaBytes = size_t(width) * height;
            const size_t chromaBytes = size_t(chromaWidth) * chromaHeight;
            planes_.resize(lumaBytes + 2 * chromaBytes);
            uint8_t* y = planes_.data();
            uint8_t* u = y + lumaBytes;
            uint8_t* v = u + chromaBytes;
            if (libyuv::MJPGToI420(data, size, y, width, u, chromaWidth, v, chromaWidth, width, height, width,
                                   height) != 0)
                return false;
            return libyuv::J420ToARGB(y, width, u, chromaWidth, v, chromaWidth, frame.pixels.data(), frame.bytesPerRow,
                                      width, height) == 0;
        }
    }
    return false;
}

}  // namespace tavix::camera
