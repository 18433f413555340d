// Why a region cannot be recorded, in the user's words: the command line prints it after "✗ " and a refused
// start is the failed state with it. A region is refused, never widened nor moved: one with no area, one whose
// display is gone, or with no part on its display, would otherwise come out as something the user did not ask for.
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
    // Dragged on the screen (the region selector, or a region kept from one): points from the X screen's top left,
    // y down (to hundredths), where the user sees them whichever monitor is primary.
    screen,
    // Typed on the command line: global screen points, from the primary screen's bottom left, y up, as typed.
    globalPoints,
};

// The region has no area (a width or height not above 0); nothing when it has one.
std::optional<std::string> regionWithoutArea(const Rect& region);

// A region scope that cannot be recorded as the screens stand now (captureDisplay): it has no area; its display is
// gone; it is off the screen (no part of it on its display, or less than a whole pixel either way; the refusal says
// how much); or the part there makes a picture smaller than the encoder takes (pictureTooSmallText). Nothing for a
// region with a part to record, for any other scope, and without screens (no display to record is a failure of its
// own).
std::optional<std::string> unrecordableRegion(const CaptureScope& scope, const std::vector<Screen>& screens,
                                              RegionPickedIn pickedIn);

}  // namespace tavix
