// What the root window's own background shows at a place of the screen, though one of our windows covers it
// there: an override-redirect child of the root, beneath every other window and taking no input, whose
// background is the root's (ParentRelative), redirected by Composite so that its pixels can be read while ours
// stands over it. Without a compositing manager the root's background is what the screen shows where no window
// stands; the wallpaper properties (_XROOTPMAP_ID) only name what a setter put there last, and `xsetroot -solid`
// changes the background without touching them. The window is painted again each time it is read, so a new
// background reaches it at once. On the screen it shows what the root would show there. For a desktop without a
// compositing manager: under one the screen shows what the compositor paints, not the root's background.
// Thread: its owner's (the grab thread of a screen grabber). Owns the window, a GC, the window's pixmap name and
// a picture of it. Borrows the connection, which outlives it.
#pragma once

#include "model/Geometry.h"

#include <xcb/render.h>
#include <xcb/xcb.h>

#include <memory>
#include <optional>

namespace tavix::x11 {

class RootBackgroundWindow {
public:
    // A window at `area` (root pixels, not empty); nothing when it cannot be made. `format`: Render's format of
    // the root's depth.
    static std::unique_ptr<RootBackgroundWindow> make(xcb_connection_t* connection, const xcb_screen_t* screen,
                                                      xcb_render_pictformat_t format, const Rect& area);
    ~RootBackgroundWindow();
    RootBackgroundWindow(const RootBackgroundWindow&) = delete;
    RootBackgroundWindow& operator=(const RootBackgroundWindow&) = delete;

    xcb_window_t window() const { return window_; }
    const Rect& area() const { return area_; }
    // Moves it to `area` (root pixels, not empty), at the bottom of the stacking order.
    void placeAt(const Rect& area);
    // The root's background over the area, painted again now; nothing when the root has no background (None:
    // nothing paints it then, and the window holds whatever the screen held when it was made).
    std::optional<xcb_render_picture_t> picture();

private:
    RootBackgroundWindow(xcb_connection_t* connection, xcb_render_pictformat_t format);
    // Names the window's pixmap again (a new size is a new pixmap) and asks whether the root's background paints it.
    void nameContents();

    xcb_connection_t* connection_;
    xcb_render_pictformat_t format_;
    xcb_window_t window_ = XCB_NONE;
    xcb_gcontext_t gc_ = XCB_NONE;
    xcb_pixmap_t pixmap_ = XCB_NONE;
    xcb_render_picture_t picture_ = XCB_NONE;
    Rect area_;
    bool painted_ = false;  // the root's background paints it (the root has one)
};

}  // namespace tavix::x11
