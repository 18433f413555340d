// The desktop of an X display for the screen geometry: RandR 1.5 monitors, the Xft.dpi backing
// scale, the window list and its changes.
// Thread: create it on the thread that owns the connection (it interns atoms there); afterwards every
// operation may be called from any thread, since it only sends requests and waits for their replies.
// Owns nothing: the connection must outlive it.
#pragma once

#include "model/geometry/WindowSystem.h"
#include "platform/x11/X11WindowList.h"
#include "platform/x11/XConnection.h"

namespace tavix::x11 {

class X11WindowSystem final : public WindowSystem {
public:
    explicit X11WindowSystem(XConnection& connection);

    DesktopLayout layout() const override;
    std::optional<Rect> windowPixels(uint32_t windowID) const override;
    std::optional<std::vector<DesktopWindow>> windows() const override;
    // On a connection of its own to the same display (X11WindowWatch.h); nothing when that cannot be opened.
    std::unique_ptr<WindowWatch> watchWindows(WindowChanges changes) const override;

private:
    xcb_connection_t* connection_;
    xcb_window_t root_;
    WindowListAtoms atoms_;
    bool hasMonitors_;  // the display speaks RandR 1.5
    std::string displayName_;
};

}  // namespace tavix::x11
