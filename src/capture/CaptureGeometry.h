// Where a screen capture grabs and how large its movie is, from the scope and the screens.
// Thread: any. Pure functions, except captureAreaForWindow, which asks the window system.
#pragma once

#include "model/CaptureScope.h"
#include "model/geometry/Screen.h"
#include "model/geometry/WindowSystem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavix {

struct ScreenCaptureArea {
    Screen screen;           // the display recorded from
    int64_t pixelWidth = 0;  // the movie's size in pixels
    int64_t pixelHeight = 0;
    Rect grabPixels;   // the area grabbed, in root-window pixels: pixelWidth x pixelHeight, whole numbers
    Rect contentRect;  // the captured content in points, from the frame's top left
    bool operator==(const ScreenCaptureArea&) const = default;
};

// One pixel dimension of a capture: points × scale rounded to the nearest integer (halves away from
// zero), then made even by clearing the lowest bit (the encoder's chroma needs even sizes).
int64_t evenPixels(double points, double scale);

// The average bit rate: the integer part of bppCoefficient × (width × height × fps), the pixel count
// formed in integers.
int64_t captureBitRate(double bppCoefficient, int64_t pixelWidth, int64_t pixelHeight, int64_t fps);

// The words for a picture smaller than the screen encoder takes: "画面 W×H 太小，录制至少要 16×16 像素".
std::string pictureTooSmallText(int64_t pixelWidth, int64_t pixelHeight);

// The display a display or region scope records from: the screen with its display ID. A display scope whose
// display is gone records the first screen; a region belongs to its own display and has none then (it is refused,
// never recorded on another: RegionRefusal.h). Nothing without screens, or for a window scope.
std::optional<Screen> captureDisplay(const CaptureScope& scope, const std::vector<Screen>& screens);

// The area of a display or region scope on its captureDisplay; nothing without one. A region is the part of
// its rectangle (global screen points) on that display; a region with no part there has no area (it is
// refused, never widened to the display: RegionRefusal.h). The grabbed area is moved inside the display when
// rounding pushed it over an edge.
std::optional<ScreenCaptureArea> captureAreaFor(const CaptureScope& scope, const std::vector<Screen>& screens);

// The scope a recording of `scope` really captures, so that the picture and the pointer positions are
// normalised to one rectangle: a region becomes the area captureAreaFor grabs of it (the part on its
// display, in whole pixels of an even count), in global points, on the display found; a display or window
// scope stays as it is, as does any scope without an area (no screens, a region that misses its display or whose
// display is gone).
// captureAreaFor of the result grabs exactly the same pixels.
CaptureScope recordedScope(const CaptureScope& scope, const std::vector<Screen>& screens);

// The area of a window scope: the window's frame (global screen points) at the screen's backing
// scale, with no source rectangle; the content fills the whole buffer at the start.
ScreenCaptureArea windowCaptureArea(const Rect& windowFrame, const Screen& screen);

// The area of a window that is a viewable top-level of the window list now, sized by its frame and
// scaled like the first screen it overlaps (else the main screen); nothing for any other window, with
// no screens, or for a window too small to give an even pixel size.
std::optional<ScreenCaptureArea> captureAreaForWindow(const WindowSystem& system, uint32_t windowID);

}  // namespace tavix
