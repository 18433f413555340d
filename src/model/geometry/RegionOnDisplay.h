// A region kept with the display it was picked on. Global screen space starts at the primary screen, so a region
// kept in it alone would move to another place, or another display, when another monitor becomes primary or the
// primary one goes; kept as its place on its display, it stays there whatever becomes of the others and follows its
// display where that moves.
// Thread: any. Value type and pure functions.
#pragma once

#include "model/CaptureScope.h"
#include "model/geometry/Screen.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tavix {

struct RegionOnDisplay {
    uint32_t displayID = 0;
    Rect onDisplay;  // points from the display's top left, y down
    Rect onScreen;   // where it was picked, in points from the X screen's top left, y down
    bool operator==(const RegionOnDisplay&) const = default;
};

// A region as the screens stand now; nothing when no screen has its display.
std::optional<RegionOnDisplay> regionOnDisplay(const CaptureScope::Region& region, const std::vector<Screen>& screens);

// The region scope of a kept region as the screens stand now, in today's global screen space: at its place on its
// display; where its display is gone, where it was picked on the screen, still naming that display (a start refuses
// it, RegionRefusal.h, and tells it as picked).
CaptureScope regionScope(const RegionOnDisplay& region, const std::vector<Screen>& screens);

}  // namespace tavix
