// One picture of a camera: 32-bit BGRA (bytes B, G, R, A in memory, opaque), rows top to bottom,
// with the host-clock time (CLOCK_MONOTONIC seconds) at which it was taken.
// Value type; sources hand frames out as shared, read-only objects, so the recorder and a preview
// can hold the same frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavix::camera {

struct CameraFrame {
    double pts = 0;  // host-clock seconds
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
    std::vector<uint8_t> pixels;  // bytesPerRow * height bytes; empty when the picture cannot be read

    // The first pixel, or null when the frame has no readable picture (no pixels, or fewer bytes than
    // its size needs).
    const uint8_t* baseAddress() const {
        if (width < 1 || height < 1 || bytesPerRow < width * 4) return nullptr;
        if (pixels.size() < size_t(bytesPerRow) * size_t(height)) return nullptr;
        return pixels.data();
    }
};

}  // namespace tavix::camera
