// The main screen: the monitor the user put Tavix on, where full-screen recording, the recording panel and
// anything else placed "on the main screen" go. It is the monitor that holds the larger part of Tavix's key
// window (its focused window, else its main window), else the primary screen. The primary screen itself (the
// first of a screens list) stays the display the desktop calls main.
// Thread: any. Pure.
#pragma once

#include "model/Geometry.h"
#include "model/geometry/Screen.h"

#include <optional>
#include <vector>

namespace tavix {

// The screen holding the most of `keyWindowPixels` (root-window pixels; the earlier screen of equal
// shares), else the first screen; nothing without screens.
std::optional<Screen> mainScreen(const std::vector<Screen>& screens, const std::optional<Rect>& keyWindowPixels);

}  // namespace tavix
