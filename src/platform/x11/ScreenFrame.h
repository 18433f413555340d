// One frame of a screen stream: a complete picture when the screen changed since the last one, an
// idle tick that only says the stream is still running and nothing changed, or a missed tick: the
// screen changed but every image was still held by the receiver, so this tick's picture is lost.
// Value types; a frame may be copied and handed between threads.
#pragma once

#include "model/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace tavix::x11 {

// 32-bit pixels, bytes B, G, R and an undefined fourth in memory, rows top to bottom.
struct ScreenImage {
    const uint8_t* pixels = nullptr;
    int width = 0;   // pixels
    int height = 0;  // pixels
    int stride = 0;  // bytes from one row to the next
};

struct ScreenFrame {
    enum class Status { complete, idle, missed };

    Status status = Status::idle;
    double pts = 0;  // host-clock seconds of the grab (or of the idle or missed tick)
    // Complete frames only. It holds one of the grabber's images for as long as a copy lives.
    std::shared_ptr<const ScreenImage> image;
    // The part of the frame that the captured content covers, in points from the frame's top left.
    std::optional<Rect> contentRect;
};

}  // namespace tavix::x11
