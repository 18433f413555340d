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

// The region has no area (a width or height not above 0); nothing when it has one.
std::optional<std::string> regionWithoutArea(const Rect& region);

// A region scope that has no area or no part on its display (captureDisplay: the screen with its display ID,
// else the first one), as the screens stand now; nothing for a region with a part there, for any other scope,
// and without screens (no display to record is a failure of its own).
std::optional<std::string> unrecordableRegion(const CaptureScope& scope, const std::vector<Screen>& screens);

}  // namespace tavix
