// The frame a window manager puts around one of our windows, known before the window is mapped, so that it can
// be placed with its title bar where it belongs: the window asks with _NET_REQUEST_FRAME_EXTENTS and the
// manager answers in the window's _NET_FRAME_EXTENTS.
// Thread: main thread (Qt's X connection). Without an X display or a window manager the answer is "none".
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace tavix::x11 {

struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;  // pixels
    bool operator==(const FrameExtents&) const = default;
};

// Asks for the frame of `window` (created, not yet mapped) and waits at most `wait` for the answer.
std::optional<FrameExtents> requestFrameExtents(uint32_t window, std::chrono::milliseconds wait);

}  // namespace tavix::x11
