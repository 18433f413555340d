// The picture of one window, whole even where other windows cover it or it reaches past the screen:
// the window is redirected through Composite (automatically, so the desktop still shows it), its
// off-screen pixmap is named, and named again whenever the server gives it a new one (a resize, a
// map, a new parent). Damage on the window tells a changed picture from an unchanged one.
// A grab puts the window's current picture at the top-left corner of an image of the size fixed at
// the start, scaled down by s = fittedWindowScale when the window grew beyond it (never up), the rest
// black.
// Thread: the grab thread of the screen grabber that made it, after `watch` returned.
// Owns: the named pixmap, the damage object and a staging image for pictures that do not fit as they
// are; the redirection ends with the connection.
#pragma once

#include "model/Geometry.h"
#include "platform/x11/ShmImagePool.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <string>

namespace tavix::x11 {

class WindowPicture {
public:
    struct Fit {
        Size bufferPoints;      // the output's size in points, the window's at the start
        double pixelsPerPoint;  // the backing scale
    };

    // Starts watching `window`. The error text is Chinese, for the user.
    static std::expected<std::unique_ptr<WindowPicture>, std::string> watch(xcb_connection_t* connection,
                                                                            xcb_window_t window, Fit fit);
    ~WindowPicture();
    WindowPicture(const WindowPicture&) = delete;
    WindowPicture& operator=(const WindowPicture&) = delete;

    xcb_window_t window() const { return window_; }

    // Takes one event of the connection about the window (its structure); whether its picture changed.
    bool handleStructureEvent(const xcb_generic_event_t* event);

    bool isMapped() const { return mapped_; }
    bool isClosed() const { return closed_; }
    // Where the window's content lies in the output now, in points from its top left.
    Rect contentRect() const;

    // Grabs the window's picture fitted into image `index` of `pool` (the output's size). The error
    // text is technical; a closed window shows through isClosed.
    std::expected<void, std::string> grabInto(ShmImagePool& pool, int index);

private:
    WindowPicture(xcb_connection_t* connection, xcb_window_t window, Fit fit)
        : connection_(connection), window_(window), fit_(fit) {}
    // Reads the window's size and names its current pixmap; false when the window is gone or unmapped.
    bool nameAgain();
    double scale() const;
    std::expected<void, std::string> grab(xcb_shm_seg_t segment, int width, int height);

    xcb_connection_t* connection_;
    xcb_window_t window_;
    Fit fit_;
    xcb_pixmap_t pixmap_ = XCB_NONE;
    xcb_damage_damage_t damage_ = XCB_NONE;
    int widthPx_ = 0;   // inside the border
    int heightPx_ = 0;  // inside the border
    int borderPx_ = 0;
    bool mapped_ = true;
    bool closed_ = false;
    std::shared_ptr<ShmImagePool> staging_;  // one image, at least the window's size
};

}  // namespace tavix::x11
