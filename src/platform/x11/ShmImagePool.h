// A fixed set of shared-memory images that the X server writes grabs into (MIT-SHM with file
// descriptors): the grab thread takes a free one, fills it and hands it out as a ScreenImage; it is
// free again when the last holder of that image lets it go.
// Thread: acquire from the grab thread; images may be released on any thread.
// Owns: the memory of every image; it stays mapped while the pool or any image handed out lives, even
// after the connection is gone (the server forgets a closed connection's segments by itself).
#pragma once

#include "platform/x11/ScreenFrame.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <array>
#include <atomic>
#include <expected>
#include <memory>
#include <optional>
#include <string>

namespace tavix::x11 {

class ShmImagePool : public std::enable_shared_from_this<ShmImagePool> {
public:
    static constexpr int kCapacity = 6;

    // Makes `count` (1 to kCapacity) images of widthPx x heightPx 32-bit pixels and attaches each to the
    // server.
    static std::expected<std::shared_ptr<ShmImagePool>, std::string> create(xcb_connection_t* connection, int widthPx,
                                                                            int heightPx, int count = kCapacity);
    ~ShmImagePool();
    ShmImagePool(const ShmImagePool&) = delete;
    ShmImagePool& operator=(const ShmImagePool&) = delete;

    // A free image's index, now taken; nothing when every image is held.
    std::optional<int> acquire();
    // Gives a taken image back unused.
    void release(int index);
    // The taken image as a shared handle; dropping its last copy frees it.
    std::shared_ptr<const ScreenImage> share(int index);

    xcb_shm_seg_t segment(int index) const { return images_[index].segment; }
    // The pixels of a taken image, for the taker to fill before it shares them.
    uint8_t* pixels(int index) const { return images_[index].memory; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Image {
        xcb_shm_seg_t segment = 0;
        uint8_t* memory = nullptr;
        std::atomic<bool> taken = false;
    };

    ShmImagePool(int width, int height, int count) : width_(width), height_(height), count_(count) {}
    size_t bytes() const { return size_t(width_) * size_t(height_) * 4; }

    const int width_;
    const int height_;
    const int count_;  // images in use, from the front of images_
    std::array<Image, kCapacity> images_;
};

}  // namespace tavix::x11
