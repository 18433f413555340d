// The monitors of an X display, from RandR 1.5.
// Thread: any.
#pragma once

#include "model/geometry/WindowSystem.h"

#include <xcb/xcb.h>

#include <vector>

namespace tavix::x11 {

// Whether the display speaks RandR 1.5 (monitor lists). Asks the server once per call.
bool supportsRandrMonitors(xcb_connection_t* connection);

// The active monitors in RandR's order, in root-window pixels; a monitor's display ID is its first
// output. Empty when the list cannot be read.
std::vector<DesktopMonitor> readMonitors(xcb_connection_t* connection, xcb_window_t root);

// The monitors with the desktop's backing scale (XftScale.h). Ask supportsRandrMonitors first.
DesktopLayout readDesktopLayout(xcb_connection_t* connection, xcb_window_t root);

}  // namespace tavix::x11
