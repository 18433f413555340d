// Why a region cannot be recorded, in the user's words: the command line prints it after "✗ " and a refused
// start is the failed state with it. A region is refused, never widened: one with no area, or with no part on
// its display, would otherwise come out as something the user did not ask for.
// Thread: any; pure.
#pragma once

#include "model/CaptureScope.h"
#include "model/Geometry.h"
#include "model/geometry/Screen.h"

#include <optional>
#include <string>
#include <vector>

namespace tavix {

// How the user gave the region, and so how a refusal names it and its display back.
enum class RegionPickedIn {
    // Dragged on the screen (the region selector, or a region kept from one): points from the primary screen's
    // top left, y down (to hundredths).
    screen,
    // Typed on the command line: global screen points, from the primary screen's bottom left, y up, as typed.
    globalPoints,
};

// The region has no area (a width or height not above 0); nothing when it has one.
std::optional<std::string> regionWithoutArea(const Rect& region);

// A region scope that cannot be recorded on its display (captureDisplay: the screen with its display ID, else the
// first one) as the screens stand now: it has no area, or it is off the screen: no part of it is there, or the
// part there makes no pixel of the picture (less than a pixel, or one, either way; the refusal says how much).
// Nothing for a region with a part to record, for any other scope, and without screens (no display to record is
// a failure of its own).
std::optional<std::string> unrecordableRegion(const CaptureScope& scope, const std::vector<Screen>& screens,
                                              RegionPickedIn pickedIn);

}  // namespace tavix
