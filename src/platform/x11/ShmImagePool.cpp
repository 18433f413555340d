/*
 * Makes and recycles a fixed set of shared-memory images for MIT-SHM grabs. create backs each
 * image with a memfd of width x height x 4 bytes, maps it and attaches the descriptor to the
 * server. acquire and release flip a per-image atomic flag. share wraps a taken image in a handle
 * whose deleter frees the index once the last copy goes.
 */
#include "platform/x11/ShmImagePool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tavix::x11 {

std::expected<std::shared_ptr<ShmImagePool>, std::string> ShmImagePool::create(xcb_connection_t* connection,
                                                                               int widthPx, int heightPx, int count) {
    if (widthPx <= 0 || heightPx <= 0) return std::unexpected(std::string("empty grab area"));
    if (count < 1 || count > kCapacity) return std::unexpected(std::string("bad screen image count"));
    // A shared_ptr from the start, since share needs shared_from_this. On any early return,
    // dropping the pool unmaps the images mapped so far.
    std::shared_ptr<ShmImagePool> pool(new ShmImagePool(widthPx, heightPx, count));
    for (int i = 0; i < count; ++i) {
        Image& image = pool->images_[i];
        const int fd = memfd_create("tavix-screen", MFD_CLOEXEC);
        if (fd < 0) return std::unexpected(std::string("memfd_create: ") + std::strerror(errno));
        // Sized before mapping: a 1920 x 1080 image takes 1920 * 1080 * 4 = 8,294,400 bytes.
        if (ftruncate(fd, off_t(pool->bytes())) != 0) {
            const int error = errno;
            close(fd);
            return std::unexpected(std::string("cannot size a screen image: ") + std::strerror(error));
        }
        void* memory = mmap(nullptr, pool->bytes(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (memory == MAP_FAILED) {
            const int error = errno;
            close(fd);
            return std::unexpected(std::string("cannot map a screen image: ") + std::strerror(error));
        }
        image.memory = static_cast<uint8_t*>(memory);
        image.segment = xcb_generate_id(connection);
        // XCB sends the descriptor with the request and closes it.
        xcb_generic_error_t* error =
            xcb_request_check(connection, xcb_shm_attach_fd_checked(connection, image.segment, fd, 0));
        if (error) {
            const int code = error->error_code;
            std::free(error);
            return std::unexpected("the X server refused a shared image (error " + std::to_string(code) + ")");
        }
    }
    return pool;
}

ShmImagePool::~ShmImagePool() {
    for (Image& image : images_)
        if (image.memory) munmap(image.memory, bytes());
}

std::optional<int> ShmImagePool::acquire() {
    for (int i = 0; i < count_; ++i) {
        bool expected = false;
        // compare_exchange turns false into true in one step, so two callers never take the same
        // image; the scan from the front hands out the lowest free index.
        if (images_[i].taken.compare_exchange_strong(expected, true)) return i;
    }
    return std::nullopt;
}

void ShmImagePool::release(int index) { images_[index].taken.store(false); }

std::shared_ptr<const ScreenImage> ShmImagePool::share(int index) {
    auto* image = new ScreenImage{images_[index].memory, width_, height_, width_ * 4};
    // The deleter holds the pool, so the memory stays mapped while any copy lives.
    return std::shared_ptr<const ScreenImage>(image, [pool = shared_from_this(), index](const ScreenImage* shared) {
        delete shared;
        pool->release(index);
    });
}

}  // namespace tavix::x11
