// The windows offered for recording.
// Thread: any; availableWindows blocks on the window system's answers, so interface code calls it off
// the main thread.
#pragma once

#include "model/CaptureScope.h"
#include "model/geometry/WindowSystem.h"

#include <optional>
#include <vector>

namespace tavix {

// Smallest window offered, in points: anything smaller is a palette, a tooltip or a splash.
constexpr double kMinimumChoiceWidth = 120;
constexpr double kMinimumChoiceHeight = 90;

// The choice for one listed window, or nothing when it is too small, has no owning application or
// belongs to the process `ownPid`. The title falls back to the application's name; the frame is in
// window-list space.
std::optional<CaptureScope::WindowChoice> makeWindowChoice(const DesktopWindow& window, const DesktopLayout& layout,
                                                           std::optional<int32_t> ownPid);

// Every window that can be recorded, except this process's own, sorted by application name and then
// title in code-point order (ties keep the front-to-back order). Empty when the list cannot be read.
std::vector<CaptureScope::WindowChoice> availableWindows(const WindowSystem& system);

}  // namespace tavix
