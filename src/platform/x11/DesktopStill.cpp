/*
 * Keeps one desktop still in a process-wide slot guarded by a mutex; each keep bumps the serial
 * and each read copies the struct.
 */
#include "platform/x11/DesktopStill.h"

#include <mutex>

namespace tavix::x11 {
namespace {

std::mutex lock;
DesktopStill kept;  // a null image: none

}  // namespace

void keepDesktopStill(QImage pixels) {
    std::lock_guard guard(lock);
    kept.pixels = std::move(pixels);
    ++kept.serial;
}

std::optional<DesktopStill> desktopStill() {
    std::lock_guard guard(lock);
    if (kept.pixels.isNull()) return std::nullopt;
    return kept;
}

}  // namespace tavix::x11
