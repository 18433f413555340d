// Where a capture scope is on the desktop: its screen and, for a window, the window's frame now.
// Thread: any; both ask the window system, which answers from any thread.
#pragma once

#include "model/CaptureScope.h"
#include "model/geometry/Screen.h"
#include "model/geometry/WindowSystem.h"

#include <cstdint>
#include <optional>

namespace tavix {

// A window's frame now, in global screen space; nothing when the window is gone or is not more than
// 1 point wide and high.
std::optional<Rect> windowFrame(const WindowSystem& system, uint32_t windowID);
// The same with a layout the caller has just read, for callers that need the layout too.
std::optional<Rect> windowFrame(const WindowSystem& system, const DesktopLayout& layout, uint32_t windowID);

// The screen a scope records from. A display or region scope: the screen with its display ID (nothing
// when that display is not connected). A window scope: the first screen the window overlaps, else the
// main screen (also when the window is gone).
std::optional<Screen> screen(const CaptureScope& scope, const WindowSystem& system);

}  // namespace tavix
