// The monitors of an X display, from RandR 1.5.
// Thread: any.
#pragma once

#include "model/geometry/WindowSystem.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

namespace tavix::x11 {

// Whether the display speaks RandR 1.5 (monitor lists). Asks the server once per call.
bool supportsRandrMonitors(xcb_connection_t* connection);

// A monitor's display ID: its first output's XID; a monitor without outputs (xrandr --setmonitor ... none)
// is named by its name atom with kOutputlessMonitorBit set. XIDs and atoms use the low 29 bits only, so
// the two kinds never meet, and a monitor keeps its ID for as long as it keeps its name.
inline constexpr uint32_t kOutputlessMonitorBit = 0x80000000u;
uint32_t monitorDisplayID(const uint32_t* outputs, int outputCount, xcb_atom_t name);

// The active monitors in RandR's order, in root-window pixels, each with its display ID. Empty when the
// list cannot be read.
std::vector<DesktopMonitor> readMonitors(xcb_connection_t* connection, xcb_window_t root);

// The monitors with the desktop's backing scale (XftScale.h). Ask supportsRandrMonitors first.
DesktopLayout readDesktopLayout(xcb_connection_t* connection, xcb_window_t root);

}  // namespace tavix::x11
