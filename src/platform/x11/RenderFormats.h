// The picture formats of the X server's Render extension: the one that reads a window of a given visual (24-bit
// windows and the 32-bit ARGB ones toolkits make under a compositor alike), or a pixmap of a given depth, and
// whether a format carries alpha.
// Thread: any; a value asked once and then only read. Borrows nothing.
#pragma once

#include <xcb/render.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <map>
#include <optional>

namespace tavix::x11 {

class RenderFormats {
public:
    // The server's formats; nothing without the Render extension.
    static std::optional<RenderFormats> query(xcb_connection_t* connection, const xcb_screen_t* screen);

    // The format of a window of this visual; nothing for a visual Render gives no format.
    std::optional<xcb_render_pictformat_t> forVisual(xcb_visualid_t visual) const;
    // A format for a pixmap of this depth: the root window's for its depth, else the usual one of that depth
    // (a8r8g8b8 for 32 bits); nothing when the server has none.
    std::optional<xcb_render_pictformat_t> forDepth(uint8_t depth) const;
    bool hasAlpha(xcb_render_pictformat_t format) const;

private:
    std::map<xcb_visualid_t, xcb_render_pictformat_t> byVisual_;
    std::map<uint8_t, xcb_render_pictformat_t> byDepth_;
    std::map<xcb_render_pictformat_t, bool> alpha_;
};

}  // namespace tavix::x11
