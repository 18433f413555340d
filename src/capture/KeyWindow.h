// Tavix's key window, whose monitor is the main screen (MainScreen.h): the application's focused window,
// else the main window the application shell registered. A main window put away for a recording keeps its
// place, so the screen stays the one the user put it on.
// Thread: main thread.
#pragma once

#include "model/Geometry.h"
#include "model/geometry/Screen.h"
#include "model/geometry/WindowSystem.h"

#include <optional>

class QWindow;

namespace tavix {

// Registers the application's main window (null, or its destruction, forgets it).
void setMainWindow(QWindow* window);

// The key window's area in root pixels; nothing when the application has no such window.
std::optional<Rect> keyWindowPixels();

// The main screen of `system` now; nothing without screens.
std::optional<Screen> currentMainScreen(const WindowSystem& system);

}  // namespace tavix
