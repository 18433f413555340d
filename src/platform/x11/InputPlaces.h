// Where input goes on an X display: the pointer's position and the windows under it, the window with
// the keyboard focus, the active window's application, and the role of every key in the keymap.
// Used by the input monitor; each call is a few round trips.
// Thread: any.
#pragma once

#include "model/Geometry.h"
#include "platform/x11/KeyRoles.h"

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavix::x11 {

struct PointerPlace {
    Point rootPixels;
    bool overOwnWindow = false;  // a window of `ownWindows` (or a window inside one) is under the pointer
};

// The pointer now; nothing when the display does not answer or the pointer is on another X screen.
// The windows under it are only looked at when `ownWindows` is not empty.
std::optional<PointerPlace> queryPointerPlace(xcb_connection_t* connection, xcb_window_t root,
                                              const std::vector<uint32_t>& ownWindows);

// Whether the keyboard focus is in one of `ownWindows` (or a window inside one); with the focus
// following the pointer, whether the pointer is over one.
bool focusInOwnWindow(xcb_connection_t* connection, xcb_window_t root, const std::vector<uint32_t>& ownWindows);

// The WM_CLASS class of the window named by the root's _NET_ACTIVE_WINDOW; nothing without one.
std::optional<std::string> activeWindowClass(xcb_connection_t* connection, xcb_window_t root,
                                             xcb_atom_t netActiveWindow);

// The role of every X key code, from the first keysym the core keyboard mapping gives it.
std::array<KeyRole, 256> readKeyRoles(xcb_connection_t* connection);

// The core pointer mapping: entry b - 1 is the button that physical button b acts as (0: disabled).
// Raw events carry physical buttons; a left-handed mapping swaps 1 and 3, natural scrolling 4 and 5.
std::vector<uint8_t> readButtonMap(xcb_connection_t* connection);

}  // namespace tavix::x11
