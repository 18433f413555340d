// The top-level windows of an X display, as the window list reports them: the window manager's
// client list (EWMH _NET_CLIENT_LIST_STACKING) when one runs, else the root window's viewable children.
// Thread: any (the atoms are interned beforehand, on the connection owner's thread).
#pragma once

#include "model/geometry/WindowSystem.h"
#include "platform/x11/XConnection.h"

#include <xcb/xcb.h>

#include <optional>
#include <vector>

namespace tavix::x11 {

struct WindowListAtoms {
    xcb_atom_t netWmName = XCB_ATOM_NONE;
    xcb_atom_t netWmPid = XCB_ATOM_NONE;
    xcb_atom_t netClientListStacking = XCB_ATOM_NONE;
    xcb_atom_t netSupportingWmCheck = XCB_ATOM_NONE;
    xcb_atom_t netWmWindowType = XCB_ATOM_NONE;
    xcb_atom_t netWmWindowTypeDesktop = XCB_ATOM_NONE;

    static WindowListAtoms intern(XConnection& connection);
};

// The viewable top-level windows front to back, without the desktop window, with their titles
// (_NET_WM_NAME, else WM_NAME), application names (WM_CLASS class) and process IDs (_NET_WM_PID).
// Nothing when the display does not answer.
std::optional<std::vector<DesktopWindow>> readWindows(xcb_connection_t* connection, xcb_window_t root,
                                                      const WindowListAtoms& atoms);

// The area of one window in root-window pixels (inside its border); nothing when there is no such window.
std::optional<Rect> readWindowPixels(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window);

}  // namespace tavix::x11
