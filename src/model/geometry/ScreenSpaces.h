// The three coordinate systems of screens and windows, and the conversions into them:
//   global screen space  points, origin at the bottom left of the primary screen, y up
//                        (screen frames, pointer positions, region rectangles, windowFrame results);
//   window-list space    points, origin at the top left of the primary screen, y down
//                        (WindowChoice frames);
//   normalised capture   0..1 across the captured rectangle, origin top left (CaptureArea.h).
// A place as the user sees it is given from the X screen's top left (the root window's origin), y down, in points:
// unlike global screen space it stays where it is when another monitor becomes primary.
// Points are root-window pixels divided by the backing scale. The primary screen is the monitor the
// display server marks primary, or the first one when none is; it leads every screens list.
// Thread: any. Pure functions, except those that ask a WindowSystem.
#pragma once

#include "model/geometry/Screen.h"
#include "model/geometry/WindowSystem.h"

#include <optional>
#include <vector>

namespace tavix {

// Screens in global screen space: the primary first, then the others in the display server's order.
std::vector<Screen> screensOf(const DesktopLayout& layout);
std::vector<Screen> screens(const WindowSystem& system);

// A rectangle of root-window pixels in window-list space.
Rect windowListRect(const Rect& rootPixels, const DesktopLayout& layout);

// From window-list space to global screen space, flipped against the primary screen's height.
Rect globalFromWindowList(const Rect& windowListRect, double primaryScreenMaxY);

// A position in root-window pixels (the pointer's) in global screen space, converted as screen frames
// are: the primary monitor's top-left pixel is the origin, divided by the backing scale, then flipped.
Point globalPointFromRootPixels(const Point& rootPixels, const DesktopLayout& layout);

// The inverse of globalPointFromRootPixels: a point of global screen space in root-window pixels.
Point rootPixelsFromGlobalPoint(const Point& global, const DesktopLayout& layout);

// A rectangle of global screen space in points from the X screen's top left, y down, and back; the screens (the
// primary first) say where global screen space stands on the X screen. Without screens the origins meet.
Rect screenPointsFromGlobal(const Rect& global, const std::vector<Screen>& screens);
Rect globalFromScreenPoints(const Rect& screenPoints, const std::vector<Screen>& screens);

// The maximum y of the first screen's frame; 0 without screens.
double primaryScreenMaxY(const std::vector<Screen>& screens);
double primaryScreenMaxY(const WindowSystem& system);

// The first screen with this display ID.
std::optional<Screen> screenForDisplayID(const std::vector<Screen>& screens, uint32_t displayID);
std::optional<Screen> screenForDisplayID(const WindowSystem& system, uint32_t displayID);

}  // namespace tavix
