/*
 * Opens an X connection at construction and wraps it in an X11 window system. When opening fails,
 * a NoDesktop takes its place, reporting an empty layout and no window list. The window system
 * borrows the connection, so it must be destroyed first.
 */
#include "cli/CommandDesktop.h"

#include "model/geometry/ScreenSpaces.h"
#include "platform/x11/X11WindowSystem.h"
#include "platform/x11/XConnection.h"

namespace tavix::cli {
namespace {

// The desktop without a display.
struct NoDesktop final : WindowSystem {
    DesktopLayout layout() const override { return {}; }
    std::optional<Rect> windowPixels(uint32_t) const override { return std::nullopt; }
    std::optional<std::vector<DesktopWindow>> windows() const override { return std::nullopt; }
};

}  // namespace

CommandDesktop::CommandDesktop() {
    auto opened = x11::XConnection::open();
    if (!opened) {
        windows_ = std::make_unique<NoDesktop>();
        return;
    }
    connection_ = std::move(*opened);
    windows_ = std::make_unique<x11::X11WindowSystem>(*connection_);
}

CommandDesktop::~CommandDesktop() {
    // Declaration order already destroys windows_ before connection_; the explicit reset keeps
    // that order even if the fields are reordered.
    windows_.reset();  // before the connection it reads
}

uint32_t CommandDesktop::mainDisplayID() const {
    const std::vector<Screen> all = screens(*windows_);
    // The first screen counts as main. A screen without a displayID gives 0, the same as having no
    // screens.
    return all.empty() ? 0 : all.front().displayID.value_or(0);
}

}  // namespace tavix::cli
