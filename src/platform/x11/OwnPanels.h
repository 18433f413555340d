// What Tavix's own floating windows (the recording panels, the region overlays) ask of the X display that
// Qt draws them on. Everything goes through Qt's own connection, so each request is ordered after the
// window requests Qt has made before it (a still grabbed after a window was hidden no longer shows it).
// Window IDs are X window IDs (QWindow::winId); rectangles are root-window pixels.
// Thread: main thread (Qt's). Without an X display (another Qt platform) the answers are "none".
#pragma once

#include "model/Geometry.h"

#include <QImage>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavix::x11 {

// Whether an EWMH window manager runs (_NET_SUPPORTING_WM_CHECK names itself).
bool windowManagerRuns();

// The work area of the current desktop (_NET_WORKAREA): the screen without panels and docks; nothing
// without a window manager that publishes one.
std::optional<Rect> currentWorkArea();

// The pixels of the root window in `area` (what the monitors show now, without the pointer); nothing when
// the area lies outside the screen or the display does not answer.
std::optional<QImage> grabRootPixels(const Rect& area);

// The whole screen and the windows on it at one moment: what of the picture the desktop itself shows.
struct ScreenStill {
    QImage pixels;              // the root window, as grabRootPixels gives it
    std::vector<Rect> windows;  // the root's viewable children (others' windows with their frames, ours too),
                                // borders included
};
// Taken with the server grabbed, so that no window comes, goes or moves between the picture and the list.
// Nothing without an X display or when the server does not answer.
std::optional<ScreenStill> grabScreenWithWindows();

// Asks the window manager to keep a created window above the others, on every desktop and out of the
// taskbar and pager: as properties before it is mapped, as client messages once it is.
void makeFloatingPanel(uint32_t window, bool mapped);

// Brings a window (another program's) to the front and gives it the focus: _NET_ACTIVE_WINDOW through the
// window manager, or, without one, a raise and the input focus directly.
void activateWindow(uint32_t window);

// Raises a window above its siblings (without a window manager the stacking is ours to keep).
void raiseWindow(uint32_t window);

}  // namespace tavix::x11
